// The table sheet on a filled local store, opened from the tables screen as a user opens it:
// the bill snapshot, each action's dialog and queued operation, the move picker, the snack bars
// (from the actions' own figures), the pre-bill on the fake printer and its failures, the three
// outcomes of a new order; and the sheet and the picker loaded in QML.

#include <QQuickItem>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "black_hole.h"
#include "core/format.h"
#include "fake_hub.h"
#include "fake_printer.h"
#include "features/tavoli/tavoli_page.h"
#include "features/tavoli/tavolo_sheet.h"
#include "json_compare.h"
#include "qml_test.h"
#include "state/hub_providers.h"
#include "tavoli_fixture.h"
#include "unused_port.h"

using namespace qv;
using namespace qv::test;

namespace {


// The order entry as a test stands it in: a page whose state the test closes.
struct OrderEntry {
    QPointer<PageState> state;
    PageOpen page;
};

class Fixture : public TavoliFixture {
public:
    Fixture()
    {
        auto entry = this->entry;
        h.c.overrideWith(comandaPageProvider, [entry](state::Ref) -> ComandaPageFactory {
            return [entry](state::Container &c, const UserSite &, const QString &tableId, const QString &label) {
                auto *state = new PageState(c);
                entry->tableId = tableId;
                entry->label = label;
                entry->opened += 1;
                entry->current = {state, PageOpen{QUrl(QStringLiteral("qrc:/test/Comanda.qml")), pageStateProperties(state)}};
                return entry->current.page;
            };
        });
    }

    // The tables screen with the sheet of `tableId` open and its bill loaded.
    TavoloSheetState *openSheet(const char *tableId, const char *roomId = "sala")
    {
        screen = std::make_unique<TavoliPageState>(h.c, tablesSite());
        if (!QTest::qWaitFor([&] { return screen->mapHasValue(); }, 10000))
            qWarning("the screen's sources did not answer in time");
        screen->chooseRoom(QString::fromLatin1(roomId));
        // The pages the screen (and its sheet) push: an item that lives until the test ends it.
        QObject::connect(screen.get(), &PageState::pageRequested, screen.get(), [this](const QUrl &, const QVariantMap &, int ticket) {
            pushed = new QObject;
            screen->pagePushed(ticket, pushed);
        });
        screen->openTable(QString::fromLatin1(tableId));
        request = dialogs()->top();
        if (!request)
            return nullptr;
        auto *sheet = request->props()["sheetState"].value<TavoloSheetState *>();
        if (!QTest::qWaitFor([&] { return sheet->body() != QLatin1String("loading"); }, 10000))
            qWarning("the screen's sources did not answer in time");
        return sheet;
    }
    // The page pushed last goes, with `result` set by its state first when given.
    void leaveEntry(const QVariant &result = {})
    {
        if (result.isValid() && entry->current.state)
            entry->current.state->closeWith(result);
        delete pushed;
        pushed = nullptr;
    }
    // A dialog opened over the sheet.
    QvDialogRequest *dialog()
    {
        QvDialogRequest *top = dialogs()->top();
        return top != request ? top : nullptr;
    }
    void printersAt(Json receipt) { put("printers", Json{{"receipt", std::move(receipt)}}); }

    struct Entry {
        QString tableId, label;
        int opened = 0;
        OrderEntry current;
    };
    std::shared_ptr<Entry> entry = std::make_shared<Entry>();
    std::unique_ptr<TavoliPageState> screen;
    QvDialogRequest *request = nullptr;
    QObject *pushed = nullptr;
};

Json printerAt(quint16 port) { return Json{{"enabled", true}, {"ip", "127.0.0.1"}, {"port", port}, {"widthMm", 80}, {"copies", 1}}; }

// Table 1 with two open orders (16,00 and 9,00) and a closed one.
void twoOrdersOnTable1(Fixture &f)
{
    Json first = tableOrder("o1", "t1", "1", 12, "confirmed", 1600, 40);
    first["note"] = "allergia alle noci";
    first["items"] = Json::array({{{"name", "Margherita"}, {"quantity", 2}, {"priceCents", 800}, {"note", "ben cotta"}},
                                  {{"name", "Acqua"}, {"quantity", 1}, {"extras", {{"size", {{"name", "Grande"}}}}}}});
    Json second = tableOrder("o2", "t1", "1", 13, "new", 900, 10, Json{{"source", "table_qr"}});
    second["items"] = Json::array({{{"name", "Tiramisù"}, {"quantity", 1}, {"priceCents", 900}}});
    f.orders(Json::array({first, second, tableOrder("o0", "t1", "1", 11, "completed", 5000, 90)}));
}

}  // namespace

class TestTavoloSheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void header_data()
    {
        QTest::addColumn<int>("seats");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("one seat") << 1 << true << "Sala · 1 coperto";
        QTest::newRow("two seats") << 2 << true << "Sala · 2 coperti";
        QTest::newRow("inactive") << 4 << false << "Sala · 4 coperti · tavolo disattivato";
    }
    void header()
    {
        QFETCH(int, seats);
        QFETCH(bool, active);
        QFETCH(QString, subtitle);
        Fixture f;
        f.put("tables", Json::array({table("t1", "sala", "1", Json{{"seats", seats}, {"active", active}})}));
        TavoloSheetState *sheet = f.openSheet("t1");
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("Tavolo 1"));
        QCOMPARE(sheet->subtitle(), subtitle);
    }

    void bill()
    {
        Fixture f;
        twoOrdersOnTable1(f);
        TavoloSheetState *sheet = f.openSheet("t1");
        QVERIFY(sheet);
        QCOMPARE(sheet->body(), QStringLiteral("bill"));
        QVERIFY(sheet->billActions());
        const QVariantList orders = sheet->orders();
        QCOMPARE(orders.size(), 2);  // open ones only, oldest first
        const QVariantMap first = orders[0].toMap();
        QCOMPARE(first["header"].toString(), QStringLiteral("Comanda #12 · 12:20 · Confermata"));
        const QVariantList lines = first["lines"].toList();
        QCOMPARE(lines[0].toMap()["text"].toString(), QStringLiteral("2× Margherita (ben cotta)"));
        QCOMPARE(lines[0].toMap()["price"].toString(), euro(1600));
        QCOMPARE(lines[1].toMap()["text"].toString(), QStringLiteral("1× Acqua — Grande"));
        QCOMPARE(lines[1].toMap()["price"].toString(), QString());  // no price known
        QCOMPARE(first["note"].toString(), QStringLiteral("Nota: allergia alle noci"));
        QCOMPARE(orders[1].toMap()["header"].toString(), QStringLiteral("Comanda #13 · 12:50 · Ricevuta · dal QR"));
        QCOMPARE(sheet->total(), euro(2500));
        QCOMPARE(sheet->closePaidLabel(), "Chiudi tavolo (incassato " + euro(2500) + ")");

        // A snapshot: a change of the store shows at the next load only.
        f.orders(Json::array({tableOrder("o3", "t1", "1", 14, "new", 700, 1)}));
        QTest::qWait(100);
        QCOMPARE(sheet->orders().size(), 2);
        sheet->load();
        QTRY_COMPARE(sheet->orders().size(), 3);
        QCOMPARE(sheet->total(), euro(3200));
    }

    void freeTable_data()
    {
        QTest::addColumn<bool>("waiterOrdering");
        QTest::newRow("waiter ordering on") << true;
        QTest::newRow("waiter ordering off") << false;
    }
    void freeTable()
    {
        QFETCH(bool, waiterOrdering);
        Fixture f;
        f.put("config", Json{{"tavoli", {{"waiterOrdering", waiterOrdering}}}});
        TavoloSheetState *sheet = f.openSheet("t2");
        QVERIFY(sheet);
        QCOMPARE(sheet->body(), QStringLiteral("free"));
        QVERIFY(!sheet->billActions());
        QCOMPARE(sheet->billToggleLabel(), QStringLiteral("Segna conto richiesto"));
        QCOMPARE(sheet->notice(), waiterOrdering ? QString()
                                                 : QStringLiteral("Le comande dei camerieri sono disattivate nelle "
                                                                  "impostazioni del modulo."));
    }

    // What the map showed counts until the first bill arrives.
    void billRequestBeforeTheFirstLoad()
    {
        Fixture f;
        f.put("tables", Json::array({table("t1", "sala", "1", Json{{"billRequestedAt", minutesAgo(2)}})}));
        auto screen = std::make_unique<TavoliPageState>(f.h.c, tablesSite());
        QTRY_VERIFY(screen->mapHasValue());
        screen->openTable(QStringLiteral("t1"));
        auto *sheet = f.dialogs()->top()->props()["sheetState"].value<TavoloSheetState *>();
        QCOMPARE(sheet->body(), QStringLiteral("loading"));
        QVERIFY(sheet->billRequested());
        QCOMPARE(sheet->billToggleLabel(), QStringLiteral("Annulla richiesta conto"));
        QTRY_COMPARE(sheet->body(), QStringLiteral("free"));
        QVERIFY(sheet->billRequested());
        f.dialogs()->closeAll();
    }

    void billRequestToggles()
    {
        Fixture f;
        TavoloSheetState *sheet = f.openSheet("t2");
        QVERIFY(!sheet->billRequested());
        sheet->toggleBill();
        QVERIFY(sheet->busy());
        sheet->chiudi(true);  // busy: a second action does not start
        QTRY_VERIFY(!sheet->busy());
        QVERIFY(!f.dialog());
        QVERIFY(sheet->billRequested());  // reloaded
        QCOMPARE(sheet->billToggleLabel(), QStringLiteral("Annulla richiesta conto"));
        sheet->toggleBill();
        QTRY_VERIFY(!sheet->billRequested());
        const QList<OutboxOp> ops = f.ops();
        QCOMPARE(ops.size(), 2);
        QCOMPARE(ops[0].type(), QStringLiteral("tavolo.conto"));
        QCOMPARE_JSON(ops[0].payload(), j(R"({"tableId":"t2","requested":true})"));
        QCOMPARE_JSON(ops[1].payload(), j(R"({"tableId":"t2","requested":false})"));
        QVERIFY(f.snacks().isEmpty());
    }

    // ---- a new order --------------------------------------------------------------------------

    void newOrder_data()
    {
        QTest::addColumn<int>("number");  // -1: left without sending
        QTest::addColumn<bool>("hub");
        QTest::addColumn<QString>("snack");
        QTest::newRow("numbered") << 57 << false << "Comanda #57 inviata al tavolo 2.";
        QTest::newRow("queued, a hub connected") << 0 << true << "Comanda del tavolo 2 inviata alla cassa.";
        QTest::newRow("queued, no hub") << 0 << false << "Comanda per il tavolo 2 in coda: parte appena c'è rete.";
        QTest::newRow("left without sending") << -1 << false << "";
    }
    void newOrder()
    {
        QFETCH(int, number);
        QFETCH(bool, hub);
        QFETCH(QString, snack);
        Fixture f;
        // The cash desk's hub on another loopback address, found by a scan of its /24.
        std::unique_ptr<FakeHub> cashDesk;
        HubClient::Options options = noHubAnywhere(f.h.clock);
        if (hub) {
            options.port = qv::test::unusedPort(QHostAddress(QStringLiteral("127.0.0.41")));
            cashDesk = std::make_unique<FakeHub>(QHostAddress(QStringLiteral("127.0.0.41")), options.port, kSite, "k-1");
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
        TavoloSheetState *sheet = f.openSheet("t2");
        QCOMPARE(sheet->body(), QStringLiteral("free"));
        sheet->nuovaComanda();
        QCOMPARE(f.entry->opened, 1);
        QCOMPARE(f.entry->tableId, QStringLiteral("t2"));
        QCOMPARE(f.entry->label, QStringLiteral("2"));
        QVERIFY(f.pushed);
        QVERIFY(f.request->covered());  // the order entry shows above the sheet
        // Meanwhile the order reached the store.
        f.orders(Json::array({tableOrder("new-1", "t2", "2", std::max(number, 0), "confirmed", 700, 0)}));
        if (number >= 0) {
            const TableOrder sent(QString(), number, QStringLiteral("new"), QStringLiteral("waiter"), std::nullopt, std::nullopt,
                                  std::nullopt, QStringLiteral("2"), {});
            f.leaveEntry(QVariant::fromValue(sent));
        } else {
            f.leaveEntry();
        }
        QTRY_COMPARE(sheet->body(), QStringLiteral("bill"));  // reloaded in every case
        QVERIFY(!f.request->covered());
        QCOMPARE(f.snacks(), snack.isEmpty() ? QStringList() : QStringList{snack});
        f.dialogs()->closeAll();
    }

    void newOrderRefused_data()
    {
        QTest::addColumn<bool>("waiterOrdering");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("snack");
        QTest::newRow("waiter ordering off")
            << false << true << "Le comande dei camerieri sono disattivate nelle impostazioni del modulo.";
        QTest::newRow("inactive table") << true << false << "Questo tavolo è disattivato: riattivalo dalla console.";
    }
    void newOrderRefused()
    {
        QFETCH(bool, waiterOrdering);
        QFETCH(bool, active);
        QFETCH(QString, snack);
        Fixture f;
        f.put("config", Json{{"tavoli", {{"waiterOrdering", waiterOrdering}}}});
        f.put("tables", Json::array({table("t1", "sala", "1", Json{{"active", active}})}));
        TavoloSheetState *sheet = f.openSheet("t1");
        sheet->nuovaComanda();
        QCOMPARE(f.entry->opened, 0);
        QCOMPARE(f.snacks(), QStringList{snack});
    }

    // ---- the pre-bill -------------------------------------------------------------------------

    void preBill()
    {
        Fixture f;
        twoOrdersOnTable1(f);
        FakePrinter printer;
        f.printersAt(printerAt(printer.port()));
        TavoloSheetState *sheet = f.openSheet("t1");
        sheet->stampaPreConto();
        QVERIFY(!sheet->busy());  // the pre-bill does not take the busy flag
        QTRY_COMPARE(printer.closedCount(), 1);
        const QByteArray bytes = printer.connections().constFirst().bytes;
        // The loaded bill under the table's label.
        for (const QByteArray &part : {QByteArray("PRE-CONTO"), QByteArray("Tavolo 1"), QByteArray("Margherita"),
                                       QByteArray("Tiramis"), QByteArray("TOTALE"), QByteArray("25,00")})
            QVERIFY2(bytes.contains(part), part.constData());
        QTRY_VERIFY(f.snackbar()->showing());
        QCOMPARE(f.snacks(), QStringList{QStringLiteral("Pre-conto inviato alla stampante.")});
    }

    void preBillFailures_data()
    {
        QTest::addColumn<int>("setup");  // 0 no printers, 1 receipt disabled, 2 unreachable
        QTest::addColumn<QString>("snack");
        const QString none = QStringLiteral("Nessuna stampante dei conti configurata: icona stampante nella pagina Tavoli.");
        QTest::newRow("no printer set up") << 0 << none;
        QTest::newRow("receipt printer disabled") << 1 << none;
        QTest::newRow("unreachable") << 2 << "Non raggiungo la stampante: è accesa e sulla stessa rete?";
    }
    void preBillFailures()
    {
        QFETCH(int, setup);
        QFETCH(QString, snack);
        Fixture f;
        twoOrdersOnTable1(f);
        if (setup == 1)
            f.printersAt(Json{{"enabled", false}, {"ip", "127.0.0.1"}, {"port", 9100}});
        if (setup == 2)
            f.printersAt(printerAt(refusingPort()));
        TavoloSheetState *sheet = f.openSheet("t1");
        sheet->stampaPreConto();
        QTRY_VERIFY(f.snackbar()->showing());
        QCOMPARE(f.snacks(), QStringList{snack});
        QCOMPARE(sheet->body(), QStringLiteral("bill"));  // nothing else changes
    }

    // ---- moving the bill ----------------------------------------------------------------------

    void movePicker()
    {
        Fixture f;
        f.put("rooms", Json::array({room("sala", "Sala", 1), room("veranda", "Veranda", 2, false), room("solo", "Solo", 3)}));
        f.put("tables", Json::array({table("t1", "sala", "1"), table("t2", "sala", "2", Json{{"shape", "round"}}),
                                     table("t3", "sala", "3", Json{{"active", false}, {"billRequestedAt", minutesAgo(1)}}),
                                     table("t7", "veranda", "7"), table("s1", "solo", "S1")}));
        twoOrdersOnTable1(f);
        f.orders(Json::array({tableOrder("o9", "t2", "2", 20, "new", 1200)}));
        f.put("tables", Json::array({table("t1", "sala", "1"), table("t2", "sala", "2", Json{{"shape", "round"}}),
                                     table("t3", "sala", "3", Json{{"active", false}, {"billRequestedAt", minutesAgo(1)}}),
                                     table("t7", "veranda", "7")}));
        TavoloSheetState *sheet = f.openSheet("t1");
        sheet->sposta();
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->component(), sceltaTavoloSheetUrl());
        auto *picker = f.dialog()->props()["picker"].value<SceltaTavoloState *>();
        QVERIFY(picker);
        QCOMPARE(picker->title(), QStringLiteral("Sposta il conto del tavolo 1 a…"));
        const QVariantList sections = picker->sections();
        // The moved table is left out; a room left empty gets no label.
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections[0].toMap()["title"].toString(), QStringLiteral("Sala"));
        QCOMPARE(sections[1].toMap()["title"].toString(), QStringLiteral("Veranda (chiusa)"));
        const QVariantList sala = sections[0].toMap()["rows"].toList();
        QCOMPARE(sala.size(), 2);
        const QVariantMap two = sala[0].toMap();
        QCOMPARE(two["title"].toString(), QStringLiteral("Tavolo 2"));
        QCOMPARE(two["icon"].toString(), QStringLiteral("radio_button_unchecked"));
        QCOMPARE(two["stateLine"].toString(), "1 comanda aperta · " + euro(1200));
        QCOMPARE(two["tone"].value<QColor>(), rgb(0xFF17337F));
        const QVariantMap three = sala[1].toMap();
        QCOMPARE(three["icon"].toString(), QStringLiteral("crop_square"));
        QCOMPARE(three["stateLine"].toString(), QStringLiteral("disattivato · conto richiesto"));
        QCOMPARE(three["tone"].value<QColor>(), rgb(0xFF57607E));
        QCOMPARE(sections[1].toMap()["rows"].toList()[0].toMap()["stateLine"].toString(), QStringLiteral("libero"));
        QCOMPARE(picker->emptyText(), QString());
        QVERIFY(!sheet->busy());
        // Dismissed: the move ends.
        f.dialog()->dismiss();
        QTest::qWait(20);
        QVERIFY(!f.dialog());
        QVERIFY(f.ops().isEmpty());
    }

    void moveWithNoOtherTable()
    {
        Fixture f;
        f.put("rooms", Json::array({room("sala", "Sala", 1)}));
        f.put("tables", Json::array({table("t1", "sala", "1")}));
        twoOrdersOnTable1(f);
        TavoloSheetState *sheet = f.openSheet("t1");
        sheet->sposta();
        QTRY_VERIFY(f.dialog());
        auto *picker = f.dialog()->props()["picker"].value<SceltaTavoloState *>();
        QVERIFY(picker->sections().isEmpty());
        QCOMPARE(picker->emptyText(), QStringLiteral("Nessun altro tavolo disponibile."));
        f.dialogs()->closeAll();
    }

    void move_data()
    {
        QTest::addColumn<int>("orders");  // on the moved table
        QTest::addColumn<bool>("destinationBusy");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("snack");
        QTest::newRow("one order to a free table")
            << 1 << false << true << "1 comanda aperta per " + euro(1600) + " del tavolo 1 passerà al tavolo 7."
            << "Conto spostato al 7: 1 comanda, " + euro(1600) + ".";
        QTest::newRow("two orders to a busy table")
            << 2 << true << true
            << "2 comande aperte per " + euro(2500) +
                   " del tavolo 1 passeranno al tavolo 7, che ha già comande aperte: i conti si sommano."
            << "Conto spostato al 7: 2 comande, " + euro(2500) + ".";
        QTest::newRow("not confirmed") << 1 << false << false
                                       << "1 comanda aperta per " + euro(1600) + " del tavolo 1 passerà al tavolo 7."
                                       << "";
    }
    void move()
    {
        QFETCH(int, orders);
        QFETCH(bool, destinationBusy);
        QFETCH(bool, confirm);
        QFETCH(QString, question);
        QFETCH(QString, snack);
        Fixture f;
        if (orders == 2)
            twoOrdersOnTable1(f);
        else
            f.orders(Json::array({tableOrder("o1", "t1", "1", 12)}));
        if (destinationBusy)
            f.orders(Json::array({tableOrder("o7", "t7", "7", 30, "new", 500)}));
        TavoloSheetState *sheet = f.openSheet("t1");
        sheet->sposta();
        QTRY_VERIFY(f.dialog());
        f.dialog()->finish(QStringLiteral("t7"));
        QTRY_VERIFY(f.dialog() && f.dialog()->component() == alertDialogUrl());
        QCOMPARE(f.dialog()->props()["title"].toString(), QStringLiteral("Spostare il conto al tavolo 7?"));
        QCOMPARE(f.dialog()->props()["text"].toString(), question);
        const QVariantList buttons = f.dialog()->props()["buttons"].toList();
        QCOMPARE(buttons[0].toMap()["label"].toString(), QStringLiteral("Annulla"));
        QCOMPARE(buttons[1].toMap()["label"].toString(), QStringLiteral("Sposta il conto"));
        f.dialog()->finish(confirm);
        if (!confirm) {
            QTest::qWait(50);
            QVERIFY(f.ops().isEmpty());
            QCOMPARE(f.dialogs()->top(), f.request);  // the sheet stays
            QVERIFY(!sheet->busy());
            return;
        }
        QTRY_COMPARE(f.dialogs()->count(), 0);  // the sheet closed
        const QList<OutboxOp> ops = f.ops();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type(), QStringLiteral("tavolo.sposta"));
        QCOMPARE_JSON(ops[0].payload(), j(R"({"fromTableId":"t1","toTableId":"t7"})"));
        QCOMPARE(f.snacks(), QStringList{snack});
        QTRY_VERIFY_WITH_TIMEOUT(f.passEnded(kSite), 20000);
    }

    // ---- closing the table --------------------------------------------------------------------

    void close_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QColor>("tone");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<QString>("status");
        // The dialog tells the bill loaded (one order); the action finds the two of the store.
        QTest::newRow("paid") << true << "Chiudere il tavolo 1?"
                              << "Verranno incassate 1 comanda per un totale di " + euro(1600) + ". Il tavolo torna libero."
                              << "Incassa e chiudi" << rgb(0xFF1D6B34) << "Tavolo 1 chiuso: incassati " + euro(2300) + "."
                              << "completed";
        QTest::newRow("not paid") << false << "Chiudere senza incasso?"
                                  << "Le comande aperte del tavolo 1 saranno ANNULLATE, senza incasso. Il tavolo torna libero."
                                  << "Chiudi senza incasso" << rgb(0xFFC93A32) << "Tavolo 1 chiuso senza incasso."
                                  << "canceled";
    }
    void close()
    {
        QFETCH(bool, paid);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(QColor, tone);
        QFETCH(QString, snack);
        QFETCH(QString, status);
        Fixture f;
        f.orders(Json::array({tableOrder("o1", "t1", "1", 12)}));
        TavoloSheetState *sheet = f.openSheet("t1");
        sheet->chiudi(paid);
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->props()["title"].toString(), title);
        QCOMPARE(f.dialog()->props()["text"].toString(), text);
        const QVariantList buttons = f.dialog()->props()["buttons"].toList();
        QCOMPARE(buttons[0].toMap()["label"].toString(), QStringLiteral("Annulla"));
        QCOMPARE(buttons[1].toMap()["label"].toString(), button);
        QCOMPARE(buttons[1].toMap()["fill"].value<QColor>(), tone);
        // Another device's order arrives while the question is open.
        f.orders(Json::array({tableOrder("late", "t1", "1", 13, "new", 700, 0)}));
        f.dialog()->finish(true);
        QTRY_COMPARE(f.dialogs()->count(), 0);
        const QList<OutboxOp> ops = f.ops();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type(), QStringLiteral("tavolo.chiudi"));
        QCOMPARE_JSON(ops[0].payload(), paid ? j(R"({"tableId":"t1","paid":true})") : j(R"({"tableId":"t1","paid":false})"));
        QCOMPARE(f.snacks(), QStringList{snack});
        const QList<Json> rows = await(f.store->rows(kSite, QStringLiteral("orders")));
        for (const Json &row : rows)
            QCOMPARE(QString::fromStdString(row.at("status").get<std::string>()), status);
        QTRY_VERIFY_WITH_TIMEOUT(f.passEnded(kSite), 20000);
    }

    void closeAnsweredNo_data()
    {
        QTest::addColumn<bool>("dismiss");
        QTest::newRow("Annulla") << false;
        QTest::newRow("dismissed") << true;
    }
    void closeAnsweredNo()
    {
        QFETCH(bool, dismiss);
        Fixture f;
        f.orders(Json::array({tableOrder("o1", "t1", "1", 12)}));
        TavoloSheetState *sheet = f.openSheet("t1");
        sheet->chiudi(true);
        QTRY_VERIFY(f.dialog());
        if (dismiss)
            f.dialog()->dismiss();
        else
            f.dialog()->finish(false);
        QTest::qWait(50);
        QVERIFY(f.ops().isEmpty());
        QCOMPARE(f.dialogs()->top(), f.request);
        QVERIFY(!sheet->busy());
        QVERIFY(f.snacks().isEmpty());
    }

    // ---- the sheet in QML ---------------------------------------------------------------------

    void sheetLoads_data()
    {
        QTest::addColumn<bool>("withOrders");
        QTest::addColumn<int>("width");
        QTest::newRow("a bill, desktop") << true << 1280;
        QTest::newRow("a bill, phone") << true << 390;
        QTest::newRow("a free table") << false << 390;
    }
    void sheetLoads()
    {
        QFETCH(bool, withOrders);
        QFETCH(int, width);
        Fixture f;
        if (withOrders)
            twoOrdersOnTable1(f);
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
        TavoloSheetState *sheet = f.openSheet("t1");
        auto *root = qobject_cast<QQuickItem *>(frame);
        QQuickItem *shown = nullptr;
        QTRY_VERIFY((shown = itemNamed(root, "tavoloSheet")));
        QTRY_COMPARE(itemNamed(root, "preBill")->isVisible(), withOrders);
        QCOMPARE(itemNamed(root, "closePaid")->isVisible(), withOrders);
        QCOMPARE(itemNamed(root, "freeTable")->isVisible(), !withOrders);
        QVERIFY(itemNamed(root, "newOrder")->isEnabled());
        if (withOrders) {
            QVERIFY(itemNamed(root, "billTotal")->isVisible());
            QVERIFY(shown->height() <= 800 * 0.82 + 1);
            sheet->sposta();
            QQuickItem *pick = nullptr;
            QTRY_VERIFY((pick = itemNamed(root, "pick_t2")));
            // Once the picker has slid up into the window.
            const auto centre = [pick] { return pick->mapToScene(QPointF(pick->width() / 2, pick->height() / 2)); };
            QTRY_VERIFY(pick->isVisible() && centre().y() < 800 - 20);
            QTest::mouseClick(qml.window(), Qt::LeftButton, {}, centre().toPoint());
            QTRY_VERIFY(f.dialog() && f.dialog()->component() == alertDialogUrl());
            f.dialog()->finish(false);
        } else {
            sheet->toggleBill();
            QTRY_VERIFY(shownNamed(root, "billPill"));
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        f.dialogs()->closeAll();
    }
};

QTEST_MAIN(TestTavoloSheet)
#include "tst_tavolo_sheet.moc"
