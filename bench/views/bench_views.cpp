// The local views of a busy restaurant, side by side: 200 tables in 12 rooms, 2,000 orders and
// 1,000 kitchen tickets in the store.
// - one table order (with its ticket) written until the room map, the table orders and the kitchen view are all
//   recomputed and delivered on the interface thread (goal: median under 8 ms, one frame);
// - each builder alone on that data: reading the store and computing, against computing from rows
//   already in memory, against the store read alone;
// - the bare alternative beside both: raw SQLite on the interface thread, a full sync at every
//   commit, every row decoded again for every view, the same view functions.
#include "offline/local_store.h"
#include "offline/views.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include "base/async.h"
#include "base/iso_time.h"
#include "busy_restaurant.h"

using namespace qv;

namespace {

using namespace bench;

constexpr int kRuns = 60;

template<typename T>
T await(QCoro::Task<T> task)
{
    auto out = std::make_shared<qv::detail::Outcome<T>>();
    qv::detail::driveInto<T>(std::move(task), out);
    while (!out->done.isSet())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return out->get();
}

struct Figures {
    double median = 0, p95 = 0;
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

template<typename F>
Figures timed(F run, int runs = kRuns)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return figures(std::move(ms));
}

void line(const char *what, const Figures &a, const Figures &b, const Figures &c, const Figures &d)
{
    std::printf("%-22s %9.2f %7.2f   %9.2f %7.2f   %9.2f %7.2f   %9.2f %7.2f\n", what, a.median, a.p95, b.median, b.p95, c.median,
                c.p95, d.median, d.p95);
}

// The same data in a plain SQLite file read and written on the calling thread: WAL with a full
// sync at every commit, and every read decodes every row.
class BareStore {
public:
    explicit BareStore(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE rows (site TEXT, domain TEXT, id TEXT, data TEXT, PRIMARY KEY (site, domain, id))");
        exec("CREATE TABLE blobs (site TEXT, key TEXT, data TEXT, PRIMARY KEY (site, key))");
    }
    ~BareStore() { sqlite3_close(m_db); }

    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    void put(const char *table, const std::string &domainOrKey, const std::string &id, const Json &value)
    {
        const std::string sql = std::string("INSERT OR REPLACE INTO ") + table +
            (id.empty() ? " VALUES ('bench', ?1, ?3)" : " VALUES ('bench', ?1, ?2, ?3)");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr);
        const std::string text = value.dump();
        sqlite3_bind_text(st, 1, domainOrKey.c_str(), -1, SQLITE_TRANSIENT);
        if (!id.empty())
            sqlite3_bind_text(st, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    QList<Json> rows(const char *domain)
    {
        QList<Json> out;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT data FROM rows WHERE site = 'bench' AND domain = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, domain, -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.append(Json::parse(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
        sqlite3_finalize(st);
        return out;
    }
    Json blob(const char *key)
    {
        Json out;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT data FROM blobs WHERE site = 'bench' AND key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW)
            out = Json::parse(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Rome");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto clock = std::make_shared<ManualClock>(kNow);
    auto store = std::make_shared<LocalStore>(dir.path(), clock);

    const Json rooms = bench::rooms();
    const Json tables = bench::tables();
    Json orders = Json::array(), tickets = Json::array();
    for (int i = 0; i < kOrders; ++i)
        orders.push_back(order(i));
    for (int i = 0; i < kTickets; ++i)
        tickets.push_back(ticket(i));
    await(store->putBlob(kSite, "rooms", rooms));
    await(store->putBlob(kSite, "tables", tables));
    await(store->putBlob(kSite, "config", Json{{"tavoli", Json::object()}}));
    await(store->putBlob(kSite, "member", Json{{"departmentIds", {"cucina"}}}));
    await(store->upsertRows(kSite, "orders", orders));
    await(store->upsertRows(kSite, "tickets", tickets));

    // Three watching views, as the tables screen and the kitchen display hold them (the app's
    // data sources watch them so: computed on the store's worker).
    int delivered = 0;
    auto counted = [&delivered](auto) { ++delivered; };
    Subscription map = store
                           ->watchView(kSite, {"domain:orders", "blob:rooms", "blob:tables", "blob:config"},
                                       [](const LocalStore::Reader &r) { return stored::tablesMap(r); })
                           .listen(counted, [](std::exception_ptr) { std::abort(); });
    Subscription tableOrders =
        store
            ->watchView(kSite, {"domain:orders"},
                        [clock](const LocalStore::Reader &r) { return stored::tableOrders(r, std::nullopt, *clock); })
            .listen(counted, [](std::exception_ptr) { std::abort(); });
    Subscription kitchen = store
                               ->watchView(kSite, {"domain:tickets", "blob:member"},
                                           [clock](const LocalStore::Reader &r) { return stored::tickets(r, *clock); })
                               .listen(counted, [](std::exception_ptr) { std::abort(); });
    auto waitFor = [&delivered](int n) {
        while (delivered < n)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    waitFor(3);

    // A table order lands with its kitchen ticket in one transaction, as the offline actions write it.
    auto writeOrder = [store](int version) {
        std::function<void(LocalStore::Batch &)> build = [version](LocalStore::Batch &b) {
            b.putRow(QStringLiteral("orders"), order(version % kOrders, version));
            b.putRow(QStringLiteral("tickets"), ticket(version % kTickets));
        };
        return store->batch(kSite, build);
    };
    int version = 0;
    const Figures writeToViews = timed([&] {
        const int before = delivered;
        ++version;
        fireAndForget(writeOrder(version), QStringLiteral("bench"));
        waitFor(before + 3);
    });
    const Figures writeOnly = timed([&] {
        ++version;
        await(writeOrder(version));
    });
    map.cancel();
    tableOrders.cancel();
    kitchen.cancel();

    BareStore bare(dir.filePath(QStringLiteral("bare.db")));
    bare.exec("BEGIN");
    bare.put("blobs", "rooms", {}, rooms);
    bare.put("blobs", "tables", {}, tables);
    bare.put("blobs", "config", {}, Json{{"tavoli", Json::object()}});
    bare.put("blobs", "member", {}, Json{{"departmentIds", {"cucina"}}});
    for (const Json &o : orders)
        bare.put("rows", "orders", o.at("id").get<std::string>(), o);
    for (const Json &t : tickets)
        bare.put("rows", "tickets", t.at("id").get<std::string>(), t);
    bare.exec("COMMIT");
    auto bareMap = [&bare] {
        return views::tablesMap(bare.blob("config"), bare.blob("rooms"), bare.blob("tables"), bare.rows("orders"));
    };
    auto bareTableOrders = [&bare] { return views::tableOrders(bare.rows("orders"), std::nullopt, kNow); };
    auto bareKitchen = [&bare, &clock] { return views::tickets(bare.rows("tickets"), bare.blob("member"), *clock); };
    const Figures bareWriteToViews = timed([&] {
        ++version;
        const Json o = order(version % kOrders, version);
        const Json t = ticket(version % kTickets);
        bare.exec("BEGIN");
        bare.put("rows", "orders", o.at("id").get<std::string>(), o);
        bare.put("rows", "tickets", t.at("id").get<std::string>(), t);
        bare.exec("COMMIT");
        bareMap();
        bareTableOrders();
        bareKitchen();
    });

    const SharedRows orderRows = await(store->sharedRows(kSite, "orders"));
    const SharedRows ticketRows = await(store->sharedRows(kSite, "tickets"));
    const Json member = await(store->blob(kSite, "member"));
    const Json config = await(store->blob(kSite, "config"));

    std::printf("Restaurant: %d tables in %d rooms, %d orders, %d tickets; %d runs, milliseconds.\n\n", kTables, kRooms, kOrders,
                kTickets, kRuns);
    std::printf("One table order written, then room map + table orders + kitchen delivered:\n");
    std::printf("%-36s %9s %7s   %9s %7s\n", "", "ours", "", "bare", "");
    std::printf("%-36s %9s %7s   %9s %7s\n", "", "median", "p95", "median", "p95");
    std::printf("%-36s %9.2f %7.2f   %9.2f %7.2f   (goal: ours, median under 8)\n", "write -> three views delivered",
                writeToViews.median, writeToViews.p95, bareWriteToViews.median, bareWriteToViews.p95);
    std::printf("%-36s %9.2f %7.2f\n\n", "the write alone, until on disk", writeOnly.median, writeOnly.p95);

    std::printf("%-22s %17s   %17s   %17s   %17s\n", "builder", "store + compute", "compute alone", "store read alone",
                "bare read + compute");
    std::printf("%-22s %9s %7s   %9s %7s   %9s %7s   %9s %7s\n", "", "median", "p95", "median", "p95", "median", "p95", "median",
                "p95");
    line("room map", timed([&] { await(buildTablesMap(store, kSite)); }),
         timed([&] { views::tablesMap(config, rooms, tables, orderRows); }), timed([&] {
             await(store->blob(kSite, "config"));
             await(store->blob(kSite, "rooms"));
             await(store->blob(kSite, "tables"));
             await(store->sharedRows(kSite, "orders"));
         }),
         timed(bareMap));
    const Figures ordersRead = timed([&] { await(store->sharedRows(kSite, "orders")); });
    line("table orders", timed([&] { await(buildTableOrders(store, kSite, std::nullopt, clock)); }),
         timed([&] { views::tableOrders(orderRows, std::nullopt, kNow); }), ordersRead, timed(bareTableOrders));
    line("table bill", timed([&] { await(buildTableBill(store, kSite, "t7")); }),
         timed([&] { views::tableBill(orderRows, tables, "t7"); }), ordersRead,
         timed([&] { views::tableBill(bare.rows("orders"), bare.blob("tables"), "t7"); }));
    line("kitchen", timed([&] { await(buildTickets(store, kSite, clock)); }),
         timed([&] { views::tickets(ticketRows, member, *clock); }), timed([&] {
             await(store->sharedRows(kSite, "tickets"));
             await(store->blob(kSite, "member"));
         }),
         timed(bareKitchen));
    line("shop orders of a day", timed([&] { await(buildOrdersList(store, kSite, QStringLiteral("2026-03-10"), clock)); }),
         timed([&] { views::ordersList(orderRows, config, QStringLiteral("2026-03-10"), kNow); }), ordersRead,
         timed([&] { views::ordersList(bare.rows("orders"), bare.blob("config"), QStringLiteral("2026-03-10"), kNow); }));
    line("production summary", timed([&] { await(buildOrdersSummary(store, kSite, QStringLiteral("2026-03-10"))); }),
         timed([&] { views::ordersSummary(orderRows, QStringLiteral("2026-03-10")); }), ordersRead,
         timed([&] { views::ordersSummary(bare.rows("orders"), QStringLiteral("2026-03-10")); }));
    return 0;
}
