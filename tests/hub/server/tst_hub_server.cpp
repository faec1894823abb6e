// The hub over real HTTP on loopback: the protocol's statuses and bodies, the change notices,
// and what POST /ops does with each operation: once only, in the outbox, printed when the
// cloud did not confirm it, answered one by one.

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QWebSocket>

#include "fake_printer.h"
#include "hub_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

QList<Json> resultsOf(const HttpAnswer &a) { return hub::resultsOf(a.json()); }

QStringList outboxIds(LocalStore &store)
{
    QStringList ids;
    for (const OutboxOp &op : await(store.ops(site)))
        ids << op.opId();
    return ids;
}

int ordersWithClientId(LocalStore &store, const QString &clientId)
{
    int n = 0;
    for (const Json &row : await(store.rows(site, QStringLiteral("orders"))))
        if (json::at(row, "clientId") == clientId.toStdString())
            ++n;
    return n;
}

// Every row of a domain as the file holds it, read by a connection of its own, next to what
// the hub's store (with its cache of rows) gives.
void compareWithFile(HubFixture &hub, const char *domain)
{
    LocalStore file(hub.f.dir.path());
    const QList<Json> cached = await(hub.f.store->rows(site, QString::fromLatin1(domain)));
    const QList<Json> stored = await(file.rows(site, QString::fromLatin1(domain)));
    QCOMPARE(cached.size(), stored.size());
    for (qsizetype i = 0; i < cached.size(); ++i)
        QCOMPARE(text(cached[i]), text(stored[i]));
}

QSet<QString> memoryOf(LocalStore &store)
{
    QSet<QString> ids;
    for (const Json &id : await(store.blob(site, QStringLiteral("hubSeenOps"))))
        ids.insert(QString::fromStdString(id.get<std::string>()));
    return ids;
}

void usePrinter(HubFixture &hub, const FakePrinter &printer)
{
    const PrintersSetup setup({}, PrinterProfile(true, loopback, printer.port()));
    await(hub.f.store->putBlob(site, QStringLiteral("printers"), setup.toJson()));
}

}  // namespace

class TestHubServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    static void initMain() { useRomeTime(); }
    void protocol_data();
    void protocol();
    void eventsSocket();
    void startAndStop();
    void stopOrNewerStartWhileStarting();
    void firstHundredOperationsAnswered();
    void replayedOperation_data();
    void replayedOperation();
    void sameOperationFromTwoDevicesAtOnce();
    void unknownTypeIsForwarded();
    void oneBadOperationDoesNotFailTheBatch();
    void memoryKeepsTheLastFiveHundred();
    void requestReadsItsOwnWrites_data();
    void requestReadsItsOwnWrites();
    void failingStatementLeavesEachOperationWholeOrAbsent();
    void unconfirmedTableOrderPrintedOnce_data();
    void unconfirmedTableOrderPrintedOnce();
    void extrasLabel_data();
    void extrasLabel();
};

void TestHubServer::protocol_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("header");  // "-": no header
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");  // "info", "snapshot", or "" for an empty body

    const QByteArray none = "-";
    const QByteArray ops = opsBody(Json::array());
    QTest::newRow("info without key") << QByteArray("GET") << "/info" << none << QByteArray() << 200 << "info";
    QTest::newRow("pull without key") << QByteArray("GET") << "/pull" << none << QByteArray() << 401 << "";
    QTest::newRow("pull wrong query key") << QByteArray("GET") << "/pull?key=nope" << none << QByteArray() << 401 << "";
    QTest::newRow("pull wrong header") << QByteArray("GET") << "/pull?key=k-1" << QByteArray("nope") << QByteArray() << 401 << "";
    QTest::newRow("pull empty header wins") << QByteArray("GET") << "/pull?key=k-1" << QByteArray("") << QByteArray() << 401
                                            << "";
    QTest::newRow("pull right query key") << QByteArray("GET") << "/pull?key=k-1" << none << QByteArray() << 200 << "snapshot";
    QTest::newRow("header wins over query") << QByteArray("GET") << "/pull?key=nope" << hubKey << QByteArray() << 200
                                            << "snapshot";
    QTest::newRow("delete pull with key") << QByteArray("DELETE") << "/pull" << hubKey << QByteArray() << 404 << "";
    QTest::newRow("delete pull without key") << QByteArray("DELETE") << "/pull" << none << QByteArray() << 401 << "";
    QTest::newRow("unknown path with key") << QByteArray("GET") << "/nope" << hubKey << QByteArray() << 404 << "";
    QTest::newRow("unknown path without key") << QByteArray("GET") << "/nope" << none << QByteArray() << 401 << "";
    QTest::newRow("post info with key") << QByteArray("POST") << "/info" << hubKey << ops << 404 << "";
    QTest::newRow("get ops with key") << QByteArray("GET") << "/ops" << hubKey << QByteArray() << 404 << "";
    QTest::newRow("ops without key") << QByteArray("POST") << "/ops" << none << ops << 401 << "";
    QTest::newRow("ops not json") << QByteArray("POST") << "/ops" << hubKey << QByteArray("{oops") << 500 << "";
    QTest::newRow("ops json list") << QByteArray("POST") << "/ops" << hubKey << QByteArray("[]") << 500 << "";
    QTest::newRow("ops over 8 MB") << QByteArray("POST") << "/ops" << hubKey << QByteArray(8 * 1024 * 1024 + 1, '{') << 413 << "";
    QTest::newRow("ops empty list") << QByteArray("POST") << "/ops" << hubKey << ops << 200 << "results";
}

void TestHubServer::protocol()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, answer);

    HubFixture hub;
    hub.cloudDown();
    const quint16 port = hub.start();
    const HttpAnswer a = hubRequest(port, method, path, header == "-" ? std::nullopt : std::optional<QByteArray>(header), body);
    QCOMPARE(a.status, status);
    if (answer.isEmpty()) {
        QCOMPARE(a.body, QByteArray());
        return;
    }
    QCOMPARE(a.contentType, QByteArray("application/json; charset=utf-8"));
    const Json got = a.json();
    if (answer == QLatin1String("info")) {
        QCOMPARE_JSON(got, (Json{{"app", "quorvel-hub"}, {"siteId", "S"}, {"version", 1}}));
    } else if (answer == QLatin1String("snapshot")) {
        QCOMPARE_JSON(got.at("hub"), Json(true));
        QVERIFY(!got.contains("hubKey") && !got.contains("cursor") && !got.contains("member"));
        QCOMPARE(got.at("tables").size(), size_t(4));
        QCOMPARE_JSON(got.at("modules"), Json::array());
        QCOMPARE_JSON(got.at("config"), Json::object());
        QCOMPARE_JSON(got.at("orders").at("ids"), j(R"(["O1","O2","O3","O4"])"));
        QCOMPARE(got.at("orders").at("changed").size(), size_t(4));
        QCOMPARE(got.at("bookings").at("ids").size(), size_t(1));
    } else {
        QCOMPARE_JSON(got, j(R"({"results":[]})"));
    }
}

void TestHubServer::eventsSocket()
{
    HubFixture hub;
    hub.cloudDown();
    const quint16 port = hub.start();

    // Without the key the handshake gets 401, and no socket is kept.
    QTcpSocket raw;
    raw.connectToHost(loopback, port);
    QVERIFY(raw.waitForConnected(5000));
    raw.write("GET /events?key=nope HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(raw.bytesAvailable() > 0 || raw.state() != QAbstractSocket::ConnectedState, 5000);
    QVERIFY2(raw.readAll().startsWith("HTTP/1.1 401"), "the refused handshake answers 401");
    QWebSocket refused;
    refused.open(QUrl(QStringLiteral("ws://%1:%2/events").arg(loopback).arg(port)));
    QTest::qWait(300);
    QVERIFY(refused.state() != QAbstractSocket::ConnectedState);
    QCOMPARE(hub.server->clientCount(), 0);

    QWebSocket ws;
    QStringList messages;
    QElapsedTimer since;
    qint64 arrivedMs = -1;
    connect(&ws, &QWebSocket::textMessageReceived, this, [&](const QString &m) {
        messages << m;
        arrivedMs = since.elapsed();
    });
    ws.open(QUrl(QStringLiteral("ws://%1:%2/events?key=k-1").arg(loopback).arg(port)));
    QTRY_COMPARE(ws.state(), QAbstractSocket::ConnectedState);
    QTRY_COMPARE(hub.server->clientCount(), 1);

    for (int i = 0; i < 4; ++i) {  // a burst: 4 writes 60 ms apart
        // Timed from before the write: its change can reach the server before the write's
        // answer reaches this loop.
        since.start();
        await(hub.f.store->putBlob(site, QStringLiteral("burst"), Json(i)));
        await(hub.f.store->putBlob(QStringLiteral("other"), QStringLiteral("burst"), Json(i)));
        QTest::qWait(60);
    }
    QTRY_COMPARE_WITH_TIMEOUT(messages, QStringList{QStringLiteral("sync")}, 3000);
    QVERIFY2(arrivedMs >= 250 && arrivedMs < 1000, qPrintable(QString::number(arrivedMs)));
    QTest::qWait(600);
    QCOMPARE(messages.size(), 1);

    // Writes of another site send nothing.
    await(hub.f.store->putBlob(QStringLiteral("other"), QStringLiteral("burst"), Json(9)));
    QTest::qWait(700);
    QCOMPARE(messages.size(), 1);

    // Stopping closes the socket and frees the port.
    await(hub.server->stop());
    QTRY_COMPARE(ws.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(hub.server->clientCount(), 0);
}

void TestHubServer::startAndStop()
{
    HubFixture hub;
    await(hub.f.store->putBlob(site, QStringLiteral("hubKey"), Json("")));
    QVERIFY_THROWS_EXCEPTION(std::exception, await(hub.server->start(site)));
    try {
        await(hub.server->start(site));
    } catch (const std::exception &e) {
        QCOMPARE(QString::fromUtf8(e.what()), HubServer::noKeyError);
    }
    QVERIFY(!hub.server->running());

    await(hub.f.store->putBlob(site, QStringLiteral("hubKey"), Json(hubKey.toStdString())));
    const quint16 port = hub.start();
    QVERIFY(hub.server->running());

    // A second server cannot bind the same port while the first listens, and can once it stopped.
    HubServer::Options same;
    same.address = QHostAddress(loopback);
    same.port = port;
    HubServer second(hub.f.store, hub.f.engine, hub.applier, hub.printer, same);
    QVERIFY_THROWS_EXCEPTION(std::exception, await(second.start(site)));
    QVERIFY(!second.running());
    await(hub.server->stop());
    QVERIFY(!hub.server->running());
    await(hub.server->stop());  // harmless when stopped
    await(second.start(site));
    QCOMPARE(hubRequest(port, "GET", QStringLiteral("/info")).status, 200);
}

// A server disposed (sign-out, new engine) while its start still reads the key must not bind
// the port afterwards: nobody would stop it, and it would keep serving the site.
void TestHubServer::stopOrNewerStartWhileStarting()
{
    HubFixture hub;
    auto starting = hub.server->start(site);
    hub.server->stopNow();
    await(std::move(starting));
    QVERIFY(!hub.server->running());
    QCOMPARE(hub.server->siteId(), std::nullopt);

    const QString other = QStringLiteral("T");
    await(hub.f.store->putBlob(other, QStringLiteral("hubKey"), Json("altra")));
    auto first = hub.server->start(site);
    auto second = hub.server->start(other);
    await(std::move(first));
    await(std::move(second));
    QVERIFY(hub.server->running());
    QCOMPARE(hub.server->siteId(), std::optional<QString>(other));
}

void TestHubServer::firstHundredOperationsAnswered()
{
    HubFixture hub;
    hub.cloudDown();
    hub.start();
    Json ops = Json::array();
    ops.push_back(5);  // not an object: skipped
    for (int i = 0; i < 120; ++i)
        ops.push_back(opObject(QStringLiteral("op-%1").arg(i), QStringLiteral("tavolo.conto"), j(R"({"tableId":"T2"})")));
    const HttpAnswer a = hub.post(ops);
    QCOMPARE(a.status, 200);
    const QList<Json> results = resultsOf(a);
    QCOMPARE(results.size(), 100);
    QCOMPARE_JSON(results.first(), j(R"({"opId":"op-0","outcome":"applied","final":false})"));
    QCOMPARE_JSON(results.last().at("opId"), Json("op-99"));
    QCOMPARE(outboxIds(*hub.f.store).size(), 100);
}

void TestHubServer::replayedOperation_data()
{
    QTest::addColumn<bool>("cloudUp");
    QTest::newRow("cloud down") << false;
    QTest::newRow("cloud confirms") << true;
}

void TestHubServer::replayedOperation()
{
    QFETCH(bool, cloudUp);
    HubFixture hub;
    cloudUp ? hub.cloudUp() : hub.cloudDown();
    hub.start();
    const Json op = opObject(QStringLiteral("op-1"), QStringLiteral("tavolo.comanda"), comandaPayload(QStringLiteral("c-1")));
    const QList<Json> first = resultsOf(hub.post(Json::array({op})));
    const QList<Json> second = resultsOf(hub.post(Json::array({op})));
    QCOMPARE(ordersWithClientId(*hub.f.store, QStringLiteral("c-1")), 1);
    if (cloudUp) {
        QCOMPARE_JSON(first.at(0), j(R"({"opId":"op-1","outcome":"applied","final":true,"reason":null,"number":42})"));
        QCOMPARE_JSON(second.at(0),
                      j(R"({"opId":"op-1","outcome":"applied","replayed":true,"final":true,"reason":null,"number":42})"));
        QCOMPARE(hub.f.h.cloud.count("POST", cloudOps), 1);  // forwarded once
    } else {
        QCOMPARE_JSON(first.at(0), j(R"({"opId":"op-1","outcome":"applied","final":false})"));
        QCOMPARE_JSON(second.at(0), j(R"({"opId":"op-1","outcome":"applied","replayed":true,"final":false})"));
        QCOMPARE(outboxIds(*hub.f.store), QStringList{QStringLiteral("op-1")});
    }
}

void TestHubServer::sameOperationFromTwoDevicesAtOnce()
{
    FakePrinter printer;
    HubFixture hub;
    hub.cloudDown();
    usePrinter(hub, printer);
    const quint16 port = hub.start();
    const QByteArray body = opsBody(
        Json::array({opObject(QStringLiteral("op-1"), QStringLiteral("tavolo.comanda"), comandaPayload(QStringLiteral("c-1")))}));

    QNetworkAccessManager a, b;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1:%2/ops").arg(loopback).arg(port)));
    request.setRawHeader("x-hub-key", hubKey);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *ra = a.post(request, body);
    QNetworkReply *rb = b.post(request, body);
    QTRY_VERIFY_WITH_TIMEOUT(ra->isFinished() && rb->isFinished(), 20000);
    QList<Json> results = hub::resultsOf(Json::parse(ra->readAll().toStdString()));
    results += hub::resultsOf(Json::parse(rb->readAll().toStdString()));
    QCOMPARE(results.size(), 2);
    QCOMPARE(int(json::at(results[0], "replayed") == true) + int(json::at(results[1], "replayed") == true), 1);
    QCOMPARE(ordersWithClientId(*hub.f.store, QStringLiteral("c-1")), 1);
    QCOMPARE(outboxIds(*hub.f.store), QStringList{QStringLiteral("op-1")});
    QTRY_COMPARE(printer.endedCount(), 1);
    QTest::qWait(200);
    QCOMPARE(printer.connections().size(), 1);
    delete ra;
    delete rb;
}

void TestHubServer::unknownTypeIsForwarded()
{
    HubFixture hub;
    hub.cloudDown();
    hub.start();
    Json op = opObject(QStringLiteral("op-x"), QStringLiteral("foo.bar"), j(R"({"a":1})"));
    Json undated = opObject(QStringLiteral("op-y"), QStringLiteral("foo.bar"), j(R"({"a":2})"));
    undated.erase("at");
    undated.erase("payload");
    const QList<Json> results = resultsOf(hub.post(Json::array({op, undated})));
    QCOMPARE_JSON(results.at(0), j(R"({"opId":"op-x","outcome":"applied","reason":"solo inoltro","final":false})"));
    const QList<OutboxOp> queued = await(hub.f.store->ops(site));
    QCOMPARE(queued.size(), 2);
    QCOMPARE(queued[0],
             OutboxOp(QStringLiteral("op-x"), site, QStringLiteral("foo.bar"), j(R"({"a":1})"),
                      QStringLiteral("2025-06-12T09:59:00.000Z"), QStringLiteral("pending"), std::nullopt,
                      QStringLiteral("Da un device della sala")));
    QCOMPARE_JSON(queued[1].payload(), Json::object());
    QCOMPARE(queued[1].at(), QStringLiteral("2025-03-10T12:00:00.000Z"));  // the hub's clock
}

void TestHubServer::oneBadOperationDoesNotFailTheBatch()
{
    FakePrinter printer;
    HubFixture hub;
    hub.cloudDown();
    usePrinter(hub, printer);
    // An order already on the hub whose stored line cannot be labelled: the comanda that names
    // it creates nothing and cannot be printed.
    await(hub.f.store->putRow(site, QStringLiteral("orders"),
                              j(R"({"id":"c-bad","clientId":"c-bad","items":[{"name":"Pizza","extras":{"extras":"Bufala"}}]})")));
    hub.start();
    // Applied, queued and remembered: its unprintable lines leave one line on the console only.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Comanda dell'operazione op-2 non stampata: .+")));
    const Json ops = Json::array(
        {opObject(QStringLiteral("op-1"), QStringLiteral("tavolo.conto"), j(R"({"tableId":"T2"})")),
         opObject(QStringLiteral("op-2"), QStringLiteral("tavolo.comanda"), comandaPayload(QStringLiteral("c-bad"))),
         opObject(QStringLiteral("op-3"), QStringLiteral("tavolo.comanda"), comandaPayload(QStringLiteral("c-x"), "T9")),
         opObject(QStringLiteral("op-4"), QStringLiteral("tavolo.comanda"), comandaPayload(QStringLiteral("c-ok")))});
    const HttpAnswer a = hub.post(ops);
    QCOMPARE(a.status, 200);
    const QList<Json> results = resultsOf(a);
    QCOMPARE(results.size(), 4);
    QCOMPARE_JSON(results[0].at("outcome"), Json("applied"));
    QCOMPARE_JSON(results[1], j(R"({"opId":"op-2","outcome":"applied","final":false})"));
    QCOMPARE_JSON(results[2], j(R"({"opId":"op-3","outcome":"rejected","reason":"Tavolo non trovato","final":false})"));
    QCOMPARE_JSON(results[3].at("outcome"), Json("applied"));
    QTRY_COMPARE(printer.endedCount(), 1);  // the good comanda only
    // Every operation, refused or not, is in the hub's outbox and its memory.
    QCOMPARE(outboxIds(*hub.f.store).size(), 4);
    QCOMPARE(await(hub.f.store->blob(site, QStringLiteral("hubSeenOps"))).size(), size_t(4));
}

void TestHubServer::memoryKeepsTheLastFiveHundred()
{
    HubFixture hub;
    hub.cloudDown();
    hub.start();
    for (int chunk = 0; chunk < 6; ++chunk) {
        Json ops = Json::array();
        for (int i = chunk * 100; i < std::min(501, chunk * 100 + 100); ++i)
            ops.push_back(opObject(QStringLiteral("op-%1").arg(i), QStringLiteral("foo.bar"), Json::object()));
        QCOMPARE(hub.post(ops).status, 200);
    }
    const Json memory = await(hub.f.store->blob(site, QStringLiteral("hubSeenOps")));
    QCOMPARE(memory.size(), size_t(500));
    QCOMPARE_JSON(memory.front(), Json("op-1"));
    QCOMPARE_JSON(memory.back(), Json("op-500"));
    // The operation that dropped out is applied again (its outbox entry stays as it was).
    const QList<Json> again =
        resultsOf(hub.post(Json::array({opObject(QStringLiteral("op-0"), QStringLiteral("foo.bar"), Json::object())})));
    QVERIFY(!again.at(0).contains("replayed"));
    QCOMPARE(outboxIds(*hub.f.store).size(), 501);
}

// Operations of one request see what the ones before them wrote.
void TestHubServer::requestReadsItsOwnWrites_data()
{
    QTest::addColumn<QString>("ops");     // [type, payload] pairs, posted as op-1, op-2 ...
    QTest::addColumn<QString>("orders");  // client id -> its status afterwards, each made once
    QTest::newRow("one client id twice")
        << R"([["tavolo.comanda",{"clientId":"c-1","tableId":"T1","items":[{"productId":"menu:m1"}]}],
               ["tavolo.comanda",{"clientId":"c-1","tableId":"T2","items":[{"productId":"menu:m1"}]}]])"
        << R"({"c-1":"confirmed"})";
    QTest::newRow("new order closed with its table")
        << R"([["tavolo.comanda",{"clientId":"c-1","tableId":"T1","items":[{"productId":"menu:m1"}]}],
               ["tavolo.chiudi",{"tableId":"T1","paid":true}]])"
        << R"({"c-1":"completed"})";
    QTest::newRow("new order moved, then its status")
        << R"([["tavolo.comanda",{"clientId":"c-1","tableId":"T1","items":[{"productId":"menu:m1"}]}],
               ["tavolo.sposta",{"fromTableId":"T1","toTableId":"T3"}],
               ["ordine.stato",{"orderId":"c-1","status":"ready"}],
               ["tavolo.chiudi",{"tableId":"T3","paid":false}]])"
        << R"({"c-1":"canceled"})";
}

void TestHubServer::requestReadsItsOwnWrites()
{
    QFETCH(QString, ops);
    QFETCH(QString, orders);
    HubFixture hub;
    hub.cloudDown();
    hub.start();
    Json posted = Json::array();
    int n = 0;
    for (const Json &op : Json::parse(ops.toStdString()))
        posted.push_back(opObject(QStringLiteral("op-%1").arg(++n), QString::fromStdString(op[0].get<std::string>()), op[1]));
    const HttpAnswer a = hub.post(posted);
    QCOMPARE(a.status, 200);
    for (const Json &r : resultsOf(a))
        QCOMPARE_JSON(r.at("outcome"), Json("applied"));
    const Json expected = Json::parse(orders.toStdString());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QString clientId = QString::fromStdString(it.key());
        QCOMPARE(ordersWithClientId(*hub.f.store, clientId), 1);
        QCOMPARE_JSON(await(hub.f.store->row(site, QStringLiteral("orders"), clientId)).at("status"), it.value());
    }
    QCOMPARE(outboxIds(*hub.f.store).size(), n);
    compareWithFile(hub, "orders");
}

// A statement of the hub's store failing at each point of a request in turn: each operation
// then has its change, its outbox entry and its place in the memory together or none of them,
// the same request posted again applies each one once, and the store's cached rows still
// agree with the file.
void TestHubServer::failingStatementLeavesEachOperationWholeOrAbsent()
{
    HubFixture hub;
    hub.cloudDown();
    hub.start();
    LocalStore &store = *hub.f.store;
    bool reached = true;
    for (int n = 1; reached; ++n) {
        const QString tag = QString::number(n);
        const QStringList opIds{QStringLiteral("op-a") + tag, QStringLiteral("op-b") + tag, QStringLiteral("op-c") + tag};
        const QStringList clientIds{QStringLiteral("c-a") + tag, QString(), QStringLiteral("c-c") + tag};
        const Json ops = Json::array({opObject(opIds[0], QStringLiteral("tavolo.comanda"), comandaPayload(clientIds[0])),
                                      opObject(opIds[1], QStringLiteral("tavolo.conto"), j(R"({"tableId":"T2"})")),
                                      opObject(opIds[2], QStringLiteral("tavolo.comanda"), comandaPayload(clientIds[2]))});
        const qint64 before = store.statementCount();
        store.failStatement(n);
        const HttpAnswer first = hub.post(ops);
        reached = store.statementCount() - before >= n;
        store.failStatement(0);

        const QStringList queuedList = outboxIds(store);
        const QSet<QString> queued(queuedList.begin(), queuedList.end());
        const QSet<QString> memory = memoryOf(store);
        const QList<Json> results = first.status == 200 ? resultsOf(first) : QList<Json>();
        QVERIFY2(first.status == 200 || first.status == 500, qPrintable(tag));
        for (int i = 0; i < 3; ++i) {
            const QString where = QStringLiteral("statement %1, %2").arg(n).arg(opIds[i]);
            const bool inOutbox = queued.contains(opIds[i]);
            QVERIFY2(memory.contains(opIds[i]) == inOutbox, qPrintable(where));
            if (!clientIds[i].isEmpty())
                QVERIFY2(ordersWithClientId(store, clientIds[i]) <= (inOutbox ? 1 : 0), qPrintable(where));
            if (first.status != 200) {
                QVERIFY2(!inOutbox, qPrintable(where));  // the request did not happen
                continue;
            }
            QCOMPARE(results.size(), 3);
            const Json &reason = json::at(results[i], "reason");
            if (reason.is_string() && reason.get<std::string>().rfind("Errore sull'hub", 0) == 0)
                QVERIFY2(!inOutbox, qPrintable(where));
            else
                QVERIFY2(inOutbox, qPrintable(where));
            if (results[i].at("outcome") == "applied" && !reason.is_string() && !clientIds[i].isEmpty())
                QVERIFY2(ordersWithClientId(store, clientIds[i]) == 1, qPrintable(where));
        }

        const HttpAnswer again = hub.post(ops);
        QCOMPARE(again.status, 200);
        const QStringList afterList = outboxIds(store);
        const QSet<QString> memoryAfter = memoryOf(store);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(afterList.count(opIds[i]) == 1);
            QVERIFY(memoryAfter.contains(opIds[i]));
            if (!clientIds[i].isEmpty())
                QVERIFY(ordersWithClientId(store, clientIds[i]) <= 1);
        }
    }
    compareWithFile(hub, "orders");
}

void TestHubServer::unconfirmedTableOrderPrintedOnce_data()
{
    QTest::addColumn<bool>("cloudUp");
    QTest::newRow("cloud down: the hub prints") << false;
    QTest::newRow("cloud confirms: the kitchen tickets come from the cloud") << true;
}

void TestHubServer::unconfirmedTableOrderPrintedOnce()
{
    QFETCH(bool, cloudUp);
    FakePrinter printer;
    HubFixture hub;
    cloudUp ? hub.cloudUp() : hub.cloudDown();
    usePrinter(hub, printer);
    hub.start();
    const Json op = opObject(QStringLiteral("op-1"), QStringLiteral("tavolo.comanda"), comandaPayload(QStringLiteral("c-1")));
    QCOMPARE(hub.post(Json::array({op})).status, 200);
    QCOMPARE(hub.post(Json::array({op})).status, 200);  // a replay prints nothing more
    if (cloudUp) {
        QTest::qWait(300);
        QCOMPARE(printer.connections().size(), 0);
        return;
    }
    QTRY_COMPARE(printer.endedCount(), 1);
    QTest::qWait(200);
    QCOMPARE(printer.connections().size(), 1);
    const QByteArray bytes = printer.connections().at(0).bytes;
    for (const char *part : {"Margherita", "Maxi", "Bufala", "SENZA origano", "senza sale", "1"})
        QVERIFY2(bytes.contains(part), part);
    QVERIFY(!bytes.contains("null"));
}

void TestHubServer::extrasLabel_data()
{
    QTest::addColumn<QByteArray>("extras");
    QTest::addColumn<QString>("label");  // "!": fails; "-": no label
    QTest::newRow("size, extras, removals")
        << QByteArray(R"({"size":{"name":"Maxi"},"extras":[{"name":"Bufala"},{"name":"Basilico"}],"removals":["origano"]})")
        << QStringLiteral("Maxi · Bufala · Basilico · SENZA origano");
    QTest::newRow("names missing or not text left out")
        << QByteArray(R"({"size":{"id":"s1"},"extras":[{"id":"e1"},{"name":null},{"name":"Bufala"},7],"removals":[3,"aglio"]})")
        << QStringLiteral("Bufala · SENZA aglio");
    QTest::newRow("nothing") << QByteArray(R"({"extras":[],"removals":null})") << QStringLiteral("-");
    QTest::newRow("not an object") << QByteArray(R"("Bufala")") << QStringLiteral("-");
    QTest::newRow("extras not a list") << QByteArray(R"({"extras":{"name":"Bufala"}})") << QStringLiteral("!");
    QTest::newRow("removals not a list") << QByteArray(R"({"removals":"aglio"})") << QStringLiteral("!");
}

void TestHubServer::extrasLabel()
{
    QFETCH(QByteArray, extras);
    QFETCH(QString, label);
    const Json value = Json::parse(extras.toStdString());
    if (label == QLatin1String("!")) {
        QVERIFY_THROWS_EXCEPTION(FormatError, HubServer::extrasLabel(value));
        return;
    }
    const auto got = HubServer::extrasLabel(value);
    QCOMPARE(got.value_or(QStringLiteral("-")), label);

    // A printed line: quantity "1" when absent, no "null" for a missing name or note.
    Json order =
        Json{{"items", Json::array({Json{{"extras", value}}, Json{{"name", 5}, {"quantity", 2}, {"note", "ben cotta"}}})}};
    const QList<PrintLine> lines = HubServer::printLines(order);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], (PrintLine{QStringLiteral("1"), QString(), got, std::nullopt}));
    QCOMPARE(lines[1], (PrintLine{QStringLiteral("2"), QString(), std::nullopt, QStringLiteral("ben cotta")}));
}

QTEST_GUILESS_MAIN(TestHubServer)
#include "tst_hub_server.moc"
