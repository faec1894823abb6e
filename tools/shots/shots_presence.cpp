// The presence report (with a report, without, busy, the sources sheet) and the search
// statistics in each of their states.

#include <QPointer>

#include "features/presence/presence_page.h"
#include "features/presence/search_performance_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *kPresence = "/api/me/sites/demo-ristorante/presence";
const char *kStats = "/api/me/sites/demo-ristorante/search-performance";
QPointer<PresencePageState> g_presence;

Json channel(const char *id, const char *label, const char *status, Json url, Json detail, Json reason)
{
    return Json{{"id", id}, {"label", label}, {"status", status}, {"url", url}, {"detail", detail}, {"reason", reason}};
}

Json dashboard(bool withReport)
{
    Json d{{"proposals", Json::array({Json{{"id", "p1"}, {"kind", "event"}, {"title", "Degustazione di vini dei colli"},
                                            {"body", "Dal vostro post del 12: serata con il produttore, giovedì alle 20."}},
                                       Json{{"id", "p2"}, {"kind", "news"}, {"title", "Torna la pasta fatta in casa la domenica"},
                                            {"body", "Dal vostro post di ieri: ravioli e tagliatelle tirate a mano."}}})},
           {"sources", Json::object()}};
    if (withReport)
        d["latest"] = Json{{"score", 58},
                           {"grade", "da-migliorare"},
                           {"headline", "Ti trovano sul sito, ma su Google e Instagram puoi fare di più."},
                           {"channels", Json::array({channel("website", "Sito web", "strong", "https://trattoria.example.it", "Veloce e aggiornato", nullptr),
                                                     channel("instagram", "Instagram", "weak", "https://www.instagram.com/trattoriadagiulia/?hl=it",
                                                             "1.240 follower", "Ultimo post 5 settimane fa"),
                                                     channel("google", "Scheda Google", "missing", nullptr, nullptr, "Nessuna scheda trovata"),
                                                     channel("reviews", "Recensioni", "unknown", nullptr, nullptr, nullptr)})},
                           {"gaps", Json::array({"Manca la scheda Google dell'attività", "Orari diversi tra sito e Instagram"})},
                           {"recommendations", Json::array({"Crea la scheda Google e aggiungi foto dei piatti", "Pubblica almeno un post a settimana"})}};
    return d;
}

QVariantMap pageOf(QObject *state)
{
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

QVariantMap presence(Fixture &f, bool withReport)
{
    signIn(f);
    f.cloud.on("GET", kPresence, test::CloudReply::json(dashboard(withReport)));
    f.cloud.on("POST", QString::fromLatin1(kPresence) + "/analyze", test::CloudReply::held(test::CloudReply::json(Json::object())));
    auto *state = new PresencePageState(f.c, shotSite());
    g_presence = state;
    settle(300);
    return pageOf(state);
}

QVariantMap statistics(Fixture &f, const Json &answer)
{
    signIn(f);
    f.cloud.on("GET", kStats, test::CloudReply::json(answer));
    auto *state = new SearchPerformancePageState(f.c, shotSite());
    settle(300);
    return pageOf(state);
}

Json ready()
{
    return Json{{"status", "ready"},
                {"totals28d", Json{{"impressions", 12480}, {"clicks", 1032}}},
                {"trend", Json{{"impressions", 18}, {"clicks", -12}}},
                {"indexed", true},
                {"updatedAt", "2025-03-02T22:30:00Z"},
                {"topQueries", Json::array({Json{{"query", "trattoria da giulia"}, {"impressions", 4210}, {"clicks", 610}},
                                            Json{{"query", "ristorante tipico centro storico con dehors"}, {"impressions", 2890}, {"clicks", 145}},
                                            Json{{"query", "pasta fatta in casa domenica"}, {"impressions", 1205}, {"clicks", 0}}})}};
}

}  // namespace

QV_SHOTS(presence)
{
    const QUrl page = module("features/presence/PresencePage.qml");
    shooter.shoot(QStringLiteral("presence-report"), page, [](Fixture &f) { return presence(f, true); });
    shooter.shoot(QStringLiteral("presence-empty"), page, [](Fixture &f) { return presence(f, false); });
    shooter.shoot(QStringLiteral("presence-busy"), page, [](Fixture &f) { return presence(f, true); },
                  [](Fixture &) { g_presence->recompute(); });
    shooter.shoot(QStringLiteral("presence-sources"), page, [](Fixture &f) { return presence(f, true); },
                  [](Fixture &) { g_presence->editSources(); });

    const QUrl stats = module("features/presence/SearchPerformancePage.qml");
    shooter.shoot(QStringLiteral("search-ready"), stats, [](Fixture &f) { return statistics(f, ready()); });
    shooter.shoot(QStringLiteral("search-no-data"), stats, [](Fixture &f) { return statistics(f, Json{{"status", "no-data"}}); });
    shooter.shoot(QStringLiteral("search-custom-domain"), stats,
                  [](Fixture &f) { return statistics(f, Json{{"status", "custom-domain"}}); });
    shooter.shoot(QStringLiteral("search-unindexed"), stats, [](Fixture &f) {
        Json j = ready();
        j["indexed"] = false;
        j["trend"] = Json{{"impressions", 0}};
        j["topQueries"] = Json::array();
        return statistics(f, j);
    });
}
