#include "core/qv_soft_shapes.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace qv {

namespace {

constexpr qreal kPi = 3.14159265358979323846;

void addQuad(SoftMesh &mesh, int a, int b, int c, int d)  // a-b one edge, c-d the facing one
{
    mesh.indices << quint16(a) << quint16(b) << quint16(c) << quint16(b) << quint16(d) << quint16(c);
}

int addVertex(SoftMesh &mesh, QPointF p, qreal coverage)
{
    mesh.vertices.append({float(p.x()), float(p.y()), float(coverage)});
    return int(mesh.vertices.size()) - 1;
}

QPointF onCircle(QPointF center, qreal radius, qreal radians)
{
    return center + radius * QPointF(std::cos(radians), std::sin(radians));
}

// A round cap at `end` of the stroke: half a disc of `half` (the stroke's half width) beyond it,
// its flat side matching the stroke's last cross-section along `normal`.
void addCap(SoftMesh &mesh, QPointF end, QPointF outward, QPointF normal, qreal half, qreal fringe)
{
    constexpr int kSteps = 8;
    const int centre = addVertex(mesh, end, 1);
    int prevInner = -1, prevOuter = -1;
    for (int j = 0; j <= kSteps; ++j) {
        const qreal phi = -kPi / 2 + kPi * j / kSteps;
        const QPointF dir = std::cos(phi) * outward + std::sin(phi) * normal;
        const int inner = addVertex(mesh, end + dir * std::max<qreal>(0, half - fringe / 2), 1);
        const int outer = addVertex(mesh, end + dir * (half + fringe / 2), 0);
        if (prevInner >= 0) {
            mesh.indices << quint16(centre) << quint16(prevInner) << quint16(inner);
            addQuad(mesh, prevInner, prevOuter, inner, outer);
        }
        prevInner = inner;
        prevOuter = outer;
    }
}

// One contour of the box's outline moved out by `d` (in when negative): its corners' points in
// the same order for every `d`, so neighbouring contours join point to point.
void addContour(SoftMesh &mesh, QSizeF box, qreal radius, qreal d, qreal offsetY, qreal coverage, int steps)
{
    const qreal limit = std::min(box.width(), box.height()) / 2;
    d = std::max(d, -limit);
    const qreal left = -d, top = offsetY - d, right = box.width() + d, bottom = offsetY + box.height() + d;
    const qreal r = std::max<qreal>(0, std::min(radius, limit) + d);
    const QPointF centres[4] = {{right - r, top + r}, {right - r, bottom - r}, {left + r, bottom - r}, {left + r, top + r}};
    for (int corner = 0; corner < 4; ++corner)
        for (int j = 0; j <= steps; ++j)
            addVertex(mesh, onCircle(centres[corner], r, -kPi / 2 + kPi / 2 * (corner + qreal(j) / steps)), coverage);
}

// The share of a Gaussian-blurred edge still covered at distance `d` outside it.
qreal blurredCoverage(qreal d, qreal sigma)
{
    return 0.5 * std::erfc(d / (sigma * std::sqrt(2.0)));
}

// The software scene graph draws no custom geometry: there the mesh becomes an image, each pixel
// the coverage of the triangle it lies in (the highest where triangles share an edge).
QImage rasterized(const SoftMesh &mesh, const QColor &color, qreal scale, QRectF *where)
{
    if (mesh.vertices.isEmpty())
        return {};
    float left = mesh.vertices[0].x, top = mesh.vertices[0].y, right = left, bottom = top;
    for (const SoftMesh::Vertex &v : mesh.vertices) {
        left = std::min(left, v.x), right = std::max(right, v.x);
        top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    }
    const int x0 = int(std::floor(left * scale)), y0 = int(std::floor(top * scale));
    const int w = int(std::ceil(right * scale)) - x0, h = int(std::ceil(bottom * scale)) - y0;
    if (w <= 0 || h <= 0)
        return {};
    std::vector<float> coverage(size_t(w) * size_t(h), 0.f);
    for (qsizetype t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const SoftMesh::Vertex &a = mesh.vertices[mesh.indices[t]], &b = mesh.vertices[mesh.indices[t + 1]],
                               &c = mesh.vertices[mesh.indices[t + 2]];
        const float ax = a.x * scale - x0, ay = a.y * scale - y0, bx = b.x * scale - x0, by = b.y * scale - y0;
        const float cx = c.x * scale - x0, cy = c.y * scale - y0;
        const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        if (std::abs(area) < 1e-6f)
            continue;
        const int minX = std::max(0, int(std::floor(std::min({ax, bx, cx})))), maxX = std::min(w - 1, int(std::ceil(std::max({ax, bx, cx}))));
        const int minY = std::max(0, int(std::floor(std::min({ay, by, cy})))), maxY = std::min(h - 1, int(std::ceil(std::max({ay, by, cy}))));
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float wa = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area;
                const float wb = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area;
                const float wc = 1 - wa - wb;
                if (wa < -1e-4f || wb < -1e-4f || wc < -1e-4f)
                    continue;
                float &cell = coverage[size_t(y) * size_t(w) + size_t(x)];
                cell = std::max(cell, wa * a.coverage + wb * b.coverage + wc * c.coverage);
            }
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float alpha = float(color.alphaF()) * std::clamp(coverage[size_t(y) * size_t(w) + size_t(x)], 0.f, 1.f);
            line[x] = qRgba(qRound(color.red() * alpha), qRound(color.green() * alpha), qRound(color.blue() * alpha), qRound(255 * alpha));
        }
    }
    *where = QRectF(x0 / scale, y0 / scale, w / scale, h / scale);
    return image;
}

// With the software scene graph: a root that holds the picture its one image node shows. The image
// node is made with the root and changed in place afterwards: that renderer finds a child added
// later under a plain node without its item's position, and drew it at the window's corner.
struct SoftImageRoot : QSGNode {
    QSGImageNode *image = nullptr;
    std::unique_ptr<QSGTexture> texture;  // the image node does not own it
};

QSGNode *softwareMeshNode(QQuickWindow *window, QSGNode *old, const SoftMesh &mesh, const QColor &color)
{
    auto *root = static_cast<SoftImageRoot *>(old);
    if (!root) {
        root = new SoftImageRoot;
        root->image = window->createImageNode();
        root->image->setFiltering(QSGTexture::Linear);
        root->appendChildNode(root->image);
    }
    QRectF where;
    QImage image = rasterized(mesh, color, window->effectiveDevicePixelRatio(), &where);
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        where = QRectF();
    }
    std::unique_ptr<QSGTexture> texture(window->createTextureFromImage(image));
    root->image->setTexture(texture.get());
    root->image->setRect(where);
    root->texture = std::move(texture);
    return root;
}

// The item's node: a plain root whose one child draws the mesh.
QSGNode *meshNode(QQuickItem *item, QSGNode *old, const SoftMesh &mesh, const QColor &color)
{
    QQuickWindow *window = item->window();
    if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return softwareMeshNode(window, old, mesh, color);
    QSGNode *root = old ? old : new QSGNode;
    QSGNode *child = root->firstChild();
    auto *node = static_cast<QSGGeometryNode *>(child);
    if (!node) {
        node = new QSGGeometryNode;
        node->setGeometry(new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0, QSGGeometry::UnsignedShortType));
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
        root->appendChildNode(node);
    }
    QSGGeometry *geometry = node->geometry();
    geometry->allocate(int(mesh.vertices.size()), int(mesh.indices.size()));
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    // The vertex colour material takes premultiplied colours.
    const float r = color.redF(), g = color.greenF(), b = color.blueF(), a = color.alphaF();
    QSGGeometry::ColoredPoint2D *points = geometry->vertexDataAsColoredPoint2D();
    for (qsizetype i = 0; i < mesh.vertices.size(); ++i) {
        const SoftMesh::Vertex &v = mesh.vertices[i];
        const float alpha = a * v.coverage;
        const auto byte = [alpha](float channel) { return uchar(std::lround(std::clamp(channel * alpha, 0.f, 1.f) * 255)); };
        points[i].set(v.x, v.y, byte(r), byte(g), byte(b), byte(1.f));
    }
    std::copy(mesh.indices.begin(), mesh.indices.end(), geometry->indexDataAsUShort());
    node->markDirty(QSGNode::DirtyGeometry);
    return root;
}

qreal fringeOf(const QQuickItem *item)
{
    const QQuickWindow *window = item->window();
    return 1.0 / (window ? window->effectiveDevicePixelRatio() : 1.0);
}

}  // namespace

SoftMesh shadowMesh(QSizeF box, qreal radius, qreal blur, qreal offsetY)
{
    SoftMesh mesh;
    if (box.isEmpty())
        return mesh;
    constexpr int kSteps = 6;  // segments per corner
    const int perContour = 4 * (kSteps + 1);
    // Contours from inside out, closer together where the falloff is steep; no blur is a
    // sharp outline feathered over one pixel.
    QList<std::pair<qreal, qreal>> rings;  // distance out, coverage
    if (blur <= 0) {
        rings = {{-0.5, 1}, {0.5, 0}};
    } else {
        const qreal sigma = blur / 2;
        for (const qreal k : {-2.0, -1.2, -0.6, -0.2, 0.2, 0.6, 1.2, 2.0})
            rings.append({k * sigma, blurredCoverage(k * sigma, sigma)});
        rings.append({3 * sigma, 0});
    }
    const QPointF middle(box.width() / 2, offsetY + box.height() / 2);
    const int centre = addVertex(mesh, middle, rings.first().second);
    for (int ring = 0; ring < rings.size(); ++ring) {
        addContour(mesh, box, radius, rings[ring].first, offsetY, rings[ring].second, kSteps);
        const int first = centre + 1 + ring * perContour;
        for (int i = 0; i < perContour; ++i) {
            const int a = first + i, b = first + (i + 1) % perContour;
            if (ring == 0)
                mesh.indices << quint16(centre) << quint16(a) << quint16(b);
            else
                addQuad(mesh, a - perContour, b - perContour, a, b);
        }
    }
    return mesh;
}

SoftMesh arcMesh(QPointF center, qreal radius, qreal width, qreal startDegrees, qreal sweepDegrees, qreal fringe)
{
    SoftMesh mesh;
    if (width <= 0 || radius <= 0 || sweepDegrees == 0)
        return mesh;
    const bool closed = std::abs(sweepDegrees) >= 360;
    const qreal sweep = closed ? std::copysign(360.0, sweepDegrees) : sweepDegrees;
    const qreal half = width / 2;
    // Radii across the stroke, outside in, with their coverage: a stroke thinner than the
    // fringe keeps its ink spread over it.
    const qreal body = std::max<qreal>(0, half - fringe / 2);
    const qreal ink = width >= fringe ? 1 : width / fringe;
    const qreal radii[4] = {radius + half + fringe / 2, radius + body, radius - body, std::max<qreal>(0, radius - half - fringe / 2)};
    const qreal coverage[4] = {0, ink, ink, 0};
    const int segments = std::max(2, int(std::ceil(std::abs(sweep) / 4)));
    const qreal start = startDegrees * kPi / 180, step = sweep * kPi / 180 / segments;
    const int samples = closed ? segments : segments + 1;
    for (int i = 0; i < samples; ++i)
        for (int k = 0; k < 4; ++k)
            addVertex(mesh, onCircle(center, radii[k], start + step * i), coverage[k]);
    for (int i = 0; i < segments; ++i) {
        const int a = 4 * i, b = 4 * ((i + 1) % samples);
        for (int k = 0; k < 3; ++k)
            addQuad(mesh, a + k, a + k + 1, b + k, b + k + 1);
    }
    if (!closed) {
        const qreal end = start + step * segments;
        const qreal turn = sweep > 0 ? 1 : -1;  // the direction the stroke runs
        const auto tangent = [turn](qreal a) { return turn * QPointF(-std::sin(a), std::cos(a)); };
        const auto normal = [](qreal a) { return QPointF(std::cos(a), std::sin(a)); };
        addCap(mesh, onCircle(center, radius, start), -tangent(start), normal(start), half, fringe);
        addCap(mesh, onCircle(center, radius, end), tangent(end), normal(end), half, fringe);
    }
    return mesh;
}

QvSoftShape::QvSoftShape(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &QvSoftShape::shapeChanged, this, &QQuickItem::update);
}

void QvSoftShape::geometryChange(const QRectF &now, const QRectF &before)
{
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size())
        update();
}

QSGNode *QvSoftShape::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return meshNode(this, old, mesh(), m_color);
}

SoftMesh QvSoftShadow::mesh() const
{
    return shadowMesh(size(), m_radius, m_blur, m_offsetY);
}

SoftMesh QvArc::mesh() const
{
    const qreal side = std::min(width(), height());
    return arcMesh(QPointF(width() / 2, height() / 2), (side - m_strokeWidth) / 2, m_strokeWidth, m_startAngle, m_sweepAngle, fringeOf(this));
}

}  // namespace qv
