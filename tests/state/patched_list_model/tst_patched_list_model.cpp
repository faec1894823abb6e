// The list model of long lists that change little at a time: it always ends equal to the rows
// it is given, through signals a model tester accepts; rows that stay are neither reset nor
// announced, a changed row is announced with the roles that changed.

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

#include "state/view_list_models.h"

using namespace qv;

namespace {

// "ab*c": rows a, b, c; a "*" after a key gives that row a changed name.
QList<PatchedListModel::Row> rowsOf(const QString &spec)
{
    QList<PatchedListModel::Row> rows;
    for (int i = 0; i < spec.size(); ++i) {
        const QString key = spec.mid(i, 1);
        const bool changed = i + 1 < spec.size() && spec[i + 1] == QLatin1Char('*');
        if (changed)
            ++i;
        rows.append({{"id", key}, {"name", (changed ? "new " : "") + key}, {"seats", 4}});
    }
    return rows;
}

QString keysOf(const PatchedListModel &model)
{
    QString keys;
    for (const PatchedListModel::Row &row : model.rows())
        keys += row.value("id").toString();
    return keys;
}

// Every signal the model sends, in order, as one line.
QStringList *logOf(PatchedListModel &model)
{
    auto *log = new QStringList;
    QObject::connect(&model, &QObject::destroyed, [log] { delete log; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                     [log](const QModelIndex &, int first, int last) { *log << QStringLiteral("remove %1-%2").arg(first).arg(last); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [log](const QModelIndex &, int first, int last) { *log << QStringLiteral("insert %1-%2").arg(first).arg(last); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [log, &model](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                         QStringList names;
                         for (int role : roles)
                             names << QString::fromUtf8(model.roleNames().value(role));
                         *log << QStringLiteral("change %1-%2 %3").arg(tl.row()).arg(br.row()).arg(names.join(','));
                     });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [log] { *log << QStringLiteral("reset"); });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model, [log] { *log << QStringLiteral("move"); });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model, [log] { *log << QStringLiteral("layout"); });
    return log;
}

}  // namespace

class TstPatchedListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void appliesOnlyTheDifference_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("signals_");
        QTest::newRow("nothing changed") << "abc" << "abc" << "";
        QTest::newRow("one role of one row") << "abc" << "ab*c" << "change 1-1 name";
        QTest::newRow("insert in the middle") << "abc" << "abxc" << "insert 2-2";
        QTest::newRow("insert a run at the end") << "ab" << "abxy" << "insert 2-3";
        QTest::newRow("insert into an empty list") << "" << "xy" << "insert 0-1";
        QTest::newRow("remove one") << "abcd" << "abd" << "remove 2-2";
        QTest::newRow("remove two runs, last first") << "abcdef" << "adf" << "remove 4-4; remove 1-2";
        QTest::newRow("remove all") << "abc" << "" << "remove 0-2";
        QTest::newRow("filtered, then widened again") << "bdf" << "abcdefg" << "insert 0-0; insert 2-2; insert 4-4; insert 6-6";
        QTest::newRow("last row to the front leaves and arrives") << "abcd" << "dabc" << "remove 3-3; insert 0-0";
        QTest::newRow("first row to the end") << "abcd" << "bcda" << "remove 0-0; insert 3-3";
        QTest::newRow("moved and changed") << "abcd" << "bcd*a*" << "remove 0-0; insert 3-3; change 2-2 name";
        QTest::newRow("everything at once") << "abcde" << "xeb*c" << "remove 3-4; remove 0-0; insert 0-1; change 2-2 name";
    }

    void appliesOnlyTheDifference()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, signals_);
        PatchedListModel model({"id", "name", "seats"});
        model.setRows(rowsOf(before));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList *log = logOf(model);
        model.setRows(rowsOf(after));
        QCOMPARE(log->join(QStringLiteral("; ")), signals_);
        QCOMPARE(model.rows(), rowsOf(after));
        QCOMPARE(model.count(), int(rowsOf(after).size()));
        for (int r = 0; r < model.count(); ++r)
            QCOMPARE(model.indexOf(model.rows().at(r).value("id").toString()), r);
        QCOMPARE(model.indexOf(QStringLiteral("?")), -1);
    }

    void anyChangeEndsInTheNewRows()
    {
        // Random old and new lists over one pool of keys, the keys given or read from the rows.
        const QString pool = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        QRandomGenerator random(11);
        for (int round = 0; round < 300; ++round) {
            auto pick = [&] {
                QString keys = pool;
                std::shuffle(keys.begin(), keys.end(), random);
                QString spec;
                for (const QChar key : keys.left(int(random.bounded(pool.size() + 1)))) {
                    spec += key;
                    if (random.bounded(4) == 0)
                        spec += QLatin1Char('*');
                }
                return spec;
            };
            const QString before = pick();
            const QString after = pick();
            PatchedListModel model({"id", "name", "seats"});
            model.setRows(rowsOf(before));
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            const QStringList *log = logOf(model);
            QList<QString> keys;
            if (round % 2 == 0)
                for (const PatchedListModel::Row &row : rowsOf(after))
                    keys << row.value("id").toString();
            model.setRows(rowsOf(after), keys);
            QVERIFY2(model.rows() == rowsOf(after), qPrintable(before + " -> " + after + ": " + keysOf(model)));
            QVERIFY(!log->contains(QStringLiteral("reset")));
        }
    }

    void sharedRowsAreNotLookedAt()
    {
        // A value unequal to itself: a row that is looked at role by role always reads changed.
        const auto rowWith = [](const char *id) { return PatchedListModel::Row{{"id", id}, {"name", qQNaN()}}; };
        PatchedListModel model({"id", "name"});
        const QList<PatchedListModel::Row> rows = {rowWith("a"), rowWith("b")};
        model.setRows(rows);
        const QStringList *log = logOf(model);
        model.setRows(rows);  // the same maps
        QCOMPARE(log->join(QStringLiteral("; ")), QString());
        model.setRows({rows[0], rowWith("b")});  // the second made again
        QCOMPARE(log->join(QStringLiteral("; ")), QStringLiteral("change 1-1 name"));
    }

    void duplicateKeysKeepTheFirstRow()
    {
        PatchedListModel model({"id", "name"});
        model.setRows({{{"id", "a"}, {"name", "uno"}}, {{"id", "b"}, {"name", "due"}}, {{"id", "a"}, {"name", "tre"}}});
        QCOMPARE(keysOf(model), QStringLiteral("ab"));
        QCOMPARE(model.data(model.index(0), Qt::UserRole + 1).toString(), QStringLiteral("uno"));
    }
};

QTEST_GUILESS_MAIN(TstPatchedListModel)
#include "tst_patched_list_model.moc"
