// The reservations screen without the cloud: a room device confirms a table through the cash
// desk's hub on loopback, and with no hub either the confirmation waits in the device's outbox.
// Both times the card changes at once.

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

#include "core/qv_snackbar.h"
#include "features/reservations/reservations_page.h"
#include "hub/hub_client.h"
#include "hub_fixture.h"
#include "state/offline_providers.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kRoomOwn = QStringLiteral("127.0.0.2");

UserSite restaurant() { return UserSite::fromJson(Json{{"id", "S"}, {"modules", Json::array({"prenota-ristorante"})}}); }

const char *kReservation = R"({"id":"R7","startAt":"2025-03-10T19:00:00.000Z","endAt":"2025-03-10T21:00:00.000Z",
    "partySize":4,"name":"Rossi","phone":"+39 333 1234567","status":"pending","source":"site"})";

// The screen's container reads `f`'s store and syncs with `f`'s engine.
void showOn(SyncFixture &f)
{
    auto store = f.store;
    auto engine = f.engine;
    f.h.c.overrideWith(localStoreProvider, [store](state::Ref) { return store; });
    f.h.c.overrideWith(syncEngineProvider, [engine](state::Ref) { return engine; });
}

HubClient::Options roomOptions(quint16 hubPort)
{
    HubClient::Options o;
    o.port = hubPort;
    o.ownAddress = [] { return std::optional<QString>(kRoomOwn); };
    o.scanBase = o.ownAddress;
    return o;
}

QString statusOf(const ReservationsPageState &screen, const QString &id)
{
    const int i = screen.reservations()->indexOf(id);
    return i < 0 ? QString() : screen.reservations()->rows().at(i).value(QStringLiteral("statusLabel")).toString();
}

QString storedStatus(LocalStore &store, const char *id)
{
    const Json row = await(store.row(site, QStringLiteral("reservations"), QString::fromLatin1(id)));
    return row.is_object() ? QString::fromStdString(json::text(row, "status").toStdString()) : QString();
}

// Runs the device's passes until `done`: a pass asked for while one is on its way joins it, and
// that one may have started before the change.
bool passesUntil(SyncFixture &f, const std::function<bool()> &done)
{
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired()) {
        await(f.engine->sync(site));
        QTest::qWait(50);
    }
    return done();
}

}  // namespace

class TestReservationsHub : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useRomeTime(); }

    void confirmedThroughTheHub()
    {
        HubFixture hub;
        hub.cloudDown();
        await(hub.f.store->putRow(site, QStringLiteral("reservations"), j(kReservation)));
        const quint16 port = hub.start();
        QVERIFY(port != 0);

        SyncFixture room(roomOptions(port));
        await(room.store->putBlob(site, QStringLiteral("hubKey"), Json(hubKey.toStdString())));
        room.h.cloud.on("POST", cloudOps, CloudReply::dropped());
        room.h.cloud.on("GET", cloudPull, CloudReply::dropped());
        showOn(room);
        await(room.engine->sync(site));  // the hub's snapshot

        ReservationsPageState screen(room.h.c, restaurant());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(screen, QStringLiteral("R7")), QStringLiteral("Da confermare"), 15000);
        screen.confirm(QStringLiteral("R7"));
        // The card changes from the device's own store, before any answer.
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(screen, QStringLiteral("R7")), QStringLiteral("Confermata"), 15000);
        QTRY_COMPARE(room.h.c.read(snackbarProvider)->text(), QStringLiteral("Confermata: il cliente riceve l'email"));
        // The hub applies it to the cash desk's store (a pass of the device hands it over).
        QVERIFY(passesUntil(room, [&] { return storedStatus(*hub.f.store, "R7") == QLatin1String("confirmed"); }));
        screen.pageClosed();
    }

    void withNoHubItWaitsOnTheDevice()
    {
        SyncFixture device;
        device.h.cloud.on("POST", cloudOps, CloudReply::dropped());
        device.h.cloud.on("GET", cloudPull, CloudReply::dropped());
        await(device.store->putRow(site, QStringLiteral("reservations"), j(kReservation)));
        showOn(device);

        ReservationsPageState screen(device.h.c, restaurant());
        QTRY_COMPARE(statusOf(screen, QStringLiteral("R7")), QStringLiteral("Da confermare"));
        screen.confirm(QStringLiteral("R7"));
        QTRY_COMPARE(statusOf(screen, QStringLiteral("R7")), QStringLiteral("Confermata"));
        const QList<OutboxOp> queued = await(device.store->ops(site));
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued[0].type(), QStringLiteral("prenotazione.conferma"));
        QCOMPARE_JSON(queued[0].payload(), j(R"({"reservationId":"R7"})"));
        QTRY_VERIFY_WITH_TIMEOUT(!device.engine->passRunning(site), 30000);
        screen.pageClosed();
    }
};

QTEST_MAIN(TestReservationsHub)
#include "tst_reservations_hub.moc"
