#pragma once
// The views the restaurant, shop and booking screens show, computed on the device from a site's
// rows and blobs in the local store. Each view exists twice: a plain function of the stored
// values (and "now"), and a builder that reads those values from the store and calls it.
//
// Rows and list elements of an unexpected shape (not a map, a number where a text belongs, a
// record that does not read) are left out of the view with one diagnostic line each: one
// corrupt order must not blank the whole room map. A failure of the store itself still fails
// the builder.

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/json.h"
#include "models/booking.h"
#include "models/order.h"
#include "models/reservation.h"
#include "models/tavoli.h"
#include "models/ticket.h"
#include "offline/local_store.h"

namespace qv {

class LocalStore;

namespace views {

// Without a day: the open orders of any age and the others of the last 24 hours.
QList<TableOrder> tableOrders(const SharedRows &orders, const std::optional<QString> &day, const QDateTime &now);
// The room map before it is read as a record (it also carries each table's "lastOrderAt").
Json tablesMapJson(const Json &config, const Json &rooms, const Json &tables, const SharedRows &orders);
TablesMapView tablesMap(const Json &config, const Json &rooms, const Json &tables, const SharedRows &orders);
TableBill tableBill(const SharedRows &orders, const Json &tables, const QString &tableId);
QList<Ticket> tickets(const SharedRows &tickets, const Json &member, const Clock &clock);
QList<MenuOrderableItem> menu(const Json &catalog);
OrdersListView ordersList(const SharedRows &orders, const Json &config, const std::optional<QString> &day, const QDateTime &now);
ProductionSummary ordersSummary(const SharedRows &orders, const QString &day);
QList<ProductRow> products(const Json &catalog);
// The window runs from local midnight of `from` (now when it does not parse) over `days`
// calendar days of the local zone, so a day with a clock change keeps all of its own hours.
AgendaView agenda(const SharedRows &bookings, int days, const std::optional<QString> &from, const QDateTime &now);
ReservationAgendaView reservationAgenda(const SharedRows &reservations, int days, const std::optional<QString> &from,
                                        const QDateTime &now);
BookingConfigView bookingConfig(const Json &modules, const Json &config, const Json &catalog);

}  // namespace views

// The same views read from the store where it keeps the rows: what LocalStore::read and
// LocalStore::watchView run on the store's worker.
namespace stored {

QList<TableOrder> tableOrders(const LocalStore::Reader &store, const std::optional<QString> &day, const Clock &clock);
TablesMapView tablesMap(const LocalStore::Reader &store);
TableBill tableBill(const LocalStore::Reader &store, const QString &tableId);
QList<Ticket> tickets(const LocalStore::Reader &store, const Clock &clock);
QList<MenuOrderableItem> menu(const LocalStore::Reader &store);
OrdersListView ordersList(const LocalStore::Reader &store, const std::optional<QString> &day, const Clock &clock);
ProductionSummary ordersSummary(const LocalStore::Reader &store, const QString &day);
QList<ProductRow> products(const LocalStore::Reader &store);
AgendaView agenda(const LocalStore::Reader &store, int days, const std::optional<QString> &from, const Clock &clock);
ReservationAgendaView reservationAgenda(const LocalStore::Reader &store, int days, const std::optional<QString> &from,
                                        const Clock &clock);
BookingConfigView bookingConfig(const LocalStore::Reader &store);

}  // namespace stored

QCoro::Task<QList<TableOrder>> buildTableOrders(std::shared_ptr<LocalStore> store, QString siteId, std::optional<QString> day,
                                                std::shared_ptr<const Clock> clock);
QCoro::Task<TablesMapView> buildTablesMap(std::shared_ptr<LocalStore> store, QString siteId);
QCoro::Task<TableBill> buildTableBill(std::shared_ptr<LocalStore> store, QString siteId, QString tableId);
QCoro::Task<QList<Ticket>> buildTickets(std::shared_ptr<LocalStore> store, QString siteId, std::shared_ptr<const Clock> clock);
QCoro::Task<QList<MenuOrderableItem>> buildMenu(std::shared_ptr<LocalStore> store, QString siteId);
QCoro::Task<OrdersListView> buildOrdersList(std::shared_ptr<LocalStore> store, QString siteId, std::optional<QString> day,
                                            std::shared_ptr<const Clock> clock);
QCoro::Task<ProductionSummary> buildOrdersSummary(std::shared_ptr<LocalStore> store, QString siteId, QString day);
QCoro::Task<QList<ProductRow>> buildProducts(std::shared_ptr<LocalStore> store, QString siteId);
QCoro::Task<AgendaView> buildAgenda(std::shared_ptr<LocalStore> store, QString siteId, int days, std::optional<QString> from,
                                    std::shared_ptr<const Clock> clock);
QCoro::Task<ReservationAgendaView> buildReservationAgenda(std::shared_ptr<LocalStore> store, QString siteId, int days,
                                                          std::optional<QString> from, std::shared_ptr<const Clock> clock);
QCoro::Task<BookingConfigView> buildBookingConfig(std::shared_ptr<LocalStore> store, QString siteId);

}  // namespace qv
