// The UI engine over Qt Quick: one QQuickView per view controller, the app library loaded into
// it, and the channel table the plug-ins register with.
#include "quorvel_engine.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QtGui/private/qfontdatabase_p.h>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_context.h"
#include "channels.h"
#include "plugin_api.h"
#include "software_gl.h"

namespace qv::engine {
AppContext::~AppContext() = default;
}

namespace {

std::string &lastError()
{
    static std::string text;
    return text;
}

void fail(const QString &text)
{
    lastError() = text.toStdString();
    qWarning().noquote() << QStringLiteral("quorvel engine: ") + text;
}

QString fromPath(const QvPathChar *path)
{
    if (!path)
        return {};
#if defined(_WIN32)
    return QString::fromWCharArray(path);
#else
    return QString::fromUtf8(path);
#endif
}

QString programFolder()
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

QString resolvePath(const QvPathChar *path)
{
    const QString text = fromPath(path);
    if (text.isEmpty())
        return {};
    return QDir::cleanPath(QDir(programFolder()).absoluteFilePath(text));
}

// The application object keeps pointers into argc and argv for its whole life.
struct ProcessArguments {
    std::vector<std::string> storage;
    std::vector<char *> argv;
    int argc = 0;

    ProcessArguments()
    {
        QFile cmdline(QStringLiteral("/proc/self/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly)) {
            const QByteArray all = cmdline.readAll();
            for (const QByteArray &part : all.split('\0'))
                if (!part.isEmpty())
                    storage.push_back(part.toStdString());
        }
        if (storage.empty())
            storage.emplace_back("quorvel");
        for (auto &s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        argc = int(storage.size());
    }
};

QGuiApplication *ownedApplication = nullptr;
int liveEngines = 0;

bool ensureApplication()
{
    if (auto *existing = QCoreApplication::instance())
        return qobject_cast<QGuiApplication *>(existing) != nullptr;
    static ProcessArguments arguments;
    ownedApplication = new QGuiApplication(arguments.argc, arguments.argv.data());
    return true;
}

// Render choices must be made before the first window exists; the user's environment wins.
void applyRenderSettings(const QvEngineProject &project)
{
    if (project.graphics == 1)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (project.render_loop != 0 && !qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", project.render_loop == 1 ? "basic" : "threaded");
}

// The platforms that honour a window's opacity; the others only warn about it.
bool supportsOpacity()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows");
}

bool isHeadless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// A rasteriser on the processor redraws the whole window at every frame however little changed
// (a resting screen's one small animation then costs a tenth of a core), while Qt Quick's
// software renderer repaints only what changed. So where OpenGL is not drawn by a graphics card,
// or cannot be had at all, the views draw with the latter. Asked for only when this engine made
// the application (no window can exist yet) and neither the project nor the user chose.
void preferSoftwareWithoutGraphicsCard(const QvEngineProject &project)
{
    if (project.graphics != 0 || !ownedApplication || isHeadless())
        return;
    for (const char *choice : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"})
        if (qEnvironmentVariableIsSet(choice))
            return;
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    QOpenGLContext context;
    QByteArray renderer;
    if (context.create()) {
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (context.makeCurrent(&surface)) {
            if (const GLubyte *name = context.functions()->glGetString(GL_RENDERER))
                renderer = reinterpret_cast<const char *>(name);
            context.doneCurrent();
        }
    }
    if (renderer.isEmpty() || qv::engine::isSoftwareRasteriser(renderer))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace

struct QvView {
    std::unique_ptr<QQuickView> window;
    bool shown = false;
};

struct QvEngine final {
    QString assetsPath, icuDataPath, appLibraryPath;
    QByteArray entryPoint;
    QStringList arguments;
    std::unique_ptr<qv::engine::Channels> channels = std::make_unique<qv::engine::Channels>();
    std::unique_ptr<QObject> frameReceiver = std::make_unique<QObject>();  // frames arrive queued here
    std::map<QByteArray, std::unique_ptr<QvRegistrar>> registrars;
    QvFrameCallback frameCallback = nullptr;
    void *frameData = nullptr;

    QvEngine() { ++liveEngines; }
    ~QvEngine()
    {
        // The plug-ins' objects are children of the channel table: they go before the application.
        registrars.clear();
        channels.reset();
        frameReceiver.reset();
        if (--liveEngines == 0 && ownedApplication) {
            delete ownedApplication;
            ownedApplication = nullptr;
        }
    }

    void frameRendered()
    {
        QvFrameCallback callback = frameCallback;
        void *data = frameData;
        frameCallback = nullptr;
        frameData = nullptr;
        if (callback)
            callback(data);
    }
};

struct QvViewController final : qv::engine::AppContext {
    std::unique_ptr<QvEngine> engine;
    QvView surface;
    void *appHandle = nullptr;
    QvAppStopFn stop = nullptr;

    explicit QvViewController(QvEngine *owned) : engine(owned) {}

    ~QvViewController() override
    {
        if (appHandle && stop)
            stop(appHandle);
        appHandle = nullptr;
        // Pages the app's navigators let go are deleted later; with the event loop over, that
        // would be after the application object, where laying out their text aborts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        surface.window.reset();
        engine.reset();
    }

    QQmlEngine &qmlEngine() override { return *surface.window->engine(); }
    QQuickView &view() override { return *surface.window; }
    qv::engine::Channels &channels() override { return *engine->channels; }
    QStringList arguments() const override { return engine->arguments; }
    QString assetsPath() const override { return engine->assetsPath; }

    bool start(int width, int height)
    {
        surface.window = std::make_unique<QQuickView>();
        QQuickView &window = *surface.window;
        window.engine()->addImportPath(QStringLiteral("qrc:/"));
        window.resize(width, height);
        QvEngine *owner = engine.get();
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, owner->frameReceiver.get(), [owner] { owner->frameRendered(); },
            Qt::QueuedConnection);

        if (runApp())
            return true;
        surface.window.reset();
        return false;
    }

    bool runApp()
    {
        const QString path = engine->appLibraryPath;
        if (path.isEmpty()) {
            fail(QStringLiteral("nessuna libreria dell'app indicata"));
            return false;
        }
        if (!QFileInfo::exists(path)) {
            fail(QStringLiteral("l'app %1 non esiste").arg(path));
            return false;
        }
        // Kept loaded for the life of the process: the app's types stay registered with Qt.
        QLibrary library(path);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            fail(QStringLiteral("impossibile caricare l'app %1: %2").arg(path, library.errorString()));
            return false;
        }
        const QByteArray entryName = engine->entryPoint.isEmpty() ? QByteArray(QV_APP_ENTRY_DEFAULT) : engine->entryPoint;
        auto entry = reinterpret_cast<QvAppEntryFn>(library.resolve(entryName.constData()));
        auto stopFn = reinterpret_cast<QvAppStopFn>(library.resolve(QV_APP_STOP));
        if (!entry || !stopFn) {
            fail(QStringLiteral("l'app %1 non esporta %2")
                     .arg(path, QString::fromUtf8(entry ? QByteArray(QV_APP_STOP) : entryName)));
            return false;
        }
        void *handle = nullptr;
        try {
            handle = entry(this);
        } catch (const std::exception &e) {
            fail(QStringLiteral("l'avvio dell'app è fallito: %1").arg(QString::fromUtf8(e.what())));
            return false;
        } catch (...) {
            fail(QStringLiteral("l'avvio dell'app è fallito"));
            return false;
        }
        if (!handle) {
            fail(QStringLiteral("l'app non si è avviata (%1 ha reso null)").arg(QString::fromUtf8(entryName)));
            return false;
        }
        appHandle = handle;
        stop = stopFn;
        return true;
    }
};

extern "C" {

QvEngine *qv_engine_create(const QvEngineProject *project)
{
    lastError().clear();
    if (!project) {
        fail(QStringLiteral("impostazioni di avvio mancanti"));
        return nullptr;
    }
    applyRenderSettings(*project);
    if (!ensureApplication()) {
        fail(QStringLiteral("il processo ha già un'applicazione non grafica"));
        return nullptr;
    }
    preferSoftwareWithoutGraphicsCard(*project);
    auto *engine = new QvEngine;
    engine->assetsPath = resolvePath(project->assets_path);
    engine->icuDataPath = resolvePath(project->icu_data_path);
    engine->appLibraryPath = resolvePath(project->app_library_path);
    engine->entryPoint = project->entry_point ? QByteArray(project->entry_point) : QByteArray();
    for (size_t i = 0; i < project->entry_point_argument_count; ++i)
        engine->arguments.append(QString::fromUtf8(project->entry_point_arguments[i]));
    return engine;
}

void qv_engine_destroy(QvEngine *engine) { delete engine; }

QvViewController *qv_view_controller_create(int width, int height, QvEngine *engine)
{
    lastError().clear();
    if (!engine) {
        fail(QStringLiteral("nessun motore per la vista"));
        return nullptr;
    }
    auto *controller = new QvViewController(engine);
    controller->start(width, height);
    return controller;
}

void qv_view_controller_destroy(QvViewController *controller) { delete controller; }

QvEngine *qv_view_controller_get_engine(QvViewController *controller) { return controller ? controller->engine.get() : nullptr; }

QvView *qv_view_controller_get_view(QvViewController *controller)
{
    return controller && controller->surface.window ? &controller->surface : nullptr;
}

void qv_view_controller_force_redraw(QvViewController *controller)
{
    if (!controller || !controller->surface.window)
        return;
    QQuickView &window = *controller->surface.window;
    if (!window.isVisible() && !controller->surface.shown) {
        // A hidden window renders nothing: map it unseen until the host shows it. Where the
        // platform has no opacity, its compositor holds a new window back until it has a frame.
        if (supportsOpacity())
            window.setOpacity(0.0);
        window.show();
    }
    window.update();  // a frame even when the scene did not change
}

bool qv_view_controller_handle_top_level_window_message(QvViewController *, void *, uint32_t, uintptr_t, intptr_t, intptr_t *)
{
    return false;
}

uintptr_t qv_view_get_native_window(QvView *view) { return view ? uintptr_t(view->window->winId()) : 0; }

void qv_view_set_title(QvView *view, const char *title)
{
    if (view)
        view->window->setTitle(QString::fromUtf8(title ? title : ""));
}

void qv_view_set_position(QvView *view, int x, int y)
{
    if (view)
        view->window->setFramePosition(QPoint(x, y));
}

void qv_view_show(QvView *view)
{
    if (!view)
        return;
    view->shown = true;
    if (supportsOpacity())
        view->window->setOpacity(1.0);
    view->window->showNormal();
    if (!isHeadless()) {
        view->window->raise();
        view->window->requestActivate();
    }
}

void qv_view_close(QvView *view)
{
    if (view)
        view->window->close();
}

QvRegistrar *qv_engine_get_registrar(QvEngine *engine, const char *pluginName)
{
    if (!engine || !pluginName)
        return nullptr;
    auto &slot = engine->registrars[QByteArray(pluginName)];
    if (!slot)
        slot = std::make_unique<QvRegistrar>(*engine->channels, QString::fromUtf8(pluginName));
    return slot.get();
}

void qv_engine_set_next_frame_callback(QvEngine *engine, QvFrameCallback callback, void *userData)
{
    if (!engine)
        return;
    engine->frameCallback = callback;
    engine->frameData = callback ? userData : nullptr;
}

void qv_engine_reload_system_fonts(QvEngine *)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Let fontconfig rescan its folders, then drop Qt's font tables; the views lay their
    // text out again on the database's change signal.
    FcInitBringUptoDate();
    QFontDatabasePrivate::instance()->invalidate();
}

uint32_t qv_engine_monitor_dpi(int32_t x, int32_t y)
{
    if (!ensureApplication())
        return 96;
    QScreen *screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return uint32_t(qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()));
}

void qv_engine_resync_output_streams(void)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::cout.clear();
    std::cerr.clear();
    std::ios::sync_with_stdio(true);
}

int qv_engine_run_loop(void)
{
    if (!QCoreApplication::instance())
        return 1;
    return QCoreApplication::exec();
}

const char *qv_engine_last_error(void) { return lastError().c_str(); }

}  // extern "C"
