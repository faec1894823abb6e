// The three creates on the real sync engine against the fake cloud: how long they wait, and
// what the cloud's verdict does to the placeholder.

#include "offline/offline_actions.h"
#include "state/offline_actions_provider.h"

#include "fake_cloud.h"
#include "offline_fixture.h"
#include "sync_fixture.h"
#include "unused_port.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

using namespace qv;
using namespace qv::test;

using Create = std::function<QCoro::Task<CreateResult>(OfflineActions &)>;
Q_DECLARE_METATYPE(Create)

namespace {

const QString opsPath = QStringLiteral("/api/me/sites/S/sync/ops");
const QString pullPath = QStringLiteral("/api/me/sites/S/sync");

// A hub looked for on a loopback /24 where nothing listens.
HubClient::Options hubNowhere(std::shared_ptr<const Clock> clock)
{
    const QString own = QStringLiteral("127.0.0.61");
    HubClient::Options options;
    options.clock = std::move(clock);
    options.port = unusedPort(own);
    options.ownAddress = [own] { return std::optional<QString>(own); };
    options.scanBase = [own] { return std::optional<QString>(own); };
    return options;
}

QCoro::Task<CreateResult> tableOrder(OfflineActions &a)
{
    return a.sendTableOrder(site, "", j(R"([{"productId":"menu:m1","name":"Margherita","quantity":1}])"), j("[]"), "T1", "1",
                            800);
}
QCoro::Task<CreateResult> manualOrder(OfflineActions &a)
{
    return a.createManualOrder(site, "2025-03-12", j(R"([{"name":"Pane","quantity":1,"unit":"kg"}])"), "Bianchi", {}, {});
}
QCoro::Task<CreateResult> booking(OfflineActions &a)
{
    return a.createBooking(site, "2025-03-12", "", false, "Rossi", "", "333",
                           BookingServiceItem::fromJson(j(R"({"id":"svc","name":"Taglio","durationMin":45})")), "09:30");
}

// Every operation of a sync/ops body answered with `result` (its "opId" added).
FakeCloud::Handler answerAll(Json result)
{
    return [result](const RecordedRequest &r) {
        Json results = Json::array();
        const Json body = r.json();
        for (const Json &op : body.at("ops")) {
            Json one = result;
            one["opId"] = op.at("opId");
            results.push_back(one);
        }
        return CloudReply::json(Json{{"results", results}});
    };
}

}  // namespace

class TestOfflineCreates : public QObject {
    Q_OBJECT
public:
    static void initMain() { useRomeTime(); }

private Q_SLOTS:
    void waitIsBounded_data();
    void waitIsBounded();
    void secondPassBringsTheNumber();
    void refusedCreateLeavesNothing();
    void actionsFollowTheEngine();
};

void TestOfflineCreates::waitIsBounded_data()
{
    QTest::addColumn<Create>("create");
    QTest::addColumn<bool>("silentCloud");  // holds every request; otherwise drops the connection
    QTest::addColumn<int>("boundMs");
    QTest::addColumn<QString>("domain");

    QTest::newRow("table order, silent cloud") << Create(tableOrder) << true << 3000 << "orders";
    QTest::newRow("booking, silent cloud") << Create(booking) << true << 8000 << "bookings";
    QTest::newRow("table order, cloud gone") << Create(tableOrder) << false << 3000 << "orders";
    QTest::newRow("manual order, cloud gone") << Create(manualOrder) << false << 3000 << "orders";
    QTest::newRow("booking, cloud gone") << Create(booking) << false << 8000 << "bookings";
}

// With neither the cloud nor a hub answering, a create gives up waiting at its bound (the pass
// goes on by itself) and keeps its placeholder and its operation.
void TestOfflineCreates::waitIsBounded()
{
    QFETCH(Create, create);
    QFETCH(bool, silentCloud);
    QFETCH(int, boundMs);
    QFETCH(QString, domain);

    SyncFixture f(hubNowhere(nullptr));
    const CloudReply reply = silentCloud ? CloudReply::held(CloudReply::json(Json::object())) : CloudReply::dropped();
    f.h.cloud.on("POST", opsPath, reply);
    f.h.cloud.on("GET", pullPath, reply);
    OfflineActions actions(f.engine, f.store, f.h.clock);

    QElapsedTimer timer;
    timer.start();
    const CreateResult r = await(create(actions));
    const qint64 elapsed = timer.elapsed();

    QCOMPARE(r, (CreateResult{r.clientId, std::nullopt, 0, true, true}));
    // Never the 30 s of the API client's inactivity bound, nor a table order waiting out a
    // booking's 8 s; the slack is for a loaded machine's disk (the placeholder is written before
    // the wait starts: 5.7 s was seen under the sanitizers at full load).
    QVERIFY2(elapsed <= boundMs + 4000, qPrintable(QString::number(elapsed)));
    if (silentCloud)
        QVERIFY2(elapsed >= boundMs - 50, qPrintable(QString::number(elapsed)));
    QVERIFY(!await(f.store->row(site, domain, r.clientId)).is_null());
    QCOMPARE(f.pendingIds(site).size(), 1);

    // Let the pass that went on by itself finish before the fixture goes.
    f.h.cloud.clearRoutes();
    f.h.cloud.on("POST", opsPath, CloudReply::json(Json::object()));
    f.h.cloud.on("GET", pullPath, CloudReply::json(Json::object()));
    f.h.cloud.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!f.engine->passRunning(site), 20000);
}

// The operation is queued while a pass runs, so that pass cannot carry it; the next one does.
void TestOfflineCreates::secondPassBringsTheNumber()
{
    SyncFixture f;
    f.h.cloud.on("GET", pullPath, CloudReply::held(CloudReply::json(Json::object())));
    f.h.cloud.on("GET", pullPath, CloudReply::json(Json::object()));
    f.h.cloud.onHandler("POST", opsPath, answerAll(j(R"({"outcome":"applied","reason":null,"number":17})")));
    OfflineActions actions(f.engine, f.store, f.h.clock);

    f.engine->kick(site);  // a pass already running, stuck on its pull
    QTRY_COMPARE(f.h.cloud.heldCount(), 1);
    QTimer::singleShot(300, &f.h.cloud, [&f] { f.h.cloud.releaseHeld(); });
    const CreateResult r = await(tableOrder(actions));

    QCOMPARE(r, (CreateResult{r.clientId, std::nullopt, 17, true, false}));
    QCOMPARE(f.h.cloud.count("POST", opsPath), 1);
    QCOMPARE(f.h.cloud.count("GET", pullPath), 2);
    QVERIFY(f.pendingIds(site).isEmpty());
}

void TestOfflineCreates::refusedCreateLeavesNothing()
{
    SyncFixture f;
    f.h.cloud.on("GET", pullPath, CloudReply::json(Json::object()));
    f.h.cloud.onHandler("POST", opsPath, answerAll(j(R"({"outcome":"rejected","reason":null})")));
    OfflineActions actions(f.engine, f.store, f.h.clock);

    const CreateResult r = await(booking(actions));
    QCOMPARE(r, (CreateResult{r.clientId, QStringLiteral("Operazione non riuscita."), 0, false, false}));
    QVERIFY(await(f.store->row(site, "bookings", r.clientId)).is_null());
    QCOMPARE(await(f.store->outboxCounts(site)), (OutboxCounts{0, 0}));
    QCOMPARE(f.h.cloud.count("POST", opsPath), 1);
}

// The actions of the container follow the engine: a new engine, new actions on it.
void TestOfflineCreates::actionsFollowTheEngine()
{
    SessionHarness h;
    h.storeSession(QStringLiteral("T1"));
    QTemporaryDir dir;
    auto store = std::make_shared<LocalStore>(dir.path(), h.clock);
    h.c.overrideWith(localStoreProvider, [store](state::Ref) { return store; });
    auto clock = h.clock;
    h.c.overrideWith(hubClientOptionsProvider, [clock](state::Ref) { return noHubAnywhere(clock); });
    h.cloud.on("GET", pullPath, CloudReply::json(Json::object()));
    h.cloud.onHandler("POST", opsPath, answerAll(j(R"({"outcome":"applied","reason":null})")));

    const auto first = h.c.read(offlineActionsProvider);
    await(first->setOrderStatus(site, "O1", "ready"));
    QTRY_COMPARE(h.cloud.count("POST", opsPath), 1);  // queued, then kicked to the cloud
    QTRY_COMPARE(await(store->outboxCounts(site)).pending, 0);
    h.c.invalidate(syncEngineProvider);
    QVERIFY(h.c.read(offlineActionsProvider) != first);
}

QTEST_GUILESS_MAIN(TestOfflineCreates)
#include "tst_offline_creates.moc"
