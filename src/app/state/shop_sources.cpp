#include "state/shop_sources.h"

#include "data/orders_repository.h"
#include "offline/views.h"
#include "state/data_source_builders.h"

namespace qv {

using namespace sources;

const state::Provider<std::shared_ptr<OrdersRepository>> ordersRepositoryProvider{"ordersRepositoryProvider",
                                                                                  onApiClient<OrdersRepository>};

const state::StreamFamily<OrdersKey, OrdersListView> ordersProvider{
    "ordersProvider", [](state::Ref ref, OrdersKey key) {
        auto clock = ref.watch(clockProvider);
        return localFirst<OrdersListView>(ref, key.siteId, {kOrdersKey, kConfigKey},
                                          [key, clock](const Reader &r) { return stored::ordersList(r, key.day, *clock); });
    }};
const state::StreamFamily<ProductionKey, ProductionSummary> ordersSummaryProvider{
    "ordersSummaryProvider", [](state::Ref ref, ProductionKey key) {
        return localFirst<ProductionSummary>(ref, key.siteId, {kOrdersKey},
                                             [key](const Reader &r) { return stored::ordersSummary(r, key.day); });
    }};
const state::StreamFamily<QString, QList<ProductRow>> ordersProductsProvider{
    "ordersProductsProvider", [](state::Ref ref, QString site) {
        return localFirst<QList<ProductRow>>(ref, site, {kCatalogKey}, [](const Reader &r) { return stored::products(r); });
    }};

}  // namespace qv
