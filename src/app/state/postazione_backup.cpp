#include "state/postazione_backup.h"

#include <QHash>
#include <QSysInfo>

#include "base/async.h"
#include "offline/local_store.h"
#include "printing/printer_setup.h"
#include "state/kiosk.h"
#include "state/offline_providers.h"
#include "state/session.h"

namespace qv {

namespace {

// A site's pushes: the one running, and whether a change asked for another meanwhile.
struct PushQueue {
    bool running = false;
    bool again = false;
    std::shared_ptr<detail::Latch> idle;
};

// What a push sends, read from one snapshot of the site's blobs.
struct Snapshot {
    Json config = Json::object();
    Json storedName;
};

QString storedOrHostName(const Json &stored, const QString &hostName)
{
    if (stored.is_string())
        if (auto usable = usablePostazioneName(fromStd(stored.get<std::string>())))
            return *usable;
    return hostName;
}

// A member as the local blob of its key must read; a bad one would leave the station unable
// to print or this page unable to load.
bool readableMember(const std::string &key, const Json &value)
{
    try {
        if (key == "hubMode")
            return value.is_boolean();
        if (!value.is_object())
            return false;
        if (key == "printers")
            PrintersSetup::fromJson(value);
        else if (key == "supervisione")
            KioskConfig::fromJson(value);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::optional<QString> usablePostazioneName(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return std::nullopt;
    return trimmed;
}

struct PostazioneBackup::State {
    std::shared_ptr<LocalStore> store;
    PostazioniRepository repository;
    HostName hostName;
    QHash<QString, std::shared_ptr<PushQueue>> queues;

    State(std::shared_ptr<LocalStore> s, Http http, HostName host)
        : store(std::move(s)), repository(std::move(http)), hostName(std::move(host))
    {}
    QString host() const { return hostName ? hostName() : QSysInfo::machineHostName(); }
};

namespace {

using StatePtr = std::shared_ptr<PostazioneBackup::State>;

QCoro::Task<Snapshot> readSnapshot(StatePtr s, QString site)
{
    auto reading = s->store->read(site, [](const LocalStore::Reader &r) {
        Snapshot snapshot;
        for (const char *key : kBackedUpBlobs) {
            const Json &blob = r.blob(QString::fromLatin1(key));
            if (!blob.is_null())
                snapshot.config[key] = blob;
        }
        snapshot.storedName = r.blob(kPostazioneNameBlob);
        return snapshot;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<void> sendOnce(StatePtr s, QString site)
{
    try {
        auto reading = readSnapshot(s, site);
        const Snapshot snapshot = co_await std::move(reading);
        if (snapshot.config.empty())
            co_return;  // nothing of this station to keep
        const QString name = storedOrHostName(snapshot.storedName, s->host());
        if (!usablePostazioneName(name))
            co_return;
        auto saving = s->repository.save(site, name, snapshot.config);
        co_await std::move(saving);
    } catch (...) {
        // Lost on purpose: the next change sends the whole document again.
    }
}

QCoro::Task<void> pushWith(StatePtr s, QString site)
{
    std::shared_ptr<PushQueue> &slot = s->queues[site];
    if (!slot)
        slot = std::make_shared<PushQueue>();
    std::shared_ptr<PushQueue> queue = slot;
    if (queue->running) {
        queue->again = true;
        std::shared_ptr<detail::Latch> idle = queue->idle;
        co_await *idle;
        co_return;
    }
    queue->running = true;
    queue->idle = std::make_shared<detail::Latch>();
    std::shared_ptr<detail::Latch> idle = queue->idle;
    do {
        queue->again = false;
        auto sending = sendOnce(s, site);
        co_await std::move(sending);
    } while (queue->again);
    queue->running = false;
    idle->set();
}

QCoro::Task<QString> nameWith(StatePtr s, QString site)
{
    auto reading = s->store->blob(site, kPostazioneNameBlob);
    const Json stored = co_await std::move(reading);
    co_return storedOrHostName(stored, s->host());
}

QCoro::Task<void> setNameWith(StatePtr s, QString site, QString name)
{
    const std::optional<QString> usable = usablePostazioneName(name);
    if (!usable)
        co_return;
    auto writing = s->store->putBlob(site, kPostazioneNameBlob, Json(toStd(*usable)));
    co_await std::move(writing);
}

QCoro::Task<QList<PostazioneEntry>> savedWith(StatePtr s, QString site)
{
    try {
        auto listing = s->repository.list(site);
        co_return co_await std::move(listing);
    } catch (...) {
        co_return QList<PostazioneEntry>{};
    }
}

QCoro::Task<bool> applicaWith(StatePtr s, QString site, QString name)
{
    const std::optional<QString> usable = usablePostazioneName(name);
    if (!usable)
        co_return false;
    std::optional<Json> config;
    try {
        auto reading = s->repository.get(site, *usable);
        config = co_await std::move(reading);
    } catch (const ApiError &error) {
        if (error.kind() == ApiError::Kind::Status && error.status() == 404)
            co_return false;
        throw;
    }
    if (!config)
        co_return false;
    Json members = Json::object();
    for (const char *key : kBackedUpBlobs) {
        if (!config->contains(key))
            continue;
        const Json &value = config->at(key);
        if (!readableMember(key, value))
            co_return false;
        members[key] = value;
    }
    const QString storedName = *usable;
    auto writing = s->store->batch(site, [members, storedName](LocalStore::Batch &batch) {
        for (auto it = members.begin(); it != members.end(); ++it)
            batch.putBlob(fromStd(it.key()), it.value());
        batch.putBlob(kPostazioneNameBlob, Json(toStd(storedName)));
    });
    co_await std::move(writing);
    co_return true;
}

}  // namespace

PostazioneBackup::PostazioneBackup(std::shared_ptr<LocalStore> store, Http http, HostName hostName)
    : m_state(std::make_shared<State>(std::move(store), std::move(http), std::move(hostName)))
{}

QCoro::Task<void> PostazioneBackup::push(QString siteId) { return pushWith(m_state, std::move(siteId)); }

QCoro::Task<QString> PostazioneBackup::name(QString siteId) { return nameWith(m_state, std::move(siteId)); }

QCoro::Task<void> PostazioneBackup::setName(QString siteId, QString name)
{
    return setNameWith(m_state, std::move(siteId), std::move(name));
}

QCoro::Task<QList<PostazioneEntry>> PostazioneBackup::saved(QString siteId) { return savedWith(m_state, std::move(siteId)); }

QCoro::Task<bool> PostazioneBackup::applica(QString siteId, QString name)
{
    return applicaWith(m_state, std::move(siteId), std::move(name));
}

const state::Provider<std::shared_ptr<PostazioneBackup>> postazioneBackupProvider{
    "postazioneBackupProvider", [](state::Ref ref) {
        return std::make_shared<PostazioneBackup>(ref.watch(localStoreProvider), ref.watch(apiClientProvider));
    }};

}  // namespace qv
