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

QString dayText(const QDateTime &local)
{
    const QDate d = local.date();
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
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

// Values worked out from rows shared with the store's cache, kept while their row lives: an
// unchanged row is the same object from one read to the next, so each is worked out once.
template<typename V>
class RowMemo {
public:
    const V *find(const SharedRows::Item &row) const
    {
        // The same control block is the same row: the memo's weak pointer keeps it from reuse.
        auto it = m_entries.find(row.get());
        if (it == m_entries.end() || it->second.row.owner_before(row) || row.owner_before(it->second.row))
            return nullptr;
        return &it->second.value;
    }
    const V &put(const SharedRows::Item &row, V value)
    {
        return m_entries.insert_or_assign(row.get(), Entry{row, std::move(value)}).first->second.value;
    }
    // Forgets the values of rows gone from the store's cache.
    void sweep(size_t live)
    {
        if (m_entries.size() > 2 * live + 64)
            std::erase_if(m_entries, [](const auto &e) { return e.second.row.expired(); });
    }

private:
    struct Entry {
        std::weak_ptr<const Json> row;
        V value;
    };
    std::unordered_map<const Json *, Entry> m_entries;
};

// Records read from shared rows, kept so. A row that does not read is not kept (it is reported
// again at every build, as without the memo).
template<typename R>
class RecordMemo {
public:
    template<typename Parse>
    std::optional<R> read(const char *view, const Keyed &k, bool pure, Parse parse)
    {
        if (pure && k.shared)
            if (const R *known = m_records.find(*k.shared))
                return *known;
        std::optional<R> r;
        if (!reads(view, [&] { r.emplace(parse(*k.row)); }))
            return std::nullopt;
        if (pure && k.shared)
            m_records.put(*k.shared, *r);
        return r;
    }
    void sweep(size_t live) { m_records.sweep(live); }

private:
    RowMemo<R> m_records;
};

// The instant (microseconds since the epoch) of a row's timestamp, read once per row.
class InstantMemo {
public:
    explicit InstantMemo(std::string_view key) : m_key(key) {}
    std::optional<qint64> of(const SharedRows::Item &row)
    {
        if (const std::optional<qint64> *known = m_instants.find(row))
            return *known;
        const Json &v = field(*row, m_key);
        std::optional<qint64> t;
        if (v.is_string())
            t = parseIso8601Micros(QString::fromStdString(v.get_ref<const std::string &>()));
        return m_instants.put(row, t);
    }
    void sweep(size_t live) { m_instants.sweep(live); }

private:
    std::string_view m_key;
    RowMemo<std::optional<qint64>> m_instants;
};

// The instants of one local calendar day, [start, end) in microseconds: an instant is in it
// exactly when its local date is that day. Empty when `day` is not a "yyyy-MM-dd" date.
struct DayWindow {
    qint64 start = 0;
    qint64 end = 0;
    bool contains(const std::optional<qint64> &t) const { return t && *t >= start && *t < end; }
};

DayWindow dayWindow(const QString &day)
{
    const QDate d = QDate::fromString(day, Qt::ISODate);
    if (!d.isValid() || dayText(QDateTime(d, QTime(12, 0))) != day)
        return {};
    auto micros = [](const QDate &date) { return QDateTime(date, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch() * 1000; };
    return {micros(d), micros(d.addDays(1))};
}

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

// What the table views read of an order row, worked out once while the row is unchanged. Only a
// row that passes every shape check of those views has them: any other goes the checking way,
// which reports it at every build as before.
struct OrderFacts {
    bool table = false;
    bool open = false;
    std::optional<std::string> tableId;
    qint64 cents = 0;
    std::optional<std::string_view> createdAt;  // in the row, alive whenever its facts are found
};

std::optional<OrderFacts> factsOf(const Json &row)
{
    if (!row.is_object() || !textOrAbsent(row, "createdAt") || !numberOrAbsent(row, "totalCents"))
        return std::nullopt;
    const Json &table = field(row, "table");
    const Json &id = table.is_object() ? field(table, "id") : field(row, "tableId");
    if (!id.is_null() && !id.is_string())
        return std::nullopt;
    OrderFacts facts;
    facts.table = isTable(row);
    facts.open = isOpen(row);
    if (id.is_string())
        facts.tableId = id.get<std::string>();
    facts.cents = json::cents(row, "totalCents");
    if (const Json &at = field(row, "createdAt"); at.is_string())
        facts.createdAt = at.get_ref<const std::string &>();
    return facts;
}

// The facts of row `i`, worked out by `Of` the first time the row is seen on this thread; null
// when it has none. One memo per kind of facts, shared by the views that read them.
template<typename F, std::optional<F> (*Of)(const Json &)>
const F *factsAt(const SharedRows &rows, qsizetype i)
{
    static thread_local RowMemo<std::optional<F>> memo;
    const SharedRows::Item &item = rows.item(i);
    const std::optional<F> *known = memo.find(item);
    if (!known)
        known = &memo.put(item, Of(*item));
    if (i == 0)
        memo.sweep(size_t(rows.size()));
    return *known ? &**known : nullptr;
}

// Shared by the table views of this thread: the same rows reach all of them.
const OrderFacts *orderFacts(const SharedRows &rows, qsizetype i) { return factsAt<OrderFacts, factsOf>(rows, i); }

// One total of the production list as a shop order's line adds to it.
struct ProductionPart {
    QString name;
    QString unit;
    QString key;  // the name in lower case and the unit: lines of one key are added up
    enum { None, Whole, Fraction } kind = None;
    qint64 whole = 0;
    double fraction = 0;
};

// The production parts of a row's lines; nothing when a line is not of the shape the list reads
// (after reporting it).
std::optional<std::vector<ProductionPart>> productionParts(const char *view, const Json &row)
{
    const Json &items = field(row, "items");
    if (!items.is_null() && !items.is_array()) {
        skipped(view, QStringLiteral("\"items\" non è una lista"));
        return std::nullopt;
    }
    std::vector<ProductionPart> parts;
    if (!items.is_array())
        return parts;
    for (const Json &item : items)
        if (item.is_object() && !(texts(view, item, {"name", "unit"}) && numbers(view, item, {"quantity"})))
            return std::nullopt;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        ProductionPart part;
        part.name = QString::fromStdString(textOf(item, "name"));
        if (const std::optional<QString> label = TableOrderItem::extrasLabel(field(item, "extras")))
            part.name += QStringLiteral(" \u2014 ") + *label;
        const Json &unitValue = field(item, "unit");
        part.unit = unitValue.is_string() ? QString::fromStdString(unitValue.get<std::string>()) : QStringLiteral("pezzo");
        part.key = part.name.toLower() + QLatin1Char('|') + part.unit;
        const Json &q = field(item, "quantity");
        if (q.is_number_integer()) {
            part.kind = ProductionPart::Whole;
            part.whole = q.is_number_unsigned() ? json::truncateClamp(q.get<double>()) : q.get<qint64>();
        } else if (q.is_number()) {
            part.kind = ProductionPart::Fraction;
            part.fraction = q.get<double>();
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// What the shop views read of a map row, worked out once while the row is unchanged. A row
// whose checks would report something keeps no facts of that kind: it goes the checking way,
// which reports it at every build as before.
struct ShopFacts {
    std::optional<qint64> requested;  // the instant of "requestedFor"
    bool listable = false;            // "createdAt" is a text or absent
    std::string_view requestedFor;    // in the row, alive whenever its facts are found
    std::string_view createdAt;
    bool canceled = false;
    std::optional<std::vector<ProductionPart>> parts;  // when every line fits
};

std::optional<qint64> instantOf(const Json &row, std::string_view key)
{
    const Json &v = field(row, key);
    if (!v.is_string())
        return std::nullopt;
    return parseIso8601Micros(QString::fromStdString(v.get_ref<const std::string &>()));
}

std::optional<ShopFacts> shopFactsOf(const Json &row)
{
    if (!row.is_object())
        return std::nullopt;
    ShopFacts facts;
    facts.requested = instantOf(row, "requestedFor");
    facts.listable = textOrAbsent(row, "createdAt");
    facts.requestedFor = textView(row, "requestedFor");
    facts.createdAt = textView(row, "createdAt");
    facts.canceled = statusIs(row, "canceled");
    const Json &items = field(row, "items");
    bool fits = items.is_null() || items.is_array();
    if (items.is_array())
        for (const Json &item : items)
            if (item.is_object() &&
                !(textOrAbsent(item, "name") && textOrAbsent(item, "unit") && numberOrAbsent(item, "quantity")))
                fits = false;
    if (fits)
        facts.parts = productionParts("produzione", row);
    return facts;
}

// Shared by the shop views of this thread: the same rows reach both.
const ShopFacts *shopFacts(const SharedRows &rows, qsizetype i) { return factsAt<ShopFacts, shopFactsOf>(rows, i); }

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

}  // namespace

namespace views {

QList<TableOrder> tableOrders(const SharedRows &orders, const std::optional<QString> &day, const QDateTime &now)
{
    static const char *view = "comande";
    static thread_local RecordMemo<TableOrder> memo;
    static thread_local InstantMemo created("createdAt");
    const std::string cutoff = toIsoUtc(now.addSecs(-86400)).toStdString();
    const DayWindow window = day ? dayWindow(*day) : DayWindow{};
    std::vector<Keyed> kept;
    kept.reserve(size_t(orders.size()));
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const Json &row = orders[i];
        const OrderFacts *facts = orderFacts(orders, i);
        if (facts ? !facts->table : !isMap(view, row) || !isTable(row) || !texts(view, row, {"createdAt"}))
            continue;
        const bool open = facts ? facts->open : isOpen(row);
        const std::string_view createdAt = facts ? facts->createdAt.value_or(std::string_view()) : textView(row, "createdAt");
        if (day ? !window.contains(created.of(orders.item(i))) : !open && !(createdAt > cutoff))
            continue;
        kept.push_back({createdAt, {}, &row, &orders.item(i)});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Keyed &a, const Keyed &b) { return a.key > b.key; });
    if (day)
        created.sweep(size_t(orders.size()));
    return parsedEach<TableOrder>(
        view, kept, memo, [](const Json &) { return true; }, [](const Json &r) { return TableOrder::fromJson(r); });
}

Json tablesMapJson(const Json &config, const Json &rooms, const Json &tables, const SharedRows &orders)
{
    static const char *view = "sale";
    struct Stats {
        qint64 count = 0;
        qint64 total = 0;
        std::optional<std::string_view> last;  // in its row
    };
    std::unordered_map<std::string, Stats> stats;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const Json &row = orders[i];
        const OrderFacts *facts = orderFacts(orders, i);
        const std::string *id = nullptr;
        std::optional<std::string> checked;
        if (facts) {
            if (!facts->table || !facts->open || !facts->tableId)
                continue;
            id = &*facts->tableId;
        } else {
            if (!isMap(view, row) || !isTable(row) || !isOpen(row))
                continue;
            bool fits = true;
            checked = tableIdOf(view, row, fits);
            if (!checked || !billable(view, row))
                continue;
            id = &*checked;
        }
        Stats &s = stats[*id];
        ++s.count;
        s.total = addSaturated(s.total, facts ? facts->cents : json::cents(row, "totalCents"));
        std::optional<std::string_view> at = facts ? facts->createdAt : std::nullopt;
        if (const Json &v = facts ? absent() : field(row, "createdAt"); v.is_string())
            at = v.get_ref<const std::string &>();
        if (at && (!s.last || *at > *s.last))
            s.last = at;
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
                copy["lastOrderAt"] = it->second.last ? Json(std::string(*it->second.last)) : Json();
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

OrdersListView ordersList(const SharedRows &orders, const Json &config, const std::optional<QString> &day,
                          [[maybe_unused]] const QDateTime &now)
{
    static const char *view = "ordini";
    static thread_local RecordMemo<OrderRow> memo;
    (void)mapEntry<OrdersConfig>(view, config, "ordini");  // read for its types, not kept
    std::vector<Keyed> kept;
    if (day) {
        const DayWindow window = dayWindow(*day);
        for (qsizetype i = 0; i < orders.size(); ++i) {
            const Json &row = orders[i];
            const ShopFacts *facts = shopFacts(orders, i);
            if (facts && facts->listable) {
                if (window.contains(facts->requested))
                    kept.push_back({facts->requestedFor, facts->createdAt, &row, &orders.item(i)});
                continue;
            }
            if (!isMap(view, row) || !window.contains(instantOf(row, "requestedFor")) || !texts(view, row, {"createdAt"}))
                continue;
            kept.push_back({textView(row, "requestedFor"), textView(row, "createdAt"), &row, &orders.item(i)});
        }
    }
    sortAscending(kept);
    // Each row read once while it stays unchanged, its record kept with its revision.
    return OrdersListView(parsedEach<OrderRow>(
        view, kept, memo, [](const Json &) { return true; }, [](const Json &r) { return OrderRow::fromJson(r); }));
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
    const DayWindow window = dayWindow(day);
    std::vector<Group> groups;
    QHash<QString, size_t> byKey;
    qint64 count = 0;
    auto add = [&](const std::vector<ProductionPart> &parts) {
        ++count;
        for (const ProductionPart &part : parts) {
            auto it = byKey.constFind(part.key);
            if (it == byKey.constEnd()) {
                it = byKey.insert(part.key, groups.size());
                groups.push_back({part.name, part.unit});
            }
            Group &g = groups[*it];
            if (part.kind == ProductionPart::Whole) {
                g.whole = addSaturated(g.whole, part.whole);
            } else if (part.kind == ProductionPart::Fraction) {
                g.integral = false;
                g.fractional += part.fraction;
            }
        }
    };
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const Json &row = orders[i];
        const ShopFacts *facts = shopFacts(orders, i);
        if (facts && facts->parts) {
            if (!facts->canceled && window.contains(facts->requested))
                add(*facts->parts);
            continue;
        }
        if (!isMap(view, row) || statusIs(row, "canceled") || !window.contains(instantOf(row, "requestedFor")))
            continue;
        if (const std::optional<std::vector<ProductionPart>> parts = productionParts(view, row))
            add(*parts);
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
    // A salon keeps thousands of bookings and a change touches one: each row's start and record
    // are read once while the row is unchanged, and the records go straight into the view.
    static const char *view = "agenda";
    static thread_local InstantMemo starts("startAt");
    static thread_local RecordMemo<BookingRow> records;
    const Window w = windowOf(days, from, now);
    const qint64 start = w.start.toMSecsSinceEpoch() * 1000;
    const qint64 end = w.end.toMSecsSinceEpoch() * 1000;
    const qint64 nowMicros = now.toMSecsSinceEpoch() * 1000;
    qint64 pending = 0;
    std::vector<Keyed> kept;
    for (qsizetype i = 0; i < bookings.size(); ++i) {
        const Json &row = bookings[i];
        if (!isMap(view, row))
            continue;
        const std::optional<qint64> t = starts.of(bookings.item(i));
        if (t && *t > nowMicros && statusIs(row, "pending"))
            ++pending;
        if (t && *t >= start && *t < end)
            kept.push_back({textView(row, "startAt"), {}, &row, &bookings.item(i)});
    }
    starts.sweep(size_t(bookings.size()));
    sortAscending(kept);
    QList<BookingRow> shown = parsedEach<BookingRow>(
        view, kept, records, [](const Json &) { return true; }, [](const Json &r) { return BookingRow::fromJson(r); });
    return AgendaView(std::move(shown), pending);
}

ReservationAgendaView reservationAgenda(const SharedRows &reservations, int days, const std::optional<QString> &from,
                                        const QDateTime &now)
{
    // A change of one booking in a month of them: as the salon's agenda, each row's start and
    // record are read once while the row is unchanged.
    static const char *view = "prenotazioni tavoli";
    static thread_local InstantMemo starts("startAt");
    static thread_local RecordMemo<ReservationRow> records;
    const Window w = windowOf(days, from, now);
    const qint64 first = w.start.toMSecsSinceEpoch() * 1000;
    const qint64 last = w.end.toMSecsSinceEpoch() * 1000;
    const qint64 at = now.toMSecsSinceEpoch() * 1000;
    qint64 pending = 0;
    qint64 waitlisted = 0;
    std::vector<Keyed> kept;
    for (qsizetype i = 0; i < reservations.size(); ++i) {
        const Json &row = reservations[i];
        if (!isMap(view, row))
            continue;
        const std::optional<qint64> t = starts.of(reservations.item(i));
        if (t && *t > at) {
            if (statusIs(row, "pending"))
                ++pending;
            else if (statusIs(row, "waitlisted"))
                ++waitlisted;
        }
        if (t && *t >= first && *t < last)
            kept.push_back({textView(row, "startAt"), {}, &row, &reservations.item(i)});
    }
    starts.sweep(size_t(reservations.size()));
    sortAscending(kept);
    QList<ReservationRow> rows = parsedEach<ReservationRow>(
        view, kept, records, [](const Json &) { return true; }, [](const Json &r) { return ReservationRow::fromJson(r); });
    return ReservationAgendaView(std::move(rows), pending, waitlisted);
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
const QString kConfig = QStringLiteral("config");
const QString kCatalog = QStringLiteral("catalog");

// Keeps the store alive until its read ends, as a caller holding only the task expects.
template<typename T>
QCoro::Task<T> holding([[maybe_unused]] std::shared_ptr<LocalStore> store, QCoro::Task<T> read)
{
    co_return co_await std::move(read);
}

template<typename F>
auto readOn(std::shared_ptr<LocalStore> store, QString siteId, F compute)
{
    auto read = store->read(std::move(siteId), std::move(compute));
    return holding(std::move(store), std::move(read));
}

}  // namespace

namespace stored {

QList<TableOrder> tableOrders(const LocalStore::Reader &store, const std::optional<QString> &day, const Clock &clock)
{
    return views::tableOrders(store.rows(kOrders), day, clock.now());
}

TablesMapView tablesMap(const LocalStore::Reader &store)
{
    return views::tablesMap(store.blob(kConfig), store.blob(QStringLiteral("rooms")), store.blob(QStringLiteral("tables")),
                            store.rows(kOrders));
}

TableBill tableBill(const LocalStore::Reader &store, const QString &tableId)
{
    return views::tableBill(store.rows(kOrders), store.blob(QStringLiteral("tables")), tableId);
}

QList<Ticket> tickets(const LocalStore::Reader &store, const Clock &clock)
{
    return views::tickets(store.rows(QStringLiteral("tickets")), store.blob(QStringLiteral("member")), clock);
}

QList<MenuOrderableItem> menu(const LocalStore::Reader &store) { return views::menu(store.blob(kCatalog)); }

OrdersListView ordersList(const LocalStore::Reader &store, const std::optional<QString> &day, const Clock &clock)
{
    return views::ordersList(store.rows(kOrders), store.blob(kConfig), day, clock.now());
}

ProductionSummary ordersSummary(const LocalStore::Reader &store, const QString &day)
{
    return views::ordersSummary(store.rows(kOrders), day);
}

QList<ProductRow> products(const LocalStore::Reader &store) { return views::products(store.blob(kCatalog)); }

AgendaView agenda(const LocalStore::Reader &store, int days, const std::optional<QString> &from, const Clock &clock)
{
    return views::agenda(store.rows(QStringLiteral("bookings")), days, from, clock.now());
}

ReservationAgendaView reservationAgenda(const LocalStore::Reader &store, int days, const std::optional<QString> &from,
                                        const Clock &clock)
{
    return views::reservationAgenda(store.rows(QStringLiteral("reservations")), days, from, clock.now());
}

BookingConfigView bookingConfig(const LocalStore::Reader &store)
{
    return views::bookingConfig(store.blob(QStringLiteral("modules")), store.blob(kConfig), store.blob(kCatalog));
}

}  // namespace stored

// The builders: one computation on the store's worker each.

QCoro::Task<QList<TableOrder>> buildTableOrders(std::shared_ptr<LocalStore> store, QString siteId, std::optional<QString> day,
                                                std::shared_ptr<const Clock> clock)
{
    return readOn(std::move(store), std::move(siteId),
                  [day = std::move(day), clock = std::move(clock)](const LocalStore::Reader &r) {
                      return stored::tableOrders(r, day, *clock);
                  });
}

QCoro::Task<TablesMapView> buildTablesMap(std::shared_ptr<LocalStore> store, QString siteId)
{
    return readOn(std::move(store), std::move(siteId), [](const LocalStore::Reader &r) { return stored::tablesMap(r); });
}

QCoro::Task<TableBill> buildTableBill(std::shared_ptr<LocalStore> store, QString siteId, QString tableId)
{
    return readOn(std::move(store), std::move(siteId),
                  [tableId = std::move(tableId)](const LocalStore::Reader &r) { return stored::tableBill(r, tableId); });
}

QCoro::Task<QList<Ticket>> buildTickets(std::shared_ptr<LocalStore> store, QString siteId, std::shared_ptr<const Clock> clock)
{
    return readOn(std::move(store), std::move(siteId),
                  [clock = std::move(clock)](const LocalStore::Reader &r) { return stored::tickets(r, *clock); });
}

QCoro::Task<QList<MenuOrderableItem>> buildMenu(std::shared_ptr<LocalStore> store, QString siteId)
{
    return readOn(std::move(store), std::move(siteId), [](const LocalStore::Reader &r) { return stored::menu(r); });
}

QCoro::Task<OrdersListView> buildOrdersList(std::shared_ptr<LocalStore> store, QString siteId, std::optional<QString> day,
                                            std::shared_ptr<const Clock> clock)
{
    return readOn(std::move(store), std::move(siteId),
                  [day = std::move(day), clock = std::move(clock)](const LocalStore::Reader &r) {
                      return stored::ordersList(r, day, *clock);
                  });
}

QCoro::Task<ProductionSummary> buildOrdersSummary(std::shared_ptr<LocalStore> store, QString siteId, QString day)
{
    return readOn(std::move(store), std::move(siteId),
                  [day = std::move(day)](const LocalStore::Reader &r) { return stored::ordersSummary(r, day); });
}

QCoro::Task<QList<ProductRow>> buildProducts(std::shared_ptr<LocalStore> store, QString siteId)
{
    return readOn(std::move(store), std::move(siteId), [](const LocalStore::Reader &r) { return stored::products(r); });
}

QCoro::Task<AgendaView> buildAgenda(std::shared_ptr<LocalStore> store, QString siteId, int days, std::optional<QString> from,
                                    std::shared_ptr<const Clock> clock)
{
    return readOn(std::move(store), std::move(siteId),
                  [days, from = std::move(from), clock = std::move(clock)](const LocalStore::Reader &r) {
                      return stored::agenda(r, days, from, *clock);
                  });
}

QCoro::Task<ReservationAgendaView> buildReservationAgenda(std::shared_ptr<LocalStore> store, QString siteId, int days,
                                                          std::optional<QString> from, std::shared_ptr<const Clock> clock)
{
    return readOn(std::move(store), std::move(siteId),
                  [days, from = std::move(from), clock = std::move(clock)](const LocalStore::Reader &r) {
                      return stored::reservationAgenda(r, days, from, *clock);
                  });
}

QCoro::Task<BookingConfigView> buildBookingConfig(std::shared_ptr<LocalStore> store, QString siteId)
{
    return readOn(std::move(store), std::move(siteId), [](const LocalStore::Reader &r) { return stored::bookingConfig(r); });
}

}  // namespace qv
