#include "qv_snackbar.h"

#include <QQmlEngine>

namespace qv {

QvSnackbar::QvSnackbar(QObject *parent) : QObject(parent)
{
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QvSnackbar::dismiss);
}

void QvSnackbar::show(const QString &text)
{
    if (text.isEmpty())
        return;
    m_queue.enqueue(text);
    if (!showing())
        next();
}

void QvSnackbar::dismiss()
{
    m_timer.stop();
    m_current.clear();
    Q_EMIT currentChanged();
    next();
}

void QvSnackbar::next()
{
    if (m_queue.isEmpty())
        return;
    m_current = m_queue.dequeue();
    m_timer.start(m_durationMs);
    Q_EMIT currentChanged();
}

}  // namespace qv
