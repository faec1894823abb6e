// The product sheet and the new-order sheet: the product's values as sent (price, minimum, step,
// weekdays kept, unit), the form's lines on their products' grids, the three outcomes of a new
// order and a sheet closed while it waits; and, end to end with the cloud down, a new order and
// a paid flag that reach the cloud once it is back.

#include <QQuickItem>
#include <QTest>

#include "core/format.h"
#include "features/orders/manual_order_sheet.h"
#include "features/orders/product_sheet.h"
#include "json_compare.h"
#include "offline/sync_engine.h"
#include "orders_fixture.h"
#include "qml_test.h"
#include "state/offline_providers.h"
#include "state/shop_sources.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kProducts = QStringLiteral("/api/me/sites/s1/orders/products");
const QString kOps = QStringLiteral("/api/me/sites/s1/sync/ops");
const QString kPull = QStringLiteral("/api/me/sites/s1/sync");

// Every operation of a sync/ops body answered with `result` (its "opId" added).
FakeCloud::Handler answerAll(Json result)
{
    return [result](const RecordedRequest &r) {
        Json results = Json::array();
        const Json body = r.json();
        for (const Json &op : body.at("ops")) {
            Json one = result;
            one["opId"] = op.at("opId");
            results.push_back(one);
        }
        return CloudReply::json(Json{{"results", results}});
    };
}

class Fixture : public OrdersFixture {
public:
    Fixture()
    {
        products(
            Json::array({product("p1", "Pane casereccio", Json{{"unit", "kg"}, {"minQuantity", 0}, {"quantityStep", 0.25}}),
                         product("p2", "Torta", Json{{"minQuantity", 1}, {"quantityStep", 0.5}}),
                         product("p3", "Grissini", Json{{"unit", "sacchetto"}, {"availableWeekdays", Json::array({2, 4})}})}));
    }
    // The sheet the page opened, once it is there.
    template<typename S>
    S *sheet()
    {
        if (!QTest::qWaitFor([&] { return dialogs()->top() != nullptr; }, 5000))
            return nullptr;
        return dialogs()->top()->props()["sheetState"].value<S *>();
    }
    int reloads(const OrdersPageState &s)
    {
        auto element = h.c.find(ordersProvider(s.key()).def, ordersProvider(s.key()).arg);
        return element ? element->buildCount() - 1 : 0;
    }
};

}  // namespace

class TestOrdersSheets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the product sheet -------------------------------------------------------------------

    void productFields()
    {
        Fixture f;
        auto s = f.open();
        s->setTab(2);
        QTRY_VERIFY(s->catalogHasValue());
        s->editProduct("p1");
        auto *edit = f.sheet<ProductSheetState>();
        QVERIFY(edit);
        QCOMPARE(edit->title(), QStringLiteral("Modifica prodotto"));
        QCOMPARE(edit->property("min").toString(), QStringLiteral("0"));
        QCOMPARE(edit->property("step").toString(), QStringLiteral("0,25"));
        QCOMPARE(edit->unit(), QStringLiteral("kg"));
        f.dialogs()->top()->dismiss();
        QTRY_VERIFY(!s->busy());
        s->fabClicked();  // "Prodotto" on the catalogue
        auto *fresh = f.sheet<ProductSheetState>();
        QVERIFY(fresh);
        QCOMPARE(fresh->title(), QStringLiteral("Nuovo prodotto"));
        QCOMPARE(fresh->unit(), QStringLiteral("pezzo"));
        QCOMPARE(fresh->property("lead").toString(), QStringLiteral("0"));
        QCOMPARE(fresh->property("min").toString(), QStringLiteral("1"));
        QVERIFY(fresh->property("active").toBool());
        QCOMPARE(fresh->units(), (QStringList{"pezzo", "kg", "etto", "confezione", "litro"}));
        f.dialogs()->top()->dismiss();
        QTRY_VERIFY(!s->busy());
    }

    void productSaved_data()
    {
        QTest::addColumn<QString>("productId");  // empty: a new product
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<Json>("expected");  // the keys of the body checked
        QTest::newRow("2,5 is 250 cents") << ""
                                          << "2,5"
                                          << "1"
                                          << "1"
                                          << "0" << Json{{"priceCents", 250}};
        QTest::newRow("19,99 rounds to 1999") << ""
                                              << "19,99"
                                              << "1"
                                              << "1"
                                              << "0" << Json{{"priceCents", 1999}};
        QTest::newRow("empty price: no key") << ""
                                             << ""
                                             << "1"
                                             << "1"
                                             << "0" << Json{{"priceCents", nullptr}};
        QTest::newRow("inf is no number") << ""
                                          << "inf"
                                          << "1"
                                          << "1"
                                          << "0" << Json{{"priceCents", nullptr}};
        QTest::newRow("nan is no number") << ""
                                          << "nan"
                                          << "1"
                                          << "1"
                                          << "0" << Json{{"priceCents", nullptr}};
        QTest::newRow("overflowing cents") << ""
                                           << "1e300"
                                           << "1"
                                           << "1"
                                           << "0" << Json{{"priceCents", nullptr}};
        QTest::newRow("minimum 0 and empty step are 1") << ""
                                                        << ""
                                                        << "0"
                                                        << ""
                                                        << "0" << Json{{"minQuantity", 1.0}, {"quantityStep", 1.0}};
        QTest::newRow("inf minimum is 1") << ""
                                          << ""
                                          << "inf"
                                          << "0,25"
                                          << "0" << Json{{"minQuantity", 1.0}, {"quantityStep", 0.25}};
        QTest::newRow("unreadable notice is 0") << ""
                                                << ""
                                                << "1"
                                                << "1"
                                                << "due" << Json{{"leadTimeDays", 0}};
        // An edit sends the product's own weekdays back and keeps a unit outside the five.
        QTest::newRow("edit keeps weekdays and unit")
            << "p3"
            << "1,2"
            << "1"
            << "1"
            << "2"
            << Json{{"availableWeekdays", Json::array({2, 4})}, {"unit", "sacchetto"}, {"priceCents", 120}, {"leadTimeDays", 2}};
        QTest::newRow("new product: no weekdays") << ""
                                                  << ""
                                                  << "1"
                                                  << "1"
                                                  << "0" << Json{{"availableWeekdays", Json::array()}, {"unit", "pezzo"}};
    }
    void productSaved()
    {
        QFETCH(QString, productId);
        QFETCH(QString, price);
        QFETCH(QString, min);
        QFETCH(QString, step);
        QFETCH(QString, lead);
        QFETCH(Json, expected);
        Fixture f;
        const QString path = productId.isEmpty() ? kProducts : kProducts + "/" + productId;
        f.h.cloud.on(productId.isEmpty() ? "POST" : "PUT", path, CloudReply::json(Json::object()));
        auto s = f.open();
        s->setTab(2);
        QTRY_VERIFY(s->catalogHasValue());
        s->editProduct(productId);
        auto *sheet = f.sheet<ProductSheetState>();
        QVERIFY(sheet);
        if (productId.isEmpty())
            sheet->setProperty("name", QStringLiteral("  Focaccia  "));
        sheet->setProperty("price", price);
        sheet->setProperty("min", min);
        sheet->setProperty("step", step);
        sheet->setProperty("lead", lead);
        const int before = s->catalogHasValue() ? 0 : -1;
        Q_UNUSED(before);
        sheet->save();
        QTRY_COMPARE(f.h.cloud.count(productId.isEmpty() ? "POST" : "PUT", path), 1);
        const Json body = f.h.cloud.requestsTo(productId.isEmpty() ? "POST" : "PUT", path)[0].json();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (it.value().is_null())
                QVERIFY2(!body.contains(it.key()), it.key().c_str());
            else
                QCOMPARE_JSON(body.at(it.key()), it.value());
        }
        if (productId.isEmpty())
            QCOMPARE_JSON(body.at("name"), Json("Focaccia"));
        // Saved: the sheet closes and the catalogue reloads.
        QTRY_COMPARE(f.dialogs()->count(), 0);
        QTRY_VERIFY(!s->busy());
    }

    void productEmptyNameOrFailure()
    {
        Fixture f;
        f.h.cloud.on("POST", kProducts, CloudReply::json(Json{{"message", "Nome già usato"}}, 409));
        auto s = f.open();
        s->setTab(2);
        QTRY_VERIFY(s->catalogHasValue());
        s->editProduct({});
        auto *sheet = f.sheet<ProductSheetState>();
        QVERIFY(sheet);
        sheet->setProperty("name", QStringLiteral("   "));
        sheet->save();
        QVERIFY(!sheet->saving());
        QTest::qWait(30);
        QCOMPARE(f.h.cloud.count("POST", kProducts), 0);
        sheet->setProperty("name", QStringLiteral("Focaccia"));
        sheet->save();
        QVERIFY(sheet->saving());
        QCOMPARE(sheet->saveLabel(), QStringLiteral("Salvataggio…"));
        QTRY_VERIFY(f.snackbar()->showing());
        QCOMPARE(f.snacks(), QStringList{"Nome già usato"});
        QVERIFY(!sheet->saving());
        QCOMPARE(f.dialogs()->count(), 1);  // stays open, its values kept
        QCOMPARE(sheet->property("name").toString(), QStringLiteral("Focaccia"));
        f.dialogs()->top()->dismiss();
        QTRY_VERIFY(!s->busy());
    }

    void productDeletion_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Elimina") << QVariant(true) << true;
        QTest::newRow("No") << QVariant(false) << false;
        QTest::newRow("dismissed") << QVariant() << false;
    }
    void productDeletion()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, deleted);
        Fixture f;
        f.h.cloud.on("DELETE", kProducts + "/p2", CloudReply::json(Json::object()));
        auto s = f.open();
        s->setTab(2);
        QTRY_VERIFY(s->catalogHasValue());
        s->deleteProduct("p2");
        QTRY_VERIFY(f.dialogs()->top());
        QCOMPARE(f.dialogs()->top()->props()["title"].toString(), QStringLiteral("Eliminare \"Torta\"?"));
        if (answer.isValid())
            f.dialogs()->top()->finish(answer);
        else
            f.dialogs()->top()->dismiss();
        QTRY_VERIFY(!s->busy());
        QTest::qWait(30);
        QCOMPARE(f.h.cloud.count("DELETE", kProducts + "/p2"), deleted ? 1 : 0);
    }

    // ---- the new-order sheet -----------------------------------------------------------------

    void orderLines_data()
    {
        // Steps on line 1: "p<i>" chooses choice i (0: "— libero —"), "n<text>" types a free
        // name, "+" and "-" step.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<Json>("sent");  // null: refused with "Servono nome e almeno un prodotto."
        QTest::newRow("left on — libero —: nothing") << QStringList{} << "1" << Json();
        QTest::newRow("product back to — libero —: its name, no id")
            << QStringList{"p2", "p0"} << "1" << Json::array({{{"name", "Torta"}, {"quantity", 1.0}, {"unit", "pezzo"}}});
        QTest::newRow("minimum 1, step 0.5: 1, 1.5, 2")
            << QStringList{"p2", "+", "+"} << "2"
            << Json::array({{{"productId", "p2"}, {"name", "Torta"}, {"quantity", 2.0}, {"unit", "pezzo"}}});
        QTest::newRow("minus never below the minimum")
            << QStringList{"p2", "-", "-"} << "1"
            << Json::array({{{"productId", "p2"}, {"name", "Torta"}, {"quantity", 1.0}, {"unit", "pezzo"}}});
        QTest::newRow("another product resets; minimum 0, step 0.25 starts at 0.25")
            << QStringList{"p2", "+", "+", "p1"} << "0,25"
            << Json::array({{{"productId", "p1"}, {"name", "Pane casereccio"}, {"quantity", 0.25}, {"unit", "kg"}}});
        // Back on — libero — at 0.25: minus would give 1 on the grid of whole numbers.
        QTest::newRow("minus on a free line at 0.25 does nothing")
            << QStringList{"p1", "p0", "-"} << "0,25"
            << Json::array({{{"name", "Pane casereccio"}, {"quantity", 0.25}, {"unit", "kg"}}});
    }
    void orderLines()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, qty);
        QFETCH(Json, sent);
        Fixture f;
        auto s = f.open();
        s->newOrder();
        auto *sheet = f.sheet<ManualOrderSheetState>();
        QVERIFY(sheet);
        QVERIFY(sheet->hasCatalog());
        QCOMPARE(sheet->productChoices().constFirst(), QStringLiteral("— libero —"));
        const int key = sheet->lines()->rows()[0]["key"].toInt();
        QVERIFY(!sheet->lines()->rows()[0]["removable"].toBool());
        for (const QString &step : steps) {
            if (step.startsWith('p'))
                sheet->chooseProduct(key, step.mid(1).toInt());
            else if (step.startsWith('n'))
                sheet->setLineName(key, step.mid(1));
            else
                sheet->stepLine(key, step == "+" ? 1 : -1);
        }
        QCOMPARE(sheet->lines()->rows()[0]["qty"].toString(), qty);
        sheet->setProperty("name", QStringLiteral("Bianchi"));
        if (sent.is_null()) {
            sheet->save();
            QCOMPARE(f.snacks(), QStringList{"Servono nome e almeno un prodotto."});
            QVERIFY(!sheet->saving());
        } else {
            QCOMPARE_JSON(sheet->sentLines(), sent);
        }
        f.dialogs()->top()->dismiss();
        QTRY_VERIFY(!s->busy());
    }

    void orderFormBasics()
    {
        Fixture f;
        f.products(Json::array());
        auto s = f.open();
        s->setDay(QDateTime(QDate(2025, 3, 2), QTime(10, 0)));  // a day gone by
        s->newOrder();
        auto *sheet = f.sheet<ManualOrderSheetState>();
        QVERIFY(sheet);
        QVERIFY(!sheet->hasCatalog());
        QCOMPARE(sheet->day(), QDate(2025, 3, 2));
        QCOMPARE(sheet->dayLabelText(), dayLabel(QDateTime(QDate(2025, 3, 2), QTime(12, 0))));
        const int first = sheet->lines()->rows()[0]["key"].toInt();
        sheet->setLineName(first, QStringLiteral("  Pizza al taglio "));
        sheet->addLine();
        QCOMPARE(sheet->lines()->count(), 2);
        QVERIFY(sheet->lines()->rows()[0]["removable"].toBool());
        sheet->removeLine(sheet->lines()->rows()[1]["key"].toInt());
        QCOMPARE(sheet->lines()->count(), 1);
        QVERIFY(!sheet->lines()->rows()[0]["removable"].toBool());
        // A name is needed too.
        sheet->save();
        QCOMPARE(f.snacks(), QStringList{"Servono nome e almeno un prodotto."});
        QCOMPARE_JSON(sheet->sentLines(), (Json::array({{{"name", "Pizza al taglio"}, {"quantity", 1.0}, {"unit", "pezzo"}}})));
        f.dialogs()->top()->dismiss();
        QTRY_VERIFY(!s->busy());
    }

    void orderOutcomes_data()
    {
        QTest::addColumn<QString>("cloud");    // "applied", "rejected", "down"
        QTest::addColumn<bool>("closeFirst");  // the sheet closed while it waits
        QTest::addColumn<QStringList>("snacks");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("kept");  // the order stays on the device
        QTest::newRow("applied") << "applied" << false << QStringList{} << true << true;
        QTest::newRow("refused") << "rejected" << false << QStringList{"Giorno pieno"} << false << false;
        QTest::newRow("cloud down: queued") << "down" << false << QStringList{"Ordine in coda: parte appena c'è rete."} << true
                                            << true;
        // Closed while waiting, the outcome is still said: else the "#0" order leaves unseen.
        QTest::newRow("refused after the sheet closed") << "rejected" << true << QStringList{"Giorno pieno"} << true << false;
        QTest::newRow("queued after the sheet closed")
            << "down" << true << QStringList{"Ordine in coda: parte appena c'è rete."} << true << true;
    }
    void orderOutcomes()
    {
        QFETCH(QString, cloud);
        QFETCH(bool, closeFirst);
        QFETCH(QStringList, snacks);
        QFETCH(bool, closed);
        QFETCH(bool, kept);
        Fixture f;
        if (cloud == "applied")
            f.h.cloud.onHandler("POST", kOps, answerAll(Json{{"outcome", "applied"}, {"reason", nullptr}, {"number", 57}}));
        else if (cloud == "rejected")
            f.h.cloud.onHandler("POST", kOps, answerAll(Json{{"outcome", "rejected"}, {"reason", "Giorno pieno"}}));
        else
            f.h.cloud.on("POST", kOps, CloudReply::dropped());
        auto s = f.open();
        if (cloud == "down") {
            f.h.cloud.clearRoutes();
            f.h.cloud.on("POST", kOps, CloudReply::dropped());
            f.h.cloud.on("GET", kPull, CloudReply::dropped());
        }
        s->newOrder();
        auto *sheet = f.sheet<ManualOrderSheetState>();
        QVERIFY(sheet);
        const int key = sheet->lines()->rows()[0]["key"].toInt();
        sheet->chooseProduct(key, 2);
        sheet->setProperty("name", QStringLiteral(" Bianchi "));
        sheet->setProperty("phone", QStringLiteral(" 333 1 "));
        sheet->save();
        QVERIFY(sheet->saving());
        QCOMPARE(sheet->saveLabel(), QStringLiteral("Salvataggio…"));
        // The order is on the board at once, as "#0".
        QTRY_COMPARE(cardsOf(*s).size(), 1);
        QVERIFY(cardsOf(*s)[0]["title"].toString().startsWith(QStringLiteral("#0 · Bianchi · 09:00")));
        if (closeFirst)
            f.dialogs()->top()->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(f.snackbar()->showing() || f.dialogs()->count() == 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(snacks.isEmpty() || f.snackbar()->showing(), 10000);
        QCOMPARE(f.snacks(), snacks);
        QCOMPARE(f.dialogs()->count() == 0, closed);
        if (!closed)
            QVERIFY(!sheet->saving());  // refused: the form is as it was, enabled
        const QList<OutboxOp> ops = f.ops();
        QCOMPARE(ops.isEmpty(), cloud != "down");
        if (cloud == "down") {
            QCOMPARE(ops[0].type(), QStringLiteral("ordine.crea"));
            QCOMPARE_JSON(ops[0].payload().at("phone"), Json("333 1"));
            QVERIFY(ops[0].payload().value("note", Json()).is_null());
            QCOMPARE_JSON(ops[0].payload().at("requestedForDate"), Json("2025-03-10"));
        }
        QTRY_COMPARE(cardsOf(*s).size(), kept ? 1 : 0);
        if (closed && !closeFirst)
            QTRY_VERIFY(f.reloads(*s) >= 1);
        if (!closed)
            f.dialogs()->top()->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(!s->busy(), 10000);
        f.h.cloud.clearRoutes();
        f.h.cloud.on("POST", kOps, CloudReply::json(Json{{"results", Json::array()}}));
        f.h.cloud.on("GET", kPull, CloudReply::json(Json::object()));
        QTest::qWait(50);
    }
    // ---- end to end, the cloud down and back -------------------------------------------------

    void offlineThenBackOnline()
    {
        Fixture f;
        f.orders(Json::array({shopOrder("o1", 41, "Rossi", "ready", 9)}));
        f.h.cloud.clearRoutes();
        f.h.cloud.on("POST", kOps, CloudReply::dropped());
        f.h.cloud.on("GET", kPull, CloudReply::dropped());
        auto s = f.open();

        s->newOrder();
        auto *sheet = f.sheet<ManualOrderSheetState>();
        QVERIFY(sheet);
        sheet->chooseProduct(sheet->lines()->rows()[0]["key"].toInt(), 2);
        sheet->setProperty("name", QStringLiteral("Bianchi"));
        sheet->save();
        QTRY_VERIFY_WITH_TIMEOUT(f.snackbar()->showing(), 10000);
        QCOMPARE(f.snacks(), QStringList{"Ordine in coda: parte appena c'è rete."});
        QTRY_COMPARE(f.dialogs()->count(), 0);
        auto titleOf = [&](const char *name) {
            for (const KeyedListModel::Row &card : cardsOf(*s))
                if (card["title"].toString().contains(QLatin1String(name)))
                    return card["title"].toString();
            return QString();
        };
        QTRY_VERIFY(titleOf("Bianchi").startsWith(QStringLiteral("#0 · Bianchi")));
        s->togglePaid("o1");
        QTRY_COMPARE(cardOf(*s, "o1")["statusLabel"].toString(), QStringLiteral("Ritirato"));
        QTRY_VERIFY(!s->busy());

        // Back online: the cloud applies both, numbers the new order and serves the rows back.
        // The passes that met the cloud down are over first.
        QTRY_VERIFY_WITH_TIMEOUT(!f.h.c.read(syncEngineProvider)->passRunning(kSite), 20000);
        auto cloudRows = std::make_shared<Json>(Json::array({shopOrder("o1", 41, "Rossi", "ready", 9)}));
        f.h.cloud.clearRoutes();
        f.h.cloud.onHandler("POST", kOps, [cloudRows](const RecordedRequest &r) {
            Json results = Json::array();
            const Json body = r.json();
            for (const Json &op : body.at("ops")) {
                const Json &p = op.at("payload");
                Json result{{"opId", op.at("opId")}, {"outcome", "applied"}, {"reason", nullptr}};
                if (op.at("type") == "ordine.crea") {
                    Json row = shopOrder("ord-58", 58, "Bianchi", "confirmed", 9,
                                         Json{{"clientId", p.at("clientId")}, {"source", "manual"}});
                    row["items"] = p.at("items");
                    cloudRows->push_back(row);
                    result["number"] = 58;
                }
                if (op.at("type") == "ordine.pagato")
                    for (Json &row : *cloudRows)
                        if (row.at("id") == p.at("orderId")) {
                            row["paid"] = p.at("paid");
                            row["status"] = "completed";
                        }
                results.push_back(result);
            }
            return CloudReply::json(Json{{"results", results}});
        });
        f.h.cloud.onHandler("GET", kPull, [cloudRows](const RecordedRequest &) {
            Json ids = Json::array();
            for (const Json &row : *cloudRows)
                ids.push_back(row.at("id"));
            return CloudReply::json(Json{{"orders", {{"changed", *cloudRows}, {"ids", ids}}}, {"cursor", "c-2"}});
        });
        s->reloadBoard();  // the pull-to-refresh
        QTRY_VERIFY_WITH_TIMEOUT(titleOf("Bianchi").startsWith(QStringLiteral("#58 · Bianchi")), 10000);
        QCOMPARE(cardsOf(*s).size(), 2);
        QTRY_COMPARE(cardOf(*s, "o1")["statusLabel"].toString(), QStringLiteral("Ritirato"));
        QVERIFY(cloudRows->at(0).at("paid").get<bool>());
        QTRY_VERIFY(f.ops().isEmpty());
        QTRY_VERIFY(!s->busy());
    }
    // ---- the sheets and dialogs in QML -------------------------------------------------------

    void sheetsLoad_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("probe");  // an item the component shows
        QTest::newRow("product sheet") << "product"
                                       << "saveProduct";
        QTest::newRow("new-order sheet") << "order"
                                         << "lineProduct";
        QTest::newRow("add-product dialog") << "item"
                                            << "qtyPlus";
        QTest::newRow("internal note") << "note"
                                       << "noteField";
    }
    void sheetsLoad()
    {
        QFETCH(QString, which);
        QFETCH(QString, probe);
        Fixture f;
        f.orders(Json::array({shopOrder("o1", 1, "Bianchi")}));
        auto s = f.open();
        s->setTab(2);
        QTRY_VERIFY(s->catalogHasValue());
        if (which == "product")
            s->editProduct("p3");
        else if (which == "order")
            s->newOrder();
        else if (which == "item")
            s->addItemDialog("o1");
        else
            s->editNoteDialog("o1");
        QTRY_VERIFY(f.dialogs()->top());
        QvDialogRequest *request = f.dialogs()->top();
        QVariantMap props = request->props();
        props["request"] = QVariant::fromValue(request);
        {
            QmlLoad qml(QmlLoad::Warnings::Fail, QSize(390, 844));
            QObject *item = qml.load(request->component(), props);
            QVERIFY2(item, qPrintable(qml.errorString()));
            QTRY_VERIFY(itemNamed(qobject_cast<QQuickItem *>(item), probe));
            QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        }
        request->dismiss();
        QTRY_VERIFY(!s->busy());
    }
};

QTEST_MAIN(TestOrdersSheets)
#include "tst_orders_sheets.moc"
