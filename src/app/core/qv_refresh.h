#pragma once
// Pull-to-refresh: how far the list was pulled past its top, whether letting go refreshes,
// and F5 / the mouse doing the same. The QML item feeds it the overshoot of its Flickable.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qv {

class QvRefreshGesture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing WRITE setRefreshing NOTIFY changed)
    Q_PROPERTY(qreal pull READ pull NOTIFY changed)
    Q_PROPERTY(qreal progress READ progress NOTIFY changed)
    Q_PROPERTY(bool armed READ armed NOTIFY changed)
    Q_PROPERTY(bool indicatorVisible READ indicatorVisible NOTIFY changed)
public:
    using QObject::QObject;

    qreal threshold() const { return m_threshold; }
    void setThreshold(qreal t);
    bool refreshing() const { return m_refreshing; }
    void setRefreshing(bool r);
    qreal pull() const { return m_pull; }
    qreal progress() const;  // 0..1 of the threshold
    bool armed() const { return !m_refreshing && m_pull >= m_threshold; }
    bool indicatorVisible() const { return m_refreshing || m_pull > 0; }

    // The list's overshoot past its top while dragged (negative or NaN counts as none).
    Q_INVOKABLE void drag(qreal overshoot);
    // The drag ended: refreshes when it was pulled far enough.
    Q_INVOKABLE void release();
    // F5 or the menu: refreshes unless one is running.
    Q_INVOKABLE void request();

Q_SIGNALS:
    void changed();
    void refresh();

private:
    qreal m_threshold = 72;
    qreal m_pull = 0;
    bool m_refreshing = false;
};

}  // namespace qv
