#pragma once
// The app's named data sources for the screens: one REST client per feature on the current
// API client, the cloud reads keyed by site, and the local-first views that kick their site's
// synchronisation when built and recompute from the local store after every change of their keys.

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "base/container.h"
#include "data/assist_repository.h"
#include "data/booking_repository.h"
#include "data/clienti_repository.h"
#include "data/contacts_repository.h"
#include "data/mail_repository.h"
#include "data/menu_repository.h"
#include "data/modules_repository.h"
#include "data/news_repository.h"
#include "data/operator_repository.h"
#include "data/orders_repository.h"
#include "data/presence_repository.h"
#include "data/profile_repository.h"
#include "data/search_performance_repository.h"
#include "data/tavoli_repository.h"
#include "data/viaggi_repository.h"
#include "data/voce_repository.h"
#include "data/wa_repository.h"
#include "offline/views.h"

namespace qv {

class PushRefreshSources;

// Family keys: every screen watching an equal key shares one instance.
struct TableOrdersKey {
    std::optional<QString> day;  // "yyyy-MM-dd"
    QString siteId;
    bool operator==(const TableOrdersKey &) const = default;
};

// `status` only tells instances apart; the view does not use it.
struct OrdersKey {
    std::optional<QString> day;
    QString siteId;
    std::optional<QString> status;
    bool operator==(const OrdersKey &) const = default;
};

struct ProductionKey {
    QString day;
    QString siteId;
    bool operator==(const ProductionKey &) const = default;
};

struct AgendaKey {
    int days = 1;
    std::optional<QString> from;
    QString siteId;
    bool operator==(const AgendaKey &) const = default;
};

// REST clients, rebuilt with every new API client.
extern const state::Provider<std::shared_ptr<AssistRepository>> assistRepositoryProvider;
extern const state::Provider<std::shared_ptr<BookingRepository>> bookingRepositoryProvider;
extern const state::Provider<std::shared_ptr<ClientiRepository>> clientiRepositoryProvider;
extern const state::Provider<std::shared_ptr<ContactsRepository>> contactsRepositoryProvider;
extern const state::Provider<std::shared_ptr<MailRepository>> mailRepositoryProvider;
extern const state::Provider<std::shared_ptr<MenuRepository>> menuRepositoryProvider;
extern const state::Provider<std::shared_ptr<ModulesRepository>> modulesRepositoryProvider;
extern const state::Provider<std::shared_ptr<NewsRepository>> newsRepositoryProvider;
extern const state::Provider<std::shared_ptr<OperatorRepository>> operatorRepositoryProvider;
extern const state::Provider<std::shared_ptr<OrdersRepository>> ordersRepositoryProvider;
extern const state::Provider<std::shared_ptr<PresenceRepository>> presenceRepositoryProvider;
extern const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider;
extern const state::Provider<std::shared_ptr<SearchPerformanceRepository>> searchPerformanceRepositoryProvider;
extern const state::Provider<std::shared_ptr<TavoliRepository>> tavoliRepositoryProvider;
extern const state::Provider<std::shared_ptr<ViaggiRepository>> viaggiRepositoryProvider;
extern const state::Provider<std::shared_ptr<VoceRepository>> voceRepositoryProvider;
extern const state::Provider<std::shared_ptr<WaRepository>> waRepositoryProvider;

// Cloud reads: loaded when first watched, disposed with their last watcher.
extern const state::FutureFamily<QString, ModulesView> modulesProvider;
extern const state::FutureFamily<QString, QList<ContactRow>> contactsProvider;
extern const state::FutureFamily<QString, PresenceDashboard> presenceProvider;
extern const state::FutureFamily<QString, QList<WaConversation>> waConversationsProvider;
extern const state::FutureFamily<QString, QList<Trip>> viaggiProvider;
extern const state::FutureFamily<QString, QList<ClienteRow>> clientiProvider;
extern const state::FutureFamily<QString, MenuConfigView> menuConfigProvider;
extern const state::FutureFamily<QString, VoceConfigView> voceConfigProvider;
extern const state::FutureFamily<QString, QList<NewsItem>> newsProvider;
extern const state::FutureFamily<QString, SearchPerformance> searchPerformanceProvider;
extern const state::FutureFamily<QString, QList<VoceCallRow>> voceCallsProvider;
// The signed-in operator's own status: the same whatever site is selected.
extern const state::FutureProvider<OperatorStatus> operatorStatusProvider;

// Local-first views.
extern const state::StreamFamily<TableOrdersKey, QList<TableOrder>> tavoliOrdersProvider;
extern const state::StreamFamily<QString, TablesMapView> tavoliMapProvider;
extern const state::StreamFamily<QString, QList<Ticket>> ticketsProvider;
extern const state::StreamFamily<QString, QList<MenuOrderableItem>> tavoliMenuProvider;
extern const state::StreamFamily<OrdersKey, OrdersListView> ordersProvider;
extern const state::StreamFamily<ProductionKey, ProductionSummary> ordersSummaryProvider;
extern const state::StreamFamily<QString, QList<ProductRow>> ordersProductsProvider;
extern const state::StreamFamily<AgendaKey, AgendaView> agendaProvider;
extern const state::StreamFamily<AgendaKey, ReservationAgendaView> reservationAgendaProvider;
extern const state::StreamFamily<QString, BookingConfigView> bookingConfigProvider;

// Registers the sources a data-changed push message names.
void registerPushRefreshSources(PushRefreshSources &sources);

}  // namespace qv
