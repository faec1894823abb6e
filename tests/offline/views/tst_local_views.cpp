// The views computed from a site's stored rows and blobs, in Rome's zone (set for every test
// binary), with a fixed "now": 2026-03-10 12:00 UTC, 13:00 in Rome.

#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "base/iso_time.h"
#include "json_compare.h"
#include "offline/local_store.h"
#include "offline/views.h"

using namespace qv;

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());

std::string hoursAgo(int hours) { return toIsoUtc(kNow.addSecs(-hours * 3600)).toStdString(); }

Json tableOrder(const char *id, const char *status, const std::string &createdAt, const char *table = "t1", qint64 cents = 0)
{
    return Json{
        {"id", id},           {"fulfillment", "table"}, {"status", status}, {"createdAt", createdAt}, {"table", {{"id", table}}},
        {"totalCents", cents}};
}

template<typename L>
QStringList idsOf(const L &list)
{
    QStringList ids;
    for (const auto &item : list)
        ids << item.id();
    return ids;
}

// Collects the debug console's lines while alive.
class Diagnostics {
public:
    Diagnostics()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &line) { s_lines << line; });
    }
    ~Diagnostics() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

Json booking(const char *id, const char *startAt, const char *status = "confirmed")
{
    return Json{{"id", id}, {"startAt", startAt}, {"endAt", startAt}, {"status", status}, {"name", "Rossi"}};
}

}  // namespace

class TestLocalViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tableOrders_data()
    {
        QTest::addColumn<QString>("day");  // empty: no day
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no day: open of any age, others of the last 24 hours")
            << QString() << QStringList{"canceled-1h", "ready-midnight", "done-23h", "open-3d"};
        QTest::newRow("today, by local creation day, open or not")
            << QStringLiteral("2026-03-10") << QStringList{"canceled-1h", "ready-midnight"};
        QTest::newRow("yesterday") << QStringLiteral("2026-03-09") << QStringList{"done-23h", "done-25h"};
        QTest::newRow("a day without orders") << QStringLiteral("2026-03-01") << QStringList{};
    }
    void tableOrders()
    {
        QFETCH(QString, day);
        QFETCH(QStringList, expected);
        Json shop = tableOrder("shop-1h", "new", hoursAgo(1));
        shop["fulfillment"] = "pickup";
        const QList<Json> rows{
            tableOrder("open-3d", "new", hoursAgo(72)),
            tableOrder("done-23h", "completed", hoursAgo(23)),
            tableOrder("done-25h", "completed", hoursAgo(25)),
            tableOrder("canceled-1h", "canceled", hoursAgo(1)),
            // 00:30 in Rome on the 10th, still the 9th in UTC
            tableOrder("ready-midnight", "ready", "2026-03-09T23:30:00.000Z"),
            shop,
        };
        const auto day_ = day.isEmpty() ? std::nullopt : std::optional<QString>(day);
        QCOMPARE(idsOf(views::tableOrders(rows, day_, kNow)), expected);
    }

    void tablesMap()
    {
        const Json config{{"tavoli", {{"qrOrdering", false}}}, {"ordini", Json::object()}};
        const Json rooms = Json::array({
            {{"id", "r-late"}, {"name", "Veranda"}, {"sortOrder", 2}},
            {{"id", "r-none"}, {"name", "Sala"}},
            {{"id", "r-empty"}, {"name", "Giardino"}, {"sortOrder", 1}},
            "not a room",
        });
        const Json tables = Json::array({
            {{"id", "t1"}, {"roomId", "r-late"}, {"label", "B"}, {"openOrders", 9}},
            {{"id", "t2"}, {"roomId", "r-late"}, {"label", "A"}},
            {{"id", "t-lost"}, {"roomId", "nowhere"}, {"label", "C"}},
            {{"id", "t3"}, {"roomId", "r-none"}},
        });
        Json byTableId = Json{{"id", "o5"}, {"fulfillment", "table"}, {"status", "new"}, {"tableId", "t3"}};
        const QList<Json> orders{
            tableOrder("o1", "new", "2026-03-10T10:00:00.000Z", "t1", 1250),
            tableOrder("o2", "ready", "2026-03-10T11:00:00.000Z", "t1", 800),
            tableOrder("o3", "completed", "2026-03-10T11:30:00.000Z", "t1", 500),
            tableOrder("o4", "new", "2026-03-10T11:45:00.000Z", "t9", 100),
            byTableId,
        };

        const Json map = views::tablesMapJson(config, rooms, tables, orders);
        QCOMPARE_JSON(map.at("config"), config.at("tavoli"));
        const Json &list = map.at("rooms");
        QCOMPARE(list.size(), size_t(3));
        QCOMPARE_JSON(list[0].at("id"), "r-none");  // no sortOrder counts as 0
        QCOMPARE_JSON(list[1].at("id"), "r-empty");
        QCOMPARE_JSON(list[1].at("tables"), Json::array());
        QCOMPARE_JSON(list[2].at("id"), "r-late");
        const Json &late = list[2].at("tables");
        QCOMPARE(late.size(), size_t(2));
        QCOMPARE_JSON(late[0].at("id"), "t2");
        QVERIFY(!late[0].contains("openOrders"));
        QCOMPARE_JSON(late[1].at("id"), "t1");
        QCOMPARE_JSON(late[1].at("openOrders"), 2);
        QCOMPARE_JSON(late[1].at("openTotalCents"), 2050);
        QCOMPARE_JSON(late[1].at("lastOrderAt"), "2026-03-10T11:00:00.000Z");
        // an open order without a creation time still counts; "tableId" names its table
        QCOMPARE_JSON(list[0].at("tables")[0].at("openOrders"), 1);
        QVERIFY(list[0].at("tables")[0].at("lastOrderAt").is_null());

        const TablesMapView record = views::tablesMap(config, rooms, tables, orders);
        QVERIFY(!record.config().qrOrdering());
        QCOMPARE(record.rooms()[2].tables()[0].openOrders(), 0);
        QCOMPARE(record.rooms()[2].tables()[1].openTotalCents(), 2050);
    }

    void tableBill_data()
    {
        QTest::addColumn<QString>("tableId");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("billRequested");
        QTest::newRow("a stored table") << QStringLiteral("t1") << QStringList{"o1", "o2"} << qint64(2050) << true;
        QTest::newRow("a table not in the blob") << QStringLiteral("t7") << QStringList{"o7"} << qint64(300) << false;
    }
    void tableBill()
    {
        QFETCH(QString, tableId);
        QFETCH(QStringList, expected);
        QFETCH(qint64, total);
        QFETCH(bool, billRequested);
        const Json tables = Json::array({{{"id", "t1"}, {"label", "1"}, {"billRequestedAt", "2026-03-10T11:50:00.000Z"}}});
        const QList<Json> orders{
            tableOrder("o2", "preparing", "2026-03-10T11:00:00.000Z", "t1", 800),
            tableOrder("o1", "new", "2026-03-10T10:00:00.000Z", "t1", 1250),
            tableOrder("o3", "completed", "2026-03-10T09:00:00.000Z", "t1", 500),
            tableOrder("o7", "new", "2026-03-10T09:00:00.000Z", "t7", 300),
        };
        const TableBill bill = views::tableBill(orders, tables, tableId);
        QCOMPARE(idsOf(bill.orders()), expected);
        QCOMPARE(bill.totalCents(), total);
        QCOMPARE(bill.billRequestedAt().has_value(), billRequested);
    }

    void tickets_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"k-nodep", "k-d1", "k-d2"};
        QTest::newRow("no member blob") << QByteArray("null") << all;
        QTest::newRow("member not a map") << QByteArray("[\"d1\"]") << all;
        QTest::newRow("no departmentIds") << QByteArray("{}") << all;
        QTest::newRow("empty departmentIds") << QByteArray("{\"departmentIds\":[]}") << all;
        QTest::newRow("one department") << QByteArray("{\"departmentIds\":[\"d1\", 4]}") << QStringList{"k-d1"};
    }
    void tickets()
    {
        QFETCH(QByteArray, member);
        QFETCH(QStringList, expected);
        const QList<Json> rows{
            {{"id", "k-d2"}, {"status", "preparing"}, {"departmentId", "d2"}, {"createdAt", "2026-03-10T11:20:00.000Z"}},
            {{"id", "k-d1"}, {"status", "new"}, {"departmentId", "d1"}, {"createdAt", "2026-03-10T11:10:00.000Z"}},
            {{"id", "k-nodep"}, {"createdAt", "2026-03-10T11:00:00.000Z"}},
            {{"id", "k-served"}, {"status", "served"}, {"departmentId", "d1"}, {"createdAt", "2026-03-10T10:00:00.000Z"}},
            {{"id", "k-canceled"}, {"status", "canceled"}, {"departmentId", "d1"}, {"createdAt", "2026-03-10T10:00:00.000Z"}},
        };
        ManualClock clock(kNow);
        QCOMPARE(idsOf(views::tickets(rows, parseJson(member), clock)), expected);
    }

    void menuAndProducts()
    {
        const Json catalog{{"menu",
                            Json::array({{{"menuItemId", "m1"}, {"name", "Margherita"}, {"priceCents", 700}},
                                         "not a dish",
                                         {{"menuItemId", "m2"}, {"id", "stale"}, {"name", "Marinara"}}})},
                           {"products", Json::array({{{"id", "p1"}, {"name", "Pane"}, {"unit", "kg"}}, 3})}};
        QCOMPARE(idsOf(views::menu(catalog)), (QStringList{"menu:m1", "menu:m2"}));
        QCOMPARE(idsOf(views::products(catalog)), QStringList{"p1"});
        QVERIFY(views::menu(Json()).isEmpty());
        QVERIFY(views::products(Json::array()).isEmpty());
    }

    void ordersList_data()
    {
        QTest::addColumn<QString>("day");  // empty: no day
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("by requested time, then creation, table orders too")
            << QStringLiteral("2026-03-10") << QStringList{"s-early", "s-noon-a", "s-noon-b", "t-noon"};
        QTest::newRow("a day with no orders") << QStringLiteral("2026-03-12") << QStringList{};
        QTest::newRow("no day matches nothing") << QString() << QStringList{};
    }
    void ordersList()
    {
        QFETCH(QString, day);
        QFETCH(QStringList, expected);
        auto order = [](const char *id, const char *requestedFor, const char *createdAt, const char *fulfillment) {
            return Json{{"id", id},          {"fulfillment", fulfillment},   {"status", "new"},
                        {"name", "Bianchi"}, {"requestedFor", requestedFor}, {"createdAt", createdAt}};
        };
        const QList<Json> rows{
            order("s-noon-b", "2026-03-10T11:00:00.000Z", "2026-03-09T09:00:00.000Z", "pickup"),
            order("t-noon", "2026-03-10T11:30:00.000Z", "2026-03-09T08:00:00.000Z", "table"),
            order("s-noon-a", "2026-03-10T11:00:00.000Z", "2026-03-09T08:00:00.000Z", "delivery"),
            order("s-early", "2026-03-09T23:30:00.000Z", "2026-03-09T08:00:00.000Z", "pickup"),
            order("s-other", "2026-03-11T08:00:00.000Z", "2026-03-09T08:00:00.000Z", "pickup"),
        };
        const Json config{{"ordini", {{"slotMinutes", 15}}}};
        const auto day_ = day.isEmpty() ? std::nullopt : std::optional<QString>(day);
        QCOMPARE(idsOf(views::ordersList(rows, config, day_, kNow).orders()), expected);
    }

    void ordersSummary()
    {
        auto order = [](const char *status, const char *requestedFor, Json items) {
            Json o{{"id", "x"}, {"status", status}, {"requestedFor", requestedFor}};
            if (!items.is_null())
                o["items"] = std::move(items);
            return o;
        };
        const QList<Json> rows{
            order("new", "2026-03-10T09:00:00.000Z",
                  Json::array({{{"name", "Pizza"}, {"quantity", 2}},
                               {{"name", "Pane"}, {"unit", "kg"}, {"quantity", 0.5}},
                               {{"name", "Pane"}, {"quantity", 1}}})),
            order("confirmed", "2026-03-10T16:00:00.000Z",
                  Json::array({{{"name", "pizza"}, {"quantity", 3}},
                               {{"name", "Margherita"},
                                {"quantity", 1},
                                {"extras", {{"size", {{"name", "Grande"}}}, {"removals", {"cipolla"}}}}},
                               {{"name", "Pane"}, {"unit", "kg"}, {"quantity", 0.25}},
                               "not a line"})),
            order("canceled", "2026-03-10T10:00:00.000Z", Json::array({{{"name", "Pizza"}, {"quantity", 10}}})),
            order("new", "2026-03-11T10:00:00.000Z", Json::array({{{"name", "Pizza"}, {"quantity", 10}}})),
            order("ready", "2026-03-10T12:00:00.000Z", Json()),
        };
        const ProductionSummary s = views::ordersSummary(rows, QStringLiteral("2026-03-10"));
        QCOMPARE(s.ordersCount(), 3);
        QStringList lines;
        for (const ProductionLine &l : s.lines())
            lines << QStringLiteral("%1|%2|%3").arg(l.name(), l.unit()).arg(l.quantity());
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("Margherita \u2014 Grande \u00B7 SENZA cipolla|pezzo|1"), "Pane|kg|0.75",
                              "Pane|pezzo|1", "Pizza|pezzo|5"}));
    }

    void agenda_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("expected");
        // 29 March 2026: 02:00 becomes 03:00, the day has 23 hours.
        QTest::newRow("clocks forward: the day's hours and not 00:30 of the next")
            << QStringLiteral("2026-03-29") << 1 << QStringList{"f-0015", "f-2330"};
        QTest::newRow("clocks forward, two days")
            << QStringLiteral("2026-03-29") << 2 << QStringList{"f-0015", "f-2330", "f-next-0030"};
        // 25 October 2026: 03:00 becomes 02:00, the day has 25 hours.
        QTest::newRow("clocks back: 23:30 of that day is shown")
            << QStringLiteral("2026-10-25") << 1 << QStringList{"b-0015", "b-2330"};
        QTest::newRow("from a time of day starts at its midnight")
            << QStringLiteral("2026-10-25T20:00:00Z") << 1 << QStringList{"b-0015", "b-2330"};
        QTest::newRow("no from: today") << QString() << 1 << QStringList{"today"};
        QTest::newRow("a from that does not parse: today") << QStringLiteral("domani") << 1 << QStringList{"today"};
    }
    void agenda()
    {
        QFETCH(QString, from);
        QFETCH(int, days);
        QFETCH(QStringList, expected);
        const QList<Json> rows{
            booking("f-2330", "2026-03-29T21:30:00.000Z"),       // 23:30 summer time
            booking("f-next-0030", "2026-03-29T22:30:00.000Z"),  // 00:30 of the 30th
            booking("f-0015", "2026-03-28T23:15:00.000Z"),       // 00:15 winter time
            booking("b-2330", "2026-10-25T22:30:00.000Z"),       // 23:30 winter time
            booking("b-next-0030", "2026-10-25T23:30:00.000Z"),
            booking("b-0015", "2026-10-24T22:15:00.000Z"),  // 00:15 summer time
            booking("b-before", "2026-10-24T21:59:00.000Z"),
            booking("today", "2026-03-10T15:00:00.000Z"),
            booking("no-time", "presto"),
        };
        const auto from_ = from.isEmpty() ? std::nullopt : std::optional<QString>(from);
        QCOMPARE(idsOf(views::agenda(rows, days, from_, kNow).bookings()), expected);
    }

    void pendingCounts()
    {
        const QList<Json> bookings{
            booking("next-month", "2026-04-10T09:00:00.000Z", "pending"),
            booking("past", "2026-03-01T09:00:00.000Z", "pending"),
            booking("earlier-today", "2026-03-10T08:00:00.000Z", "pending"),
            booking("later-today", "2026-03-10T15:00:00.000Z", "pending"),
            booking("confirmed", "2026-04-10T09:00:00.000Z"),
        };
        const AgendaView a = views::agenda(bookings, 1, std::nullopt, kNow);
        QCOMPARE(a.pendingCount(), 2);
        QCOMPARE(idsOf(a.bookings()), (QStringList{"earlier-today", "later-today"}));

        QList<Json> reservations = bookings;
        reservations << booking("wait-1", "2026-03-12T19:00:00.000Z", "waitlisted")
                     << booking("wait-past", "2026-03-09T19:00:00.000Z", "waitlisted");
        const ReservationAgendaView r = views::reservationAgenda(reservations, 1, std::nullopt, kNow);
        QCOMPARE(r.pendingCount(), 2);
        QCOMPARE(r.waitlistCount(), 1);
        QCOMPARE(idsOf(r.reservations()), (QStringList{"earlier-today", "later-today"}));
    }

    // The agenda remembers each stored booking's start and record while the row is unchanged:
    // a write shows at the next build, in every window, and an unreadable row is reported at
    // every build, not only the first.
    void agendaReadsAChangedBookingAgain()
    {
        QTemporaryDir dir;
        auto clock = std::make_shared<ManualClock>(kNow);
        auto store = std::make_shared<LocalStore>(dir.path(), clock);
        const QString site = QStringLiteral("s1");
        auto put = [&](Json row) { test::await(store->putRow(site, "bookings", std::move(row))); };
        struct Seen {
            QStringList today, week;
            qint64 pending = 0;
            QString firstStatus;
            bool operator==(const Seen &) const = default;
        };
        auto seen = [&] {
            const AgendaView today = test::await(buildAgenda(store, site, 1, std::nullopt, clock));
            const AgendaView week = test::await(buildAgenda(store, site, 7, std::nullopt, clock));
            return Seen{idsOf(today.bookings()), idsOf(week.bookings()), week.pendingCount(),
                        week.bookings().isEmpty() ? QString() : week.bookings().first().status()};
        };
        put(booking("a", "2026-03-10T15:00:00.000Z", "pending"));
        put(booking("b", "2026-03-12T09:00:00.000Z"));
        QCOMPARE(seen(), (Seen{{"a"}, {"a", "b"}, 1, "pending"}));
        QCOMPARE(seen(), (Seen{{"a"}, {"a", "b"}, 1, "pending"}));  // again, from what was kept
        put(booking("a", "2026-03-10T15:00:00.000Z", "confirmed"));
        QCOMPARE(seen(), (Seen{{"a"}, {"a", "b"}, 0, "confirmed"}));
        put(booking("a", "2026-03-13T15:00:00.000Z", "pending"));  // moved after "b"
        QCOMPARE(seen(), (Seen{{}, {"b", "a"}, 1, "confirmed"}));
        put(booking("b", "2026-03-20T09:00:00.000Z"));  // out of the week
        QCOMPARE(seen(), (Seen{{}, {"a"}, 1, "pending"}));
        {
            Diagnostics diagnostics;
            Json noEnd = booking("a", "2026-03-13T15:00:00.000Z", "pending");
            noEnd.erase("endAt");
            put(noEnd);
            // Not shown, still counted as pending; said at each build.
            QCOMPARE(seen(), (Seen{{}, {}, 1, QString()}));
            QCOMPARE(seen(), (Seen{{}, {}, 1, QString()}));
            QCOMPARE(diagnostics.lines().filter(QStringLiteral("Vista agenda")).size(), 2);
        }
        put(booking("a", "2026-03-10T15:00:00.000Z", "pending"));
        QCOMPARE(seen(), (Seen{{"a"}, {"a"}, 1, "pending"}));
    }

    void bookingConfig_data()
    {
        QTest::addColumn<QByteArray>("modules");
        QTest::addColumn<QByteArray>("catalog");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("services");
        const QByteArray catalog =
            R"({"bookingServices":[{"id":"s1","name":"Taglio"},7],"closures":[],"team":[{"id":"u1","name":"Anna"}]})";
        QTest::newRow("no modules blob, no catalog") << QByteArray("null") << QByteArray("null") << false << 0;
        QTest::newRow("module active") << QByteArray(R"(["ordini","prenotazioni"])") << catalog << true << 1;
        QTest::newRow("module not active") << QByteArray(R"(["ordini"])") << catalog << false << 1;
    }
    void bookingConfig()
    {
        QFETCH(QByteArray, modules);
        QFETCH(QByteArray, catalog);
        QFETCH(bool, active);
        QFETCH(int, services);
        const BookingConfigView v = views::bookingConfig(parseJson(modules), Json(), parseJson(catalog));
        QCOMPARE(v.active(), active);
        QCOMPARE(v.services().size(), services);
        QCOMPARE(v.team().size(), services);
        QVERIFY(v.closures().isEmpty());
    }

    // One corrupt row costs that row, with one diagnostic line, never the whole view.
    void unexpectedShapesAreSkipped()
    {
        Diagnostics diagnostics;
        Json badCents = tableOrder("bad-cents", "new", "2026-03-10T10:00:00.000Z", "t1");
        badCents["totalCents"] = "dodici";
        Json badTime = tableOrder("bad-time", "new", "2026-03-10T10:00:00.000Z", "t1", 100);
        badTime["createdAt"] = 7;
        Json badTable = tableOrder("bad-table", "new", "2026-03-10T10:00:00.000Z", "t1", 100);
        badTable["table"]["id"] = 12;
        const QList<Json> orders{Json(5), Json("riga"), badCents,
                                 badTime, badTable,     tableOrder("good", "new", "2026-03-10T11:00:00.000Z", "t1", 300)};
        const Json rooms = Json::array({{{"id", "r1"}}, {{"id", "r2"}, {"sortOrder", "primo"}}});
        const Json tables = Json::array({{{"id", "t1"}, {"roomId", "r1"}, {"label", "A"}},
                                         {{"id", "t2"}, {"roomId", "r1"}, {"label", 9}},
                                         {{"id", "t3"}, {"roomId", "r1"}, {"seats", "quattro"}}});
        const TablesMapView map = views::tablesMap(Json{{"tavoli", "sì"}}, rooms, tables, orders);
        QCOMPARE(map.rooms().size(), 1);
        QCOMPARE(idsOf(map.rooms()[0].tables()), QStringList{"t1"});
        QCOMPARE(map.rooms()[0].tables()[0].openOrders(), 1);
        QCOMPARE(map.rooms()[0].tables()[0].openTotalCents(), 300);
        // 2 non-map rows, 3 bad orders, 1 room, 2 tables, the config entry
        QCOMPARE(diagnostics.lines().size(), 9);
        for (const QString &line : diagnostics.lines())
            QVERIFY2(line.startsWith(QLatin1String("Vista sale: ")), qPrintable(line));

        Json badNumber = tableOrder("bad-number", "new", hoursAgo(1));
        badNumber["number"] = "primo";
        QCOMPARE(
            idsOf(views::tableOrders({badNumber, Json::array(), tableOrder("good", "new", hoursAgo(2))}, std::nullopt, kNow)),
            QStringList{"good"});
        QCOMPARE(diagnostics.lines().size(), 11);

        Json badLines{{"status", "new"}, {"requestedFor", "2026-03-10T09:00:00.000Z"}, {"items", "due pizze"}};
        Json badQuantity{{"status", "new"},
                         {"requestedFor", "2026-03-10T09:00:00.000Z"},
                         {"items", Json::array({{{"name", "Pizza"}, {"quantity", "2"}}})}};
        Json good{{"status", "new"},
                  {"requestedFor", "2026-03-10T09:00:00.000Z"},
                  {"items", Json::array({{{"name", "Pizza"}, {"quantity", 2}}})}};
        const ProductionSummary s = views::ordersSummary({badLines, badQuantity, good}, QStringLiteral("2026-03-10"));
        QCOMPARE(s.ordersCount(), 1);
        QCOMPARE(s.lines().size(), 1);
        QCOMPARE(s.lines()[0].quantity(), 2.0);

        Json noEnd = booking("no-end", "2026-03-10T15:00:00.000Z");
        noEnd.erase("endAt");
        QCOMPARE(idsOf(views::agenda({noEnd, booking("ok", "2026-03-10T16:00:00.000Z")}, 1, std::nullopt, kNow).bookings()),
                 QStringList{"ok"});
        QCOMPARE(diagnostics.lines().size(), 14);
    }

    // The builders remember what they read of each stored row while it is unchanged: a changed
    // row is read again, in every view that shows it.
    void buildersReadAChangedRowAgain()
    {
        QTemporaryDir dir;
        auto clock = std::make_shared<ManualClock>(kNow);
        auto store = std::make_shared<LocalStore>(dir.path(), clock);
        const QString site = QStringLiteral("s1");
        const QString day = QStringLiteral("2026-03-10");
        test::await(store->putBlob(site, "rooms", Json::array({{{"id", "r1"}, {"name", "Sala"}}})));
        test::await(store->putBlob(site, "tables", Json::array({{{"id", "t1"}, {"roomId", "r1"}, {"label", "1"}}})));
        auto write = [&](const char *status, const char *at, Json cents) {
            Json row = tableOrder("o1", status, at, "t1");
            row["totalCents"] = std::move(cents);
            row["requestedFor"] = at;
            row["items"] = Json::array({{{"name", "Pizza"}, {"quantity", 2}}});
            test::await(store->putRow(site, "orders", row));
        };
        struct Seen {
            QStringList tableOrders, shopOrders;
            qint64 summaryOrders = 0, openTotal = 0;
        };
        auto seen = [&] {
            const TablesMapView map = test::await(buildTablesMap(store, site));
            return Seen{idsOf(test::await(buildTableOrders(store, site, day, clock))),
                        idsOf(test::await(buildOrdersList(store, site, day, clock)).orders()),
                        test::await(buildOrdersSummary(store, site, day)).ordersCount(),
                        map.rooms().value(0).tables().value(0).openTotalCents()};
        };
        auto same = [](const Seen &a, const Seen &b) {
            return a.tableOrders == b.tableOrders && a.shopOrders == b.shopOrders && a.summaryOrders == b.summaryOrders &&
                a.openTotal == b.openTotal;
        };

        write("new", "2026-03-10T11:00:00.000Z", 450);
        QVERIFY(same(seen(), Seen{{"o1"}, {"o1"}, 1, 450}));
        QVERIFY(same(seen(), Seen{{"o1"}, {"o1"}, 1, 450}));  // read again from what was kept
        write("completed", "2026-03-10T23:30:00.000Z", 900);  // 00:30 of the 11th in Rome
        QVERIFY(same(seen(), Seen{{}, {}, 0, 0}));
        write("ready", "2026-03-09T23:30:00.000Z", 900);  // 00:30 of the 10th
        QVERIFY(same(seen(), Seen{{"o1"}, {"o1"}, 1, 900}));
        {
            Diagnostics diagnostics;
            write("ready", "2026-03-09T23:30:00.000Z", "novecento");
            QCOMPARE(seen().openTotal, 0);  // the room map skips it, and says so
            QVERIFY(diagnostics.lines().filter(QStringLiteral("Vista sale")).size() == 1);
        }
        write("ready", "2026-03-09T23:30:00.000Z", 700);
        QVERIFY(same(seen(), Seen{{"o1"}, {"o1"}, 1, 700}));
    }

    // The shop views keep what they read of each unchanged row: its order (the same revision),
    // its production lines. A changed row is read again, a deleted one leaves both, and a row
    // whose lines do not read is skipped and said at every build.
    void shopViewsReadOnlyChangedRows()
    {
        QTemporaryDir dir;
        auto clock = std::make_shared<ManualClock>(kNow);
        auto store = std::make_shared<LocalStore>(dir.path(), clock);
        const QString site = QStringLiteral("s1");
        const QString day = QStringLiteral("2026-03-10");
        auto order = [](const char *id, const char *status, const char *requestedFor, Json quantity) {
            return Json{{"id", id},
                        {"fulfillment", "pickup"},
                        {"status", status},
                        {"requestedFor", requestedFor},
                        {"createdAt", "2026-03-09T08:00:00.000Z"},
                        {"items", Json::array({{{"name", "Pane"}, {"unit", "kg"}, {"quantity", std::move(quantity)}}})}};
        };
        test::await(store->upsertRows(
            site, "orders",
            Json::array({order("o1", "new", "2026-03-10T08:00:00.000Z", 1), order("o2", "new", "2026-03-10T09:00:00.000Z", 0.5),
                         order("o3", "new", "2026-03-10T10:00:00.000Z", 2)})));
        struct Seen {
            QStringList ids;
            QList<quint64> revisions;
            qint64 count = 0;
            QStringList lines;
        };
        auto seen = [&] {
            Seen out;
            const OrdersListView list = test::await(buildOrdersList(store, site, day, clock));
            for (const OrderRow &o : list.orders()) {
                out.ids << o.id();
                out.revisions << o.revision();
            }
            const ProductionSummary s = test::await(buildOrdersSummary(store, site, day));
            out.count = s.ordersCount();
            for (const ProductionLine &l : s.lines())
                out.lines << l.qtyLabel();
            return out;
        };

        const Seen first = seen();
        QCOMPARE(first.ids, (QStringList{"o1", "o2", "o3"}));
        QCOMPARE(first.lines, QStringList{"3.5 kg"});
        const Seen again = seen();
        QCOMPARE(again.revisions, first.revisions);

        test::await(store->putRow(site, "orders", order("o2", "canceled", "2026-03-10T09:00:00.000Z", 0.5)));
        const Seen canceled = seen();
        QCOMPARE(canceled.ids, first.ids);
        QCOMPARE(canceled.revisions[0], first.revisions[0]);
        QVERIFY(canceled.revisions[1] != first.revisions[1]);
        QCOMPARE(canceled.revisions[2], first.revisions[2]);
        QCOMPARE(canceled.count, 2);
        QCOMPARE(canceled.lines, QStringList{"3 kg"});

        test::await(store->putRow(site, "orders", order("o1", "new", "2026-03-11T08:00:00.000Z", 1)));  // tomorrow
        test::await(store->deleteRow(site, "orders", "o3"));
        for (int read = 0; read < 2; ++read) {
            const Seen left = seen();
            QCOMPARE(left.ids, QStringList{"o2"});
            QCOMPARE(left.revisions[0], canceled.revisions[1]);
            QCOMPARE(left.count, 0);
            QVERIFY(left.lines.isEmpty());
        }

        Diagnostics diagnostics;
        test::await(store->putRow(site, "orders", order("o4", "new", "2026-03-10T11:00:00.000Z", "due")));
        for (int read = 1; read <= 2; ++read) {
            QCOMPARE(seen().count, 0);
            QCOMPARE(diagnostics.lines().filter(QStringLiteral("Vista produzione")).size(), read);
        }
    }

    // The builders read what the site has stored, and only that site.
    void buildersReadTheStore()
    {
        QTemporaryDir dir;
        auto clock = std::make_shared<ManualClock>(kNow);
        auto store = std::make_shared<LocalStore>(dir.path(), clock);
        const QString site = QStringLiteral("s1");
        test::await(store->putBlob(site, "rooms", Json::array({{{"id", "r1"}, {"name", "Sala"}}})));
        test::await(store->putBlob(site, "tables", Json::array({{{"id", "t1"}, {"roomId", "r1"}, {"label", "1"}}})));
        test::await(store->putRow(site, "orders", tableOrder("o1", "new", hoursAgo(1), "t1", 450)));
        test::await(store->putRow("s2", "orders", tableOrder("o2", "new", hoursAgo(1), "t1", 900)));
        test::await(store->putBlob("s2", "modules", Json::array({"prenotazioni"})));

        const TablesMapView map = test::await(buildTablesMap(store, site));
        QCOMPARE(map.rooms().size(), 1);
        QCOMPARE(map.rooms()[0].tables()[0].openTotalCents(), 450);
        QCOMPARE(idsOf(test::await(buildTableOrders(store, site, std::nullopt, clock))), QStringList{"o1"});
        QCOMPARE(test::await(buildTableBill(store, site, QStringLiteral("t1"))).totalCents(), 450);
        QVERIFY(!test::await(buildBookingConfig(store, site)).active());
        QVERIFY(test::await(buildBookingConfig(store, QStringLiteral("s2"))).active());
        QCOMPARE(test::await(buildAgenda(store, site, 7, std::nullopt, clock)).bookings().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLocalViews)
#include "tst_local_views.moc"
