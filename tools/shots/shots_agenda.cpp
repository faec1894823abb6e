// The agenda: a busy week with every status, a search that finds nothing, an empty window, the
// module off for an owner and for the staff, a booking's action sheet (awaiting, past, closed)
// with the reason dialog, the closures sheet with its note dialog, and the manual booking sheet with its free times, out of hours, and
// refused; the management page's three tabs with the service sheet (its price refused) and the
// staff sheet with its own hours.

#include <QPointer>

#include "await.h"
#include "core/qv_dialogs.h"
#include "features/agenda/agenda_tab.h"
#include "features/agenda/closures_sheet.h"
#include "features/agenda/manage_agenda_page.h"
#include "features/agenda/manual_booking_sheet.h"
#include "shooter.h"
#include "state/offline_providers.h"
#include "sync_fixture.h"

using namespace qv;
using namespace qv::shots;

namespace {

const QString kSite = QStringLiteral("demo-parrucchiere");
// Monday 3 March 2025, 11:15 in Rome.
const QDateTime kNow(QDate(2025, 3, 3), QTime(10, 15), Qt::UTC);

QPointer<AgendaTabState> g_agenda;
QPointer<ManageAgendaPageState> g_manage;

UserSite salon(bool owner)
{
    return UserSite::fromJson(Json{{"id", kSite.toStdString()},
                                   {"businessType", "servizi"},
                                   {"businessName", "Salone Aurora"},
                                   {"role", owner ? "owner" : "staff"},
                                   {"modules", Json::array({"prenotazioni", "clienti"})}});
}

std::string rome(int days, int hour, int minute)
{
    return QDateTime(kNow.date().addDays(days), QTime(hour, minute)).toUTC().toString(Qt::ISODateWithMs).toStdString();
}

Json booking(const char *id, int days, int hour, int minute, const char *name, const char *service, int minutes,
             const char *status, const char *source = "site", Json email = nullptr, Json note = nullptr)
{
    return Json{{"id", id},
                {"startAt", rome(days, hour, minute)},
                {"endAt", QDateTime(kNow.date().addDays(days), QTime(hour, minute))
                              .addSecs(minutes * 60)
                              .toUTC()
                              .toString(Qt::ISODateWithMs)
                              .toStdString()},
                {"name", name},
                {"phone", "+39 333 222 4455"},
                {"email", std::move(email)},
                {"note", std::move(note)},
                {"status", status},
                {"source", source},
                {"service", {{"id", "s"}, {"name", service}, {"durationMin", minutes}}}};
}

void salonBlobs(LocalStore &store, bool on)
{
    test::await(store.putBlob(kSite, QStringLiteral("modules"), on ? Json::array({"prenotazioni"}) : Json::array({"clienti"})));
    const Json weekday = Json::array({{{"from", "09:00"}, {"to", "13:00"}}, {{"from", "14:30"}, {"to", "19:00"}}});
    test::await(store.putBlob(kSite, QStringLiteral("config"),
                              Json{{"prenotazioni", {{"slotMinutes", 30}, {"capacity", 1}, {"weekly", {{"mon", weekday}, {"tue", weekday}}}}}}));
    test::await(store.putBlob(
        kSite, QStringLiteral("catalog"),
        Json{{"bookingServices",
              Json::array({{{"id", "taglio"}, {"name", "Taglio donna"}, {"durationMin", 45}, {"priceCents", 3500}},
                           {{"id", "piega"}, {"name", "Piega"}, {"durationMin", 30}, {"priceCents", 2000}},
                           {{"id", "colore"}, {"name", "Colore"}, {"durationMin", 90}, {"priceCents", 6000}}})},
             {"closures", Json::array({{{"id", "c1"}, {"startDate", "2025-03-19"}, {"endDate", "2025-03-19"}, {"note", "Formazione del personale"}},
                                       {{"id", "c2"}, {"startDate", "2025-08-10"}, {"endDate", "2025-08-24"}, {"note", "Ferie estive"}}})},
             {"team", Json::array()}}));
}

void busyWeek(LocalStore &store)
{
    salonBlobs(store, true);
    test::await(store.upsertRows(
        kSite, QStringLiteral("bookings"),
        Json::array({
            booking("b1", 0, 9, 0, "Sara Galli", "Taglio donna", 45, "completed"),
            booking("b2", 0, 9, 30, "Paolo Greco", "Taglio uomo", 30, "no_show"),
            booking("b3", 0, 10, 0, "Chiara Conti", "Piega", 30, "pending"),
            booking("b4", 0, 11, 30, "Anna Moretti", "Colore", 90, "confirmed", "site", "anna.moretti@example.it",
                    "Capelli molto lunghi, serve più tempo per la piega."),
            booking("b5", 0, 15, 0, "Luca Ferri", "Taglio uomo", 30, "pending", "manual"),
            booking("b6", 0, 16, 30, "Marta Rinaldi", "Piega", 30, "cancelled_customer"),
            booking("b7", 1, 9, 30, "Elisa Bruno", "Colore", 90, "confirmed", "manual"),
            booking("b8", 1, 14, 30, "Giorgia Costa", "Taglio donna", 45, "pending"),
            booking("b9", 1, 17, 0, "Franco Lodi", "Taglio uomo", 30, "cancelled_owner"),
            booking("b10", 3, 10, 0, "Irene Sala", "Piega", 30, "confirmed"),
            booking("b11", 3, 11, 0, "Davide Neri", "Taglio uomo", 30, "confirmed", "manual"),
            booking("b12", 4, 15, 0, "Laura Fontana", "Colore", 90, "pending"),
            // Beyond the week: counted among those to confirm.
            booking("b13", 12, 10, 0, "Nadia Villa", "Taglio donna", 45, "pending"),
        })));
}

void emptyWeek(LocalStore &store) { salonBlobs(store, true); }
void moduleOff(LocalStore &store) { salonBlobs(store, false); }

// Signed in at the shots' hour, no hub, an empty pull: the salon's store to fill.
std::shared_ptr<LocalStore> signedInSalon(Fixture &f)
{
    f.clock->set(kNow);
    signIn(f);
    auto store = useStore(f);
    auto clock = f.clock;
    f.c.overrideWith(hubClientOptionsProvider, [clock](state::Ref) { return test::noHubAnywhere(clock); });
    f.cloud.on("GET", QStringLiteral("/api/me/sites/*/sync"), test::CloudReply::json(Json::object()));
    return store;
}

QVariantMap agendaWith(Fixture &f, void (*fill)(LocalStore &), bool owner = true, const char *query = "")
{
    std::shared_ptr<LocalStore> store = signedInSalon(f);
    f.cloud.on("GET", QStringLiteral("/api/me/sites/*/booking/slots"),
               test::CloudReply::json(Json{{"slots", {"11:00", "11:30", "12:00", "14:30", "15:30", "16:00", "16:30", "17:00"}}}));
    fill(*store);
    auto *state = new AgendaTabState(f.c, salon(owner));
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    state->setQuery(QString::fromUtf8(query));
    g_agenda = state;
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

QVariantMap busy(Fixture &f) { return agendaWith(f, busyWeek); }

QvDialogRequest *top(Fixture &f)
{
    settle(300);
    return f.c.read(dialogsProvider)->top();
}

ManualBookingState *openManual(Fixture &f)
{
    g_agenda->openNew();
    QvDialogRequest *request = top(f);
    return request ? request->props().value(QStringLiteral("sheetState")).value<ManualBookingState *>() : nullptr;
}

// The salon as its owner sets it up: services (one off, one without a price), two operators
// (one with hours of her own) and one who left, the week's hours and the rules.
void salonSetup(LocalStore &store)
{
    salonBlobs(store, true);
    const Json weekday = Json::array({{{"from", "09:00"}, {"to", "13:00"}}, {{"from", "14:30"}, {"to", "19:00"}}});
    const Json saturday = Json::array({{{"from", "09:00"}, {"to", "17:00"}}});
    test::await(store.putBlob(kSite, QStringLiteral("config"),
                              Json{{"prenotazioni",
                                    {{"slotMinutes", 30},
                                     {"capacity", 2},
                                     {"autoConfirm", false},
                                     {"minNoticeHours", 2},
                                     {"maxAdvanceDays", 60},
                                     {"reminderHoursBefore", 24},
                                     {"weekly", {{"mon", weekday}, {"tue", weekday}, {"wed", weekday}, {"thu", weekday}, {"fri", weekday}, {"sat", saturday}}}}}}));
    const Json own = Json{{"tue", Json::array({{{"from", "10:00"}, {"to", "18:00"}}})},
                          {"wed", Json::array({{{"from", "10:00"}, {"to", "18:00"}}})},
                          {"sat", Json::array({{{"from", "09:00"}, {"to", "13:00"}}})}};
    test::await(store.putBlob(
        kSite, QStringLiteral("catalog"),
        Json{{"bookingServices",
              Json::array({{{"id", "taglio"}, {"name", "Taglio donna"}, {"description", "Shampoo e taglio"}, {"durationMin", 45}, {"priceCents", 3500}, {"active", true}},
                           {{"id", "piega"}, {"name", "Piega"}, {"durationMin", 30}, {"priceCents", 2000}, {"active", true}},
                           {{"id", "colore"}, {"name", "Colore"}, {"description", "Colore e piega"}, {"durationMin", 90}, {"priceCents", 6000}, {"active", true}},
                           {{"id", "uomo"}, {"name", "Taglio uomo"}, {"durationMin", 30}, {"priceCents", 2200}, {"active", true}},
                           {{"id", "trattamento"}, {"name", "Trattamento ristrutturante"}, {"durationMin", 60}, {"active", false}}})},
             {"team",
              Json::array({{{"id", "giulia"}, {"name", "Giulia"}, {"active", true}, {"serviceIds", Json::array()}},
                           {{"id", "marco"}, {"name", "Marta"}, {"active", true}, {"serviceIds", {"uomo", "taglio", "piega"}}, {"weekly", own}},
                           {{"id", "luca"}, {"name", "Luca"}, {"active", false}, {"serviceIds", {"colore"}}}})},
             {"closures", Json::array()}}));
}

void emptySetup(LocalStore &store)
{
    salonBlobs(store, true);
    test::await(store.putBlob(kSite, QStringLiteral("catalog"), Json::object()));
}

QVariantMap manageWith(Fixture &f, void (*fill)(LocalStore &), int tab)
{
    std::shared_ptr<LocalStore> store = signedInSalon(f);
    fill(*store);
    auto *state = new ManageAgendaPageState(f.c, salon(true));
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    state->setTab(tab);
    g_manage = state;
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}};
}

template<class Sheet>
Sheet *sheetOnTop(Fixture &f)
{
    QvDialogRequest *request = top(f);
    return request ? request->props().value(QStringLiteral("sheetState")).value<Sheet *>() : nullptr;
}

}  // namespace

QV_SHOTS(agenda)
{
    const QUrl page = module("features/agenda/AgendaTab.qml");
    shooter.shoot(QStringLiteral("agenda-week"), page, busy);
    shooter.shoot(QStringLiteral("agenda-staff"), page, [](Fixture &f) { return agendaWith(f, busyWeek, false); });
    shooter.shoot(QStringLiteral("agenda-no-match"), page, [](Fixture &f) { return agendaWith(f, busyWeek, true, "rossi"); });
    shooter.shoot(QStringLiteral("agenda-empty"), page, [](Fixture &f) { return agendaWith(f, emptyWeek); });
    shooter.shoot(QStringLiteral("agenda-module-off"), page, [](Fixture &f) { return agendaWith(f, moduleOff); });
    shooter.shoot(QStringLiteral("agenda-module-off-staff"), page, [](Fixture &f) { return agendaWith(f, moduleOff, false); });
    shooter.shoot(QStringLiteral("agenda-actions-pending"), page, busy, [](Fixture &) { g_agenda->openBooking(QStringLiteral("b3")); });
    shooter.shoot(QStringLiteral("agenda-actions-future"), page, busy, [](Fixture &) { g_agenda->openBooking(QStringLiteral("b4")); });
    shooter.shoot(QStringLiteral("agenda-actions-closed"), page, busy, [](Fixture &) { g_agenda->openBooking(QStringLiteral("b6")); });
    shooter.shoot(QStringLiteral("agenda-reason-dialog"), page, busy, [](Fixture &f) {
        g_agenda->openBooking(QStringLiteral("b4"));
        if (QvDialogRequest *sheet = top(f))
            if (auto *actions = sheet->props().value(QStringLiteral("sheetState")).value<BookingActionsState *>())
                actions->act(QStringLiteral("cancel"));
    });
    shooter.shoot(QStringLiteral("agenda-closures"), page, busy, [](Fixture &) { g_agenda->openClosures(); });
    shooter.shoot(QStringLiteral("agenda-closure-note"), page, busy, [](Fixture &f) {
        g_agenda->openClosures();
        if (QvDialogRequest *sheet = top(f))
            if (auto *closures = sheet->props().value(QStringLiteral("sheetState")).value<ClosuresSheetState *>()) {
                closures->add();
                if (QvDialogRequest *picker = top(f))
                    picker->finish(QVariantMap{{QStringLiteral("start"), QDate(2025, 4, 22)}, {QStringLiteral("end"), QDate(2025, 4, 26)}});
            }
    });
    shooter.shoot(QStringLiteral("manual-booking-empty"), page, busy, [](Fixture &f) { openManual(f); });
    shooter.shoot(QStringLiteral("manual-booking-slots"), page, busy, [](Fixture &f) {
        if (ManualBookingState *sheet = openManual(f)) {
            sheet->chooseService(QStringLiteral("taglio"));
            settle(300);
            sheet->chooseSlot(QStringLiteral("15:30"));
            sheet->setField("name", QStringLiteral("Rita Sole"));
            sheet->setField("phone", QStringLiteral("+39 340 000 2222"));
        }
    });
    shooter.shoot(QStringLiteral("manual-booking-out-of-hours"), page, busy, [](Fixture &f) {
        if (ManualBookingState *sheet = openManual(f)) {
            sheet->chooseService(QStringLiteral("piega"));
            sheet->setOutOfHours(true);
            sheet->setField("freeTime", QStringLiteral("9:30"));
            sheet->setField("name", QStringLiteral("Rita Sole"));
            sheet->submit();
        }
    });

    const QUrl manage = module("features/agenda/ManageAgendaPage.qml");
    shooter.shoot(QStringLiteral("agenda-manage-services"), manage, [](Fixture &f) { return manageWith(f, salonSetup, 0); });
    shooter.shoot(QStringLiteral("agenda-manage-team"), manage, [](Fixture &f) { return manageWith(f, salonSetup, 1); });
    shooter.shoot(QStringLiteral("agenda-manage-hours"), manage, [](Fixture &f) { return manageWith(f, salonSetup, 2); }, {}, true);
    shooter.shoot(QStringLiteral("agenda-manage-services-empty"), manage, [](Fixture &f) { return manageWith(f, emptySetup, 0); });
    shooter.shoot(QStringLiteral("agenda-manage-team-empty"), manage, [](Fixture &f) { return manageWith(f, emptySetup, 1); });
    shooter.shoot(QStringLiteral("agenda-service-sheet"), manage, [](Fixture &f) { return manageWith(f, salonSetup, 0); },
                  [](Fixture &) { g_manage->openService(QStringLiteral("taglio")); });
    shooter.shoot(QStringLiteral("agenda-service-new-refused"), manage, [](Fixture &f) { return manageWith(f, salonSetup, 0); },
                  [](Fixture &f) {
                      g_manage->openService(QString());
                      if (auto *sheet = sheetOnTop<ServiceSheetState>(f)) {
                          sheet->setField("name", QStringLiteral("Barba"));
                          sheet->setSliderValue(15);
                          sheet->setPriceText(QStringLiteral("12,5O"));
                          sheet->save();
                      }
                  });
    shooter.shoot(QStringLiteral("agenda-staff-sheet"), manage, [](Fixture &f) { return manageWith(f, salonSetup, 1); },
                  [](Fixture &) { g_manage->openStaff(QStringLiteral("marco")); });
    shooter.shoot(QStringLiteral("agenda-staff-new"), manage, [](Fixture &f) { return manageWith(f, salonSetup, 1); },
                  [](Fixture &) { g_manage->openStaff(QString()); });
}
