#pragma once
// A thin RAII layer over the SQLite C library for the local store: one connection, a cache of
// prepared statements, explicit transactions. Used only on the store's worker thread.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class QThread;

namespace qv::sqlite {

// A failed database call, with SQLite's extended result code and message.
class Error : public std::runtime_error {
public:
    Error(int code, const QString &message);
    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_code;
};

// Counts every database call by the thread it came from, and every statement run; the store
// exposes both to tests. The fault seam: the statement whose number is `failAt` fails as a
// real SQLite error would (a rollback never counts, so a failed write can always be undone).
struct ThreadProbe {
    std::atomic<qint64> onOwner{0};
    std::atomic<qint64> elsewhere{0};
    std::atomic<qint64> statements{0};
    std::atomic<qint64> failAt{0};
};

class Database;

// A cached prepared statement in use: bindings are positional (1-based); the statement is
// reset and its bindings cleared when the handle goes away, so the cache can hand it out again.
class Query {
public:
    Query(Query &&other) noexcept;
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;
    Query &operator=(Query &&) = delete;
    ~Query();

    Query &bind(int index, std::string_view utf8);
    Query &bind(int index, const QString &text);
    Query &bind(int index, qint64 value);
    Query &bindNull(int index);

    // Steps once: true while a row is available, false when done. Errors throw.
    bool next();
    // Runs a statement that returns no rows.
    void run();
    // Runs it and makes it ready to run again with the same bindings (rebind what changes).
    void runAgain();

    bool isNull(int column) const;
    qint64 int64(int column) const;
    // The column's UTF-8 bytes, valid until the next step.
    std::string_view textView(int column) const;
    QString text(int column) const;

private:
    friend class Database;
    Query(Database *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    void check(int rc) const;

    Database *m_db;
    sqlite3_stmt *m_stmt;
};

class Database {
public:
    // Opens (creating when needed) the file. `owner` is the only thread allowed to use it.
    Database(const QString &path, QThread *owner, std::shared_ptr<ThreadProbe> probe);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Runs statements without parameters (schema, pragmas, transaction control).
    void exec(const char *sql);
    // A prepared statement from the cache (prepared on first use).
    Query query(const char *sql);
    // The first column of the first row of a parameterless query, as an integer.
    qint64 scalar(const char *sql);
    int changes() const;

    sqlite3 *handle() const { return m_db; }
    [[noreturn]] void fail(int rc) const;
    void touch() const;           // the thread check behind every call
    void countStatement() const;  // the fault seam behind every statement run

private:
    sqlite3 *m_db = nullptr;
    QThread *m_owner;
    std::shared_ptr<ThreadProbe> m_probe;
    QHash<QByteArray, sqlite3_stmt *> m_cache;
};

// BEGIN IMMEDIATE on construction; rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_open = true;
};

}  // namespace qv::sqlite
