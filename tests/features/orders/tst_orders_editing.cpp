// Line editing of a shop order against FakeCloud: each step of a line on its product's grid,
// the removal of a line, the add-product dialog, moving the pickup and the internal note, with
// their exact paths and bodies, the board's reload after each and a failure's snack bar.

#include <QSignalSpy>
#include <QTest>

#include "core/qv_pickers.h"
#include "features/orders/order_item_dialog.h"
#include "json_compare.h"
#include "orders_fixture.h"
#include "state/shop_sources.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kOrder = QStringLiteral("/api/me/sites/s1/orders/o1");

class Fixture : public OrdersFixture {
public:
    Fixture()
    {
        products(
            Json::array({product("kg", "Pane casereccio", Json{{"unit", "kg"}, {"minQuantity", 0.5}, {"quantityStep", 0.25}}),
                         product("half", "Torta", Json{{"minQuantity", 1}, {"quantityStep", 0.5}})}));
        for (const QByteArray method : {"PUT", "POST", "DELETE"})
            for (const QString &path : {kOrder, kOrder + "/items", kOrder + "/items/*"})
                h.cloud.on(method, path, CloudReply::json(Json::object()));
    }
    // The board's instances built since the page opened: each reload builds one.
    int reloads(const OrdersPageState &s)
    {
        auto element = h.c.find(ordersProvider(s.key()).def, ordersProvider(s.key()).arg);
        return element ? element->buildCount() - 1 : 0;
    }
    QList<RecordedRequest> writes()
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : h.cloud.requests())
            if (r.method != "GET" && !r.path.endsWith(QLatin1String("/sync/ops")))
                out.append(r);
        return out;
    }
};

}  // namespace

class TestOrdersEditing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepOfALine_data()
    {
        QTest::addColumn<Json>("line");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QVariant>("sent");  // none: nothing is sent
        auto l = [](Json productId, double qty) {
            return Json{{"id", "i1"}, {"productId", std::move(productId)}, {"name", "x"}, {"quantity", qty}, {"unit", "kg"}};
        };
        QTest::newRow("minus at the minimum sends nothing") << l("kg", 0.5) << -1 << QVariant();
        QTest::newRow("minus without a product stops at 1") << l(nullptr, 1) << -1 << QVariant();
        QTest::newRow("minus, no matching product: by 1") << l("gone", 3) << -1 << QVariant(2.0);
        // The catalogue is not watched (its tab not shown): the step still follows the product.
        QTest::newRow("plus on 0.5 kg, catalogue tab not shown") << l("kg", 0.5) << 1 << QVariant(0.75);
        QTest::newRow("plus on 1, step 0.5") << l("half", 1) << 1 << QVariant(1.5);
        QTest::newRow("plus on 1.2 snaps first") << l("half", 1.2) << 1 << QVariant(1.5);
        // A quantity off the grid below the minimum: minus would raise it to the minimum.
        QTest::newRow("minus on 0.3, minimum 0.5") << l("kg", 0.3) << -1 << QVariant();
        QTest::newRow("plus on 0.3 snaps to the minimum, then steps") << l("kg", 0.3) << 1 << QVariant(0.75);
        QTest::newRow("a line without an id is left alone")
            << Json{{"productId", "kg"}, {"name", "x"}, {"quantity", 1}, {"unit", "kg"}} << 1 << QVariant();
    }
    void stepOfALine()
    {
        QFETCH(Json, line);
        QFETCH(int, direction);
        QFETCH(QVariant, sent);
        Fixture f;
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi", "new", 10, Json{{"items", Json::array({line})}})}));
        auto s = f.open();
        QVERIFY(!s->catalogHasValue());
        s->incItem("o1", QString::fromStdString(line.value("id", std::string())), direction);
        if (sent.isValid()) {
            QTRY_COMPARE(f.writes().size(), 1);
            QCOMPARE(f.writes()[0].method, QByteArray("PUT"));
            QCOMPARE(f.writes()[0].path, kOrder + "/items/i1");
            QCOMPARE_JSON(f.writes()[0].json(), (Json{{"quantity", sent.toDouble()}}));
            QTRY_COMPARE(f.reloads(*s), 1);
        } else {
            QTest::qWait(50);
            QTRY_VERIFY(!s->busy());
            QCOMPARE(f.writes().size(), 0);
            QCOMPARE(f.reloads(*s), 0);
        }
    }

    void removeALine_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("sent");
        QTest::newRow("the only line: refused") << 1 << false;
        QTest::newRow("one of two") << 2 << true;
    }
    void removeALine()
    {
        QFETCH(int, lines);
        QFETCH(bool, sent);
        Fixture f;
        Json items = Json::array({item("i1", "Pagnotta", 1)});
        if (lines > 1)
            items.push_back(item("i2", "Cornetto", 3));
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi", "new", 10, Json{{"items", items}})}));
        auto s = f.open();
        s->removeItem("o1", "i1");
        if (sent) {
            QTRY_COMPARE(f.writes().size(), 1);
            QCOMPARE(f.writes()[0].method, QByteArray("DELETE"));
            QCOMPARE(f.writes()[0].path, kOrder + "/items/i1");
            QTRY_COMPARE(f.reloads(*s), 1);
            QVERIFY(f.snacks().isEmpty());
        } else {
            QCOMPARE(f.snacks(), QStringList{"Un ordine deve avere almeno un prodotto"});
            QTest::qWait(30);
            QCOMPARE(f.writes().size(), 0);
        }
    }

    void addAProduct_data()
    {
        QTest::addColumn<int>("choose");  // -1: keep the first
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("add");
        QTest::addColumn<Json>("body");
        QTest::newRow("first product, at its minimum") << -1 << 0 << true << Json{{"name", "Pane casereccio"}, {"quantity", 0.5}};
        QTest::newRow("two steps up") << -1 << 2 << true << Json{{"name", "Pane casereccio"}, {"quantity", 1.0}};
        QTest::newRow("another product resets the quantity") << 1 << 1 << true << Json{{"name", "Torta"}, {"quantity", 1.5}};
        QTest::newRow("an index outside keeps the product")
            << 7 << 0 << true << Json{{"name", "Pane casereccio"}, {"quantity", 0.5}};
        QTest::newRow("Annulla adds nothing") << -1 << 1 << false << Json();
    }
    void addAProduct()
    {
        QFETCH(int, choose);
        QFETCH(int, steps);
        QFETCH(bool, add);
        QFETCH(Json, body);
        Fixture f;
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi")}));
        auto s = f.open();
        s->addItemDialog("o1");
        QTRY_VERIFY(f.dialogs()->top());
        QvDialogRequest *dialog = f.dialogs()->top();
        QCOMPARE(dialog->component(), orderItemDialogUrl());
        auto *state = dialog->props()["dialogState"].value<OrderItemDialogState *>();
        QVERIFY(state);
        QCOMPARE(state->names(), (QStringList{"Pane casereccio", "Torta"}));
        QCOMPARE(state->qtyLabel(), QStringLiteral("0,5"));
        if (choose >= 0)
            state->choose(choose);
        if (choose == 1)  // the chosen product starts at its own minimum
            QCOMPARE(state->qtyLabel(), QStringLiteral("1"));
        for (int i = 0; i < steps; ++i)
            state->step(1);
        dialog->finish(add);
        if (add) {
            QTRY_COMPARE(f.writes().size(), 1);
            QCOMPARE(f.writes()[0].method, QByteArray("POST"));
            QCOMPARE(f.writes()[0].path, kOrder + "/items");
            QCOMPARE_JSON(f.writes()[0].json(), body);
            QTRY_COMPARE(f.reloads(*s), 1);
        } else {
            QTRY_VERIFY(!s->busy());
            QTest::qWait(30);
            QCOMPARE(f.writes().size(), 0);
        }
    }

    void addWithAnEmptyCatalogue()
    {
        Fixture f;
        f.products(Json::array());
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi")}));
        auto s = f.open();
        s->addItemDialog("o1");
        QTRY_VERIFY(f.snackbar()->showing());
        QCOMPARE(f.snacks(), QStringList{"Nessun prodotto a catalogo"});
        QCOMPARE(f.dialogs()->count(), 0);
    }

    void reschedule_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("pickup");
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("last");
        const QDateTime now(QDate(2025, 3, 10), QTime(13, 0), Qt::LocalTime);
        QTest::newRow("pickup ahead: on its day")
            << now << QDateTime(QDate(2025, 3, 14), QTime(9, 30), Qt::LocalTime) << QDate(2025, 3, 14) << QDate(2026, 1, 1);
        QTest::newRow("pickup past: on today")
            << now << QDateTime(QDate(2025, 3, 9), QTime(9, 30), Qt::LocalTime) << QDate(2025, 3, 10) << QDate(2026, 1, 1);
        // Set after New Year, moved in December: its own day stays within reach.
        QTest::newRow("pickup after 1 January")
            << QDateTime(QDate(2025, 12, 20), QTime(10, 0), Qt::LocalTime)
            << QDateTime(QDate(2026, 1, 6), QTime(9, 30), Qt::LocalTime) << QDate(2026, 1, 6) << QDate(2026, 1, 6);
    }
    void reschedule()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, pickup);
        QFETCH(QDate, initial);
        QFETCH(QDate, last);
        Fixture f;
        f.h.clock->set(now);
        f.h.storeSession(QStringLiteral("T1"));  // issued an hour before this clock
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi", "new", 10, Json{{"requestedFor", toIsoUtc(pickup).toStdString()}})}));
        auto s = f.open();
        s->setDay(pickup);
        QTRY_VERIFY(!cardsOf(*s).isEmpty());
        s->rescheduleOrder("o1");
        QTRY_VERIFY(f.dialogs()->top());
        auto *picker = f.dialogs()->top()->props()["model"].value<QvDatePickerModel *>();
        QVERIFY(picker);
        QCOMPARE(picker->first(), now.date());
        QCOMPARE(picker->selected(), initial);
        QCOMPARE(picker->last(), last);
        f.dialogs()->top()->finish(QVariant(QDate(2026, 1, 2)));
        QTRY_VERIFY(f.dialogs()->top() && f.dialogs()->top()->component() == timePickerUrl());
        auto *clock = f.dialogs()->top()->props()["model"].value<QvTimePickerModel *>();
        QCOMPARE(clock->time(), QTime(9, 30));
        f.dialogs()->top()->finish(QVariant(QTime(7, 5)));
        QTRY_COMPARE(f.writes().size(), 1);
        QCOMPARE(f.writes()[0].method, QByteArray("PUT"));
        QCOMPARE(f.writes()[0].path, kOrder);
        QCOMPARE_JSON(f.writes()[0].json(), (Json{{"requestedForDate", "2026-01-02"}, {"requestedForTime", "07:05"}}));
        QTRY_COMPARE(f.reloads(*s), 1);
    }

    void rescheduleDismissed()
    {
        Fixture f;
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi")}));
        auto s = f.open();
        s->rescheduleOrder("o1");
        QTRY_VERIFY(f.dialogs()->top());
        f.dialogs()->top()->dismiss();
        QTRY_VERIFY(!s->busy());
        QCOMPARE(f.dialogs()->count(), 0);
        QCOMPARE(f.writes().size(), 0);
    }

    void internalNote_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QVariant>("sent");
        QTest::newRow("saved, trimmed") << QVariant(QStringLiteral("  paga in contanti "))
                                        << QVariant(QStringLiteral("paga in contanti"));
        QTest::newRow("empty is sent") << QVariant(QString()) << QVariant(QString());
        QTest::newRow("Annulla sends nothing") << QVariant() << QVariant();
    }
    void internalNote()
    {
        QFETCH(QVariant, answer);
        QFETCH(QVariant, sent);
        Fixture f;
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi", "new", 10, Json{{"internalNote", "citofono rotto"}})}));
        auto s = f.open();
        s->editNoteDialog("o1");
        QTRY_VERIFY(f.dialogs()->top());
        QCOMPARE(f.dialogs()->top()->component(), internalNoteDialogUrl());
        QCOMPARE(f.dialogs()->top()->props()["note"].toString(), QStringLiteral("citofono rotto"));
        f.dialogs()->top()->finish(answer);
        if (sent.isValid()) {
            QTRY_COMPARE(f.writes().size(), 1);
            QCOMPARE(f.writes()[0].path, kOrder);
            QCOMPARE_JSON(f.writes()[0].json(), (Json{{"internalNote", sent.toString().toStdString()}}));
            QTRY_COMPARE(f.reloads(*s), 1);
        } else {
            QTRY_VERIFY(!s->busy());
            QTest::qWait(30);
            QCOMPARE(f.writes().size(), 0);
        }
    }

    void failureIsSaidAndNothingReloads()
    {
        Fixture f;
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", QStringLiteral("/api/me/sites/*/sync"), CloudReply::json(Json::object()));
        f.h.cloud.on("DELETE", kOrder + "/items/i1", CloudReply::json(Json{{"message", "Ordine già ritirato"}}, 409));
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi", "new", 10,
                                        Json{{"items", Json::array({item("i1", "Pagnotta", 1), item("i2", "Cornetto", 2)})}})}));
        auto s = f.open();
        s->removeItem("o1", "i1");
        QTRY_VERIFY(f.snackbar()->showing());
        QCOMPARE(f.snacks(), QStringList{"Ordine già ritirato"});
        QCOMPARE(f.reloads(*s), 0);
        QTRY_VERIFY(!s->busy());
    }
};

QTEST_MAIN(TestOrdersEditing)
#include "tst_orders_editing.moc"
