// The station page's state on a local store and the fake cloud: what it shows, every change
// stored and backed up, the backup document, restoring a saved station, the order of backups
// behind a slow answer, the logo's size limit; and the page loaded in QML.

#include <QQuickItem>
#include <QTest>

#include "features/station/kiosk_sheet.h"
#include "features/station/printer_sheet.h"
#include "qml_test.h"
#include "station_fixture.h"

using namespace qv;
using namespace qv::test;

Q_DECLARE_METATYPE(qv::test::CloudReply)

namespace {

const QString kPuts = kBackups + QStringLiteral("/*");

Json departmentsCatalog()
{
    return Json{{"menu", Json::array()},
                {"departments", Json::array({Json{{"id", "cucina"}, {"name", "Cucina"}}, Json{{"id", "bar"}, {"name", "Bar"}}})}};
}

Json receiptPrinter()
{
    return Json{{"departments", Json::object()},
                {"receipt", Json{{"enabled", true}, {"ip", "192.168.1.60"}, {"port", 9100}, {"widthMm", 80}, {"copies", 1}}},
                {"header", "Trattoria"}};
}

Json usableLock()
{
    return Json{{"enabled", true}, {"pinHash", std::string(64, 'a')}, {"pinSalt", std::string(32, 'b')}, {"pinLen", 4},
                {"allowedKeys", Json::array({"tavoli"})}};
}

// Answers every backup; a device that is told nothing else.
void acceptBackups(StationDevice &d) { d.cloud().on("PUT", kPuts, CloudReply::json(Json{{"ok", true}})); }

RecordedRequest lastPut(StationDevice &d)
{
    const QList<RecordedRequest> puts = d.cloud().requestsTo("PUT", kPuts);
    return puts.isEmpty() ? RecordedRequest{} : puts.last();
}

// The last backup went under `name` and holds exactly the device's backed-up blobs, in order.
void checkBackupOfStore(StationDevice &d, const QString &name)
{
    const RecordedRequest put = lastPut(d);
    QCOMPARE(put.path, kBackups + QLatin1Char('/') + name);
    const Json body = put.json();
    QCOMPARE(body.size(), std::size_t(1));
    Json expected = Json::object();
    for (const char *key : kBackedUpBlobs) {
        const Json blob = d.blob(QString::fromLatin1(key));
        if (!blob.is_null())
            expected[key] = blob;
    }
    QCOMPARE_JSON(body.at("config"), expected);
}

QStringList tileTitles(const PrintersPageState &page)
{
    QStringList out;
    for (const QVariant &tile : page.departmentTiles())
        out.append(tile.toMap().value(QStringLiteral("title")).toString());
    return out;
}

}  // namespace

class TestStationPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tileLine_data()
    {
        QTest::addColumn<PrinterProfile>("profile");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("configured");
        QTest::newRow("two copies on 58 mm") << PrinterProfile(true, "192.168.1.50", 9100, 58, 2)
                                             << "192.168.1.50:9100 · 58 mm · 2 copie" << true;
        QTest::newRow("one copy: no copies part") << PrinterProfile(true, "192.168.1.50", 9100, 58, 1)
                                                  << "192.168.1.50:9100 · 58 mm" << true;
        QTest::newRow("another port, three copies") << PrinterProfile(true, "cassa.lan", 515, 80, 3)
                                                    << "cassa.lan:515 · 80 mm · 3 copie" << true;
        QTest::newRow("switched off with an address") << PrinterProfile(false, "192.168.1.50") << "Non configurata" << false;
        QTest::newRow("switched on without an address") << PrinterProfile(true, "") << "Non configurata" << false;
    }
    void tileLine()
    {
        QFETCH(PrinterProfile, profile);
        QFETCH(QString, text);
        QFETCH(bool, configured);
        QCOMPARE(printerTileLine(profile), (PrinterTileLine{text, configured}));
    }

    void headerSummary_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("shown");
        const QString hint = "Nome, indirizzo, P.IVA: compare in testa a pre-conti e ricevute.";
        QTest::newRow("none") << "" << hint;
        QTest::newRow("blanks only") << " \n  " << hint;
        QTest::newRow("one line") << "Trattoria da Tiberlo" << "Trattoria da Tiberlo";
        QTest::newRow("three lines") << "Trattoria da Tiberlo\nVia Roma 1, Milano\nP.IVA 01234567890"
                                     << "Trattoria da Tiberlo…";
        QTest::newRow("blank lines around one") << "\n  Trattoria  \n\n" << "Trattoria";
    }
    void headerSummary()
    {
        QFETCH(QString, header);
        QFETCH(QString, shown);
        QCOMPARE(receiptHeaderSummary(header), shown);
    }

    void hubLine_data()
    {
        QTest::addColumn<HubStatus>("status");
        QTest::addColumn<QString>("line");
        HubStatus found;
        found.connected = true;
        found.hubIp = "192.168.1.20";
        QTest::newRow("a room device that found the cash desk")
            << found << "Cassa trovata su 192.168.1.20: senza internet le comande passano da lei.";
        QTest::newRow("a room device alone")
            << HubStatus{} << "Nessuna cassa collegata: senza internet questo device lavora da solo e sincronizza al rientro.";
        HubStatus running;
        running.cassa = true;
        running.serverRunning = true;
        running.serverIp = "192.168.1.20";
        QTest::newRow("the cash desk, nobody connected") << running << "Cassa attiva su 192.168.1.20:47654";
        HubStatus busy = running;
        busy.clients = 3;
        QTest::newRow("the cash desk with three devices") << busy << "Cassa attiva su 192.168.1.20:47654 · 3 device collegati";
        HubStatus noAddress = busy;
        noAddress.serverIp.reset();
        QTest::newRow("the cash desk without a network address") << noAddress << "Cassa attiva su …:47654 · 3 device collegati";
        HubStatus stopped;
        stopped.cassa = true;
        QTest::newRow("the cash desk without its key")
            << stopped << "Cassa non attiva: serve almeno una sincronizzazione col cloud per la chiave di coppia.";
    }
    void hubLine()
    {
        QFETCH(HubStatus, status);
        QFETCH(QString, line);
        QCOMPARE(hubStatusLine(status), line);
    }

    void kioskText()
    {
        const QList<OperativeTab> tabs = operativeTabsFor(stationSite());
        QVERIFY(tabs.size() >= 3);
        // In the tabs' order, whatever the stored order; a key without a tab is not named.
        const KioskConfig lock(true, "h", "s", 4, {tabs[2].key, "sparita", tabs[0].key});
        QCOMPARE(kioskSummary(lock, tabs),
                 "Attiva: si vedono solo " + tabs[0].label + ", " + tabs[2].label + ". Il PIN sblocca il resto per 5 minuti.");
        QVERIFY(kioskSummary(KioskConfig(true, "", "s", 4, {tabs[0].key}), tabs).startsWith("Blinda questa postazione"));
    }

    void departments_data()
    {
        QTest::addColumn<QByteArray>("catalog");  // empty: no blob
        QTest::addColumn<QStringList>("titles");
        const QStringList fallback{"Comande (cucina)"};
        QTest::newRow("no catalogue") << QByteArray() << fallback;
        QTest::newRow("no departments") << QByteArray(R"({"menu":[]})") << fallback;
        QTest::newRow("only unusable entries") << QByteArray(R"({"departments":[5,{"name":"Senza id"},{"id":""}]})") << fallback;
        QTest::newRow("in the list's order") << QByteArray(R"({"departments":[{"id":"pizza","name":"Pizzeria"},"x",
                                                 {"id":"bar"},{"id":"cucina","name":"Cucina"}]})")
                                             << QStringList{"Pizzeria", "", "Cucina"};
    }
    void departments()
    {
        QFETCH(QByteArray, catalog);
        QFETCH(QStringList, titles);
        StationDevice d;
        if (!catalog.isEmpty())
            d.putBlob("catalog", parseJson(catalog));
        PrintersPageState &page = d.open();
        QVERIFY(page.loaded());
        QCOMPARE(tileTitles(page), titles);
        // A tile without a stored profile reads as a disabled one with every default.
        for (const QVariant &tile : page.departmentTiles()) {
            QCOMPARE(tile.toMap()["line"].toString(), QString("Non configurata"));
            QCOMPARE(tile.toMap()["enabled"].toBool(), false);
        }
    }

    void unreadableDataShowsItsError_data()
    {
        QTest::addColumn<QString>("blob");
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("a printer setup of the wrong shape") << "printers" << QByteArray(R"({"receipt":5})");
        QTest::newRow("departments not a list") << "catalog" << QByteArray(R"({"departments":"cucina"})");
        QTest::newRow("a catalogue that is no object") << "catalog" << QByteArray(R"("catalogo")");
        QTest::newRow("a department name of the wrong type") << "catalog" << QByteArray(R"({"departments":[{"id":"a","name":3}]})");
    }
    void unreadableDataShowsItsError()
    {
        QFETCH(QString, blob);
        QFETCH(QByteArray, bad);
        StationDevice d;
        d.putBlob(blob, parseJson(bad));
        PrintersPageState &page = d.open();
        QVERIFY(!page.loaded());
        QCOMPARE(page.loadError(), QString("Qualcosa è andato storto: riprova tra poco."));
        d.putBlob(blob, Json::object());
        page.retry();
        QTRY_VERIFY(page.loaded());
        QCOMPARE(page.loadError(), QString());
    }

    void changeIsStoredAndBackedUp_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change : {"department switched on", "receipt printer from its sheet", "header", "logo", "logo removed",
                                   "cash desk", "lock configured", "lock disabled", "rename"})
            QTest::newRow(change) << change;
    }
    void changeIsStoredAndBackedUp()
    {
        QFETCH(QString, change);
        StationDevice d;
        acceptBackups(d);
        d.putBlob("catalog", departmentsCatalog());
        if (change == "logo removed")
            d.putBlob("printers", Json{{"logoB64", "iVBORw0KGgo="}});
        if (change == "lock disabled")
            d.putBlob("supervisione", usableLock());
        PrintersPageState &page = d.open();
        QString name = "cassa-pc";

        if (change == "department switched on") {
            page.setPrinterEnabled(1, true);
            QTRY_VERIFY(d.cloud().count("PUT", kPuts) == 1);
            const PrintersSetup setup = PrintersSetup::fromJson(d.blob("printers"));
            QCOMPARE(setup.department("bar") ? *setup.department("bar") : PrinterProfile(), PrinterProfile(true, ""));
            QCOMPARE(setup.department("cucina"), nullptr);
            const QVariantMap tile = page.departmentTiles()[1].toMap();
            QCOMPARE(tile["enabled"].toBool(), true);
            QCOMPARE(tile["line"].toString(), QString("Non configurata"));
        } else if (change == "receipt printer from its sheet") {
            page.openPrinter(-1);
            auto *sheet = d.topModel<PrinterSheetState>();
            QVERIFY(sheet);
            QCOMPARE(sheet->title(), QString("Pre-conto e ricevute"));
            sheet->setIp(" 192.168.1.50 ");
            sheet->setWidthIndex(0);
            sheet->moreCopies();
            d.top()->finish(true);
            QTRY_COMPARE(page.receiptTile()["line"].toString(), QString("192.168.1.50:9100 · 58 mm · 2 copie"));
            QCOMPARE(PrintersSetup::fromJson(d.blob("printers")).receipt(), PrinterProfile(true, "192.168.1.50", 9100, 58, 2));
        } else if (change == "header") {
            page.editHeader();
            QCOMPARE(d.top()->props()["header"].toString(), QString());
            d.top()->finish(QString("  Trattoria da Tiberlo\nVia Roma 1, Milano\n"));
            QTRY_COMPARE(page.headerText(), QString("Trattoria da Tiberlo…"));
            // Stored as typed; trimmed where shown and printed.
            QCOMPARE(PrintersSetup::fromJson(d.blob("printers")).header(), QString("  Trattoria da Tiberlo\nVia Roma 1, Milano\n"));
        } else if (change == "logo") {
            d.picker->next = PickedFile{"logo.png", QByteArray("\x89PNG logo", 9)};
            page.pickLogo();
            QTRY_VERIFY(page.logoSet());
            QCOMPARE(d.picker->lastMaxBytes, PrintersPageState::kMaxLogoBytes);
            QCOMPARE(PrintersSetup::fromJson(d.blob("printers")).logoB64(), std::optional<QString>("iVBORyBsb2dv"));
        } else if (change == "logo removed") {
            QVERIFY(page.logoSet());
            page.removeLogo();
            QTRY_VERIFY(!page.logoSet());
            QVERIFY(!d.blob("printers").contains("logoB64"));
        } else if (change == "cash desk") {
            page.setCassa(true);
            QVERIFY(page.cassa());  // shown at once
            QTRY_VERIFY(d.blob("hubMode") == Json(true));
        } else if (change == "lock configured") {
            QTRY_VERIFY(page.kioskButtonEnabled());
            QCOMPARE(page.kioskButton(), QString("Configura"));
            page.configureKiosk();
            auto *sheet = d.topModel<KioskSheetState>();
            QVERIFY(sheet);
            sheet->toggle("tavoli");
            sheet->setPin("2580");
            sheet->setRepeat("2580");
            sheet->save();
            d.top()->finish(true);
            QTRY_VERIFY(page.kioskUsable());
            const KioskConfig stored = KioskConfig::fromJson(d.blob("supervisione"));
            QCOMPARE(stored.allowedKeys(), QStringList{"tavoli"});
            QVERIFY(kioskPinMatches(stored, "2580"));
            QCOMPARE(page.kioskButton(), QString("Modifica"));
        } else if (change == "lock disabled") {
            QTRY_VERIFY(page.kioskUsable());
            page.disableKiosk();
            QTRY_VERIFY(!page.kioskUsable());
            QCOMPARE_JSON(d.blob("supervisione"), KioskConfig().toJson());
        } else if (change == "rename") {
            d.putBlob("hubMode", false);
            page.rename();
            QCOMPARE(d.top()->props()["name"].toString(), QString("cassa-pc"));
            d.top()->finish(QString("  Sala / terrazza "));
            name = "Sala / terrazza";
            QTRY_COMPARE(page.stationName(), name);
            QCOMPARE_JSON(d.blob("postazioneName"), Json("Sala / terrazza"));
        }
        QTRY_COMPARE(d.cloud().count("PUT", kPuts), 1);
        await(page.lastBackup());
        QTest::qWait(50);
        QCOMPARE(d.cloud().count("PUT", kPuts), 1);
        checkBackupOfStore(d, name);
        if (change == "rename")  // one segment, whatever the name holds
            QCOMPARE(lastPut(d).rawPath, QByteArray("/api/me/sites/s1/postazioni/Sala%20%2F%20terrazza"));
    }

    void backupHoldsWhatTheDeviceHolds_data()
    {
        QTest::addColumn<QStringList>("held");
        QTest::newRow("none of the three: no backup") << QStringList{};
        QTest::newRow("only the cash-desk switch") << QStringList{"hubMode"};
        QTest::newRow("printers and lock, in order") << QStringList{"supervisione", "printers"};
        QTest::newRow("all three") << QStringList{"hubMode", "supervisione", "printers"};
    }
    void backupHoldsWhatTheDeviceHolds()
    {
        QFETCH(QStringList, held);
        StationDevice d;
        acceptBackups(d);
        for (const QString &key : held)
            d.putBlob(key, key == "hubMode" ? Json(true) : key == "printers" ? receiptPrinter() : usableLock());
        d.putBlob("catalog", departmentsCatalog());  // never part of it
        PrintersPageState &page = d.open();
        page.rename();
        d.top()->finish(QString("Cassa"));
        QTRY_COMPARE(page.stationName(), QString("Cassa"));  // shown once the backup has started
        QCOMPARE_JSON(d.blob("postazioneName"), Json("Cassa"));
        await(page.lastBackup());
        if (held.isEmpty()) {
            QCOMPARE(d.cloud().count("PUT", kPuts), 0);
            return;
        }
        QCOMPARE(d.cloud().count("PUT", kPuts), 1);
        checkBackupOfStore(d, "Cassa");
        QStringList keys;
        const Json config = lastPut(d).json().at("config");
        for (auto it = config.begin(); it != config.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        QStringList expected;
        for (const char *key : kBackedUpBlobs)
            if (held.contains(key))
                expected.append(key);
        QCOMPARE(keys, expected);
    }

    void renameRefuses_data()
    {
        QTest::addColumn<QVariant>("typed");
        QTest::newRow("cancelled") << QVariant();
        QTest::newRow("empty") << QVariant(QString());
        QTest::newRow("blanks only") << QVariant(QString("   "));
        QTest::newRow("a dot") << QVariant(QString("."));
        QTest::newRow("two dots with blanks") << QVariant(QString(" .. "));
    }
    void renameRefuses()
    {
        QFETCH(QVariant, typed);
        StationDevice d;
        acceptBackups(d);
        d.putBlob("hubMode", true);
        PrintersPageState &page = d.open();
        page.rename();
        d.top()->finish(typed);
        QTRY_COMPARE(d.dialogs().count(), 0);
        await(page.lastBackup());
        QTest::qWait(50);
        QCOMPARE(page.stationName(), QString("cassa-pc"));
        QCOMPARE_JSON(d.blob("postazioneName"), Json());
        QCOMPARE(d.cloud().count("PUT", kPuts), 0);
        // A name that no path segment can carry never reaches the backup either.
        d.putBlob("postazioneName", "..");
        await(d.c().read(postazioneBackupProvider)->push(kSite));
        QCOMPARE(lastPut(d).path, kBackups + "/cassa-pc");
    }

    void restore_data()
    {
        QTest::addColumn<QByteArray>("answer");  // the body of the station's read; "404", "drop", "500"
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("snack");
        const QString done = "Postazione \"Cucina\" ripresa: stampanti, cassa e supervisione sono quelle salvate.";
        const QString failed = "Non sono riuscito a riprendere la postazione.";
        const QByteArray printers = R"("printers":{"receipt":{"enabled":true,"ip":"10.0.0.9","port":9100,"widthMm":58,"copies":1}})";
        const QByteArray lock =
            R"("supervisione":{"enabled":true,"pinHash":"h","pinSalt":"s","pinLen":5,"allowedKeys":["tavoli"]})";
        QTest::newRow("a whole station") << "{\"config\":{" + printers + ",\"hubMode\":true," + lock + "}}"
                                         << QStringList{"printers", "hubMode", "supervisione"} << done;
        QTest::newRow("only printers") << "{\"config\":{" + printers + "}}" << QStringList{"printers"} << done;
        QTest::newRow("a printer setup of the wrong shape")
            << QByteArray(R"({"config":{"printers":{"receipt":"10.0.0.9"},"hubMode":true}})") << QStringList{} << failed;
        QTest::newRow("printers that are no object") << QByteArray(R"({"config":{"printers":[1]}})") << QStringList{} << failed;
        QTest::newRow("a switch that is no flag")
            << "{\"config\":{" + printers + ",\"hubMode\":\"true\"}}" << QStringList{} << failed;
        QTest::newRow("a lock of the wrong shape")
            << "{\"config\":{" + printers + R"(,"supervisione":{"pinLen":"4"}}})" << QStringList{} << failed;
        QTest::newRow("a null member") << QByteArray(R"({"config":{"hubMode":null}})") << QStringList{} << failed;
        QTest::newRow("no config") << QByteArray(R"({"name":"Cucina"})") << QStringList{} << failed;
        QTest::newRow("not found") << QByteArray("404") << QStringList{} << failed;
        QTest::newRow("no network") << QByteArray("drop") << QStringList{}
                                    << "Sembra che tu sia offline: controlla la connessione.";
        QTest::newRow("a server error") << QByteArray("500") << QStringList{} << "Manutenzione in corso";
    }
    void restore()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, written);
        QFETCH(QString, snack);
        StationDevice d;
        d.recordSnacks();
        acceptBackups(d);
        const KioskConfig localLock(true, "locale", "sale", 4, {"clienti"});
        d.putBlob("hubMode", false);
        d.putBlob("supervisione", localLock.toJson());
        d.cloud().on("GET", kBackups,
                     CloudReply::json(Json{{"postazioni", Json::array({Json{{"name", "Cucina"}, {"updatedAt", "2025-03-09T23:30:00Z"}},
                                                                       Json{{"name", "Bar"}}})}}));
        const QString read = kBackups + "/Cucina";
        if (answer == "404")
            d.cloud().on("GET", read, CloudReply::json(Json{{"message", "Non trovata"}}, 404));
        else if (answer == "drop")
            d.cloud().on("GET", read, CloudReply::dropped());
        else if (answer == "500")
            d.cloud().on("GET", read, CloudReply::json(Json{{"message", "Manutenzione in corso"}}, 500));
        else
            d.cloud().on("GET", read, CloudReply::status(200, answer));
        PrintersPageState &page = d.open();
        const Json before = Json{{"printers", d.blob("printers")}, {"hubMode", d.blob("hubMode")},
                                 {"supervisione", d.blob("supervisione")}, {"postazioneName", d.blob("postazioneName")}};
        page.restore();
        QvDialogRequest *sheet = d.top();
        QVERIFY(sheet);
        const QVariantList stations = sheet->props()["stations"].toList();
        QCOMPARE(stations.size(), 2);
        QCOMPARE(stations[0].toMap()["name"].toString(), QString("Cucina"));
        // The date as written, not turned into local time.
        QCOMPARE(stations[0].toMap()["updated"].toString(), QString("aggiornata il 09/03/2025"));
        QCOMPARE(stations[1].toMap()["updated"].toString(), QString("aggiornata il 01/01/1970"));
        sheet->finish(QString("Cucina"));
        QTRY_COMPARE(d.snacks(), QStringList{snack});

        const Json config = answer.startsWith('{') ? parseJson(answer).value("config", Json::object()) : Json::object();
        for (const char *key : {"printers", "hubMode", "supervisione"}) {
            if (written.contains(key))
                QCOMPARE_JSON(d.blob(key), config.at(key));
            else
                QCOMPARE_JSON(d.blob(key), before.at(key));
        }
        QCOMPARE_JSON(d.blob("postazioneName"), written.isEmpty() ? before.at("postazioneName") : Json("Cucina"));
        if (!written.isEmpty()) {
            QCOMPARE(page.stationName(), QString("Cucina"));
            QCOMPARE(page.receiptTile()["line"].toString(), QString("10.0.0.9:9100 · 58 mm"));
        } else {
            QCOMPARE(page.stationName(), QString("cassa-pc"));
        }
        QCOMPARE(d.cloud().count("PUT", kPuts), 0);
    }

    void restoreWithoutStations_data()
    {
        QTest::addColumn<CloudReply>("list");
        QTest::newRow("none saved") << CloudReply::json(Json{{"postazioni", Json::array()}});
        QTest::newRow("only nameless entries") << CloudReply::json(Json{{"postazioni", Json::array({Json{{"name", ""}}, 3})}});
        QTest::newRow("the list cannot be read") << CloudReply::json(Json{{"message", "no"}}, 500);
        QTest::newRow("no network") << CloudReply::dropped();
    }
    void restoreWithoutStations()
    {
        QFETCH(CloudReply, list);
        StationDevice d;
        d.recordSnacks();
        d.cloud().on("GET", kBackups, list);
        PrintersPageState &page = d.open();
        page.restore();
        QTRY_COMPARE(d.snacks(), QStringList{"Nessuna postazione salvata per questo sito (o niente rete)."});
        QCOMPARE(d.dialogs().count(), 0);
    }

    void backupsInOrderBehindASlowAnswer()
    {
        StationDevice d;
        d.cloud().on("PUT", kPuts, CloudReply::held(CloudReply::json(Json{{"ok", true}})));
        d.cloud().on("PUT", kPuts, CloudReply::json(Json{{"ok", true}}));
        PrintersPageState &page = d.open();
        await(page.switchCassa(true));
        QTRY_COMPARE(d.cloud().heldCount(), 1);
        // Three more changes while the first backup is on its way: none is sent beside it.
        await(page.save(page.setup()->copyWith(std::nullopt, PrinterProfile(true, "10.0.0.7"))));
        await(page.save(page.setup()->copyWith(std::nullopt, std::nullopt, QString("Trattoria"))));
        await(page.storeKiosk(kioskWithPin({"tavoli"}, "1234")));
        QTest::qWait(100);
        QCOMPARE(d.cloud().count("PUT", kPuts), 1);
        QCOMPARE_JSON(lastPut(d).json().at("config"), (Json{{"hubMode", true}}));
        d.cloud().releaseHeld();
        await(page.lastBackup());
        // One more, with the blobs as they are when it starts.
        QCOMPARE(d.cloud().count("PUT", kPuts), 2);
        checkBackupOfStore(d, "cassa-pc");
        QCOMPARE(PrintersSetup::fromJson(lastPut(d).json()["config"]["printers"]).header(), QString("Trattoria"));
    }

    void quickChangesBuildOnEachOther()
    {
        StationDevice d;
        acceptBackups(d);
        d.putBlob("catalog", departmentsCatalog());
        PrintersPageState &page = d.open();
        // Three switches turned before the first one is stored: none undoes another.
        page.setPrinterEnabled(0, true);
        page.setPrinterEnabled(1, true);
        page.setPrinterEnabled(-1, true);
        QTRY_VERIFY(PrintersSetup::fromJson(d.blob("printers")).receipt().enabled());
        const PrintersSetup stored = PrintersSetup::fromJson(d.blob("printers"));
        QVERIFY(stored.department("cucina") && stored.department("cucina")->enabled());
        QVERIFY(stored.department("bar") && stored.department("bar")->enabled());
        QCOMPARE(*page.setup(), stored);
    }

    void failedBackupIsDropped()
    {
        StationDevice d;
        d.cloud().on("PUT", kPuts, CloudReply::json(Json{{"message", "no"}}, 500));
        d.cloud().on("PUT", kPuts, CloudReply::json(Json{{"message", "dopo"}}, 503));
        d.cloud().on("PUT", kPuts, CloudReply::json(Json{{"ok", true}}));
        d.recordSnacks();
        PrintersPageState &page = d.open();
        for (int i = 0; i < 3; ++i) {
            await(page.switchCassa(i % 2 == 0));
            await(page.lastBackup());
        }
        // Nothing retried, nothing shown; the next change sent the whole document again.
        QCOMPARE(d.cloud().count("PUT", kPuts), 3);
        QCOMPARE(d.snacks(), QStringList{});
        checkBackupOfStore(d, "cassa-pc");
    }

    void logo_data()
    {
        QTest::addColumn<int>("size");  // -1: closed without a file; -2: too large unread; -3: the picker fails
        QTest::addColumn<QString>("snack");
        QTest::newRow("exactly 2 MB") << 2097152 << QString();
        QTest::newRow("one byte more") << 2097153 << "Immagine troppo grande: massimo 2 MB.";
        QTest::newRow("larger, not read") << -2 << "Immagine troppo grande: massimo 2 MB.";
        QTest::newRow("closed") << -1 << QString();
        QTest::newRow("the picker fails") << -3 << "Qualcosa è andato storto: riprova tra poco.";
    }
    void logo()
    {
        QFETCH(int, size);
        QFETCH(QString, snack);
        StationDevice d;
        d.recordSnacks();
        acceptBackups(d);
        if (size >= 0)
            d.picker->next = PickedFile{"logo.png", QByteArray(size, 'x')};
        else if (size == -2)
            d.picker->next = PickedFile{"foto.jpg", {}, true};
        d.picker->fails = size == -3;
        PrintersPageState &page = d.open();
        await(page.pickLogoFile());
        QCOMPARE(d.picker->calls, 1);
        QCOMPARE(d.snacks(), snack.isEmpty() ? QStringList{} : QStringList{snack});
        if (size == 2097152) {
            QVERIFY(page.logoSet());
            QCOMPARE(PrintersSetup::fromJson(d.blob("printers")).logoB64(),
                     std::optional<QString>(QString::fromLatin1(QByteArray(size, 'x').toBase64())));
            await(page.lastBackup());
            QCOMPARE(d.cloud().count("PUT", kPuts), 1);
        } else {
            QVERIFY(!page.logoSet());
            QCOMPARE_JSON(d.blob("printers"), Json());
            QCOMPARE(d.cloud().count("PUT", kPuts), 0);
        }
    }

    void disabledLockAsksForANewPin()
    {
        StationDevice d;
        acceptBackups(d);
        d.putBlob("supervisione", kioskWithPin({"tavoli"}, "2580").toJson());
        PrintersPageState &page = d.open();
        QTRY_VERIFY(page.kioskUsable() && page.kioskButtonEnabled());
        page.disableKiosk();
        QTRY_VERIFY(!page.kioskUsable());
        page.configureKiosk();
        auto *sheet = d.topModel<KioskSheetState>();
        QVERIFY(sheet);
        QCOMPARE(sheet->pinLabel(), QString("PIN (4-6 cifre)"));
        QCOMPARE(sheet->keys(), QStringList{});
        sheet->toggle("tavoli");
        sheet->save();  // an empty PIN no longer keeps the old one
        QCOMPARE(sheet->error(), QString("Il PIN deve avere 4-6 cifre."));
        QVERIFY(!sheet->result());
        d.top()->dismiss();
        QTest::qWait(50);
        QCOMPARE_JSON(d.blob("supervisione"), KioskConfig().toJson());
    }

    void closedPageDropsLateAnswers()
    {
        StationDevice d;
        d.recordSnacks();
        d.cloud().on("GET", kBackups, CloudReply::held(CloudReply::json(Json{{"postazioni", Json::array()}})));
        PrintersPageState &page = d.open();
        page.restore();
        QTRY_COMPARE(d.cloud().heldCount(), 1);
        page.pageClosed();
        d.cloud().releaseHeld();
        QTest::qWait(100);
        QCOMPARE(d.snacks(), QStringList{});
        QCOMPARE(d.dialogs().count(), 0);
    }

    void pageLoads_data()
    {
        QTest::addColumn<QString>("face");
        QTest::newRow("a new device") << "empty";
        QTest::newRow("a configured cash desk") << "busy";
        QTest::newRow("an unreadable setup") << "error";
    }
    void pageLoads()
    {
        QFETCH(QString, face);
        StationDevice d;
        acceptBackups(d);
        if (face == "busy") {
            d.putBlob("catalog", departmentsCatalog());
            d.putBlob("printers", Json{{"departments", Json{{"cucina", PrinterProfile(true, "192.168.1.50", 9100, 80, 2).toJson()}}},
                                       {"receipt", PrinterProfile(true, "192.168.1.51", 9100, 58, 1).toJson()},
                                       {"header", "<b>Trattoria</b>\nVia Roma 1"},
                                       {"logoB64", "iVBORw0KGgo="}});
            d.putBlob("hubMode", true);
            d.putBlob("supervisione", kioskWithPin({"tavoli"}, "2580").toJson());
        }
        if (face == "error")
            d.putBlob("printers", Json{{"receipt", "x"}});
        PrintersPageState &page = d.open();
        QTemporaryDir dir;
        const QUrl url = writeQml(dir, "Frame.qml", R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
StackView {
    id: stack
    required property PrintersPageState station
    Component.onCompleted: stack.push(Qt.resolvedUrl("qrc:/Quorvel/features/station/PrintersPage.qml"),
                                      { pageState: stack.station })
}
)");
        QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
        QObject *frame = qml.load(url, {{"station", QVariant::fromValue(static_cast<QObject *>(&page))}});
        QVERIFY2(frame, qPrintable(qml.errorString()));
        auto *root = qobject_cast<QQuickItem *>(frame);
        QQuickItem *named = nullptr;
        if (face == "error") {
            QTRY_VERIFY((named = itemNamed(root, "printersBody")));
            QVERIFY(!itemNamed(root, "stationName")->isVisible());
        } else {
            QTRY_VERIFY((named = itemNamed(root, "stationName")) && named->isVisible());
            QCOMPARE(named->property("text").toString(), QString("cassa-pc"));
            QCOMPARE(itemNamed(root, "departmentTile0") != nullptr, true);
            QCOMPARE(itemNamed(root, "removeLogoButton")->isVisible(), face == "busy");
            QCOMPARE(itemNamed(root, "kioskDisable")->isVisible(), face == "busy");
            QCOMPARE(itemNamed(root, "cassaSwitch")->property("checked").toBool(), face == "busy");
            // Text from outside is drawn as it is.
            if (face == "busy")
                QCOMPARE(itemNamed(root, "headerText")->property("textFormat").toInt(), int(Qt::PlainText));
            // A tap on a tile opens its sheet.
            QQuickItem *tile = itemNamed(root, "departmentTile0");
            QTest::mouseClick(qml.window(), Qt::LeftButton, {}, tile->mapToScene(QPointF(40, tile->height() / 2)).toPoint());
            QTRY_COMPARE(d.dialogs().count(), 1);
            d.top()->dismiss();
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestStationPage)
#include "tst_station_page.moc"
