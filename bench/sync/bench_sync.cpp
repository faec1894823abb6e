// The sync engine against the bare floor, side by side in one run:
// - a pass pushing 10,000 pending operations to a loopback cloud (100 requests of 100, each
//   answered before the next, the outbox settled after each answer, then the pull), against a
//   bare QNetworkAccessManager sending the same 100 request bodies one after the other (and,
//   to tell the engine's own cost from the HTTP layer's, the app's API client sending them);
// - applying a pull of 10,000 changed order rows (upsert, then the prune that keeps the pending
//   placeholders), against the store's own batched upsert of the same rows.
#include "offline/sync_engine.h"

#include "channels.h"
#include "core/session_store.h"
#include "fake_cloud.h"
#include "hub/hub_client.h"
#include "hub/hub_protocol.h"
#include "offline/local_store.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace qv;
using qv::test::CloudReply;
using qv::test::FakeCloud;
using qv::test::RecordedRequest;

namespace {

constexpr int kOps = 10000;
const QString kSite = QStringLiteral("bench-site");

template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// The cloud's answer: every operation applied. Both sides get the same work from it.
CloudReply applyAll(const RecordedRequest &r)
{
    const Json body = r.json();
    Json results = Json::array();
    for (const auto &op : body.at("ops"))
        results.push_back(Json{{"opId", op.at("opId")}, {"outcome", "applied"}, {"reason", nullptr}});
    return CloudReply::json(Json{{"results", results}});
}

OutboxOp benchOp(int i)
{
    return OutboxOp(QStringLiteral("op-%1").arg(i, 5, 10, QLatin1Char('0')), kSite, QStringLiteral("comanda.stato"),
                    Json{{"ticketId", "tk-" + std::to_string(i)}, {"status", "ready"}},
                    QStringLiteral("2025-03-10T11:00:00.000Z"), QStringLiteral("pending"), std::nullopt,
                    QStringLiteral("Comanda: ready"));
}

void enqueueAll(LocalStore &store)
{
    const std::function<void(LocalStore::Batch &)> build = [](LocalStore::Batch &b) {
        for (int i = 0; i < kOps; ++i)
            b.enqueue(benchOp(i));
    };
    await(store.batch(kSite, build));
}

QCoro::Task<void> noLogout() { co_return; }

struct Cloud {
    FakeCloud cloud;
    Cloud()
    {
        cloud.onHandler("POST", QStringLiteral("/api/me/sites/bench-site/sync/ops"), applyAll);
        cloud.on("GET", QStringLiteral("/api/me/sites/bench-site/sync"), CloudReply::json(Json::object()));
    }
};

void BM_EnginePush10k(benchmark::State &state)
{
    Cloud c;
    QTemporaryDir dir;
    auto store = std::make_shared<LocalStore>(dir.path());
    // No keyring and no token: the client sends without a bearer, as the bare client does.
    auto session = std::make_shared<SessionStore>(std::make_shared<engine::Channels>(), std::make_shared<SystemClock>());
    auto http = std::make_shared<ApiClient>(session, c.cloud.apiBase(), noLogout);
    HubClient::Options noHub;
    noHub.ownAddress = [] { return std::optional<QString>(); };
    noHub.scanBase = [] { return std::optional<QString>(); };
    SyncEngine engine(http, store, std::make_unique<HubClient>(store.get(), noHub));
    for (auto _ : state) {
        state.PauseTiming();
        enqueueAll(*store);
        state.ResumeTiming();
        await(engine.sync(kSite));
    }
    if (!await(store->ops(kSite)).isEmpty())
        state.SkipWithError("operations left in the outbox");
    state.SetItemsProcessed(state.iterations() * kOps);
}

// The 100 request bodies of the 10,000 operations, built before the clock runs.
QList<QByteArray> chunkBodies()
{
    QList<QByteArray> bodies;
    QList<OutboxOp> chunk;
    for (int i = 0; i < kOps; ++i) {
        chunk.append(benchOp(i));
        if (chunk.size() == SyncEngine::kChunk) {
            bodies.append(dumpJson(hub::opsBody(QStringLiteral("device"), chunk)));
            chunk.clear();
        }
    }
    return bodies;
}

void BM_BareQnamPost100Bodies(benchmark::State &state)
{
    Cloud c;
    const QList<QByteArray> bodies = chunkBodies();
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(c.cloud.apiBase() + QStringLiteral("/me/sites/bench-site/sync/ops")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (auto _ : state) {
        for (const QByteArray &body : bodies) {
            QNetworkReply *reply = nam.post(request, body);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            benchmark::DoNotOptimize(reply->readAll());
            reply->deleteLater();
        }
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}

// Where the engine's own cost begins: the app's API client alone posting the same bodies.
void BM_ApiClientPost100Bodies(benchmark::State &state)
{
    Cloud c;
    const QList<QByteArray> bodies = chunkBodies();
    auto session = std::make_shared<SessionStore>(std::make_shared<engine::Channels>(), std::make_shared<SystemClock>());
    auto http = std::make_shared<ApiClient>(session, c.cloud.apiBase(), noLogout);
    const QString path = QStringLiteral("/me/sites/bench-site/sync/ops");
    const QByteArray type = QByteArrayLiteral("application/json");
    for (auto _ : state) {
        for (const QByteArray &body : bodies)
            benchmark::DoNotOptimize(await(http->postBytes(path, type, body)));
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}

Json pullOf10k()
{
    Json changed = Json::array();
    Json ids = Json::array();
    for (int i = 0; i < kOps; ++i) {
        const std::string id = "srv-" + std::to_string(i);
        changed.push_back(Json{{"id", id},
                               {"clientId", "c-" + std::to_string(i)},
                               {"number", i},
                               {"name", "Tavolo 4"},
                               {"fulfillment", "table"},
                               {"tableId", "t4"},
                               {"table", {{"id", "t4"}, {"label", "4"}, {"roomId", "sala"}}},
                               {"status", "confirmed"},
                               {"source", "waiter"},
                               {"note", nullptr},
                               {"totalCents", 2350},
                               {"createdAt", "2025-03-10T19:30:00.000Z"},
                               {"items",
                                Json::array({Json{{"id", "l1"},
                                                  {"menuItemId", "m1"},
                                                  {"name", "Margherita"},
                                                  {"quantity", 2},
                                                  {"unit", "pezzo"},
                                                  {"priceCents", 800},
                                                  {"note", nullptr},
                                                  {"extras", nullptr}}})}});
        ids.push_back(id);
    }
    return Json{{"orders", {{"changed", changed}, {"ids", ids}}}, {"cursor", "c-1"}};
}

void BM_EngineApplyPull10k(benchmark::State &state)
{
    QTemporaryDir dir;
    auto store = std::make_shared<LocalStore>(dir.path());
    SyncEngine engine(nullptr, store);
    const Json data = pullOf10k();
    for (auto _ : state)
        await(engine.applyPullData(kSite, data, SyncEngine::PullScope::cloud()));
    if (await(store->rows(kSite, QStringLiteral("orders"))).size() != kOps)
        state.SkipWithError("rows missing");
    state.SetItemsProcessed(state.iterations() * kOps);
}

void BM_StoreUpsertRows10k(benchmark::State &state)
{
    QTemporaryDir dir;
    LocalStore store(dir.path());
    const Json rows = pullOf10k().at("orders").at("changed");
    for (auto _ : state)
        await(store.upsertRows(kSite, QStringLiteral("orders"), rows));
    state.SetItemsProcessed(state.iterations() * kOps);
}

}  // namespace

BENCHMARK(BM_EnginePush10k)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareQnamPost100Bodies)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ApiClientPost100Bodies)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineApplyPull10k)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StoreUpsertRows10k)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
