// The kitchen display: a quiet kitchen, a rush in the shell of a department user, every kind of
// card, nothing to do, and a read that failed.

#include <QPointer>
#include <QTemporaryDir>

#include <stdexcept>

#include <sqlite3.h>

#include "await.h"
#include "features/comande/comande_page.h"
#include "features/home/home_gate.h"
#include "features/home/home_shell.h"
#include "hub/hub_client.h"
#include "local_only_link.h"
#include "shooter.h"
#include "state/offline_actions_provider.h"
#include "state/offline_providers.h"
#include "state/restaurant_sources.h"
#include "state/session.h"
#include "sync_fixture.h"

using namespace qv;
using namespace qv::shots;

namespace {

const QString kSite = QStringLiteral("demo-ristorante");

struct Line {
    std::string name;
    double quantity;
    std::string note = {};  // empty: none
};

struct Card {
    std::string id;
    int ageMinutes;
    std::string status;
    std::string table;  // empty: an order without table
    std::vector<Line> lines;
    std::string note = {};
    bool printed = false;
};

Json textOrNull(const std::string &text) { return text.empty() ? Json() : Json(text); }

std::string iso(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString(); }

Json ticketRow(const Fixture &f, const Card &c, int number)
{
    Json items = Json::array();
    for (const Line &l : c.lines)
        items.push_back(Json{{"name", l.name}, {"quantity", l.quantity}, {"note", textOrNull(l.note)}});
    Json order{{"id", "o-" + c.id}, {"number", number}, {"note", textOrNull(c.note)}};
    if (!c.table.empty())
        order["tableLabel"] = c.table;
    Json row{{"id", c.id},     {"status", c.status},       {"createdAt", iso(f.clock->now().addSecs(-60 * c.ageMinutes))},
             {"items", items}, {"departmentId", "cucina"}, {"departmentName", "Cucina"},
             {"order", order}};
    if (c.printed)
        row["printedAt"] = iso(f.clock->now().addSecs(-60 * c.ageMinutes + 20));
    return row;
}

// The store and a synchronisation that finds nothing new and no hub.
std::shared_ptr<LocalStore> kitchenStore(Fixture &f, const std::vector<Card> &cards)
{
    signIn(f);
    f.cloud.on("GET", "/api/me/sites/*/sync", test::CloudReply::json(Json::object()));
    f.cloud.on("POST", "/api/me/sites/*/sync/ops", test::CloudReply::dropped());
    auto store = useStore(f);
    auto engine = syncEngineWithHub(f.c.read(apiClientProvider), store, test::noHubAnywhere(f.clock));
    f.c.overrideWith(syncEngineProvider, [engine](state::Ref) { return engine; });
    test::await(store->putBlob(kSite, QStringLiteral("member"), Json{{"role", "staff"}, {"departmentIds", {"cucina"}}}));
    int number = 41;
    for (const Card &c : cards)
        test::await(store->putRow(kSite, QStringLiteral("tickets"), ticketRow(f, c, number++)));
    return store;
}

UserSite kitchenSite()
{
    return UserSite::fromJson(Json{{"id", "demo-ristorante"},
                                   {"businessType", "ristorante"},
                                   {"businessName", "Trattoria da Giulia"},
                                   {"role", "staff"},
                                   {"jobRole", "reparto"},
                                   {"capabilities", Json::array({"reparto"})},
                                   {"modules", Json::array({"ordini-tavolo", "prenota-ristorante"})}});
}

QPointer<ComandePageState> g_lastKitchen;

QVariantMap kitchenPage(Fixture &f, const std::vector<Card> &cards)
{
    kitchenStore(f, cards);
    auto *state = new ComandePageState(f.c, kitchenSite());
    g_lastKitchen = state;
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(200);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

const std::vector<Card> kQuiet = {
    {"q1", 14, "preparing", "4", {{"Tagliatelle al ragù", 2}, {"Tagliata di manzo", 1, "media"}}, {}, true},
    {"q2", 3, "new", "9", {{"Margherita", 1}, {"Diavola", 1}}},
};

// New, preparing, ready; printed or not; line notes, an order note, an order without table,
// just in, two hours and more than 999 minutes old.
const std::vector<Card> kEveryCard = {
    {"c1", 0, "new", "12", {{"Bruschetta al pomodoro", 2}, {"Tagliere di salumi", 1}}},
    {"c2",
     9,
     "preparing",
     "5",
     {{"Spaghetti alla carbonara", 1},
      {"Tagliatelle al ragù", 1, "senza parmigiano"},
      {"Risotto ai funghi porcini e tartufo nero", 0.5}},
     "Allergia alle noci: niente pesto",
     true},
    {"c3", 21, "ready", "D1", {{"Tiramisù", 2}}, {}, true},
    {"c4", 120, "new", "", {{"Margherita", 3, "una senza basilico"}, {"Acqua naturale 75 cl", 2}}, "Ritiro alle 12:30"},
    {"c5", 2000, "preparing", "7", {{"Tagliata di manzo", 2, "una al sangue, una ben cotta"}}},
};

// Offline actions whose writes wait: another connection holds their database, so a status
// change stays in progress while the picture is taken (and gives up after the busy time-out).
void holdActions(Fixture &f)
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    static std::vector<sqlite3 *> holders;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    auto held = std::make_shared<LocalStore>(dirs.back()->path(), f.clock);
    test::await(held->putBlob(kSite, QStringLiteral("opened"), Json(true)));
    sqlite3 *db = nullptr;
    const QByteArray file = QDir(dirs.back()->path()).filePath(QLatin1String(LocalStore::fileName)).toUtf8();
    if (sqlite3_open(file.constData(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
        holders.push_back(db);
    auto clock = f.clock;
    f.c.overrideWith(offlineActionsProvider, [held, clock](state::Ref) {
        return std::make_shared<OfflineActions>(std::make_shared<test::LocalOnly>(held), clock);
    });
}

std::vector<Card> rush()
{
    const char *dishes[] = {"Margherita",        "Diavola",     "Spaghetti alla carbonara", "Tagliatelle al ragù",
                            "Tagliata di manzo", "Tiramisù",    "Bruschetta al pomodoro",   "Tagliere di salumi",
                            "Risotto ai funghi", "Panna cotta", "Frittura di calamari",     "Insalata mista"};
    const char *statuses[] = {"preparing", "new", "ready", "new", "preparing", "new"};
    std::vector<Card> cards;
    for (int i = 0; i < 14; ++i) {
        Card c{"r" + std::to_string(i),
               38 - i * 3,
               statuses[i % 6],
               i % 5 == 4 ? std::string() : std::to_string((i * 7) % 18 + 1),
               {}};
        for (int j = 0; j <= i % 4; ++j)
            c.lines.push_back({dishes[(i + j * 5) % 12], double(1 + (i + j) % 3), j == 1 && i % 3 == 0 ? "senza cipolla" : ""});
        c.note = i % 4 == 2 ? "Bambino al tavolo: porzione piccola" : "";
        c.printed = i % 2 == 0;
        cards.push_back(c);
    }
    return cards;
}

}  // namespace

QV_SHOTS(comande)
{
    const QUrl page = module("features/comande/ComandePage.qml");
    shooter.shoot(QStringLiteral("comande-quiet"), page, [](Fixture &f) { return kitchenPage(f, kQuiet); });
    shooter.shoot(QStringLiteral("comande-cards"), page, [](Fixture &f) { return kitchenPage(f, kEveryCard); });
    // "Presa in carico" tapped: the button waits for the local change.
    shooter.shoot(
        QStringLiteral("comande-busy"), page,
        [](Fixture &f) {
            holdActions(f);
            return kitchenPage(f, kQuiet);
        },
        [](Fixture &) {
            if (g_lastKitchen)
                g_lastKitchen->avanza(QStringLiteral("q2"), QStringLiteral("preparing"));
        });
    shooter.shoot(QStringLiteral("comande-empty"), page, [](Fixture &f) { return kitchenPage(f, {}); });
    shooter.shoot(QStringLiteral("comande-failed"), page, [](Fixture &f) {
        f.c.overrideWith(ticketsProvider, [](state::Ref, QString) {
            return Stream<QList<Ticket>>([](auto, Stream<QList<Ticket>>::OnError onError) {
                QTimer::singleShot(0, [onError] { onError(std::make_exception_ptr(std::runtime_error("disco non leggibile"))); });
                return Subscription();
            });
        });
        return kitchenPage(f, {});
    });
    // The tab as a department user sees it, in the rush hour.
    shooter.shoot(
        QStringLiteral("comande-rush"), module("features/home/HomeGate.qml"),
        [](Fixture &f) {
            const std::vector<Card> cards = rush();
            Json site = shotSite("demo-ristorante", "Trattoria da Giulia", "ristorante", {"ordini-tavolo", "prenota-ristorante"},
                                 "https://trattoria.example.it");
            site["role"] = "staff";
            site["jobRole"] = "reparto";
            site["capabilities"] = Json::array({"reparto"});
            return homeGateWith(f, Json::array({site}), kSite, [&f, &cards](LocalStore &store) {
                test::await(
                    store.putBlob(kSite, QStringLiteral("member"), Json{{"role", "staff"}, {"departmentIds", {"cucina"}}}));
                int number = 60;
                for (const Card &c : cards)
                    test::await(store.putRow(kSite, QStringLiteral("tickets"), ticketRow(f, c, number++)));
            });
        },
        [](Fixture &) {
            if (lastGate() && lastGate()->shell())
                lastGate()->shell()->select(QStringLiteral("comande"));
        });
}
