#include "offline/sync_engine.h"

#include "base/async.h"
#include "core/url_path.h"
#include "hub/hub_protocol.h"
#include "offline/local_store.h"

#include <QSet>

namespace qv {

// Everything a pass needs lives here, shared by the passes themselves, so a pass that is
// still running when the engine is replaced finishes on valid state.
struct SyncEngine::Core {
    Http http;
    std::shared_ptr<LocalStore> store;
    std::unique_ptr<HubClient> hubClient;
    QPointer<HubClient> activeHub;
    QHash<QString, SharedTask<void>> inFlight;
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

// The results of one answer, in its order: each settling one moves into `finals` at once and
// comes back as the outbox change it makes. A result of an unexpected type fails before
// anything of the answer is recorded.
std::vector<LocalStore::Settlement> recordFinals(Core &d, const std::vector<Json *> &results)
{
    std::vector<std::pair<LocalStore::Settlement, Json *>> found;
    found.reserve(results.size());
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
        found.push_back({std::move(s), result});
    }
    std::vector<LocalStore::Settlement> settled;
    settled.reserve(found.size());
    for (auto &[s, result] : found) {
        if (d.finals.size() > SyncEngine::kMaxFinals)
            d.finals.clear();
        d.finals.insert(s.opId, std::move(*result));
        settled.push_back(std::move(s));
    }
    return settled;
}

// The next chunk: its place in the outbox and the body that sends it (empty when the outbox
// has nothing more), or what kept it from being read. Read and built while the chunk before is
// on the wire; awaited on every way out, it never throws into the wrong place.
struct ChunkRead {
    LocalStore::QueuePlace next;
    QByteArray body;
    std::exception_ptr failure;
};

QCoro::Task<ChunkRead> readChunk(std::shared_ptr<LocalStore> store, QString site, LocalStore::QueuePlace after,
                                 QString deviceId)
{
    ChunkRead read;
    try {
        const LocalStore::OutboxPage page = co_await store->pendingPage(site, after, SyncEngine::kChunk);
        read.next = page.next;
        if (!page.ops.isEmpty())
            read.body = hub::opsBodyText(deviceId, page.ops);
    } catch (...) {
        read.failure = std::current_exception();
    }
    co_return read;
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

// The outbox changes one answer makes, its settling results moved into `finals` first. An
// answer of an unexpected shape is a FormatError before anything of it is recorded.
std::vector<LocalStore::Settlement> settlementsOf(Core &d, const QByteArray &body)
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
    return recordFinals(d, results);
}

QCoro::Task<void> push(std::shared_ptr<Core> d, QString site)
{
    // Named, not temporaries inside the co_await: GCC 12 destroys some of those twice.
    const LocalStore::QueuePlace start;
    const LocalStore::OutboxPage first = co_await d->store->pendingPage(site, start, SyncEngine::kChunk);
    if (first.ops.isEmpty())
        co_return;
    const QString deviceId = co_await device(d);
    const QString path = opsPath(site);
    // Chunks go out one after the other, each once the one before has been answered. While a
    // chunk travels, the next page of the outbox is read and its body built, and the answer
    // before it is decoded, recorded in `finals` and its settlements committed (commits stay in
    // answer order). A resend after a crash is harmless: the cloud answers a known operation id
    // as the first time. Neither running task throws, so each is awaited on every way out.
    std::optional<QCoro::Task<ChunkRead>> reading;
    std::optional<QCoro::Task<ChunkAnswer>> sending;
    std::optional<QCoro::Task<void>> settling;
    reading.emplace(readChunk(d->store, site, first.next, deviceId));
    sending.emplace(postChunk(d->http, path, hub::opsBodyText(deviceId, first.ops)));
    for (;;) {
        ChunkAnswer answer = co_await std::move(*sending);
        ChunkRead next = co_await std::move(*reading);
        std::exception_ptr failure = answer.failure;
        const bool more = !failure && !next.failure && !next.body.isEmpty();
        if (more) {
            reading.emplace(readChunk(d->store, site, next.next, deviceId));
            sending.emplace(postChunk(d->http, path, std::move(next.body)));
        }
        std::vector<LocalStore::Settlement> settled;
        if (!failure) {
            try {
                settled = settlementsOf(*d, answer.body);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // What earlier chunks settled is committed before any failure goes on.
        if (settling) {
            try {
                co_await std::move(*settling);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
            settling.reset();
        }
        if (!failure && !settled.empty())
            settling.emplace(d->store->settleOps(site, std::move(settled)));
        if (!failure)
            failure = next.failure;
        if (failure) {
            if (more) {
                co_await std::move(*sending);
                co_await std::move(*reading);
            }
            if (settling)
                co_await std::move(*settling);
            std::rethrow_exception(failure);
        }
        if (!more)
            break;
    }
    if (settling)
        co_await std::move(*settling);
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
        for (const char *domain : hub::kDomains) {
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
    QPointer<HubClient> hub = d->activeHub;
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
    QPointer<HubClient> hub = d->activeHub;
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
            std::vector<LocalStore::Settlement> settled = recordFinals(*d, fromCloud);
            co_await d->store->settleOps(site, std::move(settled));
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
        if (QPointer<HubClient> hub = d->activeHub)
            co_await hub->detach();  // the cloud works again: the hub's notices are not needed
    } catch (const ApiError &) {
        cloudUnreachable = true;
    }
    if (cloudUnreachable)
        co_await hubFallback(d, site);
}

QCoro::Task<void> runPass(std::shared_ptr<Core> d, QString site)
{
    try {
        co_await syncOnce(d, site);
    } catch (...) {
        if (d->owner)
            Q_EMIT d->owner->passEnded(site);
        throw;
    }
    if (d->owner)
        Q_EMIT d->owner->passEnded(site);
}

}  // namespace

SyncEngine::SyncEngine(Http http, std::shared_ptr<LocalStore> store, QObject *parent)
    : SyncEngine(std::move(http), std::move(store), HubClient::Options{}, parent)
{}

SyncEngine::SyncEngine(Http http, std::shared_ptr<LocalStore> store, HubClient::Options hubOptions, QObject *parent)
    : QObject(parent), d(std::make_shared<Core>())
{
    d->http = std::move(http);
    d->store = std::move(store);
    d->hubClient = std::make_unique<HubClient>(d->store.get(), std::move(hubOptions));
    d->activeHub = d->hubClient.get();
    d->owner = this;
}

SyncEngine::~SyncEngine() { d->owner = nullptr; }

void SyncEngine::kick(const QString &siteId) { fireAndForget(sync(siteId), QStringLiteral("Sincronizzazione di ") + siteId); }

QCoro::Task<void> SyncEngine::sync(QString siteId)
{
    auto core = d;
    return d->inFlight[siteId].run([core, siteId] { return runPass(core, siteId); });
}

bool SyncEngine::passRunning(const QString &siteId) const
{
    const auto it = d->inFlight.constFind(siteId);
    return it != d->inFlight.constEnd() && it->running();
}

QCoro::Task<void> SyncEngine::hubPullNow(QString siteId) { return hubPull(d, std::move(siteId)); }

HubClient *SyncEngine::hubClient() const { return d->hubClient.get(); }

HubClient *SyncEngine::activeHub() const { return d->activeHub.data(); }

void SyncEngine::setActiveHub(HubClient *hub) { d->activeHub = hub; }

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
