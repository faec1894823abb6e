#pragma once
// A bakery in a filled local store for the orders screen: pickup and delivery orders and a
// product catalogue written the way the cloud's pull writes them, on the local-first harness
// (no hub, an empty cloud pull). The clock reads 2025-03-10 12:00 UTC, 13:00 in Rome.

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "../../state/local_first_fixture.h"
#include "base/iso_time.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/orders/orders_page.h"
#include "models/user_site.h"
#include "offline/local_store.h"
#include "qml_test.h"
#include "snacks.h"

namespace qv::test {

inline const QString kSite = QStringLiteral("s1");

inline UserSite bakerySite()
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "panificio"}, {"modules", Json::array({"ordini"})}});
}

// The pickup time `hhmm` local (Rome, winter: UTC+1) on 10 March 2025, `days` later.
inline std::string pickupAt(int hour, int minute = 0, int days = 0)
{
    return toIsoUtc(QDateTime(QDate(2025, 3, 10).addDays(days), QTime(hour, minute), Qt::LocalTime)).toStdString();
}

inline Json item(const char *id, const char *name, double quantity, const char *unit = "pezzo", Json extra = Json::object())
{
    Json i{{"id", id}, {"name", name}, {"quantity", quantity}, {"unit", unit}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        i[it.key()] = it.value();
    return i;
}

// A pickup order of today at `hour`, with one loaf.
inline Json shopOrder(const char *id, qint64 number, const char *name, const char *status = "new", int hour = 10,
                      Json extra = Json::object())
{
    Json o{{"id", id},
           {"number", number},
           {"name", name},
           {"phone", ""},
           {"fulfillment", "pickup"},
           {"status", status},
           {"source", "web"},
           {"requestedFor", pickupAt(hour)},
           {"createdAt", pickupAt(8)},
           {"paid", false},
           {"items", Json::array({item("i1", "Pagnotta", 1)})}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o[it.key()] = it.value();
    return o;
}

inline Json product(const char *id, const char *name, Json extra = Json::object())
{
    Json p{{"id", id},          {"name", name},     {"unit", "pezzo"},  {"active", true},
           {"leadTimeDays", 0}, {"minQuantity", 1}, {"quantityStep", 1}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p[it.key()] = it.value();
    return p;
}

class OrdersFixture : public LocalFirstHarness {
public:
    OrdersFixture()
    {
        store = LocalFirstHarness::store();
        put("config", Json{{"ordini", Json::object()}});
    }
    // A sheet or dialog left open holds the coroutine that waits for it; the states of those
    // closed go by a deferred delete.
    ~OrdersFixture()
    {
        dialogs()->closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void put(const char *key, Json value) { await(store->putBlob(kSite, QString::fromLatin1(key), std::move(value))); }
    void orders(Json rows) { await(store->upsertRows(kSite, QStringLiteral("orders"), std::move(rows))); }
    void products(Json list) { put("catalog", Json{{"products", std::move(list)}}); }
    QList<OutboxOp> ops() { return await(store->ops(kSite)); }
    std::shared_ptr<QvDialogs> dialogs() { return h.c.read(dialogsProvider); }
    std::shared_ptr<QvSnackbar> snackbar() { return h.c.read(snackbarProvider); }
    // Every text the snack bar showed or queued, in order.
    QStringList snacks() { return takeSnacks(*snackbar()); }
    std::unique_ptr<OrdersPageState> open()
    {
        auto state = std::make_unique<OrdersPageState>(h.c, bakerySite());
        if (!QTest::qWaitFor([&] { return state->boardHasValue() && state->productionHasValue(); }, 10000))
            qWarning("the screen's sources did not answer in time");
        return state;
    }

    std::shared_ptr<LocalStore> store;
};

// The orders page of `state` pushed on a stack view, as the shell shows it; null when it does not load.
inline QQuickItem *loadOrdersPage(QmlLoad &qml, const QTemporaryDir &dir, OrdersPageState *state)
{
    const QUrl url = writeQml(dir, QStringLiteral("Frame.qml"), R"(
import QtQuick
import QtQuick.Controls.Basic
import Quorvel
StackView {
    id: stack
    required property OrdersPageState ordersState
    Component.onCompleted: stack.push(Qt.resolvedUrl("qrc:/Quorvel/features/orders/OrdersPage.qml"),
                                      { pageState: stack.ordersState, animated: false }, StackView.Immediate)
}
)");
    return qobject_cast<QQuickItem *>(qml.load(url, {{QStringLiteral("ordersState"), QVariant::fromValue(state)}}));
}

// Every card of the board, column by column.
inline QList<KeyedListModel::Row> cardsOf(const OrdersPageState &s)
{
    QList<KeyedListModel::Row> out;
    for (int i = 0; i < 3; ++i)
        out += s.columnCards(i);
    return out;
}

inline KeyedListModel::Row cardOf(const OrdersPageState &s, const QString &id)
{
    for (const KeyedListModel::Row &row : cardsOf(s))
        if (row.value(QStringLiteral("id")) == id)
            return row;
    return {};
}

}  // namespace qv::test
