// The cash-desk switch of the station page on loopback: the hub server starts, the line under
// the switch follows it and counts a room device, and switching off stops it.

#include <QTest>
#include <QWebSocket>

#include "state/hub_providers.h"
#include "station_fixture.h"

using namespace qv;
using namespace qv::test;

class TestStationHub : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cashDeskSwitch()
    {
        StationDevice d;
        d.cloud().on("PUT", kBackups + "/*", CloudReply::json(Json{{"ok", true}}));
        auto clock = d.h.clock;
        d.c().overrideWith(hubSettingsProvider, [clock](state::Ref) {
            HubSettings settings = loopbackHubSettings(clock);
            settings.statusEveryMs = 50;
            // The machine's address on the premises' network, as the line shows it.
            settings.addresses = [] { return QList<QHostAddress>{QHostAddress(QStringLiteral("10.1.2.3"))}; };
            return settings;
        });
        d.putBlob("hubKey", "chiave-1");
        // As the shell does for its site: the controller follows the switch.
        Subscription controller = d.c().listen(hubControllerProvider(kSite), [] {});
        PrintersPageState &page = d.open();
        QTRY_COMPARE(page.hubLine(),
                     QString("Nessuna cassa collegata: senza internet questo device lavora da solo e sincronizza al rientro."));
        QVERIFY(!page.cassa());

        page.setCassa(true);
        QVERIFY(page.cassa());
        std::shared_ptr<HubServer> server = d.c().read(hubServerProvider);
        QTRY_VERIFY(server->running());
        QTRY_COMPARE(page.hubLine(), QString("Cassa attiva su 10.1.2.3:47654"));

        QWebSocket room;
        room.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/events?key=chiave-1").arg(server->port())));
        QTRY_COMPARE(room.state(), QAbstractSocket::ConnectedState);
        QTRY_COMPARE(page.hubLine(), QString("Cassa attiva su 10.1.2.3:47654 · 1 device collegati"));
        await(page.lastBackup());
        QCOMPARE_JSON(d.cloud().requestsTo("PUT", kBackups + "/*").last().json(), (Json{{"config", Json{{"hubMode", true}}}}));

        page.setCassa(false);
        QVERIFY(!page.cassa());
        QTRY_VERIFY(!server->running());
        QTRY_COMPARE(room.state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(page.hubLine(),
                     QString("Nessuna cassa collegata: senza internet questo device lavora da solo e sincronizza al rientro."));
        QCOMPARE_JSON(d.blob("hubMode"), Json(false));
    }

    void statusFollowedOnlyWhileSeen()
    {
        StationDevice d;
        PrintersPageState &page = d.open();
        QTRY_VERIFY(!page.hubLine().isEmpty());
        const auto status = hubStatusProvider(kSite);
        QVERIFY(d.c().isAlive(status));
        page.setActive(false);  // covered by another page, or the app in the background
        QTRY_VERIFY(!d.c().isAlive(status));
        QVERIFY(!page.hubLine().isEmpty());  // the last line stays
        d.putBlob("hubMode", true);
        page.setActive(true);
        QVERIFY(d.c().isAlive(status));
        QTRY_COMPARE(page.hubLine(),
                     QString("Cassa non attiva: serve almeno una sincronizzazione col cloud per la chiave di coppia."));
    }

    void cashDeskWithoutItsKey()
    {
        StationDevice d;
        d.cloud().on("PUT", kBackups + "/*", CloudReply::json(Json{{"ok", true}}));
        Subscription controller = d.c().listen(hubControllerProvider(kSite), [] {});
        PrintersPageState &page = d.open();
        page.setCassa(true);
        QTRY_COMPARE(page.hubLine(),
                     QString("Cassa non attiva: serve almeno una sincronizzazione col cloud per la chiave di coppia."));
        QVERIFY(page.cassa());
    }
};

QTEST_MAIN(TestStationHub)
#include "tst_station_hub.moc"
