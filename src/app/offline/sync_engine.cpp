#include "offline/sync_engine.h"

#include "base/async.h"
#include "core/url_path.h"
#include "offline/local_store.h"
#include "offline/sync_wire.h"

#include <QSet>

#include <atomic>
#include <deque>

namespace qv {

// Everything a pass needs lives here, shared by the passes themselves, so a pass that is
// still running when the engine is replaced finishes on valid state.
struct SyncEngine::Core {
    Http http;
    std::shared_ptr<LocalStore> store;
    std::unique_ptr<HubLink> hubClient;
    QPointer<HubLink> activeHub;
    QHash<QString, SharedTask<void>> inFlight;
    // Sites asked for a pass while one ran, and how far the running push read the outbox: an
    // operation queued after that goes with one more pass.
    QSet<QString> again;
    QHash<QString, LocalStore::QueuePlace> readTo;
    QHash<QString, Json> finals;
    std::optional<QString> deviceId;
    SharedTask<QString> deviceLoad;  // two sites' first passes must not make two ids
    QPointer<SyncEngine> owner;
};

namespace {

using Core = SyncEngine::Core;

const QString kDeviceSite = QStringLiteral("_");

QString syncPath(const QString &site)
{
    return apiPath({QStringLiteral("me"), QStringLiteral("sites"), site, QStringLiteral("sync")});
}
QString opsPath(const QString &site)
{
    return apiPath({QStringLiteral("me"), QStringLiteral("sites"), site, QStringLiteral("sync"), QStringLiteral("ops")});
}

QCoro::Task<QString> loadDevice(std::shared_ptr<Core> d)
{
    const Json stored = co_await d->store->blob(kDeviceSite, QStringLiteral("deviceId"));
    if (stored.is_string() && !stored.get<std::string>().empty())
        co_return fromStd(stored.get<std::string>());
    const QString made = newUuid();
    co_await d->store->putBlob(kDeviceSite, QStringLiteral("deviceId"), Json(toStd(made)));
    co_return made;
}

QCoro::Task<QString> device(std::shared_ptr<Core> d)
{
    if (d->deviceId)
        co_return *d->deviceId;
    // Named, not a temporary inside the co_await: GCC 12 destroys such temporaries twice.
    const SharedTask<QString>::Factory load = [d] { return loadDevice(d); };
    const QString id = co_await d->deviceLoad.run(load);
    d->deviceId = id;
    co_return id;
}

// The text at `key`, null when absent or null; any other type is a FormatError.
const std::string *textAt(const Json &object, std::string_view key)
{
    const Json &value = json::at(object, key);
    if (value.is_string())
        return &value.get_ref<const std::string &>();
    if (!value.is_null())
        json::optText(object, key);  // throws, naming the key and the type found
    return nullptr;
}

// What an answer decides: the outbox change of each settling result, and the result itself,
// moved out of the answer, for `finals`.
struct Decided {
    std::vector<LocalStore::Settlement> settled;
    std::vector<std::pair<QString, Json>> finals;
};

// The results of one answer, in its order. A result of an unexpected type fails before
// anything of the answer is decided. Touches nothing but the results: runs on the store's
// worker for the push.
Decided decideResults(const std::vector<Json *> &results)
{
    Decided out;
    std::vector<Json *> settling;
    for (Json *result : results) {
        const Json &opIdValue = json::at(*result, "opId");
        if (!opIdValue.is_null() && !opIdValue.is_string())
            throw FormatError(QStringLiteral("Risultato della sync con un opId che non è un testo"));
        const std::string *outcome = textAt(*result, "outcome");
        const std::string *reason = textAt(*result, "reason");
        // No id, or "pending" or a word we do not know: the operation goes out again.
        if (!opIdValue.is_string() || !SyncEngine::isSettling(*result))
            continue;
        LocalStore::Settlement s{fromStd(opIdValue.get_ref<const std::string &>()), std::nullopt, std::nullopt};
        if (*outcome != "applied") {
            s.issue = fromStd(*outcome);
            if (reason)
                s.reason = fromStd(*reason);
        }
        out.settled.push_back(std::move(s));
        settling.push_back(result);
    }
    out.finals.reserve(settling.size());
    for (std::size_t i = 0; i < settling.size(); ++i)
        out.finals.emplace_back(out.settled[i].opId, std::move(*settling[i]));
    return out;
}

// Moves the results into `finals`. What is dropped from it comes back, for the caller to free
// where it suits: the push frees it on the store's worker, where it was made.
std::vector<QHash<QString, Json>> recordFinals(Core &d, std::vector<std::pair<QString, Json>> &finals)
{
    std::vector<QHash<QString, Json>> dropped;
    for (auto &[opId, result] : finals) {
        if (d.finals.size() > SyncEngine::kMaxFinals) {
            dropped.push_back(std::exchange(d.finals, {}));
            d.finals.reserve(SyncEngine::kMaxFinals + 1);
        }
        d.finals.emplace(opId, std::move(result));  // insert() would copy it
    }
    return dropped;
}

// The outbox changes of one push answer and its settling results. An answer of an unexpected
// shape is a FormatError before anything of it is decided.
Decided decideAnswer(const QByteArray &body)
{
    Json answer = body.trimmed().isEmpty() ? Json() : parseJson(body);
    if (!answer.is_null() && !answer.is_object())
        throw FormatError(QStringLiteral("Risposta della sync che non è un oggetto"));
    std::vector<Json *> results;
    if (answer.is_object()) {
        const auto it = answer.find("results");
        if (it != answer.end() && !it->is_null()) {
            json::array(answer, "results");  // throws when it is not a list
            for (Json &result : *it)
                if (result.is_object())
                    results.push_back(&result);
        }
    }
    return decideResults(results);
}

// The answer to one chunk, its body as it came, or the failure that ended the request.
struct ChunkAnswer {
    QByteArray body;
    std::exception_ptr failure;
};

QCoro::Task<ChunkAnswer> postChunk(Http http, QString path, QByteArray body)
{
    ChunkAnswer answer;
    try {
        answer.body = co_await http->postBytesRaw(path, QByteArrayLiteral("application/json"), std::move(body));
    } catch (...) {
        answer.failure = std::current_exception();
    }
    co_return answer;
}

// The push's place in the outbox and what ended it, carried from one store job to the next
// (they run on the worker one after the other, in the order they were started).
struct PushTrack {
    QString deviceId;
    LocalStore::QueuePlace place;  // after the last page read; worker only once jobs run
    bool readEnded = false;        // a read failed: no more pages; worker only
    // An answer could not be decoded or settled: no later answer settles. Set on the worker;
    // the interface thread reads it to send nothing more.
    std::atomic<bool> settleFailed{false};
};

// What one store job of the push hands back: the settling results of the answer it settled,
// and the body of the page it read.
struct ChunkTurn {
    std::vector<std::pair<QString, Json>> finals;  // for `finals`
    std::exception_ptr failure;                    // decoding or settling: nothing of it committed
    QByteArray body;                               // empty: no page, or the outbox has no more
    std::exception_ptr readFailure;
};

// One job on the store's worker: `answer` (when given) decoded and settled, then (when asked)
// the next page read and its body built, so the interface thread only posts.
QCoro::Task<std::shared_ptr<ChunkTurn>> chunkTurn(std::shared_ptr<LocalStore> store, QString site,
                                                  std::shared_ptr<PushTrack> track, std::optional<QByteArray> answer,
                                                  bool readNext, std::vector<QHash<QString, Json>> toFree)
{
    auto turn = std::make_shared<ChunkTurn>();
    // `toFree` goes with the job and is freed on the worker, where the job's function ends.
    // Named, not a temporary inside the co_await: GCC 12 destroys some of those twice.
    std::function<void(LocalStore::OutboxJob &)> work = [turn, track, answer = std::move(answer), readNext,
                                                         toFree = std::move(toFree)](LocalStore::OutboxJob &job) {
        if (answer && !track->settleFailed) {
            try {
                Decided decided = decideAnswer(*answer);
                turn->finals = std::move(decided.finals);
                job.settle(decided.settled);
            } catch (...) {
                turn->failure = std::current_exception();
                track->settleFailed = true;
            }
        }
        if (!readNext || track->readEnded || track->settleFailed)
            return;
        try {
            const LocalStore::OutboxPage page = job.pendingPage(track->place, SyncEngine::kChunk);
            track->place = page.next;
            if (!page.ops.isEmpty())
                turn->body = syncwire::opsBodyText(track->deviceId, page.ops);
        } catch (...) {
            turn->readFailure = std::current_exception();
            track->readEnded = true;
        }
    };
    try {
        co_await store->outboxJob(site, std::move(work));
    } catch (...) {
        turn->failure = std::current_exception();
        track->settleFailed = true;
    }
    co_return turn;
}

QCoro::Task<void> push(std::shared_ptr<Core> d, QString site)
{
    // Named, not temporaries inside the co_await: GCC 12 destroys some of those twice.
    const LocalStore::QueuePlace start;
    const LocalStore::OutboxPage first = co_await d->store->pendingPage(site, start, SyncEngine::kChunk);
    if (first.ops.isEmpty())
        co_return;
    d->readTo[site] = first.next;
    auto track = std::make_shared<PushTrack>();
    track->deviceId = co_await device(d);
    track->place = first.next;
    const QString path = opsPath(site);
    // Chunks go out one after the other, each once the one before has been answered. The store
    // keeps two pages read ahead, so the next chunk leaves as soon as an answer arrives; each
    // answer is decoded and settled by the job that reads a later page, in answer order. Once an
    // answer cannot be settled nothing later settles: what was sent after it goes out again
    // next pass (the cloud answers a known operation id as the first time). No running task
    // throws; every one is awaited before the push ends.
    std::optional<QCoro::Task<ChunkAnswer>> sending;
    std::deque<QCoro::Task<std::shared_ptr<ChunkTurn>>> turns;
    sending.emplace(postChunk(d->http, path, syncwire::opsBodyText(track->deviceId, first.ops)));
    turns.push_back(chunkTurn(d->store, site, track, std::nullopt, true, {}));
    turns.push_back(chunkTurn(d->store, site, track, std::nullopt, true, {}));
    std::exception_ptr failure;
    std::exception_ptr readFailure;
    while (sending) {
        ChunkAnswer answer = co_await std::move(*sending);
        sending.reset();
        const std::shared_ptr<ChunkTurn> ready = co_await std::move(turns.front());
        turns.pop_front();
        if (!failure)
            failure = answer.failure ? answer.failure : ready->failure;
        if (!readFailure)
            readFailure = ready->readFailure;
        // The next chunk leaves first; what the job before found is recorded while it travels.
        const bool more = !failure && !track->settleFailed && !readFailure && !ready->body.isEmpty();
        if (more)
            sending.emplace(postChunk(d->http, path, std::move(ready->body)));
        std::vector<QHash<QString, Json>> dropped = recordFinals(*d, ready->finals);
        if (!failure)
            turns.push_back(chunkTurn(d->store, site, track, std::move(answer.body), more, std::move(dropped)));
    }
    while (!turns.empty()) {
        const std::shared_ptr<ChunkTurn> done = co_await std::move(turns.front());
        turns.pop_front();
        recordFinals(*d, done->finals);
        if (!failure)
            failure = done->failure;
    }
    d->readTo[site] = track->place;  // every job that read a page has ended
    if (!failure)
        failure = readFailure;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> applyPull(std::shared_ptr<Core> d, QString site, Json data, SyncEngine::PullScope scope)
{
    if (!data.is_object())
        throw FormatError(QStringLiteral("Dati della sync che non sono un oggetto"));
    // Blobs, rows, prunes and the cursor in one transaction: one commit for the whole pull, and
    // each key's event after it. The rows move out of `data`: it is ours.
    const std::function<void(LocalStore::Batch &)> build = [&data, scope](LocalStore::Batch &b) {
        for (const char *key : {"modules", "member", "config", "catalog", "rooms", "tables", "hubKey"}) {
            const std::string_view k(key);
            if ((k == "member" && !scope.withMember) || (k == "hubKey" && !scope.withHubKey))
                continue;
            const auto it = data.find(key);
            if (it != data.end())
                b.putBlob(QString::fromLatin1(key), *it);
        }
        for (const char *domain : syncwire::kDomains) {
            const auto it = data.find(domain);
            if (it == data.end() || !it->is_object())
                continue;
            Json changed = Json::array();
            if (!json::array(*it, "changed").empty())
                changed = std::move((*it)["changed"]);
            QSet<QString> keep;
            for (const Json &id : json::array(*it, "ids"))
                if (id.is_string())
                    keep.insert(fromStd(id.get_ref<const std::string &>()));
            const QString name = QString::fromLatin1(domain);
            b.upsertRows(name, std::move(changed));
            // The placeholders of operations still waiting to leave stay: they are read in the
            // same transaction as the delete.
            b.pruneRows(name, std::move(keep), LocalStore::KeepPending::Yes);
        }
        if (scope.saveCursor) {
            const auto it = data.find("cursor");
            if (it != data.end() && it->is_string())
                b.putBlob(QStringLiteral("cursor"), *it);
        }
    };
    co_await d->store->batch(site, build);
}

QCoro::Task<void> pull(std::shared_ptr<Core> d, QString site)
{
    const Json cursor = co_await d->store->blob(site, QStringLiteral("cursor"));
    Query query;
    if (cursor.is_string() && !cursor.get<std::string>().empty())
        query.append({QStringLiteral("since"), fromStd(cursor.get<std::string>())});
    const QString path = syncPath(site);
    Json data = co_await d->http->get(path, query);
    if (!data.is_null())
        co_await applyPull(d, site, std::move(data), SyncEngine::PullScope::cloud());
}

QCoro::Task<void> hubPull(std::shared_ptr<Core> d, QString site)
{
    QPointer<HubLink> hub = d->activeHub;
    if (!hub)
        co_return;
    std::optional<Json> snapshot = co_await hub->pull(site);
    if (snapshot)
        co_await applyPull(d, site, std::move(*snapshot), SyncEngine::PullScope::hub());
}

void onHubEvent(std::weak_ptr<Core> weak, QString site)
{
    if (auto d = weak.lock())
        fireAndForget(hubPull(d, site), QStringLiteral("Lettura dall'hub"));
}

QCoro::Task<void> hubFallback(std::shared_ptr<Core> d, QString site)
{
    QPointer<HubLink> hub = d->activeHub;
    if (!hub)
        co_return;  // this device is the cash desk
    if (!co_await hub->ensureConnected(site) || !hub)
        co_return;
    const QList<OutboxOp> ops = co_await d->store->ops(site);
    if (!ops.isEmpty()) {
        const QString deviceId = co_await device(d);
        // Every pending operation, a hundred at a time, each chunk answered before the next.
        for (qsizetype first = 0; first < ops.size() && hub; first += SyncEngine::kChunk) {
            const QList<OutboxOp> chunk = ops.mid(first, SyncEngine::kChunk);
            auto results = co_await hub->postOps(site, deviceId, chunk);
            if (!results)
                break;
            // Only what the hub already had from the cloud settles an operation here.
            std::vector<Json *> fromCloud;
            for (Json &result : *results)
                if (json::at(result, "final") == Json(true))
                    fromCloud.push_back(&result);
            Decided decided = decideResults(fromCloud);
            recordFinals(*d, decided.finals);
            co_await d->store->settleOps(site, std::move(decided.settled));
        }
    }
    co_await hubPull(d, site);
    if (!hub)
        co_return;
    std::weak_ptr<Core> weak = d;
    const std::function<void()> onEvent = [weak, site] { onHubEvent(weak, site); };
    co_await hub->attach(site, onEvent);
}

QCoro::Task<void> syncOnce(std::shared_ptr<Core> d, QString site)
{
    bool cloudUnreachable = false;
    try {
        co_await push(d, site);
        co_await pull(d, site);
        if (QPointer<HubLink> hub = d->activeHub)
            co_await hub->detach();  // the cloud works again: the hub's notices are not needed
    } catch (const ApiError &) {
        cloudUnreachable = true;
    }
    if (!cloudUnreachable)
        co_return;
    // What the push read may still wait, the cloud never took it: whoever joined this pass
    // (the network is back, "Sincronizza ora") gets one more for everything still queued.
    d->readTo[site] = LocalStore::QueuePlace();
    co_await hubFallback(d, site);
}

// Whether the outbox holds an operation queued after this pass's push read it (or any, when
// the push could not reach the cloud).
QCoro::Task<bool> queuedSince(std::shared_ptr<Core> d, QString site)
{
    try {
        const LocalStore::QueuePlace place = d->readTo.value(site);
        const LocalStore::OutboxPage later = co_await d->store->pendingPage(site, place, 1);
        co_return !later.ops.isEmpty();
    } catch (...) {
        co_return true;  // unknown: one more pass costs less than a stranded operation
    }
}

QCoro::Task<void> runPass(std::shared_ptr<Core> d, QString site)
{
    d->readTo[site] = LocalStore::QueuePlace();
    std::exception_ptr failure;
    try {
        co_await syncOnce(d, site);
    } catch (...) {
        failure = std::current_exception();
    }
    if (d->owner)
        Q_EMIT d->owner->passEnded(site);
    // Someone joined this pass: when something was queued behind its push (or it missed the
    // cloud and something is still queued), one more pass. It starts from the event loop, once
    // this pass no longer counts as running (a kick now would only join it). A join during the
    // check is checked again.
    while (d->again.remove(site)) {
        if (!co_await queuedSince(d, site))
            continue;
        if (QPointer<SyncEngine> owner = d->owner)
            QMetaObject::invokeMethod(
                owner, [owner, site] { owner->kick(site); }, Qt::QueuedConnection);
        d->again.remove(site);
        break;
    }
    d->readTo.remove(site);
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

SyncEngine::SyncEngine(Http http, std::shared_ptr<LocalStore> store, std::unique_ptr<HubLink> hub, QObject *parent)
    : QObject(parent), d(std::make_shared<Core>())
{
    d->http = std::move(http);
    d->store = std::move(store);
    d->hubClient = std::move(hub);
    d->activeHub = d->hubClient.get();
    d->owner = this;
}

SyncEngine::~SyncEngine() { d->owner = nullptr; }

void SyncEngine::kick(const QString &siteId) { fireAndForget(sync(siteId), QStringLiteral("Sincronizzazione di ") + siteId); }

QCoro::Task<void> SyncEngine::sync(QString siteId)
{
    SharedTask<void> &flight = d->inFlight[siteId];
    // The running pass may have read the outbox before what the caller just queued.
    if (flight.running())
        d->again.insert(siteId);
    auto core = d;
    return flight.run([core, siteId] { return runPass(core, siteId); });
}

bool SyncEngine::passRunning(const QString &siteId) const
{
    const auto it = d->inFlight.constFind(siteId);
    return it != d->inFlight.constEnd() && it->running();
}

QCoro::Task<void> SyncEngine::hubPullNow(QString siteId) { return hubPull(d, std::move(siteId)); }

HubLink *SyncEngine::hubClient() const { return d->hubClient.get(); }

HubLink *SyncEngine::activeHub() const { return d->activeHub.data(); }

void SyncEngine::setActiveHub(HubLink *hub) { d->activeHub = hub; }

const QHash<QString, Json> &SyncEngine::finals() const { return d->finals; }

std::optional<Json> SyncEngine::finalResult(const QString &opId) const
{
    const auto it = d->finals.constFind(opId);
    if (it == d->finals.constEnd())
        return std::nullopt;
    return *it;
}

bool SyncEngine::isSettling(const Json &result)
{
    const Json &outcome = json::at(result, "outcome");
    if (!outcome.is_string())
        return false;
    const std::string &word = outcome.get_ref<const std::string &>();
    return word == "applied" || word == "conflict" || word == "rejected";
}

QCoro::Task<void> SyncEngine::applyPullData(QString siteId, Json data, PullScope scope)
{
    return applyPull(d, std::move(siteId), std::move(data), scope);
}

}  // namespace qv
