#pragma once
// The shell of the working app for one site: the rail with the site's tabs, the content area
// with every tab's page kept mounted, the pages pushed over them, the sync badge, the
// workstation lock and the tab and assistant requests of notifications. While it lives it
// keeps the site's background work running (connectivity sync, hub control, auto-print).
// Beside it the dashboard ("home") and the site tab ("sito").

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include "base/container.h"
#include "base/keyed_list_model.h"
#include "base/stream.h"
#include "features/home/shell_lock.h"
#include "features/page/page_state.h"
#include "features/screens/screen_registry.h"
#include "features/sync/sync_badge.h"
#include "models/booking.h"
#include "models/user_site.h"
#include "state/data_providers.h"

namespace qv {

// The site's feature tabs, in the rail's order: the registry's tab rows its gates let through.
QList<ScreenRow> activeFeatureTabs(const UserSite &site);

struct OperativeTab {
    QString icon;
    QString key;
    QString label;
    bool operator==(const OperativeTab &) const = default;
};
// The sections a locked workstation may be allowed to open.
QList<OperativeTab> operativeTabsFor(const UserSite &site);

class HomeTabState;
class SiteDesktopTabState;

class HomeShellState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the home gate makes the shell's state")
    Q_PROPERTY(QString siteId READ siteId CONSTANT)
    // Rail destinations in order: key, label, icon, selectedIcon.
    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY shellChanged)
    Q_PROPERTY(QString shownKey READ shownKey NOTIFY shellChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY shellChanged)
    Q_PROPERTY(bool lockButtonShown READ lockButtonShown NOTIFY shellChanged)
    Q_PROPERTY(QString lockButtonTooltip READ lockButtonTooltip NOTIFY shellChanged)
    Q_PROPERTY(QString lockButtonIcon READ lockButtonIcon NOTIFY shellChanged)
    Q_PROPERTY(QColor lockButtonColor READ lockButtonColor NOTIFY shellChanged)
    // The tab pages, kept while their key stays: key, page, properties.
    Q_PROPERTY(qv::KeyedListModel *pages READ pages CONSTANT)
    Q_PROPERTY(qv::SyncBadgeState *badge READ badge CONSTANT)
public:
    HomeShellState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~HomeShellState() override;

    const UserSite &site() const { return m_site; }
    QString siteId() const { return m_site.id(); }
    QVariantList destinations() const;
    QString shownKey() const;
    QString currentKey() const { return m_currentKey; }
    QStringList keys() const;
    bool locked() const { return m_lock.locked(); }
    bool lockButtonShown() const;
    QString lockButtonTooltip() const;
    QString lockButtonIcon() const;
    QColor lockButtonColor() const;
    KeyedListModel *pages() const { return m_pages; }
    SyncBadgeState *badge() const { return m_badge; }
    HomeTabState *dashboard() const { return m_dashboard; }
    SiteDesktopTabState *siteTab() const { return m_siteTab; }

    // A choice in the rail: closes what is pushed over the tabs, then shows the tab.
    Q_INVOKABLE void select(const QString &key);
    // A tab request (dashboard, notifications): pushed pages stay. A key of a screen that is
    // no tab (the contact requests) pushes that screen.
    Q_INVOKABLE void openTab(const QString &key);
    // The content navigator's depth, from the view: pages over the tabs cover them.
    Q_INVOKABLE void setDepth(int depth);
    Q_INVOKABLE void openAssistant();
    Q_INVOKABLE void openStation();
    Q_INVOKABLE void pressLock();
    // Shows `page` in the content area.
    void pushPage(const PageOpen &page);
    // The screen's page; asked again while the page it pushed last is on top, nothing (a second
    // click of the same button).
    void pushScreen(Screen screen);
    // The shell went away: its site's background work is let go at once.
    void pageClosed() override;

Q_SIGNALS:
    void shellChanged();
    void pushRequested(const QUrl &page, const QVariantMap &properties);
    void popToRootRequested();

private:
    void rebuild();
    QList<ScreenRow> shownTabs() const;
    void takePushRequests();
    void updateActive();

    UserSite m_site;
    QString m_currentKey = QStringLiteral("home");
    ShellLock m_lock;
    bool m_wasLocked = false;
    int m_depth = 1;
    bool m_appActive = true;
    QList<std::pair<Screen, int>> m_screensPushed;  // each with the depth it was pushed to
    QHash<QString, PageOpen> m_tabPages;          // the shown feature tabs' pages, by key
    KeyedListModel *m_pages;
    SyncBadgeState *m_badge;
    HomeTabState *m_dashboard;
    SiteDesktopTabState *m_siteTab;
    Subscription m_connectivity;
    Subscription m_autoPrint;
    Subscription m_hub;
    Subscription m_pushTab;
    Subscription m_pushAssist;
};

// The dashboard.
class HomeTabState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shell makes the dashboard's state")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool bookingsOn READ bookingsOn NOTIFY dashboardChanged)
    Q_PROPERTY(QString appointmentsBadge READ appointmentsBadge NOTIFY dashboardChanged)
    Q_PROPERTY(QString unreadBadge READ unreadBadge NOTIFY dashboardChanged)
    Q_PROPERTY(QString unreadCardText READ unreadCardText NOTIFY dashboardChanged)
    Q_PROPERTY(bool agendaLoading READ agendaLoading NOTIFY dashboardChanged)
    Q_PROPERTY(bool showsNoUpcoming READ showsNoUpcoming NOTIFY dashboardChanged)
    Q_PROPERTY(bool showsAgendaLink READ showsAgendaLink NOTIFY dashboardChanged)
    // The first four: day ("oggi" / "dom."), time, name, service, pending.
    Q_PROPERTY(QVariantList bookings READ bookings NOTIFY dashboardChanged)
    // eyebrow, icon, title, subtitle, screen, badge ("" for none).
    Q_PROPERTY(QVariantList moduleCards READ moduleCards NOTIFY dashboardChanged)
    // key, label, icon.
    Q_PROPERTY(QVariantList shortcuts READ shortcuts CONSTANT)
    // The account block at the end, with its properties; none while it is not available.
    Q_PROPERTY(bool hasAccountBlock READ hasAccountBlock CONSTANT)
    Q_PROPERTY(QUrl accountBlock READ accountBlock CONSTANT)
    Q_PROPERTY(QVariantMap accountProperties READ accountProperties CONSTANT)
public:
    // `openTab` shows a tab, `openScreen` pushes a screen's page.
    HomeTabState(state::Container &container, UserSite site, std::function<void(QString)> openTab,
                 std::function<void(Screen)> openScreen, QObject *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    bool bookingsOn() const;
    int upcomingCount() const { return int(m_upcoming.size()); }
    int unread() const;
    QString appointmentsBadge() const;
    QString unreadBadge() const;
    QString unreadCardText() const;
    bool agendaLoading() const;
    bool showsNoUpcoming() const { return !agendaLoading() && m_upcoming.isEmpty(); }
    bool showsAgendaLink() const { return !m_upcoming.isEmpty(); }
    QVariantList bookings() const;
    QVariantList moduleCards() const;
    QVariantList shortcuts() const;
    bool hasAccountBlock() const { return !m_account.page.isEmpty(); }
    QUrl accountBlock() const { return m_account.page; }
    QVariantMap accountProperties() const { return m_account.properties; }

    // A card's screen (its `screen` value of moduleCards).
    Q_INVOKABLE void openCard(int screen);
    Q_INVOKABLE void openShortcut(const QString &key);
    Q_INVOKABLE void openUnread();
    Q_INVOKABLE void openAgenda();
    Q_INVOKABLE void openSearch();
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void dashboardChanged();

private:
    void recompute();
    AgendaKey agendaKey() const;
    void watchAgenda();
    void scheduleMidnight();

    UserSite m_site;
    std::function<void(QString)> m_openTab;
    std::function<void(Screen)> m_openScreen;
    QList<BookingRow> m_upcoming;
    AgendaKey m_agendaKey;
    bool m_agendaWatched = false;
    PageOpen m_account;
    Subscription m_config;
    Subscription m_agenda;
    Subscription m_contacts;
    QTimer *m_midnight;
};

// The site tab: the public web site is seen and changed in the browser.
class SiteDesktopTabState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shell makes the site tab's state")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool canOpen READ canOpen CONSTANT)
public:
    SiteDesktopTabState(state::Container &container, UserSite site, QObject *parent = nullptr);
    QString title() const;
    bool canOpen() const;
    Q_INVOKABLE void openSite();

private:
    UserSite m_site;
};

// The address of the site's public pages: siteUrl, else subdomainUrl.
std::optional<QString> publicSiteAddress(const UserSite &site);

}  // namespace qv
