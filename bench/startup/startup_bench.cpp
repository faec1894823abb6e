// Start-up benchmark: time from starting the process to its first rendered frame, and its
// resident memory then, for the real program and for a bare Qt Quick window started the same way.
// Usage: quorvel_startup_bench [runs]   (run under a display, or with QT_QPA_PLATFORM=offscreen)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "isolated_env.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double ms = 0;
    long rssKb = 0;
};

// One start: the program prints "<name>: primo frame, VmRSS <n> kB" at its first frame.
bool startOnce(const QString &program, const QProcessEnvironment &env, Sample &sample)
{
    static const QRegularExpression line(QStringLiteral("primo frame, VmRSS (\\d+) kB"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray out;
    while (process.waitForReadyRead(30000)) {
        out += process.readAllStandardOutput();
        const auto match = line.match(QString::fromUtf8(out));
        if (match.hasMatch()) {
            sample.ms = double(clock.nsecsElapsed()) / 1e6;
            sample.rssKb = match.captured(1).toLong();
            process.waitForFinished(30000);
            return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        }
    }
    process.kill();
    process.waitForFinished();
    std::fprintf(stderr, "%s: no first frame\n%s", qPrintable(program), process.readAllStandardError().constData());
    return false;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Result {
    double ms = 0, rssKb = 0;
};

bool measure(const QString &program, const QProcessEnvironment &env, int runs, Result &result)
{
    Sample warm;
    if (!startOnce(program, env, warm))  // fills the page cache and the shader cache
        return false;
    std::vector<double> times, rss;
    for (int i = 0; i < runs; ++i) {
        Sample s;
        if (!startOnce(program, env, s))
            return false;
        times.push_back(s.ms);
        rss.push_back(double(s.rssKb));
    }
    result = {median(times), median(rss)};
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10);

    QTemporaryDir home;
    // The real program against nobody's files, keyring or cloud: a closed loopback port.
    QProcessEnvironment env = qv::test::isolatedEnvironment(home);
    env.insert(QStringLiteral("QUORVEL_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));

    Result bare, host;
    if (!measure(QStringLiteral(QV_BARE_PROGRAM), env, runs, bare) || !measure(QStringLiteral(QV_HOST_PROGRAM), env, runs, host))
        return 1;
    std::printf("platform %s, median of %d starts\n",
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("(default)"))), runs);
    std::printf("bare window: first frame %7.1f ms, VmRSS %8.0f kB\n", bare.ms, bare.rssKb);
    std::printf("quorvel    : first frame %7.1f ms, VmRSS %8.0f kB\n", host.ms, host.rssKb);
    std::printf("ratio      : time %.2fx, memory %.2fx (goal: at most 1.5x)\n", host.ms / bare.ms, host.rssKb / bare.rssKb);
    return 0;
}
