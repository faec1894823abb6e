#include "features/home/shell_lock.h"

#include <memory>

#include "features/lock/pin_dialog.h"
#include "state/kiosk.h"

namespace qv {

ShellLock::ShellLock(state::Container &container, QString siteId) : m_container(&container), m_siteId(std::move(siteId)) {}

void ShellLock::watch(std::function<void()> changed)
{
    m_config = m_container->listen(kioskConfigProvider(m_siteId), changed);
    m_unlock = m_container->listen(kioskUnlockProvider, changed);
}

std::optional<ShellLockConfig> ShellLock::config() const
{
    const state::AsyncValue<KioskConfig> value = m_container->read(kioskConfigProvider(m_siteId));
    if (value.hasValue())
        return ShellLockConfig{value.value().usable(), value.value().allowedKeys()};
    // Fails closed: settings that cannot be read open nothing until the password.
    if (value.hasError())
        return ShellLockConfig{true, {}};
    return std::nullopt;
}

bool ShellLock::unlocked() const { return m_container->read(kioskUnlockProvider); }

bool ShellLock::locked() const
{
    if (unlocked())
        return false;
    const std::optional<ShellLockConfig> c = config();
    return c && c->usable;
}

bool ShellLock::lets(const QString &key) const
{
    if (!locked())
        return true;
    return config()->allows(key);
}

QCoro::Task<void> ShellLock::askAndUnlock()
{
    // Waits for the settings; a right PIN (or the password, when they cannot be read) unlocks.
    auto gate = kioskGate(*m_container, m_siteId);
    co_await std::move(gate);
}

void ShellLock::relock() { m_container->notifier(kioskUnlockProvider).lock(); }

}  // namespace qv
