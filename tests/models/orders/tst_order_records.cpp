// Shop orders, order lines, products, the day's production and the quantity grid.
#include "models/order.h"

#include "../local_time.h"
#include "../record_fields.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace qv;
using qv::test::local;
using qv::test::parsed;

namespace {

const QVariant null;

// The smallest order row: id and requested time.
const QByteArray order = R"({"id":"o1","requestedFor":"2025-03-03T08:00:00Z")";

}  // namespace

class TestOrderRecords : public QObject {
    Q_OBJECT
public:

private Q_SLOTS:
    void orderRow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("required only: defaults") << QByteArray(order + "}")
                                                 << QVariantMap{{"id", "o1"},
                                                                {"number", 0},
                                                                {"name", ""},
                                                                {"phone", ""},
                                                                {"requestedFor", local(2025, 3, 3, 9)},
                                                                {"status", "new"},
                                                                {"items", QVariantList()},
                                                                {"note", null},
                                                                {"internalNote", null},
                                                                {"totalCents", null},
                                                                {"paid", false},
                                                                {"fulfillment", "pickup"},
                                                                {"deliveryAddress", null},
                                                                {"deliveryCap", null},
                                                                {"deliveryFeeCents", null},
                                                                {"isOpen", true},
                                                                {"isDelivery", false}};
        QTest::newRow("delivery, everything")
            << QByteArray(order + R"(,"number":12.9,"name":"Bianchi","phone":"347","status":"ready","note":"citofono",
                          "internalNote":"cliente abituale","totalCents":2350.7,"paid":true,"fulfillment":"delivery",
                          "deliveryAddress":"Via Roma 1","deliveryCap":"00100","deliveryFeeCents":300,"source":"manual",
                          "items":[{"name":"Pane"}]})")
            << QVariantMap{{"number", 12},
                           {"name", "Bianchi"},
                           {"phone", "347"},
                           {"status", "ready"},
                           {"note", "citofono"},
                           {"internalNote", "cliente abituale"},
                           {"totalCents", 2350},
                           {"paid", true},
                           {"fulfillment", "delivery"},
                           {"deliveryAddress", "Via Roma 1"},
                           {"deliveryCap", "00100"},
                           {"deliveryFeeCents", 300},
                           {"isOpen", true},
                           {"isDelivery", true}};
        QTest::newRow("paid false wins over a payment time")
            << QByteArray(order + R"(,"paid":false,"paidAt":"2025-03-03T09:00:00Z"})") << QVariantMap{{"paid", false}};
        QTest::newRow("no paid, any payment time: paid")
            << QByteArray(order + R"(,"paidAt":"ieri"})") << QVariantMap{{"paid", true}};
        QTest::newRow("no paid, null payment time: unpaid")
            << QByteArray(order + R"(,"paidAt":null})") << QVariantMap{{"paid", false}};
        QTest::newRow("a table row reads, not a delivery")
            << QByteArray(order + R"(,"fulfillment":"table"})") << QVariantMap{{"fulfillment", "table"}, {"isDelivery", false}};
        QTest::newRow("unknown status kept and open")
            << QByteArray(order + R"(,"status":"in_consegna"})") << QVariantMap{{"status", "in_consegna"}, {"isOpen", true}};
        QTest::newRow("completed") << QByteArray(order + R"(,"status":"completed"})") << QVariantMap{{"isOpen", false}};
        QTest::newRow("canceled") << QByteArray(order + R"(,"status":"canceled"})") << QVariantMap{{"isOpen", false}};
    }
    void orderRow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        const auto row = OrderRow::fromJson(parsed(json));
        QCOMPARE_FIELDS(row, fields);
        QCOMPARE(row.requestedFor().timeSpec(), Qt::LocalTime);
    }

    void orderRowFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no id") << QByteArray(R"({"requestedFor":"2025-03-03T08:00:00Z"})");
        QTest::newRow("no requestedFor") << QByteArray(R"({"id":"o1"})");
        QTest::newRow("requestedFor not ISO") << QByteArray(R"({"id":"o1","requestedFor":"03/03/2025 09:00"})");
        QTest::newRow("requestedFor a number") << QByteArray(R"({"id":"o1","requestedFor":1741000000})");
        QTest::newRow("a text line") << QByteArray(order + R"(,"items":[{"name":"Pane"},"Pane"]})");
        QTest::newRow("items an object") << QByteArray(order + R"(,"items":{"name":"Pane"}})");
        QTest::newRow("paid a text") << QByteArray(order + R"(,"paid":"si"})");
        QTest::newRow("totalCents a text") << QByteArray(order + R"(,"totalCents":"12"})");
        QTest::newRow("source a number") << QByteArray(order + R"(,"source":1})");
        QTest::newRow("a line's priceCents a text") << QByteArray(order + R"(,"items":[{"priceCents":"100"}]})");
        QTest::newRow("a line's quantity a text") << QByteArray(order + R"(,"items":[{"quantity":"2"}]})");
        QTest::newRow("a line's productId a number") << QByteArray(order + R"(,"items":[{"productId":7}]})");
    }
    void orderRowFails()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, OrderRow::fromJson(parsed(json)));
    }

    void orderItem_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("defaults") << QByteArray("{}")
                                  << QVariantMap{{"id", null},      {"productId", null},    {"name", ""},
                                                 {"quantity", 1.0}, {"unit", "pezzo"},      {"extrasLabel", null},
                                                 {"note", null},    {"qtyLabel", "1 pezzo"}};
        QTest::newRow("whole kilos")
            << QByteArray(R"({"id":"l1","productId":"p1","name":"Farina","quantity":2.0,"unit":"kg","priceCents":90})")
            << QVariantMap{{"id", "l1"}, {"productId", "p1"}, {"name", "Farina"}, {"quantity", 2.0}, {"qtyLabel", "2 kg"}};
        QTest::newRow("fraction") << QByteArray(R"({"quantity":0.75,"unit":"kg","note":"a fette"})")
                                  << QVariantMap{{"qtyLabel", "0.75 kg"}, {"note", "a fette"}};
        QTest::newRow("extras label")
            << QByteArray(R"({"extras":{"size":{"name":"Grande"},"extras":[{"name":"Noci"}],"removals":["sale"]}})")
            << QVariantMap{{"extrasLabel", "Grande \u00B7 Noci \u00B7 SENZA sale"}};
    }
    void orderItem()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(OrderItemRow::fromJson(parsed(json)), fields);
    }

    void product_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QList<qint64>>("weekdays");
        QTest::newRow("defaults") << QByteArray(R"({"id":"p1"})")
                                  << QVariantMap{{"id", "p1"},         {"name", ""},         {"unit", "pezzo"},
                                                 {"active", true},     {"leadTimeDays", 0},  {"description", null},
                                                 {"priceCents", null}, {"minQuantity", 1.0}, {"quantityStep", 1.0}}
                                  << QList<qint64>();
        QTest::newRow("everything")
            << QByteArray(R"({"id":"p1","name":"Pane","unit":"kg","active":false,"leadTimeDays":1.9,"description":"di grano",
                          "priceCents":420.5,"minQuantity":0.5,"quantityStep":0.25,"availableWeekdays":[1,3,5.0]})")
            << QVariantMap{{"name", "Pane"},
                           {"unit", "kg"},
                           {"active", false},
                           {"leadTimeDays", 1},
                           {"description", "di grano"},
                           {"priceCents", 420},
                           {"minQuantity", 0.5},
                           {"quantityStep", 0.25}}
            << QList<qint64>{1, 3, 5};
    }
    void product()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QFETCH(QList<qint64>, weekdays);
        const auto p = ProductRow::fromJson(parsed(json));
        QCOMPARE_FIELDS(p, fields);
        QCOMPARE(p.availableWeekdays(), weekdays);
    }

    void productFails()
    {
        for (const char *bad :
             {R"({"name":"Pane"})", R"({"id":"p","availableWeekdays":[1,"mar"]})", R"({"id":"p","availableWeekdays":"1,2"})",
              R"({"id":"p","minQuantity":"0.5"})", R"({"id":"p","active":1})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, ProductRow::fromJson(parsed(bad)));
    }

    void views()
    {
        const auto day = OrdersListView::fromJson(parsed(
            "{\"today\":\"2025-03-03\",\"orders\":[" + order +
            "}],"
            R"("config":{"leadTimeDays":1,"cutoff":"18:00","pickupWeekdays":[1,2],"showPrices":true,"pickupInfo":"In negozio"}})"));
        QCOMPARE(day.orders().size(), 1);
        QCOMPARE(OrdersListView::fromJson(parsed("{}")).orders().size(), 0);

        const auto production = ProductionSummary::fromJson(parsed(R"({"day":"2025-03-03","ordersCount":4.8,
            "lines":[{"name":"Pane","unit":"kg","quantity":3.5},{"name":"Brioche","quantity":12}]})"));
        QCOMPARE(production.ordersCount(), 4);
        QCOMPARE(production.lines().size(), 2);
        QCOMPARE_FIELDS(production.lines()[0], (QVariantMap{{"name", "Pane"}, {"qtyLabel", "3.5 kg"}}));
        QCOMPARE_FIELDS(production.lines()[1], (QVariantMap{{"unit", "pezzo"}, {"qtyLabel", "12 pezzo"}}));
        QCOMPARE(ProductionLine::fromJson(parsed("{}")).quantity(), 0.0);

        // One bad element or setting fails the whole view.
        for (const char *bad :
             {R"({"orders":[{"id":"o"}]})", R"({"orders":[3]})", R"({"config":[]})", R"({"config":{"pickupWeekdays":["lun"]}})",
              R"({"config":{"showPrices":"si"}})", R"({"config":{"cutoff":18}})", R"({"today":20250303})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, OrdersListView::fromJson(parsed(bad)));
        for (const char *bad : {R"({"lines":["Pane"]})", R"({"day":3})", R"({"lines":[{"quantity":"3"}]})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, ProductionSummary::fromJson(parsed(bad)));
    }

    void qtyText_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0 << "2";
        QTest::newRow("half") << 1.5 << "1,5";
        QTest::newRow("quarter") << 0.25 << "0,25";
        QTest::newRow("shortest text, not rounded") << 0.333 << "0,333";
        QTest::newRow("large whole") << 1500.0 << "1500";
    }
    void qtyText()
    {
        QFETCH(double, quantity);
        QFETCH(QString, text);
        QCOMPARE(qv::qtyText(quantity), text);
    }

    void grid_data()
    {
        QTest::addColumn<QByteArray>("product");  // empty: no product
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("snapped");
        QTest::addColumn<double>("up");
        QTest::addColumn<double>("down");
        const QByteArray halfKilo = R"({"id":"p","minQuantity":0.5,"quantityStep":0.25})";
        QTest::newRow("0.9 onto 1.0") << halfKilo << 0.9 << 1.0 << 1.25 << 0.75;
        QTest::newRow("0.6 onto the minimum") << halfKilo << 0.6 << 0.5 << 0.75 << 0.5;
        QTest::newRow("below the minimum") << halfKilo << 0.1 << 0.5 << 0.75 << 0.5;
        QTest::newRow("exactly half a step up") << halfKilo << 0.625 << 0.75 << 1.0 << 0.5;
        QTest::newRow("between points: snap, then step")
            << QByteArray(R"({"id":"p","minQuantity":1,"quantityStep":0.5})") << 1.6 << 1.5 << 2.0 << 1.0;
        QTest::newRow("no product: 2.4") << QByteArray() << 2.4 << 2.0 << 3.0 << 1.0;
        QTest::newRow("no product: 0") << QByteArray() << 0.0 << 1.0 << 2.0 << 1.0;
        QTest::newRow("no product: down from 1") << QByteArray() << 1.0 << 1.0 << 2.0 << 1.0;
        QTest::newRow("no product: negative") << QByteArray() << -3.0 << 1.0 << 2.0 << 1.0;
        QTest::newRow("product without grid keys") << QByteArray(R"({"id":"p"})") << 2.6 << 3.0 << 4.0 << 2.0;
        QTest::newRow("step 0 means 1") << QByteArray(R"({"id":"p","minQuantity":2,"quantityStep":0})") << 3.4 << 3.0 << 4.0
                                        << 2.0;
        QTest::newRow("negative step means 1")
            << QByteArray(R"({"id":"p","minQuantity":2,"quantityStep":-0.5})") << 3.6 << 4.0 << 5.0 << 3.0;
        QTest::newRow("minimum 0 means the step")
            << QByteArray(R"({"id":"p","minQuantity":0,"quantityStep":0.5})") << 0.2 << 0.5 << 1.0 << 0.5;
        QTest::newRow("result rounded to 3 decimals")
            << QByteArray(R"({"id":"p","minQuantity":0.1,"quantityStep":0.1})") << 0.7 << 0.7 << 0.8 << 0.6;
        QTest::newRow("not a number") << halfKilo << std::nan("") << 0.5 << 0.75 << 0.5;
        QTest::newRow("infinite") << halfKilo << std::numeric_limits<double>::infinity() << 0.5 << 0.75 << 0.5;
        QTest::newRow("no upper limit") << QByteArray() << 1e6 << 1e6 << 1e6 + 1 << 1e6 - 1;
    }
    void grid()
    {
        QFETCH(QByteArray, product);
        QFETCH(double, quantity);
        QFETCH(double, snapped);
        QFETCH(double, up);
        QFETCH(double, down);
        const std::optional<ProductRow> p =
            product.isEmpty() ? std::nullopt : std::optional<ProductRow>(ProductRow::fromJson(parsed(product)));
        // Exact: the 3-decimal rounding must leave no binary residue.
        QCOMPARE(snapQty(p, quantity), snapped);
        QVERIFY(snapQty(p, quantity) == snapped);
        QVERIFY(stepQty(+1, p, quantity) == up);
        QVERIFY(stepQty(-1, p, quantity) == down);
    }
};

QTEST_GUILESS_MAIN(TestOrderRecords)
#include "tst_order_records.moc"
