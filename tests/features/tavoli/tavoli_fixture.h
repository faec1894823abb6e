#pragma once
// A restaurant in a filled local store for the tables screen and the table sheet: rooms,
// tables and table orders written the way the cloud's pull writes them, on the local-first
// harness (no hub, an empty cloud pull). The clock reads 2025-03-10 12:00 UTC, 13:00 in Rome.

#include <QColor>
#include <QDateTime>
#include <QTest>

#include <string>

#include "../../state/local_first_fixture.h"
#include "base/iso_time.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "models/user_site.h"
#include "offline/local_store.h"
#include "snacks.h"

namespace qv::test {

inline const QString kSite = QStringLiteral("s1");

inline Json j(const char *text) { return Json::parse(text); }
inline QColor rgb(QRgb c) { return QColor::fromRgba(c); }

inline UserSite tablesSite()
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "ristorante"}, {"modules", Json::array({"ordini-tavolo"})}});
}

inline std::string minutesAgo(int minutes)
{
    return toIsoUtc(QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC).addSecs(-60 * minutes)).toStdString();
}

inline Json room(const char *id, const char *name, int sortOrder, bool active = true, Json floorplan = nullptr)
{
    return Json{{"id", id}, {"name", name}, {"sortOrder", sortOrder}, {"active", active}, {"floorplanUrl", floorplan}};
}

inline Json table(const char *id, const char *roomId, const char *label, Json extra = Json::object())
{
    Json t{{"id", id}, {"roomId", roomId}, {"label", label}, {"seats", 4}, {"x", 50}, {"y", 50}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t[it.key()] = it.value();
    return t;
}

// A table order of `tableId` with one line of two pizzas.
inline Json tableOrder(const char *id, const char *tableId, const char *tableLabel, qint64 number, const char *status = "new",
                       qint64 cents = 1600, int minutes = 30, Json extra = Json::object())
{
    Json o{{"id", id},
           {"number", number},
           {"fulfillment", "table"},
           {"status", status},
           {"source", "waiter"},
           {"createdAt", minutesAgo(minutes)},
           {"tableId", tableId},
           {"table", {{"id", tableId}, {"label", tableLabel}, {"roomId", nullptr}}},
           {"totalCents", cents},
           {"items", Json::array({{{"name", "Margherita"}, {"quantity", 2}, {"priceCents", 800}}})}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o[it.key()] = it.value();
    return o;
}

class TavoliFixture : public LocalFirstHarness {
public:
    // Sala with tables 1..3, Veranda with table 7; no orders yet.
    TavoliFixture()
    {
        store = LocalFirstHarness::store();
        put("config", Json{{"tavoli", {{"qrOrdering", true}, {"waiterOrdering", true}}}});
        put("rooms", Json::array({room("sala", "Sala", 1), room("veranda", "Veranda", 2)}));
        put("tables", Json::array({table("t1", "sala", "1"), table("t2", "sala", "2"), table("t3", "sala", "3"),
                                   table("t7", "veranda", "7")}));
    }
    // A sheet left open holds the coroutine that waits for it, and that holds the dialogs.
    ~TavoliFixture() { dialogs()->closeAll(); }
    void put(const char *key, Json value) { await(store->putBlob(kSite, QString::fromLatin1(key), std::move(value))); }
    void orders(Json rows) { await(store->upsertRows(kSite, QStringLiteral("orders"), std::move(rows))); }
    QList<OutboxOp> ops() { return await(store->ops(kSite)); }
    std::shared_ptr<QvDialogs> dialogs() { return h.c.read(dialogsProvider); }
    std::shared_ptr<QvSnackbar> snackbar() { return h.c.read(snackbarProvider); }
    // Every text the snack bar showed or queued, in order.
    QStringList snacks() { return takeSnacks(*snackbar()); }

    std::shared_ptr<LocalStore> store;
};

}  // namespace qv::test
