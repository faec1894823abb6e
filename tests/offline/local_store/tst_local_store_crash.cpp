// Kills a process that writes batches into the store at random moments and checks that the
// file always opens, holds every batch whose call had returned, and no part of any other.
#include "offline/local_store.h"

#include "await.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <map>

namespace {

constexpr int rowsPerBatch = 20;  // as the child writes them
constexpr int runs = 24;

QList<QStringList> query(sqlite3 *db, const char *sql)
{
    QList<QStringList> out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return {{QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))}};
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        out << row;
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace

class TestLocalStoreCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWriterLosesNothingThatReturned()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(qv::LocalStore::fileName));
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);
        int next = 1;
        int everReturned = 0;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QStringLiteral(QUORVEL_CRASH_CHILD), {dir.path(), QString::number(next)});
            QVERIFY(child.waitForStarted());
            // Some runs die before or during the first open, most in the middle of the batches.
            if (run % 6 != 0)
                QVERIFY(child.waitForReadyRead(5000));
            QTest::qWait(int(random.bounded(run % 6 == 0 ? 60 : 120)));
            child.kill();  // SIGKILL
            QVERIFY(child.waitForFinished(5000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            // Every complete line is a batch whose call returned.
            int lastReturned = 0;
            const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
            for (int i = 0; i + 1 < lines.size(); ++i)
                lastReturned = lines[i].toInt();
            everReturned = std::max(everReturned, lastReturned);

            if (!QFileInfo::exists(path)) {
                // Killed before its first open: nothing can have returned yet.
                QCOMPARE(everReturned, 0);
                continue;
            }
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            const auto integrity = query(db, "PRAGMA integrity_check");
            if (query(db, "PRAGMA user_version") == QList<QStringList>{{"0"}}) {
                // Killed while creating the schema: that transaction left nothing behind.
                const auto tables = query(db, "SELECT count(*) FROM sqlite_master");
                sqlite3_close(db);
                QCOMPARE(integrity, QList<QStringList>{{"ok"}});
                QCOMPARE(tables, QList<QStringList>{{"0"}});
                QCOMPARE(everReturned, 0);
                continue;
            }
            const auto perBatch = query(db, "SELECT json_extract(data, '$.batch'), count(*) FROM rows GROUP BY 1 ORDER BY 1");
            const auto opsPerBatch = query(db, "SELECT json_extract(payload, '$.batch') FROM outbox ORDER BY 1");
            const auto progress = query(db, "SELECT data FROM blobs WHERE key = 'progress'");
            sqlite3_close(db);
            QCOMPARE(integrity, QList<QStringList>{{"ok"}});

            // Batches 1..n complete, nothing of n+1 and beyond.
            int stored = 0;
            for (const QStringList &row : perBatch) {
                QVERIFY2(row.size() == 2, qPrintable(row.join(u' ')));
                QCOMPARE(row[0].toInt(), stored + 1);
                QCOMPARE(row[1].toInt(), rowsPerBatch);
                ++stored;
            }
            QCOMPARE(opsPerBatch.size(), stored);
            for (int i = 0; i < stored; ++i)
                QCOMPARE(opsPerBatch[i][0].toInt(), i + 1);
            if (stored > 0)
                QCOMPARE(progress, QList<QStringList>{{QString::number(stored)}});
            // The one batch that may have committed without its number being printed yet.
            QVERIFY2(stored >= everReturned && stored <= std::max(everReturned, next - 1) + 1,
                     qPrintable(QStringLiteral("run %1: stored %2, returned %3").arg(run).arg(stored).arg(everReturned)));
            next = stored + 1;
        }
        QVERIFY2(everReturned > runs, "the writer should get through many batches");

        // And the store itself opens the file after all this.
        qv::LocalStore store(dir.path());
        const auto counts = qv::test::await(store.outboxCounts(QStringLiteral("site")));
        QCOMPARE(counts.pending, qint64(next - 1));
    }
};

QTEST_GUILESS_MAIN(TestLocalStoreCrash)
#include "tst_local_store_crash.moc"
