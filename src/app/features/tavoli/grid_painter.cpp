#include "features/tavoli/grid_painter.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

GridPainter::GridPainter(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void GridPainter::setBackground(const QColor &c)
{
    if (c == m_background)
        return;
    m_background = c;
    Q_EMIT coloursChanged();
    update();
}

void GridPainter::setLineColor(const QColor &c)
{
    if (c == m_line)
        return;
    m_line = c;
    Q_EMIT coloursChanged();
    update();
}

void GridPainter::setCornerRadius(qreal r)
{
    if (r == m_radius)
        return;
    m_radius = r;
    Q_EMIT coloursChanged();
    update();
}

void GridPainter::setCornerColor(const QColor &c)
{
    if (c == m_corner)
        return;
    m_corner = c;
    setOpaquePainting(c.isValid() && c.alpha() == 255);
    Q_EMIT coloursChanged();
    update();
}

void GridPainter::paint(QPainter *painter)
{
    const int w = int(width());
    const int h = int(height());
    if (m_corner.isValid())
        painter->fillRect(0, 0, w, h, m_corner);
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, w, h), m_radius, m_radius);
    painter->fillPath(outline, m_background);
    painter->setClipPath(outline);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(m_line, 1));
    for (int x = kStep; x < w; x += kStep)
        painter->drawLine(QLineF(x + 0.5, 0, x + 0.5, h));
    for (int y = kStep; y < h; y += kStep)
        painter->drawLine(QLineF(0, y + 0.5, w, y + 0.5));
}

void GridPainter::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

}  // namespace qv
