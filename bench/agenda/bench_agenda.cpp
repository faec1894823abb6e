// Two interactive paths of the salon's agenda on a busy week (400 bookings in the next 7 days,
// 3,000 in the store), each timed beside its bare computation:
// - a keystroke in the search, until the page's list holds the matching cards under their day
//   headers, beside a plain qvMatches loop over the week's bookings with the same day breaks;
// - one booking confirmed, from the action until its card's chip reads "Confermata", beside the
//   same bare loop over the week.
// The goal is one frame (16 ms) at the 99th percentile.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/iso_time.h"
#include "core/format.h"
#include "core/qv.h"
#include "features/agenda/agenda_tab.h"
#include "frame_times.h"
#include "local_first_fixture.h"
#include "offline/offline_actions.h"
#include "offline/sync_engine.h"
#include "state/offline_actions_provider.h"

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kStored = 3000;
constexpr int kShown = 400;

using bench::Stats;
using bench::statsOf;

// Ours and bare on one line, and whether ours keeps to one frame.
void print(const char *what, const Stats &ours, const Stats &bare)
{
    std::printf("%-40s ours: p50 %6.2f  p99 %6.2f  max %6.2f ms   bare: p50 %6.2f  p99 %6.2f  max %6.2f ms   %s\n", what,
                ours.p50, ours.p99, ours.max, bare.p50, bare.p99, bare.max, ours.p99 < 16.0 ? "within a frame" : "OVER 16 ms");
}

// Runs the event loop until `done`, waking at every event rather than every 10 ms as
// QTest::qWaitFor does, so the time measured is the path's own.
template<typename F>
bool waitUntil(F done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(timeoutMs);
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Rome's wall clock `days` from the harness's Monday, 2025-03-10, as the cloud's UTC text.
std::string romeAt(int days, int minutes)
{
    return toIsoUtc(QDateTime(QDate(2025, 3, 10).addDays(days), QTime(0, 0)).addSecs(60 * minutes)).toStdString();
}

// The first kShown lie in the coming week, from Monday 13:30 on (the clock reads 13:00 in
// Rome); the others in the months before and after it.
Json salonBookings()
{
    const char *first[] = {"Anna", "Marco", "Lucia", "Giorgio", "Paola", "Luca", "Elena", "Davide", "Chiara", "Sara"};
    const char *last[] = {"Rossi", "Bianchi", "Ferrari", "Esposito", "Romano", "Colombo", "Ricci", "Greco", "Bruno"};
    struct Service {
        const char *id, *name;
        int minutes;
    };
    const Service services[] = {{"taglio", "Taglio donna", 45}, {"piega", "Piega", 30},      {"colore", "Colore", 90},
                                {"barba", "Barba", 20},         {"uomo", "Taglio uomo", 30}, {"meches", "Meches", 120}};
    const char *statuses[] = {"pending",   "confirmed",      "confirmed", "pending", "cancelled_customer",
                              "confirmed", "cancelled_owner"};
    Json rows = Json::array();
    for (int i = 0; i < kStored; ++i) {
        int day = 0, minutes = 0;
        if (i < kShown) {
            // ~57 a day over 7 days, from 9:00 to 19:00 (Monday from 13:30), every 10 minutes.
            day = i % 7;
            const int slot = i / 7;
            minutes = day == 0 ? 13 * 60 + 30 + 5 * slot : 9 * 60 + 10 * slot;
        } else {
            const int j = i - kShown;
            day = j % 2 == 0 ? -1 - (j / 2) % 120 : 7 + (j / 2) % 120;
            minutes = 9 * 60 + 10 * (j % 60);
        }
        const Service &s = services[i % 6];
        Json b{{"id", "b" + std::to_string(i)},
               {"startAt", romeAt(day, minutes)},
               {"endAt", romeAt(day, minutes + s.minutes)},
               {"name", std::string(first[i % 10]) + " " + last[(i / 10) % 9] + " " + std::to_string(i)},
               {"phone", "+39 333 " + std::to_string(1000000 + i)},
               {"status", day < 0 ? (i % 5 == 0 ? "no_show" : "completed") : statuses[i % 7]},
               {"source", i % 4 == 0 ? "manual" : "site"},
               {"service", {{"id", s.id}, {"name", s.name}, {"durationMin", s.minutes}}}};
        if (i % 9 == 0)
            b["email"] = "cliente" + std::to_string(i) + "@example.it";
        if (i % 13 == 0)
            b["note"] = "Capelli lunghi, preferisce il lavaggio delicato";
        rows.push_back(std::move(b));
    }
    return rows;
}

// The bare computation of the list: the matching bookings with a break at every new day.
int bareList(const QList<BookingRow> &week, const QString &query)
{
    int rows = 0;
    std::optional<QDateTime> lastDay;
    for (const BookingRow &b : week) {
        if (!qvMatches(query, {b.name(), b.phone(), b.serviceName()}))
            continue;
        if (!lastDay || !sameDay(*lastDay, b.startAt())) {
            ++rows;
            lastDay = b.startAt();
        }
        ++rows;
    }
    return rows;
}

struct Salon {
    Salon()
    {
        store = h.store();
        // The cloud takes every confirmation, a moment later as over a network.
        for (FakeCloud *cloud : {&h.h.cloud, &h.h.devCloud})
            cloud->onHandler("POST", QStringLiteral("/api/me/sites/aurora/sync/ops"), [](const RecordedRequest &r) {
                return CloudReply::delayed(40, CloudReply::json(resultsFor(r.json())));
            });
        await(store->putBlob(QStringLiteral("aurora"), QStringLiteral("modules"), Json::array({"prenotazioni"})));
        await(store->upsertRows(QStringLiteral("aurora"), QStringLiteral("bookings"), salonBookings()));
    }
    LocalFirstHarness h;
    std::shared_ptr<LocalStore> store;
};

UserSite salon()
{
    return UserSite::fromJson(
        Json{{"id", "aurora"}, {"businessType", "parrucchiere"}, {"role", "owner"}, {"modules", Json::array({"prenotazioni"})}});
}

void benchSearch()
{
    Salon s;
    AgendaTabState page(s.h.h.c, salon());
    if (!QTest::qWaitFor([&] { return page.shownBookings().size() == kShown; }, 20000))
        std::printf("the week never came (%d shown)\n", int(page.shownBookings().size()));
    const QList<BookingRow> week = page.shownBookings();
    const QStringList typed = {"r",  "ro",   "ros",      "ross", "rossi", "rossi ",  "rossi 1", "rossi 12", "", "t",
                               "ta", "tagl", "taglio d", "",     "333",   "333 100", "col",     "colore",   ""};
    std::vector<double> ours, bare;
    QElapsedTimer t;
    int sink = 0;
    for (int round = 0; round < 20; ++round)
        for (const QString &q : typed) {
            t.start();
            page.setQuery(q);
            sink += int(page.items()->count());
            ours.push_back(double(t.nsecsElapsed()) / 1e6);
            t.start();
            sink -= bareList(week, q);
            bare.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    if (sink != 0)
        std::printf("the page's list and the bare loop disagree\n");
    print("search keystroke, 400 of 3,000 bookings", statsOf(ours), statsOf(bare));
    std::printf("  (ours: setQuery until the page's list holds the cards and headers; bare: the qvMatches loop\n"
                "   over the week's bookings with a break at every day)\n");
    page.pageClosed();
}

void benchConfirm()
{
    Salon s;
    AgendaTabState page(s.h.h.c, salon());
    if (!QTest::qWaitFor([&] { return page.shownBookings().size() == kShown; }, 20000))
        std::printf("the week never came (%d shown)\n", int(page.shownBookings().size()));
    std::shared_ptr<OfflineActions> actions = s.h.h.c.read(offlineActionsProvider);
    std::shared_ptr<SyncEngine> engine = s.h.h.c.read(syncEngineProvider);
    const auto chipOf = [&](const QString &id) {
        const int row = page.items()->indexOf(id);
        return row < 0 ? QString() : page.items()->rows().at(row).value(QStringLiteral("statusLabel")).toString();
    };
    std::vector<double> ours, bare;
    QElapsedTimer t;
    QString waiting;
    double changedAt = -1;
    // Stamped when the list model changes the card: the events that follow in the same pass of
    // the loop (the synchronisation's, the fake cloud's own) are not the path's.
    QObject::connect(page.items(), &QAbstractItemModel::dataChanged, [&] {
        if (changedAt < 0 && !waiting.isEmpty() && chipOf(waiting) == QLatin1String("Confermata"))
            changedAt = double(t.nsecsElapsed()) / 1e6;
    });
    int confirmed = 0;
    for (int i = 0; i < kShown && confirmed < 100; ++i) {
        const QString id = QStringLiteral("b%1").arg(i);
        if (chipOf(id) != QLatin1String("Da confermare"))
            continue;
        ++confirmed;
        waiting = id;
        changedAt = -1;
        t.start();
        // The card changes at the commit; the action itself answers once the disk has it.
        QCoro::Task<void> write = actions->confirmBooking(QStringLiteral("aurora"), id);
        if (!waitUntil([&] { return changedAt >= 0; }))
            std::printf("the chip of %s never changed\n", qPrintable(id));
        ours.push_back(changedAt);
        await(std::move(write));
        // The cloud's answer is in before the next tap, as it would be a moment later online.
        // A pass that began before the write ends first; the next one takes it.
        for (int pass = 0; pass < 3 && !await(s.store->ops(QStringLiteral("aurora"))).isEmpty(); ++pass)
            await(engine->sync(QStringLiteral("aurora")));
        const QList<BookingRow> week = page.shownBookings();
        t.start();
        const int rows = bareList(week, QString());
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
        if (rows != page.items()->count())
            std::printf("?");
    }
    if (!await(s.store->ops(QStringLiteral("aurora"))).isEmpty())
        std::printf("some confirmations never went out\n");
    print("confirm -> chip, 400 of 3,000 bookings", statsOf(ours), statsOf(bare));
    std::printf("  (ours: from the action until the list model changes the card's chip: the store write, the week's\n"
                "   view on the store's worker, the page's rows; bare: the qvMatches loop over the week's bookings\n"
                "   with a break at every day)\n");
    page.pageClosed();
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Rome");
    QGuiApplication app(argc, argv);
    // One path alone when named, for a profiler.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty() || only == QLatin1String("search"))
        benchSearch();
    if (only.isEmpty() || only == QLatin1String("confirm"))
        benchConfirm();
    return 0;
}
