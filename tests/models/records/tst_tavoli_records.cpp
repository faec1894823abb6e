// Table-service and kitchen records read from their JSON forms.
#include "models/tavoli.h"
#include "models/ticket.h"

#include "../record_fields.h"
#include "base/clock.h"

#include <QTest>

#include <limits>

using namespace qv;
using qv::test::parsed;

namespace {

const QVariant null;

QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

}  // namespace

class TestTavoliRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("empty row: documented defaults")
            << QByteArray("{}") << QVariantMap{{"id", ""},       {"number", 0},        {"status", "new"},   {"source", "waiter"},
                                               {"note", null},   {"totalCents", null}, {"createdAt", null}, {"tableLabel", null},
                                               {"isOpen", true}, {"fromQr", false}};
        QTest::newRow("full row") << QByteArray(R"({"id":"o1","clientId":"c","number":12.9,"name":"Tavolo 4","status":"preparing",
                          "source":"table_qr","note":"senza fretta","totalCents":2350.7,"paid":false,
                          "createdAt":"2024-01-15T18:30:00.000Z","table":{"id":"t4","label":"4","roomId":null},
                          "items":[{"name":"Margherita"},{"name":"Acqua"}]})")
                                  << QVariantMap{{"id", "o1"},
                                                 {"number", 12},
                                                 {"status", "preparing"},
                                                 {"source", "table_qr"},
                                                 {"note", "senza fretta"},
                                                 {"totalCents", 2350},
                                                 {"createdAt", local(2024, 1, 15, 19, 30)},
                                                 {"tableLabel", "4"},
                                                 {"isOpen", true},
                                                 {"fromQr", true}};
        QTest::newRow("unknown status stays and counts as open")
            << QByteArray(R"({"status":"parcheggiato"})") << QVariantMap{{"status", "parcheggiato"}, {"isOpen", true}};
        QTest::newRow("completed is closed") << QByteArray(R"({"status":"completed"})") << QVariantMap{{"isOpen", false}};
        QTest::newRow("canceled is closed") << QByteArray(R"({"status":"canceled"})") << QVariantMap{{"isOpen", false}};
        QTest::newRow("table as text: no label, no failure")
            << QByteArray(R"({"table":"T4","tableId":"t4"})") << QVariantMap{{"tableLabel", null}};
        QTest::newRow("empty table label kept") << QByteArray(R"({"table":{"label":""}})") << QVariantMap{{"tableLabel", ""}};
        QTest::newRow("unparsable createdAt is null")
            << QByteArray(R"({"createdAt":"ieri sera"})") << QVariantMap{{"createdAt", null}};
        QTest::newRow("createdAt that is not text is null")
            << QByteArray(R"({"createdAt":17})") << QVariantMap{{"createdAt", null}};
    }
    void tableOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(TableOrder::fromJson(parsed(json)), fields);
    }

    void tableOrderItems()
    {
        const auto order = TableOrder::fromJson(parsed(R"({"items":[1,{"name":"A","priceCents":350.9,"note":"ben cotta",
            "extras":{"removals":["aglio"]}},"x",{"id":"l2","menuItemId":"m2"}]})"));
        QCOMPARE(order.items().size(), 2);  // non-objects skipped
        QCOMPARE_FIELDS(
            order.items()[0],
            (QVariantMap{
                {"name", "A"}, {"quantity", 1}, {"priceCents", 350}, {"note", "ben cotta"}, {"extrasLabel", "SENZA aglio"}}));
        QCOMPARE_FIELDS(order.items()[1],
                        (QVariantMap{{"name", ""}, {"priceCents", null}, {"note", null}, {"extrasLabel", null}}));
    }

    void lineQuantity_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("quantity");
        QTest::newRow("2.5 rounds up") << QByteArray(R"({"quantity":2.5})") << qint64(3);
        QTest::newRow("2.4 rounds down") << QByteArray(R"({"quantity":2.4})") << qint64(2);
        QTest::newRow("-2.5 away from zero") << QByteArray(R"({"quantity":-2.5})") << qint64(-3);
        QTest::newRow("whole") << QByteArray(R"({"quantity":4})") << qint64(4);
        QTest::newRow("absent") << QByteArray("{}") << qint64(1);
        QTest::newRow("null") << QByteArray(R"({"quantity":null})") << qint64(1);
    }
    void lineQuantity()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, quantity);
        QCOMPARE(TableOrderItem::fromJson(parsed(json)).quantity(), quantity);
    }

    void wrongTypesFail_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("items an object") << QByteArray(R"({"items":{"name":"A"}})");
        QTest::newRow("status a number") << QByteArray(R"({"status":3})");
        QTest::newRow("note a flag") << QByteArray(R"({"note":true})");
        QTest::newRow("totalCents text") << QByteArray(R"({"totalCents":"12"})");
        QTest::newRow("table label a number") << QByteArray(R"({"table":{"label":4}})");
        QTest::newRow("table roomId a number") << QByteArray(R"({"table":{"roomId":4}})");
        QTest::newRow("paid text") << QByteArray(R"({"paid":"yes"})");
        QTest::newRow("name a number") << QByteArray(R"({"name":5})");
        QTest::newRow("line quantity text") << QByteArray(R"({"items":[{"quantity":"2"}]})");
        QTest::newRow("line menuItemId a number") << QByteArray(R"({"items":[{"menuItemId":7}]})");
        QTest::newRow("id a number") << QByteArray(R"({"id":12})");
        QTest::newRow("id a huge unsigned") << QByteArray(R"({"id":18446744073709551615})");
        QTest::newRow("line id a number") << QByteArray(R"({"items":[{"id":3}]})");
    }
    void wrongTypesFail()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, TableOrder::fromJson(parsed(json)));
    }

    void extrasLabel_data()
    {
        QTest::addColumn<QByteArray>("extras");
        QTest::addColumn<QVariant>("label");
        QTest::newRow("size, extras, removals; odd elements skipped")
            << QByteArray(R"({"size":{"name":"Grande"},"extras":[{"name":"Bufala"},{"name":5},"x"],"removals":["cipolla",3]})")
            << QVariant(QString::fromUtf8("Grande \u00B7 Bufala \u00B7 SENZA cipolla"));
        QTest::newRow("order: size, extras, removals, unsorted")
            << QByteArray(R"({"removals":["b","a"],"extras":[{"name":"Z"},{"name":"Z"}],"size":{"name":"Media"}})")
            << QVariant(QString::fromUtf8("Media \u00B7 Z \u00B7 Z \u00B7 SENZA b \u00B7 SENZA a"));
        QTest::newRow("only one removal") << QByteArray(R"({"removals":["cipolla"]})") << QVariant("SENZA cipolla");
        QTest::newRow("an empty name is still a part")
            << QByteArray(R"({"size":{"name":""},"extras":[{"name":"B"}]})") << QVariant(QString::fromUtf8(" \u00B7 B"));
        QTest::newRow("size not an object") << QByteArray(R"({"size":"Grande"})") << null;
        QTest::newRow("empty object") << QByteArray("{}") << null;
        QTest::newRow("text") << QByteArray(R"("Grande")") << null;
        QTest::newRow("list") << QByteArray(R"([{"name":"Grande"}])") << null;
        QTest::newRow("null") << QByteArray("null") << null;
    }
    void extrasLabel()
    {
        QFETCH(QByteArray, extras);
        QFETCH(QVariant, label);
        const auto actual = TableOrderItem::extrasLabel(parsed(extras));
        QCOMPARE(actual ? QVariant(*actual) : QVariant(), label);
    }

    void siteTable_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("defaults: centre of the plan")
            << QByteArray("{}")
            << QVariantMap{{"id", ""},           {"label", ""}, {"seats", 2},     {"shape", "square"},       {"round", false},
                           {"x", 50.0},          {"y", 50.0},   {"active", true}, {"billRequestedAt", null}, {"openOrders", 0},
                           {"openTotalCents", 0}};
        QTest::newRow("values") << QByteArray(R"({"id":"t1","roomId":"r","label":"12","seats":4.9,"shape":"round","x":12.5,"y":80,
                          "active":false,"openOrders":2,"openTotalCents":4550.5,"lastOrderAt":"x",
                          "billRequestedAt":"2024-07-01T20:15:00Z"})")
                                << QVariantMap{{"id", "t1"},
                                               {"label", "12"},
                                               {"seats", 4},
                                               {"round", true},
                                               {"x", 12.5},
                                               {"y", 80.0},
                                               {"active", false},
                                               {"openOrders", 2},
                                               {"openTotalCents", 4550},
                                               {"billRequestedAt", local(2024, 7, 1, 22, 15)}};
        // The table-service timestamp reader takes more forms and never fails.
        QTest::newRow("day alone: local midnight")
            << QByteArray(R"({"billRequestedAt":"2024-07-01"})") << QVariantMap{{"billRequestedAt", local(2024, 7, 1, 0, 0)}};
        QTest::newRow("space and no zone: local wall time") << QByteArray(R"({"billRequestedAt":"2024-07-01 20:15"})")
                                                            << QVariantMap{{"billRequestedAt", local(2024, 7, 1, 20, 15)}};
        QTest::newRow("numeric offset") << QByteArray(R"({"billRequestedAt":"2024-07-01T20:15:30.5+02:00"})")
                                        << QVariantMap{{"billRequestedAt", local(2024, 7, 1, 20, 15, 30).addMSecs(500)}};
        QTest::newRow("not parsable") << QByteArray(R"({"billRequestedAt":"presto"})") << QVariantMap{{"billRequestedAt", null}};
        QTest::newRow("not text") << QByteArray(R"({"billRequestedAt":{}})") << QVariantMap{{"billRequestedAt", null}};
    }
    void siteTable()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        const SiteTable table = SiteTable::fromJson(parsed(json));
        QCOMPARE_FIELDS(table, fields);
        if (table.billRequestedAt())
            QCOMPARE(table.billRequestedAt()->timeSpec(), Qt::LocalTime);
    }

    void tablesMap()
    {
        const auto plain = TablesMapView::fromJson(parsed("{}"));
        QCOMPARE_FIELDS(plain.config(), (QVariantMap{{"qrOrdering", true}, {"waiterOrdering", true}}));
        QVERIFY(plain.rooms().isEmpty());

        const auto map = TablesMapView::fromJson(parsed(R"({"config":{"qrOrdering":false},"rooms":[7,
            {"id":"r1","name":"Sala","floorplanUrl":"sala 1.png","sortOrder":2,"tables":[{"id":"t1"},"x",{"id":"t2"}]},
            {"id":"r2","active":false}]})"));
        QCOMPARE_FIELDS(map.config(), (QVariantMap{{"qrOrdering", false}, {"waiterOrdering", true}}));
        QCOMPARE(map.rooms().size(), 2);
        QCOMPARE_FIELDS(map.rooms()[0],
                        (QVariantMap{{"id", "r1"}, {"name", "Sala"}, {"floorplanUrl", "sala 1.png"}, {"active", true}}));
        QCOMPARE(map.rooms()[0].tables().size(), 2);
        QCOMPARE_FIELDS(map.rooms()[1], (QVariantMap{{"floorplanUrl", null}, {"active", false}}));

        for (const char *bad : {R"({"config":"x"})", R"({"rooms":{}})", R"({"config":{"qrOrdering":1}})",
                                R"({"rooms":[{"sortOrder":"2"}]})", R"({"rooms":[{"tables":"t"}]})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, TablesMapView::fromJson(parsed(bad)));
    }

    void tableBill()
    {
        const auto bill = TableBill::fromJson(parsed(R"({"table":{"id":"t1","label":"4"},
            "billRequestedAt":"2024-01-15T21:00:00Z","orders":[{"id":"a"},3,{"id":"b"}],"totalCents":4200.9})"));
        QCOMPARE_FIELDS(bill, (QVariantMap{{"billRequestedAt", local(2024, 1, 15, 22, 0)}, {"totalCents", 4200}}));
        QCOMPARE(bill.orders().size(), 2);
        QCOMPARE(bill.orders()[1].id(), QString("b"));
        QCOMPARE_FIELDS(TableBill::fromJson(parsed(R"({"table":"4"})")),
                        (QVariantMap{{"totalCents", 0}, {"billRequestedAt", null}}));
        QVERIFY_THROWS_EXCEPTION(FormatError, TableBill::fromJson(parsed(R"({"table":{"label":4}})")));
        QVERIFY_THROWS_EXCEPTION(FormatError, TableBill::fromJson(parsed(R"({"orders":[{"items":3}]})")));
    }

    void menuItem_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<int>("sizes");
        QTest::addColumn<int>("extras");
        QTest::newRow("options a list: no choices")
            << QByteArray(R"({"id":"menu:7","name":"Margherita","options":[1,2]})")
            << QVariantMap{{"id", "menu:7"},     {"name", "Margherita"}, {"hasOptions", false}, {"description", null},
                           {"priceCents", null}, {"category", null},     {"photo", null},       {"removals", QStringList()}}
            << 0 << 0;
        QTest::newRow("only removals, non-texts skipped")
            << QByteArray(R"({"options":{"removals":["aglio",4,"olive"]}})")
            << QVariantMap{{"hasOptions", true}, {"removals", QStringList{"aglio", "olive"}}} << 0 << 0;
        QTest::newRow("sizes and extras, non-objects skipped")
            << QByteArray(R"({"description":"Pomodoro","priceCents":800.5,"category":"Pizze","photo":"m 1.jpg",
                          "options":{"sizes":[{"id":"s","name":"Grande","priceCents":1000},"x"],"extras":[3,{"id":"e"}]}})")
            << QVariantMap{{"hasOptions", true},
                           {"description", "Pomodoro"},
                           {"priceCents", 800},
                           {"category", "Pizze"},
                           {"photo", "m 1.jpg"}}
            << 1 << 1;
    }
    void menuItem()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QFETCH(int, sizes);
        QFETCH(int, extras);
        const auto item = MenuOrderableItem::fromJson(parsed(json));
        QCOMPARE_FIELDS(item, fields);
        QCOMPARE(item.sizes().size(), sizes);
        QCOMPARE(item.extras().size(), extras);
    }

    void menuItemWrongTypes()
    {
        for (const char *bad : {R"({"options":{"sizes":"Grande"}})", R"({"options":{"removals":"aglio"}})",
                                R"({"options":{"extras":[{"priceCents":"1"}]}})", R"({"photo":3})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, MenuOrderableItem::fromJson(parsed(bad)));
    }

    void unitPrice()
    {
        const auto dish = MenuOrderableItem::fromJson(parsed(R"({"priceCents":800,"options":{
            "sizes":[{"id":"g","name":"Grande","priceCents":1100},{"id":"p","name":"Piccola"}],
            "extras":[{"id":"b","name":"Bufala","priceCents":250},{"id":"o","name":"Origano"}]}})"));
        const auto big = dish.sizes()[0], small = dish.sizes()[1];
        QCOMPARE(dish.unitPriceCents(std::nullopt, {}), std::optional<qint64>(800));
        QCOMPARE(dish.unitPriceCents(big, dish.extras()), std::optional<qint64>(1350));
        QCOMPARE(dish.unitPriceCents(small, {dish.extras()[0]}), std::optional<qint64>(1050));  // size without a price
        const auto unpriced = MenuOrderableItem::fromJson(parsed(R"({"options":{"extras":[{"priceCents":250}]}})"));
        QCOMPARE(unpriced.unitPriceCents(std::nullopt, unpriced.extras()), std::nullopt);
    }

    void unitPriceSaturates_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("cents");
        constexpr qint64 max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
        QTest::newRow("over the top") << QByteArray(
                                             R"({"priceCents":9223372036854775807,"options":{"extras":[{"priceCents":1}]}})")
                                      << max;
        QTest::newRow("two huge extras")
            << QByteArray(R"({"priceCents":1,"options":{"extras":[{"priceCents":9e18},{"priceCents":9e18}]}})") << max;
        QTest::newRow("under the bottom")
            << QByteArray(R"({"priceCents":-9223372036854775807,"options":{"extras":[{"priceCents":-5}]}})") << min;
    }
    void unitPriceSaturates()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, cents);
        const auto dish = MenuOrderableItem::fromJson(parsed(json));
        QCOMPARE(dish.unitPriceCents(std::nullopt, dish.extras()), std::optional<qint64>(cents));
    }

    void ticket_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("empty ticket")
            << QByteArray("{}")
            << QVariantMap{
                   {"id", ""},           {"status", "new"}, {"departmentId", null}, {"departmentName", null},    {"number", 0},
                   {"tableLabel", null}, {"note", null},    {"printedAt", null},    {"provenienza", "Ordine #0"}};
        QTest::newRow("full ticket") << QByteArray(
                                            R"({"id":"k1","status":"preparing","departmentId":"d1","departmentName":"Pizzeria",
                          "department":{"name":"altro"},"createdAt":"2024-01-15T18:30:00Z","printedAt":"2024-01-15T18:31:00Z",
                          "order":{"number":41.7,"tableLabel":"7","note":"allergia","table":{"label":"ignorato"}}})")
                                     << QVariantMap{{"id", "k1"},
                                                    {"status", "preparing"},
                                                    {"departmentId", "d1"},
                                                    {"departmentName", "Pizzeria"},
                                                    {"number", 41},
                                                    {"tableLabel", "7"},
                                                    {"note", "allergia"},
                                                    {"provenienza", "Tavolo 7"},
                                                    {"createdAt", local(2024, 1, 15, 19, 30)},
                                                    {"printedAt", QDateTime(QDate(2024, 1, 15), QTime(18, 31), Qt::UTC)}};
        QTest::newRow("names from the nested objects")
            << QByteArray(R"({"department":{"name":"Cucina"},"order":{"number":5,"table":{"label":"12"}}})")
            << QVariantMap{{"departmentName", "Cucina"}, {"tableLabel", "12"}, {"provenienza", "Tavolo 12"}};
        QTest::newRow("empty table label") << QByteArray(R"({"order":{"tableLabel":"","number":9}})")
                                           << QVariantMap{{"provenienza", "Tavolo "}};
        QTest::newRow("no table: order number")
            << QByteArray(R"({"order":{"number":9}})") << QVariantMap{{"provenienza", "Ordine #9"}};
        QTest::newRow("unparsable printedAt") << QByteArray(R"({"printedAt":"dopo"})") << QVariantMap{{"printedAt", null}};
        QTest::newRow("createdAt in the skipped hour: moved past it")
            << QByteArray(R"({"createdAt":"2024-03-31T02:30"})") << QVariantMap{{"createdAt", local(2024, 3, 31, 3, 30)}};
        QTest::newRow("createdAt without a zone, 7 fraction digits")
            << QByteArray(R"({"createdAt":"2024-01-15 19:30:00.1234567"})")
            << QVariantMap{{"createdAt", QDateTime(QDate(2024, 1, 15), QTime(19, 30, 0, 123), Qt::LocalTime)}};
    }
    void ticket()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        const ManualClock clock(QDateTime(QDate(2024, 1, 15), QTime(18, 40), Qt::UTC));
        const Ticket t = Ticket::fromJson(parsed(json), clock);
        QCOMPARE_FIELDS(t, fields);
        QCOMPARE(t.createdAt().timeSpec(), Qt::LocalTime);
        if (t.printedAt())
            QCOMPARE(t.printedAt()->timeSpec(), Qt::UTC);  // kept as parsed
    }

    void attesaMinuti_data()
    {
        QTest::addColumn<QVariant>("createdAt");  // seconds before now, or null for none
        QTest::addColumn<int>("minutes");
        QTest::newRow("no createdAt: now") << QVariant() << 0;
        QTest::newRow("59 seconds") << QVariant(59) << 0;
        QTest::newRow("61 seconds") << QVariant(61) << 1;
        QTest::newRow("just under 2 minutes") << QVariant(119) << 1;
        QTest::newRow("in the future") << QVariant(-600) << 0;
        QTest::newRow("999 minutes") << QVariant(999 * 60) << 999;
        QTest::newRow("1000 minutes") << QVariant(1000 * 60) << 999;
        QTest::newRow("days ago") << QVariant(5 * 86400) << 999;
    }
    void attesaMinuti()
    {
        QFETCH(QVariant, createdAt);
        QFETCH(int, minutes);
        const QDateTime now(QDate(2024, 1, 15), QTime(18, 40), Qt::UTC);
        const ManualClock clock(now);
        Json row = Json::object();
        if (!createdAt.isNull())
            row["createdAt"] = toStd(now.addSecs(-createdAt.toInt()).toString(Qt::ISODate));
        QCOMPARE(Ticket::fromJson(row, clock).attesaMinuti(now), minutes);
    }

    void ticketLines()
    {
        const auto t = Ticket::fromJson(parsed(R"({"items":[{"name":"Tiramisù","quantity":1.5,"note":"due cucchiai"},"x",{}]})"));
        QCOMPARE(t.items().size(), 2);
        QCOMPARE_FIELDS(t.items()[0],
                        (QVariantMap{{"name", QString::fromUtf8("Tiramisù")}, {"quantity", 1.5}, {"note", "due cucchiai"}}));
        QCOMPARE_FIELDS(t.items()[1], (QVariantMap{{"name", ""}, {"quantity", 1.0}, {"note", null}}));
    }

    void ticketWrongTypes()
    {
        for (const char *bad :
             {R"({"order":"x"})", R"({"department":[]})", R"({"order":{"table":"4"}})", R"({"createdAt":17})",
              R"({"printedAt":false})", R"({"items":{}})", R"({"items":[{"quantity":"1"}]})", R"({"order":{"number":"9"}})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, Ticket::fromJson(parsed(bad)));
    }
};

QTEST_GUILESS_MAIN(TestTavoliRecords)
#include "tst_tavoli_records.moc"
