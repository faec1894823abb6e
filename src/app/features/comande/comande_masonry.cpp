#include "features/comande/comande_masonry.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <algorithm>
#include <tuple>
#include <vector>

namespace qv {

namespace {

// A card of the masonry: a child that says where it goes.
bool isCard(const QQuickItem *item)
{
    const QMetaObject *meta = item->metaObject();
    return meta->indexOfProperty("column") >= 0 && meta->indexOfProperty("place") >= 0;
}

}  // namespace

ComandeMasonry::ComandeMasonry(QQuickItem *parent) : QQuickItem(parent) {}

void ComandeMasonry::setColumns(int columns)
{
    columns = std::max(columns, 1);
    if (columns == m_columns)
        return;
    m_columns = columns;
    polish();
    Q_EMIT columnsChanged();
}

void ComandeMasonry::setGap(qreal gap)
{
    if (gap == m_gap)
        return;
    m_gap = gap;
    polish();
    Q_EMIT gapChanged();
}

void ComandeMasonry::setViewTop(qreal top)
{
    if (top == m_viewTop)
        return;
    m_viewTop = top;
    cull();
    Q_EMIT viewChanged();
}

void ComandeMasonry::setViewHeight(qreal height)
{
    if (height == m_viewHeight)
        return;
    m_viewHeight = height;
    cull();
    Q_EMIT viewChanged();
}

void ComandeMasonry::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange && data.item && isCard(data.item))
        follow(data.item);
    if (change == ItemChildRemovedChange && data.item) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void ComandeMasonry::follow(QQuickItem *child)
{
    const QMetaMethod again = metaObject()->method(metaObject()->indexOfSlot("relayout()"));
    connect(child, &QQuickItem::heightChanged, this, &ComandeMasonry::relayout);
    for (const char *name : {"column", "place"}) {
        const QMetaProperty p = child->metaObject()->property(child->metaObject()->indexOfProperty(name));
        if (p.hasNotifySignal())
            connect(child, p.notifySignal(), this, again);
    }
    polish();
}

void ComandeMasonry::relayout() { polish(); }

void ComandeMasonry::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void ComandeMasonry::updatePolish()
{
    std::vector<std::tuple<int, int, QQuickItem *>> cards;
    for (QQuickItem *child : childItems())
        if (isCard(child))
            cards.emplace_back(child->property("column").toInt(), child->property("place").toInt(), child);
    std::sort(cards.begin(), cards.end(), [](const auto &a, const auto &b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    const qreal columnWidth = std::max<qreal>(0, (width() - m_gap * (m_columns - 1)) / m_columns);
    std::vector<qreal> bottom(size_t(m_columns), 0);
    m_laid.clear();
    for (const auto &[column, place, card] : cards) {
        const int c = std::clamp(column, 0, m_columns - 1);
        card->setWidth(columnWidth);  // may change its height: that lays out again
        card->setPosition(QPointF(c * (columnWidth + m_gap), bottom[size_t(c)]));
        bottom[size_t(c)] += card->height() + m_gap;
        m_laid.append(card);
    }
    const qreal tallest = *std::max_element(bottom.begin(), bottom.end());
    setImplicitHeight(std::max<qreal>(0, tallest - m_gap));
    cull();
}

void ComandeMasonry::cull()
{
    // Half a view above and below stay drawn, so a fast scroll shows no empty band.
    const qreal margin = m_viewHeight / 2;
    const qreal top = m_viewTop - margin;
    const qreal bottom = m_viewTop + m_viewHeight + margin;
    for (const QPointer<QQuickItem> &card : std::as_const(m_laid))
        if (card)
            card->setVisible(m_viewHeight <= 0 || (card->y() + card->height() >= top && card->y() <= bottom));
}

}  // namespace qv
