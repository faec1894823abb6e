// The orders screen's board and production list on a filled local store: the card texts and
// actions, the search and its empty texts, the columns, the day bar across clock changes, the
// status and paid changes queued offline, the deletion online with its failure; and the page
// loaded in QML.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/format.h"
#include "core/qv_pickers.h"
#include "features/orders/orders_texts.h"
#include "features/screens/screen_registry.h"
#include "json_compare.h"
#include "orders_fixture.h"
#include "qml_test.h"
#include "state/shop_sources.h"

using namespace qv;
using namespace qv::test;

namespace {

using Fixture = OrdersFixture;

QColor rgb(QRgb c) { return QColor::fromRgba(c); }

}  // namespace

class TestOrders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the cards ---------------------------------------------------------------------------

    void cardTexts_data()
    {
        QTest::addColumn<Json>("extra");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        // "edit" (line editing and paid toggle), "next:<label>", "cancel", "delete", in order.
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("paidLabel");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("total");
        const QString head = QStringLiteral("#7 · Bianchi · 10:30");
        const QStringList loaf{QStringLiteral("• 1 pezzo — Pagnotta")};
        using namespace orders_palette;
        auto row = [&](const char *name, const char *status, const QString &label, QRgb color, QStringList actions) {
            QTest::newRow(name) << Json{{"status", status}} << head << label << rgb(color) << actions << "Pagato" << QString()
                                << loaf << QString() << QString();
        };
        row("new", "new", "Nuovo", amber, {"edit", "next:Conferma", "cancel"});
        row("confirmed", "confirmed", "Confermato", blue, {"edit", "next:In preparazione", "cancel"});
        row("preparing", "preparing", "In preparazione", orange, {"edit", "next:Pronto", "cancel"});
        row("ready", "ready", "Pronto", green, {"edit", "next:Ritirato", "cancel"});
        row("completed", "completed", "Ritirato", grey, {"edit", "delete"});
        row("canceled: no editing, no paid toggle", "canceled", "Annullato", red, {"delete"});
        // A word outside the table: grey, itself, no next step, still open.
        row("unknown word", "in_consegna", "in_consegna", grey, {"edit", "cancel"});
        QTest::newRow("paid and ready") << Json{{"status", "ready"}, {"paid", true}} << head << "Pronto" << rgb(green)
                                        << QStringList{"edit", "next:Ritirato", "cancel"} << "Non pagato" << QString() << loaf
                                        << QString() << QString();
        QTest::newRow("#0: not confirmed by the cloud")
            << Json{{"number", 0}} << QStringLiteral("#0 · Bianchi · 10:30") << "Nuovo" << rgb(amber)
            << QStringList{"edit", "next:Conferma", "cancel"} << "Pagato" << QString() << loaf << QString() << QString();
        QTest::newRow("delivery with fee") << Json{{"fulfillment", "delivery"},
                                                   {"deliveryAddress", "Via Roma 3"},
                                                   {"deliveryCap", "40121"},
                                                   {"deliveryFeeCents", 250},
                                                   {"totalCents", 1450}}
                                           << head << "Nuovo" << rgb(amber) << QStringList{"edit", "next:Conferma", "cancel"}
                                           << "Pagato" << QStringLiteral("Via Roma 3 — 40121 · consegna ") + euro(250) << loaf
                                           << QString() << euro(1450);
        QTest::newRow("delivery without fee")
            << Json{{"fulfillment", "delivery"}, {"deliveryAddress", "Via Roma 3"}, {"deliveryFeeCents", 0}} << head << "Nuovo"
            << rgb(amber) << QStringList{"edit", "next:Conferma", "cancel"} << "Pagato" << QStringLiteral("Via Roma 3") << loaf
            << QString() << QString();
        QTest::newRow("pickup with an address shows none")
            << Json{{"deliveryAddress", "Via Roma 3"}} << head << "Nuovo" << rgb(amber)
            << QStringList{"edit", "next:Conferma", "cancel"} << "Pagato" << QString() << loaf << QString() << QString();
        QTest::newRow("extras, line note, customer note")
            << Json{{"note", "Senza sale"},
                    {"items",
                     Json::array({item("i1", "Pane di segale", 1.5, "kg",
                                       Json{{"extras", {{"extras", Json::array({{{"name", "Semi"}}})}}}, {"note", "a fette"}}),
                                  item("i2", "Cornetto", 4)})}}
            << head << "Nuovo" << rgb(amber) << QStringList{"edit", "next:Conferma", "cancel"} << "Pagato" << QString()
            << QStringList{QStringLiteral("• 1.5 kg — Pane di segale — Semi (a fette)"), QStringLiteral("• 4 pezzo — Cornetto")}
            << QStringLiteral("Nota: Senza sale") << QString();
    }
    void cardTexts()
    {
        QFETCH(Json, extra);
        QFETCH(QString, title);
        QFETCH(QString, status);
        QFETCH(QColor, color);
        QFETCH(QStringList, actions);
        QFETCH(QString, paidLabel);
        QFETCH(QString, address);
        QFETCH(QStringList, lines);
        QFETCH(QString, note);
        QFETCH(QString, total);
        Fixture f;
        Json row = shopOrder("o1", 7, "Bianchi", "new", 10, extra);
        row["requestedFor"] = pickupAt(10, 30);
        f.orders(Json::array({row}));
        auto s = f.open();
        QTRY_COMPARE(cardOf(*s, "o1")["title"].toString(), title);
        const KeyedListModel::Row card = cardOf(*s, "o1");
        QCOMPARE(card["statusLabel"].toString(), status);
        QCOMPARE(card["statusColor"].value<QColor>(), color);
        QStringList shown;
        if (card["editable"].toBool())
            shown << "edit";
        if (card["open"].toBool() && !card["nextLabel"].toString().isEmpty())
            shown << "next:" + card["nextLabel"].toString();
        if (card["open"].toBool())
            shown << "cancel";
        if (card["deletable"].toBool())
            shown << "delete";
        QCOMPARE(shown, actions);
        QCOMPARE(card["paidLabel"].toString(), paidLabel);
        QCOMPARE(card["address"].toString(), address);
        QCOMPARE(card["lines"].toStringList(), lines);
        QCOMPARE(card["note"].toString(), note);
        QCOMPARE(card["total"].toString(), total);
        QCOMPARE(card["paid"].toBool(), extra.value("paid", false));
        QCOMPARE(card["delivery"].toBool(), extra.value("fulfillment", std::string("pickup")) == "delivery");
    }

    void searchAndEmptyTexts_data()
    {
        QTest::addColumn<bool>("withOrders");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("empty");
        QTest::newRow("empty day") << false << "" << QStringList{} << "Nessun ordine per questo giorno.";
        QTest::newRow("empty day, blank search") << false << "   " << QStringList{} << "Nessun ordine per questo giorno.";
        QTest::newRow("no search: all, by pickup") << true << "" << QStringList{"o2", "o1", "o3"} << "";
        QTest::newRow("by name, any case") << true << "ROSSI" << QStringList{"o2"} << "";
        QTest::newRow("by phone") << true << "333 12" << QStringList{"o1"} << "";
        QTest::newRow("by a line's name") << true << " cornett " << QStringList{"o3"} << "";
        QTest::newRow("nothing matches") << true << "focaccia" << QStringList{} << "Nessun ordine corrisponde alla ricerca.";
    }
    void searchAndEmptyTexts()
    {
        QFETCH(bool, withOrders);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QFETCH(QString, empty);
        Fixture f;
        if (withOrders)
            f.orders(Json::array(
                {shopOrder("o1", 1, "Bianchi", "new", 11, Json{{"phone", "333 1234567"}}), shopOrder("o2", 2, "Rossi", "new", 9),
                 shopOrder("o3", 3, "Verdi", "ready", 12, Json{{"items", Json::array({item("i1", "Cornetto", 4)})}})}));
        // Tomorrow's order stays off today's board.
        f.orders(Json::array({shopOrder("t1", 9, "Rossi", "new", 9, Json{{"requestedFor", pickupAt(9, 0, 1)}})}));
        auto s = f.open();
        s->setQuery(query);
        QStringList ids;
        for (const KeyedListModel::Row &card : cardsOf(*s))
            ids.append(card["id"].toString());
        QCOMPARE(ids, shown);
        QCOMPARE(s->boardEmptyText(), empty);
    }

    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("dealt");
        QTest::newRow("phone") << 358.0 << 1 << QList<int>{5, 0, 0};
        QTest::newRow("859") << 859.0 << 1 << QList<int>{5, 0, 0};
        QTest::newRow("860") << 860.0 << 2 << QList<int>{3, 2, 0};
        QTest::newRow("1289") << 1289.0 << 2 << QList<int>{3, 2, 0};
        QTest::newRow("1290") << 1290.0 << 3 << QList<int>{2, 2, 1};
        QTest::newRow("never more than 3") << 3000.0 << 3 << QList<int>{2, 2, 1};
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(QList<int>, dealt);
        Fixture f;
        Json rows = Json::array();
        for (int i = 0; i < 5; ++i)
            rows.push_back(shopOrder(("o" + std::to_string(i)).c_str(), i + 1, "Cliente", "new", 8 + i));
        f.orders(rows);
        auto s = f.open();
        s->setWidth(width);
        QCOMPARE(s->columnCount(), columns);
        QCOMPARE((QList<int>{int(s->columnCards(0).size()), int(s->columnCards(1).size()), int(s->columnCards(2).size())}),
                 dealt);
        // Dealt in turn: the first order heads the first column, the second the next one.
        QCOMPARE(s->columnCards(0).constFirst()["id"].toString(), QStringLiteral("o0"));
        if (columns > 1)
            QCOMPARE(s->columnCards(1).constFirst()["id"].toString(), QStringLiteral("o1"));
    }

    void editingIsOneOrderAtATime()
    {
        Fixture f;
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi"), shopOrder("o2", 2, "Rossi", "new", 11)}));
        auto s = f.open();
        s->toggleEditing("o1");
        QVERIFY(cardOf(*s, "o1")["editing"].toBool());
        s->toggleEditing("o2");
        QVERIFY(!cardOf(*s, "o1")["editing"].toBool());
        QVERIFY(cardOf(*s, "o2")["editing"].toBool());
        // A reload and another day keep it.
        s->chooseTomorrow();
        s->chooseToday();
        QTRY_VERIFY(s->boardHasValue());
        QTRY_VERIFY(cardOf(*s, "o2")["editing"].toBool());
        s->toggleEditing("o2");
        QVERIFY(!cardOf(*s, "o2")["editing"].toBool());
    }

    // ---- status and paid, offline ------------------------------------------------------------

    void statusAndPaidAreQueued_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("action");  // "next", "cancel", "paid"
        QTest::addColumn<QString>("opType");
        QTest::addColumn<Json>("payload");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("paidLabel");
        QTest::addColumn<bool>("deletable");
        QTest::newRow("next step") << "new" << false << "next"
                                   << "ordine.stato" << Json{{"orderId", "o1"}, {"status", "confirmed"}} << "Confermato"
                                   << "Pagato" << false;
        QTest::newRow("Annulla, at once") << "preparing" << false << "cancel"
                                          << "ordine.stato" << Json{{"orderId", "o1"}, {"status", "canceled"}} << "Annullato"
                                          << "Pagato" << true;
        // Paid completes an open order: its open actions give way to "Elimina".
        QTest::newRow("Pagato completes") << "ready" << false << "paid"
                                          << "ordine.pagato" << Json{{"orderId", "o1"}, {"paid", true}} << "Ritirato"
                                          << "Non pagato" << true;
        QTest::newRow("Non pagato keeps it completed")
            << "completed" << true << "paid"
            << "ordine.pagato" << Json{{"orderId", "o1"}, {"paid", false}} << "Ritirato"
            << "Pagato" << true;
    }
    void statusAndPaidAreQueued()
    {
        QFETCH(QString, status);
        QFETCH(bool, paid);
        QFETCH(QString, action);
        QFETCH(QString, opType);
        QFETCH(Json, payload);
        QFETCH(QString, chip);
        QFETCH(QString, paidLabel);
        QFETCH(bool, deletable);
        Fixture f;
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi", status.toUtf8().constData(), 10, Json{{"paid", paid}})}));
        auto s = f.open();
        const KeyedListModel::Row before = cardOf(*s, "o1");
        if (action == "next")
            s->setStatus("o1", before["nextStatus"].toString());
        else if (action == "cancel")
            s->cancelOrder("o1");
        else
            s->togglePaid("o1");
        // The card follows the local store at once, without a reload.
        QTRY_COMPARE(cardOf(*s, "o1")["statusLabel"].toString(), chip);
        QTRY_COMPARE(cardOf(*s, "o1")["paidLabel"].toString(), paidLabel);
        QCOMPARE(cardOf(*s, "o1")["deletable"].toBool(), deletable);
        QCOMPARE(cardOf(*s, "o1")["open"].toBool(), !deletable);
        const QList<OutboxOp> ops = f.ops();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type(), opType);
        QCOMPARE_JSON(ops[0].payload(), payload);
        QCOMPARE(f.h.cloud.count("DELETE", "/api/me/sites/s1/orders/o1"), 0);
    }

    // ---- deletion, online --------------------------------------------------------------------

    void deletion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("snack");
        QTest::newRow("deleted: the board reloads") << 200 << "";
        QTest::newRow("refused: said, kept") << 409 << "Ordine già fatturato";
    }
    void deletion()
    {
        QFETCH(int, code);
        QFETCH(QString, snack);
        Fixture f;
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi", "completed"), shopOrder("o2", 2, "Rossi", "new", 11)}));
        f.h.cloud.on("DELETE", "/api/me/sites/s1/orders/o1",
                     CloudReply::json(code == 200 ? Json::object() : Json{{"message", snack.toStdString()}}, code));
        auto s = f.open();
        int builds = 0;
        const Subscription counting = f.h.c.listen(ordersProvider(s->key()), [&] {
            if (f.h.c.read(ordersProvider(s->key())).isLoading())
                ++builds;
        });
        s->deleteOrder("o2");  // open: no "Elimina"
        s->deleteOrder("o1");
        QTRY_COMPARE(f.h.cloud.count("DELETE", "/api/me/sites/s1/orders/o1"), 1);
        QCOMPARE(f.h.cloud.count("DELETE", "/api/me/sites/s1/orders/o2"), 0);
        if (code == 200) {
            QTRY_COMPARE(builds, 1);
            QVERIFY(f.snacks().isEmpty());
        } else {
            QTRY_VERIFY(f.snackbar()->showing());
            QCOMPARE(f.snacks(), QStringList{snack});
            QCOMPARE(builds, 0);
            QVERIFY(cardOf(*s, "o1").contains("id"));
        }
        QTRY_VERIFY(!s->busy());
    }

    // ---- the day bar -------------------------------------------------------------------------

    void dayBar_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("tomorrow");
        // 24 hours from now: today or the day after tomorrow across a change of the clocks.
        QTest::newRow("plain day") << QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC) << QDate(2025, 3, 11);
        QTest::newRow("clocks forward tonight")
            << QDateTime(QDate(2025, 3, 29), QTime(23, 30), Qt::LocalTime) << QDate(2025, 3, 30);
        QTest::newRow("clocks back tonight")
            << QDateTime(QDate(2025, 10, 26), QTime(0, 30), Qt::LocalTime) << QDate(2025, 10, 27);
    }
    void dayBar()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, tomorrow);
        Fixture f;
        f.h.clock->set(now);
        auto s = f.open();
        QVERIFY(s->todayChosen());
        QVERIFY(!s->tomorrowChosen());
        s->chooseTomorrow();
        QCOMPARE(s->day().date(), tomorrow);
        QVERIFY(s->tomorrowChosen());
        QVERIFY(!s->todayChosen());
        QCOMPARE(s->key().day, std::optional<QString>(tomorrow.toString(Qt::ISODate)));
        QCOMPARE(s->productionKey().day, tomorrow.toString(Qt::ISODate));
        QCOMPARE(s->dayButtonLabel(), dayShortLabel(QDateTime(tomorrow, QTime(12, 0))));
        s->chooseToday();
        QVERIFY(s->todayChosen());
        QCOMPARE(s->day().date(), now.toLocalTime().date());
        QTRY_VERIFY(s->boardHasValue());
    }

    void dayPicker()
    {
        Fixture f;
        f.orders(Json::array({shopOrder("t1", 9, "Rossi", "new", 9, Json{{"requestedFor", pickupAt(9, 0, 5)}})}));
        auto s = f.open();
        QCOMPARE(s->boardEmptyText(), QStringLiteral("Nessun ordine per questo giorno."));
        s->chooseDay();
        QvDialogRequest *dialog = f.dialogs()->top();
        QVERIFY(dialog);
        auto *picker = dialog->props()["model"].value<QvDatePickerModel *>();
        QVERIFY(picker);
        const QDate today(2025, 3, 10);
        QCOMPARE(picker->first(), today.addDays(-30));
        QCOMPARE(picker->last(), today.addDays(120));
        QCOMPARE(picker->selected(), today);
        picker->pick(15);
        picker->accept(dialog);
        QTRY_COMPARE(s->day().date(), QDate(2025, 3, 15));
        QTRY_COMPARE(cardsOf(*s).size(), 1);
        // A dismissed picker keeps the day.
        s->chooseDay();
        f.dialogs()->top()->dismiss();
        QTest::qWait(20);
        QCOMPARE(s->day().date(), QDate(2025, 3, 15));
    }

    // ---- production --------------------------------------------------------------------------

    void production_data()
    {
        QTest::addColumn<int>("orders");
        QTest::addColumn<QString>("count");
        QTest::newRow("one") << 1 << "1 ordine";
        QTest::newRow("two") << 2 << "2 ordini";
    }
    void production()
    {
        QFETCH(int, orders);
        QFETCH(QString, count);
        Fixture f;
        Json rows = Json::array();
        for (int i = 0; i < orders; ++i)
            rows.push_back(shopOrder(("o" + std::to_string(i)).c_str(), i + 1, "Cliente", "new", 9 + i,
                                     Json{{"items", Json::array({item("a", "Pagnotta", 2), item("b", "pagnotta", 0.5, "kg")})}}));
        rows.push_back(shopOrder("x", 99, "Annullato", "canceled", 9));
        f.orders(rows);
        auto s = f.open();
        QCOMPARE(s->productionCount(), count);
        QVERIFY(!s->productionEmpty());
        QCOMPARE(s->productionLines()->count(), 2);
        const auto lines = s->productionLines()->rows();
        QStringList shown;
        for (const auto &line : lines)
            shown << line["qty"].toString() + " " + line["name"].toString();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.contains(QString::number(2 * orders) + " pezzo pagnotta") ||
                shown.contains(QString::number(2 * orders) + " pezzo Pagnotta"));
    }

    void productionEmpty()
    {
        Fixture f;
        auto s = f.open();
        QVERIFY(s->productionEmpty());
        QCOMPARE(s->productionCount(), QStringLiteral("0 ordini"));
    }

    // ---- the catalogue -----------------------------------------------------------------------

    void catalogRows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("empty");
        QTest::newRow("all") << ""
                             << QStringList{"Pagnotta|pezzo · " + euro(350), "Segale|kg · 2g preavviso",
                                            "Colomba|pezzo · " + euro(1800) + " · 3g preavviso|off"}
                             << "";
        QTest::newRow("by description") << "lievito" << QStringList{"Pagnotta|pezzo · " + euro(350)} << "";
        QTest::newRow("nothing") << "zzz" << QStringList{} << "Nessun prodotto corrisponde alla ricerca.";
    }
    void catalogRows()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, rows);
        QFETCH(QString, empty);
        Fixture f;
        f.products(Json::array({product("p1", "Pagnotta", Json{{"priceCents", 350}, {"description", "Lievito madre"}}),
                                product("p2", "Segale", Json{{"unit", "kg"}, {"leadTimeDays", 2}}),
                                product("p3", "Colomba", Json{{"priceCents", 1800}, {"leadTimeDays", 3}, {"active", false}})}));
        auto s = f.open();
        QVERIFY(!s->catalogHasValue());  // read once the tab is shown
        s->setTab(2);
        QCOMPARE(s->fabLabel(), QStringLiteral("Prodotto"));
        QCOMPARE(s->fabIcon(), QStringLiteral("add"));
        QTRY_VERIFY(s->catalogHasValue());
        s->setQuery(query);
        QStringList shown;
        for (const auto &row : s->products()->rows())
            shown << row["title"].toString() + "|" + row["subtitle"].toString() + (row["active"].toBool() ? "" : "|off");
        QCOMPARE(shown, rows);
        QCOMPARE(s->catalogEmptyText(), empty);
        // The one search text filters the board too.
        QCOMPARE(s->query(), query);
    }

    void emptyCatalog()
    {
        Fixture f;
        f.products(Json::array());
        auto s = f.open();
        s->setTab(2);
        QTRY_VERIFY(s->catalogHasValue());
        QCOMPARE(s->catalogEmptyText(), QStringLiteral("Nessun prodotto.\nAggiungi pane, prodotti freschi, gastronomia…"));
        s->setTab(0);
        QCOMPARE(s->fabLabel(), QStringLiteral("Ordine"));
        QCOMPARE(s->fabIcon(), QStringLiteral("shopping_cart"));
    }

    // ---- the registry and the page -----------------------------------------------------------

    void registryOpensTheScreen()
    {
        Fixture f;
        const PageOpen open = openScreen(Screen::Orders, f.h.c, bakerySite());
        std::unique_ptr<QObject> owned(pageStateOf(open));
        QCOMPARE(open.page, moduleFile("features/orders/OrdersPage.qml"));
        QVERIFY(qobject_cast<OrdersPageState *>(owned.get()));
        QTRY_VERIFY(static_cast<OrdersPageState *>(owned.get())->boardHasValue());
    }

    void pageLoads_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("phone") << 390 << 1;
        QTest::newRow("desktop") << 1280 << 2;
    }
    void pageLoads()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        Fixture f;
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi", "new", 9,
                                        Json{{"fulfillment", "delivery"}, {"deliveryAddress", "Via Roma 3"}, {"paid", true}}),
                              shopOrder("o2", 2, "Rossi", "completed", 10), shopOrder("o3", 3, "Verdi", "canceled", 11)}));
        f.products(Json::array({product("p1", "Pagnotta"), product("p2", "Colomba", Json{{"active", false}})}));
        auto owned = f.open();  // outlives the page
        OrdersPageState *state = owned.get();
        QTemporaryDir dir;
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QQuickItem *root = loadOrdersPage(qml, dir, state);
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_COMPARE(state->columnCount(), columns);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = itemNamed(root, "card_o1")));
        QVERIFY(itemNamed(card, "nextStep")->isVisible());
        QVERIFY(!itemNamed(card, "deleteOrder")->isVisible());
        QVERIFY(itemNamed(itemNamed(root, "card_o2"), "deleteOrder")->isVisible());
        QVERIFY(!itemNamed(itemNamed(root, "card_o3"), "editLines")->isVisible());
        QVERIFY(!itemNamed(itemNamed(root, "card_o3"), "paidToggle")->isVisible());
        // Editing rows take the lines' place.
        state->toggleEditing("o1");
        QTRY_VERIFY(itemNamed(itemNamed(root, "card_o1"), "addItem"));
        QVERIFY(itemNamed(itemNamed(root, "card_o1"), "minus")->isVisible());
        state->setTab(1);
        QTRY_VERIFY(shownNamed(root, "productionTab"));
        QVERIFY(itemNamed(root, "dayBar")->isVisible());
        state->setTab(2);
        QTRY_VERIFY(itemNamed(root, "product_p2"));
        QVERIFY(!itemNamed(root, "dayBar")->isVisible());
        state->setQuery("zzz");
        QTRY_VERIFY(shownNamed(root, "noProducts"));
        state->setTab(0);
        QTRY_VERIFY(shownNamed(root, "noOrders"));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestOrders)
#include "tst_orders.moc"
