// Idle benchmark: CPU time (user + system) a program spends over a quiet stretch once its window
// is up, for the real program resting on the login screen and on the restaurant's home shell, and
// for a bare Qt Quick window running one looping animation (drawn by the display's OpenGL, and by
// Qt Quick's software renderer, which the program picks where OpenGL runs on the processor),
// started the same way on the same display, printed side by side. The shell has a session stored in a real keyring on a private
// session bus, and devcloud as its cloud. Each program is watched by the start-up benchmark's
// frame probe, so its stretch starts a few seconds after the screen it rests on is drawn.
// Usage: quorvel_idle_cpu [seconds] [rounds]   (on the display given, or on an Xvfb of its own)
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "real_program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qv::test;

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

// What a program rests on: its first frame, or the router's route with a named item shown.
struct Screen {
    QString route, item;
};

// CPU seconds spent over `seconds`, once the screen is drawn and a settling time has passed
// (the session restored, the first synchronisation done); -1 when the program failed.
double idleCpu(const QString &program, QProcessEnvironment env, const Screen &screen, int seconds)
{
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_FRAME_PROBE));
    env.insert(QStringLiteral("QV_PROBE_ROUTE"), screen.route);
    env.insert(QStringLiteral("QV_PROBE_ITEM"), screen.item);
    env.insert(QStringLiteral("QV_PROBE_LINGER_MS"), QString::number(3600 * 1000));  // it stays until ended here
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(env.value(QStringLiteral("HOME")));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    const QRegularExpression drawn(screen.route.isEmpty() ? QStringLiteral("sonda: (primo frame)") : QStringLiteral("sonda: (pagina)"));
    QByteArray out;
    const bool shown = !real_program_detail::waitForLine(process, out, drawn, 60000).isEmpty();
    double spent = -1;
    if (shown) {
        QThread::sleep(3);
        const double before = cpuSeconds(process.processId());
        QThread::sleep(seconds);
        const double after = cpuSeconds(process.processId());
        if (before >= 0 && after >= 0)
            spent = after - before;
    } else {
        std::fprintf(stderr, "%s: its screen was not drawn\n%s", qPrintable(program), out.constData());
    }
    real_program_detail::stopProcess(process);
    return spent;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int fail(const QString &what)
{
    std::fprintf(stderr, "quorvel_idle_cpu: %s\n", qPrintable(what));
    return 1;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10);
    const int rounds = std::max(1, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3);

    // The restaurant's shell: the demo account's session in the keyring, its site chosen. Without
    // a display, the desktop brings its own, and every program here is shown on it.
    PrivateDesktop desktop;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        if (const QString error = desktop.startDisplay(); !error.isEmpty())
            return fail(error);
    DevCloudProcess cloud;
    if (const QString error = signInTheDemoAccount(desktop, cloud, QStringLiteral(QV_DEVCLOUD),
                                                    QStringLiteral(QV_SOURCE_DIR "/scripts/private-keyring")); !error.isEmpty())
        return fail(error);
    const QProcessEnvironment shellEnv = desktop.environment(cloud.origin());

    // No stored session and no keyring: the program rests on the login screen. Its cloud is a
    // closed port.
    QTemporaryDir home;
    QProcessEnvironment loginEnv = isolatedEnvironment(home);
    for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM"})
        if (shellEnv.contains(QLatin1String(name)))
            loginEnv.insert(QLatin1String(name), shellEnv.value(QLatin1String(name)));
    const Screen firstFrame, shell{QStringLiteral("/"), QStringLiteral("homeShell")};

    QProcessEnvironment softwareEnv = loginEnv;
    softwareEnv.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));

    std::vector<double> bare, bareSoftware, login, rest;
    for (int i = 0; i < rounds; ++i) {  // interleaved, so a busy machine weighs on all alike
        const double b = idleCpu(QStringLiteral(QV_IDLE_PROGRAM), loginEnv, firstFrame, seconds);
        const double bs = idleCpu(QStringLiteral(QV_IDLE_PROGRAM), softwareEnv, firstFrame, seconds);
        const double l = idleCpu(QStringLiteral(QV_HOST_PROGRAM), loginEnv, firstFrame, seconds);
        const double s = idleCpu(QStringLiteral(QV_HOST_PROGRAM), shellEnv, shell, seconds);
        if (b < 0 || bs < 0 || l < 0 || s < 0)
            return fail(QStringLiteral("a program did not run"));
        bare.push_back(b);
        bareSoftware.push_back(bs);
        login.push_back(l);
        rest.push_back(s);
    }
    const double b = median(bare), bs = median(bareSoftware), l = median(login), s = median(rest);
    std::printf("platform %s, CPU time over %d s at rest, median of %d rounds\n",
                qPrintable(shellEnv.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("(default)"))), seconds, rounds);
    std::printf("bare animated window  : %6.2f s  (%5.1f %% of a core)\n", b, 100 * b / seconds);
    std::printf("  the same, software  : %6.2f s  (%5.1f %% of a core)\n", bs, 100 * bs / seconds);
    std::printf("quorvel login screen  : %6.2f s  (%5.1f %% of a core)  %.2fx the bare window\n", l, 100 * l / seconds, l / b);
    std::printf("quorvel shell at rest : %6.2f s  (%5.1f %% of a core)  %.2fx the bare window (goal: at most 5 %% of a core)\n", s,
                100 * s / seconds, s / b);
    return 0;
}
