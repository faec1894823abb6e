#include "state/offline_providers.h"

#include "plugin_channels.h"

namespace qv {

const state::Provider<HubClient::Options> hubClientOptionsProvider{"hubClientOptionsProvider", [](state::Ref ref) {
                                                                       HubClient::Options options;
                                                                       options.clock = ref.watch(clockProvider);
                                                                       return options;
                                                                   }};

const state::Provider<std::shared_ptr<LocalStore>> localStoreProvider{
    "localStoreProvider", [](state::Ref ref) { return std::make_shared<LocalStore>(QString(), ref.watch(clockProvider)); }};

const state::Provider<std::shared_ptr<SyncEngine>> syncEngineProvider{
    "syncEngineProvider", [](state::Ref ref) {
        return syncEngineWithHub(ref.watch(apiClientProvider), ref.watch(localStoreProvider), ref.watch(hubClientOptionsProvider));
    }};

const state::Provider<std::shared_ptr<ConnectivitySync>> connectivitySyncProvider{"connectivitySyncProvider",
                                                                                  buildConnectivitySync, true};

const state::StreamFamily<QString, OutboxCounts> syncStatusProvider{
    "syncStatusProvider", [](state::Ref ref, QString site) {
        std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
        return store->watch(site, {QStringLiteral("outbox")}, [store, site] { return store->outboxCounts(site); });
    }};

const state::StreamFamily<QString, QList<OutboxOp>> syncIssuesProvider{
    "syncIssuesProvider", [](state::Ref ref, QString site) {
        std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
        return store->watch(site, {QStringLiteral("outbox")}, [store, site] { return store->issues(site); });
    }};

QCoro::Task<void> discardOperation(state::Container &container, QString siteId, QString opId)
{
    // The store stays while the delete runs, whatever the container does meanwhile.
    std::shared_ptr<LocalStore> store = container.read(localStoreProvider);
    co_await store->deleteOp(std::move(siteId), std::move(opId));
}

void syncSiteNow(state::Container &container, const QString &siteId) { container.read(syncEngineProvider)->kick(siteId); }

ConnectivitySync::ConnectivitySync(std::shared_ptr<engine::Channels> channels, QPointer<state::Container> container)
    : m_channels(std::move(channels)), m_container(std::move(container))
{
    if (m_channels)
        m_listening = m_channels->listen(engine::channel::connectivityChanges, this,
                                         [this](const QVariant &event) { onChange(event.toStringList()); });
}

ConnectivitySync::~ConnectivitySync()
{
    if (m_channels && m_listening)
        m_channels->unlisten(engine::channel::connectivityChanges, m_listening);
}

void ConnectivitySync::onChange(const QStringList &kinds)
{
    if (!isConnected(kinds) || !m_container)
        return;
    // Both read now: the selection and the engine of this moment.
    const std::optional<QString> site = m_container->read(selectedSiteIdProvider);
    if (!site || site->isEmpty())
        return;
    m_container->read(syncEngineProvider)->kick(*site);
}

bool isConnected(const QStringList &kinds)
{
    return std::any_of(kinds.begin(), kinds.end(), [](const QString &k) { return k != u"none"; });
}

std::shared_ptr<ConnectivitySync> buildConnectivitySync(state::Ref ref)
{
    return std::make_shared<ConnectivitySync>(ref.watch(channelsProvider), QPointer<state::Container>(&ref.container()));
}

}  // namespace qv
