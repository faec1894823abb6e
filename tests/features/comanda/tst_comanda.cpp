// The order entry on a filled local store: the menu's grouping and search, composing the
// comanda, its lines as stored, sent and printed, the dish choice sheet's prices and labels,
// the send's outcomes against the fake cloud (with the fake printer for the local ticket), and
// the page and its sheets loaded in QML.

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "comanda_fixture.h"
#include "core/format.h"
#include "fake_hub.h"
#include "fake_printer.h"
#include "hub/hub_client.h"
#include "json_compare.h"
#include "qml_test.h"
#include "state/hub_providers.h"
#include "unused_port.h"

using namespace qv;
using namespace qv::test;

namespace {

// "Pizze|Margherita|Marinara|Bevande|Acqua|…": the rows' labels and names in order.
QString shape(const QList<KeyedListModel::Row> &rows)
{
    QStringList out;
    for (const auto &row : rows)
        out << (row[QStringLiteral("kind")] == QStringLiteral("label") ? QStringLiteral("#") + row["label"].toString()
                                                                         : row["name"].toString());
    return out.join(QLatin1Char('|'));
}

QVariantMap rowNamed(const QList<KeyedListModel::Row> &rows, const QString &name)
{
    for (const auto &row : rows)
        if (row["name"] == name)
            return row;
    return {};
}

const char *kMargherita = R"({"id":"menu:m3","name":"Margherita","priceCents":700,
  "options":{"sizes":[{"id":"s-n","name":"Normale","priceCents":700},{"id":"s-g","name":"Grande","priceCents":1000}],
             "extras":[{"id":"e-buf","name":"Bufala","priceCents":250},{"id":"e-ori","name":"Origano"}],
             "removals":["basilico","pomodoro"]}})";

}  // namespace

class TestComanda : public QObject {
    Q_OBJECT
public:
    static void initMain() { qputenv("TZ", "Europe/Rome"); }

private Q_SLOTS:
    // ---- the menu -----------------------------------------------------------------------------

    void grouping_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("rows");
        QTest::newRow("everything, a category coming back, Altro")
            << "" << "list" << "#Pizze|Margherita|Marinara|#Bevande|Acqua|#Pizze|Diavola|#Altro|Pane|#Dolci|Tiramisù";
        QTest::newRow("blanks match every dish")
            << "   " << "list" << "#Pizze|Margherita|Marinara|#Bevande|Acqua|#Pizze|Diavola|#Altro|Pane|#Dolci|Tiramisù";
        QTest::newRow("by category only") << "pizz" << "list" << "#Pizze|Margherita|Marinara|Diavola";
        QTest::newRow("by description") << "fiordilatte" << "list" << "#Pizze|Margherita";
        QTest::newRow("nothing matches") << "calzone" << "none" << "";
    }
    void grouping()
    {
        QFETCH(QString, search);
        QFETCH(QString, view);
        QFETCH(QString, rows);
        ComandaFixture f;
        ComandaPageState *page = f.open();
        QCOMPARE(page->title(), QStringLiteral("Comanda — Tavolo 5"));
        page->setSearch(search);
        QCOMPARE(page->view(), view);
        QCOMPARE(shape(page->groupedTiles()), rows);
        QCOMPARE(page->tiles()->count(), page->groupedTiles().size());
        if (search.isEmpty()) {
            const auto all = page->groupedTiles();
            QVERIFY(all[0]["first"].toBool());
            QVERIFY(!all[3]["first"].toBool());
            const QVariantMap margherita = rowNamed(all, "Margherita");
            QCOMPARE(margherita["subtitle"].toString(), euro(700) + " · con scelte · Pomodoro e fiordilatte");
            QCOMPARE(margherita["icon"].toString(), QStringLiteral("tune"));
            QCOMPARE(rowNamed(all, "Acqua")["subtitle"].toString(), QString());
            QCOMPARE(rowNamed(all, "Marinara")["icon"].toString(), QStringLiteral("add"));
            QVERIFY(rowNamed(all, "Diavola")["photo"].toString().endsWith("/public/orders/catalog-photo/s1/diavola.jpg"));
            QCOMPARE(rowNamed(all, "Pane")["photo"].toString(), QString());
        }
    }

    void emptyMenuAndFailure()
    {
        ComandaFixture f;
        f.put("catalog", Json{{"menu", Json::array()}});
        ComandaPageState *page = f.open();
        QCOMPARE(page->view(), QStringLiteral("empty"));
        // The catalogue comes with a synchronisation: the list follows.
        f.put("catalog", demoMenu());
        QTRY_COMPARE(page->view(), QStringLiteral("list"));
    }

    // ---- composing ------------------------------------------------------------------------------

    void plainDishMergesOptionsDoNot()
    {
        ComandaFixture f;
        ComandaPageState *page = f.open();
        for (int i = 0; i < 3; ++i)
            page->add(f.menuDish("menu:m1"));
        QCOMPARE(page->lines().size(), 1);
        QCOMPARE(page->lines()[0].quantity, 3);
        QCOMPARE(page->countFor("menu:m1"), 3);
        QCOMPARE(rowNamed(page->tiles()->rows(), "Marinara")["count"].toInt(), 3);
        for (int i = 0; i < 3; ++i)
            f.addWithChoices("menu:m3", [](SceltaSheetState &) {});
        QCOMPARE(page->lines().size(), 4);
        QCOMPARE(page->countFor("menu:m3"), 3);
        QCOMPARE(page->totVoci(), 6);
        QCOMPARE(page->totCents(), 3 * 600 + 3 * 700);
        // A dismissed sheet adds nothing.
        page->add(f.menuDish("menu:m3"));
        f.dialogs()->top()->dismiss();
        QCOMPARE(page->lines().size(), 4);
    }

    void notedLineIsNotMerged()
    {
        ComandaFixture f;
        ComandaPageState *page = f.open();
        page->add(f.menuDish("menu:m1"));
        const int key = page->linesModel()->rows()[0]["key"].toInt();
        page->editNote(key);
        QvDialogRequest *dialog = f.dialogs()->top();
        QCOMPARE(dialog->props()["title"].toString(), QStringLiteral("Marinara"));
        dialog->finish(QStringLiteral("  ben cotta "));
        QTRY_COMPARE(page->lines()[0].note, std::optional<QString>("ben cotta"));
        QCOMPARE(page->linesModel()->rows()[0]["note"].toString(), QStringLiteral("Nota: ben cotta"));
        page->add(f.menuDish("menu:m1"));
        QCOMPARE(page->lines().size(), 2);
        QCOMPARE(page->lines()[1].quantity, 1);
        // A blank note clears it; Annulla changes nothing.
        page->editNote(key);
        f.dialogs()->top()->finish(QStringLiteral("   "));
        QTRY_VERIFY(!page->lines()[0].note);
        page->editNote(key);
        f.dialogs()->top()->finish(QVariant());
        QVERIFY(!page->lines()[0].note);
    }

    void barAndTotals_data()
    {
        QTest::addColumn<QStringList>("dishes");
        QTest::addColumn<QString>("bar");
        QTest::newRow("nothing") << QStringList{} << "Tocca le voci del menù per aggiungerle";
        QTest::newRow("one") << QStringList{"menu:m1"} << "1 voce · " + euro(600);
        QTest::newRow("two") << QStringList{"menu:m1", "menu:m1"} << "2 voci · " + euro(1200);
        QTest::newRow("an unpriced dish counts 0") << QStringList{"menu:m1", "menu:m5"} << "2 voci · " + euro(600);
    }
    void barAndTotals()
    {
        QFETCH(QStringList, dishes);
        QFETCH(QString, bar);
        ComandaFixture f;
        ComandaPageState *page = f.open();
        for (const QString &id : dishes)
            page->add(f.menuDish(id));
        QCOMPARE(page->barText(), bar);
        QCOMPARE(page->summaryEnabled(), !dishes.isEmpty());
        if (dishes.contains("menu:m5")) {
            QCOMPARE(page->linesModel()->rows()[1]["price"].toString(), QString());
            QVERIFY(json::at(page->lines()[1].toLocalRow("x"), "priceCents").is_null());
        }
    }

    void lastLineRemoved()
    {
        ComandaFixture f;
        ComandaPageState *page = f.open();
        page->add(f.menuDish("menu:m1"));
        page->add(f.menuDish("menu:m1"));
        const int key = page->linesModel()->rows()[0]["key"].toInt();
        page->plus(key);
        QCOMPARE(page->lines()[0].quantity, 3);
        page->minus(key);
        page->minus(key);
        QCOMPARE(page->lines()[0].quantity, 1);
        QVERIFY(page->sendEnabled());
        page->minus(key);
        QVERIFY(page->empty());
        QVERIFY(!page->sendEnabled());
        QVERIFY(!page->summaryEnabled());
        QCOMPARE(page->barText(), QStringLiteral("Tocca le voci del menù per aggiungerle"));
        QCOMPARE(rowNamed(page->tiles()->rows(), "Marinara")["count"].toInt(), 0);
    }

    // ---- a line as stored, sent and printed -----------------------------------------------------

    void riga_data()
    {
        QTest::addColumn<QString>("dish");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("extras");
        QTest::addColumn<QStringList>("removals");
        QTest::addColumn<QString>("note");  // "-" none
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("label");

        const QString plain = R"({"id":"menu:m1","name":"Marinara","priceCents":600})";
        QTest::newRow("plain") << plain << "" << QStringList{} << QStringList{} << "-"
                               << R"({"productId":"menu:m1","name":"Marinara","quantity":2})"
                               << R"({"id":"L","menuItemId":"m1","name":"Marinara","quantity":2,"unit":"pezzo","priceCents":600,"note":null,"extras":null})"
                               << "";
        QTest::newRow("size, extras, removals")
            << QString::fromUtf8(kMargherita) << "s-g" << QStringList{"e-buf", "e-ori"} << QStringList{"pomodoro", "basilico"} << "-"
            << R"({"productId":"menu:m3","name":"Margherita","quantity":2,"choice":{"sizeId":"s-g","extraIds":["e-buf","e-ori"],"removals":["pomodoro","basilico"]}})"
            << R"({"id":"L","menuItemId":"m3","name":"Margherita","quantity":2,"unit":"pezzo","priceCents":1250,"note":null,
                  "extras":{"size":{"id":"s-g","name":"Grande","priceCents":1000},
                            "extras":[{"id":"e-buf","name":"Bufala","priceCents":250},{"id":"e-ori","name":"Origano","priceCents":null}],
                            "removals":["pomodoro","basilico"]}})"
            << "Grande · Bufala · Origano · SENZA pomodoro · SENZA basilico";
        QTest::newRow("removals only, a note")
            << QString::fromUtf8(kMargherita) << "" << QStringList{} << QStringList{"basilico"} << "ben cotta"
            << R"({"productId":"menu:m3","name":"Margherita","quantity":2,"note":"ben cotta","choice":{"removals":["basilico"]}})"
            << R"({"id":"L","menuItemId":"m3","name":"Margherita","quantity":2,"unit":"pezzo","priceCents":700,"note":"ben cotta","extras":{"removals":["basilico"]}})"
            << "SENZA basilico";
        QTest::newRow("no price, an id without prefix")
            << R"({"id":"acqua","name":"Acqua"})" << "" << QStringList{} << QStringList{} << "-"
            << R"({"productId":"acqua","name":"Acqua","quantity":2})"
            << R"({"id":"L","menuItemId":"acqua","name":"Acqua","quantity":2,"unit":"pezzo","priceCents":null,"note":null,"extras":null})"
            << "";
    }
    void riga()
    {
        QFETCH(QString, dish);
        QFETCH(QString, size);
        QFETCH(QStringList, extras);
        QFETCH(QStringList, removals);
        QFETCH(QString, note);
        QFETCH(QString, payload);
        QFETCH(QString, local);
        QFETCH(QString, label);
        SceltaSheetState sheet(::dish(dish.toUtf8().constData()));
        if (!size.isEmpty())
            sheet.chooseSize(size);
        for (const QString &e : extras)
            sheet.setExtra(e, true);
        for (const QString &r : removals)
            sheet.setRemoved(r, true);
        if (note != "-")
            sheet.setNote(note);
        sheet.raise();
        Riga line = sheet.riga();
        // A dish without sizes keeps none; one with sizes has the first unless chosen.
        if (size.isEmpty() && line.size)
            line.size.reset();
        const Json sent = line.toPayload();
        QCOMPARE(QString::fromStdString(sent.dump()), QString::fromStdString(Json::parse(payload.toStdString()).dump()));
        const Json stored = line.toLocalRow("L");
        QCOMPARE(QString::fromStdString(stored.dump()), QString::fromStdString(Json::parse(local.toStdString()).dump()));
        // One rule for the label: the stored line reads back the same.
        QCOMPARE(line.sceltaLabel().value_or(QString()), label);
        QCOMPARE(TableOrderItem::fromJson(stored).extrasLabel(), line.sceltaLabel());
        const PrintLine printed = line.toPrintLine();
        QCOMPARE(printed.qty, QStringLiteral("2"));
        QCOMPARE(printed.extra, line.sceltaLabel());
        QCOMPARE(printed.note, line.note);
    }

    // ---- the dish choice sheet ------------------------------------------------------------------

    void sceltaSheet_data()
    {
        QTest::addColumn<QString>("dish");
        QTest::addColumn<QStringList>("steps");  // "size:ID", "extra:ID", "plus"
        QTest::addColumn<QString>("addLabel");
        QTest::addColumn<QVariant>("unit");  // null: none

        const QString noOwnPrice = R"({"id":"menu:x","name":"Pizza",
            "options":{"sizes":[{"id":"a","name":"Baby","priceCents":500},{"id":"b","name":"Maxi"}]}})";
        QTest::newRow("the first size's price without a price of its own")
            << noOwnPrice << QStringList{} << "Aggiungi · " + euro(500) << QVariant(500);
        QTest::newRow("a size without price and no dish price") << noOwnPrice << QStringList{"size:b"} << "Aggiungi" << QVariant();
        const QString ownPrice = R"({"id":"menu:x","name":"Pizza","priceCents":800,
            "options":{"sizes":[{"id":"a","name":"Baby","priceCents":500},{"id":"b","name":"Maxi"}]}})";
        QTest::newRow("a size without price falls back to the dish's")
            << ownPrice << QStringList{"size:b"} << "Aggiungi · " + euro(800) << QVariant(800);
        const QString extrasOnly = R"({"id":"menu:x","name":"Piadina",
            "options":{"extras":[{"id":"c","name":"Crudo","priceCents":200}]}})";
        QTest::newRow("priced extras on a dish without price") << extrasOnly << QStringList{"extra:c"} << "Aggiungi" << QVariant();
        QTest::newRow("a quantity times the choices")
            << QString::fromUtf8(kMargherita) << QStringList{"size:s-g", "extra:e-buf", "extra:e-ori", "plus", "plus"}
            << "Aggiungi · " + euro(3 * 1250) << QVariant(1250);
    }
    void sceltaSheet()
    {
        QFETCH(QString, dish);
        QFETCH(QStringList, steps);
        QFETCH(QString, addLabel);
        QFETCH(QVariant, unit);
        SceltaSheetState sheet(::dish(dish.toUtf8().constData()));
        QVERIFY(!sheet.canLower());
        for (const QString &step : steps) {
            if (step.startsWith("size:"))
                sheet.chooseSize(step.mid(5));
            else if (step.startsWith("extra:"))
                sheet.setExtra(step.mid(6), true);
            else
                sheet.raise();
        }
        QCOMPARE(sheet.addLabel(), addLabel);
        QCOMPARE(sheet.unitCents().has_value(), !unit.isNull());
        if (!unit.isNull())
            QCOMPARE(*sheet.unitCents(), unit.toLongLong());
        // The line keeps the price the sheet showed.
        QCOMPARE(sheet.riga().unitPriceCents(), sheet.unitCents());
    }

    void sceltaSheetSections()
    {
        SceltaSheetState sheet(dish(kMargherita));
        QCOMPARE(sheet.size()->id(), QStringLiteral("s-n"));
        const QVariantList sizes = sheet.sizes();
        QVERIFY(sizes[0].toMap()["selected"].toBool());
        QCOMPARE(sizes[1].toMap()["price"].toString(), euro(1000));
        QCOMPARE(sheet.extras()[0].toMap()["price"].toString(), "+ " + euro(250));
        QCOMPARE(sheet.extras()[1].toMap()["price"].toString(), QString());  // no "+ " without a price
        QCOMPARE(sheet.removals()[0].toMap()["label"].toString(), QStringLiteral("Senza basilico"));
        // Ticked, unticked and ticked again, an ingredient moves to the end.
        sheet.setRemoved("basilico", true);
        sheet.setRemoved("pomodoro", true);
        sheet.setRemoved("basilico", false);
        sheet.setRemoved("basilico", true);
        QCOMPARE(sheet.riga().removals, (QStringList{"pomodoro", "basilico"}));
        QCOMPARE(*sheet.riga().sceltaLabel(), QStringLiteral("Normale · SENZA pomodoro · SENZA basilico"));
        sheet.setNote("   ");
        QVERIFY(!sheet.riga().note);
        sheet.raise();
        QVERIFY(sheet.canLower());
        sheet.lower();
        sheet.lower();
        QCOMPARE(sheet.quantity(), 1);

        // Only removable ingredients: no size.
        SceltaSheetState removalsOnly(dish(R"({"id":"menu:x","name":"Insalata","priceCents":600,"options":{"removals":["cipolla"]}})"));
        QVERIFY(removalsOnly.sizes().isEmpty());
        QVERIFY(removalsOnly.extras().isEmpty());
        QVERIFY(!removalsOnly.riga().size);
    }

    // ---- sending --------------------------------------------------------------------------------

    void applied()
    {
        ComandaFixture f;
        f.answerOps("applied", Json{{"number", 57}});
        ComandaPageState *page = f.open();
        f.tableFiveOrder();
        page->setNote("  portare insieme  ");
        page->riepilogo();
        QPointer<QvDialogRequest> sheet = page->summarySheet();
        QVERIFY(sheet);
        page->invia();
        QVERIFY(page->sending());
        QCOMPARE(page->sendLabel(), QStringLiteral("Invio…"));
        QVERIFY(!page->summaryEnabled());
        QVERIFY(!page->mayLeave());
        // The sheet refuses a dismissal while the send waits.
        sheet->dismiss();
        QVERIFY(sheet && !sheet->isFinished());
        QTRY_COMPARE(f.results->size(), 1);
        const TableOrder sent = f.results->at(0).at(0).value<TableOrder>();
        QCOMPARE(sent.number(), 57);
        QCOMPARE(sent.status(), QStringLiteral("new"));
        QCOMPARE(sent.source(), QStringLiteral("waiter"));
        QCOMPARE(sent.tableLabel(), std::optional<QString>("5"));
        QVERIFY(sent.id().isEmpty() && sent.items().isEmpty());
        QVERIFY(!sheet || sheet->isFinished());
        QVERIFY(page->mayLeave());
        // One operation with the lines in order, the note trimmed.
        const auto pushes = f.pushes();
        QCOMPARE(pushes.size(), 1);
        const Json op = pushes[0].json().at("ops").at(0);
        QCOMPARE(QString::fromStdString(op.at("type").get<std::string>()), QStringLiteral("tavolo.comanda"));
        QCOMPARE_JSON(op.at("payload").at("items"),
                      j(R"([{"productId":"menu:m3","name":"Margherita","quantity":2,"choice":{"sizeId":"s-g","extraIds":["e-buf"],"removals":["basilico"]}},
                            {"productId":"menu:m9","name":"Tiramisù","quantity":1}])"));
        QCOMPARE(QString::fromStdString(op.at("payload").at("note").get<std::string>()), QStringLiteral("portare insieme"));
        QVERIFY(f.snacks().isEmpty());  // the table sheet tells
    }

    void refused_data()
    {
        QTest::addColumn<QString>("reason");  // empty: none
        QTest::addColumn<QString>("text");
        QTest::newRow("with a reason") << "Tavolo chiuso" << "Tavolo chiuso";
        QTest::newRow("without") << "" << "Operazione non riuscita.";
    }
    void refused()
    {
        QFETCH(QString, reason);
        QFETCH(QString, text);
        ComandaFixture f;
        f.answerOps("rejected", Json{{"reason", reason.isEmpty() ? Json() : Json(reason.toStdString())}});
        ComandaPageState *page = f.open();
        f.tableFiveOrder();
        QVERIFY(f.sendAndWait());
        QvDialogRequest *dialog = f.dialogs()->top();
        QVERIFY(dialog && dialog != page->summarySheet());
        QCOMPARE(dialog->component(), alertDialogUrl());
        QCOMPARE(dialog->props()["title"].toString(), QStringLiteral("Comanda non inviata"));
        QCOMPARE(dialog->props()["text"].toString(), text);
        const QVariantMap button = dialog->props()["buttons"].toList().at(0).toMap();
        QCOMPARE(button["label"].toString(), QStringLiteral("Ho capito"));
        QVERIFY(button["filled"].toBool());
        dialog->finish(true);
        // The comanda stays for another try; the placeholder is gone.
        QVERIFY(page->summarySheet() && !page->summarySheet()->isFinished());
        QCOMPARE(page->lines().size(), 2);
        QVERIFY(page->sendEnabled());
        QCOMPARE(f.results->size(), 0);
        QVERIFY(await(f.store->rows(kSite, QStringLiteral("orders"))).isEmpty());
    }

    void queued_data()
    {
        QTest::addColumn<bool>("hub");
        QTest::newRow("no hub: printed here before the page closes") << false;
        QTest::newRow("a hub connected: not printed here") << true;
    }
    void queued()
    {
        QFETCH(bool, hub);
        ComandaFixture f;
        // Still on its way: no final outcome.
        f.answerOps("pending");
        FakePrinter printer;
        f.put("printers", Json{{"receipt", printerAt(printer.port())}});
        std::unique_ptr<FakeHub> cashDesk;
        HubClient::Options options = noHubAnywhere(f.h.clock);
        if (hub) {
            options.port = qv::test::unusedPort(QHostAddress(QStringLiteral("127.0.0.43")));
            cashDesk = std::make_unique<FakeHub>(QHostAddress(QStringLiteral("127.0.0.43")), options.port, kSite, "k-1");
            QVERIFY(cashDesk->isListening());
            f.put("hubKey", Json("k-1"));
            options.ownAddress = [] { return std::optional<QString>(QStringLiteral("127.0.0.1")); };
            options.scanBase = options.ownAddress;
        }
        auto hubClient = std::make_unique<HubClient>(f.store.get(), options);
        HubClient *client = hubClient.get();
        f.h.c.overrideWith(hubClientProvider, [client](state::Ref) { return client; });
        if (hub)
            QVERIFY(await(client->ensureConnected(kSite)));
        ComandaPageState *page = f.open();
        f.tableFiveOrder();
        QSignalSpy closing(page, &PageState::closeRequested);
        QVERIFY(f.sendAndWait());
        QCOMPARE(f.results->size(), 1);
        QCOMPARE(f.results->at(0).at(0).value<TableOrder>().number(), 0);
        if (hub) {
            QCOMPARE(printer.connections().size(), 0);
        } else {
            // Printed before the page was closed.
            QCOMPARE(printer.connections().size(), 1);
            QTRY_COMPARE(printer.closedCount(), 1);
            const QByteArray bytes = printer.connections().constFirst().bytes;
            for (const QByteArray &part : {QByteArray("Margherita"), QByteArray("Grande"), QByteArray("Bufala"),
                                           QByteArray("SENZA basilico"), QByteArray("Tiramis")})
                QVERIFY2(bytes.contains(part), part.constData());
        }
        QCOMPARE(closing.size(), 1);
        // The order stays on the device, queued.
        QCOMPARE(await(f.store->rows(kSite, QStringLiteral("orders"))).size(), 1);
        QCOMPARE(f.ops().size(), 1);
    }

    // The sheet forced closed while the send waits (a relock, a change of site): the send is
    // carried through, printed once and told, and the page goes without offering it again.
    void sheetClosedWhileSending_data()
    {
        QTest::addColumn<bool>("pageGoesToo");
        QTest::newRow("the sheet") << false;
        QTest::newRow("the sheet and the page") << true;
    }
    void sheetClosedWhileSending()
    {
        QFETCH(bool, pageGoesToo);
        ComandaFixture f;
        f.answerOps("pending", Json::object(), true);
        FakePrinter printer;
        f.put("printers", Json{{"receipt", printerAt(printer.port())}});
        ComandaPageState *page = f.open();
        f.tableFiveOrder();
        QSignalSpy closing(page, &PageState::closeRequested);
        page->riepilogo();
        page->invia();
        QTRY_VERIFY(!f.pushes().isEmpty());
        f.dialogs()->closeAll();
        if (pageGoesToo)
            page->pageClosed();
        f.h.cloud.releaseHeld();
        f.h.devCloud.releaseHeld();
        QTRY_COMPARE(printer.closedCount(), 1);
        QTRY_VERIFY(f.snackbar()->showing());
        QCOMPARE(f.snacks(), QStringList{"Comanda per il tavolo 5 in coda: parte appena c'è rete."});
        QCOMPARE(f.results->size(), pageGoesToo ? 0 : 1);
        if (!pageGoesToo) {
            QVERIFY(f.results->at(0).at(0).isNull());  // nobody is told twice
            QCOMPARE(closing.size(), 1);
        }
        QTest::qWait(50);
        QCOMPARE(printer.connections().size(), 1);
        QCOMPARE(f.ops().size(), 1);
    }

    // ---- QML ------------------------------------------------------------------------------------

    void pageLoads_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1280;
        QTest::newRow("phone") << 390;
    }
    void pageLoads()
    {
        QFETCH(int, width);
        ComandaFixture f;
        // The test's, as the table sheet owns the page it opens; it outlives the view below.
        auto owned = std::make_unique<ComandaPageState>(f.h.c, tablesSite(), QStringLiteral("t5"), QStringLiteral("5"));
        ComandaPageState *page = owned.get();
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QQuickItem *stack = qml.loadPushed("features/comanda/ComandaPage.qml", page);
        QVERIFY2(stack, qPrintable(qml.errorString()));
        QTRY_VERIFY(shownNamed(stack, "menuList"));
        QQuickItem *tile = nullptr;
        QTRY_VERIFY((tile = itemNamed(stack, "dishTile_dish:menu:m1")));
        QTRY_VERIFY(tile->isVisible() && tile->height() > 0);
        QVERIFY(!itemNamed(stack, "summaryButton")->isEnabled());
        const QPointF centre = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2));
        QTest::mouseClick(qml.window(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(page->countFor("menu:m1"), 1);
        QTRY_VERIFY(itemNamed(stack, "summaryButton")->isEnabled());
        page->setSearch("zzz");
        QTRY_VERIFY(shownNamed(stack, "menuNone"));
    }

    void sheetsLoad_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1280;
        QTest::newRow("phone") << 390;
    }
    void sheetsLoad()
    {
        QFETCH(int, width);
        ComandaFixture f;
        QTemporaryDir dir;
        const QUrl url = writeQml(dir, "Frame.qml", R"(
import QtQuick
import Quorvel
Item {
    required property QvDialogs dialogs
    QvDialogHost {
        anchors.fill: parent
        dialogs: parent.dialogs
    }
}
)");
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QObject *frame = qml.load(url, {{"dialogs", QVariant::fromValue(f.dialogs().get())}});
        QVERIFY2(frame, qPrintable(qml.errorString()));
        auto *root = qobject_cast<QQuickItem *>(frame);
        ComandaPageState *page = f.open();

        // The choice sheet with every section.
        page->add(f.menuDish("menu:m3"));
        QTRY_VERIFY(itemNamed(root, "sceltaSheet"));
        QTRY_VERIFY(itemNamed(root, "size_1") && itemNamed(root, "extra_1") && itemNamed(root, "removal_1"));
        QVERIFY(!itemNamed(root, "quantityMinus")->isEnabled());
        auto *scelta = f.dialogs()->top()->props()["sceltaState"].value<SceltaSheetState *>();
        scelta->chooseSize("s-g");
        QTRY_COMPARE(itemNamed(root, "addLine")->property("text").toString(), "Aggiungi · " + euro(1000));
        f.dialogs()->top()->finish(true);
        page->add(f.menuDish("menu:m5"));
        QTRY_COMPARE(page->lines().size(), 2);

        // The summary, then a line's note.
        page->riepilogo();
        QTRY_VERIFY(itemNamed(root, "riepilogoSheet"));
        QTRY_VERIFY(itemNamed(root, "sendButton")->isEnabled());
        page->editNote(page->linesModel()->rows()[0]["key"].toInt());
        QTRY_VERIFY(itemNamed(root, "notaRigaDialog"));
        f.dialogs()->top()->finish(QStringLiteral("ben cotta"));
        QTRY_VERIFY(!itemNamed(root, "notaRigaDialog"));
        const int key = page->linesModel()->rows()[1]["key"].toInt();
        page->minus(page->linesModel()->rows()[0]["key"].toInt());
        page->minus(key);
        QTRY_VERIFY(shownNamed(root, "comandaEmpty"));
        QVERIFY(!itemNamed(root, "sendButton")->isEnabled());
        f.dialogs()->closeAll();
        QTRY_VERIFY(!itemNamed(root, "riepilogoSheet"));
    }
};

QTEST_MAIN(TestComanda)
#include "tst_comanda.moc"
