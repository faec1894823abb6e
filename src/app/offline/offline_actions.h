#pragma once
// The writes of the restaurant, shop and booking screens. Each action changes the device's
// local row or the blob "tables" and queues its operation in one store transaction, so the
// screens show the change at once and no change is ever left without its operation. The three
// creates then wait a bounded time for the operation's final outcome. Types, payloads and
// labels come from the operation catalogue (op_catalog).

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/json.h"
#include "models/booking.h"
#include "offline/local_store.h"
#include "offline/op_catalog.h"

namespace qv {

// What the actions need of the synchronisation: the store, a pass started without waiting,
// the site's shared pass, and the result objects the engine has kept per operation id.
class SyncLink {
public:
    virtual ~SyncLink() = default;
    virtual LocalStore &store() = 0;
    virtual void kick(const QString &site) = 0;
    virtual QCoro::Task<void> sync(const QString &site) = 0;
    virtual std::optional<Json> result(const QString &opId) const = 0;
};

// `ok` false: the cloud refused the record and its placeholder row is gone (`errore` says why).
// `queued` true: no final outcome arrived in time; the record stays on the device and queued.
struct CreateResult {
    QString clientId;
    std::optional<QString> errore;
    qint64 number = 0;
    bool ok = true;
    bool queued = false;
    bool operator==(const CreateResult &other) const = default;
};

struct CloseResult {
    qint64 closedOrders = 0;
    qint64 totalCents = 0;
    bool operator==(const CloseResult &other) const = default;
};

struct MoveResult {
    qint64 movedOrders = 0;
    qint64 totalCents = 0;
    bool operator==(const MoveResult &other) const = default;
};

class SyncEngine;

class OfflineActions {
public:
    explicit OfflineActions(std::shared_ptr<SyncLink> sync, std::shared_ptr<const Clock> clock = {});
    // On the app's engine and the store it synchronises.
    OfflineActions(std::shared_ptr<SyncEngine> engine, std::shared_ptr<LocalStore> store,
                   std::shared_ptr<const Clock> clock = {});

    // Status actions: a missing row changes nothing locally; the operation is queued all the same.
    QCoro::Task<void> advanceTicket(QString site, QString ticketId, QString status);
    QCoro::Task<void> markTicketPrinted(QString site, QString ticketId);
    QCoro::Task<void> setOrderStatus(QString site, QString orderId, QString status);
    QCoro::Task<void> setOrderPaid(QString site, QString orderId, bool paid);
    QCoro::Task<void> setReservationStatus(QString site, QString reservationId, QString status);
    QCoro::Task<void> confirmReservation(QString site, QString reservationId);
    QCoro::Task<void> cancelReservation(QString site, QString reservationId);
    QCoro::Task<void> setBookingStatus(QString site, QString bookingId, QString status);
    QCoro::Task<void> confirmBooking(QString site, QString bookingId);
    QCoro::Task<void> cancelBooking(QString site, QString bookingId, QString reason);

    // Tables: the blob "tables" must be a list (or missing); otherwise nothing is written.
    QCoro::Task<void> setBillRequested(QString site, QString tableId, bool requested);
    QCoro::Task<CloseResult> closeTable(QString site, QString tableId, bool paid);
    QCoro::Task<MoveResult> moveTable(QString site, QString fromTableId, QString toTableLabel, QString toTableId);

    // Creates. An unparsable date or time fails before anything is written.
    QCoro::Task<CreateResult> sendTableOrder(QString site, QString note, Json payloadLines, Json rowLines, QString tableId,
                                             QString tableLabel, qint64 totalCents);
    QCoro::Task<CreateResult> createManualOrder(QString site, QString date, Json lines, QString name, std::optional<QString> note,
                                                std::optional<QString> phone);
    QCoro::Task<CreateResult> createBooking(QString site, QString date, QString email, bool force, QString name, QString note,
                                            QString phone, BookingServiceItem service, QString time);

    static constexpr std::chrono::milliseconds orderWait{3000};
    static constexpr std::chrono::milliseconds bookingWait{8000};

private:
    LocalStore &store() const { return m_sync->store(); }
    QString now() const;
    OutboxOp makeOp(const QString &site, const ops::OpType &type, Json payload, const QString &given = {}) const;

    // The local change and the operation in one transaction, then a pass without waiting.
    QCoro::Task<void> enqueue(QString site, OutboxOp op, std::function<void(LocalStore::Batch &)> change);
    QCoro::Task<void> statusAction(QString site, const char *type, QString id, std::optional<QString> word,
                                   ops::PayloadValues more);
    QCoro::Task<std::optional<Json>> enqueueAndWait(QString site, QString domain, Json row, OutboxOp op,
                                                    std::chrono::milliseconds maxWait);
    QCoro::Task<CreateResult> creaEsito(QString site, QString domain, QString clientId, std::optional<Json> result);
    QCoro::Task<CreateResult> create(QString site, QString domain, Json row, OutboxOp op, std::chrono::milliseconds maxWait);
    QCoro::Task<QList<Json>> openOrdersOf(QString site, QString tableId);
    std::optional<Json> finalResult(const QString &opId) const;

    std::shared_ptr<SyncLink> m_sync;
    std::shared_ptr<const Clock> m_clock;
};

// The free start times ("HH:mm") of `day` for a booking of `durationMin` minutes, computed from
// local data; range times are wall-clock times of the day. A step of 0 or less gives none.
QStringList localBookingSlots(const QList<BookingClosure> &closures, const QDate &day, qint64 durationMin,
                              const QList<BookingRow> &bookings, const BookingSettings &settings,
                              const QDateTime &now = QDateTime::currentDateTimeUtc());

}  // namespace qv
