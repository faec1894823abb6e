// Frame times of the tables screen at 1280 x 720 on a real window (Xvfb) with Mesa's software GL,
// over the busy restaurant of bench/views (200 tables in 12 rooms, 2,000 orders): scrolling the
// orders, stepping through the rooms, and 50 table state changes written one a frame. Beside it,
// a bare Qt Quick window drawing as many rectangles the same way (TavoliBare.qml), driven by the
// same steps. Each side runs in a process of its own, the basic render loop with no swap
// interval and no update delay, so a frame's time is the work of that frame: its step, the
// answers that landed meanwhile, polish, sync, render and swap.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_ui_frames_tavoli
//
// Goal for the tables screen: p99 under 16 ms and no frame over 33 ms.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "busy_restaurant.h"
#include "frame_times.h"
#include "core/theme.h"
#include "features/tavoli/tavoli_page.h"
#include "local_first_fixture.h"
#include "offline/offline_actions.h"
#include "qml_test.h"
#include "state/offline_actions_provider.h"

using namespace qv;

namespace {

constexpr int kScrollFrames = 300;
constexpr int kScrollStep = 24;   // pixels a frame
constexpr int kRoomRounds = 3;    // every room shown, three times over
constexpr int kChanges = 50;
constexpr int kSettleFrames = 40; // after the last change, while the answers land

using Phases = std::vector<std::pair<const char *, bench::Stats>>;

void printSide(const Phases &phases)
{
    for (const auto &[name, f] : phases)
        std::printf("%s,%d,%.3f,%.3f,%.3f\n", name, f.frames, f.p50, f.p99, f.max);
}

// The three phases on a window whose content offers them.
struct Scene {
    QQuickItem *orders = nullptr;                // a Flickable
    std::function<void(int room)> showRoom;
    std::function<void(int change)> changeTable;  // the change-th table state change of the shown room
    std::function<int()> changesShown;            // how many updates of the changes reached the screen
};

Phases drive(QQuickWindow &window, Scene &scene)
{
    Phases out;
    bench::run(window, [](int frame) { return frame < 60; });  // warm up: glyphs, textures, delegates
    std::vector<double> all;
    const auto keep = [&](const char *name, std::vector<double> times) {
        all.insert(all.end(), times.begin(), times.end());
        out.emplace_back(name, bench::statsOf(std::move(times)));
    };
    keep("scroll the orders", bench::run(window, [&](int frame) {
             if (frame >= kScrollFrames)
                 return false;
             scene.orders->setProperty("contentY", scene.orders->property("contentY").toDouble() + kScrollStep);
             return true;
         }));
    keep("step through the rooms", bench::run(window, [&](int frame) {
             if (frame >= kRoomRounds * bench::kRooms)
                 return false;
             scene.showRoom((frame + 1) % bench::kRooms);
             return true;
         }));
    scene.showRoom(0);
    bench::run(window, [](int frame) { return frame < 10; });
    // Then the frames while the last answers land, until nothing has changed for five.
    int quiet = 0;
    int shown = -1;
    keep("50 table changes", bench::run(window, [&](int frame) {
             if (frame < kChanges) {
                 scene.changeTable(frame);
                 return true;
             }
             const int now = scene.changesShown();
             quiet = now == shown ? quiet + 1 : 0;
             shown = now;
             return quiet < 5 && frame < kChanges + kSettleFrames;
         }));
    out.emplace_back("all", bench::statsOf(std::move(all)));
    return out;
}

int runOurs()
{
    test::LocalFirstHarness harness;
    harness.h.clock->set(bench::kNow);
    // The cloud out of reach (a port that refuses): the passes the changes start fall back to a
    // hub there is none of, and no stand-in answers inside this process while frames are timed.
    AppSettings settings = harness.h.settings;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        settings.apiProd = settings.apiDev = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }
    harness.h.c.overrideWith(settingsProvider, [settings](state::Ref) { return settings; });
    auto store = harness.store();
    test::await(store->putBlob(bench::kSite, QStringLiteral("rooms"), bench::rooms()));
    test::await(store->putBlob(bench::kSite, QStringLiteral("tables"), bench::tables()));
    test::await(store->putBlob(bench::kSite, QStringLiteral("config"), Json{{"tavoli", Json::object()}}));
    Json orders = Json::array(), tickets = Json::array();
    for (int i = 0; i < bench::kOrders; ++i)
        orders.push_back(bench::order(i));
    for (int i = 0; i < bench::kTickets; ++i)
        tickets.push_back(bench::ticket(i));
    test::await(store->upsertRows(bench::kSite, QStringLiteral("orders"), orders));
    test::await(store->upsertRows(bench::kSite, QStringLiteral("tickets"), tickets));

    state::Container &c = harness.h.c;
    const UserSite site = UserSite::fromJson(Json{{"id", "bench"}, {"modules", Json::array({"ordini-tavolo"})}});
    auto *state = new TavoliPageState(c, site);
    bench::waitFor([state] { return state->mapHasValue() && state->ordersHasValue(); });

    QQuickWindow window;
    window.setColor(Theme::cream());
    window.resize(1280, 720);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<QQuickItem> page(bench::createItem(engine, window, QUrl(QStringLiteral("qrc:/Quorvel/features/tavoli/TavoliPage.qml")),
                                            {{QStringLiteral("pageState"), QVariant::fromValue(state)},
                                             {QStringLiteral("animated"), false}}));
    if (!page)
        return 1;
    window.show();
    Scene scene;
    bench::waitFor([&] { return (scene.orders = test::itemNamed(page.get(), QStringLiteral("ordersList"))) != nullptr; });
    if (!scene.orders || !state->wide()) {
        std::fprintf(stderr, "the tables screen is not laid out side by side\n");
        return 1;
    }
    scene.showRoom = [state](int room) { state->chooseRoom(QStringLiteral("r%1").arg(room)); };
    // A change of the shown room's tables: its n-th table's bill asked for, then withdrawn.
    std::shared_ptr<OfflineActions> actions = c.read(offlineActionsProvider);
    int landed = 0;
    QObject::connect(state, &TavoliPageState::mapChanged, [&landed] { ++landed; });
    scene.changeTable = [&, actions](int change) {
        const QString table = QStringLiteral("t%1").arg((change % 16) * bench::kRooms);  // room 0's tables
        fireAndForget(actions->setBillRequested(bench::kSite, table, change % 32 < 16), QStringLiteral("bench"));
        if (change == 0)
            landed = 0;
    };
    scene.changesShown = [&landed] { return landed; };
    printSide(drive(window, scene));
    page.reset();
    return 0;
}

int runBare()
{
    QQuickWindow window;
    window.resize(1280, 720);
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root(bench::createItem(engine, window, QUrl(QStringLiteral("qrc:/bench/TavoliBare.qml")),
                                            {{QStringLiteral("cards"), bench::kOrders},
                                             {QStringLiteral("rooms"), bench::kRooms},
                                             {QStringLiteral("perRoom"), (bench::kTables + bench::kRooms - 1) / bench::kRooms}}));
    if (!root)
        return 1;
    window.show();
    Scene scene;
    scene.orders = test::itemNamed(root.get(), QStringLiteral("list"));
    QQuickItem *rootItem = root.get();
    scene.showRoom = [rootItem](int room) { rootItem->setProperty("room", room); };
    scene.changeTable = [rootItem](int change) { QMetaObject::invokeMethod(rootItem, "mark", Q_ARG(QVariant, change)); };
    scene.changesShown = [rootItem] { return rootItem->property("marked").toInt(); };
    printSide(drive(window, scene));
    return 0;
}

std::map<std::string, bench::Stats> parse(const QByteArray &out)
{
    std::map<std::string, bench::Stats> phases;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() == 5)
            phases[f[0].toStdString()] = {f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), f[1].toInt()};
    }
    return phases;
}

}  // namespace

int main(int argc, char **argv)
{
    const QString side = argc > 2 && QByteArray(argv[1]) == "--side" ? QString::fromLocal8Bit(argv[2]) : QString();
    if (side.isEmpty()) {
        QCoreApplication app(argc, argv);
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "bench_ui_frames_tavoli draws on a display: run it under xvfb-run\n");
            return 2;
        }
        std::map<QString, std::map<std::string, bench::Stats>> sides;
        for (const QString &s : {QStringLiteral("ours"), QStringLiteral("bare")}) {
            const std::optional<QByteArray> out = bench::runSide(s);
            if (!out)
                return 1;
            sides[s] = parse(*out);
        }
        std::printf("The tables screen at 1280 x 720, Mesa software GL on Xvfb; %d tables in %d rooms, %d orders.\n",
                    bench::kTables, bench::kRooms, bench::kOrders);
        std::printf("Frame times in milliseconds.\n\n");
        std::printf("%-24s %22s   %22s\n", "", "tables screen", "bare Qt Quick");
        std::printf("%-24s %6s %7s %7s %7s   %6s %7s %7s %7s\n", "", "frames", "p50", "p99", "max", "frames", "p50", "p99",
                    "max");
        for (const char *phase : {"scroll the orders", "step through the rooms", "50 table changes", "all"}) {
            const bench::Stats o = sides[QStringLiteral("ours")][phase];
            const bench::Stats b = sides[QStringLiteral("bare")][phase];
            std::printf("%-24s %6d %7.2f %7.2f %7.2f   %6d %7.2f %7.2f %7.2f\n", phase, o.frames, o.p50, o.p99, o.max, b.frames,
                        b.p50, b.p99, b.max);
        }
        std::printf("\nGoal (tables screen): p99 under 16 ms and no frame over 33 ms: %s.\n",
                    bench::meetsGoal(sides[QStringLiteral("ours")]["all"]) ? "met" : "not met");
        return 0;
    }

    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);  // no waiting for a display refresh: a frame costs what it does
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    loadAppFonts(QStringLiteral(QV_APP_FONTS));
    return side == QLatin1String("bare") ? runBare() : runOurs();
}
