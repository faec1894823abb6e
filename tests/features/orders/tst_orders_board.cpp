// The board as the store changes under it: a change of one order reaches its card alone, an
// order added, removed or moved shifts the others to their new places without remaking them,
// and the page's card items outlive every such change.

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "orders_fixture.h"
#include "qml_test.h"
#include "state/shop_sources.h"

using namespace qv;
using namespace qv::test;

namespace {

using Fixture = OrdersFixture;
using Change = std::function<void(Fixture &)>;

// Six orders of today, o0 to o5, at 8:00 to 13:00.
Json sixOrders()
{
    Json rows = Json::array();
    for (int i = 0; i < 6; ++i)
        rows.push_back(shopOrder(("o" + std::to_string(i)).c_str(), i + 1, "Cliente", "new", 8 + i));
    return rows;
}

QStringList idsOf(const KeyedListModel &model)
{
    QStringList ids;
    for (const KeyedListModel::Row &row : model.rows())
        ids << row.value(QStringLiteral("id")).toString();
    return ids;
}

Change put(const char *id, int hour, const char *status = "new", Json extra = Json::object(), int days = 0)
{
    return [=](Fixture &f) {
        Json row = shopOrder(id, 9, "Cliente", status, hour, extra);
        row["number"] = QByteArray(id).mid(1).toInt() + 1;
        row["requestedFor"] = pickupAt(hour, 0, days);
        await(f.store->putRow(kSite, QStringLiteral("orders"), row));
    };
}

// The status of order `id` in the board's source, shown as a card or not; empty without it.
QString statusInSource(Fixture &f, const OrdersPageState &s, const QString &id)
{
    const auto v = f.h.c.read(ordersProvider(s.key()));
    if (v.hasValue())
        for (const OrderRow &o : v.value().orders())
            if (o.id() == id)
                return o.status();
    return {};
}

}  // namespace

class TestOrdersBoard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneChangeReachesItsCardAlone_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("ids");      // the cards after the change, in order
        QTest::addColumn<QStringList>("changed");  // the cards whose texts change
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        const QStringList all{"o0", "o1", "o2", "o3", "o4", "o5"};
        QTest::newRow("a status") << put("o2", 10, "confirmed") << all << QStringList{"o2"} << 0 << 0 << 0;
        QTest::newRow("paid") << put("o4", 12, "new", Json{{"paid", true}}) << all << QStringList{"o4"} << 0 << 0 << 0;
        QTest::newRow("the same row again") << put("o3", 11) << all << QStringList{} << 0 << 0 << 0;
        QTest::newRow("an order added last")
            << put("o6", 15) << QStringList{"o0", "o1", "o2", "o3", "o4", "o5", "o6"} << QStringList{} << 1 << 0 << 0;
        QTest::newRow("an order added first: the others shift a place")
            << put("o6", 7) << QStringList{"o6", "o0", "o1", "o2", "o3", "o4", "o5"} << QStringList{} << 1 << 0 << 0;
        QTest::newRow("an order removed") << Change([](Fixture &f) {
            await(f.store->deleteRow(kSite, QStringLiteral("orders"), QStringLiteral("o2")));
        }) << QStringList{"o0", "o1", "o3", "o4", "o5"}
                                          << QStringList{} << 0 << 1 << 0;
        QTest::newRow("an order moved later in the day")
            << put("o1", 16) << QStringList{"o0", "o2", "o3", "o4", "o5", "o1"} << QStringList{"o1"} << 0 << 0 << 1;
        QTest::newRow("an order moved to tomorrow") << put("o1", 9, "new", Json::object(), 1)
                                                    << QStringList{"o0", "o2", "o3", "o4", "o5"} << QStringList{} << 0 << 1 << 0;
    }
    void oneChangeReachesItsCardAlone()
    {
        QFETCH(Change, change);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, changed);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, moved);
        Fixture f;
        f.orders(sixOrders());
        auto s = f.open();
        s->setWidth(1000);  // two columns
        KeyedListModel &cards = *s->cards();
        QAbstractItemModelTester tester(&cards, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(cards.count(), 6);
        QHash<QString, KeyedListModel::Row> before;
        for (const KeyedListModel::Row &row : cards.rows())
            before.insert(row.value(QStringLiteral("id")).toString(), row);
        const QHash<int, QByteArray> roles = cards.roleNames();

        QSignalSpy dataChanged(&cards, &QAbstractItemModel::dataChanged);
        QSignalSpy rowsInserted(&cards, &QAbstractItemModel::rowsInserted);
        QSignalSpy rowsRemoved(&cards, &QAbstractItemModel::rowsRemoved);
        QSignalSpy rowsMoved(&cards, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&cards, &QAbstractItemModel::modelReset);
        QSignalSpy boardChanged(s.get(), &OrdersPageState::boardChanged);
        change(f);
        QTRY_VERIFY(!boardChanged.isEmpty());
        QTRY_COMPARE(idsOf(cards), ids);
        await(f.store->blob(kSite, QStringLiteral("config")));  // nothing else follows the change
        QCoreApplication::processEvents();
        QCOMPARE(idsOf(cards), ids);
        QCOMPARE(rowsInserted.size(), inserted);
        QCOMPARE(rowsRemoved.size(), removed);
        QCOMPARE(rowsMoved.size(), moved);
        QCOMPARE(reset.size(), 0);

        // The cards whose order changed change; a card shifted to another place changes its
        // place alone; every other card is the same row.
        QSet<QString> signalled;
        for (const QList<QVariant> &args : std::as_const(dataChanged)) {
            const int row = args.at(0).toModelIndex().row();
            QCOMPARE(args.at(1).toModelIndex().row(), row);
            const QString id = cards.rows()[row].value(QStringLiteral("id")).toString();
            signalled.insert(id);
            if (changed.contains(id))
                continue;
            for (int role : args.at(2).value<QList<int>>())
                QVERIFY2(roles[role] == "column" || roles[role] == "place", roles[role].constData());
        }
        for (const QString &id : changed)
            QVERIFY2(signalled.contains(id), qPrintable(id));
        if (inserted + removed + moved == 0)  // no card shifted: the changed ones alone hear of it
            QCOMPARE(signalled, QSet<QString>(changed.cbegin(), changed.cend()));
        for (const KeyedListModel::Row &row : cards.rows()) {
            const QString id = row.value(QStringLiteral("id")).toString();
            if (!signalled.contains(id) && before.contains(id))
                QVERIFY2(row.isSharedWith(before[id]), qPrintable(id));
        }
        // Dealt in turn into the two columns.
        for (int i = 0; i < cards.count(); ++i) {
            QCOMPARE(cards.rows()[i].value(QStringLiteral("column")).toInt(), i % 2);
            QCOMPARE(cards.rows()[i].value(QStringLiteral("place")).toInt(), i / 2);
        }
    }

    // A search that hides cards, then shows them again, deals them back into their places.
    void searchHidesAndShowsCards()
    {
        Fixture f;
        Json rows = sixOrders();
        rows[3]["name"] = "Rossi";
        f.orders(rows);
        auto s = f.open();
        s->setWidth(1000);
        s->setQuery(QStringLiteral("rossi"));
        QCOMPARE(idsOf(*s->cards()), QStringList{"o3"});
        QCOMPARE(s->columnCards(0).size(), 1);
        put("o2", 10, "ready")(f);  // hidden while it changes
        QTRY_COMPARE(statusInSource(f, *s, QStringLiteral("o2")), QStringLiteral("ready"));
        QCOMPARE(s->columnCards(0).size(), 1);
        s->setQuery({});
        QCOMPARE(idsOf(*s->cards()), (QStringList{"o0", "o1", "o2", "o3", "o4", "o5"}));
        QCOMPARE(cardOf(*s, "o2")["statusLabel"].toString(), QStringLiteral("Pronto"));
        QCOMPARE(cardOf(*s, "o3")["column"].toInt(), 1);
        QCOMPARE(cardOf(*s, "o3")["place"].toInt(), 1);
    }

    // The page's card items stay through changes that shift every card to another column.
    void cardItemsOutliveTheChanges()
    {
        Fixture f;
        f.orders(sixOrders());
        auto owned = f.open();
        OrdersPageState *state = owned.get();
        QTemporaryDir dir;
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(1280, 800));
        QQuickItem *root = loadOrdersPage(qml, dir, state);
        QVERIFY2(root, qPrintable(qml.errorString()));
        QTRY_COMPARE(state->columnCount(), 2);
        QHash<QString, QQuickItem *> items;
        for (int i = 0; i < 6; ++i) {
            const QString name = QStringLiteral("card_o%1").arg(i);
            QTRY_VERIFY(items[name] = itemNamed(root, name));
        }
        QTRY_VERIFY(items["card_o1"]->x() > items["card_o0"]->x());

        put("o6", 7)(f);  // first: every other card goes to the other column
        QTRY_VERIFY(itemNamed(root, "card_o6"));
        QTRY_VERIFY(items["card_o0"]->x() > itemNamed(root, "card_o6")->x());
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            QCOMPARE(itemNamed(root, it.key()), it.value());

        put("o1", 9, "ready")(f);
        QTRY_COMPARE(items["card_o1"]->property("statusLabel").toString(), QStringLiteral("Pronto"));
        await(f.store->deleteRow(kSite, QStringLiteral("orders"), QStringLiteral("o3")));
        QTRY_VERIFY(!itemNamed(root, "card_o3"));
        items.remove("card_o3");
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            QCOMPARE(itemNamed(root, it.key()), it.value());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestOrdersBoard)
#include "tst_orders_board.moc"
