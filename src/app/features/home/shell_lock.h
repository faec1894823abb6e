#pragma once
// What the shell needs of the workstation lock, in one place: the site's lock settings as far
// as the shell reads them, the device's unlock flag, and the PIN request. One answer serves the
// rail and what may open:
// - settings in force and the device not unlocked: locked, only their allowed keys open;
// - settings that cannot be read: locked too, with nothing allowed, until the account's
//   password unlocks (the gate asks for it);
// - settings not read yet: not locked. They come from the device's own store a moment after
//   the shell is made; its first frame does not wait for them, and a device without a lock never
//   draws the locked rail. When they turn out to lock, the shell closes what was opened
//   meanwhile, as on every relock.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/stream.h"

namespace qv {

struct ShellLockConfig {
    bool usable = false;  // the lock is in force
    QStringList allowedKeys;
    bool allows(const QString &key) const { return allowedKeys.contains(key); }
};

class ShellLock {
public:
    ShellLock(state::Container &container, QString siteId);

    // Calls `changed` after every change of the settings or of the unlock flag.
    void watch(std::function<void()> changed);
    // The settings as the shell applies them: none while they are read; settings that cannot be
    // read count as a lock in force that allows nothing.
    std::optional<ShellLockConfig> config() const;
    bool unlocked() const;
    // Locked: the settings are in force and the device is not unlocked.
    bool locked() const;
    // Whether `key` may be opened now: anything while not locked, else only an allowed key.
    bool lets(const QString &key) const;

    // Asks the PIN (the password when the settings cannot be read); a right one unlocks the device.
    QCoro::Task<void> askAndUnlock();
    void relock();

private:
    state::Container *m_container;
    QString m_siteId;
    Subscription m_config;
    Subscription m_unlock;
};

}  // namespace qv
