// The tables screen and the table sheet: no rooms, a busy evening with every state of a table
// and of an order, the orders tab, the outdoor room on its grid, the sheet with a long bill and
// of a free table, and each dialog and the move picker.

#include <QPointer>

#include "await.h"
#include "core/qv_dialogs.h"
#include "demo_tavoli.h"
#include "features/tavoli/tavoli_page.h"
#include "features/tavoli/tavolo_sheet.h"
#include "shooter.h"
#include "state/offline_providers.h"
#include "sync_fixture.h"

using namespace qv;
using namespace qv::shots;

namespace {

const QString kSite = QStringLiteral("demo-ristorante");
// 20:45 in Rome.
const QDateTime kNow(QDate(2025, 3, 3), QTime(19, 45), Qt::UTC);

QPointer<TavoliPageState> g_tavoli;

std::string ago(int minutes) { return kNow.addSecs(-60 * minutes).toString(Qt::ISODateWithMs).toStdString(); }

Json line(const char *name, int qty, Json cents, Json extras = nullptr, Json note = nullptr)
{
    return Json{{"name", name}, {"quantity", qty}, {"priceCents", std::move(cents)}, {"extras", std::move(extras)},
                {"note", std::move(note)}};
}

Json order(const std::string &id, const char *tableId, const char *label, int number, const char *status, int minutes,
           Json items, Json note = nullptr, const char *source = "waiter")
{
    qint64 total = 0;
    for (const Json &l : items)
        if (l["priceCents"].is_number())
            total += l["quantity"].get<qint64>() * l["priceCents"].get<qint64>();
    return Json{{"id", id},
                {"number", number},
                {"fulfillment", "table"},
                {"status", status},
                {"source", source},
                {"createdAt", ago(minutes)},
                {"tableId", tableId},
                {"table", {{"id", tableId}, {"label", label}, {"roomId", nullptr}}},
                {"note", std::move(note)},
                {"totalCents", total},
                {"items", std::move(items)}};
}

Json table(const char *id, const char *roomId, const char *label, double x, double y, int seats, const char *shape,
           Json extra = Json::object())
{
    Json t{{"id", id}, {"roomId", roomId}, {"label", label}, {"seats", seats}, {"shape", shape}, {"x", x}, {"y", y}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t[it.key()] = it.value();
    return t;
}

// The hall with its floor plan, the outdoor area closed for the season, a small private room.
void busyService(LocalStore &store, bool waiterOrdering)
{
    test::await(store.putBlob(kSite, QStringLiteral("config"), Json{{"tavoli", {{"waiterOrdering", waiterOrdering}}}}));
    test::await(store.putBlob(kSite, QStringLiteral("rooms"),
                              Json::array({{{"id", "sala"}, {"name", "Sala"}, {"sortOrder", 1}, {"floorplanUrl", devcloud::kHallPlan}},
                                           {{"id", "dehors"}, {"name", "Dehors"}, {"sortOrder", 2}, {"active", false}},
                                           {{"id", "saletta"}, {"name", "Saletta riservata"}, {"sortOrder", 3}}})));
    const Json asked = ago(6);
    test::await(store.putBlob(
        kSite, QStringLiteral("tables"),
        Json::array({table("t1", "sala", "1", 14, 34, 4, "square"), table("t2", "sala", "2", 34, 34, 6, "round"),
                     table("t3", "sala", "3", 54, 34, 4, "square", Json{{"billRequestedAt", asked}}),
                     table("t4", "sala", "4", 74, 34, 2, "round", Json{{"billRequestedAt", asked}}),
                     table("t5", "sala", "5", 14, 70, 4, "square"), table("t6", "sala", "6", 34, 70, 6, "round", Json{{"active", false}}),
                     table("t7", "sala", "7", 54, 70, 4, "square"), table("t8", "sala", "8", 74, 70, 8, "round"),
                     table("d1", "dehors", "D1", 20, 50, 2, "round"), table("d2", "dehors", "D2", 40, 50, 2, "round"),
                     table("d3", "dehors", "D3", 60, 50, 4, "square"), table("s1", "saletta", "S1", 50, 50, 12, "square")})));
    const Json grande = Json{{"size", {{"name", "Grande"}}}, {"extras", Json::array({{{"name", "Bufala"}}})}};
    const Json senza = Json{{"removals", Json::array({"cipolla"})}};
    test::await(store.upsertRows(
        kSite, QStringLiteral("orders"),
        Json::array({
            order("o41", "t2", "2", 41, "ready", 55,
                  Json::array({line("Tagliere di salumi", 1, 1400), line("Bruschetta al pomodoro", 2, 600),
                               line("Acqua naturale 75 cl", 2, 250)})),
            order("o44", "t2", "2", 44, "preparing", 38,
                  Json::array({line("Margherita", 2, 950, grande), line("Diavola", 1, 850, senza, "ben cotta"),
                               line("Spaghetti alla carbonara", 1, 1200), line("Tagliatelle al ragù", 1, 1150)}),
                  "Allergia alle noci al posto 3"),
            order("o47", "t2", "2", 47, "confirmed", 20,
                  Json::array({line("Tagliata di manzo", 2, 1900, nullptr, "una al sangue, una media"),
                               line("Vino rosso della casa ¼", 2, 500)})),
            order("o49", "t2", "2", 49, "new", 4, Json::array({line("Tiramisù", 3, 550), line("Caffè", 6, nullptr)}), nullptr,
                  "table_qr"),
            order("o42", "t3", "3", 42, "ready", 70, Json::array({line("Margherita", 2, 700), line("Birra media", 2, 500)})),
            order("o45", "t5", "5", 45, "preparing", 30,
                  Json::array({line("Spaghetti alla carbonara", 2, 1200), line("Acqua frizzante", 1, 250)})),
            order("o48", "t8", "8", 48, "new", 9,
                  Json::array({line("Pizza famiglia", 2, 2400), line("Patatine", 3, 450), line("Bibite", 6, 300)}), nullptr,
                  "table_qr"),
            order("o46", "t7", "7", 46, "in_cassa", 25, Json::array({line("Menù degustazione", 2, 4500)})),
            order("o40", "t1", "1", 40, "completed", 110, Json::array({line("Pranzo di lavoro", 3, 1500)})),
            order("o39", "t5", "5", 39, "canceled", 95, Json::array({line("Margherita", 1, 700)})),
        })));
}

void noRooms(LocalStore &store)
{
    test::await(store.putBlob(kSite, QStringLiteral("rooms"), Json::array()));
    test::await(store.putBlob(kSite, QStringLiteral("tables"), Json::array()));
}

// The tables screen of a store filled by `fill`, on its `tab`.
QVariantMap tavoliWith(Fixture &f, void (*fill)(LocalStore &), int tab = 0)
{
    f.clock->set(kNow);
    signIn(f);
    auto store = useStore(f);
    auto clock = f.clock;
    f.c.overrideWith(hubClientOptionsProvider, [clock](state::Ref) { return test::noHubAnywhere(clock); });
    f.cloud.on("GET", QStringLiteral("/api/me/sites/*/sync"), test::CloudReply::json(Json::object()));
    f.cloud.onHandler("GET", QStringLiteral("/api/public/orders/catalog-photo/*/*"), [](const test::RecordedRequest &) {
        test::CloudReply plan = test::CloudReply::status(200, devcloud::hallPlanSvg());
        plan.contentType = "image/svg+xml";
        return plan;
    });
    fill(*store);
    auto *state = new TavoliPageState(f.c, shotSite());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    state->setTab(tab);
    g_tavoli = state;
    settle(300);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

void busyEvening(LocalStore &store) { busyService(store, true); }
void busyWithoutWaiters(LocalStore &store) { busyService(store, false); }

// The sheet of `tableId`, once its bill is in.
TavoloSheetState *openSheet(Fixture &f, const char *tableId)
{
    g_tavoli->openTable(QString::fromLatin1(tableId));
    settle(300);
    QvDialogRequest *top = f.c.read(dialogsProvider)->top();
    return top ? top->props().value(QStringLiteral("sheetState")).value<TavoloSheetState *>() : nullptr;
}

// The dialog over the sheet, once it is there.
QvDialogRequest *topDialog(Fixture &f)
{
    settle(300);
    return f.c.read(dialogsProvider)->top();
}

}  // namespace

QV_SHOTS(tavoli)
{
    const QUrl page = module("features/tavoli/TavoliPage.qml");
    // The floor plan comes over the network, as the cloud's would.
    const auto planShown = [](Fixture &) { settle(400); };
    shooter.shoot(QStringLiteral("tavoli-no-rooms"), page, [](Fixture &f) { return tavoliWith(f, noRooms); });
    shooter.shoot(
        QStringLiteral("tavoli-service"), page, [](Fixture &f) { return tavoliWith(f, busyEvening); }, planShown);
    shooter.shoot(QStringLiteral("tavoli-orders"), page, [](Fixture &f) { return tavoliWith(f, busyEvening, 1); });
    // The closed outdoor room on its grid, and the notice of waiter ordering switched off.
    shooter.shoot(
        QStringLiteral("tavoli-grid"), page, [](Fixture &f) { return tavoliWith(f, busyWithoutWaiters); },
        [](Fixture &) { g_tavoli->chooseRoom(QStringLiteral("dehors")); });
    shooter.shoot(
        QStringLiteral("tavoli-cancel-dialog"), page, [](Fixture &f) { return tavoliWith(f, busyEvening, 1); },
        [](Fixture &) { g_tavoli->annulla(QStringLiteral("o47")); });
    shooter.shoot(
        QStringLiteral("tavoli-day-picker"), page, [](Fixture &f) { return tavoliWith(f, busyEvening, 1); },
        [](Fixture &) { g_tavoli->chooseDay(); });
    shooter.shoot(
        QStringLiteral("tavolo-sheet-bill"), page, [](Fixture &f) { return tavoliWith(f, busyEvening); },
        [](Fixture &f) { openSheet(f, "t2"); });
    shooter.shoot(
        QStringLiteral("tavolo-sheet-free"), page, [](Fixture &f) { return tavoliWith(f, busyWithoutWaiters); },
        [](Fixture &f) { openSheet(f, "t4"); });
    shooter.shoot(
        QStringLiteral("tavolo-move-picker"), page, [](Fixture &f) { return tavoliWith(f, busyEvening); },
        [](Fixture &f) {
            if (TavoloSheetState *sheet = openSheet(f, "t2"))
                sheet->sposta();
        });
    shooter.shoot(
        QStringLiteral("tavolo-move-dialog"), page, [](Fixture &f) { return tavoliWith(f, busyEvening); },
        [](Fixture &f) {
            if (TavoloSheetState *sheet = openSheet(f, "t2")) {
                sheet->sposta();
                if (QvDialogRequest *picker = topDialog(f))
                    picker->finish(QStringLiteral("t5"));
            }
        });
    shooter.shoot(
        QStringLiteral("tavolo-close-paid"), page, [](Fixture &f) { return tavoliWith(f, busyEvening); },
        [](Fixture &f) {
            if (TavoloSheetState *sheet = openSheet(f, "t2"))
                sheet->chiudi(true);
        });
    shooter.shoot(
        QStringLiteral("tavolo-close-unpaid"), page, [](Fixture &f) { return tavoliWith(f, busyEvening); },
        [](Fixture &f) {
            if (TavoloSheetState *sheet = openSheet(f, "t2"))
                sheet->chiudi(false);
        });
}
