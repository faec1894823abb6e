// The tables screen on a filled local store: each table's state and its precedence, the
// summary line, the notice, the rooms, the width, the periodic refresh, the order cards with
// their next step and "Annulla", the day picker, the table sheet's refresh and the printer
// icon; and the page loaded in QML.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/format.h"
#include "core/qv_pickers.h"
#include "features/screens/screen_registry.h"
#include "features/tavoli/tavoli_page.h"
#include "features/tavoli/tavolo_sheet.h"
#include "json_compare.h"
#include "qml_test.h"
#include "state/kiosk.h"
#include "tavoli_fixture.h"
#include "screen_open.h"

using namespace qv;
using namespace qv::test;

namespace {

template<typename Tag, typename T>
int builds(state::Container &c, state::Key<Tag, T> key)
{
    auto element = c.find(key.def, key.arg);
    return element ? element->buildCount() : 0;
}

class Fixture : public TavoliFixture {
public:
    std::unique_ptr<TavoliPageState> open()
    {
        auto state = std::make_unique<TavoliPageState>(h.c, tablesSite());
        // Both sources answer from the store; the callers find the values in place.
        if (!QTest::qWaitFor([&] { return state->mapHasValue() && state->ordersHasValue(); }, 10000))
            qWarning("the screen's sources did not answer in time");
        return state;
    }
    int mapBuilds() { return builds(h.c, tavoliMapProvider(kSite)); }
    int orderBuilds(const TavoliPageState &s) { return builds(h.c, tavoliOrdersProvider(s.ordersKey())); }
};

KeyedListModel::Row rowOf(const KeyedListModel *model, const QString &id)
{
    for (const KeyedListModel::Row &row : model->rows())
        if (row.value(QStringLiteral("id")) == id)
            return row;
    return {};
}


}  // namespace

class TestTavoli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the map -----------------------------------------------------------------------------

    void tableStates_data()
    {
        QTest::addColumn<QVariant>("billRequestedAt");
        QTest::addColumn<int>("openOrders");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QString>("secondLine");
        QTest::addColumn<double>("opacity");
        const QColor billB = rgb(0xFFE6A700), billF = rgb(0xFFFFF4D6);
        const QColor freeB = rgb(0xFF9AA3BA), white(Qt::white);
        const QColor occB = rgb(0xFF2B6EF2), occF = rgb(0xFFE2ECFF);
        const QVariant asked = QStringLiteral("2025-03-10T11:50:00.000Z");
        QTest::newRow("free") << QVariant() << 0 << true << freeB << white << "4p" << 1.0;
        QTest::newRow("occupied") << QVariant() << 2 << true << occB << occF << euro(3200) << 1.0;
        QTest::newRow("bill asked wins over occupied") << asked << 1 << true << billB << billF << euro(1600) << 1.0;
        // Asked with nothing open: the bill's colours, and the seats.
        QTest::newRow("bill asked, no orders") << asked << 0 << true << billB << billF << "4p" << 1.0;
        QTest::newRow("inactive, faded") << QVariant() << 0 << false << freeB << white << "4p" << 0.45;
    }
    void tableStates()
    {
        QFETCH(QVariant, billRequestedAt);
        QFETCH(int, openOrders);
        QFETCH(bool, active);
        QFETCH(QColor, border);
        QFETCH(QColor, fill);
        QFETCH(QString, secondLine);
        QFETCH(double, opacity);
        Fixture f;
        Json extra{{"active", active}};
        if (billRequestedAt.isValid())
            extra["billRequestedAt"] = billRequestedAt.toString().toStdString();
        f.put("tables", Json::array({table("t1", "sala", "1", extra)}));
        Json rows = Json::array();
        for (int i = 0; i < openOrders; ++i)
            rows.push_back(tableOrder(("o" + std::to_string(i)).c_str(), "t1", "1", 10 + i));
        // A closed order does not count.
        rows.push_back(tableOrder("closed", "t1", "1", 9, "completed"));
        f.orders(rows);
        auto s = f.open();
        const KeyedListModel::Row chip = rowOf(s->tables(), "t1");
        QCOMPARE(chip["border"].value<QColor>(), border);
        QCOMPARE(chip["fill"].value<QColor>(), fill);
        QCOMPARE(chip["secondLine"].toString(), secondLine);
        QCOMPARE(chip["bill"].toBool(), billRequestedAt.isValid());
        QCOMPARE(chip["opacity"].toDouble(), opacity);
        QCOMPARE(chip["label"].toString(), QStringLiteral("1"));
    }

    void chipsFollowTheStore()
    {
        Fixture f;
        f.put("tables", Json::array({table("t1", "sala", "1", Json{{"x", 25}, {"y", 80}, {"shape", "round"}}),
                                     table("t2", "sala", "2", Json{{"x", 90}, {"y", 10}})}));
        auto s = f.open();
        QCOMPARE(s->tables()->count(), 2);
        KeyedListModel::Row one = rowOf(s->tables(), "t1");
        QCOMPARE(one["x"].toDouble(), 25.0);
        QCOMPARE(one["y"].toDouble(), 80.0);
        QCOMPARE(one["radius"].toInt(), 27);  // round: a circle
        QCOMPARE(rowOf(s->tables(), "t2")["radius"].toInt(), 10);
        // An order written elsewhere reaches the chip without any refresh.
        f.orders(Json::array({tableOrder("o1", "t2", "2", 11)}));
        QTRY_COMPARE(rowOf(s->tables(), "t2")["fill"].value<QColor>(), rgb(0xFFE2ECFF));
    }

    void summaryLine_data()
    {
        QTest::addColumn<int>("occupied");
        QTest::addColumn<int>("bills");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << 0 << 0 << "Nessun tavolo occupato in questa sala.";
        QTest::newRow("none occupied, bills asked") << 0 << 2 << "Nessun tavolo occupato in questa sala.";
        QTest::newRow("one occupied") << 1 << 0 << "1 tavolo occupato · " + euro(1600) + " aperti";
        QTest::newRow("one occupied, two bills") << 1 << 2
                                                 << "1 tavolo occupato · " + euro(1600) + " aperti · 2 conti richiesti";
        QTest::newRow("three occupied, one bill") << 3 << 1
                                                  << "3 tavoli occupati · " + euro(4800) + " aperti · 1 conto richiesto";
    }
    void summaryLine()
    {
        QFETCH(int, occupied);
        QFETCH(int, bills);
        QFETCH(QString, summary);
        Fixture f;
        Json tables = Json::array();
        Json rows = Json::array();
        for (int i = 0; i < 4; ++i) {
            const std::string id = "t" + std::to_string(i);
            Json extra = Json::object();
            // The bills go to the last tables: with one occupied and two bills, one bill is on a free table.
            if (i >= 4 - bills)
                extra["billRequestedAt"] = minutesAgo(5);
            tables.push_back(table(id.c_str(), "sala", std::to_string(i).c_str(), extra));
            if (i < occupied)
                rows.push_back(tableOrder(("o" + std::to_string(i)).c_str(), id.c_str(), std::to_string(i).c_str(), i));
        }
        // Another room's tables count in their own room only.
        tables.push_back(table("v1", "veranda", "V1", Json{{"billRequestedAt", minutesAgo(1)}}));
        rows.push_back(tableOrder("ov", "v1", "V1", 99));
        f.put("tables", tables);
        f.orders(rows);
        auto s = f.open();
        QCOMPARE(s->summary(), summary);
    }

    void notice_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("shown");
        QTest::newRow("waiter ordering on") << QByteArray(R"({"tavoli":{"waiterOrdering":true}})") << false;
        QTest::newRow("no table settings") << QByteArray(R"({})") << false;
        QTest::newRow("waiter ordering off") << QByteArray(R"({"tavoli":{"waiterOrdering":false}})") << true;
    }
    void notice()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, shown);
        Fixture f;
        f.put("config", Json::parse(config.toStdString()));
        auto s = f.open();
        QCOMPARE(s->notice(), shown ? QStringLiteral("Le comande dei camerieri sono disattivate nelle impostazioni del modulo: da "
                                                     "qui si gestiscono solo conto e chiusura.")
                                    : QString());
        QCOMPARE(s->noticeColor(), rgb(0xFFC93A32));
    }

    void rooms()
    {
        Fixture f;
        f.put("rooms", Json::array({room("sala", "Sala", 1), room("veranda", "Veranda", 2, false)}));
        auto s = f.open();
        // Two rooms: the chips, the first room shown until another is chosen; a closed room says so.
        const QList<KeyedListModel::Row> chips = s->roomChips()->rows();
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips[0]["label"].toString(), QStringLiteral("Sala"));
        QCOMPARE(chips[0]["selected"].toBool(), true);
        QCOMPARE(chips[1]["label"].toString(), QStringLiteral("Veranda (chiusa)"));
        QCOMPARE(s->tables()->count(), 3);
        s->chooseRoom(QStringLiteral("veranda"));
        QCOMPARE(s->shownRoom()->id(), QStringLiteral("veranda"));
        QCOMPARE(s->roomChips()->rows()[1]["selected"].toBool(), true);
        QCOMPARE(s->tables()->count(), 1);
        QCOMPARE(s->summary(), QStringLiteral("Nessun tavolo occupato in questa sala."));

        // The chosen room goes away: the first room, without an error.
        f.put("rooms", Json::array({room("sala", "Sala", 1), room("terrazza", "Terrazza", 3)}));
        QTRY_COMPARE(s->shownRoom()->id(), QStringLiteral("sala"));
        QCOMPARE(s->roomChips()->rows()[0]["selected"].toBool(), true);
        QCOMPARE(s->mapError(), QString());
        QCOMPARE(s->tables()->count(), 3);
        s->chooseRoom(QStringLiteral("terrazza"));
        QVERIFY(s->roomWithoutTables());

        // One room: no chips.
        f.put("rooms", Json::array({room("sala", "Sala", 1)}));
        QTRY_COMPARE(s->roomChips()->count(), 0);
        QCOMPARE(s->shownRoom()->name(), QStringLiteral("Sala"));

        // None: the empty state.
        f.put("rooms", Json::array());
        QTRY_VERIFY(s->noRooms());
        QVERIFY(!s->shownRoom());
        QCOMPARE(s->tables()->count(), 0);
    }

    void floorplanAddress()
    {
        Fixture f;
        f.put("rooms", Json::array({room("sala", "Sala", 1, true, "sala 1.png"), room("veranda", "Veranda", 2, true, "")}));
        auto s = f.open();
        QCOMPARE(s->floorplan(), f.h.cloud.origin() + QStringLiteral("/api/public/orders/catalog-photo/s1/sala%201.png"));
        s->chooseRoom(QStringLiteral("veranda"));
        QCOMPARE(s->floorplan(), QString());  // an empty name is no plan: the grid
    }

    void width_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("899: tabs") << 899.0 << false;
        QTest::newRow("900: side by side") << 900.0 << true;
        QTest::newRow("1280") << 1280.0 << true;
    }
    void width()
    {
        QFETCH(double, width);
        QFETCH(bool, wide);
        Fixture f;
        auto s = f.open();
        s->setWidth(width);
        QCOMPARE(s->wide(), wide);
    }

    // ---- the periodic refresh ----------------------------------------------------------------

    void tick_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<int>("mapReloads");
        QTest::addColumn<int>("orderReloads");
        QTest::newRow("narrow, Mappa: the map only") << 400.0 << 0 << true << 1 << 0;
        QTest::newRow("narrow, Comande: both") << 400.0 << 1 << true << 1 << 1;
        QTest::newRow("wide: both") << 1200.0 << 0 << true << 1 << 1;
        QTest::newRow("not seen: nothing") << 1200.0 << 1 << false << 0 << 0;
    }
    void tick()
    {
        QFETCH(double, width);
        QFETCH(int, tab);
        QFETCH(bool, seen);
        QFETCH(int, mapReloads);
        QFETCH(int, orderReloads);
        Fixture f;
        auto s = f.open();
        s->setWidth(width);
        s->setTab(tab);
        QCOMPARE(s->refreshTimer()->interval(), 25000);
        QVERIFY(s->refreshTimer()->isActive());
        s->setActive(seen);
        QCOMPARE(s->refreshTimer()->isActive(), seen);
        const int map = f.mapBuilds();
        const int orders = f.orderBuilds(*s);
        s->tick();  // what the timer does
        QTRY_COMPARE(f.mapBuilds(), map + mapReloads);
        QTRY_COMPARE(f.orderBuilds(*s), orders + orderReloads);
        QTest::qWait(50);
        QCOMPARE(f.mapBuilds(), map + mapReloads);
        QCOMPARE(f.orderBuilds(*s), orders + orderReloads);
    }

    // Seen again (back to the foreground, its tab shown, the page on top): refreshed at once.
    void seenAgainRefreshesAtOnce()
    {
        Fixture f;
        auto s = f.open();
        s->setWidth(400);
        s->setTab(1);
        s->setActive(false);
        const int map = f.mapBuilds();
        const int orders = f.orderBuilds(*s);
        QTest::qWait(20);
        QCOMPARE(f.mapBuilds(), map);
        s->setActive(true);
        QTRY_COMPARE(f.mapBuilds(), map + 1);
        QTRY_COMPARE(f.orderBuilds(*s), orders + 1);
        QVERIFY(s->refreshTimer()->isActive());
        // Covered by a page pushed over it: the same.
        s->setCovered(true);
        QVERIFY(!s->refreshTimer()->isActive());
        s->setCovered(false);
        QTRY_COMPARE(f.mapBuilds(), map + 2);
    }

    // ---- the orders --------------------------------------------------------------------------

    void cards_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QColor>("sourceColor");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("statusColor");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("nextStatus");
        QTest::addColumn<bool>("open");
        const QColor navy = rgb(0xFF17337F), grey = rgb(0xFF57607E);
        const QString at = QStringLiteral("12:30");  // 11:30 UTC, in Rome
        QTest::newRow("new") << QByteArray(R"({"status":"new"})") << "#12 · Tavolo 1 · " + at << "Cameriere" << navy << "Ricevuta"
                             << rgb(0xFFF0B114) << "Conferma"
                             << "confirmed" << true;
        QTest::newRow("confirmed") << QByteArray(R"({"status":"confirmed"})") << "#12 · Tavolo 1 · " + at << "Cameriere" << navy
                                   << "Confermata" << navy << "In preparazione"
                                   << "preparing" << true;
        QTest::newRow("preparing, from the QR") << QByteArray(R"({"status":"preparing","source":"table_qr"})")
                                                << "#12 · Tavolo 1 · " + at << "QR tavolo" << rgb(0xFF673AB7)
                                                << "In preparazione" << rgb(0xFFEF6C00) << "Pronta"
                                                << "ready" << true;
        QTest::newRow("ready: no next step") << QByteArray(R"({"status":"ready"})") << "#12 · Tavolo 1 · " + at << "Cameriere"
                                             << navy << "Pronta" << rgb(0xFF1D6B34) << ""
                                             << "" << true;
        QTest::newRow("a word of its own, open") << QByteArray(R"({"status":"in_cassa","source":null})")
                                                 << "#12 · Tavolo 1 · " + at << "Cameriere" << navy << "in_cassa" << grey << ""
                                                 << "" << true;
        QTest::newRow("completed") << QByteArray(R"({"status":"completed"})") << "#12 · Tavolo 1 · " + at << "Cameriere" << navy
                                   << "Chiusa" << grey << ""
                                   << "" << false;
        QTest::newRow("canceled") << QByteArray(R"({"status":"canceled"})") << "#12 · Tavolo 1 · " + at << "Cameriere" << navy
                                  << "Annullata" << rgb(0xFFC93A32) << ""
                                  << "" << false;
        QTest::newRow("no table, no time") << QByteArray(R"({"table":null,"tableId":null,"createdAt":null})") << "#12"
                                           << "Cameriere" << navy << "Ricevuta" << rgb(0xFFF0B114) << "Conferma"
                                           << "confirmed" << true;
    }
    void cards()
    {
        QFETCH(QByteArray, order);
        QFETCH(QString, title);
        QFETCH(QString, source);
        QFETCH(QColor, sourceColor);
        QFETCH(QString, status);
        QFETCH(QColor, statusColor);
        QFETCH(QString, next);
        QFETCH(QString, nextStatus);
        QFETCH(bool, open);
        Fixture f;
        Json o = tableOrder("o1", "t1", "1", 12, "new", 1600, 30, Json::parse(order.toStdString()));
        o["note"] = "senza glutine";
        o["items"] = Json::array({{{"name", "Margherita"}, {"quantity", 2}, {"extras", {{"size", {{"name", "Grande"}}}}}},
                                  {{"name", "Acqua"}, {"quantity", 1}, {"note", "frizzante"}},
                                  {{"name", "Pane"}, {"quantity", 1}, {"note", ""}}});
        f.orders(Json::array({o}));
        auto s = f.open();
        // Created today: the running list shows closed ones too.
        const KeyedListModel::Row card = rowOf(s->orders(), "o1");
        QCOMPARE(card["title"].toString(), title);
        QCOMPARE(card["sourceLabel"].toString(), source);
        QCOMPARE(card["sourceColor"].value<QColor>(), sourceColor);
        QCOMPARE(card["statusLabel"].toString(), status);
        QCOMPARE(card["statusColor"].value<QColor>(), statusColor);
        QCOMPARE(card["nextLabel"].toString(), next);
        QCOMPARE(card["nextStatus"].toString(), nextStatus);
        QCOMPARE(card["open"].toBool(), open);
        QCOMPARE(card["lines"].toStringList(),
                 QStringList({"2× Margherita — Grande", "1× Acqua (frizzante)", "1× Pane"}));
        QCOMPARE(card["note"].toString(), QStringLiteral("Nota: senza glutine"));
        QCOMPARE(card["total"].toString(), euro(1600));
    }

    void emptyLists_data()
    {
        QTest::addColumn<bool>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("running") << false << "Nessuna comanda in corso.\nLe comande dei tavoli compariranno qui.";
        QTest::newRow("a day") << true << "Nessuna comanda in questo giorno.";
    }
    void emptyLists()
    {
        QFETCH(bool, day);
        QFETCH(QString, text);
        Fixture f;
        auto s = f.open();
        if (day) {
            s->setDay(QStringLiteral("2025-03-01"));
            QTRY_VERIFY(s->ordersHasValue());
            QCOMPARE(s->dayButtonLabel(), dayShortLabel(QDateTime(QDate(2025, 3, 1), QTime(12, 0))));
        } else {
            QCOMPARE(s->dayButtonLabel(), QStringLiteral("Scegli giorno"));
        }
        QCOMPARE(s->running(), !day);
        QCOMPARE(s->orders()->count(), 0);
        QCOMPARE(s->ordersEmptyText(), text);
        s->showRunning();
        QVERIFY(s->running());
        QCOMPARE(s->ordersKey(), (TableOrdersKey{std::nullopt, kSite}));
    }

    // A next step changes the card at once, from the local store, and queues its operation.
    void nextStepQueuesTheStatus()
    {
        Fixture f;
        f.orders(Json::array({tableOrder("o1", "t1", "1", 12, "new")}));
        auto s = f.open();
        const KeyedListModel::Row card = rowOf(s->orders(), "o1");
        s->setStatus(card["id"].toString(), card["nextStatus"].toString());
        QTRY_COMPARE(rowOf(s->orders(), "o1")["statusLabel"].toString(), QStringLiteral("Confermata"));
        QCOMPARE(rowOf(s->orders(), "o1")["nextLabel"].toString(), QStringLiteral("In preparazione"));
        const QList<OutboxOp> ops = f.ops();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type(), QStringLiteral("ordine.stato"));
        QCOMPARE_JSON(ops[0].payload(), j(R"({"orderId":"o1","status":"confirmed"})"));
        QVERIFY(f.snacks().isEmpty());
    }

    void annulla_data()
    {
        QTest::addColumn<int>("answer");  // 0 "No", 1 "Annulla comanda", 2 dismissed
        QTest::addColumn<bool>("canceled");
        QTest::newRow("yes") << 1 << true;
        QTest::newRow("no") << 0 << false;
        QTest::newRow("dismissed counts as no") << 2 << false;
    }
    void annulla()
    {
        QFETCH(int, answer);
        QFETCH(bool, canceled);
        Fixture f;
        f.orders(Json::array({tableOrder("o1", "t1", "1", 12, "ready")}));
        auto s = f.open();
        s->annulla(QStringLiteral("o1"));
        QvDialogRequest *dialog = f.dialogs()->top();
        QVERIFY(dialog);
        QCOMPARE(dialog->props()["title"].toString(), QStringLiteral("Annullare la comanda #12?"));
        QCOMPARE(dialog->props()["text"].toString(), QStringLiteral("La comanda sarà segnata annullata e tolta dal conto del tavolo."));
        const QVariantList buttons = dialog->props()["buttons"].toList();
        QCOMPARE(buttons[0].toMap()["label"].toString(), QStringLiteral("No"));
        QCOMPARE(buttons[1].toMap()["label"].toString(), QStringLiteral("Annulla comanda"));
        QVERIFY(buttons[1].toMap()["filled"].toBool());
        if (answer == 2)
            dialog->dismiss();
        else
            dialog->finish(answer == 1);
        if (canceled) {
            QTRY_COMPARE(rowOf(s->orders(), "o1")["statusLabel"].toString(), QStringLiteral("Annullata"));
            QCOMPARE(rowOf(s->orders(), "o1")["open"].toBool(), false);
            const QList<OutboxOp> ops = f.ops();
            QCOMPARE(ops.size(), 1);
            QCOMPARE_JSON(ops[0].payload(), j(R"({"orderId":"o1","status":"canceled"})"));
        } else {
            QTest::qWait(50);
            QVERIFY(f.ops().isEmpty());
            QCOMPARE(rowOf(s->orders(), "o1")["statusLabel"].toString(), QStringLiteral("Pronta"));
        }
    }

    // The picker runs over calendar days, today and the 90 before it, whatever the hour, and
    // opens on the chosen day kept within them. Just after midnight the day chosen 90 days
    // back the evening before is 91 days back: it opens on the first day offered.
    void dayPicker_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("chosenDaysBack");  // -1: none chosen
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("opensDaysBack");
        // 00:30 in Rome is still the day before in UTC.
        const QDateTime afterMidnight(QDate(2025, 3, 9), QTime(23, 30), Qt::UTC);
        const QDateTime midday(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
        const QDateTime beforeMidnight(QDate(2025, 3, 10), QTime(22, 50), Qt::UTC);
        QTest::newRow("none chosen: today") << midday << -1 << QDate(2025, 3, 10) << 0;
        QTest::newRow("90 days back at midday") << midday << 90 << QDate(2025, 3, 10) << 90;
        QTest::newRow("90 days back after midnight") << afterMidnight << 90 << QDate(2025, 3, 10) << 90;
        QTest::newRow("91 days back: the first day") << afterMidnight << 91 << QDate(2025, 3, 10) << 90;
        QTest::newRow("just before midnight") << beforeMidnight << 3 << QDate(2025, 3, 10) << 3;
    }
    void dayPicker()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, chosenDaysBack);
        QFETCH(QDate, today);
        QFETCH(int, opensDaysBack);
        Fixture f;
        f.h.clock->set(now);
        auto s = f.open();
        if (chosenDaysBack >= 0)
            s->setDay(today.addDays(-chosenDaysBack).toString(Qt::ISODate));
        s->chooseDay();
        QvDialogRequest *dialog = f.dialogs()->top();
        QVERIFY(dialog);
        QCOMPARE(dialog->component(), datePickerUrl());
        auto *picker = dialog->props()["model"].value<QvDatePickerModel *>();
        QVERIFY(picker);
        QCOMPARE(picker->first(), today.addDays(-90));
        QCOMPARE(picker->last(), today);
        QCOMPARE(picker->selected(), today.addDays(-opensDaysBack));
        // Nothing after today can be picked; a picked day becomes the orders' day.
        picker->showMonthOf(today);
        const QDate opened = picker->selected();
        picker->pick(today.addDays(1).day());  // tomorrow, in the same month here
        QCOMPARE(picker->selected(), opened);
        picker->pick(today.addDays(-2).day());
        picker->accept(dialog);
        QTRY_COMPARE(s->day(), std::optional<QString>(today.addDays(-2).toString(Qt::ISODate)));
        QCOMPARE(s->ordersKey().day, s->day());
    }

    void dayPickerCancelledKeepsTheDay()
    {
        Fixture f;
        auto s = f.open();
        s->setDay(QStringLiteral("2025-03-05"));
        s->chooseDay();
        f.dialogs()->top()->dismiss();
        QTest::qWait(20);
        QCOMPARE(s->day(), std::optional<QString>(QStringLiteral("2025-03-05")));
    }

    // ---- the sheet and the station page ------------------------------------------------------

    void closingTheSheetReloadsBothPanes()
    {
        Fixture f;
        auto s = f.open();
        s->setWidth(400);  // the orders not seen: the sheet's close reloads them all the same
        const int map = f.mapBuilds();
        const int orders = f.orderBuilds(*s);
        s->openTable(QStringLiteral("t2"));
        QvDialogRequest *sheet = f.dialogs()->top();
        QVERIFY(sheet);
        QCOMPARE(sheet->component(), tavoloSheetUrl());
        auto *sheetState = sheet->props()["sheetState"].value<TavoloSheetState *>();
        QVERIFY(sheetState);
        QCOMPARE(sheetState->title(), QStringLiteral("Tavolo 2"));
        QCOMPARE(sheetState->subtitle(), QStringLiteral("Sala · 4 coperti"));
        QTRY_COMPARE(sheetState->body(), QStringLiteral("free"));
        sheet->dismiss();
        QTRY_COMPARE(f.mapBuilds(), map + 1);
        QTRY_COMPARE(f.orderBuilds(*s), orders + 1);
        s->openTable(QStringLiteral("t7"));  // not in the shown room
        QCOMPARE(f.dialogs()->count(), 0);
    }

    void printerIcon_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("answer");  // with the lock: 0 refused, 1 the right PIN
        QTest::addColumn<bool>("opens");
        QTest::newRow("no lock") << false << 0 << true;
        QTest::newRow("lock, refused") << true << 0 << false;
        QTest::newRow("lock, right PIN") << true << 1 << true;
    }
    void printerIcon()
    {
        QFETCH(bool, locked);
        QFETCH(int, answer);
        QFETCH(bool, opens);
        Fixture f;
        if (locked)
            await(saveKioskConfig(f.store, kSite, kioskWithPin({QStringLiteral("tavoli")}, QStringLiteral("2468"))));
        auto s = f.open();
        QSignalSpy opened(s.get(), &PageState::pageRequested);
        s->openPrinters();
        if (locked) {
            QTRY_VERIFY(f.dialogs()->top());
            QCOMPARE(f.dialogs()->top()->component(), moduleFile("features/lock/PinDialog.qml"));
            f.dialogs()->top()->finish(answer == 1);
        }
        if (opens) {
            QTRY_COMPARE(opened.count(), 1);
            QCOMPARE(opened[0][0].toUrl(), screenOpen(Screen::Printers, f.h.c, tablesSite()).page);
        } else {
            QTest::qWait(50);
            QCOMPARE(opened.count(), 0);
        }
    }

    // ---- the page ----------------------------------------------------------------------------
    void pageLoads_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("rooms");
        QTest::newRow("899: tabs") << 899 << false << true;
        QTest::newRow("900: side by side") << 900 << true << true;
        QTest::newRow("phone, no rooms") << 390 << false << false;
    }
    void pageLoads()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(bool, rooms);
        Fixture f;
        if (!rooms)
            f.put("rooms", Json::array());
        f.put("tables", Json::array({table("t1", "sala", "1", Json{{"x", 25}, {"y", 80}, {"billRequestedAt", minutesAgo(3)}}),
                                     table("t2", "sala", "2", Json{{"active", false}})}));
        f.orders(Json::array({tableOrder("o1", "t1", "1", 12, "new"), tableOrder("o2", "t1", "1", 13, "ready", 900, 10)}));
        auto owned = f.open();  // outlives the page
        TavoliPageState *state = owned.get();
        QTemporaryDir dir;
        const QUrl url = writeQml(dir, "Frame.qml", R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
StackView {
    id: stack
    required property TavoliPageState tavoliState
    Component.onCompleted: stack.push(Qt.resolvedUrl("qrc:/Quorvel/features/tavoli/TavoliPage.qml"),
                                      { pageState: stack.tavoliState, animated: false }, StackView.Immediate)
}
)");
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QObject *frame = qml.load(url, {{"tavoliState", QVariant::fromValue(state)}});
        QVERIFY2(frame, qPrintable(qml.errorString()));
        auto *root = qobject_cast<QQuickItem *>(frame);
        QTRY_COMPARE(state->width(), double(width));
        QCOMPARE(state->wide(), wide);
        QTRY_VERIFY(itemNamed(root, "mapPane"));
        QCOMPARE(itemNamed(root, "tavoliTabs")->isVisible(), !wide);
        QCOMPARE(itemNamed(root, "ordersPane")->isVisible(), wide);
        QCOMPARE(itemNamed(root, "paneDivider")->isVisible(), wide);
        QCOMPARE(itemNamed(root, "noRooms")->isVisible(), !rooms);
        if (rooms) {
            QQuickItem *map = itemNamed(root, "roomMap");
            QQuickItem *chip = nullptr;
            QTRY_VERIFY((chip = itemNamed(root, "table_t1")));
            QCOMPARE(map->height(), qRound(map->width() / 1.5));
            // Centred at 25 % and 80 % of the plan.
            QCOMPARE(chip->x() + chip->width() / 2, map->width() * 0.25);
            QCOMPARE(chip->y() + chip->height() / 2, map->height() * 0.80);
            QVERIFY(itemNamed(chip, "billBadge")->isVisible());
            QCOMPARE(itemNamed(root, "table_t2")->opacity(), 0.45);
            QVERIFY(itemNamed(root, "planGrid")->isVisible());
        }
        if (!wide) {
            state->setTab(1);
            QTRY_VERIFY(shownNamed(root, "ordersPane"));
            QVERIFY(!itemNamed(root, "mapPane")->isVisible());
        }
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = itemNamed(root, "card_o2")));
        QVERIFY(!itemNamed(card, "nextStep")->isVisible());  // ready
        QVERIFY(itemNamed(card, "cancelOrder")->isVisible());
        QVERIFY(itemNamed(itemNamed(root, "card_o1"), "nextStep")->isVisible());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestTavoli)
#include "tst_tavoli.moc"
