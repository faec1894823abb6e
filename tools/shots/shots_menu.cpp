// The menu page: dishes with one sold out, the choice sheet, a search with no match, no menu yet.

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
}
