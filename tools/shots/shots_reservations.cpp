// The reservations screen: a busy week (counters, every status, a past table still to mark), an
// empty window, a store that cannot be read, the cancellation dialog and the day picker.

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include "await.h"
#include "features/reservations/reservations_page.h"
#include "shooter.h"
#include "state/offline_providers.h"
#include "sync_fixture.h"

using namespace qv;
using namespace qv::shots;

namespace {

const QString kSite = QStringLiteral("demo-ristorante");
// 19:30 on Monday 3 March 2025, in the local time the reservations are written in.
const QDateTime kNow(QDate(2025, 3, 3), QTime(19, 30));

QPointer<ReservationsPageState> g_page;

std::string at(int day, int hour, int minute)
{
    return QDateTime(QDate(2025, 3, 3).addDays(day), QTime(hour, minute)).toUTC().toString(Qt::ISODateWithMs).toStdString();
}

Json reservation(const char *id, int day, int hour, int minute, int party, const char *name, const char *status,
                 const char *source = "site", Json area = nullptr, Json note = nullptr, const char *service = "Cena")
{
    return Json{{"id", id},
                {"startAt", at(day, hour, minute)},
                {"endAt", at(day, hour + 2, minute)},
                {"partySize", party},
                {"serviceLabel", service},
                {"areaLabel", std::move(area)},
                {"name", name},
                {"phone", "+39 333 123 4567"},
                {"note", std::move(note)},
                {"status", status},
                {"source", source}};
}

void busyWeek(LocalStore &store)
{
    test::await(store.upsertRows(
        kSite, QStringLiteral("reservations"),
        Json::array({reservation("r1", 0, 13, 0, 2, "Luca Ferri", "completed", "site", nullptr, nullptr, "Pranzo"),
                     reservation("r2", 0, 19, 0, 4, "Marco Rossi", "confirmed", "site", "Sala"),
                     reservation("r3", 0, 20, 30, 2, "Elena Bianchi", "pending", "whatsapp"),
                     reservation("r4", 0, 21, 15, 6, "Famiglia Conti", "confirmed", "manual", "Veranda",
                                 "Un seggiolone, festeggiano la laurea di Giulia"),
                     reservation("r5", 1, 20, 0, 3, "Andrea Sala", "waitlisted"),
                     reservation("r6", 1, 20, 30, 2, "Stefano Villa", "cancelled_customer"),
                     reservation("r7", 3, 12, 45, 8, "Compleanno Ricci", "pending", "site", "Veranda", nullptr, "Pranzo"),
                     reservation("r8", 4, 21, 0, 4, "Chiara Lodi", "waitlisted")})));
}

void nothing(LocalStore &) {}

QVariantMap reservationsWith(Fixture &f, void (*fill)(LocalStore &), bool broken = false)
{
    f.clock->set(kNow);
    signIn(f);
    auto clock = f.clock;
    if (broken) {
        // A store whose folder lies inside a plain file: every read fails.
        static QTemporaryDir dir;
        QFile(dir.path() + QStringLiteral("/plain")).open(QIODevice::WriteOnly);
        const QString path = dir.path() + QStringLiteral("/plain/store");
        f.c.overrideWith(localStoreProvider, [path, clock](state::Ref) { return std::make_shared<LocalStore>(path, clock); });
    } else {
        fill(*useStore(f));
    }
    f.c.overrideWith(hubClientOptionsProvider, [clock](state::Ref) { return test::noHubAnywhere(clock); });
    f.cloud.on("GET", QStringLiteral("/api/me/sites/*/sync"), test::CloudReply::json(Json::object()));
    auto *state = new ReservationsPageState(f.c, shotSite());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    g_page = state;
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

}  // namespace

QV_SHOTS(reservations)
{
    const QUrl page = module("features/reservations/ReservationsPage.qml");
    shooter.shoot(QStringLiteral("reservations-week"), page, [](Fixture &f) { return reservationsWith(f, busyWeek); });
    shooter.shoot(QStringLiteral("reservations-empty"), page, [](Fixture &f) { return reservationsWith(f, nothing); });
    shooter.shoot(QStringLiteral("reservations-failed"), page, [](Fixture &f) { return reservationsWith(f, nothing, true); });
    shooter.shoot(
        QStringLiteral("reservations-cancel-dialog"), page, [](Fixture &f) { return reservationsWith(f, busyWeek); },
        [](Fixture &) { g_page->cancel(QStringLiteral("r2")); });
    shooter.shoot(
        QStringLiteral("reservations-day-picker"), page, [](Fixture &f) { return reservationsWith(f, busyWeek); },
        [](Fixture &) { g_page->pickFrom(); });
}
