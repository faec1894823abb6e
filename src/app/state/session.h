#pragma once
// The login session, the API environment, the chosen site, and the data sources that build
// the API client and the sign-in REST clients on them. Push part: the two one-shot requests
// that notifications raise for the home shell.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "core/api_client.h"
#include "core/config.h"
#include "core/session_store.h"
#include "data/auth_repository.h"
#include "data/sites_repository.h"
#include "models/user_site.h"

namespace qv {

struct SessionLoading {
    bool operator==(const SessionLoading &) const = default;
};
struct SessionUnauthenticated {
    bool operator==(const SessionUnauthenticated &) const = default;
};
struct SessionAuthenticated {
    std::optional<QString> email;  // after a restore: what was stored, possibly nothing
    std::optional<QString> name;
    bool operator==(const SessionAuthenticated &) const = default;
};
using SessionState = std::variant<SessionLoading, SessionUnauthenticated, SessionAuthenticated>;

inline bool isSignedIn(const SessionState &s) { return std::holds_alternative<SessionAuthenticated>(s); }
inline bool isSignedOut(const SessionState &s) { return std::holds_alternative<SessionUnauthenticated>(s); }
inline bool isRestoring(const SessionState &s) { return std::holds_alternative<SessionLoading>(s); }

class SessionNotifier : public QObject, public state::Notifier<SessionState> {
    Q_OBJECT
public:
    // True when the service wants the e-mailed code as well (nothing stored then).
    QCoro::Task<bool> loginWithPassword(QString email, QString password);
    QCoro::Task<void> requestOtp(QString email);
    QCoro::Task<void> verifyOtp(QString email, QString code);
    // Push unregistration, then forceLogout.
    QCoro::Task<void> logout();
    // Clears the stored session and signs out. The state is signed out afterwards even when the
    // store could not be cleared (a diagnostic line says so).
    QCoro::Task<void> forceLogout();

public:
    SessionState build(state::Ref ref) override;

private:
    QCoro::Task<void> restore();
    QCoro::Task<void> registerPush();
    QPointer<state::Container> m_container;
};

class EnvNotifier : public QObject, public state::Notifier<AppEnv> {
    Q_OBJECT
public:
    // Start-up only: dev without writing the store or logging out.
    void restore() { setState(AppEnv::dev); }
    // Stores the choice, logs out, then switches. Nothing for the current environment.
    QCoro::Task<void> set(AppEnv env);
    QCoro::Task<AppEnv> toggle();

public:
    AppEnv build(state::Ref ref) override;

private:
    QPointer<state::Container> m_container;
};

class SelectedSiteNotifier : public QObject, public state::Notifier<std::optional<QString>> {
    Q_OBJECT
public:
    // Sets the state at once, then stores it.
    QCoro::Task<void> select(std::optional<QString> id);

public:
    std::optional<QString> build(state::Ref ref) override;

private:
    QCoro::Task<void> loadStored();
    QPointer<state::Container> m_container;
    bool m_chosen = false;
};

// One-shot request of a home-shell tab, raised by an opened notification.
class PushTabNotifier : public state::Notifier<std::optional<QString>> {
public:
    void set(std::optional<QString> tab) { setState(std::move(tab)); }
    void clear() { setState(std::nullopt); }

public:
    std::optional<QString> build(state::Ref) override { return std::nullopt; }
};

// One-shot request to open the assistant.
class PushAssistNotifier : public state::Notifier<bool> {
public:
    void request() { setState(true); }
    void clear() { setState(false); }

public:
    bool build(state::Ref) override { return false; }
};

Http buildApiClient(state::Ref ref);
QCoro::Task<QList<UserSite>> loadSites(state::Ref ref);

extern const state::Provider<std::shared_ptr<SessionStore>> sessionStoreProvider;
// Rebuilt when the environment or the store changes; the old client is dropped, not closed.
extern const state::Provider<Http> apiClientProvider;
extern const state::NotifierProvider<SessionNotifier> sessionProvider;
extern const state::NotifierProvider<EnvNotifier> envProvider;
extern const state::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;
extern const state::Provider<std::shared_ptr<SitesRepository>> sitesRepositoryProvider;
// Loads again on every change of the session state; signed out there are no sites to ask for.
extern const state::FutureProvider<QList<UserSite>> sitesProvider;
extern const state::NotifierProvider<SelectedSiteNotifier> selectedSiteIdProvider;

extern const state::NotifierProvider<PushTabNotifier> pushTabProvider;
extern const state::NotifierProvider<PushAssistNotifier> pushAssistProvider;

}  // namespace qv
