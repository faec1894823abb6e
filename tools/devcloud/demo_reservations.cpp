// The restaurant's week of table reservations beside tonight's (demo_sync.cpp): two on the
// waiting list, one from WhatsApp, one entered by the staff, one with a note and an area, and a
// confirmed table from last night still to be marked. They reach the app through the
// synchronisation, so the reservations screen works on them offline too.

#include <QDateTime>

#include "demo_sync.h"

using namespace devcloud;

namespace {

std::string isoAt(int daysFromToday, int hour, int minute)
{
    return QDateTime(QDate::currentDate().addDays(daysFromToday), QTime(hour, minute))
        .toUTC()
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
        .toStdString();
}

}  // namespace

QV_DEVCLOUD_ROUTES(reservations)
{
    Site *s = context.sites->find(QStringLiteral("demo-ristorante"));
    if (!s)
        return;
    const struct {
        int day, hour, minute, party;
        const char *name, *phone, *status, *source, *service;
        const char *area, *note;
    } week[] = {
        {-1, 20, 0, 2, "Luca Ferri", "+39 349 222 1100", "confirmed", "site", "Cena", "Sala", nullptr},
        {1, 13, 0, 3, "Giulia Moretti", "+39 335 700 4411", "pending", "whatsapp", "Pranzo", nullptr, nullptr},
        {1, 20, 30, 5, "Andrea Sala", "+39 328 111 9090", "waitlisted", "site", "Cena", nullptr, nullptr},
        {2, 20, 0, 8, "Compleanno Ricci", "+39 340 123 4567", "confirmed", "site", "Cena", "Veranda",
         "Torta portata da loro, servire alle 22"},
        {3, 12, 45, 2, "Paolo Greco", "+39 333 808 7070", "confirmed", "manual", "Pranzo", nullptr, nullptr},
        {4, 21, 0, 4, "Chiara Lodi", "+39 347 606 5050", "waitlisted", "site", "Cena", nullptr, nullptr},
        {5, 19, 30, 2, "Stefano Villa", "+39 320 404 3030", "cancelled_customer", "site", "Cena", nullptr, nullptr},
        {6, 20, 15, 6, "Famiglia Gallo", "+39 366 303 2020", "pending", "site", "Cena", "Sala", "Un seggiolone"},
    };
    for (const auto &r : week)
        s->put("reservations",
               Json{{"id", s->newId("res-")},
                    {"startAt", isoAt(r.day, r.hour, r.minute)},
                    {"endAt", isoAt(r.day, r.hour + 2, r.minute)},
                    {"partySize", r.party},
                    {"serviceLabel", r.service},
                    {"areaLabel", r.area ? Json(r.area) : Json(nullptr)},
                    {"name", r.name},
                    {"phone", r.phone},
                    {"note", r.note ? Json(r.note) : Json(nullptr)},
                    {"status", r.status},
                    {"source", r.source}});
}
