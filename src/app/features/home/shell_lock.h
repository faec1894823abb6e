#pragma once
// What the shell needs of the workstation lock, in one place: the site's lock settings as far
// as the shell reads them, the device's unlock flag, and the PIN request.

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
    // The settings, none while they load or when they failed.
    std::optional<ShellLockConfig> config() const;
    // The settings failed to load (a spoiled blob): the lock fails closed.
    bool unreadable() const;
    bool unlocked() const;
    // Locked: the settings are in force and the device is not unlocked.
    bool locked() const;
    // Whether `key` may be opened now.
    bool lets(const QString &key) const;

    // Asks the PIN; a right one unlocks the device.
    QCoro::Task<void> askAndUnlock();
    void relock();

private:
    state::Container *m_container;
    QString m_siteId;
    Subscription m_config;
    Subscription m_unlock;
};

}  // namespace qv
