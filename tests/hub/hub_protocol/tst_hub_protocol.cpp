// The LAN hub's wire format as both sides read and write it.

#include "hub/hub_protocol.h"

#include "json_compare.h"
#include "offline/local_store.h"

#include <QTest>

using namespace qv;

using OptBytes = std::optional<QByteArray>;
Q_DECLARE_METATYPE(OptBytes)

class TestHubProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void key_data();
    void key();
    void info_data();
    void info();
    void readOpsSkipsWhatIsNoOperation();
    void readOpsTakesTheFirstHundredObjects();
    void resultsAndCloudSettlement();
    void snapshotFillsAbsentBlobs();
};

void TestHubProtocol::key_data()
{
    QTest::addColumn<OptBytes>("header");
    QTest::addColumn<OptBytes>("query");
    QTest::addColumn<bool>("accepted");
    const OptBytes none;
    QTest::newRow("right header") << OptBytes("k-1") << none << true;
    QTest::newRow("right query") << none << OptBytes("k-1") << true;
    QTest::newRow("header wins over a wrong query") << OptBytes("k-1") << OptBytes("zz") << true;
    QTest::newRow("a wrong header is not saved by the query") << OptBytes("zz") << OptBytes("k-1") << false;
    QTest::newRow("an empty header counts as given") << OptBytes("") << OptBytes("k-1") << false;
    QTest::newRow("neither") << none << none << false;
    QTest::newRow("prefix of the key") << OptBytes("k-") << none << false;
    QTest::newRow("key with more") << OptBytes("k-12") << none << false;
}

void TestHubProtocol::key()
{
    QFETCH(OptBytes, header);
    QFETCH(OptBytes, query);
    QFETCH(bool, accepted);
    QCOMPARE(hub::keyMatches(hub::presentedKey(header, query), "k-1"), accepted);
    // A hub without a key accepts nobody, not even an empty key.
    QVERIFY(!hub::keyMatches(hub::presentedKey(header, query), QByteArray()));
}

void TestHubProtocol::info_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ofSite");
    QTest::newRow("the site's hub") << QByteArray(R"({"app":"quorvel-hub","siteId":"s1","version":1})") << true;
    QTest::newRow("another site") << QByteArray(R"({"app":"quorvel-hub","siteId":"s2","version":1})") << false;
    QTest::newRow("another service") << QByteArray(R"({"app":"printer","siteId":"s1"})") << false;
    QTest::newRow("site id a number") << QByteArray(R"({"app":"quorvel-hub","siteId":1})") << false;
    QTest::newRow("not an object") << QByteArray(R"(["quorvel-hub","s1"])") << false;
}

void TestHubProtocol::info()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, ofSite);
    QCOMPARE(hub::isHubOf(parseJson(answer), u"s1"_qs), ofSite);
    QVERIFY(hub::isHubOf(hub::infoBody(u"s1"_qs), u"s1"_qs));
    QCOMPARE(dumpJson(hub::infoBody(u"s1"_qs)), QByteArray(R"({"app":"quorvel-hub","siteId":"s1","version":1})"));
}

void TestHubProtocol::readOpsSkipsWhatIsNoOperation()
{
    const auto ops = hub::readOps(parseJson(R"({"deviceId":"d","ops":[
        {"opId":"a","type":"tavolo.comanda","at":"2025-03-10T11:00:00.000Z","payload":{"clientId":"c"}},
        "not an object",
        {"opId":"b"},
        {"opId":7,"type":"x"},
        {"opId":"c","type":"ordine.stato","payload":[1]},
        {"opId":"d","type":"ordine.stato","at":5}
    ]})"));
    QCOMPARE(ops.size(), 3);
    QCOMPARE(ops[0].opId, u"a"_qs);
    QCOMPARE(ops[0].at.value_or(QString()), u"2025-03-10T11:00:00.000Z"_qs);
    QCOMPARE_JSON(ops[0].payload, (Json{{"clientId", "c"}}));
    QCOMPARE(ops[1].opId, u"c"_qs);
    QCOMPARE_JSON(ops[1].payload, Json::object());  // not an object counts as none
    QCOMPARE(ops[2].opId, u"d"_qs);
    QVERIFY(!ops[2].at);
    QVERIFY(hub::readOps(parseJson(R"({"ops":{}})")).isEmpty());
    QVERIFY(hub::readOps(parseJson(R"([])")).isEmpty());
}

void TestHubProtocol::readOpsTakesTheFirstHundredObjects()
{
    Json list = Json::array();
    for (int i = 0; i < 120; ++i) {
        list.push_back(42);  // never counted
        list.push_back(Json{{"opId", std::to_string(i)}, {"type", "t"}});
    }
    const auto ops = hub::readOps(Json{{"ops", list}});
    QCOMPARE(ops.size(), 100);
    QCOMPARE(ops.last().opId, u"99"_qs);
}

void TestHubProtocol::resultsAndCloudSettlement()
{
    QCOMPARE(dumpJson(hub::hubResult(u"a"_qs, true, std::nullopt, false)),
             QByteArray(R"({"opId":"a","outcome":"applied","final":false})"));
    QCOMPARE(dumpJson(hub::hubResult(u"a"_qs, true, std::nullopt, true)),
             QByteArray(R"({"opId":"a","outcome":"applied","replayed":true,"final":false})"));
    Json result = hub::hubResult(u"b"_qs, false, u"Tavolo sconosciuto"_qs, false);
    QCOMPARE(dumpJson(result), QByteArray(R"({"opId":"b","outcome":"rejected","reason":"Tavolo sconosciuto","final":false})"));
    hub::settleWithCloud(result, parseJson(R"({"opId":"b","outcome":"applied","reason":null,"number":31,"extra":"x"})"));
    QCOMPARE(dumpJson(result),
             QByteArray(R"({"opId":"b","outcome":"applied","reason":null,"final":true,"number":31,"extra":"x"})"));

    const auto results = hub::resultsOf(parseJson(R"({"results":[{"opId":"a"},3,"x",{"opId":"b"}]})"));
    QCOMPARE(results.size(), 2);
    QVERIFY(hub::resultsOf(parseJson(R"({"results":"none"})")).isEmpty());
    QVERIFY(hub::resultsOf(Json()).isEmpty());

    const OutboxOp op(u"o1"_qs, u"s1"_qs, u"tavolo.comanda"_qs, Json{{"clientId", "c"}}, u"2025-03-10T11:00:00.000Z"_qs,
                      u"conflict"_qs, u"why"_qs, u"Comanda"_qs);
    QCOMPARE(
        dumpJson(hub::opsBody(u"dev"_qs, {op})),
        QByteArray(
            R"({"deviceId":"dev","ops":[{"opId":"o1","type":"tavolo.comanda","at":"2025-03-10T11:00:00.000Z","payload":{"clientId":"c"}}]})"));
}

void TestHubProtocol::snapshotFillsAbsentBlobs()
{
    std::array<Json, hub::kSnapshotBlobs.size()> blobs{};
    blobs[1] = Json{{"name", "Trattoria"}};  // config
    std::array<QList<Json>, hub::kDomains.size()> rows{};
    rows[0] = {Json{{"id", "o1"}}, Json{{"id", 5}, {"note", "id not text"}}};
    const Json snap = hub::snapshot(blobs, rows);
    QCOMPARE(
        dumpJson(snap),
        QByteArray(
            R"({"hub":true,"modules":[],"config":{"name":"Trattoria"},"catalog":{},"rooms":[],"tables":[],)"
            R"("orders":{"ids":["o1"],"changed":[{"id":"o1"},{"id":5,"note":"id not text"}]},)"
            R"("tickets":{"ids":[],"changed":[]},"bookings":{"ids":[],"changed":[]},"reservations":{"ids":[],"changed":[]}})"));
}

QTEST_GUILESS_MAIN(TestHubProtocol)
#include "tst_hub_protocol.moc"
