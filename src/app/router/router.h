#pragma once
// The app's URL router: four routes and a redirect that follows the update state and the
// session state. The root page shows the page of the current location on its StackView.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "base/container.h"
#include "base/stream.h"
#include "features/page/page_state.h"
#include "state/app_update.h"
#include "state/session.h"

namespace qv {

// Where to go instead of `location`, or none to stay. The update screen wins over everything;
// otherwise the session decides.
std::optional<QString> routeRedirect(const std::optional<UpdateInfo> &update, const SessionState &session,
                                     const QString &location);

class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QUrl page READ page NOTIFY locationChanged)
    Q_PROPERTY(QVariantMap pageProperties READ pageProperties NOTIFY locationChanged)
    Q_PROPERTY(int refreshCount READ refreshCount NOTIFY refreshCountChanged)
public:
    using Route = PageRoute;
    // "/splash", "/login", "/aggiorna", "/", in this order.
    static const QList<Route> &routes();

    explicit Router(state::Container &container, QObject *parent = nullptr);
    ~Router() override;

    QString location() const { return m_location; }
    QUrl page() const { return m_page; }
    QVariantMap pageProperties() const { return m_properties; }
    int refreshCount() const { return m_refreshCount; }
    // Every location visited, in order (the redirect's targets included).
    const QStringList &history() const { return m_history; }

    // Navigates to `location` through the redirect. An unknown location is refused.
    Q_INVOKABLE void go(const QString &location);
    // Runs the redirect again for the current location.
    void refresh();

Q_SIGNALS:
    void locationChanged();
    void refreshCountChanged();

private:
    void show(const Route &route);
    void bump();
    // Deletes the page states made here that no page took over.
    void dropUnshownStates();

    state::Container &m_container;
    Subscription m_session;
    Subscription m_update;
    QString m_location;
    QUrl m_page;
    QVariantMap m_properties;
    QList<QPointer<QObject>> m_pageStates;
    QStringList m_history;
    int m_refreshCount = 0;
};

std::shared_ptr<Router> buildRouter(state::Ref ref);

// One per container. The first read starts at "/" and, through the session's watchers,
// restores the session.
inline const state::Provider<std::shared_ptr<Router>> routerProvider{"routerProvider", buildRouter};

}  // namespace qv
