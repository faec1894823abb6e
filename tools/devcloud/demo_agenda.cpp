// The demo salon's agenda and the booking endpoints the agenda's sheets use:
//   GET /api/me/sites/{siteId}/booking/slots?service=…&date=yyyy-MM-dd
//   POST /api/me/sites/{siteId}/booking/closures, DELETE …/booking/closures/{id}
//   PUT …/booking/config (the rules and weekly hours)
//   POST …/booking/services, PUT …/booking/services/{id}
//   POST …/booking/staff, PUT …/booking/staff/{id}, DELETE …/booking/staff/{id}
// The writes land in the configuration and catalogue blobs the next pull brings.
// The bookings themselves travel with the synchronisation (demo_sync.cpp).

#include "demo_agenda.h"

#include <QDateTime>
#include <QString>

using namespace devcloud;

namespace {

std::string isoUtc(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString(); }

Json range(const char *from, const char *to) { return Json{{"from", from}, {"to", to}}; }

// Monday to Friday morning and afternoon, Saturday straight through, Sunday closed.
Json salonWeekly()
{
    const Json weekday = Json::array({range("09:00", "13:00"), range("14:30", "19:00")});
    return Json{{"mon", weekday}, {"tue", weekday},  {"wed", weekday},
                {"thu", weekday}, {"fri", weekday},  {"sat", Json::array({range("09:00", "17:00")})},
                {"sun", Json::array()}};
}

// Marco works Tuesday to Saturday, 10 to 18.
Json marcoWeekly()
{
    const Json day = Json::array({range("10:00", "18:00")});
    return Json{{"mon", Json::array()}, {"tue", day}, {"wed", day}, {"thu", day}, {"fri", day}, {"sat", day}, {"sun", Json::array()}};
}

const Json *serviceOf(Site &s, const std::string &id)
{
    for (const Json &service : s.blobs["catalog"]["bookingServices"])
        if (textAt(service, "id") == id)
            return &service;
    return nullptr;
}

Json *recordIn(Json &list, const std::string &id)
{
    for (Json &item : list)
        if (textAt(item, "id") == id)
            return &item;
    return nullptr;
}

Json badRequest(const char *message) { return Json{{"message", message}}; }

// A text of the body, or null when it is missing or empty.
Json textOrNull(const Json &body, const char *key) { return textAt(body, key).empty() ? Json() : Json(textAt(body, key)); }

// Weekly hours as the client sends them: an object of day keys to lists of {from, to}.
bool weeklyValid(const Json &weekly)
{
    if (!weekly.is_object())
        return false;
    for (const auto &[day, ranges] : weekly.items()) {
        if (!ranges.is_array())
            return false;
        for (const Json &r : ranges)
            if (!r.is_object() || !r.contains("from") || !r.contains("to"))
                return false;
    }
    return true;
}

// A price in cents: none, or a whole number from 0 up.
bool priceValid(const Json &body) { return !body.contains("priceCents") || body["priceCents"].is_null() || (body["priceCents"].is_number_integer() && body["priceCents"].get<qint64>() >= 0); }

QDate closureDay() { return QDate::currentDate().addDays(9); }

bool closed(Site &s, const QDate &day)
{
    for (const Json &c : s.blobs["catalog"]["closures"]) {
        const QDate from = QDate::fromString(QString::fromStdString(textAt(c, "startDate")), Qt::ISODate);
        const QDate to = QDate::fromString(QString::fromStdString(textAt(c, "endDate")), Qt::ISODate);
        if (day >= from && day <= to)
            return true;
    }
    return false;
}

}  // namespace

namespace devcloud {

void fillSalonAgenda(Site &s)
{
    s.blobs["config"] = Json{{"prenotazioni",
                              {{"slotMinutes", 30},
                               {"capacity", 2},
                               {"autoConfirm", false},
                               {"minNoticeHours", 2},
                               {"maxAdvanceDays", 60},
                               {"cancelMinNoticeHours", 24},
                               {"reminderHoursBefore", 24},
                               {"recipients", Json::array({"salone@aurora.example"})},
                               {"weekly", salonWeekly()}}}};
    const Json services = Json::array({
        Json{{"id", "taglio"}, {"name", "Taglio donna"}, {"description", "Shampoo e taglio"}, {"durationMin", 45}, {"priceCents", 3500}, {"active", true}},
        Json{{"id", "piega"}, {"name", "Piega"}, {"description", nullptr}, {"durationMin", 30}, {"priceCents", 2000}, {"active", true}},
        Json{{"id", "colore"}, {"name", "Colore"}, {"description", "Colore e piega"}, {"durationMin", 90}, {"priceCents", 6000}, {"active", true}},
        Json{{"id", "uomo"}, {"name", "Taglio uomo"}, {"description", nullptr}, {"durationMin", 30}, {"priceCents", 2200}, {"active", true}},
        Json{{"id", "trattamento"}, {"name", "Trattamento ristrutturante"}, {"description", nullptr}, {"durationMin", 60}, {"priceCents", nullptr}, {"active", false}},
    });
    const Json team = Json::array({
        Json{{"id", "op-giulia"}, {"name", "Giulia"}, {"active", true}, {"serviceIds", Json::array()}, {"weekly", nullptr}},
        Json{{"id", "op-marco"}, {"name", "Marco"}, {"active", true}, {"serviceIds", Json::array({"uomo", "taglio", "piega"})}, {"weekly", marcoWeekly()}},
    });
    const Json closures = Json::array({Json{{"id", "ch-1"},
                                            {"startDate", closureDay().toString(Qt::ISODate).toStdString()},
                                            {"endDate", closureDay().toString(Qt::ISODate).toStdString()},
                                            {"note", "Formazione del personale"}}});
    s.blobs["catalog"] = Json{{"menu", Json::array()}, {"products", Json::array()}, {"bookingServices", services}, {"team", team}, {"closures", closures}};

    // Ten working days from two days back, four bookings each: the past ones completed, not
    // shown up, cancelled or still open; the coming ones confirmed, awaiting or cancelled.
    const char *names[] = {"Luca Ferri",  "Anna Moretti",  "Chiara Conti", "Marta Rinaldi", "Paolo Greco", "Elisa Bruno",
                           "Giorgia Costa", "Franco Lodi", "Irene Sala",   "Davide Neri",   "Laura Fontana", "Nadia Villa"};
    const char *phones[] = {"+39 333 222 4455", "+39 349 777 1212", "+39 328 000 9090", "+39 347 123 4567",
                            "+39 335 987 6543", "+39 340 555 1234"};
    const struct {
        int hour, minute;
        const char *service;
    } times[] = {{9, 30, "taglio"}, {11, 0, "piega"}, {15, 0, "colore"}, {17, 30, "uomo"}};
    const char *pastStatuses[] = {"completed", "no_show", "cancelled_customer", "confirmed", "completed", "pending"};
    const char *futureStatuses[] = {"confirmed", "pending", "confirmed", "cancelled_owner", "confirmed", "confirmed", "pending"};
    int n = 0;
    for (int offset = -2; n < 40; ++offset) {
        const QDate day = QDate::currentDate().addDays(offset);
        // Today always has its bookings, a Sunday too: the dashboard and the search show them.
        if ((offset != 0 && day.dayOfWeek() == 7) || closed(s, day))
            continue;
        for (const auto &t : times) {
            const Json *service = serviceOf(s, t.service);
            const QDateTime start(day, QTime(t.hour, t.minute));
            const qint64 minutes = (*service)["durationMin"].get<qint64>();
            const bool past = start.addSecs(minutes * 60) < QDateTime::currentDateTime();
            const char *status = past ? pastStatuses[n % 6] : futureStatuses[n % 7];
            Json row{{"id", s.newId("bk-")},
                     {"startAt", isoUtc(start)},
                     {"endAt", isoUtc(start.addSecs(minutes * 60))},
                     {"name", names[n % 12]},
                     {"phone", phones[n % 6]},
                     {"email", nullptr},
                     {"note", nullptr},
                     {"status", status},
                     {"source", n % 5 == 2 ? "manual" : "site"},
                     {"createdAt", isoUtc(start.addDays(-5))},
                     {"service", {{"id", t.service}, {"name", (*service)["name"]}, {"durationMin", minutes}}}};
            // Today's first client is the one the search and the chats know.
            if (offset == 0 && t.hour == 9) {
                row["name"] = "Sara Galli";
                row["phone"] = "+39 333 222 4455";
            }
            if (n == 5) {
                row["email"] = "elisa.bruno@example.it";
                row["note"] = "Capelli molto lunghi, serve più tempo per la piega.";
            }
            s.put("bookings", std::move(row));
            ++n;
        }
    }
}

QStringList salonSlots(Site &s, const std::string &serviceId, const QDate &day)
{
    const Json *service = serviceOf(s, serviceId);
    if (!service || !day.isValid() || closed(s, day))
        return {};
    const Json &settings = s.blobs["config"]["prenotazioni"];
    const qint64 step = settings.value("slotMinutes", 30) * 60;
    const qint64 capacity = settings.value("capacity", 1);
    const qint64 duration = service->value("durationMin", 30) * 60;
    static const char *const keys[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    const Json ranges = settings["weekly"].value(keys[day.dayOfWeek() - 1], Json::array());
    const QDateTime earliest = QDateTime::currentDateTime().addSecs(settings.value("minNoticeHours", 0) * 3600);
    QStringList out;
    for (const Json &r : ranges) {
        const QTime from = QTime::fromString(QString::fromStdString(textAt(r, "from")), QStringLiteral("HH:mm"));
        const QTime to = QTime::fromString(QString::fromStdString(textAt(r, "to")), QStringLiteral("HH:mm"));
        if (!from.isValid() || !to.isValid())
            continue;
        const QDateTime end(day, to);
        for (QDateTime t(day, from); t.addSecs(duration) <= end; t = t.addSecs(step)) {
            const QDateTime slotEnd = t.addSecs(duration);
            qint64 taken = 0;
            for (const auto &[id, entry] : s.rows["bookings"]) {
                const Json &b = entry.first;
                const std::string status = textAt(b, "status");
                if (status != "pending" && status != "confirmed")
                    continue;
                const QDateTime bs = QDateTime::fromString(QString::fromStdString(textAt(b, "startAt")), Qt::ISODate);
                const QDateTime be = QDateTime::fromString(QString::fromStdString(textAt(b, "endAt")), Qt::ISODate);
                if (bs < slotEnd && be > t)
                    ++taken;
            }
            if (t > earliest && taken < capacity)
                out << t.toString(QStringLiteral("HH:mm"));
        }
    }
    return out;
}

Json manualBookingRow(Site &s, const Json &p, std::string &refusal)
{
    const Json *service = serviceOf(s, textAt(p, "serviceId"));
    if (!service) {
        refusal = "Servizio non trovato";
        return {};
    }
    const QDate day = QDate::fromString(QString::fromStdString(textAt(p, "date")), Qt::ISODate);
    const QTime time = QTime::fromString(QString::fromStdString(textAt(p, "time")), QStringLiteral("HH:mm"));
    if (!day.isValid() || !time.isValid()) {
        refusal = "Data o orario non validi";
        return {};
    }
    if (!p.value("force", false) && !salonSlots(s, textAt(p, "serviceId"), day).contains(time.toString(QStringLiteral("HH:mm")))) {
        refusal = "Orario non disponibile: scegli uno degli orari liberi o attiva \"Fuori orario\"";
        return {};
    }
    const qint64 minutes = service->value("durationMin", 30);
    const QDateTime start(day, time);
    const auto optional = [&p](const char *key) { return textAt(p, key).empty() ? Json() : Json(textAt(p, key)); };
    return Json{{"id", s.newId("bk-")},
                {"clientId", textAt(p, "clientId")},
                {"startAt", isoUtc(start)},
                {"endAt", isoUtc(start.addSecs(minutes * 60))},
                {"name", textAt(p, "name")},
                {"phone", textAt(p, "phone")},
                {"email", optional("email")},
                {"note", optional("note")},
                {"status", "confirmed"},
                {"source", "manual"},
                {"createdAt", isoUtc(QDateTime::currentDateTimeUtc())},
                {"service", {{"id", (*service)["id"]}, {"name", (*service)["name"]}, {"durationMin", minutes}}}};
}

}  // namespace devcloud

QV_DEVCLOUD_ROUTES(agenda)
{
    const std::shared_ptr<DemoSites> sites = context.sites;
    const Authorized authorized = context.authorized;
    cloud.onHandler("GET", QStringLiteral("/api/me/sites/*/booking/slots"), [sites, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Site *s = sites->find(siteIdOf(r));
        if (!s)
            return CloudReply::json(Json{{"message", "Sito non trovato."}}, 404);
        const std::string service = r.query.queryItemValue(QStringLiteral("service")).toStdString();
        const QDate day = QDate::fromString(r.query.queryItemValue(QStringLiteral("date")), Qt::ISODate);
        if (!serviceOf(*s, service) || !day.isValid())
            return CloudReply::json(Json{{"message", "Servizio o data non validi."}}, 400);
        Json slots = Json::array();
        for (const QString &t : salonSlots(*s, service, day))
            slots.push_back(t.toStdString());
        return CloudReply::json(Json{{"slots", slots}});
    });
    cloud.onHandler("POST", QStringLiteral("/api/me/sites/*/booking/closures"), [sites, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Site *s = sites->find(siteIdOf(r));
        if (!s)
            return CloudReply::json(Json{{"message", "Sito non trovato."}}, 404);
        const Json body = bodyOf(r);
        const QDate from = QDate::fromString(QString::fromStdString(textAt(body, "startDate")), Qt::ISODate);
        const QDate to = QDate::fromString(QString::fromStdString(textAt(body, "endDate")), Qt::ISODate);
        if (!from.isValid() || !to.isValid() || to < from)
            return CloudReply::json(Json{{"message", "Date della chiusura non valide."}}, 400);
        Json closure{{"id", s->newId("ch-")},
                     {"startDate", textAt(body, "startDate")},
                     {"endDate", textAt(body, "endDate")},
                     {"note", textAt(body, "note").empty() ? Json() : Json(textAt(body, "note"))}};
        s->blobs["catalog"]["closures"].push_back(closure);
        return CloudReply::json(closure, 201);
    });
    cloud.onHandler("DELETE", QStringLiteral("/api/me/sites/*/booking/closures/*"), [sites, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Site *s = sites->find(siteIdOf(r));
        if (!s)
            return CloudReply::json(Json{{"message", "Sito non trovato."}}, 404);
        const std::string id = r.path.section(QLatin1Char('/'), -1).toStdString();
        Json &closures = s->blobs["catalog"]["closures"];
        for (auto it = closures.begin(); it != closures.end(); ++it)
            if (textAt(*it, "id") == id) {
                closures.erase(it);
                return CloudReply::status(204);
            }
        return CloudReply::json(Json{{"message", "Chiusura non trovata."}}, 404);
    });
    // The site of a management write, or the answer that refuses it.
    const auto siteFor = [sites, authorized](const RecordedRequest &r, CloudReply &refusal) -> Site * {
        if (!authorized(r)) {
            refusal = unauthorized();
            return nullptr;
        }
        Site *s = sites->find(siteIdOf(r));
        if (!s)
            refusal = CloudReply::json(Json{{"message", "Sito non trovato."}}, 404);
        return s;
    };
    const auto lastSegment = [](const RecordedRequest &r) { return r.path.section(QLatin1Char('/'), -1).toStdString(); };
    cloud.onHandler("PUT", QStringLiteral("/api/me/sites/*/booking/config"), [siteFor](const RecordedRequest &r) {
        CloudReply refusal;
        Site *s = siteFor(r, refusal);
        if (!s)
            return refusal;
        const Json body = bodyOf(r);
        if (!body.is_object() || (body.contains("weekly") && !weeklyValid(body["weekly"])))
            return CloudReply::json(badRequest("Regole non valide."), 400);
        Json &rules = s->blobs["config"]["prenotazioni"];
        for (const auto &[key, value] : body.items())
            rules[key] = value;
        return CloudReply::status(204);
    });
    cloud.onHandler("POST", QStringLiteral("/api/me/sites/*/booking/services"), [siteFor](const RecordedRequest &r) {
        CloudReply refusal;
        Site *s = siteFor(r, refusal);
        if (!s)
            return refusal;
        const Json body = bodyOf(r);
        if (textAt(body, "name").empty() || !body.value("durationMin", Json()).is_number_integer() || body["durationMin"].get<qint64>() < 1 || !priceValid(body))
            return CloudReply::json(badRequest("Nome, durata o prezzo non validi."), 400);
        Json service{{"id", s->newId("srv-")},
                     {"name", textAt(body, "name")},
                     {"description", textOrNull(body, "description")},
                     {"durationMin", body["durationMin"]},
                     {"priceCents", body.value("priceCents", Json())},
                     {"active", true}};
        s->blobs["catalog"]["bookingServices"].push_back(service);
        return CloudReply::json(service, 201);
    });
    cloud.onHandler("PUT", QStringLiteral("/api/me/sites/*/booking/services/*"), [siteFor, lastSegment](const RecordedRequest &r) {
        CloudReply refusal;
        Site *s = siteFor(r, refusal);
        if (!s)
            return refusal;
        Json *service = recordIn(s->blobs["catalog"]["bookingServices"], lastSegment(r));
        if (!service)
            return CloudReply::json(badRequest("Servizio non trovato."), 404);
        const Json body = bodyOf(r);
        if (textAt(body, "name").empty() || !body.value("durationMin", Json()).is_number_integer() || body["durationMin"].get<qint64>() < 1 || !priceValid(body))
            return CloudReply::json(badRequest("Nome, durata o prezzo non validi."), 400);
        (*service)["name"] = textAt(body, "name");
        (*service)["description"] = textOrNull(body, "description");
        (*service)["durationMin"] = body["durationMin"];
        if (body.contains("priceCents"))
            (*service)["priceCents"] = body["priceCents"];
        if (body.contains("active"))
            (*service)["active"] = body.value("active", true);
        return CloudReply::status(204);
    });
    cloud.onHandler("POST", QStringLiteral("/api/me/sites/*/booking/staff"), [siteFor](const RecordedRequest &r) {
        CloudReply refusal;
        Site *s = siteFor(r, refusal);
        if (!s)
            return refusal;
        const Json body = bodyOf(r);
        if (textAt(body, "name").empty() || !body.value("serviceIds", Json::array()).is_array() ||
            (body.contains("weekly") && !body["weekly"].is_null() && !weeklyValid(body["weekly"])))
            return CloudReply::json(badRequest("Nome, servizi o orari non validi."), 400);
        Json member{{"id", s->newId("op-")},
                    {"name", textAt(body, "name")},
                    {"active", true},
                    {"serviceIds", body.value("serviceIds", Json::array())},
                    {"weekly", body.value("weekly", Json())}};
        s->blobs["catalog"]["team"].push_back(member);
        return CloudReply::json(member, 201);
    });
    cloud.onHandler("PUT", QStringLiteral("/api/me/sites/*/booking/staff/*"), [siteFor, lastSegment](const RecordedRequest &r) {
        CloudReply refusal;
        Site *s = siteFor(r, refusal);
        if (!s)
            return refusal;
        Json *member = recordIn(s->blobs["catalog"]["team"], lastSegment(r));
        if (!member)
            return CloudReply::json(badRequest("Operatore non trovato."), 404);
        const Json body = bodyOf(r);
        if (textAt(body, "name").empty() || !body.value("serviceIds", Json::array()).is_array() ||
            (body.contains("weekly") && !body["weekly"].is_null() && !weeklyValid(body["weekly"])))
            return CloudReply::json(badRequest("Nome, servizi o orari non validi."), 400);
        (*member)["name"] = textAt(body, "name");
        (*member)["active"] = body.value("active", true);
        (*member)["serviceIds"] = body.value("serviceIds", Json::array());
        // null: back to the site's hours; left out: unchanged.
        if (body.contains("weekly"))
            (*member)["weekly"] = body["weekly"];
        return CloudReply::status(204);
    });
    cloud.onHandler("DELETE", QStringLiteral("/api/me/sites/*/booking/staff/*"), [siteFor, lastSegment](const RecordedRequest &r) {
        CloudReply refusal;
        Site *s = siteFor(r, refusal);
        if (!s)
            return refusal;
        Json &team = s->blobs["catalog"]["team"];
        const std::string id = lastSegment(r);
        for (auto it = team.begin(); it != team.end(); ++it)
            if (textAt(*it, "id") == id) {
                team.erase(it);
                return CloudReply::status(204);
            }
        return CloudReply::json(badRequest("Operatore non trovato."), 404);
    });
}
