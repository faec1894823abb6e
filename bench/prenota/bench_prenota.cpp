// Two interactive paths of the restaurant's book, each timed beside its bare computation:
// - a keystroke in the customer search over 5,000 cards, until the list model holds the
//   filtered rows, beside a plain qvMatches loop over the same cards;
// - one reservation confirmed in a month of 1,500, from the store write until the page's rows
//   are regrouped, beside grouping the 1,500 rows alone.
// The goal is one frame (16 ms) at the 99th percentile.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/iso_time.h"
#include "core/qv.h"
#include "features/clienti/clienti_page.h"
#include "features/reservations/reservations_page.h"
#include "local_first_fixture.h"
#include "offline/offline_actions.h"
#include "state/data_providers.h"
#include "state/offline_actions_provider.h"

using namespace qv;
using namespace qv::test;

namespace {

struct Stats {
    double p50 = 0, p99 = 0, max = 0;
};

Stats statsOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99), ms.back()};
}

// Runs the event loop until `done`, checking after every event: QTest::qWaitFor sleeps 10 ms
// between its looks, which would be timed as ours.
template<typename F>
bool waitUntil(F done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

void print(const char *what, const Stats &ours, const Stats &bare)
{
    std::printf("%-44s ours p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms | bare p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms  %s\n",
                what, ours.p50, ours.p99, ours.max, bare.p50, bare.p99, bare.max, ours.p99 < 16.0 ? "ok" : "OVER 16 ms");
}

Json cards(int n)
{
    const char *first[] = {"Anna", "Marco", "Lucia", "Giorgio", "Paola", "Luca", "Elena", "Davide"};
    const char *last[] = {"Rossi", "Bianchi", "Ferrari", "Esposito", "Romano", "Colombo", "Ricci", "Greco"};
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(Json{{"id", "c" + std::to_string(i)},
                            {"name", std::string(first[i % 8]) + " " + last[(i / 8) % 8] + " " + std::to_string(i)},
                            {"phone", "39333" + std::to_string(1000000 + i)},
                            {"email", "cliente" + std::to_string(i) + "@example.it"},
                            {"note", i % 5 == 0 ? Json("Preferisce il tavolo in veranda") : Json(nullptr)},
                            {"counts", {{"bookings", i % 4}, {"chats", i % 3}, {"contacts", i % 2}}},
                            {"lastInteractionAt", "2025-03-01T10:00:00Z"}});
    return Json{{"clienti", list}};
}

void benchSearch()
{
    LocalFirstHarness h;
    h.h.cloud.on("GET", QStringLiteral("/api/me/sites/s1/clienti"), CloudReply::json(cards(5000)));
    const UserSite site = UserSite::fromJson(Json{{"id", "s1"}, {"modules", Json::array({"clienti"})}});
    ClientiPageState page(h.h.c, site);
    if (!QTest::qWaitFor([&] { return page.view() != QLatin1String("progress"); }, 20000))
        std::printf("the cards never came\n");
    const QList<ClienteRow> all = h.h.c.read(clientiProvider(QStringLiteral("s1"))).value();
    const QStringList typed = {"r", "ro", "ros", "ross", "rossi", "rossi ", "rossi 1", "rossi 12", "3933", "@example", "", "veranda"};
    std::vector<double> ours, bare;
    QElapsedTimer t;
    for (int round = 0; round < 20; ++round)
        for (const QString &q : typed) {
            t.start();
            page.setQuery(q);
            ours.push_back(double(t.nsecsElapsed()) / 1e6);
            t.start();
            int kept = 0;
            for (const ClienteRow &c : all)
                kept += qvMatches(q, {c.name(), c.phone(), c.email(), c.note()}) ? 1 : 0;
            bare.push_back(double(t.nsecsElapsed()) / 1e6);
            if (kept < 0)
                std::printf("?");
        }
    print("search keystroke, 5,000 cards", statsOf(ours), statsOf(bare));
    page.pageClosed();
}

void benchRegroup()
{
    LocalFirstHarness h;
    auto store = h.store();
    const QDateTime start(QDate(2025, 3, 10), QTime(0, 0));
    Json rows = Json::array();
    for (int i = 0; i < 1500; ++i) {
        const QDateTime at = start.addDays(i % 30).addSecs(3600 * (12 + i % 10) + 60 * (i % 4) * 15);
        rows.push_back(Json{{"id", "r" + std::to_string(i)},
                            {"startAt", toIsoUtc(at).toStdString()},
                            {"endAt", toIsoUtc(at.addSecs(7200)).toStdString()},
                            {"partySize", 2 + i % 6},
                            {"serviceLabel", i % 10 < 3 ? "Pranzo" : "Cena"},
                            {"name", "Cliente " + std::to_string(i)},
                            {"phone", "+39 333 000 " + std::to_string(i)},
                            {"status", i % 3 == 0 ? "pending" : "confirmed"},
                            {"source", "site"}});
    }
    await(store->upsertRows(QStringLiteral("s1"), QStringLiteral("reservations"), rows));
    const UserSite site = UserSite::fromJson(Json{{"id", "s1"}, {"modules", Json::array({"prenota-ristorante"})}});
    ReservationsPageState page(h.h.c, site);
    page.setRange(30);
    if (!QTest::qWaitFor([&] { return page.shownReservations().size() == 1500; }, 20000))
        std::printf("the month never came\n");
    std::shared_ptr<OfflineActions> actions = h.h.c.read(offlineActionsProvider);
    std::vector<double> ours, bare;
    QElapsedTimer t;
    for (int i = 0; i < 100; ++i) {
        const QString id = QStringLiteral("r%1").arg(i * 3);  // a pending one each time
        const int row = page.reservations()->indexOf(id);
        t.start();
        // The card changes at the commit; the action itself answers once the disk has it.
        QCoro::Task<void> write = actions->confirmReservation(QStringLiteral("s1"), id);
        if (!waitUntil([&] { return page.reservations()->rows().at(row).value("statusLabel") == QStringLiteral("Confermata"); }))
            std::printf("the change never showed\n");
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        await(std::move(write));
        const QList<ReservationRow> shown = page.shownReservations();
        t.start();
        const QList<ReservationDay> days = reservationsByDay(shown);
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
        if (days.isEmpty())
            std::printf("?");
    }
    print("one change, regrouped, 1,500 a month", statsOf(ours), statsOf(bare));
    std::printf("  (ours: from the action to the changed card: the store write, the view of the month on the store's\n"
                "   worker, the rows' difference; bare: grouping the month's rows by day alone)\n");
    page.pageClosed();
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Rome");
    QGuiApplication app(argc, argv);
    benchSearch();
    benchRegroup();
    return 0;
}
