// The printer sheet and the supervision sheet: the profile the form describes, the search on the
// local network (loopback listeners here), the test page on a fake printer, the lock's
// validation; and every sheet and dialog of the station page loaded in the dialog host.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "black_hole.h"
#include "fake_printer.h"
#include "features/station/kiosk_sheet.h"
#include "features/station/printer_sheet.h"
#include "loopback_listeners.h"
#include "qml_test.h"
#include "station_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// A sheet on a device whose printer search probes 127.0.0.x at `port`.
std::unique_ptr<PrinterSheetState> printerSheet(StationDevice &d, PrinterProfile profile = {}, quint16 port = 0)
{
    d.c().overrideWith(printerScanProvider, [port](state::Ref) {
        return PrinterScan{port, [] { return std::optional<QString>("127.0.0.1"); }};
    });
    return std::make_unique<PrinterSheetState>(d.c(), "Cucina", std::move(profile));
}

KioskConfig usableLock() { return KioskConfig(true, "hash", "salt", 5, {"tavoli"}); }

}  // namespace

class TestStationSheets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void current_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("widthIndex");
        QTest::addColumn<int>("extraCopies");  // negative: fewer
        QTest::addColumn<PrinterProfile>("expected");
        QTest::newRow("as typed, address trimmed")
            << " 192.168.1.50 " << "9101" << 0 << 1 << PrinterProfile(true, "192.168.1.50", 9101, 58, 2);
        QTest::newRow("a port with blanks") << "10.0.0.5" << " 515 " << 1 << 0 << PrinterProfile(true, "10.0.0.5", 515, 80, 1);
        QTest::newRow("the highest port") << "10.0.0.5" << "65535" << 1 << 2 << PrinterProfile(true, "10.0.0.5", 65535, 80, 3);
        QTest::newRow("letters: the printer port") << "10.0.0.5" << "porta" << 1 << 0 << PrinterProfile(true, "10.0.0.5");
        QTest::newRow("empty: the printer port") << "10.0.0.5" << "" << 1 << 0 << PrinterProfile(true, "10.0.0.5");
        QTest::newRow("above 65535: the printer port") << "10.0.0.5" << "70000" << 1 << 0 << PrinterProfile(true, "10.0.0.5");
        QTest::newRow("zero: the printer port") << "10.0.0.5" << "0" << 1 << 0 << PrinterProfile(true, "10.0.0.5");
        QTest::newRow("negative: the printer port") << "10.0.0.5" << "-9100" << 1 << 0 << PrinterProfile(true, "10.0.0.5");
        QTest::newRow("a fraction: the printer port") << "10.0.0.5" << "9100.5" << 1 << 0 << PrinterProfile(true, "10.0.0.5");
        QTest::newRow("copies stay within 1 to 3") << "10.0.0.5" << "9100" << 1 << -4 << PrinterProfile(true, "10.0.0.5");
    }
    void current()
    {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(int, widthIndex);
        QFETCH(int, extraCopies);
        QFETCH(PrinterProfile, expected);
        StationDevice d;
        // Whatever the stored profile, the sheet gives back a printer switched on.
        auto sheet = printerSheet(d, PrinterProfile(false, "1.2.3.4", 4000, 80, 1));
        sheet->setIp(ip);
        sheet->setPort(port);
        sheet->setWidthIndex(widthIndex);
        for (int i = 0; i < qAbs(extraCopies); ++i)
            extraCopies > 0 ? sheet->moreCopies() : sheet->lessCopies();
        QCOMPARE(sheet->current(), expected);
        // What is saved is what the print service reads back at its next load.
        QCOMPARE(PrinterProfile::fromJson(sheet->current().toJson()), expected);
    }

    void formFlags()
    {
        StationDevice d;
        auto sheet = printerSheet(d, PrinterProfile(false, "", 9100, 58, 1));
        QCOMPARE(sheet->ip(), QString());
        QCOMPARE(sheet->port(), QString("9100"));
        QCOMPARE(sheet->widthIndex(), 0);
        QVERIFY(!sheet->canSave() && !sheet->canTest());
        sheet->setIp("   ");
        QVERIFY(!sheet->canSave() && !sheet->canTest());
        sheet->setIp("192.168.1.50");
        QVERIFY(sheet->canSave() && sheet->canTest());
        QCOMPARE(sheet->copiesText(), QString("1 copia"));
        QVERIFY(!sheet->canLessCopies() && sheet->canMoreCopies());
        sheet->moreCopies();
        QCOMPARE(sheet->copiesText(), QString("2 copie"));
        QVERIFY(sheet->canLessCopies() && sheet->canMoreCopies());
        sheet->moreCopies();
        QCOMPARE(sheet->copiesText(), QString("3 copie"));
        QVERIFY(sheet->canLessCopies() && !sheet->canMoreCopies());
        QCOMPARE(sheet->scanLabel(), QString("Cerca stampanti sulla rete"));
        QCOMPARE(sheet->testLabel(), QString("Prova di stampa"));
    }

    void scan_data()
    {
        QTest::addColumn<QList<int>>("hosts");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << QList<int>{} << "10.9.9.9"
                              << "Nessuna stampante trovata sulla rete: controlla che sia accesa e sulla stessa Wi-Fi.";
        QTest::newRow("one") << QList<int>{7} << "127.0.0.7" << QString();
        QTest::newRow("three, offered in text order") << QList<int>{9, 10, 2} << "127.0.0.2" << QString();
    }
    void scan()
    {
        QFETCH(QList<int>, hosts);
        QFETCH(QString, ip);
        QFETCH(QString, message);
        LoopbackListeners open(hosts);
        QVERIFY(open.ok());
        StationDevice d;
        auto sheet = printerSheet(d, PrinterProfile(true, "10.9.9.9", 4000), open.port());
        sheet->setPort("4000");  // the search looks at the printer port only, whatever this says
        sheet->scan();
        QVERIFY(sheet->scanning());
        QCOMPARE(sheet->scanLabel(), QString("Cerco sulla rete…"));
        if (hosts.size() > 1) {
            QvDialogRequest *choice = d.top();
            QVERIFY(choice);
            QCOMPARE(choice->props()["addresses"].toStringList(), (QStringList{"127.0.0.10", "127.0.0.2", "127.0.0.9"}));
            QVERIFY(!sheet->scanning());
            choice->finish(QString("127.0.0.2"));
        }
        QTRY_VERIFY(!sheet->scanning());
        QTRY_COMPARE(sheet->ip(), ip);
        QCOMPARE(sheet->message(), message);
        QCOMPARE(sheet->port(), QString("4000"));
    }

    void scanChoiceClosedChangesNothing()
    {
        LoopbackListeners open({3, 4});
        QVERIFY(open.ok());
        StationDevice d;
        auto sheet = printerSheet(d, PrinterProfile(true, "10.9.9.9"), open.port());
        sheet->scan();
        d.top()->dismiss();
        QTest::qWait(50);
        QCOMPARE(sheet->ip(), QString("10.9.9.9"));
    }

    void scanAfterTheSheetClosedChangesNothing()
    {
        LoopbackListeners open({5});
        QVERIFY(open.ok());
        StationDevice d;
        auto sheet = printerSheet(d, PrinterProfile(true, "10.9.9.9"), open.port());
        sheet->scan();
        sheet->close();
        QTest::qWait(600);  // longer than one round of probes
        QCOMPARE(sheet->ip(), QString("10.9.9.9"));
        QVERIFY(sheet->scanning());  // left as it was: nobody shows it any more
    }

    void testPage_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("message");
        QTest::newRow("sent") << true << "Prova inviata: controlla la stampante.";
        QTest::newRow("nobody there") << false << "Non raggiungo la stampante a 127.0.0.1: indirizzo giusto? Stessa rete?";
    }
    void testPage()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, message);
        FakePrinter printer;
        QVERIFY(printer.isListening());
        StationDevice d;
        auto sheet = printerSheet(d, PrinterProfile(false, "", 9100, 80, 1));
        sheet->setIp(" 127.0.0.1 ");
        sheet->setPort(QString::number(reachable ? printer.port() : refusingPort()));
        sheet->moreCopies();
        sheet->test();
        QVERIFY(sheet->testing());
        QVERIFY(!sheet->canTest());
        QCOMPARE(sheet->testLabel(), QString("Invio…"));
        QTRY_VERIFY(!sheet->testing());
        QCOMPARE(sheet->message(), message);
        if (reachable) {
            // The form's copies, nothing stored.
            QTRY_COMPARE(printer.endedCount(), 2);
            QVERIFY(printer.connections()[0].bytes.contains("Prova di stampa"));
        }
        QCOMPARE_JSON(d.blob("printers"), Json());
    }

    void kioskValidation_data()
    {
        QTest::addColumn<bool>("usable");  // the current lock
        QTest::addColumn<QStringList>("toggled");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("error");    // empty: closes
        QTest::addColumn<QString>("outcome");  // "kept": the old PIN; "new": a new PIN of `pin`
        QTest::newRow("no section") << false << QStringList{} << "2580" << "2580" << "Scegli almeno una sezione." << "";
        QTest::newRow("sections unticked to none")
            << true << QStringList{"tavoli"} << "" << "" << "Scegli almeno una sezione." << "";
        QTest::newRow("a first lock with an empty PIN")
            << false << QStringList{"tavoli"} << "" << "" << "Il PIN deve avere 4-6 cifre." << "";
        QTest::newRow("a usable lock, empty PIN, two sections")
            << true << QStringList{"ristorante"} << "  " << "" << QString() << "kept";
        QTest::newRow("a new PIN of four") << false << QStringList{"tavoli"} << "2580" << " 2580 " << QString() << "new";
        QTest::newRow("a new PIN of six over a usable lock")
            << true << QStringList{"ristorante"} << "123456" << "123456" << QString() << "new";
        QTest::newRow("repeated with two digits swapped")
            << false << QStringList{"tavoli"} << "12345" << "12354" << "I due PIN non coincidono." << "";
        QTest::newRow("three digits") << false << QStringList{"tavoli"} << "123" << "123" << "Il PIN deve avere 4-6 cifre." << "";
        QTest::newRow("seven digits") << false << QStringList{"tavoli"} << "1234567" << "1234567" << "Il PIN deve avere 4-6 cifre."
                                      << "";
        QTest::newRow("a letter") << false << QStringList{"tavoli"} << "12a4" << "12a4" << "Il PIN deve avere 4-6 cifre." << "";
        QTest::newRow("other digits than 0-9") << false << QStringList{"tavoli"} << "١٢٣٤" << "١٢٣٤"
                                               << "Il PIN deve avere 4-6 cifre." << "";
    }
    void kioskValidation()
    {
        QFETCH(bool, usable);
        QFETCH(QStringList, toggled);
        QFETCH(QString, pin);
        QFETCH(QString, repeat);
        QFETCH(QString, error);
        QFETCH(QString, outcome);
        const KioskConfig current = usable ? usableLock() : KioskConfig();
        KioskSheetState sheet(operativeTabsFor(stationSite()), current);
        QCOMPARE(sheet.pinLabel(), usable ? QString("Nuovo PIN (vuoto = invariato)") : QString("PIN (4-6 cifre)"));
        for (const QString &key : toggled)
            sheet.toggle(key);
        sheet.setPin(pin);
        sheet.setRepeat(repeat);
        QSignalSpy closing(&sheet, &KioskSheetState::closeRequested);
        sheet.save();
        QCOMPARE(sheet.error(), error);
        QCOMPARE(closing.size(), error.isEmpty() ? 1 : 0);
        if (!error.isEmpty()) {
            QVERIFY(!sheet.result());
            return;
        }
        QVERIFY(sheet.result());
        const KioskConfig &result = *sheet.result();
        QVERIFY(result.usable());
        QCOMPARE(result.allowedKeys(), sheet.keys());
        if (outcome == "kept") {
            QCOMPARE(result, KioskConfig(true, "hash", "salt", 5, sheet.keys()));
        } else {
            QVERIFY(kioskPinMatches(result, pin.trimmed()));
            QCOMPARE(result.pinLen(), pin.trimmed().size());
            QVERIFY(result.pinSalt() != current.pinSalt());
        }
    }

    void kioskKeysKeepTheirOrder()
    {
        const QList<OperativeTab> tabs = operativeTabsFor(stationSite());
        // "sparita" is no longer a tab of the site: not shown, but kept.
        KioskSheetState sheet(tabs, KioskConfig(true, "h", "s", 4, {"clienti", "sparita", "tavoli"}));
        QStringList shownKeys;
        QStringList checked;
        for (const QVariant &row : sheet.tabs()) {
            shownKeys.append(row.toMap()["key"].toString());
            if (row.toMap()["checked"].toBool())
                checked.append(row.toMap()["key"].toString());
        }
        QVERIFY(!shownKeys.contains("sparita"));
        QCOMPARE(checked.size(), 2);
        sheet.toggle("ristorante");
        sheet.toggle("clienti");
        sheet.toggle("clienti");
        QCOMPARE(sheet.keys(), (QStringList{"sparita", "tavoli", "ristorante", "clienti"}));
        sheet.save();
        QCOMPARE(sheet.result()->allowedKeys(), (QStringList{"sparita", "tavoli", "ristorante", "clienti"}));
    }

    // Each sheet and dialog in the dialog host as the app shows it: no warning, and its main
    // button closes it with what the page reads.
    void sheetsLoad_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QVariant>("result");
        QTest::newRow("printer") << "PrinterSheet" << "printerSave" << QVariant(true);
        QTest::newRow("lock") << "KioskSheet" << "kioskSave" << QVariant(true);
        QTest::newRow("name") << "StationNameDialog" << "stationNameSave" << QVariant(QString("cassa-pc"));
        QTest::newRow("name cancelled") << "StationNameDialog" << "stationNameCancel" << QVariant();
        QTest::newRow("header") << "ReceiptHeaderDialog" << "receiptHeaderSave" << QVariant(QString("Trattoria\nVia Roma 1"));
        QTest::newRow("saved stations") << "SavedStationsSheet" << "savedStation1" << QVariant(QString("Bar"));
        QTest::newRow("found printers") << "PrinterChoiceSheet" << "foundPrinter2" << QVariant(QString("127.0.0.9"));
    }
    void sheetsLoad()
    {
        QFETCH(QString, component);
        QFETCH(QString, button);
        QFETCH(QVariant, result);
        StationDevice d;
        d.putBlob("printers", Json{{"receipt", PrinterProfile(true, "192.168.1.50").toJson()}, {"header", "Trattoria\nVia Roma 1"}});
        PrintersPageState &page = d.open();
        QmlLoad qml(QmlLoad::Warnings::Fail, {420, 900});
        auto *host = qobject_cast<QQuickItem *>(qml.load("core/QvDialogHost.qml", {{"dialogs", QVariant::fromValue(&d.dialogs())}}));
        QVERIFY2(host, qPrintable(qml.errorString()));

        std::unique_ptr<PrinterSheetState> printer;
        std::unique_ptr<KioskSheetState> lock;
        QVariantMap props;
        if (component == "PrinterSheet") {
            page.openPrinter(-1);
        } else if (component == "KioskSheet") {
            QTRY_VERIFY(page.kioskButtonEnabled());
            lock = std::make_unique<KioskSheetState>(operativeTabsFor(stationSite()), usableLock());
            props["model"] = QVariant::fromValue(static_cast<QObject *>(lock.get()));
        } else if (component == "StationNameDialog") {
            page.rename();
        } else if (component == "ReceiptHeaderDialog") {
            page.editHeader();
        } else if (component == "SavedStationsSheet") {
            props["stations"] = QVariantList{QVariantMap{{"name", "Cucina"}, {"updated", "aggiornata il 09/03/2025"}},
                                             QVariantMap{{"name", "Bar"}, {"updated", "aggiornata il 01/03/2025"}}};
        } else {
            props["addresses"] = QStringList{"127.0.0.10", "127.0.0.2", "127.0.0.9"};
        }
        std::optional<QCoro::Task<QVariant>> opened;
        if (!props.isEmpty())
            opened.emplace(d.dialogs().openSheet(moduleFile(qPrintable("features/station/" + component + ".qml")), props));
        QVERIFY(d.top());
        QQuickItem *target = nullptr;
        QTRY_VERIFY((target = itemNamed(host, button)));
        QTRY_VERIFY(target->isVisible() && target->property("enabled").toBool());
        const auto centre = [target] { return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint(); };
        QTRY_VERIFY(centre().y() < qml.window()->height());  // the sheet has moved in
        QTest::mouseClick(qml.window(), Qt::LeftButton, {}, centre());
        if (opened) {
            QCOMPARE(await(std::move(*opened)), result);
        } else {
            QTRY_COMPARE(d.dialogs().count(), 0);
        }
        if (component == "PrinterSheet")  // the page saved what the sheet closed with
            QTRY_COMPARE(page.receiptTile()["line"].toString(), QString("192.168.1.50:9100 · 80 mm"));
        if (component == "ReceiptHeaderDialog")
            QTRY_COMPARE(PrintersSetup::fromJson(d.blob("printers")).header(), result.toString());
        if (component == "StationNameDialog" && result.isValid())
            QTRY_COMPARE(page.stationName(), result.toString());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestStationSheets)
#include "tst_station_sheets.moc"
