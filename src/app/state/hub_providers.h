#pragma once
// Hub mode of a site and its data sources: the switch, the cash desk's server, the controller
// that starts and stops it, the room device's hub client and the status the station page shows.

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "hub/hub_server.h"
#include "net/lan_scan.h"
#include "printing/print_service.h"
#include "state/offline_providers.h"
#include "state/print_sources.h"

namespace qv {

struct HubStatus {
    Q_GADGET
    Q_PROPERTY(bool cassa MEMBER cassa CONSTANT)
    Q_PROPERTY(int clients MEMBER clients CONSTANT)
    Q_PROPERTY(bool connected MEMBER connected CONSTANT)
    Q_PROPERTY(QVariant hubIp READ hubIpValue CONSTANT)
    Q_PROPERTY(QVariant serverIp READ serverIpValue CONSTANT)
    Q_PROPERTY(bool serverRunning MEMBER serverRunning CONSTANT)
public:
    bool cassa = false;
    int clients = 0;
    bool connected = false;
    std::optional<QString> hubIp;
    std::optional<QString> serverIp;
    bool serverRunning = false;
    bool operator==(const HubStatus &other) const = default;

private:
    QVariant hubIpValue() const { return hubIp ? QVariant(*hubIp) : QVariant(); }
    QVariant serverIpValue() const { return serverIp ? QVariant(*serverIp) : QVariant(); }
};

// What the hub binds and waits for (tests give a loopback address and any free port), and where
// the status finds this machine's address.
struct HubSettings {
    HubServer::Options server;
    AddressSource addresses = systemIPv4Addresses;
    int statusEveryMs = 2000;
};
extern const state::Provider<HubSettings> hubSettingsProvider;

// True when the site's blob "hubMode" is exactly true.
Stream<bool> hubModeStream(state::Ref ref, QString site);
extern const state::StreamFamily<QString, bool> hubModeProvider;

QCoro::Task<void> setHubMode(LocalStore &store, QString site, bool on);

// A new server with a new applier on the store, stopped; stopped again (and the hub's screen
// lock let go) when rebuilt or disposed.
std::shared_ptr<HubServer> buildHubServer(state::Ref ref);
extern const state::Provider<std::shared_ptr<HubServer>> hubServerProvider;

// Applies the site's hub mode; gives whether it is on.
bool buildHubController(state::Ref ref, QString site);
extern const state::ProviderFamily<QString, bool> hubControllerProvider;

// The sync engine's own HubClient (syncEngineWithHub); null for an engine given another link or none.
extern const state::Provider<HubClient *> hubClientProvider;

Stream<HubStatus> hubStatusStream(state::Ref ref, QString site);
extern const state::StreamFamily<QString, HubStatus> hubStatusProvider;

// Whether the hub holds the screen lock (one flag for every site).
bool hubWakeLockHeld();

}  // namespace qv
