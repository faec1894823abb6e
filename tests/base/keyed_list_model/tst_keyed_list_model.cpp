#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "base/keyed_list_model.h"
#include "qml_test.h"

using namespace qv;

namespace {

// "ab*c": rows a, b, c; a "*" after a key gives that row a changed name.
QList<KeyedListModel::Row> rowsOf(const QString &spec)
{
    QList<KeyedListModel::Row> rows;
    for (int i = 0; i < spec.size(); ++i) {
        const QString key = spec.mid(i, 1);
        const bool changed = i + 1 < spec.size() && spec[i + 1] == QLatin1Char('*');
        if (changed)
            ++i;
        rows.append({{"id", key}, {"name", (changed ? "new " : "") + key}, {"seats", 4}});
    }
    return rows;
}

QString keysOf(const KeyedListModel &model)
{
    QString keys;
    for (const KeyedListModel::Row &row : model.rows())
        keys += row.value("id").toString();
    return keys;
}

// Every signal the model sends, in order, as one line.
class SignalLog {
public:
    explicit SignalLog(KeyedListModel &model)
    {
        auto add = [this](const QString &entry) { m_entries << entry; };
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model, [add](const QModelIndex &, int first, int last) {
            add(QStringLiteral("remove %1-%2").arg(first).arg(last));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [add](const QModelIndex &, int first, int last) {
            add(QStringLiteral("insert %1-%2").arg(first).arg(last));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                         [add](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                             add(QStringLiteral("move %1->%2").arg(from).arg(to));
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [add, &model](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                             QStringList names;
                             for (int role : roles)
                                 names << QString::fromUtf8(model.roleNames().value(role));
                             add(QStringLiteral("change %1-%2 %3").arg(tl.row()).arg(br.row()).arg(names.join(',')));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [add] { add(QStringLiteral("reset")); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model, [add] { add(QStringLiteral("layout")); });
    }
    QString text() const { return m_entries.join(QStringLiteral("; ")); }

private:
    QStringList m_entries;
};

}  // namespace

class TstKeyedListModel : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void appliesOnlyTheDifference_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("signals_");
        QTest::newRow("nothing changed") << "abc"
                                         << "abc"
                                         << "";
        QTest::newRow("insert in the middle") << "abc"
                                              << "abxc"
                                              << "insert 2-2";
        QTest::newRow("insert a run at the end") << "ab"
                                                 << "abxy"
                                                 << "insert 2-3";
        QTest::newRow("insert into an empty list") << ""
                                                   << "xy"
                                                   << "insert 0-1";
        QTest::newRow("remove one") << "abcd"
                                    << "abd"
                                    << "remove 2-2";
        QTest::newRow("remove two runs, last first") << "abcdef"
                                                     << "adf"
                                                     << "remove 4-4; remove 1-2";
        QTest::newRow("remove all") << "abc"
                                    << ""
                                    << "remove 0-2";
        QTest::newRow("last row to the front") << "abcd"
                                               << "dabc"
                                               << "move 3->0";
        QTest::newRow("first row to the end") << "abcd"
                                              << "bcda"
                                              << "move 0->4";
        QTest::newRow("two rows swap") << "abcd"
                                       << "acbd"
                                       << "move 2->1";
        QTest::newRow("reversed: one move per row but one") << "abcd"
                                                            << "dcba"
                                                            << "move 3->0; move 3->1; move 3->2";
        QTest::newRow("one role of one row") << "abc"
                                             << "ab*c"
                                             << "change 1-1 name";
        QTest::newRow("everything at once") << "abcde"
                                            << "xeb*c"
                                            << "remove 3-3; remove 0-0; move 2->0; insert 0-0; change 2-2 name";
    }

    void appliesOnlyTheDifference()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, signals_);
        KeyedListModel model({"id", "name", "seats"});
        model.setRows(rowsOf(before));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        SignalLog log(model);
        model.setRows(rowsOf(after));
        QCOMPARE(log.text(), signals_);
        QCOMPARE(model.rows(), rowsOf(after));
    }

    // Rows handed back as the model holds them (a source that keeps its unchanged rows) change
    // nothing; a changed row among them is still told, and a reorder of kept rows still moves.
    void keptRowsAmongChangedOnes()
    {
        KeyedListModel model({"id", "name", "seats"});
        model.setRows(rowsOf("abcd"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        SignalLog log(model);
        QList<KeyedListModel::Row> rows = model.rows();
        model.setRows(rows);
        QCOMPARE(log.text(), QString());
        rows[2] = rowsOf("c*").constFirst();
        model.setRows(rows);
        QCOMPARE(log.text(), QStringLiteral("change 2-2 name"));
        rows = model.rows();
        std::swap(rows[0], rows[3]);
        model.setRows(rows);
        QCOMPARE(keysOf(model), QStringLiteral("dbca"));
        QCOMPARE(log.text().count(QStringLiteral("change")), 1);
        QCOMPARE(model.rows()[2].value("name").toString(), QStringLiteral("new c"));
    }

    void anyReorderEndsInTheNewRows()
    {
        // Random old and new lists over one pool of keys: the result is always the new list,
        // through signals a model tester accepts.
        const QString pool = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        QRandomGenerator random(7);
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
            KeyedListModel model({"id", "name", "seats"});
            model.setRows(rowsOf(before));
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            model.setRows(rowsOf(after));
            QVERIFY2(model.rows() == rowsOf(after), qPrintable(before + " -> " + after + ": " + keysOf(model)));
        }
    }

    void duplicateKeysKeepTheFirstRow()
    {
        KeyedListModel model({"id", "name"});
        model.setRows({{{"id", "a"}, {"name", "uno"}}, {{"id", "b"}, {"name", "due"}}, {{"id", "a"}, {"name", "tre"}}});
        QCOMPARE(keysOf(model), QStringLiteral("ab"));
        QCOMPARE(model.data(model.index(0), Qt::UserRole + 1).toString(), QStringLiteral("uno"));
    }

    void listViewKeepsItsPlaceThroughAChange()
    {
        const QUrl url = qv::test::writeQml(dir, "Rows.qml", R"(
import QtQuick
ListView {
    id: list
    required property var rowsModel
    model: rowsModel
    delegate: Text {
        required property string name
        required property int index
        height: 40
        width: ListView.view.width
        text: name
    }
}
)");
        QVERIFY(!url.isEmpty());
        KeyedListModel model({"id", "name", "seats"});
        QList<KeyedListModel::Row> rows;
        for (int i = 0; i < 200; ++i)
            rows.append({{"id", QString::number(i)}, {"name", QStringLiteral("Tavolo %1").arg(i)}, {"seats", 4}});
        model.setRows(rows);

        qv::test::QmlLoad qml;
        auto *list = qobject_cast<QQuickItem *>(qml.load(url, {{"rowsModel", QVariant::fromValue(&model)}}));
        QVERIFY2(list, qPrintable(qml.errorString()));
        list->setProperty("contentY", 4000.0);  // row 100 at the top
        QTRY_COMPARE(topRow(list), 100);

        // A sync changes the visible row 101, removes a row below the view and adds one at
        // the end: the view stays where it was and row 101 shows its new name.
        rows[101]["name"] = QStringLiteral("Tavolo 101 (unito)");
        rows.removeAt(150);
        rows.append({{"id", "200"}, {"name", QStringLiteral("Tavolo 200")}, {"seats", 2}});
        model.setRows(rows);
        QTRY_COMPARE(shownText(list, 101), QStringLiteral("Tavolo 101 (unito)"));
        QCOMPARE(list->property("contentY").toDouble(), 4000.0);
        QCOMPARE(topRow(list), 100);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

private:
    static int topRow(QQuickItem *list)
    {
        int row = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 10.0),
                                  Q_ARG(qreal, list->property("contentY").toDouble() + 1));
        return row;
    }
    static QString shownText(QQuickItem *list, int index)
    {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item ? item->property("text").toString() : QString();
    }
};

QTEST_MAIN(TstKeyedListModel)
#include "tst_keyed_list_model.moc"
