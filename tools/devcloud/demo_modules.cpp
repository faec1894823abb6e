// The module catalogue of every demo site, active, inactive and coming-soon rows, and the
// tracking ids of its analytics and pixel modules, kept in memory for the run.

#include <map>
#include <memory>

#include "devcloud.h"

using namespace devcloud;

namespace {

Json row(const char *id, const char *label, const char *description, bool active, bool soon = false)
{
    return Json{{"id", id}, {"label", label}, {"description", description}, {"active", active}, {"comingSoon", soon}};
}

Json catalogue()
{
    return Json{{"modules",
                 Json::array({row("prenotazioni", "Prenotazioni", "Agenda, conferme e promemoria ai clienti.", true),
                              row("news-eventi", "News ed eventi", "Novità e serate pubblicate sul sito.", true),
                              row("google-analytics", "Google Analytics", "Quante persone visitano il sito e da dove.", true),
                              row("facebook-pixel", "Meta Pixel", "Misura le campagne sui social.", true),
                              row("whatsapp-plus", "WhatsApp", "Risposte e conferme su WhatsApp.", false),
                              row("ecommerce", "Negozio online", "Vendi i tuoi prodotti dal sito.", false, true),
                              row("fidelity", "Carta fedeltà", "Punti e premi per i clienti abituali.", false, true)})}};
}

// "/api/me/sites/{site}/modules/{module}/config": the module's segment.
QString moduleIdOf(const RecordedRequest &r)
{
    const QStringList parts = r.path.split(QLatin1Char('/'));
    return parts.size() >= 7 ? parts[6] : QString();
}

}  // namespace

QV_DEVCLOUD_ROUTES(modules)
{
    const Authorized authorized = context.authorized;
    // site id + module id -> the tracking id
    auto ids = std::make_shared<std::map<QString, Json>>();
    (*ids)[QStringLiteral("demo-ristorante|google-analytics")] = "G-QV12DEMO34";
    cloud.onHandler("GET", "/api/me/sites/*/modules", [authorized](const RecordedRequest &r) {
        return authorized(r) ? CloudReply::json(catalogue()) : unauthorized();
    });
    cloud.onHandler("GET", "/api/me/sites/*/modules/*/config", [authorized, ids](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const auto it = ids->find(siteIdOf(r) + QLatin1Char('|') + moduleIdOf(r));
        return CloudReply::json(Json{{"value", it == ids->end() ? Json() : it->second}});
    });
    cloud.onHandler("PUT", "/api/me/sites/*/modules/*/config", [authorized, ids](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const Json body = bodyOf(r);
        const QString key = siteIdOf(r) + QLatin1Char('|') + moduleIdOf(r);
        if (body.contains("value") && body["value"].is_string())
            (*ids)[key] = body["value"];
        else
            ids->erase(key);
        return CloudReply::json(Json{{"ok", true}});
    });
}
