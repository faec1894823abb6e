// Idle benchmark: CPU time (user + system) a program spends over a quiet stretch once its window
// is up, for the real program resting on the login screen and for a bare Qt Quick window running
// one looping animation, started the same way on the same display, printed side by side.
// Usage: quorvel_idle_cpu [seconds] [rounds]   (run under a display: xvfb-run -a ...)
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "isolated_env.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// utime + stime of a process, in seconds; -1 when it is gone.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which sits in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;  // utime, stime
}

// CPU seconds spent over `seconds` after a settling time, or -1 when the program failed.
double idleCpu(const QString &program, const QProcessEnvironment &env, int seconds)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {});
    if (!process.waitForStarted(10000))
        return -1;
    QThread::sleep(3);  // start-up, first frames, the session restored: not idle yet
    const double before = cpuSeconds(process.processId());
    QThread::sleep(seconds);
    const double after = cpuSeconds(process.processId());
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
    if (before < 0 || after < 0)
        return -1;
    return after - before;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10);
    const int rounds = std::max(1, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3);

    QTemporaryDir home;
    // No stored session: the program rests on the login screen. Its cloud is a closed port.
    const QProcessEnvironment env = qv::test::isolatedEnvironment(home);

    std::vector<double> bare, host;
    for (int i = 0; i < rounds; ++i) {  // interleaved, so a busy machine weighs on both alike
        const double b = idleCpu(QStringLiteral(QV_IDLE_PROGRAM), env, seconds);
        const double h = idleCpu(QStringLiteral(QV_HOST_PROGRAM), env, seconds);
        if (b < 0 || h < 0) {
            std::fprintf(stderr, "a program did not run\n");
            return 1;
        }
        bare.push_back(b);
        host.push_back(h);
    }
    const double b = median(bare), h = median(host);
    std::printf("platform %s, CPU time over %d s at rest, median of %d rounds\n",
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("(default)"))), seconds, rounds);
    std::printf("bare animated window: %6.2f s  (%5.1f %% of a core)\n", b, 100 * b / seconds);
    std::printf("quorvel login screen: %6.2f s  (%5.1f %% of a core)\n", h, 100 * h / seconds);
    std::printf("ratio               : %.2fx (goal: at most 1.2x)\n", h / b);
    return 0;
}
