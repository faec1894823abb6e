#pragma once
// Applies the operations that the room's devices post to the cash-desk hub to the hub's own
// local store, with the rules of the operation catalogue (op_catalog): statuses never step
// back, a cancelled or completed record is not changed, tables and dishes must exist, table
// orders are priced from the hub's menu.

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/json.h"
#include "offline/local_store.h"

namespace qv {

// `ok` false is a refusal with its reason, and nothing was written.
struct ApplyResult {
    bool ok = true;
    std::optional<QString> reason;

    static ApplyResult success(std::optional<QString> reason = std::nullopt) { return {true, std::move(reason)}; }
    static ApplyResult refused(QString reason) { return {false, std::move(reason)}; }
    bool operator==(const ApplyResult &other) const = default;
};

class OpApplier {
public:
    explicit OpApplier(LocalStore &store, std::shared_ptr<const Clock> clock = {});

    // Never throws: a payload of the wrong shape, an unreadable blob or a failing store end in
    // a refusal with its reason. A type outside the catalogue is only forwarded ("solo inoltro").
    QCoro::Task<ApplyResult> apply(QString site, QString type, Json payload);

    // Writes that must commit together with the operation's own change: they join the
    // transaction of an accepted write, or run alone in one when nothing was written (a refusal,
    // nothing to do). Calls with a rider never overlap on one applier (the hub serialises them),
    // and commit without waiting for the disk: the caller syncs the store before it answers.
    using Rider = std::function<void(LocalStore::Batch &)>;
    QCoro::Task<ApplyResult> apply(QString site, QString type, Json payload, Rider rider);

private:
    // The client id of a create, or the answer when there is nothing to create.
    struct NewRecord {
        std::optional<QString> clientId;
        ApplyResult answer;
    };
    QCoro::Task<NewRecord> newRecord(QString site, QString domain, Json payload);

    QCoro::Task<ApplyResult> dispatch(QString site, QString type, Json payload);
    QCoro::Task<ApplyResult> setStatus(QString site, QString type, Json payload, bool ranked);
    QCoro::Task<ApplyResult> comandaStampata(QString site, Json payload);
    QCoro::Task<ApplyResult> ordinePagato(QString site, Json payload);
    QCoro::Task<ApplyResult> tavoloConto(QString site, Json payload);
    QCoro::Task<ApplyResult> tavoloChiudi(QString site, Json payload, bool everyTable);
    QCoro::Task<ApplyResult> tavoloSposta(QString site, Json payload);
    QCoro::Task<ApplyResult> ordineCrea(QString site, Json payload);
    QCoro::Task<ApplyResult> tavoloComanda(QString site, Json payload);
    QCoro::Task<ApplyResult> prenotazioneCrea(QString site, Json payload);
    QCoro::Task<ApplyResult> appuntamentoCrea(QString site, Json payload);
    // The new record's row, written like every write of an operation.
    QCoro::Task<ApplyResult> insertRow(QString site, QString domain, Json row);

    // The id of the row named `id` (text, not empty): its own, or that of a row whose
    // "clientId" is `id`; nullopt when there is none.
    QCoro::Task<std::optional<QString>> resolve(QString site, QString domain, Json id);
    QCoro::Task<Json> tables(QString site);
    QCoro::Task<QList<Json>> openOrdersOf(QString site, std::optional<QString> tableId);
    // Writes one changed row; the change may refuse or leave the row as it is (see the .cpp).
    QCoro::Task<ApplyResult> changeRow(QString site, QString domain, QString id, std::function<Json(Json)> change,
                                       QString missing);
    QString now() const;
    // Every write of an operation goes through here, so that the rider joins it.
    QCoro::Task<void> write(QString site, std::function<void(LocalStore::Batch &)> build);

    struct RiderState {
        Rider writes;
        bool committed = false;
    };
    QCoro::Task<ApplyResult> riding(QCoro::Task<ApplyResult> work, QString site);
    std::shared_ptr<RiderState> m_rider;

    LocalStore &m_store;
    std::shared_ptr<const Clock> m_clock;
};

}  // namespace qv
