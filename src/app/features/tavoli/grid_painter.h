#pragma once
// The background of a room plan without a floor plan image: a light ground with a line every
// 40 pixels each way, within rounded corners. It paints again only when its size or looks change.

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qv {

class GridPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY coloursChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY coloursChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY coloursChanged)
    // What shows outside the rounded corners (the page's colour): the painting is then opaque,
    // which spares the renderer drawing the page under it.
    Q_PROPERTY(QColor cornerColor READ cornerColor WRITE setCornerColor NOTIFY coloursChanged)
public:
    static constexpr int kStep = 40;

    explicit GridPainter(QQuickItem *parent = nullptr);

    QColor background() const { return m_background; }
    void setBackground(const QColor &c);
    QColor lineColor() const { return m_line; }
    void setLineColor(const QColor &c);
    qreal cornerRadius() const { return m_radius; }
    void setCornerRadius(qreal r);
    QColor cornerColor() const { return m_corner; }
    void setCornerColor(const QColor &c);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void coloursChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_background;
    QColor m_line;
    qreal m_radius = 0;
    QColor m_corner;
};

}  // namespace qv
