#include "offline/local_store.h"

#include "await.h"
#include "base/async.h"
#include "base/clock.h"
#include "json_compare.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <functional>
#include <map>
#include <memory>

using namespace qv;
using qv::test::await;

namespace {

const QString A = QStringLiteral("siteA");
const QString B = QStringLiteral("siteB");

// Collects every change event as "site|key".
class EventLog {
public:
    explicit EventLog(LocalStore &store)
    {
        m_sub = store.changes().listen([this](ChangeEvent e) { events << e.site + QLatin1Char('|') + e.key; });
    }
    QStringList events;

private:
    Subscription m_sub;
};

// Opens the store's file directly, outside the store.
class RawDb {
public:
    explicit RawDb(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
    }
    ~RawDb() { sqlite3_close(db); }
    QList<QStringList> query(const char *sql) const
    {
        QList<QStringList> out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            qFatal("bad sql %s: %s", sql, sqlite3_errmsg(db));
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                row << (t ? QString::fromUtf8(t) : QStringLiteral("<null>"));
            }
            out << row;
        }
        sqlite3_finalize(st);
        return out;
    }
    void exec(const char *sql) const
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("exec failed %s: %s", sql, sqlite3_errmsg(db));
    }
    sqlite3 *db = nullptr;
};

OutboxOp makeOp(const QString &opId, const QString &site, Json payload = Json::object(),
                const QString &status = QStringLiteral("pending"))
{
    return OutboxOp(opId, site, QStringLiteral("tavolo.comanda"), std::move(payload), QStringLiteral("2024-03-01T10:00:00.000Z"),
                    status, std::nullopt, QStringLiteral("Comanda"));
}

QStringList ids(const QList<Json> &rows)
{
    QStringList out;
    for (const Json &r : rows)
        out << QString::fromStdString(r.at("id").get<std::string>());
    out.sort();
    return out;
}

QStringList opIds(const QList<OutboxOp> &ops)
{
    QStringList out;
    for (const OutboxOp &op : ops)
        out << op.opId();
    return out;
}

// Server rows "<prefix>0" .. "<prefix>(count-1)"; enough of them are encoded beside the worker.
Json serverRows(const std::string &prefix, int count, int revision = 0)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(Json{{"id", prefix + std::to_string(i)}, {"clientId", newUuid().toStdString()}, {"rev", revision}});
    return rows;
}

// A row with the values whose decoded form differs from how code builds them.
Json tricky(const std::string &id)
{
    return Json{{"id", id},
                {"int", 1},
                {"zero", 0},
                {"negative", -3},
                {"unsigned", std::numeric_limits<std::uint64_t>::max()},
                {"float", 2.5},
                {"whole float", 2.0},
                {"not a number", std::nan("")},
                {"infinite", -std::numeric_limits<double>::infinity()},
                {"text", "è \"quoted\"\n"},
                {"nested", Json{{"list", Json::array({1, -1, 0.5, Json{{"deep", 7}}, nullptr, true})}}}};
}

// Equal as values and as JSON types (unsigned and signed integers differ for the views).
bool sameJson(const Json &a, const Json &b)
{
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object())
        return std::equal(a.items().begin(), a.items().end(), b.items().begin(),
                          [](const auto &x, const auto &y) { return x.key() == y.key() && sameJson(x.value(), y.value()); });
    if (a.is_array())
        return std::equal(a.begin(), a.end(), b.begin(), sameJson);
    return a == b;
}

using StoreOp = std::function<QCoro::Task<void>(LocalStore &)>;

// An order row, with a "clientId" when one is given.
Json withClientId(const char *id, const char *clientId)
{
    Json row{{"id", id}, {"v", 1}};
    if (clientId)
        row["clientId"] = clientId;
    return row;
}

// One load of a watch: counts loads and overlaps, gives the number of rows.
struct LoadProbe {
    int loads = 0;
    int running = 0;
    int maxRunning = 0;
    QStringList trace;
};

QCoro::Task<int> countRows(LocalStore *store, QString site, std::shared_ptr<LoadProbe> probe)
{
    ++probe->loads;
    probe->maxRunning = std::max(probe->maxRunning, ++probe->running);
    probe->trace << QStringLiteral("load");
    const auto rows = co_await store->rows(site, QStringLiteral("orders"));
    --probe->running;
    co_return int(rows.size());
}

QCoro::Task<void> writeOneByOne(LocalStore *store, int from, int to)
{
    for (int i = from; i < to; ++i) {
        Json row{{"id", "o" + std::to_string(i)}};
        co_await store->putRow(A, QStringLiteral("orders"), std::move(row));
    }
}

QCoro::Task<Json> readHubMode(LocalStore *store, QString site, std::shared_ptr<LoadProbe> probe)
{
    ++probe->loads;
    co_return co_await store->blob(site, QStringLiteral("hubMode"));
}

QCoro::Task<int> failingLoad(std::shared_ptr<LoadProbe> probe)
{
    ++probe->loads;
    co_await sleepMs(0);
    if (probe->loads > 1)
        throw FormatError(QStringLiteral("boom"));
    co_return 1;
}

}  // namespace

Q_DECLARE_METATYPE(StoreOp)
Q_DECLARE_METATYPE(std::optional<QString>)

// A write whose ids carry `tag`, so it can run again and again.
using TaggedWrite = std::function<QCoro::Task<void>(LocalStore &, const QString &tag)>;
Q_DECLARE_METATYPE(TaggedWrite)

class TestLocalStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<ManualClock> m_clock;
    std::unique_ptr<LocalStore> m_store;

    QString dbPath() const { return m_dir->filePath(QLatin1String(LocalStore::fileName)); }
    // Every earlier job has finished and delivered its events once a later one has.
    void barrier() { await(m_store->outboxCounts(QStringLiteral("none"))); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_clock = std::make_shared<ManualClock>(QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
        m_store = std::make_unique<LocalStore>(m_dir->path(), m_clock);
    }
    void cleanup()
    {
        m_store.reset();
        m_dir.reset();
    }

    void schemaReadBackFromFile()
    {
        QVERIFY(!QFile::exists(dbPath()));  // opened on first use only
        QCOMPARE(m_store->dbCalls().onWorker, 0);
        barrier();
        RawDb raw(dbPath());
        QCOMPARE(raw.query("PRAGMA user_version"), QList<QStringList>{{"2"}});
        QCOMPARE(raw.query("PRAGMA journal_mode"), QList<QStringList>{{"wal"}});
        // Created in this order: the three tables, the outbox index, then the rows' client-id index.
        QCOMPARE(raw.query("SELECT type, name, tbl_name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"),
                 (QList<QStringList>{{"table", "rows", "rows"},
                                     {"table", "blobs", "blobs"},
                                     {"table", "outbox", "outbox"},
                                     {"index", "outbox_site", "outbox"},
                                     {"index", "rows_clientId", "rows"}}));
        // name, type, not null, default, position in the primary key
        QCOMPARE(raw.query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('rows')"),
                 (QList<QStringList>{{"site", "TEXT", "1", "<null>", "1"},
                                     {"domain", "TEXT", "1", "<null>", "2"},
                                     {"id", "TEXT", "1", "<null>", "3"},
                                     {"data", "TEXT", "1", "<null>", "0"},
                                     {"clientId", "TEXT", "0", "<null>", "0"}}));
        QCOMPARE(raw.query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('blobs')"),
                 (QList<QStringList>{{"site", "TEXT", "1", "<null>", "1"},
                                     {"key", "TEXT", "1", "<null>", "2"},
                                     {"data", "TEXT", "1", "<null>", "0"}}));
        QCOMPARE(raw.query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('outbox')"),
                 (QList<QStringList>{{"opId", "TEXT", "0", "<null>", "1"},
                                     {"site", "TEXT", "1", "<null>", "0"},
                                     {"type", "TEXT", "1", "<null>", "0"},
                                     {"payload", "TEXT", "1", "<null>", "0"},
                                     {"at", "TEXT", "1", "<null>", "0"},
                                     {"status", "TEXT", "1", "'pending'", "0"},
                                     {"reason", "TEXT", "0", "<null>", "0"},
                                     {"label", "TEXT", "0", "<null>", "0"},
                                     {"createdAt", "INTEGER", "1", "<null>", "0"}}));
        QCOMPARE(raw.query("SELECT name FROM pragma_index_info('outbox_site')"),
                 (QList<QStringList>{{"site"}, {"status"}, {"createdAt"}}));
        QCOMPARE(raw.query("SELECT name FROM pragma_index_info('rows_clientId')"),
                 (QList<QStringList>{{"site"}, {"domain"}, {"clientId"}}));
        QCOMPARE(raw.query("SELECT \"unique\", partial FROM pragma_index_list('rows') WHERE name = 'rows_clientId'"),
                 (QList<QStringList>{{"0", "1"}}));
    }

    // A file the version before made, whose index read the client id out of each row's text:
    // opened, it keeps every row, and the client ids it finds are the ones the text names.
    void versionOneFileIsCarriedOver()
    {
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(dbPath().toUtf8().constData(), &db), SQLITE_OK);
            sqlite3_close(db);
            RawDb raw(dbPath());
            raw.exec("PRAGMA journal_mode=WAL");
            raw.exec("CREATE TABLE rows (site TEXT NOT NULL, domain TEXT NOT NULL, id TEXT NOT NULL, data TEXT NOT NULL,"
                     " PRIMARY KEY (site, domain, id));"
                     "CREATE TABLE blobs (site TEXT NOT NULL, key TEXT NOT NULL, data TEXT NOT NULL, PRIMARY KEY (site, key));"
                     "CREATE TABLE outbox (opId TEXT PRIMARY KEY, site TEXT NOT NULL, type TEXT NOT NULL, payload TEXT NOT NULL,"
                     " at TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'pending', reason TEXT, label TEXT, createdAt INTEGER NOT NULL);"
                     "CREATE INDEX outbox_site ON outbox (site, status, createdAt);"
                     "CREATE INDEX rows_clientId ON rows (site, domain, iif(json_valid(data), json_extract(data, '$.clientId'), NULL));"
                     "PRAGMA user_version=1;");
            raw.exec("INSERT INTO rows VALUES ('siteA', 'orders', 'srv', '{\"id\":\"srv\",\"clientId\":\"c1\"}'),"
                     " ('siteA', 'orders', 'own', '{\"id\":\"own\",\"clientId\":\"own\"}'),"
                     " ('siteA', 'orders', 'num', '{\"id\":\"num\",\"clientId\":5}'),"
                     " ('siteA', 'orders', 'none', '{\"id\":\"none\"}'),"
                     " ('siteA', 'spoilt', 'x', '{broken')");
        }
        m_store = std::make_unique<LocalStore>(m_dir->path(), m_clock);
        QCOMPARE(await(m_store->resolveRowId(A, "orders", "c1")), std::optional<QString>("srv"));
        QCOMPARE(await(m_store->resolveRowId(A, "orders", "own")), std::optional<QString>("own"));
        QCOMPARE(await(m_store->resolveRowId(A, "orders", "5")), std::nullopt);
        QCOMPARE(ids(await(m_store->rows(A, "orders"))), (QStringList{"none", "num", "own", "srv"}));
        QCOMPARE_JSON(await(m_store->row(A, "orders", "srv")), (Json{{"id", "srv"}, {"clientId", "c1"}}));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(m_store->rows(A, "spoilt")));
        barrier();
        RawDb raw(dbPath());
        QCOMPARE(raw.query("PRAGMA user_version"), QList<QStringList>{{"2"}});
        QCOMPARE(raw.query("SELECT id, clientId FROM rows WHERE clientId IS NOT NULL"), (QList<QStringList>{{"srv", "c1"}}));
        QCOMPARE(raw.query("SELECT name FROM pragma_index_info('rows_clientId')"),
                 (QList<QStringList>{{"site"}, {"domain"}, {"clientId"}}));
    }

    void reopenKeepsData()
    {
        await(m_store->putRow(A, "orders", Json{{"id", "o1"}, {"n", 1}}));
        await(m_store->putBlob(A, "hubMode", true));
        await(m_store->enqueue(makeOp("op1", A)));
        m_store = std::make_unique<LocalStore>(dbPath(), m_clock);  // a file path works as well as a folder
        QCOMPARE_JSON(await(m_store->row(A, "orders", "o1")), (Json{{"id", "o1"}, {"n", 1}}));
        QCOMPARE_JSON(await(m_store->blob(A, "hubMode")), Json(true));
        QCOMPARE(opIds(await(m_store->ops(A))), QStringList{"op1"});
        QCOMPARE(RawDb(dbPath()).query("PRAGMA user_version"), QList<QStringList>{{"2"}});
    }

    void openFailureIsKept_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder under a file") << QByteArray("file") << QString("Impossibile creare la cartella");
        QTest::newRow("not a database") << QByteArray("garbage") << QString("Errore del database locale");
        QTest::newRow("unknown schema version") << QByteArray("version") << QString("non supportata: 7");
    }
    void openFailureIsKept()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QString, message);
        QString location = m_dir->path();
        if (setup == "file") {
            QFile f(m_dir->filePath("plain"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            location = m_dir->filePath("plain/sub/quorvel_offline.db");
        } else if (setup == "garbage") {
            QFile f(dbPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else {
            sqlite3 *db = nullptr;
            sqlite3_open(dbPath().toUtf8().constData(), &db);
            sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        LocalStore store(location, m_clock);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                await(store.blob(A, "x"));
                QFAIL("the open should fail");
            } catch (const std::exception &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
            }
        }
    }

    void rowsAndBlobs()
    {
        QCOMPARE_JSON(await(m_store->row(A, "orders", "missing")), Json());
        QCOMPARE_JSON(await(m_store->blob(A, "missing")), Json());
        await(m_store->putRow(A, "orders", Json{{"id", "o1"}, {"status", "new"}}));
        await(m_store->putRow(A, "orders", Json{{"id", "o2"}}));
        await(m_store->putRow(B, "orders", Json{{"id", "o3"}}));
        await(m_store->putRow(A, "tickets", Json{{"id", "t1"}}));
        QCOMPARE(ids(await(m_store->rows(A, "orders"))), (QStringList{"o1", "o2"}));
        await(m_store->mutateRow(A, "orders", "o1", [](Json r) {
            r["status"] = "ready";
            return r;
        }));
        QCOMPARE_JSON(await(m_store->row(A, "orders", "o1")), (Json{{"id", "o1"}, {"status", "ready"}}));
        await(m_store->deleteRow(A, "orders", "o2"));
        QCOMPARE(ids(await(m_store->rows(A, "orders"))), QStringList{"o1"});
        // Key order of the stored JSON is kept.
        const Json ordered = Json::parse(R"({"id":"z","b":1,"a":2})");
        await(m_store->putBlob(A, "config", ordered));
        QCOMPARE(await(m_store->blob(A, "config")).dump(), ordered.dump());
        await(m_store->putBlob(A, "nothing", Json()));
        QCOMPARE_JSON(await(m_store->blob(A, "nothing")), Json());
    }

    void writeEvents_data()
    {
        QTest::addColumn<StoreOp>("op");
        QTest::addColumn<QStringList>("expected");
        const QStringList orders{"siteA|domain:orders"};
        const QStringList outbox{"siteA|outbox"};
        QTest::newRow("putRow") << StoreOp([](LocalStore &s) { return s.putRow(A, "orders", Json{{"id", "n"}}); }) << orders;
        QTest::newRow("deleteRow missing") << StoreOp([](LocalStore &s) { return s.deleteRow(A, "orders", "nope"); }) << orders;
        QTest::newRow("mutateRow missing") << StoreOp([](LocalStore &s) {
            return s.mutateRow(A, "orders", "nope", [](Json r) { return r; });
        }) << QStringList();
        QTest::newRow("mutateRow existing") << StoreOp([](LocalStore &s) {
            return s.mutateRow(A, "orders", "seed", [](Json r) { return r; });
        }) << orders;
        QTest::newRow("putBlob") << StoreOp([](LocalStore &s) { return s.putBlob(A, "hubMode", true); })
                                 << QStringList{"siteA|blob:hubMode"};
        QTest::newRow("upsertRows empty") << StoreOp([](LocalStore &s) { return s.upsertRows(A, "orders", Json::array()); })
                                          << QStringList();
        QTest::newRow("upsertRows without objects") << StoreOp([](LocalStore &s) {
            return s.upsertRows(A, "orders", Json::array({1, "x", nullptr}));
        }) << orders;
        QTest::newRow("upsertRows many rows, one event") << StoreOp([](LocalStore &s) {
            return s.upsertRows(A, "orders", Json::array({Json{{"id", "a"}}, Json{{"id", "b"}}, Json{{"id", nullptr}}}));
        }) << orders;
        QTest::newRow("pruneRows keeping all")
            << StoreOp([](LocalStore &s) { return s.pruneRows(A, "orders", {"seed"}); }) << QStringList();
        QTest::newRow("pruneRows deleting") << StoreOp([](LocalStore &s) { return s.pruneRows(A, "orders", {}); }) << orders;
        QTest::newRow("enqueue") << StoreOp([](LocalStore &s) { return s.enqueue(makeOp("new", B)); })
                                 << QStringList{"siteB|outbox"};
        QTest::newRow("markIssue unknown") << StoreOp([](LocalStore &s) {
            return s.markIssue(A, "nope", "conflict", QString("x"));
        }) << outbox;
        QTest::newRow("deleteOp unknown") << StoreOp([](LocalStore &s) { return s.deleteOp(A, "nope"); }) << outbox;
        QTest::newRow("batch: row, blob, op, each key once") << StoreOp([](LocalStore &s) {
            return s.batch(A, [](LocalStore::Batch &b) {
                b.putRow("orders", Json{{"id", "p1"}});
                b.putRow("orders", Json{{"id", "p2"}});
                b.putBlob("tables", Json::array());
                b.enqueue(makeOp("op-new", A));
            });
        }) << QStringList{"siteA|domain:orders", "siteA|blob:tables", "siteA|outbox"};
    }
    void writeEvents()
    {
        QFETCH(StoreOp, op);
        QFETCH(QStringList, expected);
        await(m_store->putRow(A, "orders", Json{{"id", "seed"}}));
        EventLog log(*m_store);
        await(op(*m_store));
        barrier();
        QCOMPARE(log.events, expected);
    }

    void placeholderReplacedByServerRow()
    {
        const QString clientId = newUuid();
        await(m_store->putRow(A, "orders", Json{{"id", toStd(clientId)}, {"clientId", toStd(clientId)}, {"number", 0}}));
        await(m_store->putRow(A, "orders", Json{{"id", "keep"}, {"clientId", "keep"}}));
        EventLog log(*m_store);
        const Json server = Json{{"id", "srv-1"}, {"clientId", toStd(clientId)}, {"number", 12}};
        // "keep" carries its own id as clientId: it replaces nothing but itself.
        await(m_store->upsertRows(A, "orders", Json::array({server, Json{{"id", "keep"}, {"clientId", "keep"}, {"v", 2}}})));
        barrier();
        QCOMPARE(log.events, QStringList{"siteA|domain:orders"});
        QCOMPARE(ids(await(m_store->rows(A, "orders"))), (QStringList{"keep", "srv-1"}));
        QCOMPARE_JSON(await(m_store->row(A, "orders", "srv-1")), server);
    }

    // The client id a row is found by follows the row through every kind of write: its "clientId"
    // when that is text naming another id, nothing otherwise.
    void rowFoundByItsClientId_data()
    {
        QTest::addColumn<QList<StoreOp>>("writes");  // in turn
        QTest::addColumn<QString>("lookedUp");
        QTest::addColumn<std::optional<QString>>("found");
        const auto put = [](const char *id, const char *clientId) {
            return StoreOp([=](LocalStore &s) { return s.putRow(A, "orders", withClientId(id, clientId)); });
        };
        const auto upsert = [](const char *id, const char *clientId) {
            return StoreOp([=](LocalStore &s) { return s.upsertRows(A, "orders", Json::array({withClientId(id, clientId)})); });
        };
        using Found = std::optional<QString>;
        QTest::newRow("server row replacing a placeholder") << QList{upsert("srv", "c1")} << "c1" << Found("srv");
        QTest::newRow("own row naming another") << QList{put("r", "c1")} << "c1" << Found("r");
        QTest::newRow("its own id") << QList{put("c1", "c1")} << "c1" << Found("c1");
        QTest::newRow("client id that is not text") << QList{StoreOp([](LocalStore &s) {
            return s.putRow(A, "orders", Json{{"id", "r"}, {"clientId", 7}});
        })} << "7" << Found();
        QTest::newRow("in another domain") << QList{StoreOp([](LocalStore &s) {
            return s.putRow(A, "tables", withClientId("r", "c1"));
        })} << "c1" << Found();
        QTest::newRow("rewritten without it") << QList{upsert("srv", "c1"), put("srv", nullptr)} << "c1" << Found();
        QTest::newRow("rewritten with another") << QList{put("srv", "c1"), upsert("srv", "c2")} << "c1" << Found();
        QTest::newRow("changed by mutateRow") << QList{put("srv", "c1"), StoreOp([](LocalStore &s) {
            return s.mutateRow(A, "orders", "srv", [](Json r) {
                r["clientId"] = "c2";
                return r;
            });
        })} << "c2" << Found("srv");
        QTest::newRow("the same text again") << QList{upsert("srv", "c1"), upsert("srv", "c1")} << "c1" << Found("srv");
        QTest::newRow("deleted") << QList{put("srv", "c1"), StoreOp([](LocalStore &s) {
            return s.deleteRow(A, "orders", "srv");
        })} << "c1" << Found();
    }
    void rowFoundByItsClientId()
    {
        QFETCH(QList<StoreOp>, writes);
        QFETCH(QString, lookedUp);
        QFETCH(std::optional<QString>, found);
        for (const StoreOp &write : writes)
            await(write(*m_store));
        QCOMPARE(await(m_store->resolveRowId(A, "orders", lookedUp)), found);
        std::optional<QString> inTx;  // inside a transaction, the same
        await(m_store->transact(A, [&](LocalStore::Tx &tx) { inTx = tx.resolveRowId("orders", lookedUp); }));
        QCOMPARE(inTx, found);
    }

    void badInputWritesNothing_data()
    {
        QTest::addColumn<StoreOp>("op");
        QTest::addColumn<QString>("message");
        QTest::newRow("row without id") << StoreOp([](LocalStore &s) {
            return s.putRow(A, "orders", Json{{"n", 1}});
        }) << "\"id\" deve essere un testo";
        QTest::newRow("row with numeric id") << StoreOp([](LocalStore &s) {
            return s.putRow(A, "orders", Json{{"id", 5}});
        }) << "\"id\" deve essere un testo";
        QTest::newRow("row not an object") << StoreOp([](LocalStore &s) { return s.putRow(A, "orders", Json::array({1})); })
                                           << "attesa un oggetto JSON";
        QTest::newRow("server list with a bad id") << StoreOp([](LocalStore &s) {
            return s.upsertRows(A, "orders", Json::array({Json{{"id", "fine"}}, Json{{"id", 7}}}));
        }) << "\"id\" deve essere un testo";
        QTest::newRow("server list with a bad clientId") << StoreOp([](LocalStore &s) {
            return s.upsertRows(A, "orders", Json::array({Json{{"id", "fine"}, {"clientId", true}}}));
        }) << "\"clientId\" deve essere un testo";
        QTest::newRow("server list: a bad clientId on a row without id") << StoreOp([](LocalStore &s) {
            return s.upsertRows(A, "orders", Json::array({Json{{"id", "fine"}}, Json{{"id", nullptr}, {"clientId", 5}}}));
        }) << "\"clientId\" deve essere un testo";
        // Long lists are encoded beside the worker while it stores the rows before the bad one.
        QTest::newRow("long server list with a bad id part-way") << StoreOp([](LocalStore &s) {
            Json rows = serverRows("r", 1000);
            rows[600]["id"] = 7;
            return s.upsertRows(A, "orders", std::move(rows));
        }) << "\"id\" deve essere un testo";
        QTest::newRow("long server list with a row that is not JSON text") << StoreOp([](LocalStore &s) {
            Json rows = serverRows("r", 1000);
            rows[600]["note"] = std::string("\xc3");
            return s.upsertRows(A, "orders", std::move(rows));
        }) << "non codificabile in JSON";
        QTest::newRow("long server list in a batch, a bad text in its last row") << StoreOp([](LocalStore &s) {
            Json rows = serverRows("r", 1000);
            rows[999]["note"] = std::string("\xff");
            return s.batch(A, [rows = std::move(rows)](LocalStore::Batch &b) mutable { b.upsertRows("orders", std::move(rows)); });
        }) << "non codificabile in JSON";
        QTest::newRow("blob that is not JSON text")
            << StoreOp([](LocalStore &s) { return s.putBlob(A, "config", Json(std::string("\xff\xfe"))); })
            << "non codificabile in JSON";
        QTest::newRow("mutation that drops the id") << StoreOp([](LocalStore &s) {
            return s.mutateRow(A, "orders", "seed", [](Json) { return Json{{"x", 1}}; });
        }) << "\"id\" deve essere un testo";
        QTest::newRow("batch: later write bad") << StoreOp([](LocalStore &s) {
            return s.batch(A, [](LocalStore::Batch &b) {
                b.putRow("orders", Json{{"id", "fine"}});
                b.putRow("orders", Json{{"id", nullptr}});
            });
        }) << "\"id\" deve essere un testo";
        QTest::newRow("batch: duplicate op rolls back its row") << StoreOp([](LocalStore &s) {
            return s.batch(A, [](LocalStore::Batch &b) {
                b.putRow("orders", Json{{"id", "fine"}});
                b.enqueue(makeOp("seed-op", A, Json{{"changed", true}}));
            });
        }) << "UNIQUE";
        QTest::newRow("batch: payload not JSON text") << StoreOp([](LocalStore &s) {
            return s.batch(A, [](LocalStore::Batch &b) {
                b.putRow("orders", Json{{"id", "fine"}});
                b.enqueue(makeOp("op-x", A, Json{{"name", std::string("\xc3")}}));
            });
        }) << "non codificabile in JSON";
    }
    void badInputWritesNothing()
    {
        QFETCH(StoreOp, op);
        QFETCH(QString, message);
        await(m_store->putRow(A, "orders", Json{{"id", "seed"}}));
        await(m_store->enqueue(makeOp("seed-op", A)));
        await(m_store->sharedRows(A, "orders"));  // kept: what a failed write handed over must not show
        const QString before = RawDb(dbPath()).query("SELECT group_concat(id || data) FROM rows").value(0).value(0);
        EventLog log(*m_store);
        // The failure arrives through the task, never out of the call itself: fire-and-forget
        // callers and awaiting ones see it alike.
        std::optional<QCoro::Task<void>> task;
        try {
            task.emplace(op(*m_store));
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("the call itself threw: ") + QString::fromUtf8(e.what())));
        }
        try {
            await(std::move(*task));
            QFAIL("the call should fail");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        barrier();
        QCOMPARE(log.events, QStringList());
        RawDb raw(dbPath());
        QCOMPARE(raw.query("SELECT group_concat(id || data) FROM rows").value(0).value(0), before);
        QCOMPARE(ids(await(m_store->rows(A, "orders"))), QStringList{"seed"});
        QCOMPARE(raw.query("SELECT count(*) FROM blobs"), QList<QStringList>{{"0"}});
        QCOMPARE(raw.query("SELECT opId, payload FROM outbox"), (QList<QStringList>{{"seed-op", "{}"}}));
    }

    void eachStatementOfAWriteFailsInTurn_data()
    {
        QTest::addColumn<TaggedWrite>("write");
        QTest::newRow("batch") << TaggedWrite([](LocalStore &s, const QString &tag) {
            return s.batch(A, [tag](LocalStore::Batch &b) {
                b.putRow("orders", Json{{"id", ("r-" + tag).toStdString()}});
                b.putBlob("tables", Json::array({tag.toStdString()}));
                b.enqueue(makeOp("op-" + tag, A));
                b.deleteRow("orders", "seed");
            });
        });
        QTest::newRow("outbox write") << TaggedWrite(
            [](LocalStore &s, const QString &tag) { return s.enqueue(makeOp("op-" + tag, A)); });
    }

    void eachStatementOfAWriteFailsInTurn()
    {
        QFETCH(TaggedWrite, write);
        auto content = [this] {
            RawDb raw(dbPath());
            return QList<QList<QStringList>>{raw.query("SELECT site, domain, id, data FROM rows ORDER BY id"),
                                             raw.query("SELECT * FROM blobs ORDER BY 1, 2"),
                                             raw.query("SELECT * FROM outbox ORDER BY opId")};
        };
        auto reseed = [this] { await(m_store->putRow(A, "orders", Json{{"id", "seed"}})); };
        reseed();  // the store is open: the count below holds only the write's own statements
        const qint64 start = m_store->statementCount();
        await(write(*m_store, QStringLiteral("first")));
        const qint64 statements = m_store->statementCount() - start;
        QVERIFY2(statements >= 3, "at least begin, one write and commit");
        for (qint64 n = 1; n <= statements; ++n) {
            const QString tag = QString::number(n);
            reseed();
            const auto before = content();
            EventLog log(*m_store);
            m_store->failStatement(n);
            try {
                await(write(*m_store, tag));
                QFAIL(qPrintable(QStringLiteral("statement %1 of %2 failed nothing").arg(n).arg(statements)));
            } catch (const std::exception &e) {
                QVERIFY2(QString::fromUtf8(e.what()).startsWith("Errore del database locale"), e.what());
            }
            m_store->failStatement(0);
            barrier();
            QCOMPARE(content(), before);  // nothing half-written
            QCOMPARE(log.events, QStringList());
            await(write(*m_store, tag));  // the next call works
            QVERIFY(content() != before);
        }
    }

    void storedTextThatIsNotJsonFailsTheRead()
    {
        barrier();
        {
            RawDb raw(dbPath());
            raw.exec("INSERT INTO blobs VALUES ('siteA', 'config', '{broken')");
            raw.exec("INSERT INTO rows (site, domain, id, data) VALUES ('siteA', 'orders', 'r', '[1]')");
            raw.exec("INSERT INTO outbox (opId, site, type, payload, at, createdAt) VALUES ('o', 'siteA', 't', '5', 'x', 1)");
        }
        QVERIFY_THROWS_EXCEPTION(FormatError, await(m_store->blob(A, "config")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(m_store->rows(A, "orders")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(m_store->row(A, "orders", "r")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(m_store->ops(A)));
    }

    // Readers share decoded rows with the store; whoever changes the file, the next read shows
    // the file as it is, and only changed rows are new objects.
    void decodedRowsFollowTheFileWhoeverWritesIt()
    {
        for (const char *id : {"a", "b", "c"})
            await(m_store->putRow(A, "orders", Json{{"id", id}, {"v", 1}}));
        await(m_store->putBlob(A, "config", Json{{"v", 1}}));
        auto byId = [](const SharedRows &rows) {
            std::map<std::string, SharedRows::Item> out;
            for (qsizetype i = 0; i < rows.size(); ++i)
                out[rows[i].at("id").get<std::string>()] = rows.item(i);
            return out;
        };
        const auto first = byId(await(m_store->sharedRows(A, "orders")));
        QCOMPARE(first.size(), size_t(3));
        QCOMPARE(byId(await(m_store->sharedRows(A, "orders"))), first);

        await(m_store->putRow(A, "orders", Json{{"id", "b"}, {"v", 2}}));
        auto second = byId(await(m_store->sharedRows(A, "orders")));
        QCOMPARE(second["a"], first.at("a"));
        QCOMPARE(second["c"], first.at("c"));
        QCOMPARE_JSON(second["b"]->at("v"), Json(2));
        QCOMPARE_JSON(first.at("b")->at("v"), Json(1));  // what a reader holds never changes

        {
            RawDb raw(dbPath());
            raw.exec("UPDATE rows SET data = '{\"id\":\"a\",\"v\":3}' WHERE id = 'a'");
            raw.exec("DELETE FROM rows WHERE id = 'c'");
            raw.exec("INSERT INTO rows (site, domain, id, data) VALUES ('siteA', 'orders', 'd', '{\"id\":\"d\"}')");
            raw.exec("UPDATE blobs SET data = '{\"v\":3}' WHERE key = 'config'");
        }
        auto third = byId(await(m_store->sharedRows(A, "orders")));
        QCOMPARE(third.size(), size_t(3));
        QCOMPARE_JSON(third["a"]->at("v"), Json(3));
        QVERIFY(!third.count("c"));
        QCOMPARE_JSON(*third["d"], (Json{{"id", "d"}}));
        QCOMPARE(third["b"], second["b"]);
        QCOMPARE(await(m_store->rows(A, "orders")).size(), 3);
        QCOMPARE_JSON(await(m_store->blob(A, "config")), (Json{{"v", 3}}));

        // A row spoilt outside fails the read until it is mended; the old value is never shown.
        RawDb(dbPath()).exec("UPDATE rows SET data = '{broken' WHERE id = 'b'");
        QVERIFY_THROWS_EXCEPTION(FormatError, await(m_store->sharedRows(A, "orders")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(m_store->rows(A, "orders")));
        RawDb(dbPath()).exec("UPDATE rows SET data = '{\"id\":\"b\",\"v\":4}' WHERE id = 'b'");
        QCOMPARE_JSON(byId(await(m_store->sharedRows(A, "orders")))["b"]->at("v"), Json(4));
    }

    // After each of the store's own writes the shared rows equal the file, in the file's order.
    // The cache changes its list in place when no reader holds it, and makes a new one otherwise:
    // either way readers see the file, and a held list never changes under its reader.
    void sharedRowsFollowEveryOwnWrite_data()
    {
        QTest::addColumn<bool>("hold");
        QTest::newRow("nobody holds the last read") << false;
        QTest::newRow("a reader holds the last read") << true;
    }
    void sharedRowsFollowEveryOwnWrite()
    {
        QFETCH(bool, hold);
        auto dumps = [](const SharedRows &rows) {
            QStringList out;
            for (const Json &row : rows)
                out << QString::fromStdString(row.dump());
            return out;
        };
        auto fileRows = [this] {
            QStringList out;
            for (const QStringList &r :
                 RawDb(dbPath()).query("SELECT data FROM rows WHERE site = 'siteA' AND domain = 'orders' ORDER BY id"))
                out << r[0];
            return out;
        };
        auto cachedRows = [this] {
            QStringList out;
            for (const Json &row : await(m_store->sharedRows(A, "orders")))
                out << QString::fromStdString(row.dump());
            return out;
        };
        await(m_store->sharedRows(A, "orders"));  // cached while empty
        const std::vector<std::pair<const char *, std::function<QCoro::Task<void>()>>> writes{
            {"put",
             [this] {
                 return m_store->putRow(A, "orders", Json{{"id", "m"}, {"v", 1}});
             }},
            {"put before",
             [this] {
                 return m_store->putRow(A, "orders", Json{{"id", "c"}, {"v", 1}});
             }},
            {"replace",
             [this] {
                 return m_store->putRow(A, "orders", Json{{"id", "m"}, {"v", 2}});
             }},
            {"mutate",
             [this] {
                 return m_store->mutateRow(A, "orders", "c", [](Json r) {
                     r["v"] = 5;
                     return r;
                 });
             }},
            {"other site and domain",
             [this] {
                 return m_store->batch(B, [](LocalStore::Batch &b) {
                     b.putRow("orders", Json{{"id", "c"}});
                     b.putRow("tickets", Json{{"id", "c"}});
                 });
             }},
            {"server row replaces placeholder",
             [this] {
                 return m_store->upsertRows(A, "orders",
                                            Json::array({Json{{"id", "srv"}, {"clientId", "c"}}, Json{{"id", "z"}}}));
             }},
            {"long server list", [this] { return m_store->upsertRows(A, "orders", serverRows("s", 300)); }},
            {"long server list, every row changed", [this] { return m_store->upsertRows(A, "orders", serverRows("s", 300, 1)); }},
            {"a transaction's rows",
             [this] {
                 return m_store->transact(A, [](LocalStore::Tx &tx) {
                     tx.write([](LocalStore::Batch &b) { b.upsertRows("orders", serverRows("s", 20, 2)); });
                     try {
                         tx.savepoint([&tx] {
                             tx.write([](LocalStore::Batch &b) { b.putRow("orders", Json{{"id", "undone"}}); });
                             throw FormatError(QStringLiteral("undone"));
                         });
                     } catch (const FormatError &) {
                     }
                 });
             }},
            {"delete", [this] { return m_store->deleteRow(A, "orders", "m"); }},
            {"prune", [this] { return m_store->pruneRows(A, "orders", {QStringLiteral("z")}); }},
            {"put again",
             [this] {
                 return m_store->putRow(A, "orders", Json{{"id", "m"}, {"v", 3}});
             }},
        };
        for (const auto &[what, write] : writes) {
            SharedRows held;
            QStringList before;
            if (hold) {
                held = await(m_store->sharedRows(A, "orders"));
                before = dumps(held);
            }
            await(write());
            QVERIFY2(cachedRows() == fileRows(), what);
            QVERIFY2(dumps(held) == before, what);
        }
        QCOMPARE(cachedRows(), (QStringList{R"({"id":"m","v":3})", R"({"id":"z"})"}));

        // A batch that fails part-way leaves no trace in the file nor in what readers see.
        QVERIFY_THROWS_EXCEPTION(std::exception, await(m_store->batch(A, [](LocalStore::Batch &b) {
                                     b.putRow("orders", Json{{"id", "n"}});
                                     b.deleteRow("orders", "z");
                                     b.enqueue(makeOp("dup", A));
                                     b.enqueue(makeOp("dup", A));
                                 })));
        QCOMPARE(cachedRows(), fileRows());
        QCOMPARE(cachedRows().size(), 2);
    }

    // The store's own writes hand their rows to the kept ones instead of decoding the stored
    // text again: what a reader gets is exactly what the text reads back as, JSON types included.
    void keptRowsAreWhatTheirTextReadsBack_data()
    {
        QTest::addColumn<StoreOp>("write");
        QTest::newRow("putRow") << StoreOp([](LocalStore &s) { return s.putRow(A, "orders", tricky("p")); });
        QTest::newRow("mutateRow") << StoreOp([](LocalStore &s) {
            return s.mutateRow(A, "orders", "seed", [](Json) { return tricky("seed"); });
        });
        QTest::newRow("upsertRows") << StoreOp([](LocalStore &s) {
            return s.upsertRows(A, "orders", Json::array({tricky("u1"), tricky("u2")}));
        });
        QTest::newRow("long upsertRows") << StoreOp([](LocalStore &s) {
            Json rows = serverRows("l", 400);
            rows[399] = tricky("l399");
            return s.upsertRows(A, "orders", std::move(rows));
        });
        QTest::newRow("batch") << StoreOp([](LocalStore &s) {
            return s.batch(A, [](LocalStore::Batch &b) {
                b.putRow("orders", tricky("b1"));
                b.upsertRows("orders", Json::array({tricky("b2")}));
            });
        });
        QTest::newRow("transaction") << StoreOp([](LocalStore &s) {
            return s.transact(A, [](LocalStore::Tx &tx) {
                tx.write([](LocalStore::Batch &b) { b.putRow("orders", tricky("t1")); });
                tx.write([](LocalStore::Batch &b) { b.upsertRows("orders", Json::array({tricky("t2")})); });
            });
        });
    }
    void keptRowsAreWhatTheirTextReadsBack()
    {
        QFETCH(StoreOp, write);
        await(m_store->putRow(A, "orders", Json{{"id", "seed"}}));
        await(m_store->sharedRows(A, "orders"));  // kept from here on
        await(write(*m_store));
        const SharedRows kept = await(m_store->sharedRows(A, "orders"));
        LocalStore fresh(dbPath(), m_clock);  // decodes every row from the file
        const SharedRows decoded = await(fresh.sharedRows(A, "orders"));
        QCOMPARE(kept.size(), decoded.size());
        QVERIFY(std::any_of(kept.begin(), kept.end(), [](const Json &row) { return row.contains("nested"); }));
        for (qsizetype i = 0; i < kept.size(); ++i)
            QVERIFY2(sameJson(kept[i], decoded[i]), (kept[i].dump() + " / " + decoded[i].dump()).c_str());
    }

    // A hub's snapshot brings every row again after each change: rows stored with the same
    // text leave the file alone (nothing reaches the log), and the event still follows.
    void storingTheSameRowsAgainWritesNothing()
    {
        const Json rows = serverRows("r", 300);
        await(m_store->upsertRows(A, "orders", rows));
        await(m_store->putRow(A, "orders", Json{{"id", "single"}, {"n", 1}}));
        const qint64 logSize = QFileInfo(dbPath() + "-wal").size();
        EventLog log(*m_store);
        await(m_store->upsertRows(A, "orders", rows));
        await(m_store->putRow(A, "orders", Json{{"id", "single"}, {"n", 1}}));
        barrier();
        QCOMPARE(log.events, (QStringList{"siteA|domain:orders", "siteA|domain:orders"}));
        QCOMPARE(QFileInfo(dbPath() + "-wal").size(), logSize);
        QCOMPARE(await(m_store->rows(A, "orders")).size(), 301);
    }

    void pruneKeepsPendingPlaceholdersWhenAsked()
    {
        for (const char *id : {"srv", "ph-pending", "ph-sent", "gone"})
            await(m_store->putRow(A, "orders", Json{{"id", id}}));
        await(m_store->putRow(B, "orders", Json{{"id", "other-site"}}));
        await(m_store->enqueue(makeOp("op1", A, Json{{"clientId", "ph-pending"}})));
        await(m_store->enqueue(makeOp("op2", A, Json{{"clientId", "ph-sent"}}, "rejected")));
        await(m_store->enqueue(makeOp("op3", A, Json{{"clientId", 42}})));
        QCOMPARE(await(m_store->pendingClientIds(A)), QSet<QString>{"ph-pending"});
        await(m_store->pruneRows(A, "orders", {"srv"}, LocalStore::KeepPending::Yes));
        QCOMPARE(ids(await(m_store->rows(A, "orders"))), (QStringList{"ph-pending", "srv"}));
        await(m_store->pruneRows(A, "orders", {"srv"}));
        QCOMPARE(ids(await(m_store->rows(A, "orders"))), QStringList{"srv"});
        QCOMPARE(ids(await(m_store->rows(B, "orders"))), QStringList{"other-site"});
    }

    void outboxOrderAndStates()
    {
        // Five operations in the same millisecond, with ids that sort the other way round.
        const QStringList sameMs{"e", "d", "c", "b", "a"};
        for (const QString &id : sameMs)
            await(m_store->enqueue(makeOp(id, A)));
        m_clock->advanceMs(1);
        await(m_store->enqueue(makeOp("later", A)));
        await(m_store->enqueue(makeOp("other-site", B)));
        QCOMPARE(opIds(await(m_store->ops(A))), (QStringList{"e", "d", "c", "b", "a", "later"}));
        QCOMPARE(RawDb(dbPath()).query("SELECT DISTINCT createdAt FROM outbox WHERE opId IN ('a','e')"),
                 QList<QStringList>{{QString::number(m_clock->now().toMSecsSinceEpoch() - 1)}});

        await(m_store->deleteOp(A, "d"));
        m_clock->advanceMs(-1);  // a tie queued after a delete still follows the others of its millisecond
        await(m_store->enqueue(makeOp("tie-after-delete", A)));
        await(m_store->markIssue(A, "c", "conflict", QString("Tavolo chiuso")));
        await(m_store->markIssue(A, "e", "rejected", std::nullopt));
        QCOMPARE(opIds(await(m_store->ops(A))), (QStringList{"b", "a", "tie-after-delete", "later"}));
        const auto issues = await(m_store->issues(A));
        QCOMPARE(opIds(issues), (QStringList{"e", "c"}));
        QCOMPARE(issues[1],
                 OutboxOp("c", A, "tavolo.comanda", Json::object(), "2024-03-01T10:00:00.000Z", "conflict",
                          QString("Tavolo chiuso"), QString("Comanda")));
        QVERIFY(!issues[0].reason());
        QCOMPARE(await(m_store->outboxCounts(A)), (OutboxCounts{2, 4}));
        QCOMPARE(await(m_store->outboxCounts("empty")), (OutboxCounts{0, 0}));
    }

    void enqueueOfAnExistingIdFails()
    {
        await(m_store->enqueue(makeOp("dup", A, Json{{"v", 1}})));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(m_store->enqueue(makeOp("dup", A, Json{{"v", 2}}))));
        QCOMPARE_JSON(await(m_store->ops(A)).value(0).payload(), (Json{{"v", 1}}));
    }

    void watchBurstInOrder()
    {
        auto probe = std::make_shared<LoadProbe>();
        QList<int> seen;
        LocalStore *store = m_store.get();
        auto sub = m_store->watch(A, {"domain:orders"}, [store, probe] { return countRows(store, A, probe); }).listen([&](int n) {
            seen << n;
            probe->trace << QStringLiteral("view");
        });
        QVERIFY(seen.isEmpty());  // never inside listen()
        // A burst queued at once, while the first load is still on its way.
        constexpr int burst = 25;
        std::vector<QCoro::Task<void>> writes;
        for (int i = 0; i < burst; ++i)
            writes.push_back(m_store->putRow(A, "orders", Json{{"id", "o" + std::to_string(i)}}));
        QTRY_COMPARE(seen.size(), burst + 1);
        barrier();
        QCOMPARE(seen.size(), burst + 1);  // one view per event, none merged, none extra
        QCOMPARE(probe->maxRunning, 1);    // reloads never overlap
        QCOMPARE(seen.last(), burst);
        for (int i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i] >= seen[i - 1]);
        QStringList alternating;
        for (int i = 0; i <= burst; ++i)
            alternating << "load"
                        << "view";
        QCOMPARE(probe->trace, alternating);  // the next event is taken after the view was handed out

        // Then writes one after the other while reloads are running: still one view each.
        await(writeOneByOne(store, burst, 2 * burst));
        QTRY_COMPARE(seen.size(), 2 * burst + 1);
        barrier();
        QCOMPARE(seen.size(), 2 * burst + 1);
        QCOMPARE(probe->maxRunning, 1);
        QCOMPARE(seen.last(), 2 * burst);
        for (int i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i] >= seen[i - 1]);
    }

    void watchOnlyTheWatchedKeys()
    {
        auto probe = std::make_shared<LoadProbe>();
        Json seen = Json::array();
        LocalStore *store = m_store.get();
        auto sub =
            m_store->watch(A, {"blob:hubMode"}, [store, probe] { return readHubMode(store, A, probe); }).listen([&](Json v) {
                seen.push_back(v);
            });
        QTRY_COMPARE(int(seen.size()), 1);
        QCOMPARE_JSON(seen[0], Json());
        await(m_store->putBlob(B, "hubMode", true));
        await(m_store->putBlob(A, "printers", Json::object()));
        await(m_store->putRow(A, "hubMode", Json{{"id", "x"}}));
        await(m_store->enqueue(makeOp("op", A)));
        barrier();
        QCOMPARE(probe->loads, 1);
        await(m_store->putBlob(A, "hubMode", true));
        await(m_store->putBlob(A, "hubMode", false));
        QTRY_COMPARE(int(seen.size()), 3);  // two quick writes, two reloads, each reading the latest
        QCOMPARE_JSON(seen.back(), false);
        sub.cancel();
        await(m_store->putBlob(A, "hubMode", true));
        barrier();
        QCOMPARE(probe->loads, 3);
    }

    void watchEndsWithTheLoadError()
    {
        auto probe = std::make_shared<LoadProbe>();
        int values = 0, errors = 0;
        auto sub = m_store->watch(A, {"outbox"}, [probe] { return failingLoad(probe); })
                       .listen([&](int) { ++values; }, [&](std::exception_ptr) { ++errors; });
        QTRY_COMPARE(values, 1);
        await(m_store->enqueue(makeOp("op1", A)));
        QTRY_COMPARE(errors, 1);
        await(m_store->enqueue(makeOp("op2", A)));
        barrier();
        QCOMPARE(probe->loads, 2);
        QCOMPARE(values, 1);
    }

    // A view computed on the worker: again after a commit of its keys of its site, and after
    // nothing else; its values reach the interface thread.
    void viewsComputeAgainAfterTheirKeys_data()
    {
        QTest::addColumn<StoreOp>("write");
        QTest::addColumn<int>("value");  // what the view shows next; 0: not computed again
        QTest::newRow("a row of the domain") << StoreOp([](LocalStore &s) {
            return s.putRow(A, "orders", Json{{"id", "x"}});
        }) << 1;
        QTest::newRow("the blob") << StoreOp([](LocalStore &s) { return s.putBlob(A, "rooms", Json::array()); }) << 100;
        QTest::newRow("another site") << StoreOp([](LocalStore &s) { return s.putRow(B, "orders", Json{{"id", "x"}}); }) << 0;
        QTest::newRow("another domain") << StoreOp([](LocalStore &s) { return s.putRow(A, "tickets", Json{{"id", "x"}}); }) << 0;
        QTest::newRow("another blob") << StoreOp([](LocalStore &s) { return s.putBlob(A, "tables", Json::array()); }) << 0;
        QTest::newRow("the outbox") << StoreOp([](LocalStore &s) { return s.enqueue(makeOp("op", A)); }) << 0;
        QTest::newRow("a batch that fails") << StoreOp([](LocalStore &s) {
            return s.batch(A, [](LocalStore::Batch &b) {
                b.putRow("orders", Json{{"id", "x"}});
                b.enqueue(makeOp("dup", A));
                b.enqueue(makeOp("dup", A));
            });
        }) << 0;
    }
    void viewsComputeAgainAfterTheirKeys()
    {
        QFETCH(StoreOp, write);
        QFETCH(int, value);
        std::atomic<int> computes{0};
        std::atomic<QThread *> ranOn{nullptr};
        QList<int> seen;
        bool onInterfaceThread = true;
        auto sub = m_store
                       ->watchView(A, {"domain:orders", "blob:rooms"},
                                   [&](const LocalStore::Reader &r) {
                                       ++computes;
                                       ranOn = QThread::currentThread();
                                       return int(r.rows("orders").size()) + (r.blob("rooms").is_null() ? 0 : 100);
                                   })
                       .listen([&](int n) {
                           onInterfaceThread = onInterfaceThread && QThread::currentThread() == QCoreApplication::instance()->thread();
                           seen << n;
                       });
        QVERIFY(seen.isEmpty());  // never inside listen()
        QTRY_COMPARE(seen, QList<int>{0});
        QCOMPARE(ranOn.load(), m_store->workerThread());
        try {
            await(write(*m_store));
        } catch (const std::exception &) {}
        barrier();
        QCOMPARE(seen, value ? (QList<int>{0, value}) : QList<int>{0});
        QCOMPARE(computes.load(), int(seen.size()));
        QVERIFY(onInterfaceThread);
    }

    // Commits in a burst may share one computation; each value sees more than the one before,
    // the last sees them all. Cancelled, the view is computed no more.
    void viewsFollowABurstUntilCancelled()
    {
        std::atomic<int> computes{0};
        QList<int> seen;
        auto sub = m_store
                       ->watchView(A, {"domain:orders"},
                                   [&](const LocalStore::Reader &r) {
                                       ++computes;
                                       return int(r.rows("orders").size());
                                   })
                       .listen([&](int n) { seen << n; });
        constexpr int burst = 25;
        std::vector<QCoro::Task<void>> writes;
        for (int i = 0; i < burst; ++i)
            writes.push_back(m_store->putRow(A, "orders", Json{{"id", "o" + std::to_string(i)}}));
        for (QCoro::Task<void> &w : writes)
            await(std::move(w));
        barrier();
        QVERIFY(!seen.isEmpty() && seen.size() <= burst + 1);
        QCOMPARE(seen.last(), burst);
        for (int i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i] > seen[i - 1]);
        QCOMPARE(computes.load(), int(seen.size()));

        const QList<int> before = seen;
        sub.cancel();
        await(m_store->putRow(A, "orders", Json{{"id", "after"}}));
        barrier();
        QCOMPARE(seen, before);
        QCOMPARE(computes.load(), int(before.size()));
    }

    // A failing computation ends the stream with its error; a view may outlive its store.
    void aViewEndsWithItsError()
    {
        std::atomic<int> computes{0};
        int values = 0, errors = 0;
        auto failing = m_store
                           ->watchView(A, {"outbox"},
                                       [&](const LocalStore::Reader &) {
                                           if (++computes > 1)
                                               throw FormatError(QStringLiteral("boom"));
                                           return 1;
                                       })
                           .listen([&](int) { ++values; }, [&](std::exception_ptr) { ++errors; });
        int kept = 0;
        auto other = m_store->watchView(A, {"outbox"}, [](const LocalStore::Reader &) { return 1; }).listen([&](int) { ++kept; });
        QTRY_COMPARE(values, 1);
        await(m_store->enqueue(makeOp("op1", A)));
        QTRY_COMPARE(errors, 1);
        await(m_store->enqueue(makeOp("op2", A)));
        barrier();
        QCOMPARE(computes.load(), 2);
        QCOMPARE(values, 1);
        QCOMPARE(errors, 1);
        QCOMPARE(kept, 3);  // the other view goes on

        m_store.reset();
        other.cancel();
        failing.cancel();
        QCOMPARE(kept, 3);
    }

    void databaseStaysOnTheWorker()
    {
        QVERIFY(m_store->workerThread() != QThread::currentThread());
        await(m_store->putRow(A, "orders", Json{{"id", "o"}}));
        await(m_store->upsertRows(A, "orders", Json::array({Json{{"id", "p"}, {"clientId", "o"}}})));
        await(m_store->enqueue(makeOp("op", A, Json{{"clientId", "p"}})));
        await(m_store->pruneRows(A, "orders", {}, LocalStore::KeepPending::Yes));
        await(m_store->ops(A));
        await(m_store->rows(A, "orders"));
        const auto calls = m_store->dbCalls();
        QVERIFY(calls.onWorker > 10);
        QCOMPARE(calls.elsewhere, 0);
    }

    void uuidShape()
    {
        static const QRegularExpression shape(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 2000; ++i) {
            const QString id = newUuid();
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 2000);
    }

    // The log is copied into the database beside the worker, and reused from its start once
    // copied whole: it does not grow with every write.
    void logIsCopiedIntoTheDatabaseAndReused()
    {
        const std::string filler(1500, 'x');
        Json rows = Json::array();
        for (int i = 0; i < 3000; ++i)
            rows.push_back(Json{{"id", "r" + std::to_string(i)}, {"text", filler}});
        const QString log = dbPath() + QStringLiteral("-wal");
        await(m_store->upsertRows(A, "orders", rows));
        const qint64 logAfterFirst = QFileInfo(log).size();
        QVERIFY(logAfterFirst > 4'000'000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dbPath()).size() > 4'000'000, 20000);
        await(m_store->syncToDisk());  // waits for a copy still running, then copies the rest
        for (Json &row : rows)
            row["text"] = std::string(1500, 'y');
        await(m_store->upsertRows(A, "orders", rows));
        QVERIFY2(QFileInfo(log).size() <= logAfterFirst + logAfterFirst / 10,
                 qPrintable(QStringLiteral("%1 -> %2").arg(logAfterFirst).arg(QFileInfo(log).size())));
        const QList<Json> stored = await(m_store->rows(A, "orders"));
        QCOMPARE(stored.size(), 3000);
        QCOMPARE(stored.first().at("text").get<std::string>(), std::string(1500, 'y'));
    }
};

QTEST_GUILESS_MAIN(TestLocalStore)
#include "tst_local_store.moc"
