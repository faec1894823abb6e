#include "state/push_wiring.h"

#include "base/async.h"
#include "core/push_service.h"
#include "state/booking_sources.h"
#include "state/messaging_sources.h"
#include "state/restaurant_sources.h"
#include "state/shop_sources.h"
#include "state/session.h"

namespace qv {

const state::Provider<std::shared_ptr<PushRefreshSources>> pushRefreshSourcesProvider{"pushRefreshSourcesProvider",
                                                                                      buildPushRefreshSources};

void PushRefreshSources::add(const state::ProviderBase &family)
{
    const state::ProviderBase *def = &family;
    m_sources.insert(family.name(), [def](state::Container &c, const QString &) { c.invalidateAll(*def); });
}

void PushRefreshSources::add(const QString &name, Invalidate invalidate) { m_sources.insert(name, std::move(invalidate)); }

void PushRefreshSources::invalidate(state::Container &container, const QString &name, const QString &siteId) const
{
    auto it = m_sources.constFind(name);
    if (it != m_sources.constEnd())
        (*it)(container, siteId);
}

void registerPushRefreshSources(PushRefreshSources &sources)
{
    for (const state::ProviderBase *family : std::initializer_list<const state::ProviderBase *>{
             &ordersProvider, &ordersSummaryProvider, &ticketsProvider, &tavoliOrdersProvider, &tavoliMapProvider,
             &agendaProvider, &reservationAgendaProvider, &contactsProvider, &waConversationsProvider})
        sources.add(*family);
}

std::shared_ptr<PushRefreshSources> buildPushRefreshSources(state::Ref)
{
    auto sources = std::make_shared<PushRefreshSources>();
    registerPushRefreshSources(*sources);
    return sources;
}

const QHash<QString, QStringList> &PushRefreshSources::kindTable()
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("order"), {QStringLiteral("ordersProvider"), QStringLiteral("ordersSummaryProvider")}},
        {QStringLiteral("ticket"), {QStringLiteral("ticketsProvider"), QStringLiteral("tavoliOrdersProvider")}},
        {QStringLiteral("table-order"),
         {QStringLiteral("ticketsProvider"), QStringLiteral("tavoliMapProvider"), QStringLiteral("tavoliOrdersProvider")}},
        {QStringLiteral("table-bill"),
         {QStringLiteral("ticketsProvider"), QStringLiteral("tavoliMapProvider"), QStringLiteral("tavoliOrdersProvider")}},
        {QStringLiteral("booking"), {QStringLiteral("agendaProvider")}},
        {QStringLiteral("reservation"), {QStringLiteral("reservationAgendaProvider")}},
        {QStringLiteral("reservation-waitlist"), {QStringLiteral("reservationAgendaProvider")}},
        {QStringLiteral("contact"), {QStringLiteral("contactsProvider")}},
        {QStringLiteral("wa"), {QStringLiteral("waConversationsProvider")}},
    };
    return table;
}

namespace push {

void onDataChanged(state::Container &container, const QString &siteId, const QString &kind)
{
    const std::optional<QString> &selected = container.read(selectedSiteIdProvider);
    if (!selected || *selected != siteId)
        return;
    const auto &table = PushRefreshSources::kindTable();
    auto it = table.constFind(kind);
    if (it == table.constEnd())
        return;
    const std::shared_ptr<PushRefreshSources> sources = container.read(pushRefreshSourcesProvider);
    for (const QString &name : *it)
        sources->invalidate(container, name, siteId);
}

QString tabForKind(const QString &kind)
{
    static const QHash<QString, QString> tabs{
        {QStringLiteral("assist"), QStringLiteral("assist")},
        {QStringLiteral("presence"), QStringLiteral("assist")},
        {QStringLiteral("presence-harvest"), QStringLiteral("assist")},
        {QStringLiteral("booking"), QStringLiteral("agenda")},
        {QStringLiteral("table-order"), QStringLiteral("tavoli")},
        {QStringLiteral("table-bill"), QStringLiteral("tavoli")},
        {QStringLiteral("ticket"), QStringLiteral("tavoli")},
        {QStringLiteral("order"), QStringLiteral("ordini")},
        {QStringLiteral("wa"), QStringLiteral("whatsapp")},
        {QStringLiteral("reservation"), QStringLiteral("ristorante")},
        {QStringLiteral("reservation-waitlist"), QStringLiteral("ristorante")},
    };
    return tabs.value(kind, QStringLiteral("richieste"));
}

void onOpened(state::Container &container, const QString &siteId, const QString &kind)
{
    fireAndForget(container.notifier(selectedSiteIdProvider).select(siteId), QStringLiteral("Sito della notifica"));
    const QString tab = tabForKind(kind);
    if (tab == QLatin1String("assist"))
        container.notifier(pushAssistProvider).request();
    else
        container.notifier(pushTabProvider).set(tab);
}

void onIncomingCall(state::Container &container, const OpenCall &openCall, const QString &siteId, const QString &callId)
{
    fireAndForget(container.notifier(selectedSiteIdProvider).select(siteId), QStringLiteral("Sito della chiamata"));
    if (openCall)
        openCall(siteId, callId);
}

void installCallbacks(PushService &service, state::Container &container, OpenCall openCall)
{
    QPointer<state::Container> c(&container);
    service.onDataChanged = [c](QString siteId, QString kind) {
        if (c)
            onDataChanged(*c, siteId, kind);
    };
    service.onOpened = [c](QString siteId, QString kind) {
        if (c)
            onOpened(*c, siteId, kind);
    };
    service.onIncomingCall = [c, openCall = std::move(openCall)](QString siteId, QString callId) {
        if (c)
            onIncomingCall(*c, openCall, siteId, callId);
    };
}

}  // namespace push

}  // namespace qv
