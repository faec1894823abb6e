// The shop orders' REST client against FakeCloud: what goes over the wire, and that an edit of
// a product keeps its weekdays.
#include "data/orders_repository.h"

#include "../rest_fixture.h"
#include "json_compare.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString site = QStringLiteral("sede/1");  // "/" must travel encoded
const QString base = QStringLiteral("/api/me/sites/sede%2F1/orders");

ProductValues bread()
{
    return {.name = "Pane",
            .description = "",
            .priceCents = 420,
            .unit = "kg",
            .leadTimeDays = 1,
            .active = true,
            .minQuantity = 0.5,
            .quantityStep = 0.25};
}

}  // namespace

Q_DECLARE_METATYPE(qv::test::WireCall<qv::OrdersRepository>)

class TestOrdersRepository : public QObject {
    Q_OBJECT
    RestFixture m_f;

public:

private Q_SLOTS:
    void init()
    {
        m_f.start();
        m_f.answerAll(CloudReply::status(204));
    }
    void cleanup() { m_f.stop(); }

    void requests_data()
    {
        using Call = WireCall<OrdersRepository>;
        wireColumns<OrdersRepository>();
        QTest::newRow("update: reschedule") << Call([](OrdersRepository &r) {
            return r.update(site, "o 1", {.date = "2025-03-04", .time = "10:30"});
        }) << QByteArray("PUT") << base + "/o%201"
                                            << QByteArray()
                                            << QByteArray(R"({"requestedForDate":"2025-03-04","requestedForTime":"10:30"})");
        QTest::newRow("update: internal note alone")
            << Call([](OrdersRepository &r) { return r.update(site, "o1", {.internalNote = "pagato in contanti"}); })
            << QByteArray("PUT") << base + "/o1" << QByteArray() << QByteArray(R"({"internalNote":"pagato in contanti"})");
        QTest::newRow("update: all three, in order")
            << Call([](OrdersRepository &r) {
                   return r.update(site, "o1", {.date = "2025-03-04", .time = "10:30", .internalNote = ""});
               })
            << QByteArray("PUT") << base + "/o1" << QByteArray()
            << QByteArray(R"({"requestedForDate":"2025-03-04","requestedForTime":"10:30","internalNote":""})");
        QTest::newRow("update: nothing") << Call([](OrdersRepository &r) { return r.update(site, "o1", {}); })
                                         << QByteArray("PUT") << base + "/o1" << QByteArray() << QByteArray("{}");
        QTest::newRow("addItem, fractional quantity")
            << Call([](OrdersRepository &r) { return r.addItem(site, "o1", "Pane", 1.5); }) << QByteArray("POST")
            << base + "/o1/items" << QByteArray() << QByteArray(R"({"name":"Pane","quantity":1.5})");
        QTest::newRow("removeItem") << Call([](OrdersRepository &r) { return r.removeItem(site, "o1", "l/2"); })
                                    << QByteArray("DELETE") << base + "/o1/items/l%2F2" << QByteArray() << QByteArray();
        QTest::newRow("setItemQty") << Call([](OrdersRepository &r) { return r.setItemQty(site, "o1", "l2", 0.75); })
                                    << QByteArray("PUT") << base + "/o1/items/l2" << QByteArray()
                                    << QByteArray(R"({"quantity":0.75})");
        QTest::newRow("remove") << Call([](OrdersRepository &r) { return r.remove(site, "o1"); }) << QByteArray("DELETE")
                                << base + "/o1" << QByteArray() << QByteArray();
        QTest::newRow("createProduct: no weekdays yet")
            << Call([](OrdersRepository &r) { return r.createProduct(site, bread()); }) << QByteArray("POST")
            << base + "/products" << QByteArray()
            << QByteArray(R"({"name":"Pane","description":"","priceCents":420,"unit":"kg","availableWeekdays":[],)"
                          R"("leadTimeDays":1,"active":true,"minQuantity":0.5,"quantityStep":0.25})");
        QTest::newRow("createProduct without a price")
            << Call([](OrdersRepository &r) {
                   ProductValues v = bread();
                   v.priceCents.reset();
                   return r.createProduct(site, v);
               })
            << QByteArray("POST") << base + "/products" << QByteArray()
            << QByteArray(R"({"name":"Pane","description":"","unit":"kg","availableWeekdays":[],)"
                          R"("leadTimeDays":1,"active":true,"minQuantity":0.5,"quantityStep":0.25})");
        QTest::newRow("updateProduct sends the product's own weekdays")
            << Call([](OrdersRepository &r) {
                   const auto product = ProductRow::fromJson(Json::parse(R"({"id":"p 1","availableWeekdays":[2,4,6]})"));
                   return r.updateProduct(site, product, bread());
               })
            << QByteArray("PUT") << base + "/products/p%201" << QByteArray()
            << QByteArray(R"({"name":"Pane","description":"","priceCents":420,"unit":"kg","availableWeekdays":[2,4,6],)"
                          R"("leadTimeDays":1,"active":true,"minQuantity":0.5,"quantityStep":0.25})");
        QTest::newRow("deleteProduct") << Call([](OrdersRepository &r) { return r.deleteProduct(site, "p1"); })
                                       << QByteArray("DELETE") << base + "/products/p1" << QByteArray() << QByteArray();
    }
    void requests() { checkWire<OrdersRepository>(m_f); }

    void failuresReachTheCaller()
    {
        m_f.answerAll(CloudReply::json(Json{{"message", "Ordine già evaso"}}, 409));
        OrdersRepository repo(m_f.http);
        try {
            await(repo.setItemQty(site, "o1", "l1", 2));
            QFAIL("the call should fail");
        } catch (const ApiError &e) {
            QCOMPARE(e.status(), 409);
            QCOMPARE_JSON(e.json(), (Json{{"message", "Ordine già evaso"}}));
        }
    }
};

QTEST_GUILESS_MAIN(TestOrdersRepository)
#include "tst_orders_repository.moc"
