#pragma once
// The app-wide wiring of the offline layer: the one local store, the sync engine on the current
// API client, the connectivity listener that kicks the selected site, and the outbox sources
// of the sync badge and sheet.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "base/container.h"
#include "core/config.h"
#include "hub/hub_client.h"
#include "offline/local_store.h"
#include "offline/sync_engine.h"
#include "state/session.h"

namespace qv {

// Kicks the selected site whenever the platform reports a connection of any kind.
class ConnectivitySync : public QObject {
    Q_OBJECT
public:
    ConnectivitySync(std::shared_ptr<engine::Channels> channels, QPointer<state::Container> container);
    ~ConnectivitySync() override;
    // One connectivity change: the current connection kinds.
    void onChange(const QStringList &kinds);

private:
    std::shared_ptr<engine::Channels> m_channels;
    QPointer<state::Container> m_container;
    QMetaObject::Connection m_listening;
};

// Where the hub client looks for the hub (tests give loopback addresses and a free port).
inline const state::Provider<HubClient::Options> hubClientOptionsProvider{"hubClientOptionsProvider", [](state::Ref ref) {
                                                                              HubClient::Options options;
                                                                              options.clock = ref.watch(clockProvider);
                                                                              return options;
                                                                          }};

inline const state::Provider<std::shared_ptr<LocalStore>> localStoreProvider{
    "localStoreProvider", [](state::Ref ref) { return std::make_shared<LocalStore>(QString(), ref.watch(clockProvider)); }};

// Rebuilt with a new hub client, no passes and no finals when the API client is rebuilt.
inline const state::Provider<std::shared_ptr<SyncEngine>> syncEngineProvider{
    "syncEngineProvider", [](state::Ref ref) {
        return std::make_shared<SyncEngine>(ref.watch(apiClientProvider), ref.watch(localStoreProvider),
                                            ref.watch(hubClientOptionsProvider));
    }};

std::shared_ptr<ConnectivitySync> buildConnectivitySync(state::Ref ref);
// Gives nothing of use: watching it keeps the listener alive.
inline const state::Provider<std::shared_ptr<ConnectivitySync>> connectivitySyncProvider{"connectivitySyncProvider",
                                                                                         buildConnectivitySync, true};

inline const state::StreamFamily<QString, OutboxCounts> syncStatusProvider{
    "syncStatusProvider", [](state::Ref ref, QString site) {
        std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
        return store->watch(site, {QStringLiteral("outbox")}, [store, site] { return store->outboxCounts(site); });
    }};

inline const state::StreamFamily<QString, QList<OutboxOp>> syncIssuesProvider{
    "syncIssuesProvider", [](state::Ref ref, QString site) {
        std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
        return store->watch(site, {QStringLiteral("outbox")}, [store, site] { return store->issues(site); });
    }};

}  // namespace qv
