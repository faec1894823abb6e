#include "offline/views.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "base/async.h"
#include "base/iso_time.h"
#include "core/format.h"
#include "offline/local_store.h"

namespace qv {

namespace {

const Json &absent()
{
    static const Json null;
    return null;
}

const Json &field(const Json &object, std::string_view key) { return json::at(object, key); }

void skipped(const char *view, const QString &why)
{
    diagnostic(QStringLiteral("Vista %1: elemento di forma inattesa saltato (%2)").arg(QLatin1String(view), why));
}

// Runs `read`; a value the records cannot read is reported and gives false.
template<typename F>
bool reads(const char *view, F &&read)
{
    try {
        read();
        return true;
    } catch (const FormatError &e) {
        skipped(view, e.message());
    } catch (const Json::exception &e) {
        skipped(view, QString::fromUtf8(e.what()));
    }
    return false;
}

bool textOrAbsent(const Json &object, std::string_view key)
{
    const Json &v = field(object, key);
    return v.is_null() || v.is_string();
}

bool numberOrAbsent(const Json &object, std::string_view key)
{
    const Json &v = field(object, key);
    return v.is_null() || v.is_number();
}

// Checks that every key holds the kind of value a view reads, or nothing; reports the first that does not.
bool shaped(const char *view, const Json &row, std::initializer_list<std::string_view> keys,
            bool (*fits)(const Json &, std::string_view), const char *kind)
{
    for (std::string_view key : keys)
        if (!fits(row, key)) {
            skipped(view, QStringLiteral("\"%1\" non è %2").arg(QLatin1String(key), QLatin1String(kind)));
            return false;
        }
    return true;
}

bool texts(const char *view, const Json &row, std::initializer_list<std::string_view> keys)
{
    return shaped(view, row, keys, textOrAbsent, "un testo");
}

bool numbers(const char *view, const Json &row, std::initializer_list<std::string_view> keys)
{
    return shaped(view, row, keys, numberOrAbsent, "un numero");
}

bool isMap(const char *view, const Json &row)
{
    if (row.is_object())
        return true;
    skipped(view, QStringLiteral("non è una mappa"));
    return false;
}

// The stored text, the empty text when absent (callers checked the type).
std::string textOf(const Json &object, std::string_view key)
{
    const Json &v = field(object, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// The local time of a stored timestamp; nothing for any other value.
std::optional<QDateTime> timeOf(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    std::optional<QDateTime> t = parseIso8601(QString::fromStdString(value.get_ref<const std::string &>()));
    if (!t)
        return std::nullopt;
    return t->toLocalTime();
}

QString dayText(const QDateTime &local)
{
    const QDate d = local.date();
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

bool sameDay(const Json &value, const QString &day)
{
    const std::optional<QDateTime> t = timeOf(value);
    return t && dayText(*t) == day;
}

qint64 addSaturated(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

// The map elements of a list taken from a blob; a value that is not a list gives none.
std::vector<const Json *> casted(const char *view, const Json &list, std::string_view what)
{
    std::vector<const Json *> out;
    if (list.is_null())
        return out;
    if (!list.is_array()) {
        skipped(view, QStringLiteral("\"%1\" non è una lista").arg(QLatin1String(what)));
        return out;
    }
    out.reserve(list.size());
    for (const Json &item : list)
        if (item.is_object())
            out.push_back(&item);
    return out;
}

// The entry of a map blob; absent when the blob is not a map.
const Json &entry(const Json &blob, std::string_view key) { return blob.is_object() ? field(blob, key) : absent(); }

// A map entry of a blob, checked with the record that reads it; the empty map otherwise.
template<typename R>
Json mapEntry(const char *view, const Json &blob, std::string_view key)
{
    const Json &v = entry(blob, key);
    if (v.is_null())
        return Json::object();
    if (!v.is_object()) {
        skipped(view, QStringLiteral("\"%1\" non è una mappa").arg(QLatin1String(key)));
        return Json::object();
    }
    if (!reads(view, [&] { (void)R::fromJson(v); }))
        return Json::object();
    return v;
}

// The list elements of a blob entry that the element record reads.
template<typename R>
Json recordsOf(const char *view, const Json &list, std::string_view what)
{
    Json out = Json::array();
    for (const Json *item : casted(view, list, what))
        if (reads(view, [&] { (void)R::fromJson(*item); }))
            out.push_back(*item);
    return out;
}

bool isTable(const Json &row)
{
    const Json &v = field(row, "fulfillment");
    return v.is_string() && v.get_ref<const std::string &>() == "table";
}

bool isOpen(const Json &row)
{
    const Json &v = field(row, "status");
    if (!v.is_string())
        return false;
    const std::string &s = v.get_ref<const std::string &>();
    return s == "new" || s == "confirmed" || s == "preparing" || s == "ready";
}

bool statusIs(const Json &row, const char *status)
{
    const Json &v = field(row, "status");
    return v.is_string() && v.get_ref<const std::string &>() == status;
}

// "id" inside "table" when that is a map, else "tableId"; nothing when absent.
std::optional<std::string> tableIdOf(const char *view, const Json &row, bool &fits)
{
    const Json &table = field(row, "table");
    const Json &v = table.is_object() ? field(table, "id") : field(row, "tableId");
    fits = v.is_null() || v.is_string();
    if (!fits) {
        skipped(view, QStringLiteral("l'id del tavolo non è un testo"));
        return std::nullopt;
    }
    if (v.is_null())
        return std::nullopt;
    return v.get<std::string>();
}

// A text of a row, or the empty text; it lives as long as the row.
std::string_view textView(const Json &object, std::string_view key)
{
    const Json &v = field(object, key);
    return v.is_string() ? std::string_view(v.get_ref<const std::string &>()) : std::string_view();
}

struct Keyed {
    std::string_view key;
    std::string_view second;
    const Json *row;
    const SharedRows::Item *shared;  // when the row is shared with the store's cache
};

void sortAscending(std::vector<Keyed> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Keyed &a, const Keyed &b) { return a.key != b.key ? a.key < b.key : a.second < b.second; });
}

Json rowsOf(const std::vector<Keyed> &rows)
{
    Json out = Json::array();
    for (const Keyed &k : rows)
        out.push_back(*k.row);
    return out;
}

// Records read from rows shared with the store's cache, kept while their row lives: an
// unchanged row is the same object from one read to the next, so it is read only once. A row
// that does not read is not kept (it is reported again at every build, as without the memo).
template<typename R>
class RecordMemo {
public:
    template<typename Parse>
    std::optional<R> read(const char *view, const Keyed &k, bool pure, Parse parse)
    {
        if (pure && k.shared)
            if (auto it = m_entries.find(k.row); it != m_entries.end() && it->second.row.lock() == *k.shared)
                return it->second.record;
        std::optional<R> r;
        if (!reads(view, [&] { r.emplace(parse(*k.row)); }))
            return std::nullopt;
        if (pure && k.shared)
            m_entries.insert_or_assign(k.row, Entry{*k.shared, *r});
        return r;
    }
    // Forgets the records of rows gone from the store's cache.
    void sweep(size_t live)
    {
        if (m_entries.size() > 2 * live + 64)
            std::erase_if(m_entries, [](const auto &e) { return e.second.row.expired(); });
    }

private:
    struct Entry {
        std::weak_ptr<const Json> row;
        R record;
    };
    std::unordered_map<const Json *, Entry> m_entries;
};

template<typename R, typename Parse>
QList<R> parsedEach(const char *view, const std::vector<Keyed> &rows, Parse parse)
{
    QList<R> out;
    out.reserve(qsizetype(rows.size()));
    for (const Keyed &k : rows) {
        std::optional<R> r;
        if (reads(view, [&] { r.emplace(parse(*k.row)); }))
            out.append(std::move(*r));
    }
    return out;
}

// The same through a memo; `pure(row)` says whether the record depends on the row alone.
template<typename R, typename Pure, typename Parse>
QList<R> parsedEach(const char *view, const std::vector<Keyed> &rows, RecordMemo<R> &memo, Pure pure, Parse parse)
{
    QList<R> out;
    out.reserve(qsizetype(rows.size()));
    for (const Keyed &k : rows)
        if (std::optional<R> r = memo.read(view, k, pure(*k.row), parse))
            out.append(std::move(*r));
    memo.sweep(rows.size());
    return out;
}

// An open table order the room map and the bill can use: its figures have their types.
bool billable(const char *view, const Json &row) { return texts(view, row, {"createdAt"}) && numbers(view, row, {"totalCents"}); }

struct Window {
    QDateTime start;
    QDateTime end;
};

Window windowOf(int days, const std::optional<QString> &from, const QDateTime &now)
{
    std::optional<QDateTime> start = from ? parseIso8601(*from) : std::nullopt;
    const QDate first = (start ? start->toLocalTime() : now.toLocalTime()).date();
    return {QDateTime(first, QTime(0, 0), Qt::LocalTime), QDateTime(first.addDays(days), QTime(0, 0), Qt::LocalTime)};
}

struct AgendaRows {
    Json rows = Json::array();
    qint64 pending = 0;
    qint64 waitlisted = 0;
};

template<typename R>
AgendaRows agendaRows(const char *view, const SharedRows &all, int days, const std::optional<QString> &from, const QDateTime &now)
{
    const Window w = windowOf(days, from, now);
    AgendaRows out;
    std::vector<Keyed> kept;
    for (const Json &row : all) {
        if (!isMap(view, row))
            continue;
        const std::optional<QDateTime> t = timeOf(field(row, "startAt"));
        if (t && *t > now) {
            if (statusIs(row, "pending"))
                ++out.pending;
            else if (statusIs(row, "waitlisted"))
                ++out.waitlisted;
        }
        if (t && *t >= w.start && *t < w.end && reads(view, [&] { (void)R::fromJson(row); }))
            kept.push_back({textView(row, "startAt"), {}, &row, nullptr});
    }
    sortAscending(kept);
    out.rows = rowsOf(kept);
    return out;
}

}  // namespace

namespace views {

QList<TableOrder> tableOrders(const SharedRows &orders, const std::optional<QString> &day, const QDateTime &now)
{
    static const char *view = "comande";
    static thread_local RecordMemo<TableOrder> memo;
    const std::string cutoff = toIsoUtc(now.addSecs(-86400)).toStdString();
    std::vector<Keyed> kept;
    kept.reserve(size_t(orders.size()));
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const Json &row = orders[i];
        if (!isMap(view, row) || !isTable(row) || !texts(view, row, {"createdAt"}))
            continue;
        if (day ? !sameDay(field(row, "createdAt"), *day) : !isOpen(row) && !(textView(row, "createdAt") > cutoff))
            continue;
        kept.push_back({textView(row, "createdAt"), {}, &row, &orders.item(i)});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Keyed &a, const Keyed &b) { return a.key > b.key; });
    return parsedEach<TableOrder>(
        view, kept, memo, [](const Json &) { return true; }, [](const Json &r) { return TableOrder::fromJson(r); });
}

Json tablesMapJson(const Json &config, const Json &rooms, const Json &tables, const SharedRows &orders)
{
    static const char *view = "sale";
    struct Stats {
        qint64 count = 0;
        qint64 total = 0;
        std::optional<std::string> last;
    };
    std::unordered_map<std::string, Stats> stats;
    for (const Json &row : orders) {
        if (!isMap(view, row) || !isTable(row) || !isOpen(row))
            continue;
        bool fits = true;
        const std::optional<std::string> id = tableIdOf(view, row, fits);
        if (!id || !billable(view, row))
            continue;
        Stats &s = stats[*id];
        ++s.count;
        s.total = addSaturated(s.total, json::cents(row, "totalCents"));
        if (const Json &at = field(row, "createdAt"); at.is_string()) {
            const std::string &text = at.get_ref<const std::string &>();
            if (!s.last || text > *s.last)
                s.last = text;
        }
    }

    struct Room {
        double sortOrder;
        Json map;
    };
    std::vector<Room> sorted;
    for (const Json *room : casted(view, rooms, "rooms")) {
        if (!numbers(view, *room, {"sortOrder"}))
            continue;
        Json copy = *room;
        copy["tables"] = Json::array();
        if (!reads(view, [&] { (void)SiteRoom::fromJson(copy); }))
            continue;
        sorted.push_back({json::number(*room, "sortOrder", 0), std::move(copy)});
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Room &a, const Room &b) { return a.sortOrder < b.sortOrder; });

    std::vector<Keyed> placed;
    std::vector<Json> copies;
    const std::vector<const Json *> tableMaps = casted(view, tables, "tables");
    copies.reserve(tableMaps.size());
    for (const Json *table : tableMaps) {
        if (!texts(view, *table, {"label"}))
            continue;
        Json copy = *table;
        if (const Json &id = field(*table, "id"); id.is_string())
            if (auto it = stats.find(id.get_ref<const std::string &>()); it != stats.end()) {
                copy["openOrders"] = it->second.count;
                copy["openTotalCents"] = it->second.total;
                copy["lastOrderAt"] = it->second.last ? Json(*it->second.last) : Json();
            }
        if (!reads(view, [&] { (void)SiteTable::fromJson(copy); }))
            continue;
        copies.push_back(std::move(copy));
    }
    for (const Json &copy : copies)
        placed.push_back({textView(copy, "label"), {}, &copy, nullptr});
    sortAscending(placed);

    Json roomList = Json::array();
    for (Room &room : sorted) {
        const Json &roomId = field(room.map, "id");
        Json &list = room.map["tables"];
        for (const Keyed &t : placed)
            if (field(*t.row, "roomId") == roomId)
                list.push_back(*t.row);
        roomList.push_back(std::move(room.map));
    }
    return Json{{"config", mapEntry<TablesConfig>(view, config, "tavoli")}, {"rooms", std::move(roomList)}};
}

TablesMapView tablesMap(const Json &config, const Json &rooms, const Json &tables, const SharedRows &orders)
{
    return TablesMapView::fromJson(tablesMapJson(config, rooms, tables, orders));
}

TableBill tableBill(const SharedRows &orders, const Json &tables, const QString &tableId)
{
    static const char *view = "conto";
    const std::string wanted = tableId.toStdString();
    const Json *table = nullptr;
    for (const Json *t : casted(view, tables, "tables")) {
        const Json &id = field(*t, "id");
        if (id.is_string() && id.get_ref<const std::string &>() == wanted) {
            table = t;
            break;
        }
    }
    std::vector<Keyed> kept;
    qint64 total = 0;
    for (const Json &row : orders) {
        if (!isMap(view, row) || !isTable(row) || !isOpen(row))
            continue;
        bool fits = true;
        const std::optional<std::string> id = tableIdOf(view, row, fits);
        if (!id || *id != wanted || !billable(view, row) || !reads(view, [&] { (void)TableOrder::fromJson(row); }))
            continue;
        total = addSaturated(total, json::cents(row, "totalCents"));
        kept.push_back({textView(row, "createdAt"), {}, &row, nullptr});
    }
    sortAscending(kept);

    std::string label;
    Json bill = Json::object();
    if (table) {
        if (texts(view, *table, {"label"}))
            label = textOf(*table, "label");
    }
    bill["table"] = Json{{"id", wanted}, {"label", label}};
    if (table && field(*table, "billRequestedAt").is_string())
        bill["billRequestedAt"] = field(*table, "billRequestedAt");
    bill["orders"] = rowsOf(kept);
    bill["totalCents"] = total;
    return TableBill::fromJson(bill);
}

QList<Ticket> tickets(const SharedRows &rows, const Json &member, const Clock &clock)
{
    static const char *view = "cucina";
    QSet<QString> departments;
    if (const Json &ids = entry(member, "departmentIds"); ids.is_array())
        for (const Json &id : ids)
            if (id.is_string())
                departments.insert(QString::fromStdString(id.get_ref<const std::string &>()));
    static thread_local RecordMemo<Ticket> memo;
    std::vector<Keyed> kept;
    kept.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Json &row = rows[i];
        if (!isMap(view, row) || statusIs(row, "served") || statusIs(row, "canceled"))
            continue;
        if (!departments.isEmpty()) {
            const Json &dep = field(row, "departmentId");
            if (!dep.is_string() || !departments.contains(QString::fromStdString(dep.get_ref<const std::string &>())))
                continue;
        }
        if (!texts(view, row, {"createdAt"}))
            continue;
        kept.push_back({textView(row, "createdAt"), {}, &row, &rows.item(i)});
    }
    sortAscending(kept);
    // A ticket without its creation time is dated now: only the others can be kept.
    return parsedEach<Ticket>(
        view, kept, memo, [](const Json &r) { return field(r, "createdAt").is_string(); },
        [&clock](const Json &r) { return Ticket::fromJson(r, clock); });
}

QList<MenuOrderableItem> menu(const Json &catalog)
{
    static const char *view = "menu";
    QList<MenuOrderableItem> out;
    for (const Json *dish : casted(view, entry(catalog, "menu"), "menu")) {
        const Json &itemId = field(*dish, "menuItemId");
        if (!itemId.is_string()) {
            skipped(view, QStringLiteral("\"menuItemId\" non è un testo"));
            continue;
        }
        Json copy = *dish;
        copy["id"] = "menu:" + itemId.get<std::string>();
        std::optional<MenuOrderableItem> item;
        if (reads(view, [&] { item.emplace(MenuOrderableItem::fromJson(copy)); }))
            out.append(std::move(*item));
    }
    return out;
}

OrdersListView ordersList(const SharedRows &orders, const Json &config, const std::optional<QString> &day, const QDateTime &now)
{
    static const char *view = "ordini";
    std::vector<Keyed> kept;
    if (day)
        for (const Json &row : orders) {
            if (!isMap(view, row) || !sameDay(field(row, "requestedFor"), *day) || !texts(view, row, {"createdAt"}) ||
                !reads(view, [&] { (void)OrderRow::fromJson(row); }))
                continue;
            kept.push_back({textView(row, "requestedFor"), textView(row, "createdAt"), &row, nullptr});
        }
    sortAscending(kept);
    return OrdersListView::fromJson(Json{{"today", dayText(now.toLocalTime()).toStdString()},
                                         {"config", mapEntry<OrdersConfig>(view, config, "ordini")},
                                         {"orders", rowsOf(kept)}});
}

ProductionSummary ordersSummary(const SharedRows &orders, const QString &day)
{
    static const char *view = "produzione";
    struct Group {
        QString name;
        QString unit;
        bool integral = true;
        qint64 whole = 0;
        double fractional = 0;
    };
    std::vector<Group> groups;
    QHash<QString, size_t> byKey;
    qint64 count = 0;
    for (const Json &row : orders) {
        if (!isMap(view, row) || statusIs(row, "canceled") || !sameDay(field(row, "requestedFor"), day))
            continue;
        const Json &items = field(row, "items");
        if (!items.is_null() && !items.is_array()) {
            skipped(view, QStringLiteral("\"items\" non è una lista"));
            continue;
        }
        bool fits = true;
        if (items.is_array())
            for (const Json &item : items)
                if (item.is_object() && !(texts(view, item, {"name", "unit"}) && numbers(view, item, {"quantity"}))) {
                    fits = false;
                    break;
                }
        if (!fits)
            continue;
        ++count;
        if (!items.is_array())
            continue;
        for (const Json &item : items) {
            if (!item.is_object())
                continue;
            QString name = QString::fromStdString(textOf(item, "name"));
            if (const std::optional<QString> label = TableOrderItem::extrasLabel(field(item, "extras")))
                name += QStringLiteral(" \u2014 ") + *label;
            const Json &unitValue = field(item, "unit");
            const QString unit =
                unitValue.is_string() ? QString::fromStdString(unitValue.get<std::string>()) : QStringLiteral("pezzo");
            const QString key = name.toLower() + QLatin1Char('|') + unit;
            auto it = byKey.constFind(key);
            if (it == byKey.constEnd()) {
                it = byKey.insert(key, groups.size());
                groups.push_back({name, unit});
            }
            Group &g = groups[*it];
            const Json &q = field(item, "quantity");
            if (q.is_number_integer()) {
                g.whole = addSaturated(g.whole, q.is_number_unsigned() ? json::truncateClamp(q.get<double>()) : q.get<qint64>());
            } else if (q.is_number()) {
                g.integral = false;
                g.fractional += q.get<double>();
            }
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) { return a.name < b.name; });
    Json lines = Json::array();
    for (const Group &g : groups) {
        Json quantity = g.integral ? Json(g.whole) : Json(double(g.whole) + g.fractional);
        lines.push_back(Json{{"name", g.name.toStdString()}, {"unit", g.unit.toStdString()}, {"quantity", quantity}});
    }
    return ProductionSummary::fromJson(Json{{"day", day.toStdString()}, {"ordersCount", count}, {"lines", lines}});
}

QList<ProductRow> products(const Json &catalog)
{
    static const char *view = "prodotti";
    QList<ProductRow> out;
    for (const Json *p : casted(view, entry(catalog, "products"), "products")) {
        std::optional<ProductRow> row;
        if (reads(view, [&] { row.emplace(ProductRow::fromJson(*p)); }))
            out.append(std::move(*row));
    }
    return out;
}

AgendaView agenda(const SharedRows &bookings, int days, const std::optional<QString> &from, const QDateTime &now)
{
    AgendaRows r = agendaRows<BookingRow>("agenda", bookings, days, from, now);
    return AgendaView::fromJson(Json{{"bookings", std::move(r.rows)}, {"pendingCount", r.pending}});
}

ReservationAgendaView reservationAgenda(const SharedRows &reservations, int days, const std::optional<QString> &from,
                                        const QDateTime &now)
{
    AgendaRows r = agendaRows<ReservationRow>("prenotazioni tavoli", reservations, days, from, now);
    return ReservationAgendaView::fromJson(
        Json{{"reservations", std::move(r.rows)}, {"pendingCount", r.pending}, {"waitlistCount", r.waitlisted}});
}

BookingConfigView bookingConfig(const Json &modules, const Json &config, const Json &catalog)
{
    static const char *view = "configurazione prenotazioni";
    bool active = false;
    if (modules.is_array()) {
        for (const Json &m : modules)
            if (m.is_string() && m.get_ref<const std::string &>() == "prenotazioni")
                active = true;
    } else if (!modules.is_null()) {
        skipped(view, QStringLiteral("\"modules\" non è una lista"));
    }
    return BookingConfigView::fromJson(
        Json{{"active", active},
             {"config", mapEntry<BookingSettings>(view, config, "prenotazioni")},
             {"services", recordsOf<BookingServiceItem>(view, entry(catalog, "bookingServices"), "bookingServices")},
             {"closures", recordsOf<BookingClosure>(view, entry(catalog, "closures"), "closures")},
             {"team", recordsOf<StaffMember>(view, entry(catalog, "team"), "team")}});
}

}  // namespace views

namespace {
const QString kOrders = QStringLiteral("orders");
}

QCoro::Task<QList<TableOrder>> buildTableOrders(std::shared_ptr<LocalStore> store, QString siteId, std::optional<QString> day,
                                                std::shared_ptr<const Clock> clock)
{
    const SharedRows orders = co_await store->sharedRows(siteId, kOrders);
    co_return views::tableOrders(orders, day, clock->now());
}

QCoro::Task<TablesMapView> buildTablesMap(std::shared_ptr<LocalStore> store, QString siteId)
{
    // Every read is queued at once; the worker answers them one after another.
    QCoro::Task<Json> configRead = store->blob(siteId, QStringLiteral("config"));
    QCoro::Task<Json> roomsRead = store->blob(siteId, QStringLiteral("rooms"));
    QCoro::Task<Json> tablesRead = store->blob(siteId, QStringLiteral("tables"));
    QCoro::Task<SharedRows> ordersRead = store->sharedRows(siteId, kOrders);
    const Json config = co_await std::move(configRead);
    const Json rooms = co_await std::move(roomsRead);
    const Json tables = co_await std::move(tablesRead);
    const SharedRows orders = co_await std::move(ordersRead);
    co_return views::tablesMap(config, rooms, tables, orders);
}

QCoro::Task<TableBill> buildTableBill(std::shared_ptr<LocalStore> store, QString siteId, QString tableId)
{
    QCoro::Task<SharedRows> ordersRead = store->sharedRows(siteId, kOrders);
    QCoro::Task<Json> tablesRead = store->blob(siteId, QStringLiteral("tables"));
    const SharedRows orders = co_await std::move(ordersRead);
    const Json tables = co_await std::move(tablesRead);
    co_return views::tableBill(orders, tables, tableId);
}

QCoro::Task<QList<Ticket>> buildTickets(std::shared_ptr<LocalStore> store, QString siteId, std::shared_ptr<const Clock> clock)
{
    QCoro::Task<SharedRows> rowsRead = store->sharedRows(siteId, QStringLiteral("tickets"));
    QCoro::Task<Json> memberRead = store->blob(siteId, QStringLiteral("member"));
    const SharedRows rows = co_await std::move(rowsRead);
    const Json member = co_await std::move(memberRead);
    co_return views::tickets(rows, member, *clock);
}

QCoro::Task<QList<MenuOrderableItem>> buildMenu(std::shared_ptr<LocalStore> store, QString siteId)
{
    const Json catalog = co_await store->blob(siteId, QStringLiteral("catalog"));
    co_return views::menu(catalog);
}

QCoro::Task<OrdersListView> buildOrdersList(std::shared_ptr<LocalStore> store, QString siteId, std::optional<QString> day,
                                            std::shared_ptr<const Clock> clock)
{
    const SharedRows orders = co_await store->sharedRows(siteId, kOrders);
    const Json config = co_await store->blob(siteId, QStringLiteral("config"));
    co_return views::ordersList(orders, config, day, clock->now());
}

QCoro::Task<ProductionSummary> buildOrdersSummary(std::shared_ptr<LocalStore> store, QString siteId, QString day)
{
    const SharedRows orders = co_await store->sharedRows(siteId, kOrders);
    co_return views::ordersSummary(orders, day);
}

QCoro::Task<QList<ProductRow>> buildProducts(std::shared_ptr<LocalStore> store, QString siteId)
{
    const Json catalog = co_await store->blob(siteId, QStringLiteral("catalog"));
    co_return views::products(catalog);
}

QCoro::Task<AgendaView> buildAgenda(std::shared_ptr<LocalStore> store, QString siteId, int days, std::optional<QString> from,
                                    std::shared_ptr<const Clock> clock)
{
    const SharedRows rows = co_await store->sharedRows(siteId, QStringLiteral("bookings"));
    co_return views::agenda(rows, days, from, clock->now());
}

QCoro::Task<ReservationAgendaView> buildReservationAgenda(std::shared_ptr<LocalStore> store, QString siteId, int days,
                                                          std::optional<QString> from, std::shared_ptr<const Clock> clock)
{
    const SharedRows rows = co_await store->sharedRows(siteId, QStringLiteral("reservations"));
    co_return views::reservationAgenda(rows, days, from, clock->now());
}

QCoro::Task<BookingConfigView> buildBookingConfig(std::shared_ptr<LocalStore> store, QString siteId)
{
    const Json modules = co_await store->blob(siteId, QStringLiteral("modules"));
    const Json config = co_await store->blob(siteId, QStringLiteral("config"));
    const Json catalog = co_await store->blob(siteId, QStringLiteral("catalog"));
    co_return views::bookingConfig(modules, config, catalog);
}

}  // namespace qv
