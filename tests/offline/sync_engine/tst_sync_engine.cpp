// The sync engine against a FakeCloud (and, for the fallback, a hub stand-in on loopback): what
// goes over the wire, what the answers do to the outbox, the rows and the blobs.

#include "offline/sync_engine.h"

#include "fake_hub.h"
#include "hub/hub_protocol.h"
#include "json_compare.h"
#include "offline/offline_actions.h"
#include "sync_fixture.h"
#include "unused_port.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using namespace qv;
using namespace qv::test;

Q_DECLARE_METATYPE(qv::test::CloudReply)

namespace {

const QString S = QStringLiteral("site-1");
const QString T = QStringLiteral("site-2");
const QString kOps = QStringLiteral("/api/me/sites/site-1/sync/ops");
const QString kPull = QStringLiteral("/api/me/sites/site-1/sync");

Json emptyPull() { return Json::object(); }

QStringList opIdsOf(const RecordedRequest &r)
{
    QStringList ids;
    const Json body = r.json();
    for (const auto &op : body.at("ops"))
        ids << QString::fromStdString(op.at("opId").get<std::string>());
    return ids;
}

QStringList rowIds(const QList<Json> &rows)
{
    QStringList ids;
    for (const auto &row : rows)
        ids << QString::fromStdString(row.at("id").get<std::string>());
    ids.sort();
    return ids;
}

// A free port shared by loopback addresses of a test.
HubClient::Options hubAt(const QString &own, quint16 port, std::shared_ptr<const Clock> clock)
{
    HubClient::Options options;
    options.clock = std::move(clock);
    options.port = port;
    options.ownAddress = [own] { return std::optional<QString>(own); };
    options.scanBase = [own] { return std::optional<QString>(own); };
    return options;
}

}  // namespace

class TestSyncEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pushSendsChunksOfAHundredOneAfterTheOther();
    void failedChunkKeepsWhatEarlierChunksSettled_data();
    void failedChunkKeepsWhatEarlierChunksSettled();
    void pushBodyIsTheProtocolsBody_data();
    void pushBodyIsTheProtocolsBody();
    void settlementFailingAtEachStatementIsResent();
    void resultOutcomes_data();
    void resultOutcomes();
    void finalsAreEmptiedPastFiveHundred();
    void unexpectedTypesEndThePass_data();
    void unexpectedTypesEndThePass();
    void pullQuery_data();
    void pullQuery();
    void pullStoresBlobsAndCursor_data();
    void pullStoresBlobsAndCursor();
    void pullPrunesButKeepsPendingPlaceholders();
    void onePassPerSiteSharedByCallers();
    void changeQueuedDuringAPassGoesOutWithTheNext();
    void joinedPassThatMissedTheCloudIsFollowed();
    void cloudFailureFallsBackToTheHub_data();
    void cloudFailureFallsBackToTheHub();
    void hubFallbackPostsEveryPendingOperationInChunks();
    void cashDeskDoesNothingMoreWhenTheCloudFails();
    void deviceIdIsMadeOnceAndKept();
    void stalledCloudEndsThePassAtTheBoundAndFallsBack_data();
    void stalledCloudEndsThePassAtTheBoundAndFallsBack();
};

void TestSyncEngine::pushSendsChunksOfAHundredOneAfterTheOther()
{
    SyncFixture f;
    f.enqueue(S, 250);
    const QStringList queued = f.pendingIds(S);
    f.h.cloud.onHandler("POST", kOps,
                        [](const RecordedRequest &r) { return CloudReply::held(CloudReply::json(resultsFor(r.json()))); });
    f.h.cloud.on("GET", kPull, CloudReply::json(emptyPull()));

    auto pass = f.engine->sync(S);
    QStringList sent;
    for (int chunk = 1; chunk <= 3; ++chunk) {
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QTest::qWait(50);  // nothing more may go out while this answer is outstanding
        QCOMPARE(f.h.cloud.count("POST", kOps), chunk);
        f.h.cloud.releaseHeld();
    }
    await(std::move(pass));

    const auto posts = f.h.cloud.requestsTo("POST", kOps);
    QCOMPARE(posts.size(), 3);
    QList<int> sizes;
    const QString device =
        QString::fromStdString(await(f.store->blob(QStringLiteral("_"), QStringLiteral("deviceId"))).get<std::string>());
    for (const auto &post : posts) {
        const QStringList ids = opIdsOf(post);
        sizes << int(ids.size());
        QVERIFY2(!ids.isEmpty(), post.body.constData());
        sent += ids;
        QCOMPARE(QString::fromStdString(post.json().at("deviceId").get<std::string>()), device);
        // Only the four fields of an operation travel.
        QCOMPARE_JSON(post.json().at("ops").at(0),
                      (Json{{"opId", ids.first().toStdString()},
                            {"type", "tavolo.comanda"},
                            {"at", "2025-03-10T11:00:00.000Z"},
                            {"payload", Json::object()}}));
    }
    QCOMPARE(sizes, (QList<int>{100, 100, 50}));
    QCOMPARE(sent, queued);
    QVERIFY(f.pendingIds(S).isEmpty());
    QCOMPARE(f.h.cloud.count("GET", kPull), 1);
}

void TestSyncEngine::failedChunkKeepsWhatEarlierChunksSettled_data()
{
    QTest::addColumn<CloudReply>("second");  // the answer to the second chunk
    QTest::addColumn<int>("posts");
    QTest::addColumn<bool>("reachesCaller");
    // The failure is known before anything more goes out; the pass falls back to the hub.
    QTest::newRow("second chunk refused") << CloudReply::status(502) << 2 << false;
    // The third chunk leaves before the second answer is read; answered well, it is still not
    // settled, since the one before it was not.
    QTest::newRow("second answer malformed") << CloudReply::json(Json{{"results", {{"opId", "op-100"}}}}) << 3
                                             << true;
}

void TestSyncEngine::failedChunkKeepsWhatEarlierChunksSettled()
{
    QFETCH(CloudReply, second);
    QFETCH(int, posts);
    QFETCH(bool, reachesCaller);
    SyncFixture f;
    f.enqueue(S, 250);
    int answered = 0;
    f.h.cloud.onHandler("POST", kOps, [&answered, second](const RecordedRequest &r) {
        return ++answered == 2 ? second : CloudReply::json(resultsFor(r.json()));
    });
    QCOMPARE(bool(failureOf(f.engine->sync(S))), reachesCaller);  // otherwise it ends in the hub fallback
    QCOMPARE(f.h.cloud.count("POST", kOps), posts);
    const QStringList left = f.pendingIds(S);
    QCOMPARE(left.size(), 150);
    QCOMPARE(left.first(), u"op-100"_qs);
    QCOMPARE(f.h.cloud.count("GET", kPull), 0);  // the pull is skipped too
}

void TestSyncEngine::pushBodyIsTheProtocolsBody_data()
{
    QTest::addColumn<QString>("opId");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("plain") << u"op-1"_qs << u"tavolo.comanda"_qs << QByteArray(R"({"tableId":"t4","items":[{"q":2}]})");
    QTest::newRow("text to escape") << u"op-\"2\\"_qs << u"nota\tcon tab"_qs
                                    << QByteArray(R"({"note":"Più \"piccante\"\n\\ fine","x":"\u0001"})");
    QTest::newRow("numbers and nesting") << u"op-è"_qs << u"t"_qs
                                         << QByteArray(R"({"a":-1.5e-7,"b":18446744073709551615,"c":[[],{}],"d":null})");
}

void TestSyncEngine::pushBodyIsTheProtocolsBody()
{
    QFETCH(QString, opId);
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    SyncFixture f;
    await(f.store->enqueue(pendingOp(opId, S, parseJson(payload), type)));
    f.h.cloud.onHandler("POST", kOps, [](const RecordedRequest &r) { return CloudReply::json(resultsFor(r.json())); });
    f.h.cloud.on("GET", kPull, CloudReply::json(emptyPull()));
    const QList<OutboxOp> queued = await(f.store->ops(S));
    await(f.engine->sync(S));
    const auto posts = f.h.cloud.requestsTo("POST", kOps);
    QCOMPARE(posts.size(), 1);
    const QString device = QString::fromStdString(posts.first().json().at("deviceId").get<std::string>());
    // Byte for byte what the protocol's own body serialises to: payloads go out as stored.
    QCOMPARE(posts.first().body, dumpJson(hub::opsBody(device, queued)));
    QCOMPARE(posts.first().header("content-type"), QByteArray("application/json"));
    QVERIFY(f.pendingIds(S).isEmpty());
}

// Returns once the store's worker has run every job queued before the call.
static void drainWorker(LocalStore &store)
{
    QObject gate;
    gate.moveToThread(store.workerThread());
    // Let go of it on the worker, so it can end here.
    QMetaObject::invokeMethod(&gate, [&gate] { gate.moveToThread(nullptr); }, Qt::BlockingQueuedConnection);
}

// A store failure at any statement after the answer leaves no chunk half-settled, and the next
// pass sends again what is still queued and settles it.
void TestSyncEngine::settlementFailingAtEachStatementIsResent()
{
    int resends = 0;
    for (qint64 n = 1;; ++n) {
        SyncFixture f;
        f.enqueue(S, 3);
        f.h.cloud.on("GET", kPull, CloudReply::json(emptyPull()));
        f.h.cloud.onHandler("POST", kOps, [&f, n](const RecordedRequest &r) {
            // Counted from the answer on: the settlement's statements. The pages read ahead are
            // queued on the worker before this answer; they finish first, or they take the count.
            drainWorker(*f.store);
            f.store->failStatement(n);
            Json answer = resultsFor(r.json());
            answer["results"][1]["outcome"] = "rejected";
            answer["results"][1]["reason"] = "Tavolo chiuso";
            return CloudReply::json(answer);
        });
        const std::exception_ptr error = failureOf(f.engine->sync(S));
        f.store->failStatement(0);
        if (!error) {
            QVERIFY2(n > 3, "a settlement has more than three statements");  // the seam went past it all
            QVERIFY(f.pendingIds(S).isEmpty());
            break;
        }
        // Nothing half-settled: the chunk is still queued whole, or settled whole (the failure
        // hit the read of the next page).
        const QStringList left = f.pendingIds(S);
        const bool resend = !left.isEmpty();
        resends += resend;
        if (resend) {
            QCOMPARE(left, (QStringList{u"op-000"_qs, u"op-001"_qs, u"op-002"_qs}));
            QVERIFY(await(f.store->issues(S)).isEmpty());
        }
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kPull, CloudReply::json(emptyPull()));
        f.h.cloud.onHandler("POST", kOps, [](const RecordedRequest &r) {
            Json answer = resultsFor(r.json());
            answer["results"][1]["outcome"] = "rejected";
            return CloudReply::json(answer);
        });
        await(f.engine->sync(S));
        QVERIFY(f.pendingIds(S).isEmpty());
        const auto issues = await(f.store->issues(S));
        QCOMPARE(issues.size(), 1);
        QCOMPARE(issues.first().opId(), u"op-001"_qs);
        QCOMPARE(f.h.cloud.count("POST", kOps), resend ? 2 : 1);
    }
    QVERIFY2(resends >= 4, "the settlement's own statements never failed");
}

void TestSyncEngine::resultOutcomes_data()
{
    QTest::addColumn<QByteArray>("result");  // the result object, "opId" added
    QTest::addColumn<QString>("status");     // what is left in the outbox; empty: nothing
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("final");

    QTest::newRow("applied") << QByteArray(R"({"outcome":"applied","reason":null,"number":12})") << QString() << QString()
                             << true;
    QTest::newRow("conflict with a reason") << QByteArray(R"({"outcome":"conflict","reason":"Tavolo già chiuso"})")
                                            << u"conflict"_qs << u"Tavolo già chiuso"_qs << true;
    QTest::newRow("rejected without a reason") << QByteArray(R"({"outcome":"rejected"})") << u"rejected"_qs << QString() << true;
    // Not final: the cloud will still decide, so nothing may read these as an outcome.
    QTest::newRow("pending") << QByteArray(R"({"outcome":"pending"})") << u"pending"_qs << QString() << false;
    QTest::newRow("unknown word") << QByteArray(R"({"outcome":"queued-later"})") << u"pending"_qs << QString() << false;
    QTest::newRow("no outcome") << QByteArray(R"({})") << u"pending"_qs << QString() << false;
}

void TestSyncEngine::resultOutcomes()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, status);
    QFETCH(QString, reason);
    QFETCH(bool, final);
    SyncFixture f;
    f.enqueue(S, 1);
    Json answer = parseJson(result);
    answer["opId"] = "op-000";
    f.h.cloud.on("POST", kOps, CloudReply::json(Json{{"results", Json::array({42, answer})}}));
    f.h.cloud.on("GET", kPull, CloudReply::json(emptyPull()));
    await(f.engine->sync(S));

    const auto pending = await(f.store->ops(S));
    const auto issues = await(f.store->issues(S));
    if (status.isEmpty()) {
        QVERIFY(pending.isEmpty() && issues.isEmpty());
    } else if (status == u"pending") {
        QCOMPARE(pending.size(), 1);
        QVERIFY(issues.isEmpty());
    } else {
        QVERIFY(pending.isEmpty());
        QCOMPARE(issues.size(), 1);
        QCOMPARE(issues.first().status(), status);
        QCOMPARE(issues.first().reason().value_or(QString()), reason);
    }
    QCOMPARE(f.engine->finalResult(u"op-000"_qs).has_value(), final);
    QCOMPARE(f.engine->finals().contains(u"op-000"_qs), final);
    if (final)
        QCOMPARE_JSON(*f.engine->finalResult(u"op-000"_qs), answer);
}

void TestSyncEngine::finalsAreEmptiedPastFiveHundred()
{
    SyncFixture f;
    f.enqueue(S, 502);
    f.h.cloud.onHandler("POST", kOps, [](const RecordedRequest &r) { return CloudReply::json(resultsFor(r.json())); });
    f.h.cloud.on("GET", kPull, CloudReply::json(emptyPull()));
    await(f.engine->sync(S));
    // 501 results fill it; the 502nd finds more than 500 and starts afresh.
    QCOMPARE(f.engine->finals().size(), 1);
    QVERIFY(f.engine->finals().contains(u"op-501"_qs));
}

void TestSyncEngine::unexpectedTypesEndThePass_data()
{
    QTest::addColumn<QByteArray>("opsAnswer");
    QTest::addColumn<QByteArray>("pullAnswer");
    const QByteArray ok = R"({"results":[]})";
    QTest::newRow("opId a number") << QByteArray(R"({"results":[{"opId":7,"outcome":"applied"}]})") << QByteArray("{}");
    QTest::newRow("outcome a number") << QByteArray(R"({"results":[{"opId":"op-000","outcome":1}]})") << QByteArray("{}");
    QTest::newRow("reason a list") << QByteArray(R"({"results":[{"opId":"op-000","outcome":"rejected","reason":[]}]})")
                                   << QByteArray("{}");
    QTest::newRow("results not a list") << QByteArray(R"({"results":{"opId":"op-000"}})") << QByteArray("{}");
    QTest::newRow("changed not a list") << ok << QByteArray(R"({"orders":{"changed":{},"ids":[]}})");
    QTest::newRow("ids not a list") << ok << QByteArray(R"({"orders":{"changed":[],"ids":"a"}})");
    QTest::newRow("pull answer a list") << ok << QByteArray(R"([])");
}

void TestSyncEngine::unexpectedTypesEndThePass()
{
    QFETCH(QByteArray, opsAnswer);
    QFETCH(QByteArray, pullAnswer);
    SyncFixture f;
    f.enqueue(S, 1);
    f.h.cloud.on("POST", kOps, CloudReply::status(200, opsAnswer));
    f.h.cloud.on("GET", kPull, CloudReply::status(200, pullAnswer));
    const auto error = failureOf(f.engine->sync(S));
    QVERIFY(error);
    try {
        std::rethrow_exception(error);
    } catch (const FormatError &) {
    } catch (...) {
        QFAIL("not a format error");
    }
    QCOMPARE(f.pendingIds(S), QStringList{u"op-000"_qs});
    QVERIFY(!f.engine->passRunning(S));  // the next kick starts a new pass
}

void TestSyncEngine::pullQuery_data()
{
    QTest::addColumn<QByteArray>("cursor");  // stored blob as JSON; empty: none stored
    QTest::addColumn<QByteArray>("rawQuery");
    QTest::newRow("no cursor") << QByteArray() << QByteArray();
    QTest::newRow("empty cursor") << QByteArray(R"("")") << QByteArray();
    QTest::newRow("cursor not text") << QByteArray("12") << QByteArray();
    QTest::newRow("cursor") << QByteArray(R"("c-12")") << QByteArray("since=c-12");
    QTest::newRow("cursor needing encoding")
        << QByteArray(R"("2025-03-10T11:00:00+01:00 #2")") << QByteArray("since=2025-03-10T11%3A00%3A00%2B01%3A00%20%232");
}

void TestSyncEngine::pullQuery()
{
    QFETCH(QByteArray, cursor);
    QFETCH(QByteArray, rawQuery);
    SyncFixture f;
    if (!cursor.isEmpty())
        await(f.store->putBlob(S, QStringLiteral("cursor"), parseJson(cursor)));
    f.h.cloud.on("GET", kPull, CloudReply::json(emptyPull()));
    await(f.engine->sync(S));
    QCOMPARE(f.h.cloud.count("POST", kOps), 0);  // nothing pending, nothing pushed
    const auto pulls = f.h.cloud.requestsTo("GET", kPull);
    QCOMPARE(pulls.size(), 1);
    QCOMPARE(pulls.first().rawQuery, rawQuery);
    QCOMPARE(pulls.first().header("authorization"), QByteArray("Bearer T1"));
}

void TestSyncEngine::pullStoresBlobsAndCursor_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("member");  // the stored blob afterwards
    QTest::addColumn<QByteArray>("cursor");
    QTest::newRow("member absent keeps the stored one")
        << QByteArray(
               R"({"modules":["ordini-tavolo"],"config":{"a":1},"catalog":{"menu":[]},"rooms":[],"tables":[{"id":"t1"}],"hubKey":"k-9","cursor":"c-2"})")
        << QByteArray(R"({"departmentIds":["old"]})") << QByteArray(R"("c-2")");
    QTest::newRow("member null stores null")
        << QByteArray(
               R"({"modules":["ordini-tavolo"],"member":null,"config":{"a":1},"catalog":{"menu":[]},"rooms":[],"tables":[{"id":"t1"}],"hubKey":"k-9","cursor":"c-2"})")
        << QByteArray("null") << QByteArray(R"("c-2")");
    QTest::newRow("cursor not text is not stored")
        << QByteArray(
               R"({"modules":["ordini-tavolo"],"member":{"departmentIds":["d1"]},"config":{"a":1},"catalog":{"menu":[]},"rooms":[],"tables":[{"id":"t1"}],"hubKey":"k-9","cursor":5})")
        << QByteArray(R"({"departmentIds":["d1"]})") << QByteArray(R"("c-1")");
}

void TestSyncEngine::pullStoresBlobsAndCursor()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, member);
    QFETCH(QByteArray, cursor);
    SyncFixture f;
    await(f.store->putBlob(S, QStringLiteral("member"), Json{{"departmentIds", {"old"}}}));
    await(f.store->putBlob(S, QStringLiteral("cursor"), Json("c-1")));
    f.h.cloud.on("GET", kPull, CloudReply::status(200, answer));
    await(f.engine->sync(S));
    QCOMPARE_JSON(await(f.store->blob(S, QStringLiteral("member"))), parseJson(member));
    QCOMPARE_JSON(await(f.store->blob(S, QStringLiteral("cursor"))), parseJson(cursor));
    QCOMPARE_JSON(await(f.store->blob(S, QStringLiteral("hubKey"))), Json("k-9"));
    QCOMPARE_JSON(await(f.store->blob(S, QStringLiteral("tables"))), parseJson(R"([{"id":"t1"}])"));
    QCOMPARE_JSON(await(f.store->blob(S, QStringLiteral("modules"))), parseJson(R"(["ordini-tavolo"])"));
}

void TestSyncEngine::pullPrunesButKeepsPendingPlaceholders()
{
    SyncFixture f;
    for (const char *id : {"a", "b", "x"})
        await(f.store->putRow(S, QStringLiteral("orders"), Json{{"id", id}}));
    await(f.store->putRow(S, QStringLiteral("orders"), Json{{"id", "p"}, {"clientId", "p"}}));
    await(f.store->putRow(S, QStringLiteral("tickets"), Json{{"id", "k1"}}));
    await(f.store->putRow(S, QStringLiteral("bookings"), Json{{"id", "old"}}));
    // The operation that made "p" is still pending after the push: the cloud did not answer it.
    await(f.store->enqueue(pendingOp(QStringLiteral("op-p"), S, Json{{"clientId", "p"}})));
    f.h.cloud.on("POST", kOps, CloudReply::json(Json{{"results", Json::array()}}));
    f.h.cloud.on("GET", kPull, CloudReply::json(parseJson(R"({
        "orders": {"changed": [], "ids": ["a"]},
        "tickets": "not an object",
        "bookings": {"changed": [{"id": "srv-1", "clientId": "c-1"}, 5]},
        "reservations": {"changed": [{"id": "r1"}], "ids": ["r1", 7]}
    })")));
    await(f.engine->sync(S));
    QCOMPARE(rowIds(await(f.store->rows(S, QStringLiteral("orders")))), (QStringList{u"a"_qs, u"p"_qs}));
    QCOMPARE(rowIds(await(f.store->rows(S, QStringLiteral("tickets")))), QStringList{u"k1"_qs});
    // "ids" absent counts as empty: only what is pending survives, and nothing is.
    QCOMPARE(rowIds(await(f.store->rows(S, QStringLiteral("bookings")))), QStringList());
    QCOMPARE(rowIds(await(f.store->rows(S, QStringLiteral("reservations")))), QStringList{u"r1"_qs});
}

void TestSyncEngine::onePassPerSiteSharedByCallers()
{
    SyncFixture f;
    f.h.cloud.on("GET", kPull, CloudReply::held(CloudReply::json(emptyPull())));
    f.h.cloud.on("GET", QStringLiteral("/api/me/sites/site-2/sync"), CloudReply::json(emptyPull()));
    auto first = f.engine->sync(S);
    QTRY_COMPARE(f.h.cloud.heldCount(), 1);
    auto second = f.engine->sync(S);
    f.engine->kick(S);
    QVERIFY(f.engine->passRunning(S));
    // Another site's pass runs beside it.
    await(f.engine->sync(T));
    QCOMPARE(f.h.cloud.count("GET", QStringLiteral("/api/me/sites/site-2/sync")), 1);
    QTest::qWait(50);
    QCOMPARE(f.h.cloud.count("GET", kPull), 1);
    f.h.cloud.clearRoutes();
    f.h.cloud.on("GET", kPull, CloudReply::json(emptyPull()));
    f.h.cloud.releaseHeld();
    await(std::move(first));
    await(std::move(second));
    QVERIFY(!f.engine->passRunning(S));
    QCOMPARE(f.h.cloud.count("GET", kPull), 1);
    await(f.engine->sync(S));  // after the end: a new pass
    QCOMPARE(f.h.cloud.count("GET", kPull), 2);
}

void TestSyncEngine::changeQueuedDuringAPassGoesOutWithTheNext()
{
    SyncFixture f;
    await(f.store->putRow(S, QStringLiteral("tickets"), Json{{"id", "k1"}, {"status", "new"}}));
    f.h.cloud.onHandler("POST", kOps, [](const RecordedRequest &r) { return CloudReply::json(resultsFor(r.json())); });
    // The pass's pull was asked before the change: it answers the ticket as it was. The cloud
    // answers the next pull after it applied the step.
    f.h.cloud.on("GET", kPull,
                 CloudReply::held(CloudReply::json(parseJson(R"({"tickets":{"changed":[{"id":"k1","status":"new"}],"ids":["k1"]}})"))));
    f.h.cloud.on("GET", kPull, CloudReply::json(parseJson(R"({"tickets":{"changed":[{"id":"k1","status":"preparing"}],"ids":["k1"]}})")));
    auto running = f.engine->sync(S);
    QTRY_COMPARE(f.h.cloud.heldCount(), 1);

    OfflineActions actions(f.engine, f.store, f.h.clock);
    await(actions.advanceTicket(S, QStringLiteral("k1"), QStringLiteral("preparing")));  // kicks: joins the pass
    QCOMPARE(f.pendingIds(S).size(), 1);
    f.h.cloud.releaseHeld();
    await(std::move(running));
    QCOMPARE(f.h.cloud.count("POST", kOps), 0);  // that pass had read the outbox before the step

    // The step leaves with the pass after it, without another kick, and the cloud's answer
    // brings the ticket back as the kitchen left it.
    QTRY_COMPARE(f.h.cloud.count("POST", kOps), 1);
    QTRY_VERIFY(f.pendingIds(S).isEmpty());
    QTRY_VERIFY(await(f.store->row(S, QStringLiteral("tickets"), QStringLiteral("k1"))).at("status") == "preparing");
    QTRY_VERIFY(!f.engine->passRunning(S));
    QCOMPARE(f.h.cloud.count("GET", kPull), 2);
}

void TestSyncEngine::joinedPassThatMissedTheCloudIsFollowed()
{
    SyncFixture f;
    f.enqueue(S, 1);
    // The pass begins while the cloud is away: its push waits for a server that fails.
    f.h.cloud.on("POST", kOps, CloudReply::held(CloudReply::json(Json{{"message", "giù"}}, 503)));
    f.h.cloud.on("GET", kPull, CloudReply::json(Json::object()));
    auto running = f.engine->sync(S);
    QTRY_COMPARE(f.h.cloud.heldCount(), 1);
    // The cloud is back (the network returned, "Sincronizza ora"): that kick joins the pass.
    f.h.cloud.onHandler("POST", kOps, [](const RecordedRequest &r) { return CloudReply::json(resultsFor(r.json())); });
    f.engine->kick(S);
    f.h.cloud.releaseHeld();
    await(std::move(running));
    QCOMPARE(f.pendingIds(S), QStringList{QStringLiteral("op-000")});
    // What the joined pass could not deliver goes with one more, without another kick.
    QTRY_COMPARE(f.h.cloud.count("POST", kOps), 2);
    QTRY_VERIFY(f.pendingIds(S).isEmpty());
    QTRY_VERIFY(!f.engine->passRunning(S));
    QCOMPARE(f.h.cloud.count("POST", kOps), 2);
}

void TestSyncEngine::cloudFailureFallsBackToTheHub_data()
{
    QTest::addColumn<CloudReply>("failure");
    QTest::newRow("server error") << CloudReply::json(Json{{"message", "giù"}}, 503);
    QTest::newRow("connection closed") << CloudReply::dropped();
    QTest::newRow("401 the client cannot repair") << CloudReply::status(401);
}

void TestSyncEngine::cloudFailureFallsBackToTheHub()
{
    QFETCH(CloudReply, failure);
    const QString own = QStringLiteral("127.0.0.1");
    const QString hubIp = QStringLiteral("127.0.0.23");
    const quint16 port = unusedPort(hubIp);
    auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC));
    SyncFixture f(hubAt(own, port, clock));
    FakeHub hub(QHostAddress(hubIp), port, S, "k-1");
    QVERIFY(hub.isListening());
    await(f.store->putBlob(S, QStringLiteral("hubKey"), Json("k-1")));
    await(f.store->putBlob(S, QStringLiteral("member"), Json{{"departmentIds", {"d1"}}}));
    await(f.store->putBlob(S, QStringLiteral("cursor"), Json("c-1")));
    await(f.store->putRow(S, QStringLiteral("orders"), Json{{"id", "gone"}}));
    f.enqueue(S, 2);
    // The hub has the cloud's word on the first operation only.
    hub.opsHandler = [](const Json &body) {
        Json answer = hubAppliesAll(body);
        hub::settleWithCloud(answer["results"][0], Json{{"opId", "op-000"}, {"outcome", "applied"}, {"number", 7}});
        return answer;
    };
    hub.snapshot = parseJson(R"({"hub":true,"modules":["ordini-tavolo"],"config":{},"catalog":{},"rooms":[],"tables":[],
        "hubKey":"stolen","member":{"departmentIds":[]},"cursor":"hub-cursor",
        "orders":{"ids":["h1"],"changed":[{"id":"h1"}]},"tickets":{"ids":[],"changed":[]},
        "bookings":{"ids":[],"changed":[]},"reservations":{"ids":[],"changed":[]}})");
    f.h.cloud.on("POST", kOps, failure);
    f.h.cloud.on("POST", QStringLiteral("/api/auth/refresh"), CloudReply::status(401));

    await(f.engine->sync(S));  // the cloud's failure does not reach the caller

    QCOMPARE(hub.count(QStringLiteral("/ops")), 1);
    const auto post = hub.seenAt(QStringLiteral("/ops")).first();
    QCOMPARE(post.headerKey, QByteArray("k-1"));
    QCOMPARE(post.body.at("ops").size(), std::size_t(2));
    QCOMPARE(f.pendingIds(S), QStringList{u"op-001"_qs});  // the hub's own word settles nothing
    QVERIFY(f.engine->finals().contains(u"op-000"_qs));
    QCOMPARE(rowIds(await(f.store->rows(S, QStringLiteral("orders")))), QStringList{u"h1"_qs});
    // A device of the room must not be able to hand out a key, a membership or a cursor.
    QCOMPARE_JSON(await(f.store->blob(S, QStringLiteral("hubKey"))), Json("k-1"));
    QCOMPARE_JSON(await(f.store->blob(S, QStringLiteral("member"))), (Json{{"departmentIds", {"d1"}}}));
    QCOMPARE_JSON(await(f.store->blob(S, QStringLiteral("cursor"))), Json("c-1"));
    QCOMPARE_JSON(await(f.store->blob(S, QStringLiteral("modules"))), parseJson(R"(["ordini-tavolo"])"));

    // The hub's notices pull again, one pull per message.
    QTRY_COMPARE(hub.openEvents(), 1);
    QCOMPARE(hub.count(QStringLiteral("/pull")), 1);
    hub.broadcast(QStringLiteral("sync"));
    QTRY_COMPARE(hub.count(QStringLiteral("/pull")), 2);

    // Once the cloud answers again the hub's socket is closed.
    f.h.cloud.clearRoutes();
    f.h.cloud.onHandler("POST", kOps, [](const RecordedRequest &r) { return CloudReply::json(resultsFor(r.json())); });
    f.h.cloud.on("GET", kPull, CloudReply::json(emptyPull()));
    if (f.h.secure().value(u"zr_token"_qs).isEmpty())
        f.h.storeSession(QStringLiteral("T2"));
    await(f.engine->sync(S));
    QVERIFY(!f.hub()->eventsOpen());
    QTRY_COMPARE(hub.openEvents(), 0);
    QVERIFY(f.pendingIds(S).isEmpty());
}

void TestSyncEngine::hubFallbackPostsEveryPendingOperationInChunks()
{
    const QString hubIp = QStringLiteral("127.0.0.24");
    const quint16 port = unusedPort(hubIp);
    SyncFixture f(hubAt(QStringLiteral("127.0.0.1"), port, std::make_shared<SystemClock>()));
    FakeHub hub(QHostAddress(hubIp), port, S, "k-1");
    QVERIFY(hub.isListening());
    await(f.store->putBlob(S, QStringLiteral("hubKey"), Json("k-1")));
    await(f.store->putBlob(S, QStringLiteral("lastHubIp"), Json(hubIp.toStdString())));
    f.enqueue(S, 250);
    const QStringList queued = f.pendingIds(S);
    f.h.cloud.on("POST", kOps, CloudReply::dropped());
    await(f.engine->sync(S));
    QStringList sent;
    QList<int> sizes;
    for (const auto &post : hub.seenAt(QStringLiteral("/ops"))) {
        sizes << int(post.body.at("ops").size());
        for (const auto &op : post.body.at("ops"))
            sent << QString::fromStdString(op.at("opId").get<std::string>());
    }
    QCOMPARE(sizes, (QList<int>{100, 100, 50}));
    QCOMPARE(sent, queued);
    QCOMPARE(f.pendingIds(S), queued);  // the hub settled them alone: they still go to the cloud
}

void TestSyncEngine::cashDeskDoesNothingMoreWhenTheCloudFails()
{
    const QString hubIp = QStringLiteral("127.0.0.25");
    const quint16 port = unusedPort(hubIp);
    SyncFixture f(hubAt(QStringLiteral("127.0.0.1"), port, std::make_shared<SystemClock>()));
    FakeHub hub(QHostAddress(hubIp), port, S, "k-1");
    await(f.store->putBlob(S, QStringLiteral("hubKey"), Json("k-1")));
    await(f.store->putBlob(S, QStringLiteral("lastHubIp"), Json(hubIp.toStdString())));
    f.enqueue(S, 1);
    f.h.cloud.on("POST", kOps, CloudReply::status(500));
    f.engine->setActiveHub(nullptr);
    await(f.engine->sync(S));
    QCOMPARE(hub.seen().size(), 0);
    QCOMPARE(f.pendingIds(S), QStringList{u"op-000"_qs});
    QVERIFY(f.engine->hubClient() != nullptr);
}

void TestSyncEngine::deviceIdIsMadeOnceAndKept()
{
    SyncFixture f;
    f.enqueue(S, 1);
    f.enqueue(T, 1, QStringLiteral("t-"));
    f.h.cloud.onHandler("POST", kOps, [](const RecordedRequest &r) { return CloudReply::json(resultsFor(r.json())); });
    f.h.cloud.onHandler("POST", QStringLiteral("/api/me/sites/site-2/sync/ops"),
                        [](const RecordedRequest &r) { return CloudReply::json(resultsFor(r.json())); });
    f.h.cloud.on("GET", kPull, CloudReply::json(emptyPull()));
    f.h.cloud.on("GET", QStringLiteral("/api/me/sites/site-2/sync"), CloudReply::json(emptyPull()));
    // Both sites' first passes at once must still agree on one id.
    auto a = f.engine->sync(S);
    auto b = f.engine->sync(T);
    await(std::move(a));
    await(std::move(b));
    const auto devices = [&] {
        QStringList out;
        for (const auto &r : f.h.cloud.requests())
            if (r.method == "POST")
                out << QString::fromStdString(r.json().at("deviceId").get<std::string>());
        return out;
    }();
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices.at(0), devices.at(1));
    QCOMPARE(devices.at(0).size(), 36);
    // A new engine on the same store keeps the device's id.
    SyncEngine again(f.h.http(), f.store, std::make_unique<HubClient>(f.store.get(), noHubAnywhere(f.h.clock)));
    f.enqueue(S, 1, QStringLiteral("n-"));
    f.h.cloud.clearRequests();
    await(again.sync(S));
    QCOMPARE(QString::fromStdString(f.h.cloud.requestsTo("POST", kOps).first().json().at("deviceId").get<std::string>()),
             devices.at(0));
}

QCoro::Task<void> noLogout() { co_return; }

void TestSyncEngine::stalledCloudEndsThePassAtTheBoundAndFallsBack_data()
{
    QTest::addColumn<bool>("stallPush");
    QTest::newRow("push stalls") << true;
    QTest::newRow("pull stalls") << false;
}

void TestSyncEngine::stalledCloudEndsThePassAtTheBoundAndFallsBack()
{
    QFETCH(bool, stallPush);
    const QString hubIp = QStringLiteral("127.0.0.26");
    const quint16 port = unusedPort(hubIp);
    SyncFixture f(hubAt(QStringLiteral("127.0.0.1"), port, std::make_shared<SystemClock>()));
    FakeHub hub(QHostAddress(hubIp), port, S, "k-1");
    QVERIFY(hub.isListening());
    hub.snapshot = parseJson(R"({"hub":true,"orders":{"ids":["h1"],"changed":[{"id":"h1"}]}})");
    await(f.store->putBlob(S, QStringLiteral("hubKey"), Json("k-1")));
    await(f.store->putBlob(S, QStringLiteral("lastHubIp"), Json(hubIp.toStdString())));
    ApiClient::Options options;
    options.inactivityTimeout = std::chrono::milliseconds(400);
    options.clock = f.h.clock;
    auto http = std::make_shared<ApiClient>(f.h.c.read(sessionStoreProvider), f.h.cloud.apiBase(), noLogout, options);
    SyncEngine engine(http, f.store, std::make_unique<HubClient>(f.store.get(), hubAt(QStringLiteral("127.0.0.1"), port, std::make_shared<SystemClock>())));
    if (stallPush) {
        f.enqueue(S, 1);
        f.h.cloud.on("POST", kOps, CloudReply::held(CloudReply::json(Json{{"results", Json::array()}})));
    } else {
        f.h.cloud.on("GET", kPull, CloudReply::held(CloudReply::json(emptyPull())));
    }
    QElapsedTimer timer;
    timer.start();
    auto first = engine.sync(S);
    auto joined = engine.sync(S);
    await(std::move(first));
    await(std::move(joined));
    QVERIFY2(timer.elapsed() >= 350 && timer.elapsed() < 3000, QByteArray::number(timer.elapsed()));
    QVERIFY(!engine.passRunning(S));  // the next kick starts afresh instead of joining a stuck pass
    QCOMPARE(hub.count(QStringLiteral("/ops")), stallPush ? 1 : 0);
    QCOMPARE(hub.count(QStringLiteral("/pull")), 1);
    QCOMPARE(rowIds(await(f.store->rows(S, QStringLiteral("orders")))), QStringList{u"h1"_qs});
}

QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_sync_engine.moc"
