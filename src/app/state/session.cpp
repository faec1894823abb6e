#include "state/session.h"

#include <QTimer>

#include "base/async.h"
#include "core/push_service.h"

namespace qv {

const state::Provider<std::shared_ptr<SessionStore>> sessionStoreProvider{
    "sessionStoreProvider",
    [](state::Ref ref) { return std::make_shared<SessionStore>(ref.watch(channelsProvider), ref.watch(clockProvider)); }};

const state::Provider<Http> apiClientProvider{"apiClientProvider", buildApiClient};

const state::NotifierProvider<SessionNotifier> sessionProvider{"sessionProvider",
                                                               [](state::Ref) { return std::make_unique<SessionNotifier>(); }};

const state::NotifierProvider<EnvNotifier> envProvider{"envProvider", [](state::Ref) { return std::make_unique<EnvNotifier>(); }};

const state::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    "authRepositoryProvider", [](state::Ref ref) { return std::make_shared<AuthRepository>(ref.watch(apiClientProvider)); }};

const state::Provider<std::shared_ptr<SitesRepository>> sitesRepositoryProvider{
    "sitesRepositoryProvider", [](state::Ref ref) { return std::make_shared<SitesRepository>(ref.watch(apiClientProvider)); }};

const state::FutureProvider<QList<UserSite>> sitesProvider{"sitesProvider", loadSites, false};

const state::NotifierProvider<SelectedSiteNotifier> selectedSiteIdProvider{
    "selectedSiteIdProvider", [](state::Ref) { return std::make_unique<SelectedSiteNotifier>(); }};

const state::NotifierProvider<PushTabNotifier> pushTabProvider{"pushTabProvider",
                                                               [](state::Ref) { return std::make_unique<PushTabNotifier>(); }};

const state::NotifierProvider<PushAssistNotifier> pushAssistProvider{
    "pushAssistProvider", [](state::Ref) { return std::make_unique<PushAssistNotifier>(); }};

namespace {

QCoro::Task<void> forceLogoutIn(QPointer<state::Container> container)
{
    if (!container)
        co_return;
    co_await container->notifier(sessionProvider).forceLogout();
}

}  // namespace

Http buildApiClient(state::Ref ref)
{
    const AppEnv env = ref.watch(envProvider);
    std::shared_ptr<SessionStore> store = ref.watch(sessionStoreProvider);
    const QString base = AppConfig::baseFor(env, ref.read(settingsProvider));
    QPointer<state::Container> container(&ref.container());
    ApiClient::Options options;
    options.clock = ref.read(clockProvider);
    auto client = std::make_shared<ApiClient>(
        std::move(store), base, [container]() { return forceLogoutIn(container); }, options);
    std::weak_ptr<ApiClient> weak = client;
    ref.onDispose([weak] {
        if (auto old = weak.lock())
            old->retire();
    });
    return client;
}

QCoro::Task<QList<UserSite>> loadSites(state::Ref ref)
{
    const bool signedIn = isSignedIn(ref.watch(sessionProvider));
    std::shared_ptr<SitesRepository> repository = ref.watch(sitesRepositoryProvider);
    if (!signedIn)
        co_return QList<UserSite>{};
    co_return co_await repository->mySites();
}

// ---------------------------------------------------------------------------------------------

SessionState SessionNotifier::build(state::Ref ref)
{
    m_container = &ref.container();
    // Restored right after, so the first state everyone sees is SessionLoading.
    QTimer::singleShot(0, this, [this] { fireAndForget(restore(), QStringLiteral("Ripristino della sessione")); });
    return SessionLoading{};
}

QCoro::Task<void> SessionNotifier::restore()
{
    QPointer<SessionNotifier> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::optional<QString> token, email, name;
    try {
        std::shared_ptr<SessionStore> store = c->read(sessionStoreProvider);
        token = co_await store->token();
        if (token) {
            email = co_await store->email();
            name = co_await store->name();
        }
    } catch (...) {
        // An unreadable store counts as no session: the app must not stay on the splash.
        diagnostic(QStringLiteral("Sessione non ripristinata: ") + describeException(std::current_exception()));
        token.reset();
    }
    if (!self || !isRestoring(state()))
        co_return;  // signed in or out meanwhile
    if (!token) {
        setState(SessionUnauthenticated{});
        co_return;
    }
    setState(SessionAuthenticated{email, name});
    co_await registerPush();
}

QCoro::Task<void> SessionNotifier::registerPush()
{
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<PushService> push = c->read(pushServiceProvider);
    co_await push->registerDevice(c->read(apiClientProvider));
}

QCoro::Task<bool> SessionNotifier::loginWithPassword(QString email, QString password)
{
    QPointer<SessionNotifier> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return false;
    std::shared_ptr<SessionStore> store = c->read(sessionStoreProvider);
    std::shared_ptr<AuthRepository> auth = c->read(authRepositoryProvider);
    const std::optional<QString> deviceToken = co_await store->deviceToken();
    const PasswordLogin login = co_await auth->loginWithPassword(email, password, deviceToken);
    if (login.otpRequired)
        co_return true;
    const OtpSession &session = *login.session;
    const QString signedEmail = session.email.value_or(email);
    co_await store->saveSession(session.token, signedEmail, session.name, std::nullopt);
    if (!self)
        co_return false;
    setState(SessionAuthenticated{signedEmail, session.name});
    co_await registerPush();
    co_return false;
}

QCoro::Task<void> SessionNotifier::requestOtp(QString email)
{
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<AuthRepository> auth = c->read(authRepositoryProvider);
    co_await auth->requestOtp(email);
}

QCoro::Task<void> SessionNotifier::verifyOtp(QString email, QString code)
{
    QPointer<SessionNotifier> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<SessionStore> store = c->read(sessionStoreProvider);
    std::shared_ptr<AuthRepository> auth = c->read(authRepositoryProvider);
    const OtpSession session = co_await auth->verifyOtp(email, code);
    const QString signedEmail = session.email.value_or(email);
    co_await store->saveSession(session.token, signedEmail, session.name, session.deviceToken);
    if (!self)
        co_return;
    setState(SessionAuthenticated{signedEmail, session.name});
    co_await registerPush();
}

QCoro::Task<void> SessionNotifier::logout()
{
    QPointer<SessionNotifier> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<PushService> push = c->read(pushServiceProvider);
    co_await push->unregisterDevice(c->read(apiClientProvider));
    if (self)
        co_await forceLogout();
}

QCoro::Task<void> SessionNotifier::forceLogout()
{
    QPointer<SessionNotifier> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<SessionStore> store = c->read(sessionStoreProvider);
    try {
        co_await store->clearSession();
    } catch (...) {
        diagnostic(QStringLiteral("Sessione non cancellata dall'archivio sicuro: ") +
                   describeException(std::current_exception()));
    }
    if (self && !isSignedOut(state()))
        setState(SessionUnauthenticated{});
}

// ---------------------------------------------------------------------------------------------

AppEnv EnvNotifier::build(state::Ref ref)
{
    m_container = &ref.container();
    return AppEnv::prod;
}

QCoro::Task<void> EnvNotifier::set(AppEnv env)
{
    QPointer<EnvNotifier> self(this);
    QPointer<state::Container> c = m_container;
    if (!c || env == state())
        co_return;
    std::shared_ptr<SessionStore> store = c->read(sessionStoreProvider);
    co_await store->saveEnvironment(storedEnvText(env));
    if (!c)
        co_return;
    co_await c->notifier(sessionProvider).forceLogout();
    if (self)
        setState(env);
}

QCoro::Task<AppEnv> EnvNotifier::toggle()
{
    const AppEnv next = state() == AppEnv::dev ? AppEnv::prod : AppEnv::dev;
    co_await set(next);
    co_return next;
}

// ---------------------------------------------------------------------------------------------

std::optional<QString> SelectedSiteNotifier::build(state::Ref ref)
{
    m_container = &ref.container();
    QTimer::singleShot(0, this, [this] { fireAndForget(loadStored(), QStringLiteral("Sito scelto")); });
    return std::nullopt;
}

QCoro::Task<void> SelectedSiteNotifier::loadStored()
{
    QPointer<SelectedSiteNotifier> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::optional<QString> stored;
    try {
        stored = co_await c->read(sessionStoreProvider)->selectedSiteId();
    } catch (...) {
        diagnostic(QStringLiteral("Sito scelto non letto: ") + describeException(std::current_exception()));
    }
    if (self && stored && !m_chosen && !state())
        setState(stored);
}

QCoro::Task<void> SelectedSiteNotifier::select(std::optional<QString> id)
{
    m_chosen = true;
    setState(id);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<SessionStore> store = c->read(sessionStoreProvider);
    co_await store->saveSelectedSite(std::move(id));
}

}  // namespace qv
