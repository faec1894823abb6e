#pragma once
// The shop's data sources: the orders' REST client and the local-first views of the order
// list, the day's production and the product catalogue. A caller of the client includes
// data/orders_repository.h.

#include <QList>
#include <QString>

#include <memory>

#include "base/container.h"
#include "models/order.h"
#include "state/shop_keys.h"

namespace qv {

class OrdersRepository;

// The REST client, rebuilt with every new API client.
extern const state::Provider<std::shared_ptr<OrdersRepository>> ordersRepositoryProvider;

// Local-first views.
extern const state::StreamFamily<OrdersKey, OrdersListView> ordersProvider;
extern const state::StreamFamily<ProductionKey, ProductionSummary> ordersSummaryProvider;
extern const state::StreamFamily<QString, QList<ProductRow>> ordersProductsProvider;

}  // namespace qv
