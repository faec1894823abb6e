#pragma once
// What the frame benchmarks share: a window driven frame after frame, each frame's time taken
// from the end of one frame to the end of the next, and the p50, p99 and max of those times.
// With the basic render loop and no swap interval a frame's time is what it costs, interface
// thread and drawing alike.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace bench {

struct Stats {
    double p50 = 0, p99 = 0, max = 0;
    int frames = 0;
};

inline Stats statsOf(std::vector<double> ms)
{
    Stats s;
    s.frames = int(ms.size());
    if (ms.empty())
        return s;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size() - 1) + 0.5))]; };
    s.p50 = at(0.5);
    s.p99 = at(0.99);
    s.max = ms.back();
    return s;
}

// The goal of the screens: p99 under 16 ms and no frame over 33 ms.
inline bool meetsGoal(const Stats &s) { return s.p99 < 16.0 && s.max <= 33.0; }

// Draws frame after frame; before each one `step(frame)` moves the scene on, until it answers
// false. Gives each frame's time.
inline std::vector<double> run(QQuickWindow &window, const std::function<bool(int)> &step)
{
    std::vector<double> times;
    QElapsedTimer clock;
    int frame = 0;
    bool more = true;
    QEventLoop loop;
    const QMetaObject::Connection swapped = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (frame > 0)
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        if (!more) {
            loop.quit();
            return;
        }
        more = step(frame++);
        window.update();
    });
    window.update();
    loop.exec();
    QObject::disconnect(swapped);
    return times;
}

// The item of `url` made with `props`, filling the window's content; null (the error printed)
// when it cannot be made.
inline QQuickItem *createItem(QQmlEngine &engine, QQuickWindow &window, const QUrl &url, const QVariantMap &props)
{
    QQmlComponent component(&engine, url, QQmlComponent::PreferSynchronous);
    auto *item = qobject_cast<QQuickItem *>(component.isError() ? nullptr : component.createWithInitialProperties(props));
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    item->setParentItem(window.contentItem());
    item->setSize(window.size());
    return item;
}

// The environment of a side run in a process of its own: the display's X server, Mesa's
// software GL, the basic render loop, no idle wait before an update.
inline QProcessEnvironment sideEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QSG_RENDER_LOOP"), QStringLiteral("basic"));
    env.insert(QStringLiteral("QT_QPA_UPDATE_IDLE_TIME"), QStringLiteral("0"));
    return env;
}

// Runs this program again as the side `name` ("--side name", then `extra`) and returns what it
// printed, or nothing when it failed or took over ten minutes. This process's event loop runs
// meanwhile, so a cloud it serves keeps answering the side.
inline std::optional<QByteArray> runSide(const QString &name, const QStringList &extra = {})
{
    QProcess child;
    child.setProcessEnvironment(sideEnvironment());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--side"), name} + extra);
    loop.exec();
    if (child.state() != QProcess::NotRunning || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        std::fprintf(stderr, "the %s side failed\n", qPrintable(name));
        return std::nullopt;
    }
    return child.readAllStandardOutput();
}

// Runs the event loop until `ready`, giving up after a minute.
inline void waitFor(const std::function<bool()> &ready)
{
    QElapsedTimer t;
    t.start();
    while (!ready() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace bench
