// The shop orders screen of a bakery: a busy morning's board, a card in line editing, the
// production list, the catalogue, the product sheet, the new-order sheet, the add-product
// dialog and an empty day.

#include <QPointer>

#include "await.h"
#include "core/qv_dialogs.h"
#include "features/orders/orders_page.h"
#include "shooter.h"
#include "state/offline_providers.h"
#include "sync_fixture.h"

using namespace qv;
using namespace qv::shots;

namespace {

const QString kSite = QStringLiteral("demo-panificio");
// 09:15 in Rome.
const QDateTime kNow(QDate(2025, 3, 3), QTime(8, 15), Qt::UTC);

QPointer<OrdersPageState> g_orders;

std::string at(int days, int hour, int minute)
{
    return QDateTime(kNow.toLocalTime().date().addDays(days), QTime(hour, minute))
        .toUTC()
        .toString(Qt::ISODateWithMs)
        .toStdString();
}

Json product(const char *id, const char *name, const char *unit, Json cents, double min = 1, double step = 1, int lead = 0,
             bool active = true)
{
    return Json{{"id", id},           {"name", name},         {"unit", unit},
                {"active", active},   {"leadTimeDays", lead}, {"priceCents", std::move(cents)},
                {"minQuantity", min}, {"quantityStep", step}};
}

Json line(const char *id, const char *productId, const char *name, double qty, const char *unit, Json note = nullptr)
{
    return Json{{"id", id},        {"productId", productId}, {"name", name},
                {"quantity", qty}, {"unit", unit},           {"note", std::move(note)}};
}

Json order(const char *id, int number, const char *name, const char *phone, int hour, int minute, const char *status, Json items,
           Json extra = Json::object())
{
    Json o{{"id", id},
           {"number", number},
           {"name", name},
           {"phone", phone},
           {"fulfillment", "pickup"},
           {"status", status},
           {"source", "web"},
           {"requestedFor", at(0, hour, minute)},
           {"createdAt", at(-1, 18, 0)},
           {"paid", false},
           {"items", std::move(items)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o[it.key()] = it.value();
    return o;
}

void catalogue(LocalStore &store)
{
    test::await(store.putBlob(kSite, QStringLiteral("catalog"),
                              Json{{"products",
                                    Json::array({product("pane", "Pane casereccio", "kg", 420, 0.5, 0.25),
                                                 product("segale", "Pane di segale", "kg", 560, 0.5, 0.25, 1),
                                                 product("focaccia", "Focaccia genovese", "pezzo", 350),
                                                 product("cornetto", "Cornetto alla crema", "pezzo", 130),
                                                 product("torta", "Torta di compleanno", "pezzo", 3200, 1, 1, 3),
                                                 product("colomba", "Colomba artigianale", "pezzo", 2200, 1, 1, 2, false)})}}));
}

void busyMorning(LocalStore &store)
{
    test::await(store.putBlob(kSite, QStringLiteral("config"), Json{{"ordini", Json::object()}}));
    catalogue(store);
    test::await(store.upsertRows(
        kSite, QStringLiteral("orders"),
        Json::array({
            order("o1", 118, "Giulia Ferraro", "+39 333 410 2211", 7, 30, "ready",
                  Json::array(
                      {line("a", "pane", "Pane casereccio", 1, "kg"), line("b", "cornetto", "Cornetto alla crema", 4, "pezzo")}),
                  Json{{"paid", true}, {"totalCents", 940}}),
            order("o2", 119, "Bar Centrale", "+39 051 220 118", 8, 0, "preparing",
                  Json::array({line("c", "cornetto", "Cornetto alla crema", 30, "pezzo"),
                               line("d", "focaccia", "Focaccia genovese", 6, "pezzo", "tagliata a quadrotti")}),
                  Json{{"fulfillment", "delivery"},
                       {"deliveryAddress", "Via Indipendenza 12"},
                       {"deliveryCap", "40121"},
                       {"deliveryFeeCents", 300},
                       {"totalCents", 6300},
                       {"note", "Consegnare entro le 8"}}),
            order("o3", 120, "Marco Lodi", "", 9, 15, "confirmed",
                  Json::array({line("e", "segale", "Pane di segale", 0.75, "kg")}), Json{{"totalCents", 420}}),
            order("o4", 121, "Sofia Ricci", "+39 347 882 0190", 11, 0, "new",
                  Json::array({line("f", "torta", "Torta di compleanno", 1, "pezzo", "scritta: Buon compleanno Leo"),
                               line("g", "focaccia", "Focaccia genovese", 2, "pezzo")}),
                  Json{{"totalCents", 3900}, {"note", "Chiamare quando è pronta"}}),
            order("o5", 0, "Anna Bassi", "+39 320 004 5566", 9, 0, "confirmed",
                  Json::array({line("h", "pane", "Pane casereccio", 1.5, "kg")}), Json{{"source", "manual"}}),
            order("o6", 116, "Paolo Gentile", "+39 335 667 1234", 7, 0, "completed",
                  Json::array({line("i", "cornetto", "Cornetto alla crema", 2, "pezzo")}),
                  Json{{"paid", true}, {"totalCents", 260}}),
            order("o7", 117, "Luca Neri", "+39 338 900 7788", 7, 15, "canceled",
                  Json::array({line("j", "focaccia", "Focaccia genovese", 1, "pezzo")}), Json{{"totalCents", 350}}),
        })));
}

void emptyDay(LocalStore &store) { catalogue(store); }

QVariantMap ordersWith(Fixture &f, void (*fill)(LocalStore &), int tab = 0)
{
    f.clock->set(kNow);
    signIn(f);
    auto store = useStore(f);
    auto clock = f.clock;
    f.c.overrideWith(hubClientOptionsProvider, [clock](state::Ref) { return test::noHubAnywhere(clock); });
    f.cloud.on("GET", QStringLiteral("/api/me/sites/*/sync"), test::CloudReply::json(Json::object()));
    fill(*store);
    const UserSite site =
        UserSite::fromJson(shotSite("demo-panificio", "Forno Santa Rita", "negozio", Json::array({"ordini"}), nullptr));
    auto *state = new OrdersPageState(f.c, site);
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    state->setTab(tab);
    g_orders = state;
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

}  // namespace

QV_SHOTS(orders)
{
    const QUrl page = module("features/orders/OrdersPage.qml");
    shooter.shoot(QStringLiteral("orders-board"), page, [](Fixture &f) { return ordersWith(f, busyMorning); });
    shooter.shoot(
        QStringLiteral("orders-editing"), page, [](Fixture &f) { return ordersWith(f, busyMorning); },
        [](Fixture &) { g_orders->toggleEditing(QStringLiteral("o2")); });
    shooter.shoot(QStringLiteral("orders-production"), page, [](Fixture &f) { return ordersWith(f, busyMorning, 1); });
    shooter.shoot(QStringLiteral("orders-catalog"), page, [](Fixture &f) { return ordersWith(f, busyMorning, 2); });
    shooter.shoot(QStringLiteral("orders-empty-day"), page, [](Fixture &f) { return ordersWith(f, emptyDay); });
    shooter.shoot(
        QStringLiteral("orders-product-sheet"), page, [](Fixture &f) { return ordersWith(f, busyMorning, 2); },
        [](Fixture &) {
            settle(200);
            g_orders->editProduct(QStringLiteral("segale"));
            settle(300);
        });
    shooter.shoot(
        QStringLiteral("orders-new-order-sheet"), page, [](Fixture &f) { return ordersWith(f, busyMorning); },
        [](Fixture &) {
            g_orders->newOrder();
            settle(300);
        });
    shooter.shoot(
        QStringLiteral("orders-add-dialog"), page, [](Fixture &f) { return ordersWith(f, busyMorning); },
        [](Fixture &) {
            g_orders->toggleEditing(QStringLiteral("o4"));
            g_orders->addItemDialog(QStringLiteral("o4"));
            settle(300);
        });
}
