// The local store against raw SQLite, side by side:
// - 10,000 server rows in one batch through LocalStore::upsertRows, and the same rows inserted
//   with one prepared statement in one transaction (with and without turning them into text):
//   the same rows again (a room device applies the hub's whole snapshot after every change),
//   every row changed, and every row changed in a domain whose decoded rows the store keeps;
// - one row written from the interface thread until its change event arrives (median, p95);
// - a watch reloading 1,000 rows after a write, and the load alone;
// - one committed single-row write under WAL with synchronous NORMAL and FULL.
#include "offline/local_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using qv::Json;
using qv::LocalStore;

namespace {

constexpr int batchRows = 10000;
constexpr int watchedRows = 1000;

// A server-shaped order row; `revision` changes its total.
Json orderRow(int i, int revision = 0)
{
    return Json{{"id", "srv-" + std::to_string(i)},
                {"clientId", "srv-" + std::to_string(i)},
                {"number", i},
                {"name", "Tavolo " + std::to_string(i % 40)},
                {"phone", ""},
                {"fulfillment", "table"},
                {"tableId", "t" + std::to_string(i % 40)},
                {"table", {{"id", "t" + std::to_string(i % 40)}, {"label", std::to_string(i % 40)}, {"roomId", "r1"}}},
                {"requestedFor", "2024-03-01T19:30:00.000Z"},
                {"status", "confirmed"},
                {"source", "waiter"},
                {"note", nullptr},
                {"totalCents", 2350 + i + revision},
                {"createdAt", "2024-03-01T19:30:00.000Z"},
                {"items",
                 Json::array({Json{{"id", "l1"},
                                   {"menuItemId", "m1"},
                                   {"name", "Margherita"},
                                   {"quantity", 2},
                                   {"unit", "pezzo"},
                                   {"priceCents", 800},
                                   {"note", nullptr},
                                   {"extras", nullptr}}})}};
}

// Two revisions of the same rows: writing them in turn changes every row each time.
const Json &rowsOf10k(int revision = 0)
{
    static const std::array<Json, 2> rows = [] {
        std::array<Json, 2> out{Json::array(), Json::array()};
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < batchRows; ++i)
                out[size_t(r)].push_back(orderRow(i, r));
        return out;
    }();
    return rows[size_t(revision % 2)];
}

template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

void processUntil(const bool &flag)
{
    while (!flag)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// --- raw SQLite --------------------------------------------------------------------------

class RawDb {
public:
    // `storeShape`: the store's own statement (an identical row is left alone) and its index by
    // client id, to tell what SQLite itself costs the store from what the store adds.
    RawDb(const QString &path, int synchronous, bool storeShape = false)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr))
            throw std::runtime_error("open");
        exec("PRAGMA journal_mode=WAL");
        exec(("PRAGMA synchronous=" + std::to_string(synchronous)).c_str());
        exec("CREATE TABLE IF NOT EXISTS rows (site TEXT NOT NULL, domain TEXT NOT NULL, id TEXT NOT NULL,"
             " data TEXT NOT NULL, clientId TEXT, PRIMARY KEY (site, domain, id))");
        if (storeShape)
            exec("CREATE INDEX IF NOT EXISTS rows_clientId ON rows (site, domain, clientId) WHERE clientId IS NOT NULL");
        // The store's rows here name their own id as client id: it keeps no client id for them.
        sqlite3_prepare_v2(db,
                           storeShape ? "INSERT INTO rows (site, domain, id, data, clientId) VALUES (?1, ?2, ?3, ?4, NULL)"
                                        " ON CONFLICT (site, domain, id) DO UPDATE SET data = excluded.data,"
                                        " clientId = excluded.clientId WHERE rows.data <> excluded.data"
                                      : "INSERT OR REPLACE INTO rows (site, domain, id, data) VALUES (?1, ?2, ?3, ?4)",
                           -1, &insert, nullptr);
    }
    ~RawDb()
    {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    void put(const std::string &id, const std::string &data)
    {
        sqlite3_bind_text(insert, 1, "site", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, "orders", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, id.data(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, data.data(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
};

void BM_RawSqliteInsert10k_Dumping(benchmark::State &state)
{
    QTemporaryDir dir;
    RawDb raw(dir.filePath("raw.db"), 2);
    const Json &rows = rowsOf10k();
    for (auto _ : state) {
        raw.exec("BEGIN");
        for (const Json &r : rows)
            raw.put(r["id"].get_ref<const std::string &>(), r.dump());
        raw.exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * batchRows);
}

// Arg 0: the same rows each time; 1: the two revisions in turn; 2: in turn, in the store's shape.
void BM_RawSqliteInsert10k_PreparedText(benchmark::State &state)
{
    QTemporaryDir dir;
    RawDb raw(dir.filePath("raw.db"), 2, state.range(0) == 2);
    std::array<std::vector<std::pair<std::string, std::string>>, 2> texts;
    for (int r = 0; r < 2; ++r)
        for (const Json &row : rowsOf10k(r))
            texts[size_t(r)].emplace_back(row["id"].get<std::string>(), row.dump());
    const int step = state.range(0) ? 1 : 0;
    int revision = 0;
    for (auto _ : state) {
        raw.exec("BEGIN");
        for (const auto &[id, data] : texts[size_t(revision % 2)])
            raw.put(id, data);
        raw.exec("COMMIT");
        revision += step;
    }
    state.SetItemsProcessed(state.iterations() * batchRows);
    state.SetLabel(state.range(0) == 0   ? "the same rows again"
                   : state.range(0) == 1 ? "every row changed"
                                         : "every row changed, the store's statement and index");
}

// Arg 0: the same rows each time; 1: the two revisions in turn; 2: in turn, and a reader of the
// domain between writes (as a watched view is), so the store keeps its decoded rows.
void BM_StoreUpsertRows10k(benchmark::State &state)
{
    QTemporaryDir dir;
    LocalStore store(dir.path());
    const int mode = int(state.range(0));
    int revision = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Json rows = rowsOf10k(revision);  // the call takes its list by value
        if (mode == 2)
            await(store.sharedRows(QStringLiteral("site"), QStringLiteral("orders")));
        // The worker frees the previous list after answering; let it finish outside the timing.
        await(store.outboxCounts(QStringLiteral("idle")));
        state.ResumeTiming();
        await(store.upsertRows(QStringLiteral("site"), QStringLiteral("orders"), std::move(rows)));
        if (mode > 0)
            ++revision;
    }
    state.SetItemsProcessed(state.iterations() * batchRows);
    state.SetLabel(mode == 0 ? "the same rows again" : mode == 1 ? "every row changed" : "every row changed, rows kept");
}

// --- latency -----------------------------------------------------------------------------

void reportLatency(benchmark::State &state, std::vector<double> &samplesUs)
{
    std::sort(samplesUs.begin(), samplesUs.end());
    if (samplesUs.empty())
        return;
    state.counters["median_us"] = samplesUs[samplesUs.size() / 2];
    state.counters["p95_us"] = samplesUs[samplesUs.size() * 95 / 100];
}

void BM_StoreSingleWriteUntilEvent(benchmark::State &state)
{
    QTemporaryDir dir;
    LocalStore store(dir.path());
    await(store.outboxCounts(QStringLiteral("warm-up")));  // opens the file
    bool arrived = false;
    auto sub = store.changes().listen([&arrived](qv::ChangeEvent) { arrived = true; });
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        arrived = false;
        QElapsedTimer timer;
        timer.start();
        auto write = store.putRow(QStringLiteral("site"), QStringLiteral("orders"), orderRow(i++ % 100));
        processUntil(arrived);
        const double us = double(timer.nsecsElapsed()) / 1000.0;
        state.SetIterationTime(us / 1e6);
        samples.push_back(us);
    }
    reportLatency(state, samples);
}

QCoro::Task<QList<Json>> loadOrders(LocalStore *store)
{
    co_return co_await store->rows(QStringLiteral("site"), QStringLiteral("orders"));
}

void fill(LocalStore &store, int count)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(orderRow(i));
    await(store.upsertRows(QStringLiteral("site"), QStringLiteral("orders"), std::move(rows)));
}

void BM_StoreWatchReload1000(benchmark::State &state)
{
    QTemporaryDir dir;
    LocalStore store(dir.path());
    fill(store, watchedRows);
    int views = 0;
    LocalStore *s = &store;
    auto sub = store.watch(QStringLiteral("site"), {QStringLiteral("domain:orders")}, [s] { return loadOrders(s); })
                   .listen([&views](QList<Json> rows) {
                       if (rows.size() == watchedRows)
                           ++views;
                   });
    while (views < 1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        const int before = views;
        QElapsedTimer timer;
        timer.start();
        auto write = store.putRow(QStringLiteral("site"), QStringLiteral("orders"), orderRow(i++ % watchedRows));
        while (views == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double us = double(timer.nsecsElapsed()) / 1000.0;
        state.SetIterationTime(us / 1e6);
        samples.push_back(us);
    }
    reportLatency(state, samples);
    state.SetItemsProcessed(state.iterations() * watchedRows);
}

void BM_StoreRows1000(benchmark::State &state)
{
    QTemporaryDir dir;
    LocalStore store(dir.path());
    fill(store, watchedRows);
    for (auto _ : state)
        benchmark::DoNotOptimize(await(store.rows(QStringLiteral("site"), QStringLiteral("orders"))));
    state.SetItemsProcessed(state.iterations() * watchedRows);
}

// --- durability settings -----------------------------------------------------------------

// One autocommitted row per iteration: what a single write costs under each synchronous level.
void BM_RawSingleCommit(benchmark::State &state)
{
    QTemporaryDir dir;
    RawDb raw(dir.filePath("raw.db"), int(state.range(0)));
    const std::string data = orderRow(1).dump();
    int i = 0;
    for (auto _ : state)
        raw.put("row-" + std::to_string(i++ % 100), data);
    state.SetLabel(state.range(0) == 2 ? "WAL, synchronous=FULL" : "WAL, synchronous=NORMAL");
}

}  // namespace

BENCHMARK(BM_StoreUpsertRows10k)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawSqliteInsert10k_Dumping)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawSqliteInsert10k_PreparedText)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StoreSingleWriteUntilEvent)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_StoreWatchReload1000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_StoreRows1000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSingleCommit)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(500);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);  // the interface thread's event loop
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
