// The hub client against hub stand-ins on 127.0.0.x: discovery, verification, the time limits,
// what a failure forgets, and the event socket. The client's "own" address is injected, always
// another loopback address than the hubs'.

#include "hub/hub_client.h"

#include "await.h"
#include "fake_hub.h"
#include "json_compare.h"
#include "offline/local_store.h"
#include "unused_port.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

const QString S = QStringLiteral("site-1");
const QString kOwn = QStringLiteral("127.0.0.1");

OutboxOp op(const QString &id)
{
    return OutboxOp(id, S, QStringLiteral("tavolo.comanda"), Json{{"clientId", "c-" + id.toStdString()}},
                    QStringLiteral("2025-03-10T11:00:00.000Z"), QStringLiteral("pending"), std::nullopt, std::nullopt);
}

// Loopback hosts with one free port among them, and a client that scans their /24.
class Net {
public:
    Net()
    {
        port = unusedPort(QHostAddress(QStringLiteral("127.0.0.40")));
        store = std::make_shared<LocalStore>(dir.path(), clock);
        await(store->putBlob(S, QStringLiteral("hubKey"), Json("k-1")));
    }
    HubClient::Options options(const QString &own = kOwn)
    {
        HubClient::Options o;
        o.port = port;
        o.clock = clock;
        o.ownAddress = [own] { return std::optional<QString>(own); };
        o.scanBase = [own] { return std::optional<QString>(own); };
        // Short limits keep the time-outs quick; each is {connect, answer, body}, as in Limits.
        o.verify = {300ms, 300ms, 1000ms};
        o.pull = {600ms, 600ms, 1000ms};
        o.ops = {300ms, 600ms, 1000ms};
        o.events = 500ms;
        return o;
    }
    std::unique_ptr<FakeHub> hub(int host, const QString &site = S, QByteArray key = "k-1")
    {
        auto h = std::make_unique<FakeHub>(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), port, site, key);
        if (!h->isListening())
            qWarning("hub on .%d did not listen", host);
        return h;
    }
    Json blob(const QString &key) { return await(store->blob(S, key)); }

    QTemporaryDir dir;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC));
    std::shared_ptr<LocalStore> store;
    quint16 port = 0;
};

}  // namespace

class TestHubClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void connectedForOneSiteAndFor120Seconds();
    void rememberedAddressSkipsTheScan();
    void scanFindsTheHubAndRemembersIt();
    void scanSkipsHubsThatAreNotOurs_data();
    void scanSkipsHubsThatAreNotOurs();
    void ownAddressIsNeverVerified();
    void secondDiscoveryGivesFalseAtOnce();
    void postOpsSendsTheBatchAndReadsResults();
    void failedBatchForgetsTheHub_data();
    void failedBatchForgetsTheHub();
    void statusOtherThan200KeepsTheHub();
    void pullWithWrongKeyKeepsLastOk();
    void nothingWithoutKeyOrForAnotherSite();
    void everyEventRunsTheHandlerOnce();
    void eventSocketNeedsTheKeyAndReconnectsAfterAnEnd();
};

void TestHubClient::connectedForOneSiteAndFor120Seconds()
{
    Net net;
    auto hub = net.hub(41);
    HubClient client(net.store.get(), net.options());
    QVERIFY(!client.connected(S));
    QVERIFY(await(client.ensureConnected(S)));
    QVERIFY(client.connected(S));
    QVERIFY(!client.connected(QStringLiteral("site-2")));  // verified for another site: says nothing
    net.clock->advanceMs(119999);
    QVERIFY(client.connected(S));
    QVERIFY(await(client.ensureConnected(S)));  // still fresh: no new verification
    QCOMPARE(hub->count(QStringLiteral("/info")), 1);
    net.clock->advanceMs(1);
    QVERIFY(!client.connected(S));
    QCOMPARE(client.hubIp().value_or(QString()), u"127.0.0.41"_qs);
}

void TestHubClient::rememberedAddressSkipsTheScan()
{
    Net net;
    auto decoy = net.hub(42);  // would answer first in a scan
    auto hub = net.hub(43);
    await(net.store->putBlob(S, QStringLiteral("lastHubIp"), Json("127.0.0.43")));
    HubClient client(net.store.get(), net.options());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(await(client.ensureConnected(S)));
    QCOMPARE(client.hubIp().value_or(QString()), u"127.0.0.43"_qs);
    QCOMPARE(decoy->seen().size(), 0);
    QVERIFY(!client.scanning());
}

void TestHubClient::scanFindsTheHubAndRemembersIt()
{
    Net net;
    auto hub = net.hub(44);
    // A remembered address where nothing answers any more.
    await(net.store->putBlob(S, QStringLiteral("lastHubIp"), Json("127.0.0.45")));
    HubClient client(net.store.get(), net.options());
    QVERIFY(await(client.ensureConnected(S)));
    QCOMPARE(client.hubIp().value_or(QString()), u"127.0.0.44"_qs);
    QCOMPARE_JSON(net.blob(QStringLiteral("lastHubIp")), Json("127.0.0.44"));
    QCOMPARE(hub->count(QStringLiteral("/info")), 1);
}

void TestHubClient::scanSkipsHubsThatAreNotOurs_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("site");
    QTest::newRow("another site's hub") << u"quorvel-hub"_qs << u"site-2"_qs;
    QTest::newRow("another service on the port") << u"print-server"_qs << S;
}

void TestHubClient::scanSkipsHubsThatAreNotOurs()
{
    QFETCH(QString, app);
    QFETCH(QString, site);
    Net net;
    // ".46" sorts before ".47": the stranger is asked first and passed over.
    auto stranger = net.hub(46, site);
    stranger->infoApp = app;
    HubClient client(net.store.get(), net.options());
    {
        QVERIFY(!await(client.ensureConnected(S)));
        QVERIFY(!client.hubIp());
        QCOMPARE(stranger->count(QStringLiteral("/info")), 1);
    }
    auto hub = net.hub(47);
    QVERIFY(await(client.ensureConnected(S)));
    QCOMPARE(client.hubIp().value_or(QString()), u"127.0.0.47"_qs);
    QVERIFY(net.blob(QStringLiteral("lastHubIp")) == Json("127.0.0.47"));
}

void TestHubClient::ownAddressIsNeverVerified()
{
    Net net;
    auto self = net.hub(48);  // this machine's own hub answers on the port
    await(net.store->putBlob(S, QStringLiteral("lastHubIp"), Json("127.0.0.48")));
    HubClient client(net.store.get(), net.options(QStringLiteral("127.0.0.48")));
    QVERIFY(!await(client.ensureConnected(S)));
    QCOMPARE(self->count(QStringLiteral("/info")), 0);
    QVERIFY(!client.connected(S));
}

void TestHubClient::secondDiscoveryGivesFalseAtOnce()
{
    Net net;
    auto slow = net.hub(49);
    slow->stallInfo = true;  // holds the first discovery for its verification limit
    auto hub = net.hub(50);
    HubClient client(net.store.get(), net.options());
    auto first = client.ensureConnected(S);
    QTRY_VERIFY(client.scanning());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!await(client.ensureConnected(S)));
    QVERIFY(timer.elapsed() < 100);
    QVERIFY(await(std::move(first)));
    QCOMPARE(client.hubIp().value_or(QString()), u"127.0.0.50"_qs);
}

void TestHubClient::postOpsSendsTheBatchAndReadsResults()
{
    Net net;
    auto hub = net.hub(51);
    hub->opsHandler = [](const Json &) {
        return parseJson(
            R"({"results":[{"opId":"a","outcome":"applied","final":false},"x",{"opId":"b","outcome":"rejected","final":false}]})");
    };
    HubClient client(net.store.get(), net.options());
    QVERIFY(await(client.ensureConnected(S)));
    net.clock->advanceMs(100000);
    const auto results = await(client.postOps(S, QStringLiteral("dev-1"), {op(u"a"_qs), op(u"b"_qs)}));
    QVERIFY(results);
    QCOMPARE(results->size(), 2);
    QCOMPARE_JSON(results->at(1).at("opId"), Json("b"));
    const auto seen = hub->seenAt(QStringLiteral("/ops")).first();
    QCOMPARE(seen.headerKey, QByteArray("k-1"));
    QCOMPARE_JSON(seen.body, parseJson(R"({"deviceId":"dev-1","ops":[
        {"opId":"a","type":"tavolo.comanda","at":"2025-03-10T11:00:00.000Z","payload":{"clientId":"c-a"}},
        {"opId":"b","type":"tavolo.comanda","at":"2025-03-10T11:00:00.000Z","payload":{"clientId":"c-b"}}]})"));
    net.clock->advanceMs(100000);  // 200 s after the verification, 100 s after the batch
    QVERIFY(client.connected(S));
}

void TestHubClient::failedBatchForgetsTheHub_data()
{
    QTest::addColumn<bool>("stall");
    QTest::newRow("no answer in time") << true;
    QTest::newRow("answer that is no JSON object") << false;
}

void TestHubClient::failedBatchForgetsTheHub()
{
    QFETCH(bool, stall);
    Net net;
    auto hub = net.hub(52);
    hub->stallOps = stall;
    hub->opsHandler = [](const Json &) { return Json::array(); };
    HubClient client(net.store.get(), net.options());
    QVERIFY(await(client.ensureConnected(S)));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!await(client.postOps(S, QStringLiteral("dev-1"), {op(u"a"_qs)})));
    if (stall)
        QVERIFY2(timer.elapsed() >= 550 && timer.elapsed() < 2000, QByteArray::number(timer.elapsed()));
    QVERIFY(!client.connected(S));
    QVERIFY(!client.hubIp());
    // The next fallback looks for it again.
    QVERIFY(await(client.ensureConnected(S)));
    QCOMPARE(hub->count(QStringLiteral("/info")), 2);
}

void TestHubClient::statusOtherThan200KeepsTheHub()
{
    Net net;
    auto hub = net.hub(53);
    hub->opsStatus = 401;
    HubClient client(net.store.get(), net.options());
    QVERIFY(await(client.ensureConnected(S)));
    QVERIFY(!await(client.postOps(S, QStringLiteral("dev-1"), {op(u"a"_qs)})));
    QCOMPARE(client.hubIp().value_or(QString()), u"127.0.0.53"_qs);
    QVERIFY(client.connected(S));
}

void TestHubClient::pullWithWrongKeyKeepsLastOk()
{
    Net net;
    auto hub = net.hub(54, S, "another-key");
    hub->snapshot = Json{{"hub", true}};
    HubClient client(net.store.get(), net.options());
    QVERIFY(await(client.ensureConnected(S)));
    net.clock->advanceMs(100000);
    QVERIFY(!await(client.pull(S)));
    QCOMPARE(hub->count(QStringLiteral("/pull")), 1);
    net.clock->advanceMs(20000);
    QVERIFY(!client.connected(S));  // the refused pull did not count as a success
    QVERIFY(client.hubIp());        // nor did it forget the hub

    await(net.store->putBlob(S, QStringLiteral("hubKey"), Json("another-key")));
    const auto snapshot = await(client.pull(S));
    QVERIFY(snapshot);
    QCOMPARE_JSON(*snapshot, (Json{{"hub", true}}));
    QVERIFY(client.connected(S));
}

void TestHubClient::nothingWithoutKeyOrForAnotherSite()
{
    Net net;
    auto hub = net.hub(55);
    HubClient client(net.store.get(), net.options());
    QVERIFY(!await(client.pull(S)));  // no hub known yet
    QVERIFY(await(client.ensureConnected(S)));
    // The hub of site-1 never receives site-2's key, nor anything for it.
    await(net.store->putBlob(QStringLiteral("site-2"), QStringLiteral("hubKey"), Json("k-2")));
    QVERIFY(!await(client.pull(QStringLiteral("site-2"))));
    QVERIFY(!await(client.postOps(QStringLiteral("site-2"), QStringLiteral("dev"), {op(u"a"_qs)})));
    await(net.store->putBlob(S, QStringLiteral("hubKey"), Json("")));
    QVERIFY(!await(client.pull(S)));
    QCOMPARE(hub->seen().size(), 1);  // only the verification
}

void TestHubClient::everyEventRunsTheHandlerOnce()
{
    Net net;
    auto hub = net.hub(56);
    HubClient client(net.store.get(), net.options());
    QVERIFY(await(client.ensureConnected(S)));
    int calls = 0;
    const std::function<void()> handler = [&calls] { ++calls; };
    await(client.attach(S, handler));
    QVERIFY(client.eventsOpen());
    QTRY_COMPARE(hub->openEvents(), 1);
    await(client.attach(S, handler));  // one socket is enough
    QCOMPARE(hub->openEvents(), 1);
    QCOMPARE(hub->seenAt(QStringLiteral("/events")).first().queryKey, QByteArray("k-1"));
    for (const char *text : {"sync", "sync", "anything else"})
        hub->broadcast(QString::fromLatin1(text));
    QTRY_COMPARE(calls, 3);
    QTest::qWait(50);
    QCOMPARE(calls, 3);
    await(client.detach());
    QVERIFY(!client.eventsOpen());
    QTRY_COMPARE(hub->openEvents(), 0);
    hub->broadcast(QStringLiteral("sync"));
    QTest::qWait(50);
    QCOMPARE(calls, 3);
}

void TestHubClient::eventSocketNeedsTheKeyAndReconnectsAfterAnEnd()
{
    Net net;
    auto hub = net.hub(57, S, "another-key");
    HubClient client(net.store.get(), net.options());
    QVERIFY(await(client.ensureConnected(S)));
    int calls = 0;
    const std::function<void()> handler = [&calls] { ++calls; };
    await(client.attach(S, handler));
    QVERIFY(!client.eventsOpen());
    QCOMPARE(hub->openEvents(), 0);

    auto good = net.hub(58);
    await(net.store->putBlob(S, QStringLiteral("lastHubIp"), Json("127.0.0.58")));
    net.clock->advanceMs(200000);
    QVERIFY(await(client.ensureConnected(S)));
    await(client.attach(S, handler));
    QVERIFY(client.eventsOpen());
    QTRY_COMPARE(good->openEvents(), 1);
    good->closeEvents();
    QTRY_VERIFY(!client.eventsOpen());
    await(client.attach(S, handler));
    QVERIFY(client.eventsOpen());
    QTRY_COMPARE(good->openEvents(), 1);
    good->broadcast(QStringLiteral("sync"));
    QTRY_COMPARE(calls, 1);
}

QTEST_GUILESS_MAIN(TestHubClient)
#include "tst_hub_client.moc"
