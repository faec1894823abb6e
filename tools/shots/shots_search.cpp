// The search page: the hint, results of every kind, nothing found, a search that failed.

#include "features/search/search_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

// The search page after `query` was searched.
QVariantMap searchFor(Fixture &f, const QString &query)
{
    signIn(f);
    f.cloud.onHandler("GET", "/api/me/sites/demo-ristorante/search", [](const test::RecordedRequest &r) {
        if (r.query.queryItemValue(QStringLiteral("q")) != QLatin1String("ro"))
            return test::CloudReply::json(Json{{"results", Json::array()}});
        return test::CloudReply::json(Json{
            {"results",
             Json::array({Json{{"type", "cliente"}, {"title", "Marco Rossi"}, {"subtitle", "+39 333 1234567"}},
                          Json{{"type", "prenotazione"},
                               {"title", "Rossi, 4 persone"},
                               {"date", "2025-03-04T20:30:00"},
                               {"subtitle", "Tavolo 7"}},
                          Json{{"type", "cliente"}, {"title", "Rosa Bruno"}},
                          Json{{"type", "piatto"},
                               {"title", "Risotto ai funghi porcini e tartufo nero di Norcia"},
                               {"subtitle", "Primi"}},
                          Json{{"type", "richiesta"}, {"title", "Roberta: cena aziendale"}, {"date", "2025-03-02T11:05:00Z"}},
                          Json{{"type", "fattura"}, {"title", "Fattura 12/2025"}}})}});
    });
    auto *state = new SearchPageState(f.c, shotSite());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    if (!query.isEmpty()) {
        state->setQuery(query);
        state->submit();
        settle(700);  // the submit's answer and the debounced run's
    }
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

}  // namespace

QV_SHOTS(search)
{
    const QUrl search = module("features/search/SearchPage.qml");
    shooter.shoot(QStringLiteral("search-hint"), search, [](Fixture &f) { return searchFor(f, {}); });
    shooter.shoot(QStringLiteral("search-hits"), search, [](Fixture &f) { return searchFor(f, QStringLiteral("ro")); });
    shooter.shoot(QStringLiteral("search-none"), search, [](Fixture &f) { return searchFor(f, QStringLiteral("zzz")); });
    shooter.shoot(QStringLiteral("search-long-query"), search, [](Fixture &f) { return searchFor(f, QString(999, u'a')); });
    // The cloud lost after the first search: the hits stay, the line says why.
    shooter.shoot(QStringLiteral("search-offline"), search, [](Fixture &f) {
        QVariantMap page = searchFor(f, QStringLiteral("ro"));
        f.cloud.clearRoutes();
        f.cloud.on("GET", "/api/me/sites/demo-ristorante/search", test::CloudReply::dropped());
        auto *state = qobject_cast<SearchPageState *>(page.value(QStringLiteral("pageState")).value<QObject *>());
        state->setQuery(QStringLiteral("ros"));
        state->submit();
        settle(700);
        return page;
    });
}
