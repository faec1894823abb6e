// The restaurant's published menus and sold-out marks of "demo-ristorante": the editor's PUT
// keeps the menus, each marking adds or removes a dish id, an unknown id answers 404.

#include <algorithm>
#include <memory>
#include <set>

#include "devcloud.h"

using namespace devcloud;

namespace {

const char *const kSite = "demo-ristorante";

Json item(const char *id, const char *name, int cents, const char *description = nullptr, Json tags = Json::array())
{
    Json d{{"id", id}, {"name", name}, {"priceCents", cents}};
    if (description)
        d["description"] = description;
    if (!tags.empty())
        d["tags"] = std::move(tags);
    return d;
}

Json demoMenus()
{
    Json pizze = Json{{"title", "Pizze"},
                      {"items", Json::array({item("m3", "Margherita", 700, "Pomodoro, fiordilatte, basilico", Json::array({"vegetariano"})),
                                             item("m4", "Diavola", 850, "Salame piccante"),
                                             Json{{"name", "Pizza del giorno"}, {"priceCents", 900}}})}};
    Json primi = Json{{"title", "Primi"},
                      {"layout", "griglia"},
                      {"items", Json::array({item("m5", "Spaghetti alla carbonara", 1200, "Guanciale, uovo, pecorino"),
                                             Json{{"id", "m6"}, {"name", "Tagliatelle al ragù"}, {"priceCents", 1150}, {"allergeni", "glutine, sedano"}}})}};
    Json antipasti = Json{{"title", "Antipasti"},
                          {"items", Json::array({item("m1", "Bruschetta al pomodoro", 600), item("m2", "Tagliere di salumi", 1400)})}};
    Json dolci = Json{{"title", "Dolci"}, {"items", Json::array({item("m8", "Tiramisù", 550, "Fatto in casa")})}};
    return Json::array({
        Json{{"title", "Alla carta"}, {"type", "carta"}, {"active", true}, {"sections", Json::array({antipasti, primi, pizze, dolci})}},
        Json{{"title", "Menù del giorno"},
             {"type", "giorno"},
             {"active", true},
             {"note", "Solo a pranzo, dal lunedì al venerdì"},
             {"sections", Json::array({Json{{"title", "Oggi"}, {"items", Json::array({item("g1", "Pasta e fagioli", 900), item("m7", "Tagliata di manzo", 1900)})}}})}},
        Json{{"title", "Menù fisso"},
             {"type", "fisso"},
             {"active", false},
             {"priceCents", 2500},
             {"sections", Json::array({Json{{"title", "Tutto compreso"}, {"items", Json::array({item("f1", "Antipasto, primo e dolce", 0)})}}})}},
    });
}

struct MenuState {
    Json menus = demoMenus();
    std::vector<std::string> soldOut{"m4"};

    bool knows(const std::string &id) const
    {
        for (const Json &menu : menus)
            for (const Json &section : menu.value("sections", Json::array()))
                for (const Json &dish : section.value("items", Json::array()))
                    if (dish.is_object() && textAt(dish, "id") == id)
                        return true;
        return false;
    }
};

CloudReply notFound(const char *message) { return CloudReply::json(Json{{"message", message}}, 404); }

}  // namespace

QV_DEVCLOUD_ROUTES(menu)
{
    const Authorized authorized = context.authorized;
    auto state = std::make_shared<MenuState>();
    const QString base = QStringLiteral("/api/me/sites/*/modules/menu-ristorante/");
    cloud.onHandler("GET", base + "config", [authorized, state](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        if (siteIdOf(r) != kSite)
            return notFound("Modulo non attivo su questo sito");
        return CloudReply::json(Json{{"menus", state->menus}, {"soldOut", state->soldOut}});
    });
    cloud.onHandler("PUT", base + "config", [authorized, state](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        if (siteIdOf(r) != kSite)
            return notFound("Modulo non attivo su questo sito");
        const Json body = Json::parse(r.body.toStdString(), nullptr, false);
        if (!body.is_object() || !body.contains("menus") || !body["menus"].is_array())
            return CloudReply::json(Json{{"message", "Menù non validi"}}, 400);
        state->menus = body["menus"];
        return CloudReply::json(Json{{"ok", true}});
    });
    cloud.onHandler("POST", base + "availability", [authorized, state](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        if (siteIdOf(r) != kSite)
            return notFound("Modulo non attivo su questo sito");
        const Json body = Json::parse(r.body.toStdString(), nullptr, false);
        const std::string id = body.is_object() ? textAt(body, "itemId") : std::string();
        const std::string scope = body.is_object() ? textAt(body, "scope") : std::string();
        if (!state->knows(id))
            return notFound("Piatto non trovato nel menù");
        static const std::set<std::string> scopes{"today", "lunch", "dinner", "off"};
        if (!scopes.count(scope))
            return CloudReply::json(Json{{"message", "Periodo non valido"}}, 400);
        auto &ids = state->soldOut;
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        if (scope != "off")
            ids.push_back(id);
        return CloudReply::json(Json{{"ok", true}});
    });
}
