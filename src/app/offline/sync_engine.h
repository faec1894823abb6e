#pragma once
// Keeps each site's local store in step with the cloud: pushes the pending operations, settles
// the outbox with the cloud's answers, pulls the changed rows and the site's blobs, and, when the
// cloud cannot be reached, falls back to the cash-desk hub of the local network.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/json.h"
#include "core/api_client.h"
#include "offline/hub_link.h"

namespace qv {

class LocalStore;

class SyncEngine : public QObject {
    Q_OBJECT
public:
    // Operations per POST .../sync/ops (and per POST /ops to the hub).
    static constexpr int kChunk = 100;
    // `finals` is emptied when it holds more than this many results.
    static constexpr int kMaxFinals = 500;

    // `hub` is the engine's own link to the hub for its life (hub/hub_client makes one on the same
    // store); without one the fallback has nowhere to go.
    SyncEngine(Http http, std::shared_ptr<LocalStore> store, std::unique_ptr<HubLink> hub = nullptr,
               QObject *parent = nullptr);
    ~SyncEngine() override;

    // Starts a pass of the site, or joins the running one, without waiting; a failure is only
    // logged.
    void kick(const QString &siteId);
    // The running pass of the site when there is one, otherwise a new pass. A cloud that cannot
    // be reached is no failure (the pass falls back to the hub); other failures reach the caller.
    // When a call (or kick) joined a running pass and an operation was queued after that
    // pass's push read the outbox, or the pass could not reach the cloud and operations are
    // still pending, one more pass follows it: they go out then, not with whatever happens to
    // start a pass later.
    QCoro::Task<void> sync(QString siteId);
    bool passRunning(const QString &siteId) const;

    // Reads the snapshot of the active hub and applies it; nothing without a hub or a snapshot.
    QCoro::Task<void> hubPullNow(QString siteId);

    // The engine's own hub link, the same for the life of the engine.
    HubLink *hubClient() const;
    // The link of the hub fallback: hubClient(), or null while this device is the cash desk.
    HubLink *activeHub() const;
    void setActiveHub(HubLink *hub);

    // The results that settled an operation ("applied", "conflict" or "rejected"), by opId, as
    // the cloud sent them (so also "number"). A result of any other outcome settles nothing
    // and is not kept here, so whatever is found here is final.
    const QHash<QString, Json> &finals() const;
    std::optional<Json> finalResult(const QString &opId) const;
    static bool isSettling(const Json &result);

    // What a pull stores. The cloud's pull: everything. A hub's snapshot: neither the cursor
    // nor the membership nor the hub key, whatever it holds.
    struct PullScope {
        bool saveCursor = true;
        bool withMember = true;
        bool withHubKey = true;
        static PullScope cloud() { return {}; }
        static PullScope hub() { return {false, false, false}; }
    };
    QCoro::Task<void> applyPullData(QString siteId, Json data, PullScope scope);

Q_SIGNALS:
    // A pass of the site ended (successfully or not).
    void passEnded(const QString &siteId);

public:
    struct Core;

private:
    std::shared_ptr<Core> d;
};

}  // namespace qv
