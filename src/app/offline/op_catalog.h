#pragma once
// The catalogue of offline operations: for every type word, the payload keys in the order in
// which they are written, the label shown in the synchronisation sheet, the change the device
// makes before queuing it and the rule the cash-desk hub applies. The offline actions build
// their payloads and labels from it and the op applier dispatches on it, so the two sides
// cannot drift apart. The row changes both sides make alike live here too.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "offline/local_store.h"

namespace qv::ops {

// Row domains of the local store.
inline constexpr const char *orders = "orders";
inline constexpr const char *tickets = "tickets";
inline constexpr const char *bookings = "bookings";
inline constexpr const char *reservations = "reservations";
inline constexpr const char *tablesBlob = "tables";
inline constexpr const char *catalogBlob = "catalog";

// When a payload key is written.
enum class Presence {
    Always,        // every time, with the value given
    WhenNotEmpty,  // a text that is not empty (null and "" leave the key out)
    WhenSet,       // any value but null
    WhenTrue,      // only the boolean true
};

struct PayloadKey {
    const char *name;
    Presence presence;
};

// What the device changes before it queues the operation.
enum class LocalChange {
    None,         // not emitted by this app
    SetStatus,    // the row's "status"
    PrintedAt,    // the ticket's "printedAt" set to now
    Paid,         // "paid", "paidAt" and a completed status (see withPaid)
    BillRequest,  // the table's "billRequestedAt" in the blob "tables"
    CloseTable,   // every open order of the table closed, its bill request cleared
    MoveTable,    // every open order of the table re-pointed, the bill request carried
    NewRow,       // a new placeholder row of the domain
};

// What the hub does with it.
enum class Rule {
    RankedStatus,  // a status that never steps back (ranks below)
    PlainStatus,   // any status word, no rank check
    TicketPrinted,
    OrderPaid,
    BillRequest,
    CloseTable,
    CloseAllTables,
    MoveTable,
    CreatePickupOrder,
    CreateTableOrder,
    CreateReservation,
    CreateBooking,
};

// How the label is made: a fixed text, a prefix followed by a value, or one of two texts by
// a flag of the payload.
enum class LabelFrom {
    None,        // no label (types this app never emits)
    Fixed,       // `label`
    PayloadKey,  // `label` + the payload's `labelKey` text
    Given,       // `label` + a text the action names (the table label)
    Flag,        // `label` when the payload's `labelKey` is true, else `labelWhenFalse`
};

struct OpType {
    const char *type;
    LocalChange change;
    Rule rule;
    const char *domain;       // the row domain the type changes, or nullptr (the blob "tables")
    const char *idKey;        // the payload key that names the row or table
    const char *fixedStatus;  // the status word the type sets; nullptr: the payload's "status"
    std::vector<PayloadKey> payload;
    LabelFrom labelFrom;
    const char *label;
    const char *labelKey = nullptr;
    const char *labelWhenFalse = nullptr;
};

// Every type, in the catalogue's order.
const std::vector<OpType> &catalogue();
// The entry of a type word (compared exactly), or nullptr outside the catalogue.
const OpType *find(std::string_view type);
// The entry of a type the caller knows is in the catalogue.
const OpType &entry(std::string_view type);

using PayloadValues = std::vector<std::pair<const char *, Json>>;

// The payload of `type` from the given values, written in the catalogue's key order with the
// catalogue's omissions. A key the catalogue does not list for the type is a programming error.
Json payload(const OpType &type, const PayloadValues &values);

// The label of an operation with its payload; `given` fills a label of LabelFrom::Given.
std::optional<QString> label(const OpType &type, const Json &payload, const QString &given = {});

// Status ranks of the ranked status rule; nullopt for a word without a rank ("canceled" has none).
std::optional<int> statusRank(std::string_view domain, const QString &word);
// The word after which nothing but the same word may follow (nullptr for unranked domains).
const char *finalStatus(std::string_view domain);

// The value written as text: a text as it is, an absent value or null "null", anything else
// its JSON text.
QString textForm(const Json &value);
// The value of `key` as text: absent or null gives `fallback`; any other type fails.
QString textOr(const Json &object, const char *key, const QString &fallback);

// The table an order row belongs to: the "id" of its "table" object when that is an object
// with a non-null "id", otherwise its "tableId"; nullopt when neither names one.
std::optional<QString> tableIdOf(const Json &row);
// A table order ("fulfillment" "table") whose status is new, confirmed, preparing or ready;
// with a table id, also one of that table.
bool isOpenTableOrder(const Json &row, const std::optional<QString> &tableId = std::nullopt);
// The "totalCents" of a row truncated to an integer; absent, null or not a number counts 0.
qint64 totalOf(const Json &row);

// The row changes both sides make.
Json withStatus(Json row, const QString &word);
// Paid: "paidAt" now, "paid" true and "status" "completed" unless it is "canceled";
// not paid: "paidAt" null and "paid" false, the status untouched.
Json withPaid(Json row, bool paid, const QString &now);
// Closing a table: paid completes the order ("status", "paidAt", "paid"); not paid cancels it.
Json closedOrder(Json row, bool paid, const QString &now);
// An order re-pointed to another table.
Json movedOrder(Json row, const QString &tableId, Json label, Json roomId);

// Closing a table inside a store batch: each of the `open` orders read before is closed, and
// the table's bill request (every table's, without a table id) cleared. The rule is checked
// again on the fresh row, so an order closed or moved meanwhile stays as it is.
void closeOrders(LocalStore::Batch &batch, const QList<Json> &open, const std::optional<QString> &tableId, bool paid,
                 const QString &now);
// Moving the `open` orders of table `from` to table `to`, checked again on the fresh rows.
void moveOrders(LocalStore::Batch &batch, const QList<Json> &open, const QString &from, const QString &to, const Json &label,
                const Json &roomId);

// The tables of the blob "tables": null gives none, a value that is not a list fails, entries
// that are not objects are dropped.
Json tableList(const Json &blob);
// Whether a table's "id" names `id` (a text id, or a number written as text).
bool isTable(const Json &table, const QString &id);
// The first table named `id`, or null.
Json findTable(const Json &tables, const QString &id);
// The blob "tables" rewritten (see tableList) with `key` set to `value` on every table named
// `id`, or on every table when `id` is nullopt.
Json changedTables(const Json &blob, const std::optional<QString> &id, const char *key, const Json &value);

// A wall-clock time of a local day; a time inside the spring-forward gap is moved past it.
QDateTime wallClock(const QDate &day, const QTime &time);
// A local date "yyyy-MM-dd" and time "HH:mm" on the wall clock; nullopt when either does not
// parse. A time inside the spring-forward gap is moved past it.
std::optional<QDateTime> localDateTime(const QString &date, const QString &time);

}  // namespace qv::ops
