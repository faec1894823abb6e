#pragma once
// The app's one snack bar: messages queue and show one at a time for 4 seconds each. It lives
// at the window's root, so a message outlives the page or sheet that raised it.

#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "base/container.h"

namespace qv {

class QvSnackbar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per app, from the container")
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
public:
    static constexpr int kDurationMs = 4000;

    explicit QvSnackbar(QObject *parent = nullptr);

    // Queues `text`; an empty text is ignored.
    Q_INVOKABLE void show(const QString &text);
    // Hides the current message at once; the next one follows.
    Q_INVOKABLE void dismiss();

    QString text() const { return m_current; }
    bool showing() const { return !m_current.isEmpty(); }
    int queued() const { return int(m_queue.size()); }

    void setDurationMs(int ms) { m_durationMs = ms; }  // tests

Q_SIGNALS:
    void currentChanged();

private:
    void next();

    QQueue<QString> m_queue;
    QString m_current;
    QTimer m_timer;
    int m_durationMs = kDurationMs;
};

inline const state::Provider<std::shared_ptr<QvSnackbar>> snackbarProvider{
    "snackbarProvider", [](state::Ref) { return std::make_shared<QvSnackbar>(); }};

}  // namespace qv
