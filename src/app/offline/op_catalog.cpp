#include "offline/op_catalog.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <stdexcept>

namespace qv::ops {

namespace {

using P = Presence;

std::vector<OpType> buildCatalogue()
{
    const char *status = "status";
    return {
        {"comanda.stato",
         LocalChange::SetStatus,
         Rule::RankedStatus,
         tickets,
         "ticketId",
         nullptr,
         {{"ticketId", P::Always}, {status, P::Always}},
         LabelFrom::PayloadKey,
         "Comanda: ",
         status},
        {"comanda.stampata",
         LocalChange::PrintedAt,
         Rule::TicketPrinted,
         tickets,
         "ticketId",
         nullptr,
         {{"ticketId", P::Always}},
         LabelFrom::Fixed,
         "Comanda stampata"},
        {"ordine.stato",
         LocalChange::SetStatus,
         Rule::RankedStatus,
         orders,
         "orderId",
         nullptr,
         {{"orderId", P::Always}, {status, P::Always}},
         LabelFrom::PayloadKey,
         "Ordine: ",
         status},
        {"ordine.pagato",
         LocalChange::Paid,
         Rule::OrderPaid,
         orders,
         "orderId",
         nullptr,
         {{"orderId", P::Always}, {"paid", P::Always}},
         LabelFrom::Flag,
         "Ordine pagato",
         "paid",
         "Ordine non pagato"},
        {"prenotazione.stato",
         LocalChange::SetStatus,
         Rule::PlainStatus,
         reservations,
         "reservationId",
         nullptr,
         {{"reservationId", P::Always}, {status, P::Always}},
         LabelFrom::PayloadKey,
         "Tavolo: ",
         status},
        {"prenotazione.conferma",
         LocalChange::SetStatus,
         Rule::PlainStatus,
         reservations,
         "reservationId",
         "confirmed",
         {{"reservationId", P::Always}},
         LabelFrom::Fixed,
         "Conferma tavolo"},
        {"prenotazione.annulla",
         LocalChange::SetStatus,
         Rule::PlainStatus,
         reservations,
         "reservationId",
         "cancelled_owner",
         {{"reservationId", P::Always}},
         LabelFrom::Fixed,
         "Disdetta tavolo"},
        {"appuntamento.stato",
         LocalChange::SetStatus,
         Rule::PlainStatus,
         bookings,
         "bookingId",
         nullptr,
         {{"bookingId", P::Always}, {status, P::Always}},
         LabelFrom::PayloadKey,
         "Prenotazione: ",
         status},
        {"appuntamento.conferma",
         LocalChange::SetStatus,
         Rule::PlainStatus,
         bookings,
         "bookingId",
         "confirmed",
         {{"bookingId", P::Always}},
         LabelFrom::Fixed,
         "Conferma prenotazione"},
        {"appuntamento.annulla",
         LocalChange::SetStatus,
         Rule::PlainStatus,
         bookings,
         "bookingId",
         "cancelled_owner",
         {{"bookingId", P::Always}, {"reason", P::WhenNotEmpty}},
         LabelFrom::Fixed,
         "Disdetta prenotazione"},
        {"tavolo.conto",
         LocalChange::BillRequest,
         Rule::BillRequest,
         nullptr,
         "tableId",
         nullptr,
         {{"tableId", P::Always}, {"requested", P::Always}},
         LabelFrom::Flag,
         "Conto richiesto",
         "requested",
         "Conto annullato"},
        {"tavolo.chiudi",
         LocalChange::CloseTable,
         Rule::CloseTable,
         orders,
         "tableId",
         nullptr,
         {{"tableId", P::Always}, {"paid", P::Always}},
         LabelFrom::Fixed,
         "Chiusura tavolo"},
        {"tavolo.sposta",
         LocalChange::MoveTable,
         Rule::MoveTable,
         orders,
         "fromTableId",
         nullptr,
         {{"fromTableId", P::Always}, {"toTableId", P::Always}},
         LabelFrom::Fixed,
         "Sposta conto"},
        {"tavolo.comanda",
         LocalChange::NewRow,
         Rule::CreateTableOrder,
         orders,
         "clientId",
         nullptr,
         {{"clientId", P::Always}, {"tableId", P::Always}, {"items", P::Always}, {"note", P::WhenNotEmpty}},
         LabelFrom::Given,
         "Comanda tavolo "},
        {"ordine.crea",
         LocalChange::NewRow,
         Rule::CreatePickupOrder,
         orders,
         "clientId",
         nullptr,
         {{"clientId", P::Always},
          {"name", P::Always},
          {"phone", P::WhenNotEmpty},
          {"requestedForDate", P::Always},
          {"note", P::WhenNotEmpty},
          {"items", P::Always}},
         LabelFrom::PayloadKey,
         "Nuovo ordine \u2014 ",
         "name"},
        {"appuntamento.crea",
         LocalChange::NewRow,
         Rule::CreateBooking,
         bookings,
         "clientId",
         nullptr,
         {{"clientId", P::Always},
          {"serviceId", P::Always},
          {"date", P::Always},
          {"time", P::Always},
          {"name", P::Always},
          {"phone", P::Always},
          {"email", P::WhenNotEmpty},
          {"note", P::WhenNotEmpty},
          {"force", P::WhenTrue}},
         LabelFrom::PayloadKey,
         "Prenotazione \u2014 ",
         "name"},
        // Made by other clients of the service; this app only applies them on the hub.
        {"tavolo.chiudi-tutti",
         LocalChange::None,
         Rule::CloseAllTables,
         orders,
         nullptr,
         nullptr,
         {{"paid", P::Always}},
         LabelFrom::None,
         nullptr},
        {"prenotazione.crea",
         LocalChange::None,
         Rule::CreateReservation,
         reservations,
         "clientId",
         nullptr,
         {{"clientId", P::Always},
          {"date", P::Always},
          {"time", P::Always},
          {"partySize", P::WhenSet},
          {"serviceId", P::WhenNotEmpty},
          {"areaId", P::WhenNotEmpty},
          {"name", P::WhenNotEmpty},
          {"phone", P::WhenNotEmpty},
          {"email", P::WhenNotEmpty},
          {"note", P::WhenNotEmpty}},
         LabelFrom::None,
         nullptr},
    };
}

bool written(Presence presence, const Json &value)
{
    switch (presence) {
    case Presence::Always: return true;
    case Presence::WhenNotEmpty: return value.is_string() ? !value.get_ref<const std::string &>().empty() : !value.is_null();
    case Presence::WhenSet: return !value.is_null();
    case Presence::WhenTrue: return value.is_boolean() && value.get<bool>();
    }
    return false;
}

}  // namespace

const std::vector<OpType> &catalogue()
{
    static const std::vector<OpType> table = buildCatalogue();
    return table;
}

const OpType *find(std::string_view type)
{
    for (const OpType &t : catalogue())
        if (type == t.type)
            return &t;
    return nullptr;
}

const OpType &entry(std::string_view type)
{
    if (const OpType *t = find(type))
        return *t;
    throw std::logic_error("operazione fuori catalogo: " + std::string(type));
}

Json payload(const OpType &type, const PayloadValues &values)
{
    for (const auto &[name, value] : values) {
        bool listed = false;
        for (const PayloadKey &k : type.payload)
            listed = listed || std::string_view(k.name) == name;
        if (!listed)
            throw std::logic_error(std::string("chiave \"") + name + "\" fuori catalogo per " + type.type);
    }
    Json out = Json::object();
    for (const PayloadKey &k : type.payload) {
        const Json *given = nullptr;
        for (const auto &[name, value] : values)
            if (std::string_view(k.name) == name)
                given = &value;
        if (!given) {
            if (k.presence == Presence::Always)
                throw std::logic_error(std::string("chiave \"") + k.name + "\" mancante per " + type.type);
            continue;
        }
        if (written(k.presence, *given))
            out[k.name] = *given;
    }
    return out;
}

std::optional<QString> label(const OpType &type, const Json &payload, const QString &given)
{
    const QString text = QString::fromUtf8(type.label ? type.label : "");
    switch (type.labelFrom) {
    case LabelFrom::None: return std::nullopt;
    case LabelFrom::Fixed: return text;
    case LabelFrom::PayloadKey: return text + textOr(payload, type.labelKey, QString());
    case LabelFrom::Given: return text + given;
    case LabelFrom::Flag: {
        const Json &flag = json::at(payload, type.labelKey);
        return flag.is_boolean() && flag.get<bool>() ? text : QString::fromUtf8(type.labelWhenFalse);
    }
    }
    return std::nullopt;
}

std::optional<int> statusRank(std::string_view domain, const QString &word)
{
    static const std::vector<std::pair<const char *, std::vector<const char *>>> ranks = {
        {orders, {"new", "confirmed", "preparing", "ready", "completed"}},
        {tickets, {"new", "preparing", "ready", "served"}},
    };
    for (const auto &[d, words] : ranks) {
        if (domain != d)
            continue;
        for (int i = 0; i < int(words.size()); ++i)
            if (word == QLatin1String(words[size_t(i)]))
                return i;
    }
    return std::nullopt;
}

const char *finalStatus(std::string_view domain)
{
    if (domain == orders)
        return "completed";
    if (domain == tickets)
        return "served";
    return nullptr;
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump());  // null gives "null"
}

QString textOr(const Json &object, const char *key, const QString &fallback) { return json::text(object, key, fallback); }

std::optional<QString> tableIdOf(const Json &row)
{
    const Json &table = json::at(row, "table");
    const Json &nested = json::at(table, "id");
    const Json &id = table.is_object() && !nested.is_null() ? nested : json::at(row, "tableId");
    if (id.is_null())
        return std::nullopt;
    return textForm(id);
}

bool isOpenTableOrder(const Json &row, const std::optional<QString> &tableId)
{
    if (json::at(row, "fulfillment") != "table")
        return false;
    const Json &status = json::at(row, "status");
    if (status != "new" && status != "confirmed" && status != "preparing" && status != "ready")
        return false;
    return !tableId || tableIdOf(row) == tableId;
}

qint64 totalOf(const Json &row)
{
    const Json &total = json::at(row, "totalCents");
    return total.is_number() ? json::truncateClamp(total.get<double>()) : 0;
}

Json withStatus(Json row, const QString &word)
{
    row["status"] = word.toStdString();
    return row;
}

Json withPaid(Json row, bool paid, const QString &now)
{
    row["paidAt"] = paid ? Json(now.toStdString()) : Json();
    row["paid"] = paid;
    if (paid && json::at(row, "status") != "canceled")
        row["status"] = "completed";
    return row;
}

Json closedOrder(Json row, bool paid, const QString &now)
{
    if (!paid)
        return withStatus(std::move(row), QStringLiteral("canceled"));
    row["status"] = "completed";
    row["paidAt"] = now.toStdString();
    row["paid"] = true;
    return row;
}

Json movedOrder(Json row, const QString &tableId, Json label, Json roomId)
{
    row["tableId"] = tableId.toStdString();
    row["table"] = Json{{"id", tableId.toStdString()}, {"label", std::move(label)}, {"roomId", std::move(roomId)}};
    return row;
}

void closeOrders(LocalStore::Batch &batch, const QList<Json> &open, const std::optional<QString> &tableId, bool paid,
                 const QString &now)
{
    for (const Json &order : open) {
        batch.mutateRow(QString::fromLatin1(orders), textForm(json::at(order, "id")), [tableId, paid, now](Json row) {
            return isOpenTableOrder(row, tableId) ? closedOrder(std::move(row), paid, now) : row;
        });
    }
    batch.mutateBlob(QString::fromLatin1(tablesBlob),
                     [tableId](Json blob) { return changedTables(blob, tableId, "billRequestedAt", Json()); });
}

void moveOrders(LocalStore::Batch &batch, const QList<Json> &open, const QString &from, const QString &to, const Json &label,
                const Json &roomId)
{
    for (const Json &order : open) {
        batch.mutateRow(QString::fromLatin1(orders), textForm(json::at(order, "id")), [from, to, label, roomId](Json row) {
            return isOpenTableOrder(row, from) ? movedOrder(std::move(row), to, label, roomId) : row;
        });
    }
}

Json tableList(const Json &blob)
{
    Json out = Json::array();
    if (blob.is_null())
        return out;
    if (!blob.is_array())
        throw FormatError(QStringLiteral("I tavoli salvati non sono una lista"));
    for (const Json &t : blob)
        if (t.is_object())
            out.push_back(t);
    return out;
}

bool isTable(const Json &table, const QString &id)
{
    const Json &own = json::at(table, "id");
    return (own.is_string() || own.is_number()) && textForm(own) == id;
}

Json findTable(const Json &tables, const QString &id)
{
    for (const Json &t : tables)
        if (isTable(t, id))
            return t;
    return Json();
}

Json changedTables(const Json &blob, const std::optional<QString> &id, const char *key, const Json &value)
{
    Json tables = tableList(blob);
    for (Json &t : tables)
        if (!id || isTable(t, *id))
            t[key] = value;
    return tables;
}

QDateTime wallClock(const QDate &day, const QTime &time)
{
    QDateTime local(day, time, Qt::LocalTime);
    // Inside the spring-forward gap: the first valid minute after it.
    for (int m = 1; m <= 180 && !local.isValid(); ++m)
        local = QDateTime(day, time.addSecs(60 * m), Qt::LocalTime);
    return local;
}

std::optional<QDateTime> localDateTime(const QString &date, const QString &time)
{
    static const QRegularExpression dayForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression timeForm(QStringLiteral("^\\d{2}:\\d{2}$"));
    if (!dayForm.match(date).hasMatch() || !timeForm.match(time).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    const QTime t = QTime::fromString(time, QStringLiteral("HH:mm"));
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    const QDateTime local = wallClock(d, t);
    if (!local.isValid())
        return std::nullopt;
    return local;
}

}  // namespace qv::ops
