// Start-up benchmark: from starting the process to the first frame of the home shell, with a
// session stored in a real keyring and a local store filled by an earlier run, and the resident
// memory then; against a bare Qt Quick window started the same way. All are timed by the same
// preloaded frame probe, in alternate starts, and the medians are printed side by side. A plain
// Qt Quick window drawing a page like the shell's is timed beside them: what the picture alone
// costs, apart from what the program adds to it.
// Usage: quorvel_startup_bench [runs]   (under a display, or with QT_QPA_PLATFORM=offscreen)
// With QV_BENCH_LOG=<file>, each start's output is appended there (for tracing a start).
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include "devcloud.h"
#include "offline/local_store.h"
#include "offline/sync_engine.h"
#include "real_program.h"
#include "session_harness.h"
#include "sync_fixture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qv::test;

namespace {

// The home shell: the gate's route with the shell's item shown (not the spinner or the picker).
const char *kShellRoute = "/";
const char *kShellItem = "homeShell";

struct Sample {
    double firstMs = -1, pageMs = -1;
    long firstKb = -1, pageKb = -1;
};

// One start, timed by the probe's lines. With `waitForPage`, up to the shell's first frame.
bool startOnce(const QString &program, QProcessEnvironment env, bool waitForPage, int lingerMs, Sample &sample)
{
    static const QRegularExpression line(QStringLiteral("sonda: (primo frame|pagina), VmRSS (\\d+) kB"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_FRAME_PROBE));
    if (waitForPage)
        env.insert(QStringLiteral("QV_PROBE_ROUTE"), QString::fromLatin1(kShellRoute));
    env.insert(QStringLiteral("QV_PROBE_ITEM"), QString::fromLatin1(kShellItem));
    env.insert(QStringLiteral("QV_PROBE_LINGER_MS"), QString::number(lingerMs));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(env.value(QStringLiteral("HOME")));
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray out;
    int from = 0;
    while ((waitForPage ? sample.pageMs : sample.firstMs) < 0 && process.waitForReadyRead(60000)) {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        out += process.readAllStandardOutput();
        for (auto it = line.globalMatch(QString::fromUtf8(out), from); it.hasNext();) {
            const auto match = it.next();
            from = int(match.capturedEnd());
            const bool first = match.captured(1) == QLatin1String("primo frame");
            (first ? sample.firstMs : sample.pageMs) = now;
            (first ? sample.firstKb : sample.pageKb) = match.captured(2).toLong();
        }
    }
    const bool reached = (waitForPage ? sample.pageMs : sample.firstMs) >= 0;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    out += process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    if (const QString log = qEnvironmentVariable("QV_BENCH_LOG"); !log.isEmpty()) {
        QFile file(log);
        if (file.open(QIODevice::Append))
            file.write("=== " + program.toUtf8() + '\n' + out + errors);
    }
    if (!reached)
        std::fprintf(stderr, "%s: %s not reached\n%s%s", qPrintable(program), waitForPage ? "the shell" : "the first frame",
                     out.constData(), errors.constData());
    // A start whose program then crashes on the way out is no start.
    const bool clean = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (reached && !clean)
        std::fprintf(stderr, "%s did not end cleanly (exit code %d)\n%s%s", qPrintable(program), process.exitCode(),
                     out.constData(), errors.constData());
    return reached && clean;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

qint64 folderKilobytes(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes / 1024;
}

// The program's local store, filled with the demo restaurant by the app's own sync engine from
// devcloud's synchronisation answers, as an earlier run of the program would have left it.
void fillTheLocalStore(const QString &folder, const QString &site)
{
    SessionHarness h;
    h.storeSession(QStringLiteral("fill"));
    devcloud::domains().at("sync")(h.cloud, devcloud::Context{nullptr, [](const RecordedRequest &) { return true; }});
    QDir().mkpath(folder);  // an existing folder: the store's file goes in it, named as the program names it
    auto store = std::make_shared<qv::LocalStore>(folder, h.clock);
    qv::SyncEngine engine(h.http(), store, noHubAnywhere(h.clock));
    await(engine.sync(site), 60000);
}

int fail(const QString &what)
{
    std::fprintf(stderr, "quorvel_startup_bench: %s\n", qPrintable(what));
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 9);

    PrivateDesktop desktop;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("offscreen"))
        if (const QString error = desktop.startDisplay(); !error.isEmpty())
            return fail(error);
    if (const QString error = desktop.startKeyring(QStringLiteral(QV_SOURCE_DIR "/scripts/private-keyring")); !error.isEmpty())
        return fail(error);
    desktop.useBusInThisProcess();

    // The stored session, and devcloud that knows its token.
    const QString token = QStringLiteral("demo-bench-") + QString::number(QRandomGenerator::system()->generate64(), 16);
    ProgramKeyring keyring;
    keyring.write(QStringLiteral("zr_token"), token);
    keyring.write(QStringLiteral("zr_email"), QStringLiteral("demo@quorvel.it"));
    keyring.write(QStringLiteral("zr_selected_site"), QStringLiteral("demo-ristorante"));
    DevCloudProcess cloud;
    if (const QString error = cloud.start(QStringLiteral(QV_DEVCLOUD), desktop.environment(), token); !error.isEmpty())
        return fail(error);
    const QProcessEnvironment env = desktop.environment(cloud.origin());

    const QString storeFolder = desktop.home().filePath(QStringLiteral("data/quorvel"));
    try {
        fillTheLocalStore(storeFolder, QStringLiteral("demo-ristorante"));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("the local store was not filled: ") + QString::fromUtf8(e.what()));
    }
    // The first starts warm the page and shader caches.
    Sample warm;
    if (!startOnce(QStringLiteral(QV_BARE_PROGRAM), env, false, 0, warm) || !startOnce(QStringLiteral(QV_HOST_PROGRAM), env, true, 0, warm)
        || !startOnce(QStringLiteral(QV_CONTENT_PROGRAM), env, false, 0, warm))
        return 1;

    std::vector<double> bareMs, bareKb, contentMs, contentKb, firstMs, firstKb, shellMs, shellKb;
    for (int i = 0; i < runs; ++i) {
        Sample bare, host, content;
        if (!startOnce(QStringLiteral(QV_BARE_PROGRAM), env, false, 0, bare) || !startOnce(QStringLiteral(QV_HOST_PROGRAM), env, true, 0, host)
            || !startOnce(QStringLiteral(QV_CONTENT_PROGRAM), env, false, 0, content))
            return 1;
        std::printf("start %d: bare window %6.1f ms %7ld kB, home shell %6.1f ms %7ld kB, same page in plain Qt Quick %6.1f ms %7ld kB\n",
                    i + 1, bare.firstMs, bare.firstKb, host.pageMs, host.pageKb, content.firstMs, content.firstKb);
        bareMs.push_back(bare.firstMs);
        bareKb.push_back(double(bare.firstKb));
        contentMs.push_back(content.firstMs);
        contentKb.push_back(double(content.firstKb));
        firstMs.push_back(host.firstMs);
        firstKb.push_back(double(host.firstKb));
        shellMs.push_back(host.pageMs);
        shellKb.push_back(double(host.pageKb));
    }
    int sync = 0;
    for (const SeenRequest &r : cloud.requests())
        sync += r.path.startsWith(QLatin1String("/api/me/sites/demo-ristorante/sync"));

    const double bMs = median(bareMs), bKb = median(bareKb), sMs = median(shellMs), sKb = median(shellKb);
    std::printf("platform %s, median of %d starts each, alternating\n",
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("(default)"))), runs);
    std::printf("local store: %lld kB of the demo restaurant; its synchronisation requests by the program: %d\n",
                folderKilobytes(storeFolder), sync);
    std::printf("bare window        : first frame %7.1f ms, VmRSS %8.0f kB\n", bMs, bKb);
    std::printf("quorvel first frame: first frame %7.1f ms, VmRSS %8.0f kB\n", median(firstMs), median(firstKb));
    std::printf("quorvel home shell : first frame %7.1f ms, VmRSS %8.0f kB\n", sMs, sKb);
    std::printf("plain page         : first frame %7.1f ms, VmRSS %8.0f kB\n", median(contentMs), median(contentKb));
    std::printf("shell / bare       : time %.2fx (goal at most 1.3x), memory %.2fx (goal at most 1.2x)\n", sMs / bMs, sKb / bKb);
    std::printf("plain page / bare  : time %.2fx, memory %.2fx (the picture alone, with no app)\n", median(contentMs) / bMs,
                median(contentKb) / bKb);
    return 0;
}
