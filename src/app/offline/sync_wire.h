#pragma once
// The body of queued operations and the row domains of a site: the same on the cloud's sync and
// on the cash-desk hub, which takes the operations the cloud would and hands out the same rows.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

#include "base/json.h"
#include "offline/local_store.h"

namespace qv::syncwire {

// The row domains of a site, in the order they are sent and applied.
inline constexpr std::array<const char *, 4> kDomains{"orders", "tickets", "bookings", "reservations"};

// {"opId", "type", "at", "payload"} of one queued operation.
Json opJson(const OutboxOp &op);
// {"deviceId", "ops": [...]} with the operations in the given order.
Json opsBody(const QString &deviceId, const QList<OutboxOp> &ops);
// The same body as text, from the store's pending operations: each payload goes out as stored
// (the store writes only strict JSON and checks that it is an object), without a decode and a dump.
QByteArray opsBodyText(const QString &deviceId, const QList<LocalStore::PendingOp> &ops);

}  // namespace qv::syncwire
