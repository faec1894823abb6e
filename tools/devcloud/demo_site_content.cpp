// The site content of the demo sites, kept in memory for the run: the news items and trip
// sheets (the five calls of each under /api/me/sites/{site}/news and .../viaggi), the presence
// report with its proposals (publishing one adds a news item, so they live in one file) and
// the search statistics in each of their states.

#include <map>
#include <memory>

#include <QDateTime>

#include "devcloud.h"

using namespace devcloud;

namespace {

// site id -> its records in the list's order.
using Store = std::map<QString, Json>;

std::string isoIn(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODateWithMs).toStdString();
}

Json demoNews()
{
    return Json::array({Json{{"id", "news-1"}, {"kind", "news"}, {"status", "published"}, {"title", "Menu d'autunno con funghi e castagne"},
                             {"body", "Da questa settimana i piatti della stagione: tagliatelle ai porcini e castagnaccio."},
                             {"expiresAt", isoIn(20)}},
                        Json{{"id", "news-2"}, {"kind", "event"}, {"status", "draft"}, {"title", "Serata jazz in cortile"},
                             {"body", "Musica dal vivo e aperitivo."}, {"startsAt", isoIn(9)}, {"endsAt", nullptr},
                             {"location", "Cortile interno"}},
                        Json{{"id", "news-3"}, {"kind", "news"}, {"status", "archived"}, {"title", "Chiusi per ferie ad agosto"},
                             {"body", "Riapriamo il 25 agosto."}}});
}

Json demoTrips()
{
    return Json::array({Json{{"id", "trip-1"}, {"status", "draft"}, {"source", "ai-pdf"}, {"title", "Viaggio in elaborazione…"},
                             {"category", "altro"}},
                        Json{{"id", "trip-2"}, {"status", "published"}, {"source", "manual"}, {"title", "Crociera nei fiordi norvegesi"},
                             {"destination", "Fiordi norvegesi"}, {"country", "Norvegia"}, {"category", "crociera"},
                             {"summary", "Otto giorni tra cascate e ghiacciai."}, {"description", "Partenza da Kiel, pensione completa."},
                             {"priceFromCents", 129950}, {"durationDays", 8}, {"departureCity", "Milano"}, {"period", "giugno–agosto"}},
                        Json{{"id", "trip-3"}, {"status", "draft"}, {"source", "manual"}, {"title", "Weekend alle terme"},
                             {"category", "benessere"}, {"priceFromCents", 28900}, {"durationDays", 2}}});
}

// "/api/me/sites/{site}/{kind}/{id}[/status]": the record's segment.
QString recordIdOf(const RecordedRequest &r)
{
    const QStringList parts = r.path.split(QLatin1Char('/'));
    return parts.size() >= 7 ? parts[6] : QString();
}

// "/api/me/sites/{site}/presence/proposals/{id}[/confirm]": the proposal's segment.
QString proposalIdOf(const RecordedRequest &r)
{
    const QStringList parts = r.path.split(QLatin1Char('/'));
    return parts.size() >= 8 ? parts[7] : QString();
}

Json *find(Json &list, const QString &id)
{
    for (Json &item : list)
        if (QString::fromStdString(item.value("id", std::string())) == id)
            return &item;
    return nullptr;
}

// The five calls of one kind of site content over `store`; `seed` fills a site's list the first
// time it is asked for.
using ListOf = std::function<Json &(const QString &)>;

// Gives the site's list, seeded on its first use.
ListOf serveContent(FakeCloud &cloud, const Authorized &authorized, const char *kind, const char *listKey,
                    std::function<Json(const QString &)> seed)
{
    auto store = std::make_shared<Store>();
    auto counter = std::make_shared<int>(100);
    const ListOf listOf = [store, seed](const QString &site) -> Json & {
        auto it = store->find(site);
        if (it == store->end())
            it = store->emplace(site, seed(site)).first;
        return it->second;
    };
    const QString base = QStringLiteral("/api/me/sites/*/") + QLatin1String(kind);
    const std::string key = listKey;
    cloud.onHandler("GET", base, [authorized, listOf, key](const RecordedRequest &r) {
        return authorized(r) ? CloudReply::json(Json{{key, listOf(siteIdOf(r))}}) : unauthorized();
    });
    cloud.onHandler("POST", base, [authorized, listOf, counter, kind](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Json record = bodyOf(r);
        const bool publish = record.value("publish", false);
        record.erase("publish");
        record["id"] = std::string(kind) + "-" + std::to_string(++*counter);
        record["status"] = publish ? "published" : "draft";
        if (std::string(kind) == "viaggi")
            record["source"] = "manual";
        listOf(siteIdOf(r)).insert(listOf(siteIdOf(r)).begin(), record);
        return CloudReply::json(record);
    });
    cloud.onHandler("PUT", base + QStringLiteral("/*"), [authorized, listOf](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Json *record = find(listOf(siteIdOf(r)), recordIdOf(r));
        if (!record)
            return CloudReply::status(404, R"({"message":"Contenuto non trovato"})");
        const Json body = bodyOf(r);
        for (const auto &[k, v] : body.items())
            (*record)[k] = v;
        return CloudReply::json(*record);
    });
    cloud.onHandler("PUT", base + QStringLiteral("/*/status"), [authorized, listOf](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Json *record = find(listOf(siteIdOf(r)), recordIdOf(r));
        if (!record)
            return CloudReply::status(404, R"({"message":"Contenuto non trovato"})");
        (*record)["status"] = textAt(bodyOf(r), "status", "draft");
        return CloudReply::json(*record);
    });
    cloud.onHandler("DELETE", base + QStringLiteral("/*"), [authorized, listOf](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        Json &list = listOf(siteIdOf(r));
        const QString id = recordIdOf(r);
        for (auto it = list.begin(); it != list.end(); ++it)
            if (QString::fromStdString(it->value("id", std::string())) == id) {
                list.erase(it);
                break;
            }
        return CloudReply::json(Json{{"ok", true}});
    });
    return listOf;
}

Json channel(const char *id, const char *label, const char *status, Json url, Json detail, Json reason)
{
    return Json{{"id", id}, {"label", label}, {"status", status}, {"url", url}, {"detail", detail}, {"reason", reason}};
}

Json demoReport(int score)
{
    return Json{{"score", score},
                {"grade", score >= 80 ? "ottima" : score >= 65 ? "buona" : score >= 45 ? "da-migliorare" : "critica"},
                {"headline", "Ti trovano sul sito, ma su Google e Instagram puoi fare di più."},
                {"channels", Json::array({channel("website", "Sito web", "strong", "https://trattoria.example.it", "Veloce e aggiornato", nullptr),
                                          channel("instagram", "Instagram", "weak", "https://www.instagram.com/trattoriadagiulia/?hl=it",
                                                  "1.240 follower", "Ultimo post 5 settimane fa"),
                                          channel("google", "Scheda Google", "missing", nullptr, nullptr, "Nessuna scheda dell'attività trovata"),
                                          channel("tripadvisor", "Recensioni", "unknown", nullptr, nullptr, nullptr)})},
                {"gaps", Json::array({"Manca la scheda Google dell'attività", "Orari diversi tra sito e Instagram"})},
                {"recommendations", Json::array({"Crea la scheda Google e aggiungi foto dei piatti", "Pubblica almeno un post a settimana",
                                                 "Rispondi alle recensioni entro due giorni"})}};
}

Json demoProposals()
{
    return Json::array({Json{{"id", "prop-1"}, {"kind", "event"}, {"title", "Degustazione di vini dei colli"},
                             {"body", "Dal vostro post del 12: serata con il produttore, giovedì alle 20."}},
                        Json{{"id", "prop-2"}, {"kind", "news"}, {"title", "Torna la pasta fatta in casa la domenica"},
                             {"body", "Dal vostro post di ieri: ogni domenica ravioli e tagliatelle tirate a mano."}}});
}

struct PresenceState {
    Json latest = demoReport(58);
    Json proposals = demoProposals();
    Json sources = Json::object();
    int analyses = 0;
};

Json statistics(const QString &site)
{
    if (site == QLatin1String("demo-ristorante"))
        return Json{{"status", "ready"},
                    {"totals28d", Json{{"impressions", 12480}, {"clicks", 1032}}},
                    {"trend", Json{{"impressions", 18}, {"clicks", -12}}},
                    {"indexed", true},
                    {"updatedAt", QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODateWithMs).toStdString()},
                    {"topQueries", Json::array({Json{{"query", "trattoria da giulia"}, {"impressions", 4210}, {"clicks", 610}},
                                                Json{{"query", "ristorante tipico centro"}, {"impressions", 2890}, {"clicks", 145}},
                                                Json{{"query", "pasta fatta in casa domenica"}, {"impressions", 1205}, {"clicks", 88}}})}};
    if (site == QLatin1String("demo-agenzia"))
        return Json{{"status", "custom-domain"}, {"totals28d", Json{{"impressions", 0}, {"clicks", 0}}}};
    return Json{{"status", "no-data"}, {"indexed", nullptr}};
}

}  // namespace

QV_DEVCLOUD_ROUTES(site_content)
{
    const Authorized authorized = context.authorized;
    const ListOf news = serveContent(cloud, context.authorized, "news", "items",
                 [](const QString &site) { return site == QLatin1String("demo-ristorante") ? demoNews() : Json::array(); });
    serveContent(cloud, context.authorized, "viaggi", "trips",
                 [](const QString &site) { return site == QLatin1String("demo-agenzia") ? demoTrips() : Json::array(); });

    // The presence report of the restaurant; the other sites have none until analysed.
    auto presence = std::make_shared<std::map<QString, PresenceState>>();
    const auto presenceOf = [presence](const QString &site) -> PresenceState & {
        auto it = presence->find(site);
        if (it == presence->end()) {
            it = presence->emplace(site, PresenceState{}).first;
            if (site != QLatin1String("demo-ristorante")) {
                it->second.latest = nullptr;
                it->second.proposals = Json::array();
            }
        }
        return it->second;
    };
    const auto dashboard = [](const PresenceState &p) {
        Json d{{"proposals", p.proposals}, {"sources", p.sources}, {"trend", Json::array()}};
        if (!p.latest.is_null())
            d["latest"] = p.latest;
        return d;
    };
    cloud.onHandler("GET", "/api/me/sites/*/presence", [authorized, presenceOf, dashboard](const RecordedRequest &r) {
        return authorized(r) ? CloudReply::json(dashboard(presenceOf(siteIdOf(r)))) : unauthorized();
    });
    cloud.onHandler("POST", "/api/me/sites/*/presence/analyze", [authorized, presenceOf](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        PresenceState &p = presenceOf(siteIdOf(r));
        p.latest = demoReport(std::min(100, 58 + 7 * ++p.analyses));
        // An analysis takes a while.
        return CloudReply::delayed(2000, CloudReply::json(Json{{"report", p.latest}}));
    });
    cloud.onHandler("PUT", "/api/me/sites/*/presence/identity", [authorized, presenceOf](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        PresenceState &p = presenceOf(siteIdOf(r));
        const Json body = bodyOf(r);
        std::string handle = textAt(body, "instagram");
        if (!handle.empty() && handle[0] == '@')
            handle.erase(0, 1);
        p.sources = Json{{"instagram", handle}, {"website", textAt(body, "website")}};
        p.latest = demoReport(std::min(100, 58 + 7 * ++p.analyses));
        return CloudReply::delayed(1000, CloudReply::json(Json{{"report", p.latest}}));
    });
    cloud.onHandler("POST", "/api/me/sites/*/presence/proposals/*/confirm", [authorized, presenceOf, news](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const QString site = siteIdOf(r);
        PresenceState &p = presenceOf(site);
        const QString id = proposalIdOf(r);
        for (auto it = p.proposals.begin(); it != p.proposals.end(); ++it)
            if (QString::fromStdString(it->value("id", std::string())) == id) {
                Json item{{"id", "news-" + id.toStdString()}, {"kind", it->value("kind", std::string("news"))}, {"status", "published"},
                          {"title", it->value("title", std::string())}, {"body", it->value("body", std::string())}};
                Json &list = news(site);
                list.insert(list.begin(), item);
                p.proposals.erase(it);
                return CloudReply::json(Json{{"ok", true}});
            }
        return CloudReply::status(404, R"({"message":"Proposta non trovata"})");
    });
    cloud.onHandler("DELETE", "/api/me/sites/*/presence/proposals/*", [authorized, presenceOf](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        PresenceState &p = presenceOf(siteIdOf(r));
        const QString id = proposalIdOf(r);
        for (auto it = p.proposals.begin(); it != p.proposals.end(); ++it)
            if (QString::fromStdString(it->value("id", std::string())) == id) {
                p.proposals.erase(it);
                break;
            }
        return CloudReply::json(Json{{"ok", true}});
    });
    cloud.onHandler("GET", "/api/me/sites/*/search-performance", [authorized](const RecordedRequest &r) {
        return authorized(r) ? CloudReply::json(statistics(siteIdOf(r))) : unauthorized();
    });
}
