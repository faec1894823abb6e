#include "features/home/content_focus.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <utility>

namespace qv {

namespace {

// Along the arrow: how far `to` starts beyond `from` (0 when they touch or overlap).
double along(const QRectF &from, const QRectF &to, FocusDirection d)
{
    switch (d) {
    case FocusDirection::Left: return std::max(0.0, from.left() - to.right());
    case FocusDirection::Right: return std::max(0.0, to.left() - from.right());
    case FocusDirection::Up: return std::max(0.0, from.top() - to.bottom());
    case FocusDirection::Down: return std::max(0.0, to.top() - from.bottom());
    }
    return 0;
}

bool horizontal(FocusDirection d) { return d == FocusDirection::Left || d == FocusDirection::Right; }

// Across the arrow: the offset of the centres.
double across(const QRectF &from, const QRectF &to, FocusDirection d)
{
    return horizontal(d) ? std::abs(to.center().y() - from.center().y()) : std::abs(to.center().x() - from.center().x());
}

// `to` lies the arrow's way: both its edges are beyond the matching edges of `from`, so an
// item that holds the focused one (or sits inside it) is never a step.
bool lies(const QRectF &from, const QRectF &to, FocusDirection d)
{
    switch (d) {
    case FocusDirection::Left: return to.left() < from.left() && to.right() < from.right();
    case FocusDirection::Right: return to.left() > from.left() && to.right() > from.right();
    case FocusDirection::Up: return to.top() < from.top() && to.bottom() < from.bottom();
    case FocusDirection::Down: return to.top() > from.top() && to.bottom() > from.bottom();
    }
    return false;
}

// In the same row (for left and right) or column (for up and down).
bool sameBand(const QRectF &from, const QRectF &to, FocusDirection d)
{
    return horizontal(d) ? to.top() < from.bottom() && to.bottom() > from.top()
                         : to.left() < from.right() && to.right() > from.left();
}

std::optional<FocusDirection> directionOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return FocusDirection::Left;
    case Qt::Key_Right: return FocusDirection::Right;
    case Qt::Key_Up: return FocusDirection::Up;
    case Qt::Key_Down: return FocusDirection::Down;
    default: return std::nullopt;
    }
}

void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible() || !child->isEnabled())
            continue;
        if (child->activeFocusOnTab() && child->width() > 0 && child->height() > 0)
            out.append(child);
        collect(child, out);
    }
}

}  // namespace

std::optional<qsizetype> nextInDirection(const QRectF &from, const QList<QRectF> &candidates, FocusDirection direction)
{
    std::optional<qsizetype> best;
    std::pair<int, double> bestRank;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QRectF &to = candidates.at(i);
        if (!lies(from, to, direction))
            continue;
        const double major = along(from, to, direction);
        const double minor = across(from, to, direction);
        // In the band the nearest along the arrow wins; elsewhere the way of the arrow weighs
        // more than the sideways offset, so a control far to the side loses to one ahead.
        const std::pair<int, double> rank =
            sameBand(from, to, direction) ? std::pair{0, major * 1e6 + minor} : std::pair{1, 13 * major * major + minor * minor};
        if (!best || rank < bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

QList<QQuickItem *> focusableIn(QQuickItem *route)
{
    QList<QQuickItem *> out;
    if (route && route->isVisible() && route->isEnabled())
        collect(route, out);
    return out;
}

bool ContentFocus::move(QQuickItem *route, int key, int modifiers) const
{
    const std::optional<FocusDirection> direction = directionOf(key);
    // With a modifier the arrow means something else (Alt+Left goes back).
    if (modifiers & ~Qt::KeypadModifier)
        return false;
    if (!direction || !route || !route->window())
        return false;
    QQuickItem *focused = route->window()->activeFocusItem();
    if (!focused || !route->isAncestorOf(focused))
        return false;
    const QList<QQuickItem *> items = focusableIn(route);
    // The focused control (or the control that holds the focused part of it) is where it starts.
    QQuickItem *current = focused;
    while (current != route && !items.contains(current))
        current = current->parentItem();
    const QRectF from = current->mapRectToItem(route, QRectF(0, 0, current->width(), current->height()));
    QList<QRectF> rects;
    QList<QQuickItem *> others;
    for (QQuickItem *item : items) {
        if (item == current || current->isAncestorOf(item))
            continue;
        others.append(item);
        rects.append(item->mapRectToItem(route, QRectF(0, 0, item->width(), item->height())));
    }
    // A keyboard move, as Tab is: the control reached shows its focus ring.
    if (const std::optional<qsizetype> next = nextInDirection(from, rects, *direction))
        others.at(*next)->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

}  // namespace qv
