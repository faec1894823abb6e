#include "features/home/home_shell.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

#include "base/async.h"
#include "base/clock.h"
#include "core/config.h"
#include "core/format.h"
#include "core/links.h"
#include "features/account/account_section.h"
#include "state/home_sites.h"
#include "state/hub_providers.h"
#include "state/offline_providers.h"
#include "state/print_sources.h"
#include "state/session.h"

namespace qv {

namespace {

const QString kHome = QStringLiteral("home");
const QString kSito = QStringLiteral("sito");

QVariantMap destination(const QString &key, const QString &label, const QString &icon, const QString &selectedIcon)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("selectedIcon"), selectedIcon}};
}

QVariantMap pageRow(const QString &key, const PageOpen &page)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("page"), page.page}, {QStringLiteral("properties"), page.properties}};
}

}  // namespace

QList<ScreenRow> activeFeatureTabs(const UserSite &site)
{
    QList<ScreenRow> tabs;
    for (const ScreenRow &r : screenRows())
        if (!r.tabLabel.isEmpty() && r.gate(site))
            tabs.append(r);
    return tabs;
}

QList<OperativeTab> operativeTabsFor(const UserSite &site)
{
    QList<OperativeTab> out;
    for (const ScreenRow &t : activeFeatureTabs(site))
        out.append({t.icon, t.key, t.tabLabel});
    return out;
}

std::optional<QString> publicSiteAddress(const UserSite &site)
{
    if (site.siteUrl() && !site.siteUrl()->isEmpty())
        return site.siteUrl();
    if (site.subdomainUrl() && !site.subdomainUrl()->isEmpty())
        return site.subdomainUrl();
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

HomeShellState::HomeShellState(state::Container &container, UserSite site, QObject *parent)
    : qv::PageState(container, parent),
      m_site(std::move(site)),
      m_lock(container, m_site.id()),
      m_pages(new KeyedListModel({"key", "page", "properties"}, "key", this)),
      m_badge(new SyncBadgeState(container, m_site.id(), this))
{
    QPointer<HomeShellState> self(this);
    m_dashboard = new HomeTabState(
        container, m_site,
        [self](QString key) {
            if (self)
                self->openTab(key);
        },
        [self](Screen screen) {
            if (self)
                self->pushScreen(screen);
        },
        this);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Pages kept in the tabs stop their periodic work while the app is in the background.
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            m_appActive = state == Qt::ApplicationActive;
            updateActive();
        });
    }
    m_siteTab = new SiteDesktopTabState(container, m_site, this);

    // Watched only to keep the site's background work running while the shell is shown.
    m_connectivity = container.listen(connectivitySyncProvider, [] {});
    m_autoPrint = container.listen(autoPrintProvider(m_site.id()), [] {});
    m_hub = container.listen(hubControllerProvider(m_site.id()), [] {});

    m_lock.watch([this] { rebuild(); });
    m_pushTab = container.listen(pushTabProvider, [this] { takePushRequests(); });
    m_pushAssist = container.listen(pushAssistProvider, [this] { takePushRequests(); });
    rebuild();
    QTimer::singleShot(0, this, [this] {
        if (!shown())
            return;
        // A request raised before the shell was there is carried out now.
        takePushRequests();
        // The site is brought up to date once on showing; later passes come on connectivity
        // changes, pushes and the views that are watched.
        m_container->read(syncEngineProvider)->kick(m_site.id());
    });
}

HomeShellState::~HomeShellState() = default;

QList<ScreenRow> HomeShellState::shownTabs() const
{
    QList<ScreenRow> tabs = activeFeatureTabs(m_site);
    if (!locked())
        return tabs;
    const ShellLockConfig config = m_lock.config().value_or(ShellLockConfig{});
    QList<ScreenRow> allowed;
    for (const ScreenRow &t : tabs)
        if (config.allows(t.key))
            allowed.append(t);
    return allowed.isEmpty() ? tabs : allowed;
}

QStringList HomeShellState::keys() const
{
    QStringList out;
    if (!locked())
        out << kHome << kSito;
    for (const ScreenRow &t : shownTabs())
        out << t.key;
    return out;
}

QString HomeShellState::shownKey() const
{
    const QStringList k = keys();
    return k.contains(m_currentKey) ? m_currentKey : k.value(0);
}

QVariantList HomeShellState::destinations() const
{
    QVariantList out;
    const bool open = !locked();
    if (open)
        out.append(destination(kHome, QStringLiteral("Home"), QStringLiteral("home"), QStringLiteral("home")));
    for (const ScreenRow &t : shownTabs())
        out.append(destination(t.key, t.tabLabel, t.icon, t.selectedIcon));
    if (open)
        out.append(destination(kSito, QStringLiteral("Sito"), QStringLiteral("language"), QStringLiteral("language")));
    return out;
}

bool HomeShellState::lockButtonShown() const
{
    const std::optional<ShellLockConfig> config = m_lock.config();
    return config && config->usable;
}

QString HomeShellState::lockButtonTooltip() const
{
    if (!lockButtonShown())
        return {};
    return locked() ? QStringLiteral("Sblocca la postazione (PIN)") : QStringLiteral("Riblinda la postazione");
}

QString HomeShellState::lockButtonIcon() const { return locked() ? QStringLiteral("lock") : QStringLiteral("lock_open"); }

QColor HomeShellState::lockButtonColor() const { return locked() ? QColor(0xFF57607E) : QColor(0xFFF0B114); }

void HomeShellState::rebuild()
{
    QList<KeyedListModel::Row> rows;
    if (!locked()) {
        rows.append(pageRow(kHome,
                            {moduleFile("features/home/HomeTab.qml"),
                             {{QStringLiteral("pageState"), QVariant::fromValue(static_cast<QObject *>(m_dashboard))}}}));
        rows.append(pageRow(kSito,
                            {moduleFile("features/home/SiteDesktopTab.qml"),
                             {{QStringLiteral("pageState"), QVariant::fromValue(static_cast<QObject *>(m_siteTab))}}}));
    }
    QHash<QString, PageOpen> kept;
    for (const ScreenRow &t : shownTabs()) {
        // A tab page stays with its state while its key stays.
        auto it = m_tabPages.constFind(t.key);
        PageOpen page;
        if (it != m_tabPages.constEnd())
            page = *it;
        else if (m_container)
            page = openScreen(t.screen, *m_container, m_site);
        kept.insert(t.key, page);
        rows.append(pageRow(t.key, page));
    }
    m_tabPages = std::move(kept);
    m_pages->setRows(std::move(rows));
    updateActive();
    // Locked again (five minutes over, "Riblinda", new settings): pages opened meanwhile close.
    const bool nowLocked = locked();
    if (nowLocked && !m_wasLocked)
        Q_EMIT popToRootRequested();
    m_wasLocked = nowLocked;
    Q_EMIT shellChanged();
}

void HomeShellState::select(const QString &key)
{
    Q_EMIT popToRootRequested();
    m_currentKey = key;
    updateActive();
    Q_EMIT shellChanged();
}

void HomeShellState::openTab(const QString &key)
{
    if (!m_lock.lets(key))
        return;
    bool known = key == kHome || key == kSito;
    for (const ScreenRow &t : activeFeatureTabs(m_site))
        known = known || t.key == key;
    if (!known) {
        // A screen that is no tab of the rail opens over the tabs (the contact requests).
        const ScreenRow *row = screenRowForKey(key);
        if (row && row->tabLabel.isEmpty() && row->gate(m_site))
            pushScreen(row->screen);
        return;
    }
    m_currentKey = key;
    updateActive();
    Q_EMIT shellChanged();
}

void HomeShellState::setDepth(int depth)
{
    m_depth = depth;
    while (!m_screensPushed.isEmpty() && m_screensPushed.last().second > depth)
        m_screensPushed.removeLast();
    updateActive();
}

void HomeShellState::updateActive()
{
    const QString shown = shownKey();
    const auto set = [&](QObject *state, const QString &key) {
        if (auto *page = qobject_cast<PageState *>(state))
            page->setActive(this->shown() && m_appActive && m_depth <= 1 && key == shown);
    };
    set(m_dashboard, kHome);
    set(m_siteTab, kSito);
    for (auto it = m_tabPages.cbegin(); it != m_tabPages.cend(); ++it)
        set(it->properties.value(QStringLiteral("pageState")).value<QObject *>(), it.key());
}

void HomeShellState::openAssistant() { pushScreen(Screen::Assistant); }

void HomeShellState::openStation() { pushScreen(Screen::Printers); }

void HomeShellState::pressLock()
{
    if (!lockButtonShown())
        return;
    if (locked())
        start(m_lock.askAndUnlock(), QStringLiteral("Sblocco della postazione"));
    else
        m_lock.relock();
}

void HomeShellState::pageClosed()
{
    PageState::pageClosed();
    updateActive();
    m_connectivity = {};
    m_autoPrint = {};
    m_hub = {};
    m_pushTab = {};
    m_pushAssist = {};
}

void HomeShellState::pushPage(const PageOpen &page)
{
    if (shown() && !page.page.isEmpty())
        Q_EMIT pushRequested(page.page, page.properties);
}

void HomeShellState::pushScreen(Screen screen)
{
    if (!shown() || !screenAllowed(screen, m_site))
        return;
    if (!m_screensPushed.isEmpty() && m_screensPushed.last() == std::pair{screen, m_depth})
        return;
    m_screensPushed.append({screen, m_depth + 1});
    pushPage(openScreen(screen, *m_container, m_site));
}

void HomeShellState::takePushRequests()
{
    if (!shown())
        return;
    state::Container &c = *m_container;
    // Cleared before it is carried out: a request the lock refuses is not kept for later.
    if (const std::optional<QString> tabKey = c.read(pushTabProvider)) {
        c.notifier(pushTabProvider).clear();
        openTab(*tabKey);
    }
    if (c.read(pushAssistProvider)) {
        c.notifier(pushAssistProvider).clear();
        openAssistant();
    }
}

// ---------------------------------------------------------------------------------------------

HomeTabState::HomeTabState(state::Container &container, UserSite site, std::function<void(QString)> openTab,
                           std::function<void(Screen)> openScreen, QObject *parent)
    : qv::PageState(container, parent),
      m_site(std::move(site)),
      m_openTab(std::move(openTab)),
      m_openScreen(std::move(openScreen)),
      m_midnight(new QTimer(this))
{
    // The two days of the agenda start today: at local midnight they move on.
    m_midnight->setSingleShot(true);
    connect(m_midnight, &QTimer::timeout, this, [this] {
        watchAgenda();
        recompute();
    });
    const QString id = m_site.id();
    if (m_site.hasModule(QStringLiteral("prenotazioni")))
        m_config = container.listen(bookingConfigProvider(id), [this] {
            watchAgenda();
            recompute();
        });
    if (m_site.hasModule(QStringLiteral("form-contatto")))
        m_contacts = container.listen(contactsProvider(id), [this] { recompute(); });
    watchAgenda();
    recompute();
    auto *account = new AccountSectionState(container, m_site, this);
    m_account = PageOpen{moduleFile("features/account/AccountSection.qml"),
                         {{QStringLiteral("pageState"), QVariant::fromValue(static_cast<QObject *>(account))}}};
}

AgendaKey HomeTabState::agendaKey() const
{
    const QDateTime now = m_container ? m_container->read(clockProvider)->now() : QDateTime::currentDateTime();
    return AgendaKey{2, isoDay(now.toLocalTime()), m_site.id()};
}

void HomeTabState::watchAgenda()
{
    if (!m_container)
        return;
    if (!bookingsOn()) {
        m_agenda = {};
        m_agendaWatched = false;
        return;
    }
    const AgendaKey key = agendaKey();
    if (m_agendaWatched && key == m_agendaKey)
        return;
    m_agendaKey = key;
    m_agendaWatched = true;
    m_agenda = m_container->listen(agendaProvider(key), [this] { recompute(); });
}

void HomeTabState::scheduleMidnight()
{
    if (!m_container || !bookingsOn()) {
        m_midnight->stop();
        return;
    }
    const QDateTime now = m_container->read(clockProvider)->now().toLocalTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // A second past midnight, so the new day's key is the one read.
    m_midnight->start(int(std::clamp<qint64>(now.msecsTo(midnight) + 1000, 1000, qint64(24) * 3600 * 1000)));
}

bool HomeTabState::bookingsOn() const
{
    if (!m_container || !m_site.hasModule(QStringLiteral("prenotazioni")))
        return false;
    const state::AsyncValue<BookingConfigView> config = m_container->read(bookingConfigProvider(m_site.id()));
    return config.hasValue() && config.value().active();
}

void HomeTabState::recompute()
{
    // Today may have moved on since the agenda was watched.
    if (m_container && m_agendaWatched && agendaKey() != m_agendaKey)
        watchAgenda();
    scheduleMidnight();
    m_upcoming.clear();
    if (m_container && bookingsOn() && m_agendaWatched) {
        const state::AsyncValue<AgendaView> agenda = m_container->read(agendaProvider(m_agendaKey));
        const QDateTime now = m_container->read(clockProvider)->now();
        if (agenda.hasValue())
            for (const BookingRow &b : agenda.value().bookings())
                if (b.isOpen() && !b.isPast(now))
                    m_upcoming.append(b);
    }
    Q_EMIT dashboardChanged();
}

int HomeTabState::unread() const
{
    if (!m_container || !m_site.hasModule(QStringLiteral("form-contatto")))
        return 0;
    const state::AsyncValue<QList<ContactRow>> contacts = m_container->read(contactsProvider(m_site.id()));
    if (!contacts.hasValue())
        return 0;
    int n = 0;
    for (const ContactRow &c : contacts.value())
        n += c.status() == QLatin1String("new") ? 1 : 0;
    return n;
}

QString HomeTabState::title() const
{
    return m_site.businessName() && !m_site.businessName()->isEmpty() ? *m_site.businessName() : m_site.businessType();
}

QString HomeTabState::subtitle() const { return publicSiteAddress(m_site).value_or(QStringLiteral("Sito in preparazione")); }

QString HomeTabState::appointmentsBadge() const
{
    if (!bookingsOn())
        return {};
    const int n = upcomingCount();
    if (n == 0)
        return QStringLiteral("Nessun appuntamento");
    if (n == 1)
        return QStringLiteral("1 appuntamento");
    return QString::number(n) + QStringLiteral(" appuntamenti");
}

QString HomeTabState::unreadBadge() const
{
    const int n = unread();
    if (n <= 0)
        return {};
    return n == 1 ? QStringLiteral("1 da leggere") : QString::number(n) + QStringLiteral(" da leggere");
}

QString HomeTabState::unreadCardText() const
{
    const int n = unread();
    if (n <= 0)
        return {};
    return n == 1 ? QStringLiteral("Hai 1 richiesta da leggere")
                  : QStringLiteral("Hai ") + QString::number(n) + QStringLiteral(" richieste da leggere");
}

bool HomeTabState::agendaLoading() const
{
    if (!m_container || !bookingsOn() || !m_agendaWatched)
        return false;
    return m_container->read(agendaProvider(m_agendaKey)).isLoading();
}

QVariantList HomeTabState::bookings() const
{
    QVariantList out;
    // The clock gives UTC: today is the local day.
    const QDateTime now = (m_container ? m_container->read(clockProvider)->now() : QDateTime::currentDateTime()).toLocalTime();
    for (const BookingRow &b : m_upcoming.mid(0, 4)) {
        out.append(
            QVariantMap{{QStringLiteral("id"), b.id()},
                        {QStringLiteral("day"), sameDay(b.startAt().toLocalTime(), now) ? QStringLiteral("oggi")
                                                                                         : QStringLiteral("dom.")},
                        {QStringLiteral("time"), timeLabel(b.startAt())},
                        {QStringLiteral("name"), b.name()},
                        {QStringLiteral("service"), b.serviceName()},
                        {QStringLiteral("pending"), b.status() == QLatin1String("pending")}});
    }
    return out;
}

QVariantList HomeTabState::moduleCards() const
{
    struct Card {
        Screen screen;
        const char *eyebrow, *icon, *title, *subtitle;
    };
    static const Card cards[] = {
        {Screen::Menu, "Menù del ristorante", "restaurant_menu", "Gestisci il menù", "Segna i piatti terminati per oggi"},
        {Screen::Tavoli, "Ordini al tavolo", "table_restaurant", "Mappa del locale",
         "Comande dei camerieri, conti e chiusura tavoli"},
        {Screen::Orders, "Ordini", "shopping_bag", "Gestisci gli ordini", "Bacheca, produzione del giorno e catalogo"},
        {Screen::Reservations, "Prenota al ristorante", "restaurant", "Agenda dei tavoli",
         "Conferma le prenotazioni e gestisci la lista d'attesa"},
        {Screen::Whatsapp, "WhatsApp", "chat_bubble", "Chat WhatsApp", "Rispondi ai messaggi dei clienti"},
        {Screen::Voce, "Voce", "call", "Ricezione chiamate", "Numero, centralino e storico delle chiamate"},
        {Screen::News, "News ed eventi", "campaign", "News ed eventi", "Novità, promozioni ed eventi sul sito"},
        {Screen::Viaggi, "Vetrina viaggi", "flight_takeoff", "Vetrina viaggi", "Schede viaggio del tuo sito"},
        {Screen::Presence, "Presenza online", "travel_explore", "Presenza online", "Punteggio, promemoria e novità dai tuoi post"},
        {Screen::Clienti, "Clienti", "people", "Rubrica clienti", "Contatti e storico dei tuoi clienti"},
        {Screen::SearchPerformance, "Google", "search", "Come ti trovano su Google", "Quante volte appari e cosa cercano"},
        {Screen::Contacts, "Richieste", "mark_email_unread", "Richieste dal sito", "Messaggi ricevuti dal modulo contatti"},
    };
    QVariantList out;
    const int n = unread();
    for (const Card &c : cards) {
        if (!screenAllowed(c.screen, m_site))
            continue;
        out.append(QVariantMap{
            {QStringLiteral("eyebrow"), QString::fromUtf8(c.eyebrow)},
            {QStringLiteral("icon"), QLatin1String(c.icon)},
            {QStringLiteral("title"), QString::fromUtf8(c.title)},
            {QStringLiteral("subtitle"), QString::fromUtf8(c.subtitle)},
            {QStringLiteral("screen"), int(c.screen)},
            {QStringLiteral("key"), screenRow(c.screen).key},
            {QStringLiteral("badge"), c.screen == Screen::Contacts && n > 0 ? QString::number(n) : QString()}});
    }
    return out;
}

QVariantList HomeTabState::shortcuts() const
{
    QVariantList out;
    const auto row = [&out](const char *key, const char *label, const char *icon) {
        out.append(QVariantMap{{QStringLiteral("key"), QLatin1String(key)},
                               {QStringLiteral("label"), QString::fromUtf8(label)},
                               {QStringLiteral("icon"), QLatin1String(icon)}});
    };
    row("orari", "Cambia orari di apertura", "schedule");
    if (publicSiteAddress(m_site))
        row("sito", "Apri il sito pubblico", "open_in_new");
    if (m_site.isOwner())
        row("moduli", "Moduli e abbonamento", "extension");
    return out;
}

void HomeTabState::openCard(int screen)
{
    for (const ScreenRow &r : screenRows())
        if (int(r.screen) == screen && m_openScreen && shown())
            m_openScreen(r.screen);
}

void HomeTabState::openShortcut(const QString &key)
{
    if (key == QLatin1String("orari")) {
        if (m_openTab)
            m_openTab(kSito);
    } else if (key == QLatin1String("sito")) {
        // Only as http or https, "https://" added when the address has no scheme.
        if (const QUrl link = siteAddressLink(m_site); !link.isEmpty() && m_container)
            openLink(*m_container, link);
    } else if (key == QLatin1String("moduli") && m_site.isOwner() && m_openScreen) {
        m_openScreen(Screen::Modules);
    }
}

void HomeTabState::openUnread()
{
    if (m_openScreen)
        m_openScreen(Screen::Contacts);
}

void HomeTabState::openAgenda()
{
    if (m_openTab)
        m_openTab(QStringLiteral("agenda"));
}

void HomeTabState::openSearch()
{
    if (m_openScreen)
        m_openScreen(Screen::Search);
}

void HomeTabState::refresh()
{
    if (!m_container)
        return;
    state::Container &c = *m_container;
    c.invalidate(sitesProvider);
    c.invalidate(homeSitesProvider);
    if (m_agendaWatched)
        c.invalidate(agendaProvider(m_agendaKey));
    c.invalidate(contactsProvider(m_site.id()));
    c.invalidate(bookingConfigProvider(m_site.id()));
    // Today may have moved on since the page was built.
    watchAgenda();
    recompute();
}

// ---------------------------------------------------------------------------------------------

SiteDesktopTabState::SiteDesktopTabState(state::Container &container, UserSite site, QObject *parent)
    : qv::PageState(container, parent), m_site(std::move(site))
{}

QString SiteDesktopTabState::title() const
{
    return m_site.businessName() && !m_site.businessName()->isEmpty() ? *m_site.businessName() : QStringLiteral("Il tuo sito");
}

bool SiteDesktopTabState::canOpen() const { return !siteAddressLink(m_site).isEmpty(); }

void SiteDesktopTabState::openSite()
{
    if (const QUrl link = siteAddressLink(m_site); !link.isEmpty() && m_container)
        openLink(*m_container, link);
}

}  // namespace qv
