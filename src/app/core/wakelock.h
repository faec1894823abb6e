#pragma once
// The counted screen wake lock: several holders keep the screen awake together; the first
// acquire switches the platform lock on, the last release switches it off.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace qv {

// The platform's screen wake lock. Failures are the implementation's to swallow.
class ScreenWakeLock {
public:
    virtual ~ScreenWakeLock() = default;
    virtual QCoro::Task<void> enable() = 0;
    virtual QCoro::Task<void> disable() = 0;
};

// The desktop session's screen-saver inhibit (org.freedesktop.ScreenSaver) over D-Bus.
// Without a bus connection it does nothing. A disable that arrives while the inhibit call is
// still out ends the inhibit as soon as its cookie comes back.
class ScreenSaverInhibitor final : public QObject, public ScreenWakeLock {
    Q_OBJECT
public:
    // `busName` names a connection made with QDBusConnection::connectToBus; empty: the session bus.
    explicit ScreenSaverInhibitor(QString busName = {}, QObject *parent = nullptr);
    QCoro::Task<void> enable() override;
    QCoro::Task<void> disable() override;

    bool inhibited() const { return m_cookie.has_value(); }

private:
    QCoro::Task<void> uninhibit(uint cookie);
    // Looked up on each call: a connection handle kept for the life of the process would
    // outlive the D-Bus machinery at exit.
    QDBusConnection bus() const;

    QString m_busName;
    std::optional<uint> m_cookie;
    bool m_inFlight = false;
    bool m_wanted = false;
};

class QvWakelock {
public:
    // Completes when the platform lock was switched (or had nothing to do); never fails.
    static QCoro::Task<void> acquire();
    static QCoro::Task<void> release();
    static int count() { return s_count; }

    // The platform lock in use; the session screen-saver inhibit unless one was set.
    static void setPlatform(std::shared_ptr<ScreenWakeLock> platform);
    static std::shared_ptr<ScreenWakeLock> platform();

private:
    static QCoro::Task<void> call(std::shared_ptr<ScreenWakeLock> lock, bool on);
    static int s_count;
};

}  // namespace qv
