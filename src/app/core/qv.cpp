#include "qv.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/format.h"
#include "core/markdown_text.h"

namespace qv {

bool qvMatches(const QString &query, const QList<std::optional<QString>> &fields)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    for (const auto &field : fields) {
        if (field && field->toLower().contains(q))
            return true;
    }
    return false;
}

int qvColumnsFor(double width, double minColumnWidth)
{
    // Clamp as a double first: the quotient can be infinite or NaN.
    const double ratio = width / minColumnWidth;
    if (std::isnan(ratio))
        return 1;
    return int(std::clamp(std::floor(ratio), 1.0, 3.0));
}

QList<QList<int>> qvMasonryDeal(int childCount, int columns)
{
    childCount = std::max(childCount, 0);
    const int n = (columns < 2 || childCount < 2) ? 1 : columns;
    QList<QList<int>> deal(n);
    for (int i = 0; i < childCount; ++i)
        deal[i % n].append(i);
    return deal;
}

double mascotEyeOpenness(double v)
{
    if (!(v >= 0.88 && v <= 0.96))
        return 1.0;
    return (std::cos((v - 0.88) / 0.08 * 2 * std::numbers::pi) + 1) * 0.85 / 2 + 0.15;
}

bool headerShowsBack(std::optional<bool> forced, bool canPop) { return forced ? *forced : canPop; }

double fabLift(const QRectF &button, const QRectF &snackBar)
{
    constexpr double gap = 8;
    if (snackBar.isEmpty() || button.isEmpty())
        return 0;
    if (button.right() <= snackBar.left() || button.left() >= snackBar.right())
        return 0;
    return std::max(0.0, button.bottom() - (snackBar.top() - gap));
}

double revealContentY(double contentY, double viewHeight, double top, double bottom, double margin)
{
    if (!(viewHeight > 0) || !(bottom >= top))
        return contentY;
    double y = contentY;
    if (bottom + margin > y + viewHeight)
        y = bottom + margin - viewHeight;
    return std::min(y, top);
}

void revealInView(QQuickItem *item, double margin)
{
    if (!item)
        return;
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        auto *content = view->inherits("QQuickFlickable") ? view->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!content || !(view->height() > 0))
            continue;
        const QRectF rect = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        // The shown part of the content starts where the content item is moved up to.
        const double shownTop = -content->y();
        const double to = revealContentY(shownTop, view->height(), rect.top() - margin, rect.bottom(), margin);
        if (to == shownTop)
            continue;
        const double origin = view->property("originY").toDouble();
        const double lowest = origin - view->property("topMargin").toDouble();
        const double highest = std::max(lowest,
                                        origin + view->property("contentHeight").toDouble() +
                                            view->property("bottomMargin").toDouble() - view->height());
        const double contentY = view->property("contentY").toDouble();
        view->setProperty("contentY", std::clamp(contentY + to - shownTop, lowest, highest));
    }
}

bool pageMayLeave(const QObject *page)
{
    if (!page)
        return true;
    // A page's own guard, else its state (every page binds its state as `pageState`).
    QObject *guard = page->property("leaveGuard").value<QObject *>();
    if (!guard)
        guard = page->property("pageState").value<QObject *>();
    return guardMayLeave(guard);
}

bool guardMayLeave(QObject *guard)
{
    if (!guard)
        return true;
    const QMetaObject *meta = guard->metaObject();
    if (meta->indexOfMethod("mayLeave()") < 0)
        return true;
    bool may = true;
    QMetaObject::invokeMethod(guard, "mayLeave", Qt::DirectConnection, Q_RETURN_ARG(bool, may));
    return may;
}

bool focusRingShown(bool activeFocus, Qt::FocusReason reason)
{
    if (!activeFocus)
        return false;
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: return true;
    default: return false;
    }
}

bool keyActivates(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    if (autoRepeat || (modifiers & ~Qt::KeypadModifier))
        return false;
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool backKeysGoBack(int depth, bool dialogShown) { return depth > 1 && !dialogShown; }

bool tabWithin(QQuickItem *scope, bool forward)
{
    QQuickItem *current = scope && scope->window() ? scope->window()->activeFocusItem() : nullptr;
    if (!current || (current != scope && !scope->isAncestorOf(current)))
        return false;
    // The chain runs round the whole window: follow it until it is back inside the scope. A
    // bound, so a chain that never comes back (nothing focusable inside) cannot hang.
    QQuickItem *next = current->nextItemInFocusChain(forward);
    for (int step = 0; next && next != current && !scope->isAncestorOf(next) && step < 10000; ++step)
        next = next->nextItemInFocusChain(forward);
    if (next && scope->isAncestorOf(next))
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

AsyncFace asyncFace(bool loading, bool hasValue, bool hasError)
{
    Q_UNUSED(loading);
    if (hasValue)
        return AsyncFace::Content;
    if (hasError)
        return AsyncFace::Error;
    return AsyncFace::Progress;
}

bool QvKit::matches(const QString &query, const QVariantList &fields)
{
    QList<std::optional<QString>> list;
    list.reserve(fields.size());
    for (const QVariant &f : fields) {
        if (f.isNull() || !f.isValid())
            list.append(std::nullopt);
        else
            list.append(f.toString());
    }
    return qvMatches(query, list);
}

QVariantList QvKit::masonryColumn(const QVariantList &items, int column, int columns)
{
    const QList<QList<int>> deal = qvMasonryDeal(int(items.size()), columns);
    QVariantList out;
    if (column < 0 || column >= deal.size())
        return out;
    for (int i : deal.at(column))
        out.append(items.at(i));
    return out;
}

int QvKit::masonryColumnCount(int childCount, int columns) { return int(qvMasonryDeal(childCount, columns).size()); }

bool QvKit::showsBack(const QVariant &forced, bool canPop)
{
    std::optional<bool> f;
    if (forced.isValid() && !forced.isNull())
        f = forced.toBool();
    return headerShowsBack(f, canPop);
}

QVariantList QvKit::markdownLines(const QString &text)
{
    QVariantList out;
    for (const MdLine &line : parseMarkdown(text))
        out.append(QVariantMap{{QStringLiteral("bullet"), line.bullet}, {QStringLiteral("html"), markupLine(line.runs)}});
    return out;
}

void QvFocusFence::setHost(QQuickItem *host)
{
    if (host == m_host)
        return;
    if (m_host)
        disconnect(m_host, &QQuickItem::windowChanged, this, &QvFocusFence::watchWindow);
    m_host = host;
    if (m_host)
        connect(m_host, &QQuickItem::windowChanged, this, &QvFocusFence::watchWindow);
    watchWindow();
    Q_EMIT hostChanged();
}

void QvFocusFence::setScope(QQuickItem *scope)
{
    if (scope == m_scope)
        return;
    if (m_scope)
        disconnect(m_scope, &QObject::destroyed, this, nullptr);
    m_scope = scope;
    if (m_scope) {
        // A dialog that goes without another taking its place gives the focus back.
        connect(m_scope, &QObject::destroyed, this, [this] {
            m_scope = nullptr;
            restorePageFocus();
            Q_EMIT scopeChanged();
        });
        m_scope->forceActiveFocus();
    } else {
        restorePageFocus();
    }
    Q_EMIT scopeChanged();
}

void QvFocusFence::restorePageFocus()
{
    if (m_pageFocus && m_pageFocus->isVisible() && m_pageFocus->isEnabled())
        m_pageFocus->forceActiveFocus();
}

void QvFocusFence::watchWindow()
{
    QQuickWindow *window = m_host ? m_host->window() : nullptr;
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, &QQuickWindow::activeFocusItemChanged, this, &QvFocusFence::noteFocus);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &QvFocusFence::noteFocus);
        noteFocus();
    }
}

void QvFocusFence::noteFocus()
{
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (!m_scope && focused && focused != m_window->contentItem() && !(m_host && m_host->isAncestorOf(focused)))
        m_pageFocus = focused;
}

bool QvFocusFence::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != m_window || !m_scope)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    const bool backwards = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    return tabWithin(m_scope, !backwards);
}

QString QvKit::timeLabel(const QDateTime &dt) { return qv::timeLabel(dt); }
QString QvKit::dayLabel(const QDateTime &dt) { return qv::dayLabel(dt); }
QString QvKit::dayShortLabel(const QDateTime &dt) { return qv::dayShortLabel(dt); }
QString QvKit::isoDay(const QDateTime &dt) { return qv::isoDay(dt); }
QString QvKit::euro(qint64 cents) { return qv::euro(cents); }
bool QvKit::sameDay(const QDateTime &a, const QDateTime &b) { return qv::sameDay(a, b); }

}  // namespace qv
