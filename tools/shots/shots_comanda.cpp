// The order entry of table 5: the menu with a comanda under way, a search, the dish choice
// sheet with every section, the summary, a send that waits and one the cloud refuses.

#include <QPointer>

#include "await.h"
#include "core/qv_dialogs.h"
#include "features/comanda/comanda_page.h"
#include "features/comanda/scelta_sheet.h"
#include "shooter.h"
#include "state/offline_providers.h"
#include "sync_fixture.h"

using namespace qv;
using namespace qv::shots;

namespace {

const QString kSite = QStringLiteral("demo-ristorante");
const QString kOps = QStringLiteral("/api/me/sites/demo-ristorante/sync/ops");

QPointer<ComandaPageState> g_comanda;

Json option(const char *id, const char *name, Json cents) { return Json{{"id", id}, {"name", name}, {"priceCents", cents}}; }

Json dish(const char *id, const char *name, const char *category, Json cents, const char *description = "",
          Json options = Json::object(), Json photo = nullptr)
{
    return Json{{"menuItemId", id}, {"name", name},       {"description", description}, {"priceCents", std::move(cents)},
                {"category", category}, {"options", options}, {"photo", std::move(photo)}};
}

Json pizza(int normal, const char *removal)
{
    return Json{{"sizes", Json::array({option("s-norm", "Normale", normal), option("s-gr", "Grande", normal + 250)})},
                {"extras", Json::array({option("e-buf", "Bufala", 200), option("e-ndu", "'Nduja", 150), option("e-ori", "Origano", nullptr)})},
                {"removals", Json::array({removal, "pomodoro"})}};
}

void fillMenu(LocalStore &store)
{
    test::await(store.putBlob(kSite, QStringLiteral("tables"), Json::array({{{"id", "t5"}, {"roomId", "sala"}, {"label", "5"}}})));
    test::await(store.putBlob(
        kSite, QStringLiteral("catalog"),
        Json{{"menu", Json::array({dish("m1", "Bruschetta al pomodoro", "Antipasti", 600, "Pane casereccio, pomodoro, basilico"),
                                   dish("m2", "Tagliere di salumi", "Antipasti", 1400, "Crudo, salame, coppa e gnocco fritto",
                                        Json::object(), "tagliere.jpg"),
                                   dish("m3", "Margherita", "Pizze", 700, "Pomodoro, fiordilatte e basilico", pizza(700, "basilico")),
                                   dish("m4", "Diavola", "Pizze", 850, "Pomodoro, fiordilatte, salame piccante", pizza(850, "cipolla")),
                                   dish("m5", "Spaghetti alla carbonara", "Primi", 1200),
                                   dish("m6", "Tagliatelle al ragù", "Primi", 1150, "Pasta fresca all'uovo"),
                                   dish("m8", "Tiramisù", "Dolci", 550),
                                   dish("m9", "Acqua naturale 75 cl", "Bevande", 250),
                                   dish("m10", "Caffè", "", nullptr)})}}));
}

QVariantMap comandaWith(Fixture &f, const char *outcome = "applied", bool hold = false)
{
    signIn(f);
    auto store = useStore(f);
    auto clock = f.clock;
    f.c.overrideWith(hubClientOptionsProvider, [clock](state::Ref) { return test::noHubAnywhere(clock); });
    f.cloud.on("GET", QStringLiteral("/api/me/sites/*/sync"), test::CloudReply::json(Json::object()));
    f.cloud.onHandler("POST", kOps, [outcome, hold](const test::RecordedRequest &r) {
        Json results = Json::array();
        const Json body = r.json();
        for (const Json &op : body.at("ops"))
            results.push_back(Json{{"opId", op.at("opId")}, {"outcome", outcome}, {"reason", "Il tavolo 5 è già stato chiuso"}, {"number", 58}});
        test::CloudReply reply = test::CloudReply::json(Json{{"results", results}});
        return hold ? test::CloudReply::held(reply) : reply;
    });
    fillMenu(*store);
    auto *state = new ComandaPageState(f.c, shotSite(), QStringLiteral("t5"), QStringLiteral("5"));
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    g_comanda = state;
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

MenuOrderableItem menuDish(const char *id)
{
    for (const MenuOrderableItem &d : g_comanda->matchingDishes())
        if (d.id() == QLatin1String(id))
            return d;
    return {};
}

// Two Margherita Grande with Bufala and without basilico, two Bruschette, a noted Carbonara,
// a Caffè without price.
void underWay(Fixture &f)
{
    g_comanda->add(menuDish("menu:m3"));
    settle(50);
    if (QvDialogRequest *sheet = f.c.read(dialogsProvider)->top()) {
        auto *scelta = sheet->props().value(QStringLiteral("sceltaState")).value<SceltaSheetState *>();
        scelta->chooseSize(QStringLiteral("s-gr"));
        scelta->setExtra(QStringLiteral("e-buf"), true);
        scelta->setRemoved(QStringLiteral("basilico"), true);
        scelta->raise();
        sheet->finish(true);
    }
    settle(50);
    g_comanda->add(menuDish("menu:m1"));
    g_comanda->add(menuDish("menu:m1"));
    g_comanda->add(menuDish("menu:m5"));
    g_comanda->add(menuDish("menu:m10"));
    settle(50);
    g_comanda->editNote(g_comanda->linesModel()->rows()[2][QStringLiteral("key")].toInt());
    settle(50);
    if (QvDialogRequest *dialog = f.c.read(dialogsProvider)->top())
        dialog->finish(QStringLiteral("senza pepe, per il bambino"));
    settle(100);
}

void summary(Fixture &f)
{
    underWay(f);
    g_comanda->setNote(QStringLiteral("Portare insieme ai primi"));
    g_comanda->riepilogo();
    settle(300);
}

}  // namespace

QV_SHOTS(comanda)
{
    const QUrl page = module("features/comanda/ComandaPage.qml");
    shooter.shoot(QStringLiteral("comanda-menu"), page, [](Fixture &f) { return comandaWith(f); }, underWay);
    shooter.shoot(
        QStringLiteral("comanda-search"), page, [](Fixture &f) { return comandaWith(f); },
        [](Fixture &) { g_comanda->setSearch(QStringLiteral("pizz")); });
    shooter.shoot(
        QStringLiteral("comanda-search-none"), page, [](Fixture &f) { return comandaWith(f); },
        [](Fixture &) { g_comanda->setSearch(QStringLiteral("calzone")); });
    shooter.shoot(
        QStringLiteral("comanda-scelta"), page, [](Fixture &f) { return comandaWith(f); },
        [](Fixture &f) {
            g_comanda->add(menuDish("menu:m3"));
            settle(50);
            if (QvDialogRequest *sheet = f.c.read(dialogsProvider)->top()) {
                auto *scelta = sheet->props().value(QStringLiteral("sceltaState")).value<SceltaSheetState *>();
                scelta->chooseSize(QStringLiteral("s-gr"));
                scelta->setExtra(QStringLiteral("e-buf"), true);
                scelta->setRemoved(QStringLiteral("basilico"), true);
                scelta->raise();
            }
            settle(300);
        });
    shooter.shoot(QStringLiteral("comanda-riepilogo"), page, [](Fixture &f) { return comandaWith(f); }, summary);
    shooter.shoot(
        QStringLiteral("comanda-sending"), page, [](Fixture &f) { return comandaWith(f, "pending", true); },
        [](Fixture &f) {
            summary(f);
            g_comanda->invia();
            settle(200);
        });
    shooter.shoot(
        QStringLiteral("comanda-refused"), page, [](Fixture &f) { return comandaWith(f, "rejected"); },
        [](Fixture &f) {
            summary(f);
            g_comanda->invia();
            settle(600);
        });
}
