#include "state/hub_providers.h"

#include <QPointer>
#include <QTimer>

#include "base/async.h"
#include "core/wakelock.h"
#include "offline/op_applier.h"

namespace qv {

const state::Provider<HubSettings> hubSettingsProvider{"hubSettingsProvider", [](state::Ref ref) {
                                                           HubSettings settings;
                                                           settings.server.clock = ref.watch(clockProvider);
                                                           return settings;
                                                       }};

const state::StreamFamily<QString, bool> hubModeProvider{"hubModeProvider", hubModeStream};

const state::Provider<std::shared_ptr<HubServer>> hubServerProvider{"hubServerProvider", buildHubServer};

const state::ProviderFamily<QString, bool> hubControllerProvider{"hubControllerProvider", buildHubController};

const state::Provider<HubClient *> hubClientProvider{"hubClientProvider", [](state::Ref ref) {
                                                         return qobject_cast<HubClient *>(ref.watch(syncEngineProvider)->hubClient());
                                                     }};

const state::StreamFamily<QString, HubStatus> hubStatusProvider{"hubStatusProvider", hubStatusStream};

namespace {

const QString hubModeBlob = QStringLiteral("hubMode");
const QString hubKeyBlob = QStringLiteral("hubKey");

// The screen lock of the hub, taken at most once whatever the number of sites.
bool s_wakeLockHeld = false;

void holdWakeLock()
{
    if (s_wakeLockHeld)
        return;
    s_wakeLockHeld = true;
    fireAndForget(QvWakelock::acquire(), QStringLiteral("hub wake lock"));
}

void letGoWakeLock()
{
    if (!s_wakeLockHeld)
        return;
    s_wakeLockHeld = false;
    fireAndForget(QvWakelock::release(), QStringLiteral("hub wake lock"));
}

QCoro::Task<Json> readBlob(std::shared_ptr<LocalStore> store, QString site, QString key)
{
    auto reading = store->blob(site, key);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> readHubMode(std::shared_ptr<LocalStore> store, QString site)
{
    auto reading = readBlob(store, site, hubModeBlob);
    co_return (co_await std::move(reading)) == true;
}

// The site's hub key as the controller sees it: text or nothing.
QCoro::Task<QString> readHubKey(std::shared_ptr<LocalStore> store, QString site)
{
    auto reading = readBlob(store, site, hubKeyBlob);
    const Json key = co_await std::move(reading);
    co_return key.is_string() ? QString::fromStdString(key.get<std::string>()) : QString();
}

// Watched by the controller, so that a cash desk whose first start found no key starts as soon
// as the cloud hands it over.
const state::StreamFamily<QString, QString> hubKeyProvider{
    "hubKeyProvider", [](state::Ref ref, QString site) {
        std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
        return store->watch(site, {QStringLiteral("blob:hubKey")}, [store, site] { return readHubKey(store, site); });
    }};

QCoro::Task<void> startQuietly(std::shared_ptr<HubServer> server, QString site)
{
    try {
        auto starting = server->start(site);
        co_await std::move(starting);
    } catch (...) {
        // no key yet, or the port is taken: the station page shows the server stopped
    }
}

struct StatusRun {
    bool stopped = false;
    Stream<HubStatus>::OnData onData;
};

QCoro::Task<void> statusLoop(std::shared_ptr<StatusRun> run, std::shared_ptr<LocalStore> store, QString site,
                             std::weak_ptr<HubServer> server, QPointer<HubClient> client, HubSettings settings)
{
    co_await sleepMs(0);  // never inside listen() itself
    while (!run->stopped) {
        HubStatus status;
        try {
            auto mode = readHubMode(store, site);
            status.cassa = co_await std::move(mode);
        } catch (...) {}
        if (run->stopped)
            co_return;
        if (auto s = server.lock(); s && s->running()) {
            status.serverRunning = true;
            status.clients = s->clientCount();
            auto ip = localIPv4(settings.addresses);
            status.serverIp = co_await std::move(ip);
            if (run->stopped)
                co_return;
            if (auto again = server.lock(); !again || !again->running()) {
                status.serverRunning = false;
                status.clients = 0;
                status.serverIp.reset();
            }
        }
        if (client) {
            status.connected = client->connected(site);
            status.hubIp = client->hubIp();
        }
        if (auto onData = run->onData)
            onData(status);
        co_await sleepMs(settings.statusEveryMs);
    }
}

}  // namespace

bool hubWakeLockHeld() { return s_wakeLockHeld; }

Stream<bool> hubModeStream(state::Ref ref, QString site)
{
    std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
    return store->watch(site, {QStringLiteral("blob:hubMode")}, [store, site] { return readHubMode(store, site); });
}

QCoro::Task<void> setHubMode(LocalStore &store, QString site, bool on)
{
    return store.putBlob(std::move(site), hubModeBlob, Json(on));
}

std::shared_ptr<HubServer> buildHubServer(state::Ref ref)
{
    std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
    std::shared_ptr<SyncEngine> engine = ref.watch(syncEngineProvider);
    std::shared_ptr<PrintService> printer = ref.watch(printServiceProvider);
    const HubSettings &settings = ref.watch(hubSettingsProvider);
    auto applier = std::make_shared<OpApplier>(*store, settings.server.clock);
    // The applier refers to the store: the server keeps both.
    auto server = std::shared_ptr<HubServer>(new HubServer(store, engine, applier, printer, settings.server),
                                             [](HubServer *s) { s->deleteLater(); });
    // A signed-out machine, or one on another environment or engine, stops serving at once,
    // so that the next server can bind the port.
    std::weak_ptr<HubServer> weak = server;
    ref.onDispose([weak] {
        if (auto s = weak.lock())
            s->stopNow();
        letGoWakeLock();
    });
    return server;
}

bool buildHubController(state::Ref ref, QString site)
{
    const state::AsyncValue<bool> mode = ref.watch(hubModeProvider(site));
    ref.watch(hubKeyProvider(site));
    std::shared_ptr<HubServer> server = ref.watch(hubServerProvider);
    std::shared_ptr<SyncEngine> engine = ref.watch(syncEngineProvider);
    // The controller going away (the shell left this site) stops this site's hub, and the
    // controllers still watched apply their own mode again (the next site's hub starts). A
    // rebuild also passes here, so only an instance that is gone afterwards counts.
    QPointer<state::Container> container(&ref.container());
    std::weak_ptr<HubServer> weakServer = server;
    ref.onDispose([container, weakServer, site] {
        QTimer::singleShot(0, [container, weakServer, site] {
            std::shared_ptr<HubServer> s = weakServer.lock();
            if (!container || !s || container->isAlive(hubControllerProvider(site)))
                return;
            if (s->siteId() == site && s->running()) {
                s->stopNow();
                letGoWakeLock();
                container->invalidateAll(hubControllerProvider);
            }
        });
    });
    // Still loading: nothing yet. Counting it as off would stop a running hub whenever a
    // controller is first built, also for another site.
    if (!mode.hasValue())
        return false;
    const bool on = mode.value();
    if (on) {
        if (HubLink *hub = engine->activeHub())
            fireAndForget(hub->detach(), QStringLiteral("hub client detach"));
        engine->setActiveHub(nullptr);
        // A server that serves a site keeps serving it; a failed start is retried by the next
        // build (the key arriving, a new server).
        if (!server->running() && !server->starting())
            fireAndForget(startQuietly(server, site), QStringLiteral("hub start"));
        holdWakeLock();
    } else {
        if (server->running())
            server->stopNow();
        engine->setActiveHub(engine->hubClient());
        letGoWakeLock();
    }
    return on;
}

Stream<HubStatus> hubStatusStream(state::Ref ref, QString site)
{
    std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
    std::weak_ptr<HubServer> server = ref.watch(hubServerProvider);
    QPointer<HubClient> client = ref.watch(hubClientProvider);
    const HubSettings settings = ref.watch(hubSettingsProvider);
    return Stream<HubStatus>(
        [store, site, server, client, settings](Stream<HubStatus>::OnData onData, Stream<HubStatus>::OnError) {
            auto run = std::make_shared<StatusRun>();
            run->onData = std::move(onData);
            fireAndForget(statusLoop(run, store, site, server, client, settings), QStringLiteral("hub status"));
            return Subscription([run] {
                run->stopped = true;
                run->onData = {};
            });
        });
}

}  // namespace qv
