// The global search over a few demo records of each site, by text in the title or subtitle.

#include "devcloud.h"

using namespace devcloud;

namespace {

// What the demo sites' search finds.
Json demoSearchRecords(const QString &site)
{
    if (site == QLatin1String("demo-ristorante"))
        return Json::array({
            Json{{"id", "c1"}, {"type", "cliente"}, {"title", "Marco Rossi"}, {"subtitle", "+39 333 1234567"}},
            Json{{"id", "c2"}, {"type", "cliente"}, {"title", "Giulia Ferri"}, {"subtitle", "giulia.ferri@esempio.it"}},
            Json{{"id", "r1"},
                 {"type", "prenotazione"},
                 {"title", "Rossi, 4 persone"},
                 {"subtitle", "Tavolo 7"},
                 {"date", "2025-03-04T20:30:00"}},
            Json{{"id", "p1"}, {"type", "piatto"}, {"title", "Risotto ai funghi porcini"}, {"subtitle", "Primi"}},
            Json{{"id", "p2"}, {"type", "piatto"}, {"title", "Tiramisù della casa"}, {"subtitle", "Dolci"}},
            Json{{"id", "q1"}, {"type", "richiesta"}, {"title", "Cena aziendale per 20"}, {"subtitle", "Roberta Gallo"}},
        });
    return Json::array({
        Json{{"id", "c1"}, {"type", "cliente"}, {"title", "Sara Conti"}, {"subtitle", "+39 347 7654321"}},
        Json{{"id", "b1"},
             {"type", "prenotazione"},
             {"title", "Taglio e piega"},
             {"subtitle", "Sara Conti"},
             {"date", "2025-03-05T10:00:00"}},
        Json{{"id", "w1"}, {"type", "whatsapp"}, {"title", "Sara Conti"}, {"subtitle", "Posso spostare a giovedì?"}},
    });
}

}  // namespace

QV_DEVCLOUD_ROUTES(search)
{
    const Authorized authorized = context.authorized;
    cloud.onHandler("GET", "/api/me/sites/*/search", [authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        Json results = Json::array();
        for (const Json &hit : demoSearchRecords(siteIdOf(r))) {
            const QString title = QString::fromStdString(hit.value("title", std::string()));
            const QString subtitle = QString::fromStdString(hit.value("subtitle", std::string()));
            if (title.contains(q, Qt::CaseInsensitive) || subtitle.contains(q, Qt::CaseInsensitive))
                results.push_back(hit);
        }
        return CloudReply::json(Json{{"results", results}});
    });
}
