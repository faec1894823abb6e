#include "router/router.h"

#include <QJSEngine>

#include "base/async.h"
#include "features/routes.h"

namespace qv {

namespace {

constexpr int kRedirectLimit = 5;

const Router::Route *findRoute(const QString &location)
{
    for (const Router::Route &r : Router::routes())
        if (r.path == location)
            return &r;
    return nullptr;
}

}  // namespace

std::optional<QString> routeRedirect(const std::optional<UpdateInfo> &update, const SessionState &session,
                                     const QString &location)
{
    const QString splash = QStringLiteral("/splash");
    const QString login = QStringLiteral("/login");
    const QString update_ = QStringLiteral("/aggiorna");
    if (update)
        return location == update_ ? std::nullopt : std::optional<QString>(update_);
    if (isRestoring(session))
        return location == splash ? std::nullopt : std::optional<QString>(splash);
    if (isSignedOut(session))
        return location == login ? std::nullopt : std::optional<QString>(login);
    if (location == splash || location == login)
        return QStringLiteral("/");
    return std::nullopt;
}

const QList<Router::Route> &Router::routes()
{
    static const QList<Route> table{
        {QStringLiteral("/splash"), moduleFile("router/SplashPage.qml"), {}},
        loginRoute(),
        updateRoute(),
        homeRoute(),
    };
    return table;
}

Router::Router(state::Container &container, QObject *parent) : QObject(parent), m_container(container)
{
    m_session = container.listen(sessionProvider, [this] { bump(); });
    m_update = container.listen(updateRequiredProvider, [this] { bump(); });
    go(QStringLiteral("/"));
}

Router::~Router() { dropUnshownStates(); }

void Router::dropUnshownStates()
{
    // A state handed to a page belongs to that page's engine; one no page ever bound (the
    // location moved on first, or no view runs) has no other owner.
    for (const QPointer<QObject> &state : std::as_const(m_pageStates))
        if (state && !qjsEngine(state.data()))
            delete state.data();
    m_pageStates.clear();
}

void Router::bump()
{
    ++m_refreshCount;
    Q_EMIT refreshCountChanged();
    refresh();
}

void Router::refresh()
{
    if (!m_location.isEmpty())
        go(m_location);
}

void Router::go(const QString &target)
{
    QString location = target;
    for (int hop = 0; hop <= kRedirectLimit; ++hop) {
        const std::optional<QString> next =
            routeRedirect(m_container.read(updateRequiredProvider), m_container.read(sessionProvider), location);
        if (!next)
            break;
        location = *next;
    }
    const Route *route = findRoute(location);
    if (!route) {
        diagnostic(QStringLiteral("Percorso sconosciuto: ") + location);
        return;
    }
    if (location == m_location)
        return;  // already shown: a refresh that changes nothing keeps the page
    show(*route);
}

void Router::show(const Route &route)
{
    m_location = route.path;
    m_page = route.page;
    dropUnshownStates();
    m_properties = route.properties ? route.properties(m_container) : QVariantMap{};
    if (QObject *state = m_properties.value(QStringLiteral("pageState")).value<QObject *>())
        m_pageStates.append(state);
    m_history.append(m_location);
    Q_EMIT locationChanged();
}

std::shared_ptr<Router> buildRouter(state::Ref ref) { return std::make_shared<Router>(ref.container()); }

}  // namespace qv
