// Preloaded (LD_PRELOAD) into the program being measured, the real one or the bare window alike,
// so both are timed by the same code and neither is rebuilt for it. It prints
//   "sonda: primo frame, VmRSS <n> kB"   at the first frame on screen, and, with QV_PROBE_ROUTE,
//   "sonda: pagina, VmRSS <n> kB"        at the first frame that shows the router at that route
//                                         (and an item named QV_PROBE_ITEM, when given),
// then quits the program the ordinary way after QV_PROBE_LINGER_MS (0 unless given), so that
// work it started (a synchronisation filling the local store) can end.
// With QV_PROBE_WATCH (item names, comma-separated) and no route it quits nothing and prints
//   "sonda: visibile <name>"             at the first frame that shows an item of that name,
// so a test driving the program from outside types only into what is on screen.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "resident_memory.h"

namespace {

struct Probe {
    QString route = qEnvironmentVariable("QV_PROBE_ROUTE");
    QString item = qEnvironmentVariable("QV_PROBE_ITEM");
    int lingerMs = qEnvironmentVariableIntValue("QV_PROBE_LINGER_MS");
    QStringList watched = qEnvironmentVariable("QV_PROBE_WATCH").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Written at synchronisation, printed at the swap; both run on the render thread.
    QStringList seen, reported;
    QPointer<QQuickWindow> window;
    std::atomic<bool> firstReported{false}, pageInFrame{false}, pageReported{false}, quitting{false};

    // Read while the interface thread waits for the frame's synchronisation: the state that
    // frame shows.
    bool showsThePage() const
    {
        auto *view = qobject_cast<QQuickView *>(window.data());
        QObject *root = view ? view->rootObject() : nullptr;
        QObject *router = root ? root->property("router").value<QObject *>() : nullptr;
        if (!router || router->property("location").toString() != route)
            return false;
        if (item.isEmpty())
            return true;
        return shownItem(window->contentItem());
    }

    // Pages sit in the visual tree, not always among the QObject children.
    bool shownItem(QQuickItem *under) const { return shownItem(under, item); }
    static bool shownItem(QQuickItem *under, const QString &name)
    {
        if (!under || !under->isVisible())
            return false;
        if (under->objectName() == name)
            return true;
        const QList<QQuickItem *> children = under->childItems();
        return std::any_of(children.begin(), children.end(), [&name](QQuickItem *child) { return shownItem(child, name); });
    }

    void frame()
    {
        if (!firstReported.exchange(true)) {
            std::printf("sonda: primo frame, VmRSS %ld kB\n", residentKilobytes());
            std::fflush(stdout);
            if (route.isEmpty() && watched.isEmpty())
                quitSoon();
        }
        for (const QString &name : std::as_const(seen))
            if (!reported.contains(name)) {
                reported << name;
                std::printf("sonda: visibile %s\n", qPrintable(name));
                std::fflush(stdout);
            }
        if (pageInFrame && !pageReported.exchange(true)) {
            std::printf("sonda: pagina, VmRSS %ld kB\n", residentKilobytes());
            std::fflush(stdout);
            quitSoon();
        }
    }

    void quitSoon()
    {
        if (quitting.exchange(true))
            return;
        QMetaObject::invokeMethod(
            qApp, [this] { QTimer::singleShot(lingerMs, qApp, &QCoreApplication::quit); }, Qt::QueuedConnection);
    }

    void attach(QQuickWindow *w)
    {
        window = w;
        QObject::connect(
            w, &QQuickWindow::afterSynchronizing, w,
            [this] {
                if (!route.isEmpty() && !pageInFrame)
                    pageInFrame = showsThePage();
                for (const QString &name : std::as_const(watched))
                    if (!seen.contains(name) && shownItem(window->contentItem(), name))
                        seen << name;
            },
            Qt::DirectConnection);
        QObject::connect(w, &QQuickWindow::frameSwapped, w, [this] { frame(); }, Qt::DirectConnection);
    }
};

Probe *probe = nullptr;

// Watches for the program's window from the application object's start.
void start()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    probe = new Probe;
    auto *finder = new QTimer(qApp);
    finder->setInterval(1);
    QObject::connect(finder, &QTimer::timeout, qApp, [finder] {
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (auto *quick = qobject_cast<QQuickWindow *>(w)) {
                probe->attach(quick);
                finder->stop();
                finder->deleteLater();
                return;
            }
    });
    finder->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
