#include "wakelock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include "base/async.h"

namespace qv {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

std::shared_ptr<ScreenWakeLock> &platformSlot()
{
    static std::shared_ptr<ScreenWakeLock> slot;
    return slot;
}

// Waits for a D-Bus reply on the event loop.
QCoro::Task<QDBusMessage> awaitReply(QDBusPendingCall call)
{
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(call);
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return watcher->reply();
}

}  // namespace

int QvWakelock::s_count = 0;

ScreenSaverInhibitor::ScreenSaverInhibitor(QString busName, QObject *parent) : QObject(parent), m_busName(std::move(busName)) {}

QDBusConnection ScreenSaverInhibitor::bus() const
{
    return m_busName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(m_busName);
}

QCoro::Task<void> ScreenSaverInhibitor::enable()
{
    m_wanted = true;
    if (m_cookie || m_inFlight || !bus().isConnected())
        co_return;
    m_inFlight = true;
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    message << QStringLiteral("Quorvel") << QStringLiteral("Schermo tenuto acceso");
    QPointer<ScreenSaverInhibitor> alive(this);
    const QDBusMessage reply = co_await awaitReply(bus().asyncCall(message));
    if (!alive)
        co_return;
    m_inFlight = false;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return;
    const uint cookie = reply.arguments().constFirst().toUInt();
    if (m_wanted) {
        m_cookie = cookie;
        co_return;
    }
    // Released while the call was out: end it now.
    co_await uninhibit(cookie);
}

QCoro::Task<void> ScreenSaverInhibitor::disable()
{
    m_wanted = false;
    if (m_inFlight || !m_cookie)
        co_return;
    const uint cookie = *m_cookie;
    m_cookie.reset();
    co_await uninhibit(cookie);
}

QCoro::Task<void> ScreenSaverInhibitor::uninhibit(uint cookie)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    message << cookie;
    co_await awaitReply(bus().asyncCall(message));
}

void QvWakelock::setPlatform(std::shared_ptr<ScreenWakeLock> platform) { platformSlot() = std::move(platform); }

std::shared_ptr<ScreenWakeLock> QvWakelock::platform()
{
    auto &slot = platformSlot();
    if (!slot)
        slot = std::make_shared<ScreenSaverInhibitor>();
    return slot;
}

QCoro::Task<void> QvWakelock::call(std::shared_ptr<ScreenWakeLock> lock, bool on)
{
    try {
        if (on)
            co_await lock->enable();
        else
            co_await lock->disable();
    } catch (...) {
        diagnostic(QStringLiteral("Wake lock: ") + describeException(std::current_exception()));
    }
}

QCoro::Task<void> QvWakelock::acquire()
{
    // Counted before the platform call, so two acquires in a row switch it on once.
    const bool first = s_count++ == 0;
    if (first)
        co_await call(platform(), true);
}

QCoro::Task<void> QvWakelock::release()
{
    if (s_count >= 1)
        --s_count;
    if (s_count == 0)
        co_await call(platform(), false);
}

}  // namespace qv
