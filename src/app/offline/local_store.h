#pragma once
// The app's one local database: domain rows per (site, domain, id), JSON blobs per (site, key)
// and the outbox of queued operations. SQLite runs on the store's own worker thread; every
// operation is awaited on the interface thread. Every write emits change events after its
// commit; `watch` turns the events of chosen keys into a stream of freshly loaded views.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <coroutine>
#include <exception>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/json.h"
#include "base/stream.h"

class QThread;

namespace qv::sqlite {
struct ThreadProbe;
}

namespace qv {

// (site, key): key is "domain:<domain>", "blob:<key>" or "outbox".
struct ChangeEvent {
    QString site;
    QString key;
    bool operator==(const ChangeEvent &other) const = default;
};

// One queued operation waiting to reach the cloud.
class OutboxOp {
    Q_GADGET
    Q_PROPERTY(QString opId READ opId CONSTANT)
    Q_PROPERTY(QString site READ site CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString at READ at CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QVariant reason READ reasonVariant CONSTANT)
    Q_PROPERTY(QVariant label READ labelVariant CONSTANT)
public:
    // The columns of one outbox row, payload still as stored text.
    struct Row {
        QString opId, site, type;
        QByteArray payload;
        QString at, status;
        std::optional<QString> reason, label;
    };

    OutboxOp() = default;
    OutboxOp(QString opId, QString site, QString type, Json payload, QString at, QString status, std::optional<QString> reason,
             std::optional<QString> label);
    // The payload must decode to a JSON object; otherwise FormatError.
    static OutboxOp fromRow(const Row &row);

    const QString &opId() const { return m_opId; }
    const QString &site() const { return m_site; }
    const QString &type() const { return m_type; }
    const Json &payload() const { return m_payload; }
    const QString &at() const { return m_at; }
    const QString &status() const { return m_status; }
    const std::optional<QString> &reason() const { return m_reason; }
    const std::optional<QString> &label() const { return m_label; }

    bool operator==(const OutboxOp &other) const = default;

private:
    QVariant reasonVariant() const { return m_reason ? QVariant(*m_reason) : QVariant(); }
    QVariant labelVariant() const { return m_label ? QVariant(*m_label) : QVariant(); }

    QString m_opId, m_site, m_type;
    Json m_payload = Json::object();
    QString m_at, m_status;
    std::optional<QString> m_reason, m_label;
};

struct OutboxCounts {
    Q_GADGET
    Q_PROPERTY(qint64 issues MEMBER issues CONSTANT)
    Q_PROPERTY(qint64 pending MEMBER pending CONSTANT)
public:
    qint64 issues = 0;
    qint64 pending = 0;
    bool operator==(const OutboxCounts &other) const = default;
};

// A random version-4 UUID, lower case, 8-4-4-4-12.
QString newUuid();

// Decoded rows shared with the store's cache of them: immutable and cheap to copy, so a reader
// of every row of a domain neither decodes nor copies the rows that did not change.
class SharedRows {
public:
    using Item = std::shared_ptr<const Json>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Json;
        using difference_type = std::ptrdiff_t;
        using pointer = const Json *;
        using reference = const Json &;
        const_iterator() = default;
        explicit const_iterator(std::vector<Item>::const_iterator it) : m_it(it) {}
        const Json &operator*() const { return **m_it; }
        const Json *operator->() const { return m_it->get(); }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(m_it++); }
        bool operator==(const const_iterator &other) const = default;

    private:
        std::vector<Item>::const_iterator m_it;
    };

    SharedRows() = default;
    explicit SharedRows(std::vector<Item> items);
    // A copy of plain rows, for callers that hold them (tests, rows from elsewhere).
    SharedRows(const QList<Json> &rows);  // NOLINT(google-explicit-constructor)
    SharedRows(std::initializer_list<Json> rows) : SharedRows(QList<Json>(rows)) {}

    qsizetype size() const { return m_items ? qsizetype(m_items->size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    const Json &operator[](qsizetype i) const { return *(*m_items)[size_t(i)]; }
    const Item &item(qsizetype i) const { return (*m_items)[size_t(i)]; }
    const_iterator begin() const { return m_items ? const_iterator(m_items->cbegin()) : const_iterator(); }
    const_iterator end() const { return m_items ? const_iterator(m_items->cend()) : const_iterator(); }
    QList<Json> toList() const;

private:
    friend class LocalStore;
    // The list itself when no one else holds it: the store's cache then changes it in place.
    std::vector<Item> *soleItems();

    std::shared_ptr<const std::vector<Item>> m_items;  // made mutable, handed out const
};

namespace store_detail {

// The broadcast of change events; lives on the interface thread.
class ChangeHub {
public:
    using Listener = std::function<void(const ChangeEvent &)>;
    quint64 add(Listener listener);
    void remove(quint64 id);
    void emitEvent(const ChangeEvent &event);

private:
    quint64 m_nextId = 1;
    std::map<quint64, std::shared_ptr<Listener>> m_listeners;
};

template<typename T>
struct TaskValue;
template<typename T>
struct TaskValue<QCoro::Task<T>> {
    using type = T;
};

// Resumes a coroutine from the interface thread's event loop.
void postResume(std::coroutine_handle<> handle);

// The state of one listener of a watch stream.
template<typename T>
struct Watch {
    std::function<QCoro::Task<T>()> load;
    typename Stream<T>::OnData onData;
    typename Stream<T>::OnError onError;
    std::weak_ptr<ChangeHub> hub;
    quint64 listenerId = 0;
    int pendingEvents = 0;
    bool stopped = false;
    std::coroutine_handle<> waiter;

    void unsubscribe()
    {
        if (auto h = hub.lock(); h && listenerId)
            h->remove(std::exchange(listenerId, 0));
    }
    void wake()
    {
        if (waiter)
            postResume(std::exchange(waiter, {}));
    }
    void eventArrived()
    {
        ++pendingEvents;
        wake();
    }
    void stop()
    {
        stopped = true;
        unsubscribe();
        onData = {};
        onError = {};
        wake();
    }
    auto nextEvent()
    {
        struct Awaiter {
            Watch &w;
            bool await_ready() const noexcept { return w.pendingEvents > 0 || w.stopped; }
            void await_suspend(std::coroutine_handle<> h) { w.waiter = h; }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }
    auto yield()
    {
        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> h) { postResume(h); }
            void await_resume() const noexcept {}
        };
        return Awaiter{};
    }
};

// One load, then one reload per matching event, each handed out before the next begins.
template<typename T>
QCoro::Task<void> runWatch(std::shared_ptr<Watch<T>> w)
{
    co_await w->yield();  // values never arrive inside listen() itself
    while (!w->stopped) {
        std::optional<T> value;
        try {
            value.emplace(co_await w->load());
        } catch (...) {
            if (!w->stopped) {
                auto onError = w->onError;
                w->stop();
                if (onError)
                    onError(std::current_exception());
            }
            co_return;
        }
        if (w->stopped)
            co_return;
        if (auto onData = w->onData)  // a copy: the listener may cancel while it runs
            onData(std::move(*value));
        co_await w->nextEvent();
        if (w->stopped)
            co_return;
        --w->pendingEvents;
    }
}

// The value a worker computation left, once its task resolved.
template<typename T>
QCoro::Task<T> valueOf(QCoro::Task<void> done, std::shared_ptr<std::optional<T>> out)
{
    co_await std::move(done);
    co_return std::move(**out);
}

// The interface thread's side of one listener of a view computed on the worker.
template<typename T>
struct ViewSink {
    typename Stream<T>::OnData onData;
    typename Stream<T>::OnError onError;

    void stop()
    {
        onData = {};
        onError = {};
    }
};

// What one computation of a view hands the interface thread; `ended` drops the view.
struct ViewStep {
    std::function<void()> deliver;
    bool ended = false;
};

// The store's worker as watched views reach it; gone with the store.
class ViewLink;

}  // namespace store_detail

class LocalStore : public QObject {
    Q_OBJECT
public:
    class Batch;

    // Whether pruneRows also keeps the placeholders of the site's pending operations, read in
    // the same transaction as the delete (so a placeholder made meanwhile is never lost).
    enum class KeepPending { No, Yes };

    // `location` is the database file, or a folder that gets "quorvel_offline.db"; empty means
    // the per-user application data folder. The file is opened on the first operation.
    explicit LocalStore(QString location = {}, std::shared_ptr<const Clock> clock = {}, QObject *parent = nullptr);
    ~LocalStore() override;

    static constexpr const char *fileName = "quorvel_offline.db";

    // Change events, delivered on the interface thread after the write was committed.
    Stream<ChangeEvent> changes() const;

    // Subscribes, loads once, then reloads once per event of `site` whose key is in `keys`.
    template<typename F>
    auto watch(QString site, QSet<QString> keys, F load) const
    {
        using T = typename store_detail::TaskValue<std::invoke_result_t<F>>::type;
        return watchWith<T>(std::move(site), std::move(keys), std::function<QCoro::Task<T>()>(std::move(load)));
    }

    // What a computation on the store's worker reads: one site's rows and blobs as the last
    // commit left them, shared with the store's caches. It lives for that computation only.
    class Reader;

    // A view computed on the worker, where the rows already are: once, then after commits that
    // change one of `keys` of `site` (commits that come in a burst give one computation after the
    // last), each value reaching the interface thread in one step. `compute(const Reader &)` runs
    // on the worker: keep it a pure function of what it reads. A failure ends the stream with it.
    template<typename F>
    auto watchView(QString site, QSet<QString> keys, F compute) const
    {
        using T = std::invoke_result_t<F &, const Reader &>;
        return watchViewWith<T>(std::move(site), std::move(keys), std::function<T(const Reader &)>(std::move(compute)));
    }

    // One such computation on the worker, its value handed back.
    template<typename F>
    auto read(QString site, F compute)
    {
        using T = std::invoke_result_t<F &, const Reader &>;
        auto out = std::make_shared<std::optional<T>>();
        std::function<void(const Reader &)> work = [compute = std::move(compute), out](const Reader &r) {
            out->emplace(compute(r));
        };
        return store_detail::valueOf<T>(readWith(std::move(site), std::move(work)), std::move(out));
    }

    QCoro::Task<Json> blob(QString site, QString key);
    QCoro::Task<void> putBlob(QString site, QString key, Json value);

    QCoro::Task<QList<Json>> rows(QString site, QString domain);
    // The same rows, shared with the store's cache instead of copied.
    QCoro::Task<SharedRows> sharedRows(QString site, QString domain);
    QCoro::Task<Json> row(QString site, QString domain, QString id);  // null when absent
    QCoro::Task<void> putRow(QString site, QString domain, Json row);
    // `change` runs on the store's worker inside the write transaction: keep it a pure
    // function of the row. A missing row writes and emits nothing.
    QCoro::Task<void> mutateRow(QString site, QString domain, QString id, std::function<Json(Json)> change);
    QCoro::Task<void> deleteRow(QString site, QString domain, QString id);
    // Server rows: one transaction; a row whose "clientId" differs from its id replaces that
    // placeholder. An empty list touches nothing.
    QCoro::Task<void> upsertRows(QString site, QString domain, Json rows);
    QCoro::Task<void> pruneRows(QString site, QString domain, QSet<QString> keep, KeepPending keepPending = KeepPending::No);

    QCoro::Task<void> enqueue(OutboxOp op);
    QCoro::Task<QList<OutboxOp>> ops(QString site);
    QCoro::Task<QList<OutboxOp>> issues(QString site);
    QCoro::Task<void> markIssue(QString site, QString opId, QString status, std::optional<QString> reason);
    QCoro::Task<void> deleteOp(QString site, QString opId);
    QCoro::Task<OutboxCounts> outboxCounts(QString site);
    QCoro::Task<QSet<QString>> pendingClientIds(QString site);

    // Several writes of one site committed together; their events follow the commit, once per key.
    // `build` runs at once on the calling thread and only records the writes.
    QCoro::Task<void> batch(QString site, std::function<void(Batch &)> build);

    // Test hooks: the worker thread, and the database calls counted by the thread making them.
    QThread *workerThread() const;
    struct DbCalls {
        qint64 onWorker = 0;
        qint64 elsewhere = 0;
    };
    DbCalls dbCalls() const;
    // Statements run so far, and the fault seam: the `n`-th statement from now fails (0: none).
    qint64 statementCount() const;
    void failStatement(qint64 n);

private:
    class Worker;
    struct Job;
    friend class store_detail::ViewLink;
    // No: the caller is answered at the commit, before the disk has it (a killed process still
    // loses nothing; a power cut may undo it until a later write or syncToDisk has waited).
    enum class WaitForDisk { Yes, No };
    template<typename R>
    QCoro::Task<R> run(std::function<R(Job &)> work, WaitForDisk wait = WaitForDisk::Yes);
    QCoro::Task<void> batchWith(QString site, std::function<void(Batch &)> build, WaitForDisk wait);
    QCoro::Task<QList<OutboxOp>> readOps(QString site, bool pending);

    template<typename T>
    Stream<T> watchWith(QString site, QSet<QString> keys, std::function<QCoro::Task<T>()> load) const
    {
        std::weak_ptr<store_detail::ChangeHub> hub = m_hub;
        return Stream<T>([hub, site, keys, load](typename Stream<T>::OnData onData, typename Stream<T>::OnError onError) {
            auto w = std::make_shared<store_detail::Watch<T>>();
            w->load = load;
            w->onData = std::move(onData);
            w->onError = std::move(onError);
            w->hub = hub;
            std::weak_ptr<store_detail::Watch<T>> weak = w;
            if (auto h = hub.lock()) {
                w->listenerId = h->add([weak, site, keys](const ChangeEvent &e) {
                    if (e.site == site && keys.contains(e.key))
                        if (auto live = weak.lock())
                            live->eventArrived();
                });
            }
            store_detail::runWatch<T>(w);
            return Subscription([w] { w->stop(); });
        });
    }

    QCoro::Task<void> readWith(QString site, std::function<void(const Reader &)> work);
    static quint64 addView(store_detail::ViewLink &link, QString site, QSet<QString> keys,
                           std::function<store_detail::ViewStep(const Reader &)> step);
    static void removeView(store_detail::ViewLink &link, quint64 id);

    template<typename T>
    Stream<T> watchViewWith(QString site, QSet<QString> keys, std::function<T(const Reader &)> compute) const
    {
        std::weak_ptr<store_detail::ViewLink> link = m_views;
        return Stream<T>([link, site, keys, compute](typename Stream<T>::OnData onData, typename Stream<T>::OnError onError) {
            auto live = link.lock();
            if (!live)
                return Subscription();
            auto sink = std::make_shared<store_detail::ViewSink<T>>();
            sink->onData = std::move(onData);
            sink->onError = std::move(onError);
            std::weak_ptr<store_detail::ViewSink<T>> weak = sink;
            // Runs on the worker; what it returns runs on the interface thread.
            std::function<store_detail::ViewStep(const Reader &)> step = [compute, weak](const Reader &reader) {
                try {
                    auto value = std::make_shared<T>(compute(reader));
                    return store_detail::ViewStep{[weak, value] {
                        if (auto s = weak.lock(); s && s->onData) {
                            auto onData = s->onData;  // a copy: the listener may cancel while it runs
                            onData(std::move(*value));
                        }
                    }};
                } catch (...) {
                    return store_detail::ViewStep{[weak, error = std::current_exception()] {
                                                      if (auto s = weak.lock(); s && s->onError) {
                                                          auto onError = s->onError;
                                                          s->stop();
                                                          onError(error);
                                                      }
                                                  },
                                                  true};
                }
            };
            const quint64 id = addView(*live, site, keys, std::move(step));
            return Subscription([link, sink, id] {
                sink->stop();
                if (auto l = link.lock())
                    removeView(*l, id);
            });
        });
    }

    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<store_detail::ChangeHub> m_hub;
    std::shared_ptr<store_detail::ViewLink> m_views;
    QThread *m_thread = nullptr;
    Worker *m_worker = nullptr;
    std::shared_ptr<sqlite::ThreadProbe> m_probe;

public:
    // The id of the row of `domain` named `id`: its own, else that of a row whose "clientId" is
    // `id`, found through an index; nullopt when there is none.
    QCoro::Task<std::optional<QString>> resolveRowId(QString site, QString domain, QString id);

    // A batch whose commit does not wait for the disk: it survives a killed process at once, a
    // power cut only after the next syncToDisk (or a later batch, which waits for the disk as
    // always). Other writes keep waiting for the disk. The hub writes a request's operations
    // so and syncs once before it answers.
    QCoro::Task<void> batchUnsynced(QString site, std::function<void(Batch &)> build);
    QCoro::Task<void> syncToDisk();
    // A place in a site's queue of pending operations; the default is before the first.
    struct QueuePlace {
        qint64 createdAt = std::numeric_limits<qint64>::min();
        qint64 rowid = 0;
    };
    // A pending operation as the push sends it: what travels, the payload as stored.
    struct PendingOp {
        QString opId, type, at;
        QByteArray payload;
    };
    struct OutboxPage {
        QList<PendingOp> ops;
        QueuePlace next;  // just after the last operation (`after` itself when there is none)
    };
    // The pending operations after `after` in queue order, at most `limit`. Each payload is
    // checked to be a JSON object (otherwise FormatError), not decoded.
    QCoro::Task<OutboxPage> pendingPage(QString site, QueuePlace after, int limit);

    // The cloud's word on operations, in one transaction (one "outbox" event): one without an
    // issue leaves the outbox, one with an issue is marked with it. The commit skips the full
    // disk sync: a power cut may undo only the latest such commits, never one before a later
    // synced commit (the log is replayed in order), and an operation that is back in the
    // outbox only goes out again, to a cloud that answers a known operation id as before.
    struct Settlement {
        QString opId;
        std::optional<QString> issue;  // "conflict", "rejected"; none: done
        std::optional<QString> reason;
    };
    QCoro::Task<void> settleOps(QString site, std::vector<Settlement> settled);

    // Work of one site that reads what it writes: `work` runs on the store's worker inside one
    // transaction (touching only the Tx and values it owns), which commits when it returns and
    // rolls back when it throws. The caller is answered once the disk has the commit.
    class Tx;
    QCoro::Task<void> transact(QString site, std::function<void(Tx &)> work);

private:
    // The writes of a batch built now, inside the transaction of `tx`.
    static void runBatch(Job &job, Tx &tx, const std::function<void(Batch &)> &build);
    // Rows of an upsert are moved from as they are stored.
    static void runWrites(Job &job, Batch &batch);

public:
    // Work of the push in one job on the store's worker: `work` settles answers (each call one
    // transaction, as settleOps) and reads pages (as pendingPage) through the OutboxJob. It runs
    // on the worker: keep it to what it owns. Jobs run one after the other, in the order asked.
    class OutboxJob;
    QCoro::Task<void> outboxJob(QString site, std::function<void(OutboxJob &)> work);
};

class LocalStore::Reader {
public:
    const QString &site() const { return m_site; }
    SharedRows rows(const QString &domain) const;
    // Null when absent; the reference holds while the reader lives.
    const Json &blob(const QString &key) const;

private:
    friend class LocalStore;
    friend class Worker;
    Reader(Worker &worker, QString site);
    Worker &m_worker;
    QString m_site;
    std::string m_siteUtf8;
    mutable std::vector<std::shared_ptr<const Json>> m_held;
};

// The writes of one batch, recorded on the calling thread and run in one transaction.
class LocalStore::Batch {
public:
    void putRow(QString domain, Json row);  // the row must be an object with a text "id"
    void mutateRow(QString domain, QString id, std::function<Json(Json)> change);
    void deleteRow(QString domain, QString id);
    void putBlob(QString key, Json value);
    // Reads, changes and writes a blob inside the transaction: `change` runs on the worker
    // (keep it pure), gets null for a missing blob, and its result is always written.
    void mutateBlob(QString key, std::function<Json(Json)> change);
    void enqueue(OutboxOp op);
    // Like enqueue, but an operation already in the outbox under this id is left as it is.
    void enqueueUnlessQueued(OutboxOp op);
    void markIssue(QString opId, QString status, std::optional<QString> reason);
    void deleteOp(QString opId);
    // The same as LocalStore::upsertRows and pruneRows, inside the batch's transaction; a bad
    // row fails the whole batch before anything is written.
    void upsertRows(QString domain, Json rows);
    void pruneRows(QString domain, QSet<QString> keep, KeepPending keepPending = KeepPending::No);

    const QString &site() const { return m_site; }

private:
    friend class LocalStore;
    // Made with designated initializers: a write names what it uses, the rest stays empty.
    struct Write {
        enum Kind { PutRow, MutateRow, DeleteRow, PutBlob, MutateBlob, Enqueue, MarkIssue, DeleteOp, UpsertRows, PruneRows } kind;
        QString domainOrKey{};
        QString id{};
        Json value{};
        std::function<Json(Json)> change{};
        OutboxOp op{};
        QString status{};
        std::optional<QString> reason{};
        qint64 createdAt = 0;
        QSet<QString> keep{};
        KeepPending keepPending = KeepPending::No;
        bool keepQueued = false;
    };
    Batch(QString site, qint64 nowMs) : m_site(std::move(site)), m_nowMs(nowMs) {}
    QString m_site;
    qint64 m_nowMs;
    std::vector<Write> m_writes;
};

// A transaction of LocalStore::transact, used on the store's worker only.
class LocalStore::Tx {
public:
    const QString &site() const { return m_site; }
    // Reads see the transaction's own writes. A blob is decoded once, until it is written.
    std::shared_ptr<const Json> blob(const QString &key);
    Json row(const QString &domain, const QString &id);  // null when absent
    QList<Json> rows(const QString &domain);
    // As LocalStore::resolveRowId.
    std::optional<QString> resolveRowId(const QString &domain, const QString &id);
    // The batch's writes, run now. `build` runs at once and may hold references.
    void write(const std::function<void(Batch &)> &build);
    // `part` inside a savepoint: when it throws, what it wrote is undone (its change events
    // too) and the exception goes on; the rest of the transaction stays.
    void savepoint(const std::function<void()> &part);

private:
    friend class LocalStore;
    Tx(Job &job, QString site, qint64 nowMs);
    Job &m_job;
    QString m_site;
    std::string m_siteUtf8;
    qint64 m_nowMs;
    std::map<QString, std::shared_ptr<const Json>> m_blobs;
    // The row of the latest write when it put one row, so that reading it back decodes nothing.
    struct WrittenRow {
        QString domain, id;
        Json row;
    };
    std::optional<WrittenRow> m_lastPut;
    bool m_broken = false;  // a savepoint could not be undone: the transaction must not commit
};

// The outbox as one job of LocalStore::outboxJob sees it, used on the store's worker only.
class LocalStore::OutboxJob {
public:
    void settle(const std::vector<Settlement> &settled);
    OutboxPage pendingPage(QueuePlace after, int limit);

private:
    friend class LocalStore;
    OutboxJob(Job &job, QString site);
    Job &m_job;
    QString m_site;
    std::string m_siteUtf8;
};

}  // namespace qv
