// Frame times of the mail tab at 1280 x 720 on a real window (Xvfb) with Mesa's software GL,
// flicking through a folder of 10,000 messages, beside a bare ListView of the same rows
// (MailBare.qml) driven by the same steps; each side in a process of its own, the basic render
// loop with no swap interval. Before the frames, the listing's parse time: our reader against
// the bare JSON parse of the same answer.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_ui_frames_mail
//
// Goal for the mail tab: p99 under 16 ms and no frame over 33 ms.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <cstdio>
#include <memory>

#include "core/theme.h"
#include "features/mail/mail_tab.h"
#include "frame_times.h"
#include "qml_test.h"
#include "session_harness.h"

using namespace qv;

namespace {

constexpr int kMessages = 10000;
constexpr int kFlickFrames = 600;
constexpr int kFlickStep = 24;  // pixels a frame, as the tables bench scrolls

Json listing()
{
    Json messages = Json::array();
    for (int i = 0; i < kMessages; ++i)
        messages.push_back(Json{{"uid", 100000 - i},
                                {"subject", "Ordine n. " + std::to_string(i) + " e fattura del mese"},
                                {"from", Json{{"name", i % 3 ? "Caseificio Valle" : ""}, {"address", "ordini" + std::to_string(i % 50) + "@example.it"}}},
                                {"date", "2025-03-03T08:12:00Z"},
                                {"seen", i % 4 != 0},
                                {"flagged", i % 17 == 0},
                                {"snippet", "Buongiorno, in allegato la fattura e il listino aggiornato del mese."},
                                {"hasAttachments", i % 5 == 0}});
    return Json{{"folder", "INBOX"}, {"total", kMessages}, {"messages", messages}};
}

bench::Stats flick(QQuickWindow &window, QQuickItem *list)
{
    bench::run(window, [](int frame) { return frame < 60; });
    return bench::statsOf(bench::run(window, [list](int frame) {
        if (frame >= kFlickFrames)
            return false;
        list->setProperty("contentY", list->property("contentY").toDouble() + kFlickStep);
        return true;
    }));
}

void print(const bench::Stats &s) { std::printf("%d,%.3f,%.3f,%.3f\n", s.frames, s.p50, s.p99, s.max); }

int runOurs()
{
    test::SessionHarness h;
    h.storeSession(QStringLiteral("T1"));
    h.cloud.on("GET", "/api/me/mailboxes",
               test::CloudReply::json(Json::array({Json{{"id", "b1"}, {"address", "info@x.it"}, {"siteId", "s1"}}})));
    h.cloud.on("GET", "/api/me/sites/s1/mail/boxes/b1/folders", test::CloudReply::json(Json::array()));
    h.cloud.on("GET", "/api/me/sites/s1/mail/boxes/b1/messages", test::CloudReply::json(listing()));
    auto *state = new MailTabState(h.c, UserSite::fromJson(Json{{"id", "s1"}}));
    bench::waitFor([state] { return !state->loading() && state->view() == QLatin1String("list"); });
    QQuickWindow window;
    window.setColor(Theme::cream());
    window.resize(1280, 720);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<QQuickItem> page(bench::createItem(engine, window, QUrl(QStringLiteral("qrc:/Quorvel/features/mail/MailTab.qml")),
                                            {{QStringLiteral("pageState"), QVariant::fromValue(state)}}));
    if (!page)
        return 1;
    window.show();
    QQuickItem *list = nullptr;
    bench::waitFor([&] { return (list = test::itemNamed(page.get(), QStringLiteral("mailList"))) != nullptr; });
    if (!list)
        return 1;
    print(flick(window, list));
    page.reset();
    return 0;
}

int runBare()
{
    const Json answer = listing();
    QVariantList rows;
    for (const Json &m : answer["messages"]) {
        const std::string name = m["from"]["name"].get<std::string>();
        const std::string label = name.empty() ? m["from"]["address"].get<std::string>() : name;
        rows.append(QVariantMap{{QStringLiteral("sender"), QString::fromStdString(label)},
                                {QStringLiteral("subject"), QString::fromStdString(m["subject"].get<std::string>())},
                                {QStringLiteral("snippet"), QString::fromStdString(m["snippet"].get<std::string>())},
                                {QStringLiteral("day"), QStringLiteral("Lunedì 3 marzo")},
                                {QStringLiteral("avatar"), QString::fromStdString(label.substr(0, 1)).toUpper()},
                                {QStringLiteral("unread"), !m["seen"].get<bool>()}});
    }
    QQuickWindow window;
    window.resize(1280, 720);
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root(bench::createItem(engine, window, QUrl(QStringLiteral("qrc:/bench/MailBare.qml")), {{QStringLiteral("rows"), rows}}));
    if (!root)
        return 1;
    window.show();
    print(flick(window, test::itemNamed(root.get(), QStringLiteral("list"))));
    return 0;
}

bench::Stats parse(const QByteArray &out)
{
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() == 4)
            return {f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[0].toInt()};
    }
    return {};
}

// The listing's parse: the JSON text to our records, against the JSON parse alone.
void parseTimes()
{
    const std::string text = listing().dump();
    constexpr int kRounds = 10;
    QElapsedTimer t;
    t.start();
    qsizetype bareRows = 0;
    for (int i = 0; i < kRounds; ++i)
        bareRows += qsizetype(Json::parse(text)["messages"].size());
    const double bare = double(t.nsecsElapsed()) / 1e6 / kRounds;
    t.restart();
    qsizetype n = 0;
    for (int i = 0; i < kRounds; ++i)
        n += MailMessageList::fromJson(Json::parse(text)).messages().size();
    const double ours = double(t.nsecsElapsed()) / 1e6 / kRounds;
    std::printf("Parse of a %d-message listing (%.1f MB): %.2f ms to records, %.2f ms for the bare JSON parse (%lld and %lld rows).\n\n",
                kMessages, double(text.size()) / 1e6, ours, bare, static_cast<long long>(n / kRounds),
                static_cast<long long>(bareRows / kRounds));
}

}  // namespace

int main(int argc, char **argv)
{
    const QString side = argc > 2 && QByteArray(argv[1]) == "--side" ? QString::fromLocal8Bit(argv[2]) : QString();
    if (side.isEmpty()) {
        QCoreApplication app(argc, argv);
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "bench_ui_frames_mail draws on a display: run it under xvfb-run\n");
            return 2;
        }
        parseTimes();
        std::map<QString, bench::Stats> sides;
        for (const QString &s : {QStringLiteral("ours"), QStringLiteral("bare")}) {
            const std::optional<QByteArray> out = bench::runSide(s);
            if (!out)
                return 1;
            sides[s] = parse(*out);
        }
        std::printf("Flicking %d messages at 1280 x 720, %d px a frame, Mesa software GL on Xvfb. Frame times in ms.\n\n",
                    kMessages, kFlickStep);
        std::printf("%-14s %6s %7s %7s %7s\n", "", "frames", "p50", "p99", "max");
        for (const auto &[name, s] : {std::pair{"mail tab", sides[QStringLiteral("ours")]}, std::pair{"bare ListView", sides[QStringLiteral("bare")]}})
            std::printf("%-14s %6d %7.2f %7.2f %7.2f\n", name, s.frames, s.p50, s.p99, s.max);
        std::printf("\nGoal (mail tab): p99 under 16 ms and no frame over 33 ms: %s.\n",
                    bench::meetsGoal(sides[QStringLiteral("ours")]) ? "met" : "not met");
        return 0;
    }

    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    loadAppFonts(QStringLiteral(QV_APP_FONTS));
    return side == QLatin1String("bare") ? runBare() : runOurs();
}
