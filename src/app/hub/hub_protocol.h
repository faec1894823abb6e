#pragma once
// The wire format between a site's cash-desk hub and the other devices of the premises:
// plain HTTP and one WebSocket on a fixed port, guarded by the site's hub key. Both sides
// (the room device's client and the hub's server) build and read their messages here.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

#include "base/json.h"
#include "offline/local_store.h"
#include "offline/sync_wire.h"

namespace qv::hub {

inline constexpr quint16 kPort = 47654;
inline constexpr const char *kAppName = "quorvel-hub";
inline constexpr int kVersion = 1;

inline constexpr const char *kKeyHeader = "x-hub-key";  // wins over the query when present
inline constexpr const char *kKeyQuery = "key";
inline constexpr const char *kSyncMessage = "sync";  // sent on /events after a change

inline constexpr const char *kInfoPath = "/info";      // GET, open
inline constexpr const char *kPullPath = "/pull";      // GET, key
inline constexpr const char *kOpsPath = "/ops";        // POST, key
inline constexpr const char *kEventsPath = "/events";  // WebSocket, key

// Operations per POST /ops that the hub handles; the rest get no result.
inline constexpr int kMaxOpsPerRequest = 100;

// The row domains and the operations' body are the cloud sync's own: the hub speaks them as they are.
using syncwire::kDomains;
using syncwire::opJson;
using syncwire::opsBody;
using syncwire::opsBodyText;

// --- /info
Json infoBody(const QString &siteId);
// True when the answer is a hub's /info of exactly this site.
bool isHubOf(const Json &info, const QString &siteId);

// --- the key
// The key a request carries: the header when present (even empty), otherwise the query value.
std::optional<QByteArray> presentedKey(const std::optional<QByteArray> &header, const std::optional<QByteArray> &query);
// Constant-time comparison; a missing or empty expected key never matches.
bool keyMatches(const std::optional<QByteArray> &presented, const QByteArray &expected);

// --- POST /ops (the body: opsBody)
// One operation as the hub reads it from a request.
struct IncomingOp {
    QString opId;
    QString type;
    std::optional<QString> at;      // absent or not text: none
    Json payload = Json::object();  // absent or not an object: {}
};
// The operations of a request body: of its first kMaxOpsPerRequest objects ("ops" elements that
// are not objects do not count), those with a text "opId" and a text "type".
QList<IncomingOp> readOps(const Json &body);

// The hub's own result of one operation ("final" false).
Json hubResult(const QString &opId, bool accepted, const std::optional<QString> &reason, bool replayed);
// The cloud's result replaces the hub's key by key; "final" becomes true.
void settleWithCloud(Json &result, const Json &cloudResult);
// The objects of an answer's "results" (other elements skipped; no list gives none). Used
// for the hub's answer and the cloud's alike.
QList<Json> resultsOf(const Json &answer);

// --- GET /pull
// The blobs a snapshot carries, with what an absent one counts as.
struct SnapshotBlob {
    const char *key;
    bool list;  // [] when absent, otherwise {}
};
inline constexpr std::array<SnapshotBlob, 5> kSnapshotBlobs{
    {{"modules", true}, {"config", false}, {"catalog", false}, {"rooms", true}, {"tables", true}}};
// {"hub": true, the blobs, and per domain {"ids", "changed"}}. `blobs` holds the stored values
// by key (null for absent); `rows` the stored rows per domain, in kDomains order.
Json snapshot(const std::array<Json, kSnapshotBlobs.size()> &blobs, const std::array<QList<Json>, kDomains.size()> &rows);

}  // namespace qv::hub
