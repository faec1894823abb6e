// The assistant's chat at 1280 x 720 on a real window (Xvfb) with Mesa's software GL, beside a
// bare ListView of the same texts (AssistantBare.qml) driven by the same steps; each side in a
// process of its own, the basic render loop with no swap interval. The conversation holds 300
// messages mixed as the demo's are (markdown, confirmations, module suggestions, help articles,
// an operator, pictures, PDFs). Two figures per side:
//   - frame times scrolling the list from its top to its end, 24 px a frame (p50, p99, max);
//     the conversation is answered then, as polling scrolls the chat to its end at each tick;
//   - then the user asks once more, and the CPU time of the whole process over 10 s while the
//     chat awaits the answer, polling every 2.5 s (each tick reads the whole conversation);
//     the bare list idle meanwhile.
// The cloud (conversation and pictures) is served by this driver's own process, so its work is
// counted on neither side.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_ui_frames_assistant
//
// Goal for the chat: p99 under 16 ms and no frame over 33 ms.

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTimer>

#include <time.h>

#include <cstdio>
#include <map>
#include <optional>
#include <memory>

#include "core/theme.h"
#include "features/assistant/assistant_page.h"
#include "frame_times.h"
#include "qml_test.h"
#include "session_harness.h"

using namespace qv;

namespace {

constexpr int kMessages = 300;
constexpr int kScrollStep = 24;  // pixels a frame, as the other frame benches scroll
constexpr int kMaxFrames = 5000;
constexpr int kCpuSeconds = 10;
const QString kThreadPath = QStringLiteral("/api/me/assist/s1");
const QString kPicturePath = QStringLiteral("/api/public/orders/catalog-photo/s1/*");
const char *const kQuestion = "Ci sei? Mi serve anche il numero di telefono nuovo in fondo alla pagina.";

Json message(int id, const char *author, const std::string &body, const char *kind = "text", Json meta = Json::object())
{
    return Json{{"id", "m" + std::to_string(id)}, {"author", author}, {"body", body}, {"kind", kind},
                {"meta", std::move(meta)}, {"createdAt", "2025-03-10T12:00:00Z"}};
}

// Ten messages as the demo's, round after round.
Json conversation()
{
    Json messages = Json::array();
    for (int i = 0; messages.size() < kMessages; ++i) {
        const int round = i / 10;
        const std::string n = std::to_string(round + 1);
        const std::string picture = "sala-" + n + ".jpg";
        switch (i % 10) {
        case 0: messages.push_back(message(i, "user", "Vorrei cambiare gli orari del sabato, settimana " + n)); break;
        case 1:
            messages.push_back(message(i, "ai",
                                       "Certo! Ecco gli orari del **sabato** come li vede oggi chi visita il sito:\n"
                                       "- Pranzo: 12:00–14:30\n- Cena: 19:00–23:00\n\nVuoi che la cena chiuda alle **22:00**?",
                                       "confirm_edit"));
            break;
        case 2: messages.push_back(message(i, "user", "Sì, procedi")); break;
        case 3: messages.push_back(message(i, "ai", "Fatto: da questo sabato la cena chiude alle 22:00.")); break;
        case 4: messages.push_back(message(i, "user", "Si possono ricevere prenotazioni dal sito?")); break;
        case 5:
            messages.push_back(message(i, "ai", "Sì: con il modulo **Prenotazioni** i clienti prenotano dal sito e tu confermi dall'app.",
                                       "module_suggestion", Json{{"moduleId", "prenotazioni"}}));
            break;
        case 6:
            messages.push_back(message(i, "user", "Come cambio le foto della galleria? Questa è la sala nuova", "text",
                                       Json{{"attachments", Json::array({Json{{"name", picture}, {"mime", "image/jpeg"}, {"kind", "image"}}})}}));
            break;
        case 7:
            messages.push_back(message(i, "ai", "Ecco due guide che spiegano come fare, passo per passo:", "text",
                                       Json{{"articles", Json::array({Json{{"title", "Aggiornare la galleria fotografica"}, {"url", "https://aiuto.quorvel.it/galleria"}},
                                                                      Json{{"title", "Formati e dimensioni delle immagini"}, {"url", "https://aiuto.quorvel.it/immagini"}}})}}));
            break;
        case 8:
            messages.push_back(message(i, "user", "Ti mando anche il menù nuovo", "text",
                                       Json{{"attachments", Json::array({Json{{"name", "menu-" + n + ".pdf"}, {"mime", "application/pdf"}, {"kind", "pdf"}}})}}));
            break;
        default:
            messages.push_back(message(i, "admin", "Ciao, sono Giulia dello staff Quorvel: ho ricevuto il menù, lo pubblico entro oggi."));
        }
    }
    return Json{{"id", "t1"}, {"status", "open"}, {"messages", messages}};
}

// The same after the user's next message, still unanswered.
Json awaiting()
{
    Json thread = conversation();
    thread["messages"].push_back(message(kMessages, "user", kQuestion));
    return thread;
}

// A photo as the picker leaves it: 1600 x 1200, JPEG at quality 85.
QByteArray photo()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 1600, 1200);
    sky.setColorAt(0, QColor(0xE9, 0xDC, 0xC3));
    sky.setColorAt(1, QColor(0xB9, 0x8A, 0x5A));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0xCF, 0xE3, 0xF1));
    for (int x = 100; x < 1600; x += 400)
        painter.drawRoundedRect(x, 160, 260, 300, 16, 16);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Figures {
    bench::Stats frames;
    double contentHeight = 0;
    double cpuMs = 0;
    int quietFrames = 0;
    int ticks = 0;
};

// From the list's top to its end, a step a frame, once the page's own moves are over.
void scroll(QQuickWindow &window, QQuickItem *list, Figures &f)
{
    QElapsedTimer settle;
    settle.start();
    bench::run(window, [&settle](int frame) { return frame < 60 || settle.elapsed() < 1000; });
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    bench::run(window, [](int frame) { return frame < 10; });
    f.frames = bench::statsOf(bench::run(window, [list](int frame) {
        if (frame >= kMaxFrames || list->property("atYEnd").toBool())
            return false;
        list->setProperty("contentY", list->property("contentY").toDouble() + kScrollStep);
        return true;
    }));
    f.contentHeight = list->property("contentHeight").toDouble();
}

// The process's CPU time over the quiet stretch, and the frames drawn meanwhile.
void quiet(QQuickWindow &window, Figures &f)
{
    const QMetaObject::Connection counting =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&f] { ++f.quietFrames; });
    const double before = cpuMs();
    QEventLoop loop;
    QTimer::singleShot(kCpuSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    f.cpuMs = cpuMs() - before;
    QObject::disconnect(counting);
}

void print(const Figures &f)
{
    std::printf("%d,%.3f,%.3f,%.3f,%.0f,%.1f,%d,%d\n", f.frames.frames, f.frames.p50, f.frames.p99, f.frames.max,
                f.contentHeight, f.cpuMs, f.quietFrames, f.ticks);
}

UserSite site()
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "ristorante"}, {"role", "owner"}, {"modules", Json::array()}});
}

int runOurs(const QString &cloud)
{
    test::SessionHarness h;
    h.storeSession(QStringLiteral("T1"));
    h.settings.apiProd = cloud;
    const AppSettings settings = h.settings;
    h.c.overrideWith(settingsProvider, [settings](state::Ref) { return settings; });
    auto state = std::make_unique<AssistantPageState>(h.c, site());
    int ticks = 0;
    QObject::connect(state->pollTimer(), &AssistPollTimer::tick, [&ticks] { ++ticks; });
    state->load();
    bench::waitFor([&] { return state->loaded() && state->idle(); });
    if (!state->loaded() || state->thread()->messages().size() != kMessages) {
        std::fprintf(stderr, "the conversation did not load\n");
        return 1;
    }
    QQuickWindow window;
    window.setColor(Theme::cream());
    window.resize(1280, 720);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<QQuickItem> page(bench::createItem(engine, window, QUrl(QStringLiteral("qrc:/Quorvel/features/assistant/AssistantPage.qml")),
                                                       {{QStringLiteral("pageState"), QVariant::fromValue(state.get())}}));
    if (!page)
        return 1;
    window.show();
    QQuickItem *list = nullptr;
    bench::waitFor([&] { return (list = test::itemNamed(page.get(), QStringLiteral("assistantMessages"))) != nullptr; });
    if (!list)
        return 1;
    Figures f;
    scroll(window, list, f);
    // The user asks again: the answer is awaited and polled for.
    state->setText(QString::fromUtf8(kQuestion));
    state->send();
    bench::waitFor([&] { return state->idle() && state->polling(); });
    if (!state->polling()) {
        std::fprintf(stderr, "the chat is not polling\n");
        return 1;
    }
    bench::run(window, [](int frame) { return frame < 30; });
    const int ticksBefore = ticks;
    quiet(window, f);
    f.ticks = ticks - ticksBefore;
    print(f);
    page.reset();
    state->pageClosed();
    bench::waitFor([&] { return state->idle(); });
    return 0;
}

int runBare()
{
    const Json thread = conversation();
    QVariantList rows;
    for (const Json &m : thread["messages"]) {
        const Json &meta = m["meta"];
        QVariantList boxes;
        if (meta.contains("attachments"))
            for (const Json &a : meta["attachments"])
                boxes.append(a["kind"] == "image" ? QVariantMap{{QStringLiteral("width"), 240}, {QStringLiteral("height"), 180}}
                                                  : QVariantMap{{QStringLiteral("width"), 160}, {QStringLiteral("height"), 48}});
        QStringList titles;
        if (meta.contains("articles"))
            for (const Json &a : meta["articles"])
                titles.append(QString::fromStdString(a["title"].get<std::string>()));
        if (!titles.isEmpty() || m["kind"] != "text")  // "Non ho risolto", or the action chip
            boxes.append(QVariantMap{{QStringLiteral("width"), 140}, {QStringLiteral("height"), 40}});
        rows.append(QVariantMap{{QStringLiteral("isUser"), m["author"] == "user"},
                                {QStringLiteral("body"), QString::fromStdString(m["body"].get<std::string>())},
                                {QStringLiteral("boxes"), boxes},
                                {QStringLiteral("titles"), titles}});
    }
    QQuickWindow window;
    window.resize(1280, 720);
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root(bench::createItem(engine, window, QUrl(QStringLiteral("qrc:/bench/AssistantBare.qml")), {{QStringLiteral("rows"), rows}}));
    if (!root)
        return 1;
    window.show();
    Figures f;
    scroll(window, test::itemNamed(root.get(), QStringLiteral("list")), f);
    bench::run(window, [](int frame) { return frame < 30; });
    quiet(window, f);
    print(f);
    return 0;
}

std::optional<Figures> parse(const QByteArray &out)
{
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split(',');
        if (f.size() == 8)
            return Figures{{f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[0].toInt()}, f[4].toDouble(), f[5].toDouble(),
                           f[6].toInt(), f[7].toInt()};
    }
    return std::nullopt;
}

// Runs one side in a child process while this one serves the cloud.
std::optional<Figures> side(const QString &name, const QString &cloud)
{
    const std::optional<QByteArray> out = bench::runSide(name, {QStringLiteral("--cloud"), cloud});
    return out ? parse(*out) : std::nullopt;
}

}  // namespace

int main(int argc, char **argv)
{
    const QString sideName = argc > 2 && QByteArray(argv[1]) == "--side" ? QString::fromLocal8Bit(argv[2]) : QString();
    if (sideName.isEmpty()) {
        QCoreApplication app(argc, argv);
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "bench_ui_frames_assistant draws on a display: run it under xvfb-run\n");
            return 2;
        }
        test::FakeCloud cloud;
        // The first read finds the conversation answered; after the user's message, every read
        // finds it awaiting the answer.
        cloud.on("GET", kThreadPath, test::CloudReply::json(conversation()));
        cloud.on("GET", kThreadPath, test::CloudReply::json(awaiting()));
        cloud.on("POST", kThreadPath + QStringLiteral("/message"), test::CloudReply::json(awaiting()));
        test::CloudReply picture = test::CloudReply::status(200, photo());
        picture.contentType = "image/jpeg";
        cloud.on("GET", kPicturePath, picture);
        const std::optional<Figures> ours = side(QStringLiteral("ours"), cloud.origin());
        const std::optional<Figures> bare = side(QStringLiteral("bare"), cloud.origin());
        if (!ours || !bare)
            return 1;
        std::printf("A %d-message conversation at 1280 x 720 (30 pictures of 1600 x 1200), scrolled from its top to its end "
                    "%d px a frame,\nMesa software GL on Xvfb, frame times in ms. Then %d s at rest: the chat awaiting an answer "
                    "and polling for it,\nthe bare list idle; CPU time of the whole process and the frames it drew.\n\n",
                    kMessages, kScrollStep, kCpuSeconds);
        std::printf("%-20s %6s %7s %7s %7s %8s   %7s %7s %6s\n", "", "frames", "p50", "p99", "max", "height", "CPU ms",
                    "frames", "polls");
        for (const auto &[name, f] : {std::pair{"assistant chat", *ours}, std::pair{"bare ListView", *bare}})
            std::printf("%-20s %6d %7.2f %7.2f %7.2f %8.0f   %7.1f %7d %6d\n", name, f.frames.frames, f.frames.p50,
                        f.frames.p99, f.frames.max, f.contentHeight, f.cpuMs, f.quietFrames, f.ticks);
        std::printf("\nGoal (chat): p99 under 16 ms and no frame over 33 ms: %s.\n", bench::meetsGoal(ours->frames) ? "met" : "not met");
        return 0;
    }

    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    loadAppFonts(QStringLiteral(QV_APP_FONTS));
    const QString cloud = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    return sideName == QLatin1String("bare") ? runBare() : runOurs(cloud);
}
