// A bakery's busy day: 2,000 pickup and delivery orders in the store, the orders screen open on
// that day. One order's status is written (as the offline actions write it) until
// - the shop orders' list model has that row changed, and
// - the screen's board has that card changed
// (goal: median under 8 ms, one frame), beside the full recompute in the same run: the same
// write, then every row of the day read again, copied into a list and decoded again, and every
// order converted again into a keyed model, as before rows and records were kept.
//
//   build/bench/bench_views_shop_orders
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "await.h"
#include "base/iso_time.h"
#include "features/orders/orders_page.h"
#include "local_first_fixture.h"
#include "offline/local_store.h"
#include "offline/views.h"
#include "state/shop_sources.h"
#include "state/view_list_models.h"

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kOrders = 2000;
constexpr int kRuns = 200;
const QString kSite = QStringLiteral("bench");
// The harness's day, 10 March 2025, in Rome.
const QDate kDay(2025, 3, 10);
const char *const kDayText = "2025-03-10";

const char *kProducts[] = {"Pagnotta", "Filone",        "Focaccia genovese", "Grissini", "Ciabatta", "Crostata di albicocche",
                           "Cornetti", "Pane di segale"};
const char *kStatuses[] = {"new", "confirmed", "preparing", "ready", "completed"};

std::string pickup(int i)
{
    // From 7:00 to 19:00, one order every 21.6 seconds.
    return toIsoUtc(QDateTime(kDay, QTime(7, 0), Qt::LocalTime).addSecs(i * 12 * 3600 / kOrders)).toStdString();
}

Json order(int i, const char *status)
{
    Json items = Json::array();
    for (int j = 0; j <= i % 3; ++j)
        items.push_back(Json{{"id", "i" + std::to_string(j)},
                             {"productId", "p" + std::to_string((i + j) % 8)},
                             {"name", kProducts[(i + j) % 8]},
                             {"quantity", j == 1 ? 0.75 : 1.0 + j},
                             {"unit", j == 1 ? "kg" : "pezzo"},
                             {"priceCents", 350}});
    Json o{{"id", "o" + std::to_string(i)},
           {"number", 100 + i},
           {"name", "Cliente " + std::to_string(i)},
           {"phone", "+39 333 " + std::to_string(1000000 + i)},
           {"fulfillment", i % 5 == 0 ? "delivery" : "pickup"},
           {"status", status},
           {"source", "web"},
           {"requestedFor", pickup(i)},
           {"createdAt", toIsoUtc(QDateTime(kDay.addDays(-1), QTime(18, 0), Qt::LocalTime)).toStdString()},
           {"paid", i % 4 == 0},
           {"totalCents", 350 * (1 + i % 3)},
           {"items", items}};
    if (i % 5 == 0) {
        o["deliveryAddress"] = "Via Roma " + std::to_string(i % 90 + 1);
        o["deliveryCap"] = "16121";
        o["deliveryFeeCents"] = 300;
    }
    if (i % 7 == 0)
        o["note"] = "Tagliato a fette";
    return o;
}

struct Figures {
    double median = 0, p99 = 0;
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The day's orders as the views read them before: every row of the day copied into a list and
// that list decoded again.
OrdersListView copiedAndReread(const SharedRows &rows)
{
    Json list = Json::array();
    const qint64 start = QDateTime(kDay, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
    const qint64 end = QDateTime(kDay.addDays(1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
    for (const Json &row : rows) {
        const std::optional<QDateTime> t = parseIso8601(QString::fromStdString(row.at("requestedFor").get<std::string>()));
        if (t && t->toMSecsSinceEpoch() >= start && t->toMSecsSinceEpoch() < end) {
            (void)OrderRow::fromJson(row);
            list.push_back(row);
        }
    }
    return OrdersListView::fromJson(Json{{"today", kDayText}, {"config", Json::object()}, {"orders", std::move(list)}});
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Rome");
    QCoreApplication app(argc, argv);

    LocalFirstHarness f;
    std::shared_ptr<LocalStore> store = f.store();

    std::vector<int> status(kOrders);
    Json rows = Json::array();
    for (int i = 0; i < kOrders; ++i) {
        status[size_t(i)] = i % 5;
        rows.push_back(order(i, kStatuses[i % 5]));
    }
    await(store->putBlob(kSite, QStringLiteral("config"), Json{{"ordini", Json::object()}}));
    await(store->upsertRows(kSite, QStringLiteral("orders"), rows));

    // Stamps, from the write's start: the view reaching the interface thread (before any screen
    // hears it), the list model's and the board's change.
    QElapsedTimer clock;
    double atView = -1, atModel = -1, atBoard = -1;
    const OrdersKey key{QString::fromLatin1(kDayText), kSite, std::nullopt};
    Subscription seen = f.h.c.listen(ordersProvider(key), [&] {
        if (atView < 0)
            atView = msSince(clock);
    });
    const UserSite site = UserSite::fromJson(Json{{"id", kSite.toStdString()}, {"modules", Json::array({"ordini"})}});
    OrdersPageState page(f.h.c, site);
    page.setWidth(1280 - 32);
    std::unique_ptr<ViewListModel> model = shopOrdersListModel(f.h.c, key);
    waitFor([&] { return page.cards()->count() == kOrders && model->count() == kOrders; });
    int cardsChanged = 0, rowsChanged = 0;
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged, [&] {
        ++rowsChanged;
        atModel = msSince(clock);
    });
    QObject::connect(page.cards(), &QAbstractItemModel::dataChanged, [&] {
        ++cardsChanged;
        atBoard = msSince(clock);
    });

    // The next status of an order: one step on, back to the first after the last.
    auto nextStatus = [&status](int i) {
        status[size_t(i)] = (status[size_t(i)] + 1) % 5;
        return kStatuses[status[size_t(i)]];
    };
    auto write = [store](const Json &row) { return store->putRow(kSite, QStringLiteral("orders"), row); };

    std::vector<double> toView, toModel, toBoard, writeAlone, full;
    for (int run = 0; run < kRuns; ++run) {
        const int i = (run * 37) % kOrders;
        atView = atModel = atBoard = -1;
        clock.start();
        fireAndForget(write(order(i, nextStatus(i))), QStringLiteral("bench"));
        waitFor([&] { return atModel >= 0 && atBoard >= 0; });
        toView.push_back(atView);
        toModel.push_back(atModel);
        toBoard.push_back(atBoard);
        // The store's worker settles (the production list follows the same change) before the next one.
        await(store->blob(kSite, QStringLiteral("config")));
        QCoreApplication::processEvents();
    }
    const double rowsPerChange = double(rowsChanged) / kRuns, cardsPerChange = double(cardsChanged) / kRuns;
    for (int run = 0; run < kRuns; ++run) {
        const int i = (run * 37) % kOrders;
        QElapsedTimer t;
        t.start();
        await(write(order(i, nextStatus(i))));
        writeAlone.push_back(msSince(t));
    }

    // Where the time goes, each step alone on the rows in memory.
    std::vector<double> view, summary, deal;
    const SharedRows shared = await(store->sharedRows(kSite, QStringLiteral("orders")));
    const Json config = Json{{"ordini", Json::object()}};
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        (void)views::ordersList(shared, config, QString::fromLatin1(kDayText), QDateTime::currentDateTime());
        view.push_back(msSince(t));
        t.restart();
        (void)views::ordersSummary(shared, QString::fromLatin1(kDayText));
        summary.push_back(msSince(t));
        t.restart();
        page.toggleEditing(QStringLiteral("o5"));  // one card changed, the board dealt again
        deal.push_back(msSince(t));
    }

    // The full recompute, into a keyed model of its own.
    KeyedListModel bare(gadgetRoles(OrderRow::staticMetaObject));
    bare.setRows(gadgetRows(copiedAndReread(await(store->sharedRows(kSite, QStringLiteral("orders")))).orders()));
    for (int run = 0; run < kRuns; ++run) {
        const int i = (run * 37) % kOrders;
        QElapsedTimer t;
        t.start();
        await(write(order(i, nextStatus(i))));
        bare.setRows(gadgetRows(copiedAndReread(await(store->sharedRows(kSite, QStringLiteral("orders")))).orders()));
        full.push_back(msSince(t));
    }

    auto line = [](const char *what, const std::vector<double> &ms, const char *note = "") {
        const Figures f = figures(ms);
        std::printf("%-52s %9.2f %7.2f   %s\n", what, f.median, f.p99, note);
    };
    std::printf("Bakery: %d orders of one day, the orders screen open on it; %d status changes, milliseconds.\n\n", kOrders,
                kRuns);
    std::printf("%-52s %9s %7s\n", "one status written, until", "median", "p99");
    line("  the view reaches the interface thread", toView);
    line("  the shop orders' list model has it (ours)", toModel, "(goal: median under 8)");
    line("  the board has that card changed (ours)", toBoard, "(goal: median under 8)");
    line("  every order read and converted again (full)", full);
    line("the write alone, until on disk", writeAlone);
    std::printf("\neach step alone, on the rows in memory:\n");
    line("  the day's orders (store's worker)", view);
    line("  the production list (store's worker)", summary);
    line("  the board dealt again, one card changed", deal);
    std::printf("\nper status change: %.2f rows and %.2f cards changed (1 expected)\n", rowsPerChange, cardsPerChange);
    return 0;
}
