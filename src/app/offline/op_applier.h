#pragma once
// Applies the operations that the room's devices post to the cash-desk hub to the hub's own
// local store, with the rules of the operation catalogue (op_catalog): statuses never step
// back, a cancelled or completed record is not changed, tables and dishes must exist, table
// orders are priced from the hub's menu.

#include <QList>
#include <QString>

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

    // In one store transaction of its own. Never throws: a payload of the wrong shape, an
    // unreadable blob or a failing store end in a refusal with its reason. A type outside the
    // catalogue is only forwarded ("solo inoltro").
    QCoro::Task<ApplyResult> apply(QString site, QString type, Json payload);

    // The same inside the caller's transaction, on the store's worker, at the time `now`:
    // a refusal or a failure undoes what the operation wrote and the transaction goes on.
    // Throws only when the transaction itself can no longer be used.
    ApplyResult applyIn(LocalStore::Tx &tx, const QString &type, const Json &payload, const QString &now) const;

private:
    LocalStore &m_store;
    std::shared_ptr<const Clock> m_clock;
};

}  // namespace qv
