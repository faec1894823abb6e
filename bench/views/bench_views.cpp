// The local views of a busy restaurant, side by side: 200 tables in 12 rooms, 2,000 orders and
// 1,000 kitchen tickets in the store.
// - one table order (with its ticket) written until the room map, the table orders and the kitchen view are all
//   recomputed and delivered on the interface thread (goal: median under 8 ms, one frame);
// - each builder alone on that data: reading the store and computing, against computing from rows
//   already in memory, against the store read alone.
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

#include "base/async.h"
#include "base/iso_time.h"

using namespace qv;

namespace {

constexpr int kRooms = 12;
constexpr int kTables = 200;
constexpr int kOrders = 2000;
constexpr int kTickets = 1000;
constexpr int kRuns = 60;

const QString kSite = QStringLiteral("bench");
const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(20, 0), QTimeZone::utc());

std::string at(int minutesAgo) { return toIsoUtc(kNow.addSecs(-60 * minutesAgo)).toStdString(); }

Json order(int i, int version = 0)
{
    const std::string table = "t" + std::to_string(i % kTables);
    static const char *statuses[] = {"new", "confirmed", "preparing", "ready", "completed", "completed"};
    return Json{{"id", "o" + std::to_string(i)},
                {"number", i},
                {"fulfillment", "table"},
                {"status", statuses[i % 6]},
                {"source", "waiter"},
                {"table", {{"id", table}, {"label", std::to_string(i % kTables)}, {"roomId", "r" + std::to_string(i % kRooms)}}},
                {"totalCents", 1200 + i % 900 + version},
                {"createdAt", at(i % 1400)},
                {"requestedFor", at(i % 1400)},
                {"items",
                 Json::array({{{"name", "Margherita"},
                               {"quantity", 2},
                               {"priceCents", 800},
                               {"extras", {{"size", {{"name", "Grande"}}}, {"removals", {"cipolla"}}}}},
                              {{"name", "Acqua"}, {"quantity", 1}, {"priceCents", 200}}})}};
}

Json ticket(int i)
{
    static const char *statuses[] = {"new", "preparing", "ready", "served"};
    return Json{{"id", "k" + std::to_string(i)},
                {"status", statuses[i % 4]},
                {"departmentId", i % 3 ? "cucina" : "bar"},
                {"createdAt", at(i % 600)},
                {"number", i},
                {"order", {{"table", {{"label", std::to_string(i % kTables)}}}}},
                {"items", Json::array({{{"name", "Margherita"}, {"quantity", 2}}})}};
}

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

void line(const char *what, const Figures &a, const Figures &b, const Figures &c)
{
    std::printf("%-22s %9.2f %7.2f   %9.2f %7.2f   %9.2f %7.2f\n", what, a.median, a.p95, b.median, b.p95, c.median, c.p95);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Rome");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto clock = std::make_shared<ManualClock>(kNow);
    auto store = std::make_shared<LocalStore>(dir.path(), clock);

    Json rooms = Json::array(), tables = Json::array(), orders = Json::array(), tickets = Json::array();
    for (int r = 0; r < kRooms; ++r)
        rooms.push_back({{"id", "r" + std::to_string(r)}, {"name", "Sala " + std::to_string(r)}, {"sortOrder", r}});
    for (int t = 0; t < kTables; ++t)
        tables.push_back({{"id", "t" + std::to_string(t)},
                          {"roomId", "r" + std::to_string(t % kRooms)},
                          {"label", std::to_string(t)},
                          {"seats", 4}});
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

    // Three watching views, as the tables screen and the kitchen display hold them.
    int delivered = 0;
    auto counted = [&delivered](auto) { ++delivered; };
    Subscription map = store
                           ->watch(kSite, {"domain:orders", "blob:rooms", "blob:tables", "blob:config"},
                                   [store] { return buildTablesMap(store, kSite); })
                           .listen(counted, [](std::exception_ptr) { std::abort(); });
    Subscription tableOrders =
        store->watch(kSite, {"domain:orders"}, [store, clock] { return buildTableOrders(store, kSite, std::nullopt, clock); })
            .listen(counted, [](std::exception_ptr) { std::abort(); });
    Subscription kitchen =
        store->watch(kSite, {"domain:tickets", "blob:member"}, [store, clock] { return buildTickets(store, kSite, clock); })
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

    const SharedRows orderRows = await(store->sharedRows(kSite, "orders"));
    const SharedRows ticketRows = await(store->sharedRows(kSite, "tickets"));
    const Json member = await(store->blob(kSite, "member"));
    const Json config = await(store->blob(kSite, "config"));

    std::printf("Restaurant: %d tables in %d rooms, %d orders, %d tickets; %d runs, milliseconds.\n\n", kTables, kRooms, kOrders,
                kTickets, kRuns);
    std::printf("One table order written, then room map + table orders + kitchen delivered:\n");
    std::printf("  write -> three views   median %.2f  p95 %.2f   (goal: median under 8)\n", writeToViews.median,
                writeToViews.p95);
    std::printf("  the write alone        median %.2f  p95 %.2f\n\n", writeOnly.median, writeOnly.p95);

    std::printf("%-22s %17s   %17s   %17s\n", "builder", "store + compute", "compute alone", "store read alone");
    std::printf("%-22s %9s %7s   %9s %7s   %9s %7s\n", "", "median", "p95", "median", "p95", "median", "p95");
    line("room map", timed([&] { await(buildTablesMap(store, kSite)); }),
         timed([&] { views::tablesMap(config, rooms, tables, orderRows); }), timed([&] {
             await(store->blob(kSite, "config"));
             await(store->blob(kSite, "rooms"));
             await(store->blob(kSite, "tables"));
             await(store->sharedRows(kSite, "orders"));
         }));
    const Figures ordersRead = timed([&] { await(store->sharedRows(kSite, "orders")); });
    line("table orders", timed([&] { await(buildTableOrders(store, kSite, std::nullopt, clock)); }),
         timed([&] { views::tableOrders(orderRows, std::nullopt, kNow); }), ordersRead);
    line("table bill", timed([&] { await(buildTableBill(store, kSite, "t7")); }),
         timed([&] { views::tableBill(orderRows, tables, "t7"); }), ordersRead);
    line("kitchen", timed([&] { await(buildTickets(store, kSite, clock)); }),
         timed([&] { views::tickets(ticketRows, member, *clock); }), timed([&] {
             await(store->sharedRows(kSite, "tickets"));
             await(store->blob(kSite, "member"));
         }));
    line("shop orders of a day", timed([&] { await(buildOrdersList(store, kSite, QStringLiteral("2026-03-10"), clock)); }),
         timed([&] { views::ordersList(orderRows, config, QStringLiteral("2026-03-10"), kNow); }), ordersRead);
    line("production summary", timed([&] { await(buildOrdersSummary(store, kSite, QStringLiteral("2026-03-10"))); }),
         timed([&] { views::ordersSummary(orderRows, QStringLiteral("2026-03-10")); }), ordersRead);
    return 0;
}
