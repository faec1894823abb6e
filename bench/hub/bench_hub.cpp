// The hub under the room's load, side by side with a bare HTTP server on the same loopback
// transport: 8 room clients post batches of 50 table orders at once, the cloud refuses every
// connection. Prints operations applied per second and the 99th percentile of the answer time
// of each, next to the goals (1,000 operations a second, p99 under 300 ms): the median of three
// rounds, each on a fresh hub and store.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "hub_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

constexpr int clients = 8;
constexpr int batchSize = 50;
constexpr int batchesPerClient = 2;
constexpr int rounds = 3;

struct Figures {
    double opsPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int failed = 0;
};

// Every client posts its batches one after another, all clients at once.
Figures drive(quint16 port, const QByteArray &key, bool tableOrders, const QString &tag)
{
    std::vector<std::unique_ptr<QNetworkAccessManager>> nams;
    std::vector<double> latencies;
    int done = 0, failed = 0;
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    std::function<void(int, int)> post = [&](int client, int batch) {
        Json ops = Json::array();
        for (int i = 0; i < batchSize; ++i) {
            const QString id = QStringLiteral("%1-%2-%3-%4").arg(tag).arg(client).arg(batch).arg(i);
            ops.push_back(tableOrders
                              ? opObject(QStringLiteral("op-") + id, QStringLiteral("tavolo.comanda"),
                                         comandaPayload(QStringLiteral("c-") + id))
                              : opObject(QStringLiteral("op-") + id, QStringLiteral("tavolo.conto"), j(R"({"tableId":"T2"})")));
        }
        QNetworkRequest request(QUrl(QStringLiteral("http://%1:%2/ops").arg(loopback).arg(port)));
        request.setRawHeader("x-hub-key", key);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QNetworkReply *reply = nams[size_t(client)]->post(request, opsBody(ops));
        QObject::connect(reply, &QNetworkReply::finished, [&, reply, started, client, batch] {
            latencies.push_back(double(started->nsecsElapsed()) / 1e6);
            if (reply->error() != QNetworkReply::NoError ||
                hub::resultsOf(Json::parse(reply->readAll().toStdString())).size() != batchSize)
                ++failed;
            reply->deleteLater();
            if (batch + 1 < batchesPerClient)
                post(client, batch + 1);
            else if (++done == clients)
                loop.quit();
        });
    };
    for (int c = 0; c < clients; ++c) {
        nams.push_back(std::make_unique<QNetworkAccessManager>());
        post(c, 0);
    }
    loop.exec();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies[std::min(latencies.size() - 1, size_t(q * double(latencies.size())))]; };
    return Figures{double(clients * batchesPerClient * batchSize) / seconds, at(0.50), at(0.99), failed};
}

// The transport alone: an answer of the right shape, nothing applied.
quint16 bareServer(QHttpServer &server)
{
    server.route(QStringLiteral("/ops"), QHttpServerRequest::Method::Post, [](const QHttpServerRequest &request) {
        Json results = Json::array();
        for (const hub::IncomingOp &op : hub::readOps(parseJson(request.body())))
            results.push_back(hub::hubResult(op.opId, true, std::nullopt, false));
        return QHttpServerResponse(QByteArrayLiteral("application/json"), dumpJson(Json{{"results", results}}));
    });
    return server.listen(QHostAddress(loopback), 0);
}

void print(const char *name, const Figures &f)
{
    std::printf("%-34s %10.0f %10.1f %10.1f %8d\n", name, f.opsPerSecond, f.p50Ms, f.p99Ms, f.failed);
}

struct Round {
    Figures bare, bills, orders;
    int queued = 0;
};

Round round(SessionHarness &h, int n)
{
    QTemporaryDir dir;
    auto store = std::make_shared<LocalStore>(dir.path(), h.clock);
    seed(*store);
    await(store->putBlob(site, QStringLiteral("hubKey"), Json(hubKey.toStdString())));
    auto engine = syncEngineWithHub(h.http(), store, noHubAnywhere(h.clock));
    engine->setActiveHub(nullptr);
    auto applier = std::make_shared<OpApplier>(*store, h.clock);
    auto printer = std::make_shared<PrintService>(
        store, [](QString, QString) -> QCoro::Task<void> { co_return; }, h.clock);
    HubServer::Options options;
    options.address = QHostAddress(loopback);
    options.port = 0;
    options.clock = h.clock;
    HubServer server(store, engine, applier, printer, options);
    await(server.start(site));
    const quint16 hubPort = server.port();

    QHttpServer bare;
    const quint16 barePort = bareServer(bare);

    const QString tag = QString::number(n);
    Round r;
    r.bare = drive(barePort, hubKey, true, QStringLiteral("bare") + tag);
    r.bills = drive(hubPort, hubKey, false, QStringLiteral("bill") + tag);
    r.orders = drive(hubPort, hubKey, true, QStringLiteral("order") + tag);
    r.queued = int(await(store->ops(site)).size());
    server.stopNow();
    return r;
}

Figures median(std::vector<Round> &all, Figures Round::*which)
{
    auto mid = [&](double Figures::*field) {
        std::vector<double> v;
        for (const Round &r : all)
            v.push_back(r.*which.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    int failed = 0;
    for (const Round &r : all)
        failed += (r.*which).failed;
    return Figures{mid(&Figures::opsPerSecond), mid(&Figures::p50Ms), mid(&Figures::p99Ms), failed};
}

}  // namespace

int main(int argc, char **argv)
{
    useRomeTime();
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    SessionHarness h;
    h.storeSession(QStringLiteral("T1"));
    // The cloud refuses: nothing listens on its port.
    refuseCloud(h);

    std::printf("%d clients x %d batches of %d operations each, cloud refused; median of %d rounds\n", clients, batchesPerClient,
                batchSize, rounds);
    std::vector<Round> all;
    for (int n = 0; n < rounds; ++n) {
        all.push_back(round(h, n));
        const Round &r = all.back();
        std::printf("round %d: bare %.0f ops/s, bills %.0f ops/s p99 %.1f ms, orders %.0f ops/s p99 %.1f ms, outbox %d of %d\n",
                    n + 1, r.bare.opsPerSecond, r.bills.opsPerSecond, r.bills.p99Ms, r.orders.opsPerSecond, r.orders.p99Ms,
                    r.queued, 2 * clients * batchesPerClient * batchSize);
    }
    std::printf("%-34s %10s %10s %10s %8s\n", "", "ops/s", "p50 ms", "p99 ms", "failed");
    print("bare HTTP server (nothing applied)", median(all, &Round::bare));
    print("hub, bill requests", median(all, &Round::bills));
    print("hub, table orders", median(all, &Round::orders));
    std::printf("%-34s %10s %10s %10s\n", "goal for the hub", ">= 1000", "", "< 300");
    return 0;
}
