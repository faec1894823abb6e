#include "state/restaurant_sources.h"

#include "data/menu_repository.h"
#include "data/tavoli_repository.h"
#include "offline/views.h"
#include "state/data_source_builders.h"

namespace qv {

using namespace sources;

const state::Provider<std::shared_ptr<MenuRepository>> menuRepositoryProvider{"menuRepositoryProvider",
                                                                              onApiClient<MenuRepository>};
const state::Provider<std::shared_ptr<TavoliRepository>> tavoliRepositoryProvider{"tavoliRepositoryProvider",
                                                                                  onApiClient<TavoliRepository>};

const state::FutureFamily<QString, MenuConfigView> menuConfigProvider{
    "menuConfigProvider", [](state::Ref ref, QString site) {
        return cloudRead<MenuConfigView>(ref, menuRepositoryProvider, [site](MenuRepository &r) { return r.config(site); });
    }};

const state::StreamFamily<TableOrdersKey, QList<TableOrder>> tavoliOrdersProvider{
    "tavoliOrdersProvider", [](state::Ref ref, TableOrdersKey key) {
        auto clock = ref.watch(clockProvider);
        return localFirst<QList<TableOrder>>(ref, key.siteId, {kOrdersKey},
                                             [key, clock](const Reader &r) { return stored::tableOrders(r, key.day, *clock); });
    }};
const state::StreamFamily<QString, TablesMapView> tavoliMapProvider{
    "tavoliMapProvider", [](state::Ref ref, QString site) {
        return localFirst<TablesMapView>(ref, site,
                                         {kOrdersKey, QStringLiteral("blob:rooms"), QStringLiteral("blob:tables"), kConfigKey},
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
        return localFirst<QList<MenuOrderableItem>>(ref, site, {kCatalogKey}, [](const Reader &r) { return stored::menu(r); });
    }};

}  // namespace qv
