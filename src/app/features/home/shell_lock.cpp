#include "features/home/shell_lock.h"

#include <QTimer>

#include <memory>

#include "base/async.h"
#include "base/json.h"
#include "offline/local_store.h"
#include "state/offline_providers.h"

namespace qv {

namespace {

// Stands in for the lock's own sources until they are wired: the settings from the site's
// blob "supervisione", read only as far as the shell needs them.
QCoro::Task<ShellLockConfig> readLockBlob(std::shared_ptr<LocalStore> store, QString site)
{
    const Json blob = co_await store->blob(site, QStringLiteral("supervisione"));
    ShellLockConfig config;
    if (!blob.is_object())
        co_return config;
    const bool enabled = json::flag(blob, "enabled");
    const QString hash = json::text(blob, "pinHash");
    config.allowedKeys = json::textList(blob, "allowedKeys");
    config.usable = enabled && !hash.isEmpty() && !config.allowedKeys.isEmpty();
    co_return config;
}

const state::StreamFamily<QString, ShellLockConfig> shellLockConfigProvider{
    "shellLockConfigProvider", [](state::Ref ref, QString site) {
        std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
        return store->watch(site, {QStringLiteral("blob:supervisione")}, [store, site] { return readLockBlob(store, site); });
    }};

class ShellUnlockNotifier : public QObject, public state::Notifier<bool> {
public:
    bool build(state::Ref) override { return false; }
    void unlock()
    {
        m_timer.reset(new QTimer);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, this, [this] { setState(false); });
        m_timer->start(300 * 1000);
        setState(true);
    }
    void lock()
    {
        m_timer.reset();
        setState(false);
    }

private:
    std::unique_ptr<QTimer> m_timer;
};

const state::NotifierProvider<ShellUnlockNotifier> shellUnlockProvider{
    "shellUnlockProvider", [](state::Ref) { return std::make_unique<ShellUnlockNotifier>(); }};

}  // namespace

ShellLock::ShellLock(state::Container &container, QString siteId) : m_container(&container), m_siteId(std::move(siteId)) {}

void ShellLock::watch(std::function<void()> changed)
{
    m_config = m_container->listen(shellLockConfigProvider(m_siteId), changed);
    m_unlock = m_container->listen(shellUnlockProvider, changed);
}

std::optional<ShellLockConfig> ShellLock::config() const
{
    const state::AsyncValue<ShellLockConfig> value = m_container->read(shellLockConfigProvider(m_siteId));
    if (!value.hasValue())
        return std::nullopt;
    return value.value();
}

bool ShellLock::unlocked() const { return m_container->read(shellUnlockProvider); }

bool ShellLock::locked() const
{
    const std::optional<ShellLockConfig> c = config();
    return c && c->usable && !unlocked();
}

bool ShellLock::lets(const QString &key) const
{
    const std::optional<ShellLockConfig> c = config();
    return !c || !c->usable || unlocked() || c->allows(key);
}

QCoro::Task<void> ShellLock::askAndUnlock()
{
    // The PIN dialog comes with the lock itself; until then the workstation stays locked.
    diagnostic(QStringLiteral("PIN della postazione: richiesta non ancora disponibile"));
    co_return;
}

void ShellLock::relock() { m_container->notifier(shellUnlockProvider).lock(); }

}  // namespace qv
