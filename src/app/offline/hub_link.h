#pragma once
// What the sync engine asks of the cash-desk hub when the cloud cannot be reached. The room
// device's hub client (hub/hub_client) is the one implementation; the engine is handed it, so
// this layer never reaches up into the hub's.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/json.h"

namespace qv {

class OutboxOp;

class HubLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when a verified hub of the site is known, looking for one when none is.
    virtual QCoro::Task<bool> ensureConnected(QString siteId) = 0;
    // The hub's snapshot of the site, or null.
    virtual QCoro::Task<std::optional<Json>> pull(QString siteId) = 0;
    // The hub's result objects in its order, or null when the exchange failed.
    virtual QCoro::Task<std::optional<QList<Json>>> postOps(QString siteId, QString deviceId, QList<OutboxOp> ops) = 0;
    // Listens to the hub's change notices; `handler` runs once per notice.
    virtual QCoro::Task<void> attach(QString siteId, std::function<void()> handler) = 0;
    virtual QCoro::Task<void> detach() = 0;
};

}  // namespace qv
