#include "app.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <app_context.h>
#include <channels.h>
#include <plugin_channels.h>

#include "base/async.h"
#include "base/container.h"
#include "core/config.h"
#include "core/push_service.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "features/home/home_gate.h"
#include "features/page/page_state.h"
#include "offline/local_store.h"
#include "router/root_navigator.h"
#include "router/router.h"
#include "state/app_update.h"
#include "state/home_sites.h"
#include "state/offline_providers.h"
#include "state/push_wiring.h"
#include "state/session.h"

namespace qv {

QuorvelApp::QuorvelApp(engine::AppContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_container(std::make_unique<state::Container>())
{
    // The engine is up when the entry point runs; the local store opens its database on its own
    // worker on first use. What is left: Italian dates and the toolkit's own texts.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        m_translator = std::move(translator);
    }

    // The container's roots: the engine's channels (borrowed, the engine owns them), the
    // settings file and environment.
    engine::Channels *channels = &context.channels();
    m_container->overrideWith(channelsProvider, [channels](state::Ref) {
        return std::shared_ptr<engine::Channels>(std::shared_ptr<void>(), channels);
    });
    const AppSettings settings = AppSettings::load();
    m_container->overrideWith(settingsProvider, [settings](state::Ref) { return settings; });
    // The in-call screen goes on the root stack, above the shell.
    m_container->overrideWith(rootPagePushProvider, [](state::Ref) { return rootPagePusher(rootNavigatorKey); });
}

QuorvelApp::~QuorvelApp()
{
    if (m_loaded) {
        rootNavigatorKey.detach(m_context.view().rootObject());
        m_context.view().setSource({});
    }
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_container.reset();
}

QCoro::Task<void> QuorvelApp::run()
{
    QPointer<QuorvelApp> self(this);
    state::Container &c = *m_container;

    // Every key this start reads, asked at once: the router, the API client and the gate then
    // find their answers instead of asking the keyring one after another.
    c.read(sessionStoreProvider)->prefetch();

    // A stored "dev" environment, before anything builds an API client. An unreadable store
    // counts as production.
    try {
        const std::optional<QString> env = co_await c.read(sessionStoreProvider)->environment();
        if (!self)
            co_return;
        if (env == storedEnvText(AppEnv::dev))
            c.notifier(envProvider).restore();
    } catch (...) {
        diagnostic(QStringLiteral("Ambiente non letto, si usa la produzione: ") + describeException(std::current_exception()));
    }
    if (!self)
        co_return;
    // What the home gate draws first, read while the first frame is drawn: with both at hand
    // its first frame is the shell of the chosen site.
    c.read(selectedSiteIdProvider);
    QCoro::Task<void> keptRead = keptSitesAtStartRead(&c, std::chrono::milliseconds(250));

    std::shared_ptr<PushService> push = c.read(pushServiceProvider);
    bool pushStarted = false;
    try {
        pushStarted = co_await push->init();
    } catch (...) {
        diagnostic(QStringLiteral("Push disabilitate: ") + describeException(std::current_exception()));
    }
    if (!self)
        co_return;
    // Crash reports belong to the same hosted service and start only with push; never here.
    Q_UNUSED(pushStarted);

    push::installCallbacks(*push, c, callPageOpener(rootNavigatorKey, c));

    fireAndForget(c.notifier(updateRequiredProvider).check(), QStringLiteral("Controllo versione saltato"));

    co_await std::move(keptRead);
    if (!self)
        co_return;
    const bool ok = show();
    Q_EMIT started(ok);
}

bool QuorvelApp::loadRoot()
{
    QQuickView &view = m_context.view();
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    loadAppFonts(m_context.assetsPath() + QStringLiteral("/fonts"));
    // The app-wide dialog and snack bar hosts sit on the root page, above every route.
    view.setInitialProperties({
        {QStringLiteral("dialogs"), QVariant::fromValue(m_container->read(dialogsProvider).get())},
        {QStringLiteral("snackbar"), QVariant::fromValue(m_container->read(snackbarProvider).get())},
    });
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/Quorvel/RootPage.qml")));
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        for (const auto &e : view.errors())
            diagnostic(e.toString());
        view.setSource({});
        return false;
    }
    m_loaded = true;
    rootNavigatorKey.attach(view.rootObject());
    // The pages of a usual start, compiled on the engine's loader thread while the first frame
    // is drawn and the keyring answers; making them later finds their types ready.
    for (const char *page : {"features/home/HomeGate.qml", "features/home/HomeTab.qml"})
        m_preloads.push_back(std::make_unique<QQmlComponent>(view.engine(), moduleFile(page), QQmlComponent::Asynchronous));
    return true;
}

bool QuorvelApp::show()
{
    QQuickItem *root = m_context.view().rootObject();
    if (!root)
        return false;
    // The first read of the router starts at "/" and so restores the session.
    std::shared_ptr<Router> router = m_container->read(routerProvider);
    root->setProperty("router", QVariant::fromValue(router.get()));
    m_shown = true;
    return true;
}

namespace {

QCoro::Task<void> warmKeptSites(std::shared_ptr<LocalStore> store)
{
    co_await keptSites(std::move(store), QString());  // whoever's list it is: only the reading counts
}

}  // namespace

void *startApp(engine::AppContext &context)
{
    auto *app = new QuorvelApp(context);
    // The local store opens its file on its worker at its first job. Asked for the kept site
    // list now, it opens while the root page loads and the first frame is drawn; the home gate's
    // read of that list then finds it open and the list in its cache.
    fireAndForget(warmKeptSites(app->container().read(localStoreProvider)), QStringLiteral("Apertura dell'archivio locale"));
    // A host that registers its plug-ins before the app starts gets the keyring read while the
    // root page loads; otherwise the first turn of the event loop asks.
    if (context.channels().serves(engine::channel::secureStorage))
        app->container().read(sessionStoreProvider)->prefetch();
    if (!app->loadRoot()) {
        delete app;
        return nullptr;
    }
    // A host may register its plug-ins only after this entry point returns: everything else that
    // calls a channel starts on the first turn of the event loop.
    QTimer::singleShot(0, app, [app] { fireAndForget(app->run(), QStringLiteral("Avvio dell'app")); });
    return app;
}

void stopApp(void *handle) { delete static_cast<QuorvelApp *>(handle); }

}  // namespace qv
