#pragma once
// Arrow keys move the keyboard focus among the controls of the page on top of the content area
// and stop at that page's edges: they never carry it into the rail, a hidden tab or a page
// below.

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qv {

enum class FocusDirection { Left, Right, Up, Down };

// The candidate that an arrow in `direction` reaches from `from`: of those lying that way, the
// nearest in the same row (or column), else the nearest by a distance that weighs the way of
// the arrow over the sideways offset. None at the edge.
std::optional<qsizetype> nextInDirection(const QRectF &from, const QList<QRectF> &candidates, FocusDirection direction);

// The controls of `route` that take the keyboard focus (shown, enabled, in the tab chain).
QList<QQuickItem *> focusableIn(QQuickItem *route);

class ContentFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ContentFocus(QObject *parent = nullptr) : QObject(parent) {}
    // An arrow key (Qt.Key_Left ...) pressed while the focus is inside `route`: moves it to the
    // control that way, or keeps it where it is at the edge. True when the key was taken (the
    // focus is inside the route and the key is a plain arrow), so it goes no further up.
    Q_INVOKABLE bool move(QQuickItem *route, int key, int modifiers = 0) const;
};

}  // namespace qv
