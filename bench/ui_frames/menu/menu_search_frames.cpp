// A search keystroke on the menu page at 1280 x 720 on a real window (Xvfb) with Mesa's software
// GL, over 400 dishes in 6 menus: "pasta" typed and erased again, ten times, one key a frame.
// Beside it, in the same run, the same page made to rebuild every card at each keystroke (its
// list emptied and filled again, as a plain list model does). The basic render loop with no swap
// interval, so a frame's time is the work of that frame: the key, the list's update, polish,
// sync, render and swap.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_ui_frames_menu
//
// Goal: the median keystroke frame under 8 ms, the field keeping its focus.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QKeyEvent>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "frame_times.h"
#include "core/theme.h"
#include "features/menu/menu_page.h"
#include "qml_test.h"
#include "session_harness.h"

using namespace qv;

namespace {

constexpr int kMenus = 6;
constexpr int kSections = 5;  // per menu
constexpr int kDishes = 400;
constexpr int kRounds = 10;
const char *const kWord = "pasta";

Json bigConfig()
{
    static const char *const kinds[] = {"Pasta", "Pizza", "Risotto", "Zuppa", "Insalata", "Tagliata", "Torta", "Crostino"};
    Json menus = Json::array();
    for (int m = 0; m < kMenus; ++m) {
        Json sections = Json::array();
        for (int s = 0; s < kSections; ++s)
            sections.push_back(Json{{"title", "Sezione " + std::to_string(s + 1)}, {"items", Json::array()}});
        menus.push_back(Json{{"title", "Menù " + std::to_string(m + 1)}, {"type", "carta"}, {"active", true}, {"sections", sections}});
    }
    for (int i = 0; i < kDishes; ++i) {
        Json dish{{"id", "d" + std::to_string(i)},
                  {"name", std::string(kinds[i % 8]) + " " + std::to_string(i)},
                  {"description", "Con ingredienti di stagione, numero " + std::to_string(i)},
                  {"priceCents", 600 + i * 5}};
        menus[size_t(i % kMenus)]["sections"][size_t((i / kMenus) % kSections)]["items"].push_back(std::move(dish));
    }
    return Json{{"menus", menus}, {"soldOut", Json::array({"d3", "d17"})}};
}

// The frames of the keystrokes: the word typed, then erased, kRounds times.
std::vector<double> typeAndErase(QQuickWindow &window)
{
    const int perRound = 2 * int(qstrlen(kWord));
    return bench::run(window, [&window, perRound](int frame) {
        if (frame >= kRounds * perRound)
            return false;
        // Posted, not sent: the key is handled in this frame's turn of the event loop, and no
        // frame is drawn inside the step.
        const int at = frame % perRound;
        const bool typing = at < int(qstrlen(kWord));
        const int key = typing ? Qt::Key_A + (kWord[at] - 'a') : Qt::Key_Backspace;
        const QString text = typing ? QString(QLatin1Char(kWord[at])) : QString();
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        return true;
    });
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QSG_RHI_BACKEND", "opengl");
    qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    qputenv("QSG_RENDER_LOOP", "basic");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_ui_frames_menu draws on a display: run it under xvfb-run\n");
        return 2;
    }
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);  // no waiting for a display refresh: a frame costs what it does
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    loadAppFonts(QStringLiteral(QV_APP_FONTS));

    test::SessionHarness h;
    h.storeSession(QStringLiteral("T1"));
    h.cloud.on("GET", QStringLiteral("/api/me/sites/bench/modules/menu-ristorante/config"), test::CloudReply::json(bigConfig()));
    const UserSite site = UserSite::fromJson(Json{{"id", "bench"}, {"modules", Json::array({"menu-ristorante"})}});
    auto state = std::make_unique<MenuPageState>(h.c, site);
    bench::waitFor([&] { return state->view() == QLatin1String("list"); });

    QQuickWindow window;
    window.setColor(Theme::cream());
    window.resize(1280, 720);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Quorvel/features/menu/MenuPage.qml")), QQmlComponent::PreferSynchronous);
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("pageState"), QVariant::fromValue(state.get())}, {QStringLiteral("animated"), false}})));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    window.show();
    QQuickItem *field = test::itemNamed(page.get(), QStringLiteral("menuSearch"));
    QMetaObject::invokeMethod(field, "focusField");
    bench::waitFor([&] { return test::holdsFocus(field); });
    bench::run(window, [](int frame) { return frame < 60; });  // warm up: glyphs, textures, delegates

    // The state's own share of a keystroke, without drawing: the list computed and handed to the
    // model (its removals and insertions included).
    bench::Stats share;
    {
        std::vector<double> ms;
        const QString word = QString::fromLatin1(kWord);
        for (int r = 0; r < kRounds; ++r)
            for (int n = 1; n <= 2 * int(word.size()); ++n) {
                const int len = n <= word.size() ? n : 2 * int(word.size()) - n;
                QElapsedTimer t;
                t.start();
                state->setQuery(word.left(len));
                ms.push_back(double(t.nsecsElapsed()) / 1e6);
            }
        share = bench::statsOf(ms);
        state->setQuery(QString());
    }
    const bench::Stats ours = bench::statsOf(typeAndErase(window));
    const bool oursFocus = test::holdsFocus(field);

    // The same page rebuilding every card: each new list first empties the model.
    KeyedListModel *model = state->rowModel();
    QObject::connect(state.get(), &MenuPageState::rowsChanged, model, [&] {
        QList<KeyedListModel::Row> rows = model->rows();
        model->setRows({});
        model->setRows(std::move(rows));
    });
    bench::run(window, [](int frame) { return frame < 20; });
    const bench::Stats rebuilt = bench::statsOf(typeAndErase(window));
    const bool rebuiltFocus = test::holdsFocus(field);

    std::printf("A search keystroke on the menu page at 1280 x 720, Mesa software GL on Xvfb; %d dishes in %d menus.\n", kDishes, kMenus);
    std::printf("Frame times in milliseconds, one keystroke a frame (\"%s\" typed and erased %d times).\n\n", kWord, kRounds);
    std::printf("%-28s %6s %7s %7s %7s  %s\n", "", "frames", "p50", "p99", "max", "field focused");
    std::printf("%-28s %6d %7.2f %7.2f %7.2f  %s\n", "keyed list (ours)", ours.frames, ours.p50, ours.p99, ours.max, oursFocus ? "yes" : "no");
    std::printf("%-28s %6d %7.2f %7.2f %7.2f  %s\n", "every card rebuilt", rebuilt.frames, rebuilt.p50, rebuilt.p99, rebuilt.max,
                rebuiltFocus ? "yes" : "no");
    std::printf("%-28s %6d %7.2f %7.2f %7.2f\n", "the state's share (no frame)", share.frames, share.p50, share.p99, share.max);
    std::printf("\nGoal: median keystroke frame under 8 ms with the field focused: %s.\n", ours.p50 < 8.0 && oursFocus ? "met" : "not met");
    page.reset();
    return 0;
}
