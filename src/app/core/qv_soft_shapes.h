#pragma once
// The kit's soft shadow and ring arc, drawn as vertex-coloured triangles with a one-pixel
// feathered edge. Canvases and multisampled layers would each need a texture (the first small
// one allocates the scene graph's whole texture atlas) and shader pipelines of their own.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace qv {

// Triangles whose vertices carry a coverage (0 transparent .. 1 the full colour).
struct SoftMesh {
    struct Vertex {
        float x, y, coverage;
    };
    QList<Vertex> vertices;
    QList<quint16> indices;  // three per triangle
};

// The shadow of a `box`-sized rounded box at (0, offsetY): a Gaussian falloff of `blur`
// (as a canvas shadow's blur) around its outline, full inside.
SoftMesh shadowMesh(QSizeF box, qreal radius, qreal blur, qreal offsetY);

// A stroke of `width` along the circle of `radius` around `center`, from `startDegrees`
// (0 at three o'clock, clockwise) over `sweepDegrees`, with round caps; a sweep of a whole
// turn or more is a closed ring. `fringe` is the width of the feathered edge.
SoftMesh arcMesh(QPointF center, qreal radius, qreal width, qreal startDegrees, qreal sweepDegrees, qreal fringe);

// What the shadow and the arc share: a colour, and a mesh made again when the shape changes.
class QvSoftShape : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY shapeChanged)
public:
    explicit QvSoftShape(QQuickItem *parent = nullptr);

Q_SIGNALS:
    void shapeChanged();

protected:
    virtual SoftMesh mesh() const = 0;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &now, const QRectF &before) override;

private:
    QColor m_color = Qt::black;
};

// A soft shadow of a rounded box the size of this item; put it behind the box. (The bases below
// are named with their namespace: QML's type registrar finds them only so.)
class QvSoftShadow : public qv::QvSoftShape {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY shapeChanged)
    Q_PROPERTY(qreal blur MEMBER m_blur NOTIFY shapeChanged)
    Q_PROPERTY(qreal offsetY MEMBER m_offsetY NOTIFY shapeChanged)
public:
    using QvSoftShape::QvSoftShape;

protected:
    SoftMesh mesh() const override;

private:
    qreal m_radius = 0, m_blur = 8, m_offsetY = 2;
};

// An arc of a circle centred in this item, its stroke inside the item's square.
class QvArc : public qv::QvSoftShape {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal strokeWidth MEMBER m_strokeWidth NOTIFY shapeChanged)
    Q_PROPERTY(qreal startAngle MEMBER m_startAngle NOTIFY shapeChanged)
    Q_PROPERTY(qreal sweepAngle MEMBER m_sweepAngle NOTIFY shapeChanged)
public:
    using QvSoftShape::QvSoftShape;

protected:
    SoftMesh mesh() const override;

private:
    qreal m_strokeWidth = 2, m_startAngle = -90, m_sweepAngle = 270;
};

}  // namespace qv
