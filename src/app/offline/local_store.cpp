#include "offline/local_store.h"

#include "base/async.h"
#include "base/local_store_db.h"
#include "offline/log_flusher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <sqlite3.h>

namespace qv {

namespace {

const QString pendingStatus = QStringLiteral("pending");
const QString outboxKey = QStringLiteral("outbox");

QString domainKey(const QString &domain) { return QStringLiteral("domain:") + domain; }
QString blobKey(const QString &key) { return QStringLiteral("blob:") + key; }

std::string utf8(const QString &s) { return s.toStdString(); }

// Everything the store writes is strict JSON: text that is not valid UTF-8 fails the write.
std::string encode(const Json &value, const char *what)
{
    try {
        return value.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception &e) {
        throw FormatError(
            QStringLiteral("%1 non codificabile in JSON: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
    }
}

// The same into a buffer that a loop reuses (one allocation for a whole list of rows).
void encodeInto(std::string &buffer, const Json &value, const char *what)
{
    buffer.clear();
    try {
        nlohmann::detail::serializer<Json> out(nlohmann::detail::output_adapter<char>(buffer), ' ',
                                               Json::error_handler_t::strict);
        out.dump(value, false, false, 0);
    } catch (const Json::exception &e) {
        throw FormatError(
            QStringLiteral("%1 non codificabile in JSON: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
    }
}

Json decode(std::string_view text, const char *what)
{
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception &e) {
        throw FormatError(
            QStringLiteral("%1 salvato non è JSON valido: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
    }
}

Json decodeObject(std::string_view text, const char *what)
{
    Json value = decode(text, what);
    if (!value.is_object())
        throw FormatError(QStringLiteral("%1 salvato non è un oggetto JSON").arg(QLatin1String(what)));
    return value;
}

// Turns `value` into what its stored text decodes to, so that a writer can hand its rows to the
// decoded-row cache: the reader gives a non-negative integer as unsigned, and the writer writes a
// number that is not finite as null. False when the text cannot give it back (binary data).
bool toDecodedForm(Json &value)
{
    switch (value.type()) {
    case Json::value_t::object:
    case Json::value_t::array:
        return std::all_of(value.begin(), value.end(), [](Json &item) { return toDecodedForm(item); });
    case Json::value_t::number_integer:
        if (const auto n = value.get<std::int64_t>(); n >= 0)
            value = std::uint64_t(n);
        return true;
    case Json::value_t::number_float:
        if (!std::isfinite(value.get<double>()))
            value = nullptr;
        return true;
    case Json::value_t::binary:
    case Json::value_t::discarded: return false;
    default: return true;
    }
}

// A row must be a JSON object whose "id" is text.
const std::string &rowId(const Json &row)
{
    if (!row.is_object())
        throw FormatError(
            QStringLiteral("riga non valida: attesa un oggetto JSON, trovato %1").arg(QLatin1String(row.type_name())));
    auto it = row.find("id");
    if (it == row.end() || !it->is_string())
        throw FormatError(QStringLiteral("riga non valida: \"id\" deve essere un testo"));
    return it->get_ref<const std::string &>();
}

// "id" or "clientId" of a server row: text, or null/absent (nullptr); anything else fails.
const std::string *optionalTextKey(const Json &row, const char *key)
{
    auto it = row.find(key);
    if (it == row.end() || it->is_null())
        return nullptr;
    if (!it->is_string())
        throw FormatError(QStringLiteral("riga dal server non valida: \"%1\" deve essere un testo, trovato %2")
                              .arg(QLatin1String(key), QLatin1String(it->type_name())));
    return &it->get_ref<const std::string &>();
}

// The texts of a list of server rows. A long list is encoded on a thread of its own while the
// worker stores the rows before: it then costs its database work alone, not that and its
// encoding one after the other. Only rows that are stored (objects with a text "id") get one.
class RowTexts {
public:
    static constexpr size_t kAside = 256;  // a shorter list is encoded on the worker

    explicit RowTexts(const Json &rows) : m_rows(rows.get_ref<const Json::array_t &>())
    {
        if (m_rows.size() < kAside)
            return;
        m_texts.resize(m_rows.size());
        try {
            m_thread = std::thread([this] { encodeAll(); });
        } catch (const std::system_error &) {
            // No thread to be had: the worker encodes them itself.
        }
    }
    ~RowTexts()
    {
        m_stop.store(true, std::memory_order_relaxed);
        if (m_thread.joinable())
            m_thread.join();
    }
    RowTexts(const RowTexts &) = delete;
    RowTexts &operator=(const RowTexts &) = delete;

    // The text of the stored row `i`, valid until the next call. The rows before `i` may be moved
    // from meanwhile, never `i` and those after it.
    std::string_view take(size_t i)
    {
        if (!m_thread.joinable()) {
            encodeInto(m_buffer, m_rows[i], "riga");
            return m_buffer;
        }
        for (size_t done = m_done.load(std::memory_order_acquire); done <= i; done = m_done.load(std::memory_order_acquire))
            m_done.wait(done, std::memory_order_acquire);
        if (i >= m_failedAt)
            std::rethrow_exception(m_failure);
        return m_texts[i];
    }

private:
    // Texts go into large blocks that never move: one allocation for many rows, freed together.
    static constexpr size_t kBlock = size_t(1) << 20;

    void encodeAll()
    {
        char *at = nullptr;
        size_t room = 0;
        for (size_t i = 0; i < m_rows.size() && !m_stop.load(std::memory_order_relaxed); ++i) {
            const Json &row = m_rows[i];
            try {
                if (row.is_object() && optionalTextKey(row, "id")) {
                    encodeInto(m_buffer, row, "riga");
                    if (m_buffer.size() > room) {
                        room = std::max(kBlock, m_buffer.size());
                        at = m_blocks.emplace_back(std::make_unique_for_overwrite<char[]>(room)).get();
                    }
                    std::memcpy(at, m_buffer.data(), m_buffer.size());
                    m_texts[i] = std::string_view(at, m_buffer.size());
                    at += m_buffer.size();
                    room -= m_buffer.size();
                }
            } catch (...) {
                m_failure = std::current_exception();
                m_failedAt = i;
                publish(m_rows.size());
                return;
            }
            publish(i + 1);
        }
    }
    void publish(size_t done)
    {
        m_done.store(done, std::memory_order_release);
        m_done.notify_one();
    }

    const Json::array_t &m_rows;
    std::string m_buffer;  // the encoding thread's, or the worker's when there is none
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<std::string_view> m_texts;
    std::atomic<size_t> m_done{0};  // the texts before it are made
    std::atomic<bool> m_stop{false};
    std::exception_ptr m_failure;
    size_t m_failedAt = std::numeric_limits<size_t>::max();
    std::thread m_thread;  // last: started once everything above exists
};

// What the calling coroutine waits for; resolved on the interface thread.
template<typename R>
struct Pending {
    std::optional<std::conditional_t<std::is_void_v<R>, std::monostate, R>> value;
    std::exception_ptr error;
    bool done = false;
    std::coroutine_handle<> waiter;

    void finish()
    {
        done = true;
        if (auto h = std::exchange(waiter, {}))
            h.resume();
    }

    struct Awaiter {
        std::shared_ptr<Pending> p;
        bool await_ready() const noexcept { return p->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { p->waiter = h; }
        R await_resume()
        {
            if (p->error)
                std::rethrow_exception(p->error);
            if constexpr (!std::is_void_v<R>)
                return std::move(*p->value);
        }
    };
};

// The coroutine half of LocalStore::run: it takes no function, so no caller can hand a lambda
// temporary to a coroutine's parameter (GCC 12 destroys some of those twice).
template<typename R>
QCoro::Task<R> awaitPending(std::shared_ptr<Pending<R>> pending)
{
    // A named awaiter: GCC 12 destroys some temporaries of a co_await operand twice.
    typename Pending<R>::Awaiter awaiter{std::move(pending)};
    if constexpr (std::is_void_v<R>) {
        co_await awaiter;
    } else {
        co_return co_await awaiter;
    }
}

QCoro::Task<void> nothingToDo() { co_return; }

QCoro::Task<void> failedWith(std::exception_ptr error)
{
    std::rethrow_exception(error);
    co_return;
}

// rows.clientId: the row's "clientId" when it is text naming another row than itself, else null;
// written with the row by the store (what resolveRowId finds a row by, through rows_clientId).
const char *const schema = R"(
CREATE TABLE rows (
  site TEXT NOT NULL,
  domain TEXT NOT NULL,
  id TEXT NOT NULL,
  data TEXT NOT NULL,
  clientId TEXT,
  PRIMARY KEY (site, domain, id)
);
CREATE TABLE blobs (
  site TEXT NOT NULL,
  key TEXT NOT NULL,
  data TEXT NOT NULL,
  PRIMARY KEY (site, key)
);
CREATE TABLE outbox (
  opId TEXT PRIMARY KEY,
  site TEXT NOT NULL,
  type TEXT NOT NULL,
  payload TEXT NOT NULL,
  at TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  reason TEXT,
  label TEXT,
  createdAt INTEGER NOT NULL
);
CREATE INDEX outbox_site ON outbox (site, status, createdAt);
)";

void addClientIdIndex(sqlite::Database &db);

// A row is inserted, or its text replaced in place (same rowid); a row stored with the same
// text is left as it is: no page written, no index entry computed again, nothing for the
// decoded-row cache to follow. A hub's snapshot brings every row again after each change.
// The client id goes with the text it is read from: an unchanged text leaves both alone.
const char *const putRowSql = "INSERT INTO rows (site, domain, id, data, clientId) VALUES (?1, ?2, ?3, ?4, ?5)"
                              " ON CONFLICT (site, domain, id) DO UPDATE SET data = excluded.data, clientId = excluded.clientId"
                              " WHERE rows.data <> excluded.data";

// The version 1 file: the client id was read out of the text by an index on an expression, which
// parsed every row's JSON twice at each write. Version 2 keeps it in a column of its own.
const char *const toVersion2 = R"(
ALTER TABLE rows ADD COLUMN clientId TEXT;
UPDATE rows SET clientId = iif(json_valid(data), iif(json_type(data, '$.clientId') = 'text'
  AND json_extract(data, '$.clientId') <> id, json_extract(data, '$.clientId'), NULL), NULL);
DROP INDEX IF EXISTS rows_clientId;
)";

// The client id kept for `row` (id `id`), as the column above holds it.
const std::string *keptClientId(const Json &row, const std::string &id)
{
    const auto it = row.find("clientId");
    if (it == row.end() || !it->is_string())
        return nullptr;
    const std::string &clientId = it->get_ref<const std::string &>();
    return clientId == id ? nullptr : &clientId;
}

}  // namespace

// --- newUuid -----------------------------------------------------------------------------

QString newUuid()
{
    quint8 b[16];
    auto *random = QRandomGenerator::system();
    for (quint8 &byte : b)
        byte = quint8(random->bounded(256));
    b[6] = (b[6] & 0x0F) | 0x40;
    b[8] = (b[8] & 0x3F) | 0x80;
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += QLatin1Char('-');
        out += QLatin1Char(hex[b[i] >> 4]);
        out += QLatin1Char(hex[b[i] & 0x0F]);
    }
    return out;
}

// --- OutboxOp ----------------------------------------------------------------------------

OutboxOp::OutboxOp(QString opId, QString site, QString type, Json payload, QString at, QString status,
                   std::optional<QString> reason, std::optional<QString> label)
    : m_opId(std::move(opId)),
      m_site(std::move(site)),
      m_type(std::move(type)),
      m_payload(std::move(payload)),
      m_at(std::move(at)),
      m_status(std::move(status)),
      m_reason(std::move(reason)),
      m_label(std::move(label))
{}

OutboxOp OutboxOp::fromRow(const Row &row)
{
    Json payload = decodeObject(std::string_view(row.payload.constData(), size_t(row.payload.size())), "payload dell'operazione");
    return OutboxOp(row.opId, row.site, row.type, std::move(payload), row.at, row.status, row.reason, row.label);
}

// --- SharedRows --------------------------------------------------------------------------

SharedRows::SharedRows(std::vector<Item> items) : m_items(std::make_shared<std::vector<Item>>(std::move(items))) {}

SharedRows::SharedRows(const QList<Json> &rows)
{
    std::vector<Item> items;
    items.reserve(size_t(rows.size()));
    for (const Json &row : rows)
        items.push_back(std::make_shared<const Json>(row));
    m_items = std::make_shared<std::vector<Item>>(std::move(items));
}

std::vector<SharedRows::Item> *SharedRows::soleItems()
{
    if (!m_items || m_items.use_count() != 1)
        return nullptr;
    // Whoever held it last has let go: what it read happens before what we change.
    std::atomic_thread_fence(std::memory_order_acquire);
    return const_cast<std::vector<Item> *>(m_items.get());
}

QList<Json> SharedRows::toList() const
{
    QList<Json> out;
    out.reserve(size());
    for (const Json &row : *this)
        out.append(row);
    return out;
}

// --- change events -----------------------------------------------------------------------

namespace store_detail {

quint64 ChangeHub::add(Listener listener)
{
    const quint64 id = m_nextId++;
    m_listeners.emplace(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

void ChangeHub::remove(quint64 id) { m_listeners.erase(id); }

void ChangeHub::emitEvent(const ChangeEvent &event)
{
    // Listeners may subscribe or cancel while we deliver: walk a snapshot, skip the removed.
    std::vector<std::pair<quint64, std::shared_ptr<Listener>>> snapshot(m_listeners.begin(), m_listeners.end());
    for (const auto &[id, listener] : snapshot) {
        if (!m_listeners.count(id))
            continue;
        try {
            (*listener)(event);
        } catch (...) {
            diagnostic(QStringLiteral("LocalStore: ascoltatore di modifiche fallito: ") +
                       describeException(std::current_exception()));
        }
    }
}

void postResume(std::coroutine_handle<> handle)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

}  // namespace store_detail

// --- worker ------------------------------------------------------------------------------

namespace {

// For one commit that need not wait for the disk, on a connection that syncs at every commit
// (no log flusher): relaxed for the job, then back to the full sync, also when the job failed.
// Straight through SQLite, so the store's fault seam can never leave the connection relaxed.
class RelaxedSync {
public:
    explicit RelaxedSync(sqlite3 *db) : m_db(db)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA synchronous", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            m_relaxed = sqlite3_column_int(st, 0) >= 2;  // FULL or EXTRA
        sqlite3_finalize(st);
        if (m_relaxed)
            sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    ~RelaxedSync()
    {
        if (m_relaxed && sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            diagnostic(QStringLiteral("LocalStore: sincronizzazione piena non ripristinata"));
    }
    RelaxedSync(const RelaxedSync &) = delete;
    RelaxedSync &operator=(const RelaxedSync &) = delete;

private:
    sqlite3 *m_db;
    bool m_relaxed = false;
};

// Commits run with synchronous=NORMAL: a commit is in the write-ahead log at once (safe from a
// killed process) and reaches the disk when the log flusher's thread flushes the log. Flushes
// run beside the worker, so reads and change events never wait for the disk, and one flush
// covers every commit made before it. A write's caller is answered only after the flush that
// covers it. Null when the log file cannot be opened; the store then syncs at every commit.
std::unique_ptr<LogFlusher> openLogFlusher(const QString &logPath)
{
#ifdef Q_OS_WIN
    return LogFlusher::open(std::filesystem::path(logPath.toStdWString()));
#else
    return LogFlusher::open(std::filesystem::path(QFile::encodeName(logPath).toStdString()));
#endif
}

std::exception_ptr flushError(bool flushed)
{
    if (flushed)
        return {};
    return std::make_exception_ptr(sqlite::Error(SQLITE_IOERR_FSYNC, QStringLiteral("Scrittura su disco non riuscita")));
}

}  // namespace

// Checkpoints (the log copied into the database file) run on their own connection and thread:
// each waits for the disk twice, and a read or write queued behind one on the worker would wait
// as long. The worker asks for one when its log has grown past kFrames; SQLite's own automatic
// checkpoint on the worker is then off.
class LogCheckpointer {
public:
    static constexpr int kFrames = 1000;  // SQLite's own automatic threshold

    // Null when the second connection cannot be opened; the worker then checkpoints itself.
    static std::unique_ptr<LogCheckpointer> open(const QString &dbPath)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return nullptr;
        }
        // One read first: the connection opens the log only when it reads.
        if (sqlite3_exec(db, "PRAGMA user_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            return nullptr;
        }
        return std::unique_ptr<LogCheckpointer>(new LogCheckpointer(db));
    }

    // A checkpoint already running finishes first.
    ~LogCheckpointer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
        sqlite3_close_v2(m_db);
    }

    // Never waits: one checkpoint follows however many requests came while one ran.
    void request()
    {
        {
            std::lock_guard lock(m_mutex);
            m_wanted = true;
        }
        m_wake.notify_one();
    }

    // Held by every checkpoint of the file made by this process, so an explicit one on the
    // worker is never turned away as busy while this thread holds SQLite's checkpoint lock.
    std::mutex &turn() { return m_turn; }

private:
    explicit LogCheckpointer(sqlite3 *db) : m_db(db), m_thread([this] { loop(); }) {}

    void loop()
    {
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || m_wanted; });
                if (m_stop)
                    return;
                m_wanted = false;
            }
            std::lock_guard turn(m_turn);
            int logFrames = 0;
            int copied = 0;
            const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
            if (rc != SQLITE_OK && rc != SQLITE_BUSY)
                diagnostic(QStringLiteral("LocalStore: checkpoint non riuscito: ") + QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
    }

    sqlite3 *m_db;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_stop = false;
    std::mutex m_turn;
    std::thread m_thread;  // last: started once everything above exists
};

// Lives on the store's thread; owns the connection, opened by the first job.
class LocalStore::Worker : public QObject {
public:
    Worker(QString location, QThread *thread, std::shared_ptr<sqlite::ThreadProbe> probe, QObject *receiver)
        : m_location(std::move(location)), m_thread(thread), m_probe(std::move(probe)), m_receiver(receiver)
    {}

    sqlite::Database &database()
    {
        if (m_db)
            return *m_db;
        if (m_openError)
            std::rethrow_exception(m_openError);  // a failed open stays failed
        try {
            open();
        } catch (...) {
            m_db.reset();
            m_openError = std::current_exception();
            throw;
        }
        return *m_db;
    }

    void close()
    {
        m_views.clear();
        m_rowCache.clear();
        m_byRowid.clear();
        m_blobCache.clear();
        m_checkpointer.reset();
        m_flusher.reset();  // flushes what is waiting
        sqlite3_finalize(std::exchange(m_externalVersion, nullptr));
        m_db.reset();
    }

    // The log copied into the database, after waiting for the log on disk.
    void checkpoint()
    {
        std::unique_lock<std::mutex> turn;
        if (m_checkpointer)
            turn = std::unique_lock(m_checkpointer->turn());
        database().exec("PRAGMA wal_checkpoint(PASSIVE)");
    }

    // `done` runs once the commits made so far are on disk (at once when every commit syncs).
    void whenDurable(std::function<void(std::exception_ptr)> done)
    {
        if (m_flusher)
            m_flusher->flush([done = std::move(done)](bool flushed) { done(flushError(flushed)); });
        else
            done({});
    }

    // Every row of (site, domain), shared with the cache. The cache follows this connection's
    // own changes row by row (afterJob); a commit of any other connection makes the next read
    // compare every stored text with the cached one and decode the rows that differ, so the
    // cache never disagrees with the file.
    SharedRows readRows(const std::string &site, const std::string &domain)
    {
        sqlite::Database &db = database();
        CachedRows &cached = m_rowCache[{site, domain}];
        const sqlite3_int64 external = externalVersion();  // before the read: a later commit only rescans
        if (cached.snapshot && cached.external == external)
            return *cached.snapshot;
        cached.snapshot.reset();
        const quint64 pass = ++cached.pass;
        std::vector<SharedRows::Item> items;
        items.reserve(cached.rows.size());
        cached.ids.clear();
        auto q = db.query("SELECT rowid, id, data FROM rows WHERE site = ?1 AND domain = ?2 ORDER BY id");
        q.bind(1, site).bind(2, domain);
        try {
            while (q.next()) {
                auto it = store(cached, q.textView(1), q.textView(2), q.int64(0));
                it->second.pass = pass;
                items.push_back(it->second.value);
                cached.ids.push_back(it->first);
            }
        } catch (...) {
            forget(cached);  // decoded again in full by the next read
            throw;
        }
        if (cached.rows.size() != items.size()) {
            for (auto it = cached.rows.begin(); it != cached.rows.end();) {
                if (it->second.pass != pass) {
                    m_byRowid.erase(it->second.rowid);
                    it = cached.rows.erase(it);
                } else {
                    ++it;
                }
            }
        }
        cached.snapshot = SharedRows(std::move(items));
        cached.external = external;
        return *cached.snapshot;
    }

    // After every job: the rows this connection changed (SQLite's update hook saw each one)
    // replace their cached versions, handed over by the writer as they decode; a failed or
    // rolled-back job drops the cached reads instead (the next read compares every text).
    void afterJob(bool succeeded)
    {
        const std::vector<Change> changed = std::exchange(m_changedRows, {});
        std::vector<HandedRow> handed = std::exchange(m_handedRows, {});
        const bool rolledBack = std::exchange(m_rolledBack, false);
        if (changed.empty())
            return;
        if (!succeeded || rolledBack) {
            dropSnapshots();
            return;
        }
        std::map<CachedRows *, std::vector<std::string>> touched;  // the ids changed in each
        for (const Change &c : changed) {
            if (c.op == SQLITE_DELETE) {
                auto at = m_byRowid.find(c.rowid);
                if (at == m_byRowid.end())
                    continue;
                auto [cached, it] = at->second;
                touched[cached].push_back(it->first);
                m_byRowid.erase(at);
                m_released.push_back(std::move(it->second.value));
                cached->rows.erase(it);
                continue;
            }
            if (c.handed == kNotKept)
                continue;
            if (c.handed < 0 || size_t(c.handed) >= handed.size()) {
                dropSnapshots();  // stored some other way: the kept reads compare every text next time
                continue;
            }
            HandedRow &row = handed[size_t(c.handed)];
            if (!row.cached->snapshot)
                continue;
            try {
                store(*row.cached, row.id, row.text, c.rowid, &row);
                touched[row.cached].push_back(std::move(row.id));
            } catch (...) {
                forget(*row.cached);  // the next read fails on it, as a read of the file does
            }
        }
        for (auto &[cached, ids] : touched) {
            if (!cached->snapshot || patched(*cached, ids))
                continue;
            std::vector<SharedRows::Item> items;
            items.reserve(cached->rows.size());
            cached->ids.clear();
            for (const auto &[id, row] : cached->rows) {  // id order, as the read gives them
                items.push_back(row.value);
                cached->ids.push_back(id);
            }
            cached->snapshot = SharedRows(std::move(items));
        }
    }

    // Server rows inside the caller's transaction, which a bad one fails; a row is moved from
    // once stored in a domain whose rows are kept.
    void storeServerRows(const std::string &site, const std::string &domain, Json &rows);
    // One row inside the caller's transaction; `own`, the same row, may be moved from.
    void storeRow(const std::string &site, const std::string &domain, const Json &row, Json *own = nullptr);

    // A blob's decoded value (null when absent), decoded again only when its stored text changed.
    std::shared_ptr<const Json> readBlobCached(const std::string &site, const QString &key)
    {
        static const auto absent = std::make_shared<const Json>();
        sqlite::Database &db = database();
        auto q = db.query("SELECT data FROM blobs WHERE site = ?1 AND key = ?2");
        q.bind(1, site).bind(2, key);
        if (!q.next()) {
            m_blobCache.erase({site, key});
            return absent;
        }
        const std::string_view text = q.textView(0);
        CachedBlob &cached = m_blobCache[{site, key}];
        if (!cached.value || cached.text != text) {
            cached.value.reset();
            cached.value = std::make_shared<const Json>(decode(text, "blob"));
            cached.text = std::string(text);
        }
        return cached.value;
    }

    // --- views computed here ---

    void addView(quint64 id, QString site, QSet<QString> keys, std::function<store_detail::ViewStep(const Reader &)> step)
    {
        m_views.insert_or_assign(id, View{std::move(site), std::move(keys), std::move(step), true});
        scheduleViews();
    }
    void removeView(quint64 id) { m_views.erase(id); }

    // After a commit: the views reading one of its keys are computed again, once for a burst of
    // commits (the pass is queued behind the jobs already waiting).
    void committed(const QList<ChangeEvent> &events)
    {
        bool any = false;
        for (auto &[id, view] : m_views)
            for (const ChangeEvent &e : events)
                if (e.site == view.site && view.keys.contains(e.key)) {
                    view.dirty = true;
                    any = true;
                    break;
                }
        if (any)
            scheduleViews();
    }

private:
    struct View {
        QString site;
        QSet<QString> keys;
        std::function<store_detail::ViewStep(const Reader &)> step;
        bool dirty = false;
    };

    void scheduleViews()
    {
        if (std::exchange(m_viewsQueued, true))
            return;
        QMetaObject::invokeMethod(
            this, [this] { computeViews(); }, Qt::QueuedConnection);
    }

    void computeViews()
    {
        m_viewsQueued = false;
        std::vector<std::function<void()>> deliveries;
        for (auto it = m_views.begin(); it != m_views.end();) {
            View &view = it->second;
            if (!std::exchange(view.dirty, false)) {
                ++it;
                continue;
            }
            const Reader reader(*this, view.site);
            store_detail::ViewStep step = view.step(reader);
            deliveries.push_back(std::move(step.deliver));
            it = step.ended ? m_views.erase(it) : std::next(it);
        }
        // One step to the interface thread for every view computed in this pass.
        if (!deliveries.empty())
            QMetaObject::invokeMethod(
                m_receiver,
                [deliveries = std::move(deliveries)] {
                    for (const std::function<void()> &deliver : deliveries)
                        deliver();
                },
                Qt::QueuedConnection);
        releaseReplaced();
    }

    QString resolvePath() const
    {
        QString folder;
        QString file;
        if (m_location.isEmpty()) {
            folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
            if (folder.isEmpty())
                throw sqlite::Error(0, QStringLiteral("Cartella dei dati dell'app non trovata"));
            file = QDir(folder).filePath(QLatin1String(fileName));
        } else if (QFileInfo(m_location).isDir()) {
            folder = m_location;
            file = QDir(folder).filePath(QLatin1String(fileName));
        } else {
            file = m_location;
            folder = QFileInfo(file).absolutePath();
        }
        if (!QDir().mkpath(folder))
            throw sqlite::Error(0, QStringLiteral("Impossibile creare la cartella %1").arg(folder));
        return file;
    }

    void open()
    {
        Q_ASSERT(QThread::currentThread() == m_thread);
        m_path = resolvePath();
        m_db = std::make_unique<sqlite::Database>(m_path, m_thread, m_probe);
        sqlite3_busy_timeout(m_db->handle(), 5000);
        // WAL: a write that has returned survives a killed process and a power cut alike.
        // The log is flushed beside the worker (LogFlusher); without it, at every commit.
        m_db->exec("PRAGMA journal_mode=WAL");
        m_db->exec("PRAGMA synchronous=FULL");
        const qint64 version = m_db->scalar("PRAGMA user_version");  // the log file exists from here
        if (version == 0) {
            sqlite::Transaction t(*m_db);
            m_db->exec(schema);
            m_db->exec("PRAGMA user_version=2");
            t.commit();
        } else if (version == 1) {
            sqlite::Transaction t(*m_db);
            m_db->exec(toVersion2);
            m_db->exec("PRAGMA user_version=2");
            t.commit();
        } else if (version != 2) {
            throw sqlite::Error(0, QStringLiteral("Versione del database locale non supportata: %1").arg(version));
        }
        addClientIdIndex(*m_db);
        sqlite3_update_hook(m_db->handle(), rowChanged, this);
        sqlite3_rollback_hook(m_db->handle(), rolledBack, this);
        m_flusher = openLogFlusher(m_path + QStringLiteral("-wal"));
        if (m_flusher) {
            m_db->exec("PRAGMA synchronous=NORMAL");
            m_checkpointer = LogCheckpointer::open(m_path);
        }
        if (m_checkpointer)
            sqlite3_wal_hook(m_db->handle(), logGrew, this);  // replaces the automatic checkpoint
    }

    static int logGrew(void *self, sqlite3 *, const char *, int frames)
    {
        if (frames >= LogCheckpointer::kFrames)
            static_cast<Worker *>(self)->m_checkpointer->request();
        return SQLITE_OK;
    }

    static SharedRows::Item decodedRow(std::string_view text) { return std::make_shared<const Json>(decodeObject(text, "riga")); }

    QString m_location;
    QThread *m_thread;
    std::shared_ptr<sqlite::ThreadProbe> m_probe;
    QObject *m_receiver;
    std::map<quint64, View> m_views;  // in the order they were added
    bool m_viewsQueued = false;
    QString m_path;
    std::unique_ptr<sqlite::Database> m_db;
    std::unique_ptr<LogFlusher> m_flusher;
    std::unique_ptr<LogCheckpointer> m_checkpointer;
    std::exception_ptr m_openError;

    struct CachedRow {
        std::string text;
        SharedRows::Item value;
        quint64 pass = 0;          // the last read that found it
        sqlite3_int64 rowid = -1;  // where it is stored
    };
    struct CachedRows {
        std::map<std::string, CachedRow, std::less<>> rows;  // in id order, as the table's key
        std::optional<SharedRows> snapshot;                  // valid while no other connection committed since
        std::vector<std::string> ids;                        // the snapshot's, in its order
        sqlite3_int64 external = -1;
        quint64 pass = 0;
    };

    // A row stored by putRow, as the cache takes it once the job has committed.
    struct HandedRow {
        CachedRows *cached;
        std::string id;
        std::string text;
        SharedRows::Item value;  // null: decoded from the text
    };
    static constexpr qsizetype kNotKept = -1;  // stored by putRow where no rows are kept
    static constexpr qsizetype kUnknown = -2;  // stored otherwise
    struct Change {
        int op;
        sqlite3_int64 rowid;
        qsizetype handed;  // an index of m_handedRows, or one of the two above
    };

    // The snapshot changed in place at the rows of `ids` when no reader holds it any more: a write
    // then costs its own rows, not a new list of every row. False when a reader still holds it.
    static bool patched(CachedRows &cached, const std::vector<std::string> &ids)
    {
        if (ids.size() > 16 && ids.size() > cached.ids.size() / 8)
            return false;  // a new list costs less than finding so many rows in the old one
        std::vector<SharedRows::Item> *items = cached.snapshot->soleItems();
        if (!items)
            return false;
        for (const std::string &id : ids) {
            const auto pos = std::lower_bound(cached.ids.begin(), cached.ids.end(), id);
            const auto at = items->begin() + (pos - cached.ids.begin());
            const bool listed = pos != cached.ids.end() && *pos == id;
            const auto row = cached.rows.find(id);
            if (row == cached.rows.end()) {
                if (listed) {
                    items->erase(at);
                    cached.ids.erase(pos);
                }
            } else if (listed) {
                *at = row->second.value;
            } else {
                items->insert(at, row->second.value);
                cached.ids.insert(pos, id);
            }
        }
        return true;
    }
    using RowAt = std::pair<CachedRows *, std::map<std::string, CachedRow, std::less<>>::iterator>;

    // The row as stored now: decoded again only when its text differs from the cached one, unless
    // the writer handed it over (its text and what that decodes to).
    std::map<std::string, CachedRow, std::less<>>::iterator store(CachedRows &cached, std::string_view id, std::string_view text,
                                                                  sqlite3_int64 rowid, HandedRow *handed = nullptr)
    {
        auto kept = [&] {
            if (!handed)
                return CachedRow{std::string(text), decodedRow(text)};
            SharedRows::Item value = handed->value ? std::move(handed->value) : decodedRow(text);
            return CachedRow{std::move(handed->text), std::move(value)};  // `text` was a view of it
        };
        auto it = cached.rows.find(id);
        if (it == cached.rows.end()) {
            it = cached.rows.emplace(std::string(id), kept()).first;
        } else if (it->second.text != text) {
            m_released.push_back(std::move(it->second.value));
            const sqlite3_int64 at = it->second.rowid;
            it->second = kept();
            it->second.rowid = at;
        }
        placeRowid(cached, it, rowid);
        return it;
    }
    void dropSnapshots()
    {
        for (auto &[key, cached] : m_rowCache)
            cached.snapshot.reset();
    }
    void placeRowid(CachedRows &cached, std::map<std::string, CachedRow, std::less<>>::iterator it, sqlite3_int64 rowid)
    {
        if (it->second.rowid != rowid) {
            if (auto old = m_byRowid.find(it->second.rowid);
                old != m_byRowid.end() && old->second.first == &cached && old->second.second == it)
                m_byRowid.erase(old);
            it->second.rowid = rowid;
        }
        m_byRowid[rowid] = RowAt{&cached, it};
    }
    void forget(CachedRows &cached)
    {
        for (auto it = m_byRowid.begin(); it != m_byRowid.end();)
            it = it->second.first == &cached ? m_byRowid.erase(it) : std::next(it);
        cached.rows.clear();
        cached.ids.clear();
        cached.snapshot.reset();
    }
    // Changes only when another connection commits (ours are followed row by row).
    sqlite3_int64 externalVersion()
    {
        if (!m_externalVersion)
            sqlite3_prepare_v2(m_db->handle(), "PRAGMA data_version", -1, &m_externalVersion, nullptr);
        sqlite3_int64 version = -2;  // never equal to a kept one: a failure rescans
        if (m_externalVersion && sqlite3_step(m_externalVersion) == SQLITE_ROW)
            version = sqlite3_column_int64(m_externalVersion, 0);
        if (m_externalVersion)
            sqlite3_reset(m_externalVersion);
        return version;
    }
    static void rowChanged(void *self, int op, const char *, const char *table, sqlite3_int64 rowid)
    {
        if (std::strcmp(table, "rows") == 0) {
            auto *worker = static_cast<Worker *>(self);
            worker->m_changedRows.push_back({op, rowid, op == SQLITE_DELETE ? kUnknown : worker->m_handing});
        }
    }
    static void rolledBack(void *self) { static_cast<Worker *>(self)->m_rolledBack = true; }

    // The kept rows of (site, domain), while a read keeps them; null otherwise.
    CachedRows *kept(const std::string &site, const std::string &domain)
    {
        const auto entry = m_rowCache.find({site, domain});
        return entry != m_rowCache.end() && entry->second.snapshot ? &entry->second : nullptr;
    }
    // Runs `put` (putRowSql, every parameter bound) for `row`, stored as `text`. When
    // `cached` keeps its domain, the row goes to it as it decodes (moved from `own`, the same row,
    // when the caller lets it go): once the job has committed the cache takes it without reading
    // it back or decoding its text.
    void putRow(sqlite::Query &put, CachedRows *cached, const std::string &id, std::string_view text, const Json &row, Json *own)
    {
        const size_t before = m_changedRows.size();
        m_handing = cached ? qsizetype(m_handedRows.size()) : kNotKept;
        try {
            put.runAgain();
        } catch (...) {
            m_handing = kUnknown;
            throw;
        }
        m_handing = kUnknown;
        if (!cached || m_changedRows.size() == before)
            return;  // no rows kept, or the row was stored with this text already
        HandedRow handed{cached, id, std::string(text), {}};
        Json decoded = own ? std::move(*own) : row;
        if (toDecodedForm(decoded))
            handed.value = std::make_shared<const Json>(std::move(decoded));
        m_handedRows.push_back(std::move(handed));
    }

    sqlite3_stmt *m_externalVersion = nullptr;
    std::vector<Change> m_changedRows;
    std::vector<HandedRow> m_handedRows;
    std::vector<SharedRows::Item> m_released;  // replaced cached rows, let go once the answer is out
    qsizetype m_handing = kUnknown;  // while putRow runs its statement
    bool m_rolledBack = false;
    std::unordered_map<sqlite3_int64, RowAt> m_byRowid;
    std::map<std::pair<std::string, std::string>, CachedRows> m_rowCache;
    struct CachedBlob {
        std::string text;
        std::shared_ptr<const Json> value;
    };
    std::map<std::pair<std::string, QString>, CachedBlob> m_blobCache;

public:
    // The cached rows replaced since the last call: freed once whoever waits has been answered.
    void releaseReplaced() { m_released.clear(); }
    // A savepoint was rolled back: rows the update hook saw may be back as they were, so the
    // job's end drops the cached reads as after a failed job.
    void partRolledBack() { m_rolledBack = true; }
    // Whether this job changed rows so far: the cached reads do not show them until its end.
    bool rowsChangedInJob() const { return !m_changedRows.empty() || m_rolledBack; }
};

// One unit of database work on the worker, and the events it will emit after its commit.
struct LocalStore::Job {
    sqlite::Database &db;
    QList<ChangeEvent> events;
    Worker &worker;

    void notify(const QString &site, const QString &key)
    {
        ChangeEvent e{site, key};
        if (!events.contains(e))
            events.append(std::move(e));
    }
};

template<typename R>
QCoro::Task<R> LocalStore::run(std::function<R(Job &)> work, WaitForDisk wait)
{
    using P = Pending<R>;
    struct Outcome {
        std::optional<std::conditional_t<std::is_void_v<R>, std::monostate, R>> value;
        std::exception_ptr error;
        QList<ChangeEvent> events;
    };
    auto pending = std::make_shared<P>();
    std::weak_ptr<store_detail::ChangeHub> hub = m_hub;
    LocalStore *receiver = this;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, receiver, hub, pending, wait, work = std::move(work)]() {
            auto out = std::make_shared<Outcome>();
            bool wrote = false;
            try {
                Job job{worker->database(), {}, *worker};
                const sqlite3_int64 changesBefore = sqlite3_total_changes64(job.db.handle());
                std::optional<RelaxedSync> relaxed;
                if (wait == WaitForDisk::No)
                    relaxed.emplace(job.db.handle());
                if constexpr (std::is_void_v<R>) {
                    work(job);
                    out->value.emplace();
                } else {
                    out->value.emplace(work(job));
                }
                // A write that found its rows as they were waits too: an earlier commit may have
                // left them so, and that one may not be on disk yet.
                wrote = sqlite3_total_changes64(job.db.handle()) != changesBefore || !job.events.isEmpty();
                out->events = std::move(job.events);
            } catch (...) {
                out->error = std::current_exception();
            }
            // Read before anything is posted: from then on the flusher's thread may fail `out`.
            const bool succeeded = !out->error;
            const QList<ChangeEvent> events = out->events;
            auto tell = [hub, out]() {
                if (auto h = hub.lock())
                    for (const ChangeEvent &e : std::as_const(out->events))
                        h->emitEvent(e);
            };
            auto answer = [pending, out]() {
                pending->value = std::move(out->value);
                pending->error = out->error;
                pending->finish();
            };
            // The store outlives every job: its destructor drains the worker and the flusher first.
            // Watchers see a commit at once. Its caller hears of it once the cached rows follow it
            // and, unless it need not wait, once it is on disk: the two run side by side.
            if (!events.isEmpty())
                QMetaObject::invokeMethod(receiver, tell, Qt::QueuedConnection);
            const bool waits = wrote && wait == WaitForDisk::Yes;
            auto parts = std::make_shared<std::atomic<int>>(waits ? 2 : 1);
            auto partDone = [receiver, answer, parts] {
                if (parts->fetch_sub(1) == 1)
                    QMetaObject::invokeMethod(receiver, answer, Qt::QueuedConnection);
            };
            if (waits) {
                worker->whenDurable([out, partDone](std::exception_ptr error) {
                    if (error && !out->error) {
                        diagnostic(QStringLiteral("LocalStore: ") + describeException(error));
                        out->error = error;
                    }
                    partDone();
                });
            }
            worker->afterJob(succeeded);
            if (succeeded)
                worker->committed(events);
            partDone();
            worker->releaseReplaced();
        },
        Qt::QueuedConnection);
    return awaitPending<R>(std::move(pending));
}

// --- LocalStore --------------------------------------------------------------------------

LocalStore::LocalStore(QString location, std::shared_ptr<const Clock> clock, QObject *parent)
    : QObject(parent),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      m_hub(std::make_shared<store_detail::ChangeHub>()),
      m_thread(new QThread),
      m_probe(std::make_shared<sqlite::ThreadProbe>())
{
    m_thread->setObjectName(QStringLiteral("LocalStore"));
    m_worker = new Worker(std::move(location), m_thread, m_probe, this);
    m_views = std::make_shared<store_detail::ViewLink>(m_worker);
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

LocalStore::~LocalStore()
{
    m_views.reset();  // a view cancelled from now on has no worker to tell
    // Jobs already queued run first; then the connection is closed on its own thread.
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            worker->close();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

QThread *LocalStore::workerThread() const { return m_thread; }

LocalStore::DbCalls LocalStore::dbCalls() const { return {m_probe->onOwner.load(), m_probe->elsewhere.load()}; }

qint64 LocalStore::statementCount() const { return m_probe->statements.load(); }

void LocalStore::failStatement(qint64 n) { m_probe->failAt.store(n > 0 ? m_probe->statements.load() + n : 0); }

Stream<ChangeEvent> LocalStore::changes() const
{
    std::weak_ptr<store_detail::ChangeHub> hub = m_hub;
    return Stream<ChangeEvent>([hub](Stream<ChangeEvent>::OnData onData, Stream<ChangeEvent>::OnError) {
        auto h = hub.lock();
        if (!h)
            return Subscription();
        const quint64 id = h->add([onData = std::move(onData)](const ChangeEvent &e) { onData(e); });
        return Subscription([hub, id] {
            if (auto live = hub.lock())
                live->remove(id);
        });
    });
}

// --- views computed on the worker --------------------------------------------------------

namespace store_detail {

class ViewLink {
public:
    explicit ViewLink(LocalStore::Worker *worker) : worker(worker) {}
    LocalStore::Worker *worker;
    quint64 nextId = 1;
};

}  // namespace store_detail

quint64 LocalStore::addView(store_detail::ViewLink &link, QString site, QSet<QString> keys,
                            std::function<store_detail::ViewStep(const Reader &)> step)
{
    const quint64 id = link.nextId++;
    Worker *worker = link.worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, id, site = std::move(site), keys = std::move(keys), step = std::move(step)]() mutable {
            worker->addView(id, std::move(site), std::move(keys), std::move(step));
        },
        Qt::QueuedConnection);
    return id;
}

void LocalStore::removeView(store_detail::ViewLink &link, quint64 id)
{
    Worker *worker = link.worker;
    QMetaObject::invokeMethod(
        worker, [worker, id] { worker->removeView(id); }, Qt::QueuedConnection);
}

LocalStore::Reader::Reader(Worker &worker, QString site) : m_worker(worker), m_site(std::move(site)), m_siteUtf8(utf8(m_site)) {}

SharedRows LocalStore::Reader::rows(const QString &domain) const { return m_worker.readRows(m_siteUtf8, utf8(domain)); }

const Json &LocalStore::Reader::blob(const QString &key) const
{
    m_held.push_back(m_worker.readBlobCached(m_siteUtf8, key));
    return *m_held.back();
}

QCoro::Task<void> LocalStore::readWith(QString site, std::function<void(const Reader &)> work)
{
    return run<void>([site = std::move(site), work = std::move(work)](Job &job) { work(Reader(job.worker, site)); });
}

// --- blobs -------------------------------------------------------------------------------

namespace {

Json readBlob(sqlite::Database &db, const std::string &site, const QString &key)
{
    auto q = db.query("SELECT data FROM blobs WHERE site = ?1 AND key = ?2");
    q.bind(1, site).bind(2, key);
    if (!q.next())
        return Json();
    return decode(q.textView(0), "blob");
}

void storeBlob(sqlite::Database &db, const std::string &site, const QString &key, const Json &value)
{
    db.query("INSERT OR REPLACE INTO blobs (site, key, data) VALUES (?1, ?2, ?3)")
        .bind(1, site)
        .bind(2, key)
        .bind(3, encode(value, "blob"))
        .run();
}

}  // namespace

QCoro::Task<Json> LocalStore::blob(QString site, QString key)
{
    return run<Json>([site = utf8(site), key](Job &job) { return *job.worker.readBlobCached(site, key); });
}

QCoro::Task<void> LocalStore::putBlob(QString site, QString key, Json value)
{
    std::function<void(Batch &)> build = [key = std::move(key), value = std::move(value)](Batch &b) mutable {
        b.putBlob(std::move(key), std::move(value));
    };
    return batch(std::move(site), std::move(build));
}

// --- rows --------------------------------------------------------------------------------

QCoro::Task<QList<Json>> LocalStore::rows(QString site, QString domain)
{
    return run<QList<Json>>(
        [site = utf8(site), domain = utf8(domain)](Job &job) { return job.worker.readRows(site, domain).toList(); });
}

QCoro::Task<SharedRows> LocalStore::sharedRows(QString site, QString domain)
{
    return run<SharedRows>([site = utf8(site), domain = utf8(domain)](Job &job) { return job.worker.readRows(site, domain); });
}

namespace {

// The decoded row, or null when there is none.
Json readRow(sqlite::Database &db, const std::string &site, const QString &domain, const QString &id)
{
    auto q = db.query("SELECT data FROM rows WHERE site = ?1 AND domain = ?2 AND id = ?3");
    q.bind(1, site).bind(2, domain).bind(3, id);
    if (!q.next())
        return Json();
    return decodeObject(q.textView(0), "riga");
}

}  // namespace

QCoro::Task<Json> LocalStore::row(QString site, QString domain, QString id)
{
    return run<Json>([site = utf8(site), domain, id](Job &job) { return readRow(job.db, site, domain, id); });
}

QCoro::Task<void> LocalStore::putRow(QString site, QString domain, Json row)
{
    std::function<void(Batch &)> build = [domain = std::move(domain), row = std::move(row)](Batch &b) mutable {
        b.putRow(std::move(domain), std::move(row));
    };
    return batch(std::move(site), std::move(build));
}

QCoro::Task<void> LocalStore::mutateRow(QString site, QString domain, QString id, std::function<Json(Json)> change)
{
    std::function<void(Batch &)> build = [domain = std::move(domain), id = std::move(id), change = std::move(change)](Batch &b) {
        b.mutateRow(domain, id, change);
    };
    return batch(std::move(site), std::move(build));
}

QCoro::Task<void> LocalStore::deleteRow(QString site, QString domain, QString id)
{
    std::function<void(Batch &)> build = [domain = std::move(domain), id = std::move(id)](Batch &b) { b.deleteRow(domain, id); };
    return batch(std::move(site), std::move(build));
}

namespace {

// Every element checked before anything is written: a bad id fails the whole list.
void checkServerRows(const Json &rows)
{
    if (!rows.is_array())
        throw FormatError(QStringLiteral("upsertRows: attesa una lista di righe"));
    for (const Json &r : rows) {
        if (!r.is_object())
            continue;
        optionalTextKey(r, "id");
        optionalTextKey(r, "clientId");
    }
}

}  // namespace

QCoro::Task<void> LocalStore::upsertRows(QString site, QString domain, Json rows)
{
    if (!rows.is_array())
        throw FormatError(QStringLiteral("upsertRows: attesa una lista di righe"));
    if (rows.empty())
        co_return;  // nothing to store and nothing to tell
    // Built apart from the co_await: GCC 12 destroys some temporaries of its operand twice.
    // A bad row met part-way undoes the transaction: nothing of the list is stored.
    std::function<void(Job &)> work = [site, domain, rows = std::move(rows)](Job &job) mutable {
        sqlite::Transaction t(job.db);
        job.worker.storeServerRows(utf8(site), utf8(domain), rows);
        t.commit();
        job.notify(site, domainKey(domain));
    };
    co_await run<void>(std::move(work));
}

void LocalStore::Worker::storeServerRows(const std::string &site, const std::string &domain, Json &rows)
{
    sqlite::Database &db = database();
    // Site and domain stay bound for the whole list.
    auto put = db.query(putRowSql);
    auto remove = db.query("DELETE FROM rows WHERE site = ?1 AND domain = ?2 AND id = ?3");
    put.bind(1, site).bind(2, domain);
    remove.bind(1, site).bind(2, domain);
    CachedRows *cached = kept(site, domain);
    RowTexts texts(rows);
    Json::array_t &list = rows.get_ref<Json::array_t &>();
    std::string placeholder;
    for (size_t i = 0; i < list.size(); ++i) {
        Json &r = list[i];
        if (!r.is_object())
            continue;
        const std::string *found = optionalTextKey(r, "id");
        const std::string *clientId = optionalTextKey(r, "clientId");
        if (!found)
            continue;
        const std::string id = *found;  // the row may be moved from below
        const bool replaces = clientId && *clientId != id;
        if (replaces)
            placeholder = *clientId;
        const std::string_view text = texts.take(i);
        put.bind(3, id).bind(4, text);
        replaces ? put.bind(5, placeholder) : put.bindNull(5);
        putRow(put, cached, id, text, r, &r);
        if (replaces)
            remove.bind(3, placeholder).runAgain();
    }
}

void LocalStore::Worker::storeRow(const std::string &site, const std::string &domain, const Json &row, Json *own)
{
    const std::string &id = rowId(row);
    const std::string text = encode(row, "riga");
    auto put = database().query(putRowSql);
    put.bind(1, site).bind(2, domain).bind(3, id).bind(4, text);
    const std::string *clientId = keptClientId(row, id);
    clientId ? put.bind(5, *clientId) : put.bindNull(5);
    putRow(put, kept(site, domain), id, text, row, own);
}

namespace {

QSet<QString> pendingClientIdsOf(sqlite::Database &db, const std::string &site)
{
    QSet<QString> out;
    auto q = db.query("SELECT payload FROM outbox WHERE site = ?1 AND status = ?2");
    q.bind(1, site).bind(2, pendingStatus);
    while (q.next()) {
        const Json payload = decode(q.textView(0), "payload dell'operazione");
        const Json &clientId = json::at(payload, "clientId");
        if (clientId.is_string())
            out.insert(QString::fromStdString(clientId.get_ref<const std::string &>()));
    }
    return out;
}

}  // namespace

namespace {

// Inside the caller's transaction; true when a row was deleted.
bool pruneIn(sqlite::Database &db, const std::string &s, const std::string &d, QSet<QString> keep,
             LocalStore::KeepPending keepPending)
{
    if (keepPending == LocalStore::KeepPending::Yes)
        keep.unite(pendingClientIdsOf(db, s));
    std::vector<std::string> doomed;
    {
        auto q = db.query("SELECT id FROM rows WHERE site = ?1 AND domain = ?2");
        q.bind(1, s).bind(2, d);
        while (q.next()) {
            const auto id = q.textView(0);
            if (!keep.contains(QString::fromUtf8(id.data(), qsizetype(id.size()))))
                doomed.emplace_back(id);
        }
    }
    if (doomed.empty())
        return false;
    auto remove = db.query("DELETE FROM rows WHERE site = ?1 AND domain = ?2 AND id = ?3");
    remove.bind(1, s).bind(2, d);
    for (const std::string &id : doomed)
        remove.bind(3, id).runAgain();
    return true;
}

}  // namespace

QCoro::Task<void> LocalStore::pruneRows(QString site, QString domain, QSet<QString> keep, KeepPending keepPending)
{
    return run<void>([site, domain, keep = std::move(keep), keepPending](Job &job) mutable {
        sqlite::Transaction t(job.db);
        if (!pruneIn(job.db, utf8(site), utf8(domain), std::move(keep), keepPending))
            return;  // nothing deleted, nothing to tell
        t.commit();
        job.notify(site, domainKey(domain));
    });
}

// --- outbox ------------------------------------------------------------------------------

QCoro::Task<void> LocalStore::enqueue(OutboxOp op)
{
    QString site = op.site();
    std::function<void(Batch &)> build = [op = std::move(op)](Batch &b) mutable { b.enqueue(std::move(op)); };
    return batch(std::move(site), std::move(build));
}

QCoro::Task<QList<OutboxOp>> LocalStore::readOps(QString site, bool pending)
{
    return run<QList<OutboxOp>>([site = utf8(site), pending](Job &job) {
        // Ties of the same millisecond keep the order in which they were queued (rowid).
        auto q = job.db.query(pending ? "SELECT opId, site, type, payload, at, status, reason, label FROM outbox"
                                        " WHERE site = ?1 AND status = ?2 ORDER BY createdAt, rowid"
                                      : "SELECT opId, site, type, payload, at, status, reason, label FROM outbox"
                                        " WHERE site = ?1 AND status <> ?2 ORDER BY createdAt, rowid");
        q.bind(1, site).bind(2, pendingStatus);
        QList<OutboxOp> out;
        while (q.next()) {
            OutboxOp::Row row;
            row.opId = q.text(0);
            row.site = q.text(1);
            row.type = q.text(2);
            const auto payload = q.textView(3);
            row.payload = QByteArray(payload.data(), qsizetype(payload.size()));
            row.at = q.text(4);
            row.status = q.text(5);
            if (!q.isNull(6))
                row.reason = q.text(6);
            if (!q.isNull(7))
                row.label = q.text(7);
            out.append(OutboxOp::fromRow(row));
        }
        return out;
    });
}

QCoro::Task<QList<OutboxOp>> LocalStore::ops(QString site) { return readOps(std::move(site), true); }

QCoro::Task<QList<OutboxOp>> LocalStore::issues(QString site) { return readOps(std::move(site), false); }

QCoro::Task<void> LocalStore::markIssue(QString site, QString opId, QString status, std::optional<QString> reason)
{
    std::function<void(Batch &)> build = [opId = std::move(opId), status = std::move(status),
                                          reason = std::move(reason)](Batch &b) { b.markIssue(opId, status, reason); };
    return batch(std::move(site), std::move(build));
}

QCoro::Task<void> LocalStore::deleteOp(QString site, QString opId)
{
    std::function<void(Batch &)> build = [opId = std::move(opId)](Batch &b) { b.deleteOp(opId); };
    return batch(std::move(site), std::move(build));
}

QCoro::Task<OutboxCounts> LocalStore::outboxCounts(QString site)
{
    return run<OutboxCounts>([site = utf8(site)](Job &job) {
        auto q = job.db.query("SELECT status = ?2, COUNT(*) FROM outbox WHERE site = ?1 GROUP BY status = ?2");
        q.bind(1, site).bind(2, pendingStatus);
        OutboxCounts counts;
        while (q.next())
            (q.int64(0) ? counts.pending : counts.issues) = q.int64(1);
        return counts;
    });
}

QCoro::Task<QSet<QString>> LocalStore::pendingClientIds(QString site)
{
    return run<QSet<QString>>([site = utf8(site)](Job &job) { return pendingClientIdsOf(job.db, site); });
}

// --- batches -----------------------------------------------------------------------------

void LocalStore::Batch::putRow(QString domain, Json row)
{
    rowId(row);  // fails the whole batch before anything is written
    Write w{.kind = Write::PutRow, .domainOrKey = std::move(domain), .value = std::move(row)};
    m_writes.push_back(std::move(w));
}

void LocalStore::Batch::mutateRow(QString domain, QString id, std::function<Json(Json)> change)
{
    if (!change)
        throw std::invalid_argument("mutateRow: nessuna modifica");
    Write w{.kind = Write::MutateRow, .domainOrKey = std::move(domain), .id = std::move(id), .change = std::move(change)};
    m_writes.push_back(std::move(w));
}

void LocalStore::Batch::deleteRow(QString domain, QString id)
{
    Write w{.kind = Write::DeleteRow, .domainOrKey = std::move(domain), .id = std::move(id)};
    m_writes.push_back(std::move(w));
}

void LocalStore::Batch::putBlob(QString key, Json value)
{
    Write w{.kind = Write::PutBlob, .domainOrKey = std::move(key), .value = std::move(value)};
    m_writes.push_back(std::move(w));
}

void LocalStore::Batch::mutateBlob(QString key, std::function<Json(Json)> change)
{
    if (!change)
        throw std::invalid_argument("mutateBlob: nessuna modifica");
    Write w{.kind = Write::MutateBlob, .domainOrKey = std::move(key), .change = std::move(change)};
    m_writes.push_back(std::move(w));
}

void LocalStore::Batch::enqueue(OutboxOp op)
{
    if (!op.payload().is_object())
        throw FormatError(QStringLiteral("operazione non valida: il payload deve essere un oggetto JSON"));
    Write w{.kind = Write::Enqueue, .op = std::move(op), .createdAt = m_nowMs};
    m_writes.push_back(std::move(w));
}

void LocalStore::Batch::enqueueUnlessQueued(OutboxOp op)
{
    enqueue(std::move(op));
    m_writes.back().keepQueued = true;
}

void LocalStore::Batch::markIssue(QString opId, QString status, std::optional<QString> reason)
{
    Write w{.kind = Write::MarkIssue, .id = std::move(opId), .status = std::move(status), .reason = std::move(reason)};
    m_writes.push_back(std::move(w));
}

void LocalStore::Batch::deleteOp(QString opId)
{
    Write w{.kind = Write::DeleteOp, .id = std::move(opId)};
    m_writes.push_back(std::move(w));
}

void LocalStore::Batch::upsertRows(QString domain, Json rows)
{
    checkServerRows(rows);
    if (rows.empty())
        return;  // nothing to store and nothing to tell
    Write w{.kind = Write::UpsertRows, .domainOrKey = std::move(domain), .value = std::move(rows)};
    m_writes.push_back(std::move(w));
}

void LocalStore::Batch::pruneRows(QString domain, QSet<QString> keep, KeepPending keepPending)
{
    Write w{.kind = Write::PruneRows, .domainOrKey = std::move(domain), .keep = std::move(keep), .keepPending = keepPending};
    m_writes.push_back(std::move(w));
}

void LocalStore::runWrites(Job &job, Batch &batch)
{
    const QString &site = batch.m_site;
    const std::string s = utf8(site);
    for (Batch::Write &w : batch.m_writes) {
        switch (w.kind) {
        case Batch::Write::PutRow:
            job.worker.storeRow(s, utf8(w.domainOrKey), w.value);
            job.notify(site, domainKey(w.domainOrKey));
            break;
        case Batch::Write::MutateRow: {
            Json current = readRow(job.db, s, w.domainOrKey, w.id);
            if (current.is_null())
                break;  // a missing row: nothing written, nothing told
            Json changed = w.change(std::move(current));
            job.worker.storeRow(s, utf8(w.domainOrKey), changed, &changed);
            job.notify(site, domainKey(w.domainOrKey));
            break;
        }
        case Batch::Write::DeleteRow:
            job.db.query("DELETE FROM rows WHERE site = ?1 AND domain = ?2 AND id = ?3")
                .bind(1, s)
                .bind(2, w.domainOrKey)
                .bind(3, w.id)
                .run();
            job.notify(site, domainKey(w.domainOrKey));
            break;
        case Batch::Write::PutBlob:
            storeBlob(job.db, s, w.domainOrKey, w.value);
            job.notify(site, blobKey(w.domainOrKey));
            break;
        case Batch::Write::MutateBlob:
            storeBlob(job.db, s, w.domainOrKey, w.change(readBlob(job.db, s, w.domainOrKey)));
            job.notify(site, blobKey(w.domainOrKey));
            break;
        case Batch::Write::Enqueue: {
            const OutboxOp &op = w.op;
            auto q =
                job.db.query(w.keepQueued ? "INSERT OR IGNORE INTO outbox (opId, site, type, payload, at, status, reason, label,"
                                            " createdAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
                                          : "INSERT INTO outbox (opId, site, type, payload, at, status, reason, label, createdAt)"
                                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
            q.bind(1, op.opId()).bind(2, op.site()).bind(3, op.type());
            q.bind(4, encode(op.payload(), "payload dell'operazione")).bind(5, op.at()).bind(6, op.status());
            op.reason() ? q.bind(7, *op.reason()) : q.bindNull(7);
            op.label() ? q.bind(8, *op.label()) : q.bindNull(8);
            q.bind(9, w.createdAt).run();
            job.notify(op.site(), outboxKey);
            break;
        }
        case Batch::Write::MarkIssue: {
            auto q = job.db.query("UPDATE outbox SET status = ?2, reason = ?3 WHERE opId = ?1");
            q.bind(1, w.id).bind(2, w.status);
            w.reason ? q.bind(3, *w.reason) : q.bindNull(3);
            q.run();
            job.notify(site, outboxKey);
            break;
        }
        case Batch::Write::DeleteOp:
            job.db.query("DELETE FROM outbox WHERE opId = ?1").bind(1, w.id).run();
            job.notify(site, outboxKey);
            break;
        case Batch::Write::UpsertRows:
            job.worker.storeServerRows(s, utf8(w.domainOrKey), w.value);
            job.notify(site, domainKey(w.domainOrKey));
            break;
        case Batch::Write::PruneRows:
            if (pruneIn(job.db, s, utf8(w.domainOrKey), w.keep, w.keepPending))
                job.notify(site, domainKey(w.domainOrKey));
            break;
        }
    }
}

// Not a coroutine, so `build` may be a lambda temporary; a failure of `build` (a bad row) still
// arrives through the task, like every other failure of the store.
QCoro::Task<void> LocalStore::batch(QString site, std::function<void(Batch &)> build)
{
    return batchWith(std::move(site), std::move(build), WaitForDisk::Yes);
}

QCoro::Task<void> LocalStore::batchWith(QString site, std::function<void(Batch &)> build, WaitForDisk wait)
{
    // Queue time in epoch milliseconds (microseconds / 1000, towards zero).
    Batch b(site, m_clock->now().toMSecsSinceEpoch());
    try {
        build(b);
    } catch (...) {
        return failedWith(std::current_exception());
    }
    if (b.m_writes.empty())
        return nothingToDo();
    std::function<void(Job &)> work = [b = std::move(b)](Job &job) mutable {
        sqlite::Transaction t(job.db);
        runWrites(job, b);
        t.commit();
    };
    return run<void>(std::move(work), wait);
}

// --- look-up by client id ------------------------------------------------------------

namespace {

// Made at open, also in stores that exist already: the hub looks every create up by client id.
// Only rows that replaced a placeholder have an entry, so a write of any other row costs the
// index nothing. Without it (a store it cannot be built in) the look-up still works, only slower.
void addClientIdIndex(sqlite::Database &db)
{
    try {
        db.exec("CREATE INDEX IF NOT EXISTS rows_clientId ON rows (site, domain, clientId) WHERE clientId IS NOT NULL");
    } catch (const sqlite::Error &e) {
        qWarning("LocalStore: no index by client id: %s", qPrintable(e.message()));
    }
}

}  // namespace

namespace {

std::optional<QString> resolveIn(sqlite::Database &db, const std::string &site, const std::string &domain, const QString &id)
{
    auto own = db.query("SELECT 1 FROM rows WHERE site = ?1 AND domain = ?2 AND id = ?3");
    own.bind(1, site).bind(2, domain).bind(3, id);
    if (own.next())
        return id;
    // A row whose client id is its own id was found above.
    auto other = db.query("SELECT id FROM rows WHERE site = ?1 AND domain = ?2 AND clientId = ?3 LIMIT 1");
    other.bind(1, site).bind(2, domain).bind(3, id);
    if (other.next())
        return other.text(0);
    return std::nullopt;
}

}  // namespace

QCoro::Task<std::optional<QString>> LocalStore::resolveRowId(QString site, QString domain, QString id)
{
    using R = std::optional<QString>;
    return run<R>([site = utf8(site), domain = utf8(domain), id](Job &job) -> R { return resolveIn(job.db, site, domain, id); });
}

// --- commits that do not wait for the disk ---------------------------------------------

QCoro::Task<void> LocalStore::batchUnsynced(QString site, std::function<void(Batch &)> build)
{
    return batchWith(std::move(site), std::move(build), WaitForDisk::No);
}

QCoro::Task<void> LocalStore::syncToDisk()
{
    // A checkpoint first waits for the log on disk, then copies it into the database.
    return run<void>([](Job &job) { job.worker.checkpoint(); });
}

// --- push support ------------------------------------------------------------------------

namespace {

LocalStore::OutboxPage readPendingPage(sqlite::Database &db, const std::string &site, LocalStore::QueuePlace after, int limit)
{
    LocalStore::OutboxPage page;
    page.next = after;
    auto read = [&](sqlite::Query &q) {
        while (q.next()) {
            const auto payload = q.textView(3);
            if (payload.empty() || payload.front() != '{' || !Json::accept(payload.begin(), payload.end()))
                throw FormatError(QStringLiteral("payload dell'operazione salvato non è un oggetto JSON"));
            page.ops.append({q.text(0), q.text(1), q.text(2), QByteArray(payload.data(), qsizetype(payload.size()))});
            page.next = {q.int64(4), q.int64(5)};
        }
    };
    // The rest of the same millisecond, then what follows: two index seeks, where one
    // comparison of (createdAt, rowid) would walk every tie of that millisecond again.
    {
        auto q = db.query("SELECT opId, type, at, payload, createdAt, rowid FROM outbox"
                          " WHERE site = ?1 AND status = ?2 AND createdAt = ?3 AND rowid > ?4 ORDER BY rowid LIMIT ?5");
        q.bind(1, site).bind(2, pendingStatus).bind(3, after.createdAt).bind(4, after.rowid).bind(5, qint64(limit));
        read(q);
    }
    if (page.ops.size() < limit) {
        auto q = db.query("SELECT opId, type, at, payload, createdAt, rowid FROM outbox"
                          " WHERE site = ?1 AND status = ?2 AND createdAt > ?3 ORDER BY createdAt, rowid LIMIT ?4");
        q.bind(1, site).bind(2, pendingStatus).bind(3, after.createdAt).bind(4, qint64(limit - page.ops.size()));
        read(q);
    }
    return page;
}

void writeSettlements(sqlite::Database &db, const std::vector<LocalStore::Settlement> &settled)
{
    sqlite::Transaction t(db);
    auto remove = db.query("DELETE FROM outbox WHERE opId = ?1");
    auto mark = db.query("UPDATE outbox SET status = ?2, reason = ?3 WHERE opId = ?1");
    for (const LocalStore::Settlement &s : settled) {
        if (!s.issue) {
            remove.bind(1, s.opId).runAgain();
            continue;
        }
        mark.bind(1, s.opId).bind(2, *s.issue);
        s.reason ? mark.bind(3, *s.reason) : mark.bindNull(3);
        mark.runAgain();
    }
    t.commit();
}

}  // namespace

QCoro::Task<LocalStore::OutboxPage> LocalStore::pendingPage(QString site, QueuePlace after, int limit)
{
    return run<OutboxPage>(
        [site = utf8(site), after, limit](Job &job) { return readPendingPage(job.db, site, after, limit); });
}

QCoro::Task<void> LocalStore::settleOps(QString site, std::vector<Settlement> settled)
{
    if (settled.empty())
        return nothingToDo();
    return run<void>(
        [site, settled = std::move(settled)](Job &job) {
            writeSettlements(job.db, settled);
            job.notify(site, outboxKey);
        },
        WaitForDisk::No);
}

// --- transactions that read what they write ---------------------------------------------

LocalStore::Tx::Tx(Job &job, QString site, qint64 nowMs)
    : m_job(job), m_site(std::move(site)), m_siteUtf8(utf8(m_site)), m_nowMs(nowMs)
{}

std::shared_ptr<const Json> LocalStore::Tx::blob(const QString &key)
{
    auto it = m_blobs.find(key);
    if (it == m_blobs.end())
        it = m_blobs.emplace(key, m_job.worker.readBlobCached(m_siteUtf8, key)).first;
    return it->second;
}

Json LocalStore::Tx::row(const QString &domain, const QString &id)
{
    if (m_lastPut && m_lastPut->id == id && m_lastPut->domain == domain)
        return m_lastPut->row;
    return readRow(m_job.db, m_siteUtf8, domain, id);
}

QList<Json> LocalStore::Tx::rows(const QString &domain)
{
    if (!m_job.worker.rowsChangedInJob())
        return m_job.worker.readRows(m_siteUtf8, utf8(domain)).toList();
    // The cached reads lag behind this job's own writes: from the file.
    QList<Json> out;
    auto q = m_job.db.query("SELECT data FROM rows WHERE site = ?1 AND domain = ?2 ORDER BY id");
    q.bind(1, m_siteUtf8).bind(2, domain);
    while (q.next())
        out.append(decodeObject(q.textView(0), "riga"));
    return out;
}

std::optional<QString> LocalStore::Tx::resolveRowId(const QString &domain, const QString &id)
{
    return resolveIn(m_job.db, m_siteUtf8, utf8(domain), id);
}

void LocalStore::runBatch(Job &job, Tx &tx, const std::function<void(Batch &)> &build)
{
    Batch b(tx.m_site, tx.m_nowMs);
    build(b);
    runWrites(job, b);
    for (Batch::Write &w : b.m_writes) {
        switch (w.kind) {
        case Batch::Write::PutBlob:
        case Batch::Write::MutateBlob: tx.m_blobs.erase(w.domainOrKey); break;  // decoded again when read
        case Batch::Write::PutRow: {
            QString id = QString::fromStdString(rowId(w.value));
            tx.m_lastPut = Tx::WrittenRow{std::move(w.domainOrKey), std::move(id), std::move(w.value)};
            break;
        }
        case Batch::Write::MutateRow:
        case Batch::Write::DeleteRow:
        case Batch::Write::UpsertRows:
        case Batch::Write::PruneRows: tx.m_lastPut.reset(); break;
        default: break;
        }
    }
}

void LocalStore::Tx::write(const std::function<void(Batch &)> &build)
{
    if (m_broken)
        throw sqlite::Error(0, QStringLiteral("Transazione interrotta"));
    runBatch(m_job, *this, build);
}

void LocalStore::Tx::savepoint(const std::function<void()> &part)
{
    if (m_broken)
        throw sqlite::Error(0, QStringLiteral("Transazione interrotta"));
    m_job.db.query("SAVEPOINT part").run();  // prepared once: a request runs one per operation
    const qsizetype events = m_job.events.size();
    std::map<QString, std::shared_ptr<const Json>> blobs = m_blobs;
    try {
        part();
    } catch (...) {
        // Straight through SQLite, as a rollback: the store's fault seam never keeps a failed
        // part from being undone.
        if (sqlite3_exec(m_job.db.handle(), "ROLLBACK TO part; RELEASE part", nullptr, nullptr, nullptr) != SQLITE_OK)
            m_broken = true;
        m_job.events.erase(m_job.events.begin() + events, m_job.events.end());
        m_blobs = std::move(blobs);
        m_lastPut.reset();
        m_job.worker.partRolledBack();
        throw;
    }
    try {
        m_job.db.query("RELEASE part").run();
    } catch (...) {
        m_broken = true;
        throw;
    }
}

QCoro::Task<void> LocalStore::transact(QString site, std::function<void(Tx &)> work)
{
    const qint64 nowMs = m_clock->now().toMSecsSinceEpoch();
    return run<void>([site = std::move(site), nowMs, work = std::move(work)](Job &job) {
        sqlite::Transaction t(job.db);
        Tx tx(job, site, nowMs);
        work(tx);
        if (tx.m_broken)
            throw sqlite::Error(0, QStringLiteral("Transazione interrotta"));
        t.commit();
    });
}

LocalStore::OutboxJob::OutboxJob(Job &job, QString site) : m_job(job), m_site(std::move(site)), m_siteUtf8(utf8(m_site)) {}

void LocalStore::OutboxJob::settle(const std::vector<Settlement> &settled)
{
    if (settled.empty())
        return;
    writeSettlements(m_job.db, settled);
    m_job.notify(m_site, outboxKey);
}

LocalStore::OutboxPage LocalStore::OutboxJob::pendingPage(QueuePlace after, int limit)
{
    return readPendingPage(m_job.db, m_siteUtf8, after, limit);
}

QCoro::Task<void> LocalStore::outboxJob(QString site, std::function<void(OutboxJob &)> work)
{
    return run<void>(
        [site = std::move(site), work = std::move(work)](Job &job) {
            OutboxJob outbox(job, site);
            work(outbox);
        },
        WaitForDisk::No);
}

}  // namespace qv
