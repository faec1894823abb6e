#pragma once
// The cards' masonry: each child item that has the properties `column` and `place` goes to that
// column at that place, the columns `gap` apart and each card `gap` below the one above. A card
// dealt to another column keeps its delegate, so a ticket leaving the list only moves the
// others. Only the cards within the shown band of the scrolled view are drawn.

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace qv {

class ComandeMasonry : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(qreal gap READ gap WRITE setGap NOTIFY gapChanged)
    // The band of this item that the scrolled view shows: from viewTop, viewHeight high.
    Q_PROPERTY(qreal viewTop READ viewTop WRITE setViewTop NOTIFY viewChanged)
    Q_PROPERTY(qreal viewHeight READ viewHeight WRITE setViewHeight NOTIFY viewChanged)
public:
    explicit ComandeMasonry(QQuickItem *parent = nullptr);

    int columns() const { return m_columns; }
    void setColumns(int columns);
    qreal gap() const { return m_gap; }
    void setGap(qreal gap);
    qreal viewTop() const { return m_viewTop; }
    void setViewTop(qreal top);
    qreal viewHeight() const { return m_viewHeight; }
    void setViewHeight(qreal height);

Q_SIGNALS:
    void columnsChanged();
    void gapChanged();
    void viewChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private Q_SLOTS:
    void relayout();

private:
    void follow(QQuickItem *child);
    void cull();

    QList<QPointer<QQuickItem>> m_laid;  // the cards, as last placed
    int m_columns = 1;
    qreal m_gap = 10;
    qreal m_viewTop = 0;
    qreal m_viewHeight = 0;
};

}  // namespace qv
