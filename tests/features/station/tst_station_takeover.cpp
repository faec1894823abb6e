// A new computer takes over the cash desk: device A sets its receipt printer, the cash-desk
// switch and the lock on its station page; device B, signed in to the same account, restores
// A's station by name. B's hub then runs, B's pre-bill comes out of A's printer and B's gate
// asks A's PIN.

#include <QTest>

#include "fake_cloud_postazioni.h"
#include "fake_printer.h"
#include "features/lock/pin_dialog.h"
#include "features/station/kiosk_sheet.h"
#include "features/station/printer_sheet.h"
#include "models/tavoli.h"
#include "state/hub_providers.h"
#include "state/kiosk.h"
#include "state/print_sources.h"
#include "station_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// The shell's first steps on a device: its site's synchronisation (which brings the hub key)
// and the hub control of its site.
Subscription startShell(StationDevice &d)
{
    await(d.c().read(syncEngineProvider)->sync(kSite));
    return d.c().listen(hubControllerProvider(kSite), [] {});
}

QCoro::Task<void> keepAnswer(QCoro::Task<bool> gate, std::shared_ptr<std::optional<bool>> out)
{
    *out = co_await std::move(gate);
}

}  // namespace

class TestStationTakeover : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newComputerTakesOverTheCashDesk()
    {
        FakePrinter printer;
        QVERIFY(printer.isListening());
        StationDevice a(QStringLiteral("cassa-sala"));
        FakePostazioni account;
        account.serve(a.cloud());
        a.cloud().onHandler("GET", QStringLiteral("/api/me/sites/*/sync"),
                            [](const RecordedRequest &) { return CloudReply::json(Json{{"hubKey", "chiave-locale"}}); });
        Subscription shellA = startShell(a);

        // Device A: the receipt printer, the cash desk and the lock, each from the page.
        PrintersPageState &pageA = a.open();
        pageA.openPrinter(-1);
        auto *sheet = a.topModel<PrinterSheetState>();
        QVERIFY(sheet);
        sheet->setIp("127.0.0.1");
        sheet->setPort(QString::number(printer.port()));
        sheet->save();
        a.top()->finish(true);
        QTRY_VERIFY(pageA.receiptTile()["line"].toString().startsWith("127.0.0.1:"));
        pageA.setCassa(true);
        QTRY_VERIFY(a.c().read(hubServerProvider)->running());
        QTRY_VERIFY(pageA.kioskButtonEnabled());
        pageA.configureKiosk();
        auto *lock = a.topModel<KioskSheetState>();
        QVERIFY(lock);
        lock->toggle("tavoli");
        lock->setPin("2580");
        lock->setRepeat("2580");
        lock->save();
        a.top()->finish(true);
        QTRY_VERIFY(pageA.kioskUsable());
        // The lock's backup starts once its change is stored, which can be after the page shows
        // the lock: the account is read once it holds it.
        QTRY_VERIFY(account.config(kSite, "cassa-sala").value_or(Json::object()).contains("supervisione"));
        await(pageA.lastBackup());
        const std::optional<Json> saved = account.config(kSite, "cassa-sala");
        QVERIFY(saved);
        QCOMPARE_JSON(*saved, (Json{{"printers", a.blob("printers")}, {"hubMode", true}, {"supervisione", a.blob("supervisione")}}));

        // The old cash desk is switched off for good; device B signs in to the same account.
        shellA.cancel();
        QTRY_VERIFY(!a.c().read(hubServerProvider)->running());
        StationDevice b(QStringLiteral("nuovo-pc"), &a.cloud());
        b.recordSnacks();
        Subscription shellB = startShell(b);
        PrintersPageState &pageB = b.open();
        QCOMPARE(pageB.receiptTile()["line"].toString(), QString("Non configurata"));
        QCOMPARE(pageB.stationName(), QString("nuovo-pc"));
        pageB.restore();
        QvDialogRequest *list = b.top();
        QVERIFY(list);
        QCOMPARE(list->props()["stations"].toList().size(), 1);
        list->finish(QString("cassa-sala"));
        QTRY_COMPARE(b.snacks(),
                     QStringList{"Postazione \"cassa-sala\" ripresa: stampanti, cassa e supervisione sono quelle salvate."});
        QCOMPARE(pageB.stationName(), QString("cassa-sala"));

        // Its hub runs...
        QTRY_VERIFY(b.c().read(hubServerProvider)->running());
        QTRY_VERIFY(pageB.cassa());
        QTRY_VERIFY(pageB.hubLine().startsWith("Cassa attiva su "));
        // ... its pre-bill comes out of A's printer...
        const int before = printer.endedCount();
        await(b.c().read(printServiceProvider)->printBill(kSite, TableBill::fromJson(Json{{"orders", Json::array()}}), "4"));
        QTRY_COMPARE(printer.endedCount(), before + 1);
        QVERIFY(printer.connections().last().bytes.contains("Tavolo 4"));
        // ... and its gate asks A's PIN.
        QTRY_VERIFY(pageB.kioskUsable());
        auto answer = std::make_shared<std::optional<bool>>();
        fireAndForget(keepAnswer(kioskGate(b.c(), kSite), answer), QStringLiteral("gate"));
        auto *pin = b.topModel<PinDialogState>();
        QVERIFY(pin);
        for (QChar digit : QStringLiteral("1111"))
            pin->pressDigit(digit.digitValue());
        QTest::qWait(100);
        QVERIFY(!answer->has_value());
        QTRY_VERIFY(b.topModel<PinDialogState>() == pin);
        for (QChar digit : QStringLiteral("2580"))
            pin->pressDigit(digit.digitValue());
        QTRY_VERIFY(answer->has_value());
        QVERIFY(**answer);
    }
};

QTEST_MAIN(TestStationTakeover)
#include "tst_station_takeover.moc"
