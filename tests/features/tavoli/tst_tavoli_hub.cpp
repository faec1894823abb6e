// The tables screens of a restaurant without the cloud: the cash desk's hub on loopback, a room
// device that closes table 5 paid, and a second room device watching. The cash desk's screen
// shows the table free once its hub has applied the close, the second device's once the hub's
// notice has brought the change over; neither screen ticks meanwhile.

#include <QTest>

#include "features/tavoli/tavoli_page.h"
#include "hub/hub_client.h"
#include "hub_fixture.h"
#include "offline/offline_actions.h"
#include "state/offline_providers.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kRoomOwn = QStringLiteral("127.0.0.2");

UserSite restaurant() { return UserSite::fromJson(Json{{"id", "S"}, {"modules", Json::array({"ordini-tavolo"})}}); }

// A room device: its own store and sync engine, the cloud out of reach, the hub found by a scan
// of its loopback /24; its container shows the screen.
class RoomDevice {
public:
    explicit RoomDevice(quint16 hubPort) : f(options(hubPort))
    {
        await(f.store->putBlob(site, QStringLiteral("hubKey"), Json(hubKey.toStdString())));
        f.h.cloud.on("POST", cloudOps, CloudReply::dropped());
        f.h.cloud.on("GET", cloudPull, CloudReply::dropped());
        auto store = f.store;
        auto engine = f.engine;
        f.h.c.overrideWith(localStoreProvider, [store](state::Ref) { return store; });
        f.h.c.overrideWith(syncEngineProvider, [engine](state::Ref) { return engine; });
    }
    static HubClient::Options options(quint16 hubPort)
    {
        HubClient::Options o;
        o.port = hubPort;
        o.ownAddress = [] { return std::optional<QString>(kRoomOwn); };
        o.scanBase = o.ownAddress;
        return o;
    }
    SyncFixture f;
};

const SiteTable *tableOf(const TavoliPageState &screen, const QString &id)
{
    if (const SiteRoom *room = screen.shownRoom())
        for (const SiteTable &t : room->tables())
            if (t.id() == id)
                return &t;
    return nullptr;
}

bool isFree(const TavoliPageState &screen, const char *id)
{
    const SiteTable *t = tableOf(screen, QString::fromLatin1(id));
    return t && t->openOrders() == 0 && !t->billRequestedAt();
}

int mapBuilds(state::Container &c)
{
    auto element = c.find(tavoliMapProvider(site).def, tavoliMapProvider(site).arg);
    return element ? element->buildCount() : -1;
}

}  // namespace

class TestTavoliHub : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useRomeTime(); }

    void closedOnARoomDeviceShowsFreeEverywhere()
    {
        HubFixture hub;
        hub.cloudDown();
        LocalStore &desk = *hub.f.store;
        await(desk.putBlob(site, QStringLiteral("rooms"), j(R"([{"id":"R1","name":"Sala","sortOrder":1}])")));
        await(desk.putBlob(site, QStringLiteral("tables"), j(R"([
            {"id":"T1","label":"1","roomId":"R1"},
            {"id":"T5","label":"5","roomId":"R1","billRequestedAt":"2025-03-10T11:40:00.000Z"}])")));
        await(desk.putRow(site, QStringLiteral("orders"), j(R"({"id":"O5","number":51,"fulfillment":"table","tableId":"T5",
            "table":{"id":"T5","label":"5","roomId":"R1"},"status":"ready","totalCents":4200,
            "createdAt":"2025-03-10T11:10:00.000Z"})")));
        const quint16 port = hub.start();
        QVERIFY(port != 0);

        // The cash desk's own screen reads the hub's store.
        state::Container &deskContainer = hub.f.h.c;
        auto deskStore = hub.f.store;
        auto deskEngine = hub.f.engine;
        deskContainer.overrideWith(localStoreProvider, [deskStore](state::Ref) { return deskStore; });
        deskContainer.overrideWith(syncEngineProvider, [deskEngine](state::Ref) { return deskEngine; });
        TavoliPageState deskScreen(deskContainer, restaurant());
        QTRY_VERIFY(tableOf(deskScreen, QStringLiteral("T5")));
        QVERIFY(!isFree(deskScreen, "T5"));

        // The watching room device takes the hub's snapshot and listens to its notices.
        RoomDevice watcher(port);
        TavoliPageState watcherScreen(watcher.f.h.c, restaurant());
        QTRY_VERIFY_WITH_TIMEOUT(tableOf(watcherScreen, QStringLiteral("T5")), 15000);
        QVERIFY(!isFree(watcherScreen, "T5"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<HubClient *>(watcher.f.engine->hubClient())->eventsOpen(), 15000);

        // No tick from here on: what the screens show comes through the stores' change events.
        for (TavoliPageState *screen : {&deskScreen, &watcherScreen})
            screen->setActive(false);
        const int deskBuilds = mapBuilds(deskContainer);
        const int watcherBuilds = mapBuilds(watcher.f.h.c);

        // The waiter's device closes table 5 paid; its pass finds the hub and hands it over.
        RoomDevice waiter(port);
        await(waiter.f.engine->sync(site));
        OfflineActions actions(waiter.f.engine, waiter.f.store, waiter.f.h.clock);
        const CloseResult closed = await(actions.closeTable(site, QStringLiteral("T5"), true));
        QCOMPARE(closed.closedOrders, 1);
        QCOMPARE(closed.totalCents, 4200);

        QTRY_VERIFY_WITH_TIMEOUT(isFree(deskScreen, "T5"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(isFree(watcherScreen, "T5"), 15000);
        QCOMPARE(mapBuilds(deskContainer), deskBuilds);
        QCOMPARE(mapBuilds(watcher.f.h.c), watcherBuilds);
        // The order card follows too, on both.
        const auto status = [](const TavoliPageState &screen) {
            const int i = screen.orders()->indexOf(QStringLiteral("O5"));
            return i < 0 ? QString() : screen.orders()->rows().at(i).value(QStringLiteral("statusLabel")).toString();
        };
        QTRY_COMPARE(status(deskScreen), QStringLiteral("Chiusa"));
        QTRY_COMPARE(status(watcherScreen), QStringLiteral("Chiusa"));
        // The passes the change started end before the devices go: one still waiting for its
        // answer when they do would hold its device to the end.
        QTRY_VERIFY(!hub.f.engine->passRunning(site) && !watcher.f.engine->passRunning(site) && !waiter.f.engine->passRunning(site));
    }
};

QTEST_MAIN(TestTavoliHub)
#include "tst_tavoli_hub.moc"
