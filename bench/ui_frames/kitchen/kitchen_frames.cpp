// Frames of the kitchen display in a rush: 150 open tickets in three columns at 1280 x 720,
// scrolled down and back up a step a frame, then 50 status changes written one a frame (their
// cards move on as the local store hands the changes back). Each frame's time, as p50, p99 and
// max, beside a bare Qt Quick window drawing as many outlined rectangles the same way.
// Goal: p99 under 16 ms and no frame over 33 ms.
//
// Run under a display (Xvfb with Mesa's software GL, as the project measures):
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/bench_ui_frames_kitchen
// Frames are drawn by the basic render loop without waiting for the screen's refresh, so a
// frame's time is what it costs, interface thread and drawing alike.

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSurfaceFormat>
#include <QTcpServer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "await.h"
#include "core/theme.h"
#include "features/comande/comande_page.h"
#include "frame_times.h"
#include "local_first_fixture.h"
#include "qml_test.h"

Q_IMPORT_QML_PLUGIN(QuorvelPlugin)

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kTickets = 150;
constexpr int kChanges = 50;
constexpr int kScrollStep = 24;
const QSize kWindow(1280, 720);
const QString kSite = QStringLiteral("bench");

const char *kDishes[] = {"Margherita",        "Diavola",     "Spaghetti alla carbonara", "Tagliatelle al ragù",
                         "Tagliata di manzo", "Tiramisù",    "Bruschetta al pomodoro",   "Tagliere di salumi",
                         "Risotto ai funghi", "Panna cotta", "Frittura di calamari",     "Insalata mista"};

Json ticket(int i, const QDateTime &now)
{
    static const char *statuses[] = {"new", "preparing", "ready"};
    Json items = Json::array();
    for (int j = 0; j <= i % 4; ++j)
        items.push_back(Json{{"name", kDishes[(i + j * 5) % 12]},
                             {"quantity", 1 + (i + j) % 3},
                             {"note", j == 1 && i % 3 == 0 ? Json("senza cipolla") : Json()}});
    return Json{{"id", "k" + std::to_string(1000 + i)},
                {"status", statuses[i % 3]},
                {"createdAt", now.addSecs(-60 * (kTickets - i)).toString(Qt::ISODateWithMs).toStdString()},
                {"items", items},
                {"departmentId", "cucina"},
                {"order",
                 {{"id", "o" + std::to_string(i)},
                  {"number", i},
                  {"tableLabel", std::to_string(i % 30 + 1)},
                  {"note", i % 5 == 2 ? Json("Allergia alle noci") : Json()}}}};
}

// Down to the end and back up, a step a frame.
std::function<bool(int)> scrolling(const std::function<void(qreal)> &scrollTo, qreal maxScroll)
{
    const int down = std::max(1, int(maxScroll / kScrollStep));
    return [=](int frame) {
        const int f = frame % (2 * down);
        scrollTo(qreal(f < down ? f : 2 * down - f) * kScrollStep);
        return frame < 2 * down;
    };
}

void print(const char *name, const char *phase, const bench::Stats &s)
{
    std::printf("%-10s %-22s %6.2f %6.2f %6.2f %7d\n", name, phase, s.p50, s.p99, s.max, s.frames);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QSG_RENDER_LOOP", "basic");
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    loadAppFonts(QStringLiteral(QV_APP_FONTS));

    // The kitchen: a store with 150 open tickets; the cloud out of reach (a port that refuses),
    // so no answer of a stand-in served in this process weighs on the frames.
    LocalFirstHarness f;
    AppSettings settings = f.h.settings;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        settings.apiProd = settings.apiDev = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }
    f.h.c.overrideWith(settingsProvider, [settings](state::Ref) { return settings; });
    Json rows = Json::array();
    for (int i = 0; i < kTickets; ++i)
        rows.push_back(ticket(i, f.h.clock->now()));
    await(f.store()->upsertRows(kSite, QStringLiteral("tickets"), rows));
    auto *state = new ComandePageState(f.h.c, UserSite::fromJson(Json{{"id", kSite.toStdString()}}));
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);

    auto kitchenView = std::make_unique<QQuickView>();
    QQuickView &kitchen = *kitchenView;
    kitchen.engine()->addImportPath(QStringLiteral("qrc:/"));
    kitchen.setResizeMode(QQuickView::SizeRootObjectToView);
    kitchen.resize(kWindow);
    kitchen.setInitialProperties(
        {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}});
    kitchen.setSource(moduleUrl(QStringLiteral("features/comande/ComandePage.qml")));
    if (kitchen.status() != QQuickView::Ready) {
        for (const QQmlError &e : kitchen.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 1;
    }
    kitchen.show();
    if (!QTest::qWaitFor([&] { return state->tickets().size() == kTickets; }, 10000)) {
        std::fprintf(stderr, "the tickets did not show\n");
        return 1;
    }
    QTest::qWait(300);
    auto *flick = itemNamed(kitchen.rootObject(), QStringLiteral("comandeFlick"));
    const qreal kitchenScroll = flick->property("contentHeight").toReal() - flick->height();
    const bench::Stats kitchenScrolling =
        bench::statsOf(bench::run(kitchen, scrolling([flick](qreal y) { flick->setProperty("contentY", y); }, kitchenScroll)));

    // One ticket moved on a frame; then frames until every change came back from the store.
    std::vector<QString> changed;
    const std::vector<double> kitchenSteps = [&] {
        std::vector<Ticket> shown(state->tickets().begin(), state->tickets().end());
        return bench::run(kitchen, [&](int frame) {
            if (frame < kChanges) {
                const Ticket &t = shown[size_t(frame * 3) % shown.size()];
                state->avanza(t.id(), comandaNextStep(t.status()).status);
                changed.push_back(t.id());
                return true;
            }
            return std::any_of(changed.begin(), changed.end(), [&](const QString &id) { return state->isBusy(id); });
        });
    }();
    const bench::Stats kitchenChanges = bench::statsOf(kitchenSteps);
    kitchen.hide();

    QQuickView bare;
    bare.setResizeMode(QQuickView::SizeRootObjectToView);
    bare.resize(kWindow);
    bare.setSource(QUrl(QStringLiteral("qrc:/bench/KitchenBare.qml")));
    bare.show();
    QTest::qWait(300);
    QObject *root = bare.rootObject();
    qreal bareScroll = 0;
    QMetaObject::invokeMethod(root, "maxScroll", Q_RETURN_ARG(qreal, bareScroll));
    const bench::Stats bareScrolling = bench::statsOf(
        bench::run(bare, scrolling([root](qreal y) { QMetaObject::invokeMethod(root, "scrollTo", Q_ARG(qreal, y)); }, bareScroll)));
    const bench::Stats bareChanges = bench::statsOf(bench::run(bare, [root](int frame) {
        if (frame >= kChanges)
            return false;
        QMetaObject::invokeMethod(root, "recolour", Q_ARG(int, frame * 3));
        return true;
    }));

    std::printf("Kitchen display: %d open tickets in %d columns, %d x %d; frame times in ms.\n\n", kTickets, state->columnCount(),
                kWindow.width(), kWindow.height());
    std::printf("%-10s %-22s %6s %6s %6s %7s\n", "", "", "p50", "p99", "max", "frames");
    print("Quorvel", "scrolling", kitchenScrolling);
    print("bare", "scrolling", bareScrolling);
    print("Quorvel", "50 status changes", kitchenChanges);
    print("bare", "50 recolourings", bareChanges);
    const bool met = bench::meetsGoal(kitchenScrolling) && bench::meetsGoal(kitchenChanges);
    std::printf("\ngoal (p99 under 16 ms, no frame over 33 ms): %s\n", met ? "met" : "missed");
    kitchenView.reset();  // the page before its state
    state->pageClosed();
    delete state;
    return 0;
}
