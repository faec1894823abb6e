// The restaurant's phone line: a live call that ends four minutes after devcloud starts, an
// answered one of 75 s, a missed one, a message, one without a caller and an outbound one; each
// with its transcript; the line's configuration (a menu with two departments) that PUT
// replaces; and the customers, with and without a phone.
//   GET /api/me/sites/{siteId}/voce/calls
//   GET /api/me/sites/{siteId}/voce/calls/{callId}
//   GET /api/me/sites/{siteId}/voce/config
//   PUT /api/me/sites/{siteId}/voce/config
//   GET /api/me/sites/{siteId}/clienti

#include <QDateTime>

#include <memory>
#include <string>

#include "devcloud.h"

using namespace devcloud;

namespace {

const QString kSite = QStringLiteral("demo-ristorante");
constexpr qint64 kLiveForSec = 4 * 60;

std::string iso(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString(); }

struct Line {
    QDateTime started = QDateTime::currentDateTimeUtc();
    Json config;
};

Json turn(const char *role, const char *author, const char *body, const QDateTime &at)
{
    Json t{{"role", role}, {"body", body}, {"at", iso(at)}};
    if (author)
        t["author"] = author;
    return t;
}

// Every call with its turns; the live one is over once its four minutes are gone.
Json calls(const Line &line)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime liveStart = line.started.addSecs(-30);
    const bool live = now < liveStart.addSecs(kLiveForSec);
    auto call = [](const char *id, const char *caller, const char *direction, Json outcome, const QDateTime &at,
                   Json duration, Json turns) {
        return Json{{"callId", id},     {"caller", caller},       {"direction", direction}, {"outcome", std::move(outcome)},
                    {"mode", "ai"},     {"startedAt", iso(at)},   {"durationSec", std::move(duration)},
                    {"live", false},    {"turns", std::move(turns)}};
    };
    Json list = Json::array();
    Json liveCall = call("v-live", "+39 333 765 4321", "in", live ? Json(nullptr) : Json("answered"), liveStart,
                         live ? Json(nullptr) : Json(kLiveForSec),
                         Json::array({turn("assistant", "ai", "Trattoria da Giulia, buongiorno! Come posso aiutarla?", liveStart),
                                      turn("user", nullptr, "Vorrei prenotare un tavolo per sei stasera alle nove.", liveStart.addSecs(8))}));
    liveCall["live"] = live;
    list.push_back(liveCall);
    const QDateTime today = now.addSecs(-2 * 3600);
    list.push_back(call("v-answered", "+39 347 112 2334", "in", "answered", today, 75,
                        Json::array({turn("assistant", "ai", "Trattoria da Giulia, buongiorno!", today),
                                     turn("user", nullptr, "Avete posto per due a pranzo?", today.addSecs(6)),
                                     turn("assistant", "owner", "Certo, vi aspettiamo all'una.", today.addSecs(20))})));
    const QDateTime missed = now.addSecs(-5 * 3600);
    list.push_back(call("v-missed", "+39 320 998 7766", "in", "missed", missed, nullptr, Json::array()));
    const QDateTime message = now.addDays(-1);
    list.push_back(call("v-message", "+39 06 4455 6677", "in", "message", message, 42,
                        Json::array({turn("assistant", "ai", "Lasci pure un messaggio, la richiameremo.", message),
                                     turn("user", nullptr, "Sono Paola, chiamo per la cena di venerdì: richiamatemi.", message.addSecs(9))})));
    const QDateTime unknown = now.addDays(-2);
    list.push_back(call("v-unknown", "", "in", nullptr, unknown, 18,
                        Json::array({turn("assistant", "ai", "Buongiorno, come posso aiutarla?", unknown),
                                     turn("user", nullptr, "Siete aperti il lunedì?", unknown.addSecs(4)),
                                     turn("assistant", "ai", "Il lunedì siamo chiusi, la aspettiamo da martedì.", unknown.addSecs(9))})));
    const QDateTime out = now.addDays(-3);
    list.push_back(call("v-out", "+39 339 445 5667", "out", "answered", out, 130,
                        Json::array({turn("assistant", "owner", "Buonasera, la chiamo per confermare la prenotazione.", out)})));
    return list;
}

Json row(const Json &call)
{
    Json r = call;
    const Json &turns = call.at("turns");
    r.erase("turns");
    r["lastTurn"] = turns.empty() ? Json(nullptr) : turns.back().at("body");
    return r;
}

Json demoConfig()
{
    return Json{{"mode", "ivr"},
                {"greeting", "Benvenuti alla Trattoria da Giulia."},
                {"notifyOwner", true},
                {"ringTimeoutSec", 25},
                {"ringNoAnswer", "ai"},
                {"departments",
                 Json::array({Json{{"id", "d-sala"},
                                   {"label", "Prenotazioni"},
                                   {"ring", {{"kind", "members"}, {"userIds", Json::array({"u-giulia", "u-marco"})}}},
                                   {"noAnswer", {{"action", "ai"}, {"timeoutSec", 20}}}},
                              Json{{"id", "d-cucina"},
                                   {"label", "Asporto"},
                                   {"ring", {{"kind", "department"}, {"department", "cucina"}}},
                                   {"noAnswer", {{"action", "message"}, {"timeoutSec", 30}}}}})}};
}

Json customers()
{
    return Json{{"clienti",
                 Json::array({Json{{"id", "k-1"}, {"name", "Paola Ferri"}, {"phone", "390644556677"}, {"email", "paola@example.it"}},
                              Json{{"id", "k-2"}, {"name", "Luca Moretti"}, {"phone", "+393471122334"}},
                              Json{{"id", "k-3"}, {"name", "Élise Martin"}, {"email", "elise@example.fr"}},
                              Json{{"id", "k-4"}, {"name", "Giorgio Sala"}, {"phone", "393209987766"}}})}};
}

}  // namespace

QV_DEVCLOUD_ROUTES(voce)
{
    const Authorized authorized = context.authorized;
    auto line = std::make_shared<Line>();
    line->config = demoConfig();

    cloud.onHandler("GET", "/api/me/sites/*/voce/calls", [line, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Json list = Json::array();
        if (siteIdOf(r) == kSite)
            for (const Json &c : calls(*line))
                list.push_back(row(c));
        return CloudReply::json(list);
    });
    cloud.onHandler("GET", "/api/me/sites/*/voce/calls/*", [line, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const std::string id = r.path.section(u'/', -1).toStdString();
        if (siteIdOf(r) == kSite)
            for (const Json &c : calls(*line))
                if (c.at("callId") == id)
                    return CloudReply::json(c);
        return CloudReply::status(404, R"({"message":"Chiamata non trovata"})");
    });
    cloud.onHandler("GET", "/api/me/sites/*/voce/config", [line, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        return CloudReply::json(Json{{"config", line->config},
                                     {"number", "+39 06 1234 5678"},
                                     {"members", Json::array({Json{{"userId", "u-giulia"}, {"name", "Giulia"}},
                                                              Json{{"userId", "u-marco"}, {"name", "Marco"}},
                                                              Json{{"userId", "u-anna"}, {"name", "Anna"}}})}});
    });
    cloud.onHandler("PUT", "/api/me/sites/*/voce/config", [line, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const Json body = bodyOf(r);
        if (!body.is_object() || !body.contains("config") || !body.at("config").is_object())
            return CloudReply::status(400, R"({"message":"Configurazione non valida"})");
        line->config = body.at("config");
        say(QStringLiteral("centralino salvato: ") + QString::fromStdString(line->config.value("mode", std::string())));
        return CloudReply::json(Json{{"config", line->config}});
    });
    cloud.onHandler("GET", "/api/me/sites/*/clienti", [authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        return CloudReply::json(siteIdOf(r) == kSite ? customers() : Json{{"clienti", Json::array()}});
    });
}
