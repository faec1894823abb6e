#pragma once
// The app-wide wiring of the offline layer: the one local store, the sync engine on the current
// API client, the connectivity listener that kicks the selected site, and the outbox sources
// and actions of the sync badge and sheet.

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
extern const state::Provider<HubClient::Options> hubClientOptionsProvider;

extern const state::Provider<std::shared_ptr<LocalStore>> localStoreProvider;

// Rebuilt with a new hub client, no passes and no finals when the API client is rebuilt.
extern const state::Provider<std::shared_ptr<SyncEngine>> syncEngineProvider;

// Whether the connection kinds of a connectivity event name any connection (not only "none").
bool isConnected(const QStringList &kinds);

std::shared_ptr<ConnectivitySync> buildConnectivitySync(state::Ref ref);
// Gives nothing of use: watching it keeps the listener alive.
extern const state::Provider<std::shared_ptr<ConnectivitySync>> connectivitySyncProvider;

extern const state::StreamFamily<QString, OutboxCounts> syncStatusProvider;

extern const state::StreamFamily<QString, QList<OutboxOp>> syncIssuesProvider;

// "Scarta" of the sync sheet: the operation leaves the site's outbox; syncStatusProvider and
// syncIssuesProvider follow through the store's "outbox" event.
QCoro::Task<void> discardOperation(state::Container &container, QString siteId, QString opId);
// "Sincronizza ora": a pass of the site, or the one running; a failure is only logged.
void syncSiteNow(state::Container &container, const QString &siteId);

}  // namespace qv
