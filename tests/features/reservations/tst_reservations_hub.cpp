// The reservations screen without the cloud: a room device confirms a table through the cash
// desk's hub on loopback, and with no hub either the confirmation waits in the device's outbox
// and goes to the cloud once when it returns. Both times the card changes at once.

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

    void withNoHubItIsSentWhenTheCloudReturns()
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
        // Passes while the cloud is away leave it queued, and the card as it is.
        await(device.engine->sync(site));
        QCOMPARE(device.pendingIds(site), QStringList{queued[0].opId()});
        QCOMPARE(statusOf(screen, QStringLiteral("R7")), QStringLiteral("Confermata"));

        // The cloud returns: it applies what it gets and answers the pull with the booking as it
        // now stands.
        device.h.cloud.clearRequests();
        device.h.cloud.onHandler("POST", cloudOps, [](const RecordedRequest &r) { return CloudReply::json(resultsFor(r.json())); });
        Json confirmed = j(kReservation);
        confirmed["status"] = "confirmed";
        device.h.cloud.onHandler("GET", cloudPull, [confirmed](const RecordedRequest &) {
            return CloudReply::json(Json{{"reservations", {{"changed", Json::array({confirmed})}, {"ids", Json::array({"R7"})}}}});
        });
        // A pass asked for now may join one begun while the cloud was away.
        QVERIFY(passesUntil(device, [&] { return device.pendingIds(site).isEmpty(); }));
        const QList<RecordedRequest> posts = device.h.cloud.requestsTo("POST", cloudOps);
        QCOMPARE(posts.size(), 1);
        const Json sent = posts[0].json().at("ops");
        QCOMPARE(sent.size(), std::size_t(1));
        QCOMPARE_JSON(sent[0].at("opId"), Json(queued[0].opId().toStdString()));
        QCOMPARE_JSON(sent[0].at("type"), Json("prenotazione.conferma"));
        QCOMPARE(storedStatus(*device.store, "R7"), QStringLiteral("confirmed"));
        QTRY_VERIFY(!device.engine->passRunning(site));
        QCOMPARE(statusOf(screen, QStringLiteral("R7")), QStringLiteral("Confermata"));
        QCOMPARE(device.h.cloud.count("POST", cloudOps), 1);
        screen.pageClosed();
    }
};

QTEST_MAIN(TestReservationsHub)
#include "tst_reservations_hub.moc"
