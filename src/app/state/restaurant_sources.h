#pragma once
// The restaurant's data sources: the tables' and menu's REST clients, the menu's configuration
// from the cloud, and the local-first views of the table orders, the room map, the kitchen
// tickets and the orderable menu. A caller of a client includes its header from data/.

#include <QList>
#include <QString>

#include <memory>

#include "base/container.h"
#include "models/menu.h"
#include "models/tavoli.h"
#include "models/ticket.h"
#include "state/restaurant_keys.h"

namespace qv {

class MenuRepository;
class TavoliRepository;

// REST clients, rebuilt with every new API client.
extern const state::Provider<std::shared_ptr<MenuRepository>> menuRepositoryProvider;
extern const state::Provider<std::shared_ptr<TavoliRepository>> tavoliRepositoryProvider;

// Cloud reads: loaded when first watched, disposed with their last watcher.
extern const state::FutureFamily<QString, MenuConfigView> menuConfigProvider;

// Local-first views.
extern const state::StreamFamily<TableOrdersKey, QList<TableOrder>> tavoliOrdersProvider;
extern const state::StreamFamily<QString, TablesMapView> tavoliMapProvider;
extern const state::StreamFamily<QString, QList<Ticket>> ticketsProvider;
extern const state::StreamFamily<QString, QList<MenuOrderableItem>> tavoliMenuProvider;

}  // namespace qv
