#include "state/data_providers.h"

#include <QSet>

#include "core/config.h"
#include "state/offline_providers.h"
#include "state/push_wiring.h"
#include "state/session.h"

namespace qv {

namespace {

template<typename Repo>
std::shared_ptr<Repo> onApiClient(state::Ref ref)
{
    return std::make_shared<Repo>(ref.watch(apiClientProvider));
}

// Keeps the REST client alive until its read ends, even when a new API client replaced it.
template<typename R, typename Repo>
QCoro::Task<R> keeping([[maybe_unused]] std::shared_ptr<Repo> repo, QCoro::Task<R> read)
{
    co_return co_await std::move(read);
}

template<typename R, typename Repo, typename Read>
QCoro::Task<R> cloudRead(state::Ref ref, const state::Provider<std::shared_ptr<Repo>> &source, Read read)
{
    std::shared_ptr<Repo> repo = ref.watch(source);
    QCoro::Task<R> task = read(*repo);
    return keeping<R, Repo>(std::move(repo), std::move(task));
}

// Kicks the site's synchronisation without waiting for it, then watches the view, computed on
// the store's worker beside the rows.
template<typename T, typename Compute>
Stream<T> localFirst(state::Ref ref, const QString &siteId, QSet<QString> keys, Compute compute)
{
    std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
    ref.watch(syncEngineProvider)->kick(siteId);
    return store->watchView(siteId, std::move(keys), std::move(compute));
}

using Reader = LocalStore::Reader;

const QString kOrders = QStringLiteral("domain:orders");
const QString kConfig = QStringLiteral("blob:config");
const QString kCatalog = QStringLiteral("blob:catalog");

}  // namespace

const state::Provider<std::shared_ptr<AssistRepository>> assistRepositoryProvider{"assistRepositoryProvider",
                                                                                  onApiClient<AssistRepository>};
const state::Provider<std::shared_ptr<BookingRepository>> bookingRepositoryProvider{"bookingRepositoryProvider",
                                                                                    onApiClient<BookingRepository>};
const state::Provider<std::shared_ptr<ClientiRepository>> clientiRepositoryProvider{"clientiRepositoryProvider",
                                                                                    onApiClient<ClientiRepository>};
const state::Provider<std::shared_ptr<ContactsRepository>> contactsRepositoryProvider{"contactsRepositoryProvider",
                                                                                      onApiClient<ContactsRepository>};
const state::Provider<std::shared_ptr<MailRepository>> mailRepositoryProvider{"mailRepositoryProvider",
                                                                              onApiClient<MailRepository>};
const state::Provider<std::shared_ptr<MenuRepository>> menuRepositoryProvider{"menuRepositoryProvider",
                                                                              onApiClient<MenuRepository>};
const state::Provider<std::shared_ptr<ModulesRepository>> modulesRepositoryProvider{"modulesRepositoryProvider",
                                                                                    onApiClient<ModulesRepository>};
const state::Provider<std::shared_ptr<NewsRepository>> newsRepositoryProvider{"newsRepositoryProvider",
                                                                              onApiClient<NewsRepository>};
const state::Provider<std::shared_ptr<OperatorRepository>> operatorRepositoryProvider{"operatorRepositoryProvider",
                                                                                      onApiClient<OperatorRepository>};
const state::Provider<std::shared_ptr<OrdersRepository>> ordersRepositoryProvider{"ordersRepositoryProvider",
                                                                                  onApiClient<OrdersRepository>};
const state::Provider<std::shared_ptr<PresenceRepository>> presenceRepositoryProvider{"presenceRepositoryProvider",
                                                                                      onApiClient<PresenceRepository>};
const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider{"profileRepositoryProvider",
                                                                                    onApiClient<ProfileRepository>};
const state::Provider<std::shared_ptr<SearchPerformanceRepository>> searchPerformanceRepositoryProvider{
    "searchPerformanceRepositoryProvider", onApiClient<SearchPerformanceRepository>};
const state::Provider<std::shared_ptr<TavoliRepository>> tavoliRepositoryProvider{"tavoliRepositoryProvider",
                                                                                  onApiClient<TavoliRepository>};
const state::Provider<std::shared_ptr<ViaggiRepository>> viaggiRepositoryProvider{"viaggiRepositoryProvider",
                                                                                  onApiClient<ViaggiRepository>};
const state::Provider<std::shared_ptr<VoceRepository>> voceRepositoryProvider{"voceRepositoryProvider",
                                                                              onApiClient<VoceRepository>};
const state::Provider<std::shared_ptr<WaRepository>> waRepositoryProvider{"waRepositoryProvider", onApiClient<WaRepository>};

const state::FutureFamily<QString, ModulesView> modulesProvider{
    "modulesProvider", [](state::Ref ref, QString site) {
        return cloudRead<ModulesView>(ref, modulesRepositoryProvider, [site](ModulesRepository &r) { return r.list(site); });
    }};
const state::FutureFamily<QString, QList<ContactRow>> contactsProvider{
    "contactsProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<ContactRow>>(ref, contactsRepositoryProvider,
                                            [site](ContactsRepository &r) { return r.list(site); });
    }};
const state::FutureFamily<QString, PresenceDashboard> presenceProvider{
    "presenceProvider", [](state::Ref ref, QString site) {
        return cloudRead<PresenceDashboard>(ref, presenceRepositoryProvider,
                                            [site](PresenceRepository &r) { return r.get(site); });
    }};
const state::FutureFamily<QString, QList<WaConversation>> waConversationsProvider{
    "waConversationsProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<WaConversation>>(ref, waRepositoryProvider,
                                                [site](WaRepository &r) { return r.conversations(site); });
    }};
const state::FutureFamily<QString, QList<Trip>> viaggiProvider{
    "viaggiProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<Trip>>(ref, viaggiRepositoryProvider, [site](ViaggiRepository &r) { return r.list(site); });
    }};
const state::FutureFamily<QString, QList<ClienteRow>> clientiProvider{
    "clientiProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<ClienteRow>>(ref, clientiRepositoryProvider,
                                            [site](ClientiRepository &r) { return r.list(site); });
    }};
const state::FutureFamily<QString, MenuConfigView> menuConfigProvider{
    "menuConfigProvider", [](state::Ref ref, QString site) {
        return cloudRead<MenuConfigView>(ref, menuRepositoryProvider, [site](MenuRepository &r) { return r.config(site); });
    }};
const state::FutureFamily<QString, VoceConfigView> voceConfigProvider{
    "voceConfigProvider", [](state::Ref ref, QString site) {
        return cloudRead<VoceConfigView>(ref, voceRepositoryProvider, [site](VoceRepository &r) { return r.config(site); });
    }};
const state::FutureFamily<QString, QList<NewsItem>> newsProvider{
    "newsProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<NewsItem>>(ref, newsRepositoryProvider, [site](NewsRepository &r) { return r.list(site); });
    }};
const state::FutureFamily<QString, SearchPerformance> searchPerformanceProvider{
    "searchPerformanceProvider", [](state::Ref ref, QString site) {
        return cloudRead<SearchPerformance>(ref, searchPerformanceRepositoryProvider,
                                            [site](SearchPerformanceRepository &r) { return r.get(site); });
    }};
const state::FutureFamily<QString, QList<VoceCallRow>> voceCallsProvider{
    "voceCallsProvider", [](state::Ref ref, QString site) {
        return cloudRead<QList<VoceCallRow>>(ref, voceRepositoryProvider, [site](VoceRepository &r) { return r.calls(site); });
    }};
const state::FutureProvider<OperatorStatus> operatorStatusProvider{
    "operatorStatusProvider", [](state::Ref ref) {
        return cloudRead<OperatorStatus>(ref, operatorRepositoryProvider, [](OperatorRepository &r) { return r.status(); });
    }};

const state::StreamFamily<TableOrdersKey, QList<TableOrder>> tavoliOrdersProvider{
    "tavoliOrdersProvider", [](state::Ref ref, TableOrdersKey key) {
        auto clock = ref.watch(clockProvider);
        return localFirst<QList<TableOrder>>(ref, key.siteId, {kOrders},
                                             [key, clock](const Reader &r) { return stored::tableOrders(r, key.day, *clock); });
    }};
const state::StreamFamily<QString, TablesMapView> tavoliMapProvider{
    "tavoliMapProvider", [](state::Ref ref, QString site) {
        return localFirst<TablesMapView>(ref, site,
                                         {kOrders, QStringLiteral("blob:rooms"), QStringLiteral("blob:tables"), kConfig},
                                         [](const Reader &r) { return stored::tablesMap(r); });
    }};
const state::StreamFamily<QString, QList<Ticket>> ticketsProvider{
    "ticketsProvider", [](state::Ref ref, QString site) {
        auto clock = ref.watch(clockProvider);
        return localFirst<QList<Ticket>>(ref, site, {QStringLiteral("domain:tickets"), QStringLiteral("blob:member")},
                                         [clock](const Reader &r) { return stored::tickets(r, *clock); });
    }};
const state::StreamFamily<QString, QList<MenuOrderableItem>> tavoliMenuProvider{
    "tavoliMenuProvider", [](state::Ref ref, QString site) {
        return localFirst<QList<MenuOrderableItem>>(ref, site, {kCatalog}, [](const Reader &r) { return stored::menu(r); });
    }};
const state::StreamFamily<OrdersKey, OrdersListView> ordersProvider{
    "ordersProvider", [](state::Ref ref, OrdersKey key) {
        auto clock = ref.watch(clockProvider);
        return localFirst<OrdersListView>(ref, key.siteId, {kOrders, kConfig},
                                          [key, clock](const Reader &r) { return stored::ordersList(r, key.day, *clock); });
    }};
const state::StreamFamily<ProductionKey, ProductionSummary> ordersSummaryProvider{
    "ordersSummaryProvider", [](state::Ref ref, ProductionKey key) {
        return localFirst<ProductionSummary>(ref, key.siteId, {kOrders},
                                             [key](const Reader &r) { return stored::ordersSummary(r, key.day); });
    }};
const state::StreamFamily<QString, QList<ProductRow>> ordersProductsProvider{
    "ordersProductsProvider", [](state::Ref ref, QString site) {
        return localFirst<QList<ProductRow>>(ref, site, {kCatalog}, [](const Reader &r) { return stored::products(r); });
    }};
const state::StreamFamily<AgendaKey, AgendaView> agendaProvider{
    "agendaProvider", [](state::Ref ref, AgendaKey key) {
        auto clock = ref.watch(clockProvider);
        return localFirst<AgendaView>(ref, key.siteId, {QStringLiteral("domain:bookings")},
                                      [key, clock](const Reader &r) { return stored::agenda(r, key.days, key.from, *clock); });
    }};
const state::StreamFamily<AgendaKey, ReservationAgendaView> reservationAgendaProvider{
    "reservationAgendaProvider", [](state::Ref ref, AgendaKey key) {
        auto clock = ref.watch(clockProvider);
        return localFirst<ReservationAgendaView>(
            ref, key.siteId, {QStringLiteral("domain:reservations")},
            [key, clock](const Reader &r) { return stored::reservationAgenda(r, key.days, key.from, *clock); });
    }};
const state::StreamFamily<QString, BookingConfigView> bookingConfigProvider{
    "bookingConfigProvider", [](state::Ref ref, QString site) {
        return localFirst<BookingConfigView>(ref, site, {QStringLiteral("blob:modules"), kConfig, kCatalog},
                                             [](const Reader &r) { return stored::bookingConfig(r); });
    }};

void registerPushRefreshSources(PushRefreshSources &sources)
{
    for (const state::ProviderBase *family : std::initializer_list<const state::ProviderBase *>{
             &ordersProvider, &ordersSummaryProvider, &ticketsProvider, &tavoliOrdersProvider, &tavoliMapProvider,
             &agendaProvider, &reservationAgendaProvider, &contactsProvider, &waConversationsProvider})
        sources.add(*family);
}

}  // namespace qv
