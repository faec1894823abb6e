// The list views as keyed list models over their data sources, on a local store in a temporary
// folder: a change of one stored row reaches the model as one dataChanged of that row, and a
// QML ListView keeps its other delegates and its scroll position through it.

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "../local_first_fixture.h"
#include "base/iso_time.h"
#include "qml_test.h"
#include "state/data_providers.h"
#include "state/shop_sources.h"
#include "state/view_list_models.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString S = QStringLiteral("s1");
// The harness's clock: 2025-03-10 12:00 UTC, 13:00 in Rome.
const char *const today = "2025-03-10";

std::string minutesBefore(int minutes)
{
    return toIsoUtc(QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC).addSecs(-60 * minutes)).toStdString();
}

Json tableOrder(int i, qint64 cents = 1000)
{
    return Json{{"id", "o" + std::to_string(i)},
                {"number", i},
                {"fulfillment", "table"},
                {"status", "new"},
                {"createdAt", minutesBefore(i)},
                {"table", {{"id", "t1"}, {"label", "1"}}},
                {"totalCents", cents},
                {"items", Json::array({{{"name", "Margherita"}, {"quantity", 2}, {"priceCents", 500}}})}};
}

Json ticket(int i, const char *status = "new")
{
    return Json{{"id", "k" + std::to_string(i)},
                {"status", status},
                {"createdAt", minutesBefore(30 - i)},
                {"number", i},
                {"items", Json::array({{{"name", "Margherita"}, {"quantity", 2}}})}};
}

Json shopOrder(int i, const char *status = "new")
{
    return Json{{"id", "p" + std::to_string(i)},
                {"number", i},
                {"name", "Bianchi"},
                {"status", status},
                {"fulfillment", "pickup"},
                {"createdAt", minutesBefore(60)},
                {"requestedFor", minutesBefore(-60 - i)},
                {"items", Json::array({{{"name", "Pane"}, {"quantity", 1}}})}};
}

Json appointment(int i, const char *status = "confirmed")
{
    return Json{{"id", "b" + std::to_string(i)},
                {"startAt", minutesBefore(-60 - 30 * i)},
                {"endAt", minutesBefore(-90 - 30 * i)},
                {"status", status},
                {"name", "Rossi"}};
}

Json reservation(int i, qint64 partySize = 2)
{
    return Json{{"id", "r" + std::to_string(i)},
                {"startAt", minutesBefore(-60 - 30 * i)},
                {"endAt", minutesBefore(-150 - 30 * i)},
                {"status", "confirmed"},
                {"name", "Verdi"},
                {"partySize", partySize}};
}

// The local-first harness with one room of three tables.
class Fixture : public LocalFirstHarness {
public:
    Fixture()
    {
        store = LocalFirstHarness::store();
        await(store->putBlob(S, "rooms", Json::array({{{"id", "r1"}, {"name", "Sala"}, {"sortOrder", 1}}})));
        await(store->putBlob(S, "tables",
                             Json::array({{{"id", "t1"}, {"roomId", "r1"}, {"label", "1"}},
                                          {{"id", "t2"}, {"roomId", "r1"}, {"label", "2"}},
                                          {{"id", "t3"}, {"roomId", "r1"}, {"label", "3"}}})));
    }

    std::shared_ptr<LocalStore> store;
};

using MakeModel = std::function<std::unique_ptr<ViewListModel>(state::Container &)>;
using Write = std::function<void(LocalStore &)>;

// Every signal a model may send, counted.
struct ModelSignals {
    explicit ModelSignals(QAbstractItemModel *m)
        : changed(m, &QAbstractItemModel::dataChanged),
          inserted(m, &QAbstractItemModel::rowsInserted),
          removed(m, &QAbstractItemModel::rowsRemoved),
          moved(m, &QAbstractItemModel::rowsMoved),
          reset(m, &QAbstractItemModel::modelReset),
          layout(m, &QAbstractItemModel::layoutChanged)
    {}
    int structural() const { return inserted.count() + removed.count() + moved.count() + reset.count() + layout.count(); }
    QSignalSpy changed, inserted, removed, moved, reset, layout;
};

}  // namespace

class TestViewListModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneStoredRowChangedIsOneRowChanged_data()
    {
        QTest::addColumn<MakeModel>("make");
        QTest::addColumn<Write>("fill");
        QTest::addColumn<Write>("change");
        QTest::addColumn<QStringList>("keys");  // in the model's order
        QTest::addColumn<QString>("changedKey");
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("room map: a new order on table 2 changes table 2 alone")
            << MakeModel([](state::Container &c) { return tablesListModel(c, S); })
            << Write([](LocalStore &s) { await(s.putRow(S, "orders", tableOrder(1))); }) << Write([](LocalStore &s) {
                   Json o = tableOrder(2, 700);
                   o["table"]["id"] = "t2";
                   await(s.putRow(S, "orders", o));
               })
            << QStringList{"t1", "t2", "t3"} << QStringLiteral("t2") << QByteArray("openTotalCents") << QVariant(qint64(700));
        QTest::newRow("table orders: a total changed, items equal") << MakeModel([](state::Container &c) {
            return tableOrdersListModel(c, {std::nullopt, S});
        }) << Write([](LocalStore &s) {
            await(s.upsertRows(S, "orders", Json::array({tableOrder(1), tableOrder(2), tableOrder(3)})));
        }) << Write([](LocalStore &s) { await(s.putRow(S, "orders", tableOrder(2, 4500))); })
                                                                    << QStringList{"o1", "o2", "o3"} << QStringLiteral("o2")
                                                                    << QByteArray("totalCents") << QVariant(qint64(4500));
        QTest::newRow("kitchen: a ticket being prepared")
            << MakeModel([](state::Container &c) { return ticketsListModel(c, S); }) << Write([](LocalStore &s) {
                   await(s.upsertRows(S, "tickets", Json::array({ticket(1), ticket(2), ticket(3)})));
               })
            << Write([](LocalStore &s) { await(s.putRow(S, "tickets", ticket(3, "preparing"))); })
            << QStringList{"k1", "k2", "k3"} << QStringLiteral("k3") << QByteArray("status")
            << QVariant(QStringLiteral("preparing"));
        QTest::newRow("shop orders of the day: one confirmed") << MakeModel([](state::Container &c) {
            return shopOrdersListModel(c, {QString::fromLatin1(today), S, std::nullopt});
        }) << Write([](LocalStore &s) {
            await(s.upsertRows(S, "orders", Json::array({shopOrder(1), shopOrder(2), shopOrder(3)})));
        }) << Write([](LocalStore &s) { await(s.putRow(S, "orders", shopOrder(1, "confirmed"))); })
                                                               << QStringList{"p1", "p2", "p3"} << QStringLiteral("p1")
                                                               << QByteArray("status") << QVariant(QStringLiteral("confirmed"));
        QTest::newRow("agenda: one booking canceled") << MakeModel([](state::Container &c) {
            return agendaListModel(c, {1, std::nullopt, S});
        }) << Write([](LocalStore &s) {
            await(s.upsertRows(S, "bookings", Json::array({appointment(1), appointment(2), appointment(3)})));
        }) << Write([](LocalStore &s) { await(s.putRow(S, "bookings", appointment(2, "canceled"))); })
                                                      << QStringList{"b1", "b2", "b3"} << QStringLiteral("b2")
                                                      << QByteArray("status") << QVariant(QStringLiteral("canceled"));
        QTest::newRow("reservations: a larger party") << MakeModel([](state::Container &c) {
            return reservationsListModel(c, {1, std::nullopt, S});
        }) << Write([](LocalStore &s) {
            await(s.upsertRows(S, "reservations", Json::array({reservation(1), reservation(2), reservation(3)})));
        }) << Write([](LocalStore &s) { await(s.putRow(S, "reservations", reservation(3, 6))); })
                                                      << QStringList{"r1", "r2", "r3"} << QStringLiteral("r3")
                                                      << QByteArray("partySize") << QVariant(qint64(6));
    }
    void oneStoredRowChangedIsOneRowChanged()
    {
        QFETCH(MakeModel, make);
        QFETCH(Write, fill);
        QFETCH(Write, change);
        QFETCH(QStringList, keys);
        QFETCH(QString, changedKey);
        QFETCH(QByteArray, role);
        QFETCH(QVariant, value);

        Fixture f;
        fill(*f.store);
        std::unique_ptr<ViewListModel> model = make(f.h.c);
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(model->count(), int(keys.size()));
        for (int r = 0; r < keys.size(); ++r)
            QCOMPARE(model->rows()[r].value(QStringLiteral("id")).toString(), keys[r]);
        const int roleId = model->roleNames().key(role, -1);
        QVERIFY(roleId >= Qt::UserRole);

        // The same content again (a write of the same rows) changes nothing.
        ModelSignals sig(model.get());
        fill(*f.store);
        QTest::qWait(100);
        QCOMPARE(sig.changed.count(), 0);

        change(*f.store);
        QTRY_COMPARE(sig.changed.count(), 1);
        QTest::qWait(50);  // nothing else follows
        QCOMPARE(sig.changed.count(), 1);
        QCOMPARE(sig.structural(), 0);
        const int row = keys.indexOf(changedKey);
        const auto args = sig.changed.first();
        QCOMPARE(args.at(0).toModelIndex().row(), row);
        QCOMPARE(args.at(1).toModelIndex().row(), row);
        QVERIFY(args.at(2).value<QList<int>>().contains(roleId));
        QCOMPARE(model->data(model->index(row), roleId), value);
    }

    // The shop orders' rows as the day changes: the rows of unchanged orders are kept as they
    // were (the same maps), an added, moved, removed or deleted order changes its row alone.
    void shopOrdersKeepUnchangedRows()
    {
        Fixture f;
        await(f.store->upsertRows(S, "orders", Json::array({shopOrder(1), shopOrder(2), shopOrder(3)})));
        auto model = shopOrdersListModel(f.h.c, {QString::fromLatin1(today), S, std::nullopt});
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(model->count(), 3);
        auto ids = [&] {
            QStringList out;
            for (const KeyedListModel::Row &r : model->rows())
                out << r.value(QStringLiteral("id")).toString();
            return out;
        };
        auto kept = [&](const QList<KeyedListModel::Row> &before, const QStringList &same) {
            for (const KeyedListModel::Row &r : model->rows())
                for (const KeyedListModel::Row &b : before)
                    if (same.contains(r.value(QStringLiteral("id")).toString()) &&
                        r.value(QStringLiteral("id")) == b.value(QStringLiteral("id")) && !r.isSharedWith(b))
                        return false;
            return true;
        };

        QList<KeyedListModel::Row> before = model->rows();
        ModelSignals added(model.get());
        await(f.store->putRow(S, "orders", shopOrder(4)));
        QTRY_COMPARE(ids(), (QStringList{"p1", "p2", "p3", "p4"}));
        QCOMPARE(added.inserted.count(), 1);
        QCOMPARE(added.changed.count(), 0);
        QVERIFY(kept(before, {"p1", "p2", "p3"}));

        before = model->rows();
        ModelSignals moved(model.get());
        Json later = shopOrder(1);
        later["requestedFor"] = minutesBefore(-120);  // after p4
        await(f.store->putRow(S, "orders", later));
        QTRY_COMPARE(ids(), (QStringList{"p2", "p3", "p4", "p1"}));
        QCOMPARE(moved.moved.count(), 1);
        QCOMPARE(moved.changed.count(), 1);  // its pickup time
        QVERIFY(kept(before, {"p2", "p3", "p4"}));

        before = model->rows();
        ModelSignals gone(model.get());
        Json tomorrow = shopOrder(3);
        tomorrow["requestedFor"] = minutesBefore(-24 * 60);
        await(f.store->putRow(S, "orders", tomorrow));
        await(f.store->deleteRow(S, "orders", "p2"));
        QTRY_COMPARE(ids(), (QStringList{"p4", "p1"}));
        QCOMPARE(gone.removed.count(), 2);
        QCOMPARE(gone.changed.count(), 0);
        QVERIFY(kept(before, {"p4", "p1"}));

        // Read again after the deletion: nothing changes.
        before = model->rows();
        ModelSignals reread(model.get());
        f.h.c.invalidate(ordersProvider({QString::fromLatin1(today), S, std::nullopt}));
        await(f.store->blob(S, "config"));
        QTest::qWait(50);
        QCOMPARE(ids(), (QStringList{"p4", "p1"}));
        QCOMPARE(reread.changed.count() + reread.structural(), 0);
        QVERIFY(kept(before, {"p4", "p1"}));
    }

    // Nested records (an order's lines) reach QML as maps it can read.
    void nestedRecordsAreMaps()
    {
        Fixture f;
        await(f.store->putRow(S, "orders", tableOrder(1)));
        auto model = tableOrdersListModel(f.h.c, {std::nullopt, S});
        QTRY_COMPARE(model->count(), 1);
        const QVariantList items = model->rows()[0].value(QStringLiteral("items")).toList();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Margherita"));
        QCOMPARE(items[0].toMap().value(QStringLiteral("quantity")).toLongLong(), 2);
    }

    void roomFilterAndRemovedRow()
    {
        Fixture f;
        await(f.store->putBlob(S, "rooms",
                               Json::array({{{"id", "r1"}, {"name", "Sala"}, {"sortOrder", 1}},
                                            {{"id", "r2"}, {"name", "Veranda"}, {"sortOrder", 2}}})));
        await(f.store->putBlob(S, "tables",
                               Json::array({{{"id", "t1"}, {"roomId", "r1"}, {"label", "1"}},
                                            {{"id", "t2"}, {"roomId", "r2"}, {"label", "2"}},
                                            {{"id", "t3"}, {"roomId", "r2"}, {"label", "3"}}})));
        auto veranda = tablesListModel(f.h.c, S, QStringLiteral("r2"));
        QTRY_COMPARE(veranda->count(), 2);
        QCOMPARE(veranda->rows()[0].value(QStringLiteral("roomId")).toString(), QStringLiteral("r2"));
        ModelSignals sig(veranda.get());
        await(f.store->putBlob(
            S, "tables",
            Json::array({{{"id", "t1"}, {"roomId", "r1"}, {"label", "1"}}, {{"id", "t3"}, {"roomId", "r2"}, {"label", "3"}}})));
        QTRY_COMPARE(veranda->count(), 1);
        QCOMPARE(sig.removed.count(), 1);
        QCOMPARE(sig.reset.count() + sig.inserted.count() + sig.changed.count(), 0);
    }

    void listViewKeepsItsDelegatesAndScrollThroughAOneRowChange()
    {
        Fixture f;
        Json orders = Json::array();
        for (int i = 1; i <= 40; ++i)
            orders.push_back(tableOrder(i));
        await(f.store->upsertRows(S, "orders", orders));
        auto model = tableOrdersListModel(f.h.c, {std::nullopt, S});
        QTRY_COMPARE(model->count(), 40);

        QTemporaryDir qmlDir;
        const QUrl url = writeQml(qmlDir, QStringLiteral("Orders.qml"), R"(
import QtQuick
ListView {
    width: 200
    height: 200
    delegate: Text {
        required property string id
        required property var totalCents
        width: ListView.view.width
        height: 20
        text: id + " " + totalCents
    }
}
)");
        QmlLoad qml;
        auto *list =
            qobject_cast<QQuickItem *>(qml.load(url, {{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.get())}}));
        QVERIFY2(list, qPrintable(qml.errorString()));
        list->setProperty("contentY", 300.0);  // rows 15 to 24 on screen
        QTRY_VERIFY(list->property("contentY").toDouble() == 300.0);
        auto delegateAt = [list](int i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            return item;
        };
        QList<QQuickItem *> before;
        for (int i = 15; i < 25; ++i)
            before.append(delegateAt(i));
        QVERIFY(!before.contains(nullptr));

        ModelSignals sig(model.get());
        await(f.store->putRow(S, "orders", tableOrder(20, 9900)));  // row 19 (newest first)
        QTRY_COMPARE(sig.changed.count(), 1);
        QTRY_COMPARE(before[19 - 15]->property("text").toString(), QStringLiteral("o20 9900"));
        QCOMPARE(sig.structural(), 0);
        QCOMPARE(list->property("contentY").toDouble(), 300.0);
        for (int i = 15; i < 25; ++i)
            QCOMPARE(delegateAt(i), before[i - 15]);
        QCOMPARE(before[0]->property("text").toString(), QStringLiteral("o16 1000"));
    }
};

QTEST_MAIN(TestViewListModels)
#include "tst_view_list_models.moc"
