// The menu page: dishes with one sold out, the choice sheet, a search with no match, no menu yet;
// the editor: closed cards (one hidden from the site), an open fixed menu with its sections.

#include "features/menu/menu_editor_page.h"
#include "features/menu/menu_page.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

const char *const kConfig = "/api/me/sites/demo-ristorante/modules/menu-ristorante/config";

Json dish(const char *id, const char *name, int cents, const char *description = nullptr)
{
    Json d{{"name", name}, {"priceCents", cents}};
    if (id)
        d["id"] = id;
    if (description)
        d["description"] = description;
    return d;
}

Json menus()
{
    return Json::array(
        {Json{{"title", "Alla carta"},
              {"type", "carta"},
              {"active", true},
              {"sections",
               Json::array({Json{{"title", "Primi"},
                                 {"items", Json::array({dish("m5", "Spaghetti alla carbonara", 1200, "Guanciale, uovo, pecorino romano e pepe nero macinato al momento"),
                                                        dish("m6", "Tagliatelle al ragù", 1150)})}},
                            Json{{"title", "Pizze"},
                                 {"items", Json::array({dish("m3", "Margherita", 700, "Pomodoro, fiordilatte, basilico"),
                                                        dish("m4", "Diavola", 850, "Salame piccante"),
                                                        dish(nullptr, "Pizza del giorno", 900)})}}})}},
         Json{{"title", "Menù del giorno"},
              {"type", "giorno"},
              {"active", true},
              {"sections", Json::array({Json{{"title", "Oggi"}, {"items", Json::array({dish("g1", "Pasta e fagioli", 900)})}}})}}});
}

QVariantMap menuWith(Fixture &f, const Json &config, const QString &query = {})
{
    signIn(f);
    f.cloud.on("GET", kConfig, test::CloudReply::json(config));
    auto *state = new MenuPageState(f.c, shotSite());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(300);
    state->setQuery(query);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

MenuPageState *lastState = nullptr;

// A dish of a fixed menu: no price of its own.
Json included(const char *id, const char *name, const char *description = nullptr, Json tags = Json::array())
{
    Json d = dish(id, name, 0, description);
    d.erase("priceCents");
    if (!tags.empty())
        d["tags"] = std::move(tags);
    return d;
}

QList<RestaurantMenuM> editorMenus()
{
    QList<RestaurantMenuM> out;
    for (const Json &menu : menus())
        out.append(RestaurantMenuM::fromJson(menu));
    out.append(RestaurantMenuM::fromJson(Json{
        {"title", "Menù degustazione"},
        {"type", "fisso"},
        {"active", false},
        {"priceCents", 4500},
        {"sections", Json::array({Json{{"title", "Antipasto"}, {"items", Json::array({included("f1", "Crudo di gamberi")})}}})}}));
    out.append(RestaurantMenuM::fromJson(Json{
        {"title", "Pranzo di lavoro"},
        {"type", "fisso"},
        {"active", true},
        {"note", "Bevande escluse"},
        {"priceCents", 1850},
        {"sections", Json::array({Json{{"title", "Primi"},
                                       {"items", Json::array({included("p1", "Pasta al pomodoro", "Pomodoro fresco e basilico", Json::array({"vegetariano", "vegano"})),
                                                              included("p2", "Penne all'arrabbiata", nullptr, Json::array({"piccante"}))})}},
                                  Json{{"title", "Secondi"}, {"items", Json::array({included("p3", "Pollo arrosto", "Con patate")})}}})}}));
    return out;
}

QVariantMap editorWith(Fixture &f, bool openLast)
{
    signIn(f);
    auto *state = new MenuEditorPageState(f.c, shotSite(), editorMenus());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    if (openLast)
        state->menus().last()->toggleOpen();
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

}  // namespace

QV_SHOTS(menu)
{
    const QUrl page = module("features/menu/MenuPage.qml");
    const Json config{{"menus", menus()}, {"soldOut", Json::array({"m4"})}};
    shooter.shoot(QStringLiteral("menu-list"), page, [config](Fixture &f) { return menuWith(f, config); });
    shooter.shoot(
        QStringLiteral("menu-termina"), page,
        [config](Fixture &f) {
            QVariantMap props = menuWith(f, config);
            lastState = qobject_cast<MenuPageState *>(props.value(QStringLiteral("pageState")).value<QObject *>());
            return props;
        },
        [](Fixture &) {
            lastState->termina(QStringLiteral("m3"));
            settle(500);
        });
    shooter.shoot(QStringLiteral("menu-no-match"), page, [config](Fixture &f) { return menuWith(f, config, QStringLiteral("lasagne")); });
    shooter.shoot(QStringLiteral("menu-empty"), page,
                  [](Fixture &f) { return menuWith(f, Json{{"menus", Json::array()}, {"soldOut", Json::array()}}); });
    const QUrl editor = module("features/menu/MenuEditorPage.qml");
    shooter.shoot(QStringLiteral("menu-editor"), editor, [](Fixture &f) { return editorWith(f, false); });
    shooter.shoot(QStringLiteral("menu-editor-open"), editor, [](Fixture &f) { return editorWith(f, true); }, {}, true);
}
