#include "base/local_store_db.h"

#include <QThread>

#include <sqlite3.h>

namespace qv::sqlite {

Error::Error(int code, const QString &message) : std::runtime_error(message.toStdString()), m_code(code) {}

// --- Query -------------------------------------------------------------------------------

Query::Query(Query &&other) noexcept : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Query::~Query()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

void Query::check(int rc) const
{
    if (rc != SQLITE_OK)
        m_db->fail(rc);
}

Query &Query::bind(int index, std::string_view utf8)
{
    m_db->touch();
    check(sqlite3_bind_text64(m_stmt, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Query &Query::bind(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return bind(index, std::string_view(utf8.constData(), size_t(utf8.size())));
}

Query &Query::bind(int index, qint64 value)
{
    m_db->touch();
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Query &Query::bindNull(int index)
{
    m_db->touch();
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

bool Query::next()
{
    m_db->touch();
    if (!sqlite3_stmt_busy(m_stmt))
        m_db->countStatement();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_db->fail(rc);
}

void Query::run()
{
    while (next()) {}
}

void Query::runAgain()
{
    run();
    sqlite3_reset(m_stmt);
}

bool Query::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

qint64 Query::int64(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string_view Query::textView(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!data)
        return {};
    return {data, size_t(sqlite3_column_bytes(m_stmt, column))};
}

QString Query::text(int column) const
{
    const auto v = textView(column);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// --- Database ----------------------------------------------------------------------------

Database::Database(const QString &path, QThread *owner, std::shared_ptr<ThreadProbe> probe)
    : m_owner(owner), m_probe(std::move(probe))
{
    touch();
    // The connection is only ever used by one thread, so SQLite's own mutex is not needed.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw Error(rc, QStringLiteral("Impossibile aprire il database locale %1: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(m_db, 1);
}

Database::~Database()
{
    for (sqlite3_stmt *stmt : std::as_const(m_cache))
        sqlite3_finalize(stmt);
    sqlite3_close_v2(m_db);
}

void Database::touch() const
{
    if (QThread::currentThread() == m_owner) {
        m_probe->onOwner.fetch_add(1, std::memory_order_relaxed);
    } else {
        m_probe->elsewhere.fetch_add(1, std::memory_order_relaxed);
        Q_ASSERT_X(false, "LocalStore", "database used outside the store's worker thread");
    }
}

void Database::countStatement() const
{
    const qint64 n = m_probe->statements.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n == m_probe->failAt.load(std::memory_order_relaxed))
        throw Error(SQLITE_IOERR, QStringLiteral("Errore del database locale: errore simulato"));
}

void Database::fail(int rc) const
{
    throw Error(rc, QStringLiteral("Errore del database locale: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void Database::exec(const char *sql)
{
    touch();
    if (qstrcmp(sql, "ROLLBACK") != 0)
        countStatement();
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        throw Error(rc, QStringLiteral("Errore del database locale: %1").arg(text));
    }
}

Query Database::query(const char *sql)
{
    touch();
    const QByteArray key = QByteArray::fromRawData(sql, qsizetype(qstrlen(sql)));
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return Query(this, it.value());
    sqlite3_stmt *stmt = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    m_cache.insert(QByteArray(sql), stmt);
    return Query(this, stmt);
}

qint64 Database::scalar(const char *sql)
{
    Query q = query(sql);
    return q.next() ? q.int64(0) : 0;
}

int Database::changes() const { return sqlite3_changes(m_db); }

// --- Transaction -------------------------------------------------------------------------

Transaction::Transaction(Database &db) : m_db(db) { m_db.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_db.exec("ROLLBACK");
        } catch (...) {
            // A failed commit may already have rolled back; nothing more to undo.
        }
    }
}

void Transaction::commit()
{
    m_db.exec("COMMIT");
    m_open = false;
}

}  // namespace qv::sqlite
