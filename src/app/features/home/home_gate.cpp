#include "features/home/home_gate.h"

#include <QTimer>

#include "base/async.h"
#include "core/api_client.h"
#include "core/config.h"
#include "core/qv_snackbar.h"
#include "features/home/home_shell.h"
#include "features/routes.h"
#include "offline/local_store.h"
#include "plugin_channels.h"
#include "state/offline_providers.h"
#include "state/session.h"

namespace qv {

namespace {

// Keeps the chosen site with the device's copy of the list; none forgets it.
QCoro::Task<void> keepSelection(QPointer<state::Container> c, std::optional<QString> siteId)
{
    if (!c)
        co_return;
    const SessionState session = c->read(sessionProvider);
    if (!isSignedIn(session))
        co_return;
    QCoro::Task<void> kept = keepSelectedSite(c->read(localStoreProvider), keptSitesOwner(session), std::move(siteId));
    co_await std::move(kept);
}

// The device's copy of the signed-in account's sites, handed to the gate while the cloud's
// list is on its way.
QCoro::Task<void> readKeptForGate(QPointer<HomeGateState> gate, std::shared_ptr<LocalStore> store, QString owner)
{
    QCoro::Task<std::optional<HomeSites>> read = keptSitesToShow(std::move(store), std::move(owner));
    std::optional<HomeSites> kept = co_await std::move(read);
    if (gate && kept)
        gate->showKeptWhileLoading(std::move(*kept));
}

}  // namespace

PageRoute homeRoute() { return pageRoute<HomeGateState>(QStringLiteral("/"), "features/home/HomeGate.qml"); }

HomeGateState::HomeGateState(state::Container &container, QObject *parent) : qv::PageState(container, parent)
{
    m_sitesWatch = container.listen(homeSitesProvider, [this] { update(); });
    m_selected = container.read(selectedSiteIdProvider);
    m_selectedWatch = container.listen(selectedSiteIdProvider, [this] { onSelection(); });
    // A device that kept this account's sites draws their shell at once; the cloud's list,
    // when it comes, takes over (the same site keeps the same shell).
    const SessionState session = container.read(sessionProvider);
    if (isSignedIn(session) && !container.read(homeSitesProvider).hasValue()) {
        // Read at start, it is drawn right away; otherwise it is read now.
        m_keptWhileLoading = takeKeptSitesAtStart(container);
        if (!m_keptWhileLoading)
            start(readKeptForGate(this, container.read(localStoreProvider), keptSitesOwner(session)),
                  QStringLiteral("Elenco dei siti salvato"));
    }
    m_channels = container.read(channelsProvider);
    if (m_channels)
        m_connectivity = m_channels->listen(engine::channel::connectivityChanges, this,
                                            [this](const QVariant &event) { onConnectivity(event.toStringList()); });
    update();
}

HomeGateState::~HomeGateState() { stopListening(); }

void HomeGateState::stopListening()
{
    if (m_channels && m_connectivity)
        m_channels->unlisten(engine::channel::connectivityChanges, m_connectivity);
    m_channels.reset();
}

void HomeGateState::pageClosed()
{
    PageState::pageClosed();
    m_sitesWatch = {};
    m_selectedWatch = {};
    stopListening();
    endShell();
}

void HomeGateState::onConnectivity(const QStringList &kinds)
{
    if (!isConnected(kinds) || !shown())
        return;
    // The shell or the picker shows the list kept on the device, or the shell's last refresh
    // failed: the connection is back, ask the cloud again. A refresh that fails keeps the shell.
    const state::AsyncValue<HomeSites> sites = m_container->read(homeSitesProvider);
    if (sites.isLoading())
        return;
    const bool keptShown = sites.hasValue() && sites.value().kept;
    if ((m_face == Shell && (keptShown || !sites.hasValue())) || (m_face == Picker && keptShown))
        m_container->invalidate(homeSitesProvider);
}

void HomeGateState::onSelection()
{
    if (!shown())
        return;
    const std::optional<QString> selected = m_container->read(selectedSiteIdProvider);
    if (m_selected && !selected) {
        // The selection was cleared ("Cambia sito"): the device's choice goes too, or it would
        // bring the same shell straight back, now and at the next start without a connection.
        m_keptChoiceDropped = true;
        start(keepSelection(m_container, std::nullopt), QStringLiteral("Sito scelto non dimenticato"));
    }
    m_selected = selected;
    update();
}

void HomeGateState::selectSoon(const QString &siteId)
{
    if (m_selecting)
        return;
    m_selecting = true;
    QPointer<HomeGateState> self(this);
    QTimer::singleShot(0, this, [self, siteId] {
        if (!self || !self->shown())
            return;
        self->m_selecting = false;
        self->start(self->m_container->notifier(selectedSiteIdProvider).select(siteId), QStringLiteral("Scelta del sito"));
    });
}

QVariantList HomeGateState::pickerSites() const
{
    QVariantList out;
    if (m_face != Picker)
        return out;
    for (const UserSite &s : m_sites) {
        const QString title = s.businessName() && !s.businessName()->isEmpty() ? *s.businessName() : s.businessType();
        QString subtitle = s.status();
        if (s.siteUrl() && !s.siteUrl()->isEmpty())
            subtitle = *s.siteUrl();
        else if (s.subdomainUrl() && !s.subdomainUrl()->isEmpty())
            subtitle = *s.subdomainUrl();
        out.append(QVariantMap{
            {QStringLiteral("id"), s.id()}, {QStringLiteral("title"), title}, {QStringLiteral("subtitle"), subtitle}});
    }
    return out;
}

void HomeGateState::showKeptWhileLoading(HomeSites kept)
{
    if (!shown())
        return;
    const state::AsyncValue<HomeSites> sites = m_container->read(homeSitesProvider);
    if (sites.hasValue() || !sites.isLoading())
        return;  // the cloud (or its failure) came first
    m_keptWhileLoading = std::move(kept);
    update();
}

void HomeGateState::update()
{
    if (!shown())
        return;
    state::Container &c = *m_container;
    state::AsyncValue<HomeSites> sites = c.read(homeSitesProvider);
    if (sites.hasValue() || !sites.isLoading())
        m_keptWhileLoading.reset();
    const bool early = bool(m_keptWhileLoading);
    if (early)
        sites = state::AsyncValue<HomeSites>::data(*m_keptWhileLoading);
    if (!sites.hasValue()) {
        if (sites.isLoading()) {
            // A refresh that is retried keeps the shell in place.
            if (m_face != Shell)
                show(Loading);
            return;
        }
        const QString message = apiErrorMessage(sites.error());
        if (m_face == Shell) {
            // A failed refresh keeps the working shell; the user hears of it.
            if (m_errorText != message || !c.read(snackbarProvider)->showing())
                c.read(snackbarProvider)->show(message);
            m_errorText = message;
            return;
        }
        m_errorText = message;
        show(Error);
        return;
    }
    if (sites.isLoading() && m_face != Shell) {
        // Loading again after the session or the client changed: only a shown shell stays.
        show(Loading);
        return;
    }
    const HomeSites &list = sites.value();
    m_sites = list.sites;
    if (m_sites.isEmpty()) {
        show(NoSite);
        return;
    }
    std::optional<QString> selected = c.read(selectedSiteIdProvider);
    // The device's choice stands in only when the cloud cannot be reached, and never for a
    // selection cleared here.
    const bool keptChoice = !selected && list.kept && !early && !m_keptChoiceDropped;
    if (keptChoice)
        selected = list.keptSelection;
    const UserSite *site = nullptr;
    for (const UserSite &s : std::as_const(m_sites))
        if (selected && s.id() == *selected) {
            site = &s;
            break;
        }
    if (site && keptChoice) {
        // The device's choice becomes the selection: the connectivity sync kicks it, and the
        // cloud's list, once it comes back, opens the same shell instead of the picker.
        selectSoon(site->id());
    } else if (!site && m_sites.size() == 1) {
        site = &m_sites.first();
        selectSoon(site->id());
    }
    if (!site) {
        // The picker only for the cloud's list (or the offline copy): the early copy waits for
        // the stored choice or the cloud.
        show(early ? Loading : Picker);
        return;
    }
    show(Shell, site);
}

void HomeGateState::show(Face face, const UserSite *site)
{
    if (face != Shell || !site) {
        endShell();
        if (face != m_face || face == Picker) {
            m_face = face;
            Q_EMIT gateChanged();
        }
        return;
    }
    if (m_shell && m_shell->site() == *site && m_face == Shell)
        return;
    endShell();
    m_shell = new HomeShellState(*m_container, *site, this);
    m_face = Shell;
    m_errorText.clear();
    start(keepSelection(m_container, site->id()), QStringLiteral("Sito scelto non salvato"));
    Q_EMIT gateChanged();
}

void HomeGateState::endShell()
{
    if (!m_shell)
        return;
    HomeShellState *old = m_shell;
    m_shell = nullptr;
    Q_EMIT gateChanged();
    // Its page goes first; the state (and the background work it watches) right after.
    old->pageClosed();
    old->deleteLater();
}

void HomeGateState::retry()
{
    if (m_container)
        m_container->invalidate(homeSitesProvider);
}

void HomeGateState::logout()
{
    if (m_container)
        start(m_container->notifier(sessionProvider).logout(), QStringLiteral("Uscita"));
}

void HomeGateState::pick(const QString &siteId)
{
    if (m_container)
        start(m_container->notifier(selectedSiteIdProvider).select(siteId), QStringLiteral("Scelta del sito"));
}

}  // namespace qv
