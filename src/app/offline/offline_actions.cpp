#include "offline/offline_actions.h"

#include "base/async.h"
#include "base/iso_time.h"
#include "offline/op_catalog.h"
#include "offline/sync_engine.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace qv {

namespace {

std::string utf8(const QString &s) { return s.toStdString(); }
Json textOrNull(const std::optional<QString> &s) { return s ? Json(utf8(*s)) : Json(); }

QCoro::Task<void> thenKick(QCoro::Task<void> write, std::shared_ptr<SyncLink> sync, QString site)
{
    co_await std::move(write);
    sync->kick(site);
}

bool isFinal(const Json &result)
{
    const Json &outcome = json::at(result, "outcome");
    return outcome == "applied" || outcome == "conflict" || outcome == "rejected";
}

// The engine's side of the actions: its passes and the results that settled an operation.
class EngineLink final : public SyncLink {
public:
    EngineLink(std::shared_ptr<SyncEngine> engine, std::shared_ptr<LocalStore> store)
        : m_engine(std::move(engine)), m_store(std::move(store))
    {}
    LocalStore &store() override { return *m_store; }
    void kick(const QString &site) override { m_engine->kick(site); }
    QCoro::Task<void> sync(const QString &site) override { return m_engine->sync(site); }
    std::optional<Json> result(const QString &opId) const override { return m_engine->finalResult(opId); }

private:
    std::shared_ptr<SyncEngine> m_engine;
    std::shared_ptr<LocalStore> m_store;
};

}  // namespace

OfflineActions::OfflineActions(std::shared_ptr<SyncLink> sync, std::shared_ptr<const Clock> clock)
    : m_sync(std::move(sync)), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
{}

OfflineActions::OfflineActions(std::shared_ptr<SyncEngine> engine, std::shared_ptr<LocalStore> store,
                               std::shared_ptr<const Clock> clock)
    : OfflineActions(std::make_shared<EngineLink>(std::move(engine), std::move(store)), std::move(clock))
{}

QString OfflineActions::now() const { return toIsoUtc(m_clock->now()); }

OutboxOp OfflineActions::makeOp(const QString &site, const ops::OpType &type, Json payload, const QString &given) const
{
    auto label = ops::label(type, payload, given);
    return OutboxOp(newUuid(), site, QString::fromLatin1(type.type), std::move(payload), now(), QStringLiteral("pending"),
                    std::nullopt, std::move(label));
}

// Not a coroutine: `change` may be a lambda temporary (GCC 12 destroys those twice when they
// become a coroutine's parameter).
QCoro::Task<void> OfflineActions::enqueue(QString site, OutboxOp op, std::function<void(LocalStore::Batch &)> change)
{
    std::function<void(LocalStore::Batch &)> build = [change = std::move(change), op = std::move(op)](LocalStore::Batch &b) {
        change(b);
        b.enqueue(op);
    };
    return thenKick(store().batch(site, std::move(build)), m_sync, site);
}

// --- status actions ----------------------------------------------------------------------

QCoro::Task<void> OfflineActions::statusAction(QString site, const char *typeWord, QString id, std::optional<QString> word,
                                               ops::PayloadValues more)
{
    const ops::OpType &type = ops::entry(typeWord);
    const QString status = type.fixedStatus ? QString::fromLatin1(type.fixedStatus) : word.value_or(QString());
    ops::PayloadValues values{{type.idKey, utf8(id)}};
    if (!type.fixedStatus)
        values.emplace_back("status", utf8(status));
    values.insert(values.end(), more.begin(), more.end());
    OutboxOp op = makeOp(site, type, ops::payload(type, values));
    const QString domain = QString::fromLatin1(type.domain);
    std::function<void(LocalStore::Batch &)> change = [domain, id, status](LocalStore::Batch &b) {
        b.mutateRow(domain, id, [status](Json row) { return ops::withStatus(std::move(row), status); });
    };
    auto work = enqueue(site, std::move(op), std::move(change));
    co_await std::move(work);
}

QCoro::Task<void> OfflineActions::advanceTicket(QString site, QString ticketId, QString status)
{
    return statusAction(std::move(site), "comanda.stato", std::move(ticketId), std::move(status), {});
}

QCoro::Task<void> OfflineActions::setOrderStatus(QString site, QString orderId, QString status)
{
    return statusAction(std::move(site), "ordine.stato", std::move(orderId), std::move(status), {});
}

QCoro::Task<void> OfflineActions::setReservationStatus(QString site, QString reservationId, QString status)
{
    return statusAction(std::move(site), "prenotazione.stato", std::move(reservationId), std::move(status), {});
}

QCoro::Task<void> OfflineActions::confirmReservation(QString site, QString reservationId)
{
    return statusAction(std::move(site), "prenotazione.conferma", std::move(reservationId), std::nullopt, {});
}

QCoro::Task<void> OfflineActions::cancelReservation(QString site, QString reservationId)
{
    return statusAction(std::move(site), "prenotazione.annulla", std::move(reservationId), std::nullopt, {});
}

QCoro::Task<void> OfflineActions::setBookingStatus(QString site, QString bookingId, QString status)
{
    return statusAction(std::move(site), "appuntamento.stato", std::move(bookingId), std::move(status), {});
}

QCoro::Task<void> OfflineActions::confirmBooking(QString site, QString bookingId)
{
    return statusAction(std::move(site), "appuntamento.conferma", std::move(bookingId), std::nullopt, {});
}

QCoro::Task<void> OfflineActions::cancelBooking(QString site, QString bookingId, QString reason)
{
    return statusAction(std::move(site), "appuntamento.annulla", std::move(bookingId), std::nullopt, {{"reason", utf8(reason)}});
}

QCoro::Task<void> OfflineActions::markTicketPrinted(QString site, QString ticketId)
{
    const ops::OpType &type = ops::entry("comanda.stampata");
    OutboxOp op = makeOp(site, type, ops::payload(type, {{"ticketId", utf8(ticketId)}}));
    std::function<void(LocalStore::Batch &)> change = [ticketId, at = utf8(now())](LocalStore::Batch &b) {
        b.mutateRow(QString::fromLatin1(ops::tickets), ticketId, [at](Json row) {
            row["printedAt"] = at;
            return row;
        });
    };
    return enqueue(std::move(site), std::move(op), std::move(change));
}

QCoro::Task<void> OfflineActions::setOrderPaid(QString site, QString orderId, bool paid)
{
    const ops::OpType &type = ops::entry("ordine.pagato");
    OutboxOp op = makeOp(site, type, ops::payload(type, {{"orderId", utf8(orderId)}, {"paid", paid}}));
    std::function<void(LocalStore::Batch &)> change = [orderId, paid, at = now()](LocalStore::Batch &b) {
        b.mutateRow(QString::fromLatin1(ops::orders), orderId,
                    [paid, at](Json row) { return ops::withPaid(std::move(row), paid, at); });
    };
    return enqueue(std::move(site), std::move(op), std::move(change));
}

// --- tables ------------------------------------------------------------------------------

QCoro::Task<void> OfflineActions::setBillRequested(QString site, QString tableId, bool requested)
{
    const ops::OpType &type = ops::entry("tavolo.conto");
    OutboxOp op = makeOp(site, type, ops::payload(type, {{"tableId", utf8(tableId)}, {"requested", requested}}));
    const Json value = requested ? Json(utf8(now())) : Json();
    std::function<void(LocalStore::Batch &)> change = [tableId, value](LocalStore::Batch &b) {
        b.mutateBlob(QString::fromLatin1(ops::tablesBlob),
                     [tableId, value](Json blob) { return ops::changedTables(blob, tableId, "billRequestedAt", value); });
    };
    return enqueue(std::move(site), std::move(op), std::move(change));
}

QCoro::Task<QList<Json>> OfflineActions::openOrdersOf(QString site, QString tableId)
{
    auto all = store().rows(site, QString::fromLatin1(ops::orders));
    QList<Json> open;
    for (Json &row : co_await std::move(all))
        if (ops::isOpenTableOrder(row, tableId))
            open.append(std::move(row));
    co_return open;
}

QCoro::Task<CloseResult> OfflineActions::closeTable(QString site, QString tableId, bool paid)
{
    auto read = openOrdersOf(site, tableId);
    const QList<Json> open = co_await std::move(read);
    CloseResult result{open.size(), 0};
    for (const Json &order : open)
        result.totalCents += ops::totalOf(order);

    const ops::OpType &type = ops::entry("tavolo.chiudi");
    OutboxOp op = makeOp(site, type, ops::payload(type, {{"tableId", utf8(tableId)}, {"paid", paid}}));
    std::function<void(LocalStore::Batch &)> change = [open, tableId, paid, at = now()](LocalStore::Batch &b) {
        ops::closeOrders(b, open, tableId, paid, at);
    };
    auto work = enqueue(site, std::move(op), std::move(change));
    co_await std::move(work);
    co_return result;
}

namespace {

// The bill request moves with the orders: the source loses it, the destination keeps its own
// or takes the source's; a source without one leaves the destination alone.
Json carriedBillRequest(const Json &blob, const QString &from, const QString &to)
{
    Json tables = ops::tableList(blob);
    const Json carried = json::at(ops::findTable(tables, from), "billRequestedAt");
    for (Json &t : tables)
        if (ops::isTable(t, from))
            t["billRequestedAt"] = nullptr;
    if (!carried.is_null())
        for (Json &t : tables)
            if (ops::isTable(t, to) && json::at(t, "billRequestedAt").is_null())
                t["billRequestedAt"] = carried;
    return tables;
}

}  // namespace

QCoro::Task<MoveResult> OfflineActions::moveTable(QString site, QString fromTableId, QString toTableLabel, QString toTableId)
{
    auto read = openOrdersOf(site, fromTableId);
    const QList<Json> open = co_await std::move(read);
    MoveResult result{open.size(), 0};
    for (const Json &order : open)
        result.totalCents += ops::totalOf(order);

    const ops::OpType &type = ops::entry("tavolo.sposta");
    OutboxOp op = makeOp(site, type, ops::payload(type, {{"fromTableId", utf8(fromTableId)}, {"toTableId", utf8(toTableId)}}));
    std::function<void(LocalStore::Batch &)> change = [open, from = fromTableId, to = toTableId,
                                                       label = utf8(toTableLabel)](LocalStore::Batch &b) {
        ops::moveOrders(b, open, from, to, label, Json());
        b.mutateBlob(QString::fromLatin1(ops::tablesBlob), [from, to](Json blob) { return carriedBillRequest(blob, from, to); });
    };
    auto work = enqueue(site, std::move(op), std::move(change));
    co_await std::move(work);
    co_return result;
}

// --- creates -----------------------------------------------------------------------------

QCoro::Task<CreateResult> OfflineActions::sendTableOrder(QString site, QString note, Json payloadLines, Json rowLines,
                                                         QString tableId, QString tableLabel, qint64 totalCents)
{
    const QString clientId = newUuid();
    const std::string at = utf8(now());
    const std::string table = utf8(tableId);
    Json row{{"id", utf8(clientId)},
             {"clientId", utf8(clientId)},
             {"number", 0},
             {"name", utf8(QStringLiteral("Tavolo ") + tableLabel)},
             {"phone", ""},
             {"fulfillment", "table"},
             {"tableId", table},
             {"table", Json{{"id", table}, {"label", utf8(tableLabel)}, {"roomId", nullptr}}},
             {"requestedFor", at},
             {"status", "confirmed"},
             {"source", "waiter"},
             {"note", utf8(note)},
             {"totalCents", totalCents},
             {"paidAt", nullptr},
             {"createdAt", at},
             {"items", std::move(rowLines)}};
    const ops::OpType &type = ops::entry("tavolo.comanda");
    OutboxOp op = makeOp(
        site, type,
        ops::payload(
            type, {{"clientId", utf8(clientId)}, {"tableId", table}, {"items", std::move(payloadLines)}, {"note", utf8(note)}}),
        tableLabel);
    return create(std::move(site), QString::fromLatin1(ops::orders), std::move(row), std::move(op), orderWait);
}

QCoro::Task<CreateResult> OfflineActions::createManualOrder(QString site, QString date, Json lines, QString name,
                                                            std::optional<QString> note, std::optional<QString> phone)
{
    const auto requested = ops::localDateTime(date, QStringLiteral("09:00"));
    if (!requested)
        throw FormatError(QStringLiteral("Data non valida: %1").arg(date));
    if (!lines.is_array())
        throw FormatError(QStringLiteral("Righe dell'ordine non valide"));
    const QString clientId = newUuid();
    Json items = Json::array();
    for (const Json &line : lines) {
        const Json &unit = json::at(line, "unit");
        items.push_back(Json{{"id", utf8(newUuid())},
                             {"productId", json::at(line, "productId")},
                             {"name", json::at(line, "name")},
                             {"quantity", json::at(line, "quantity")},
                             {"unit", unit.is_null() ? Json("pezzo") : unit},
                             {"priceCents", nullptr},
                             {"extras", nullptr},
                             {"note", nullptr}});
    }
    Json row{{"id", utf8(clientId)},
             {"clientId", utf8(clientId)},
             {"number", 0},
             {"name", utf8(name)},
             {"phone", utf8(phone.value_or(QString()))},
             {"fulfillment", "pickup"},
             {"requestedFor", utf8(toIsoUtc(*requested))},
             {"status", "confirmed"},
             {"source", "manual"},
             {"note", textOrNull(note)},
             {"totalCents", nullptr},
             {"paidAt", nullptr},
             {"createdAt", utf8(now())},
             {"items", std::move(items)}};
    const ops::OpType &type = ops::entry("ordine.crea");
    OutboxOp op = makeOp(site, type,
                         ops::payload(type,
                                      {{"clientId", utf8(clientId)},
                                       {"name", utf8(name)},
                                       {"phone", textOrNull(phone)},
                                       {"requestedForDate", utf8(date)},
                                       {"note", textOrNull(note)},
                                       {"items", std::move(lines)}}));
    return create(std::move(site), QString::fromLatin1(ops::orders), std::move(row), std::move(op), orderWait);
}

QCoro::Task<CreateResult> OfflineActions::createBooking(QString site, QString date, QString email, bool force, QString name,
                                                        QString note, QString phone, BookingServiceItem service, QString time)
{
    const auto start = ops::localDateTime(date, time);
    if (!start)
        throw FormatError(QStringLiteral("Data o ora non valida: %1 %2").arg(date, time));
    const QString clientId = newUuid();
    Json row{
        {"id", utf8(clientId)},
        {"clientId", utf8(clientId)},
        {"startAt", utf8(toIsoUtc(*start))},
        {"endAt", utf8(toIsoUtc(start->addSecs(service.durationMin() * 60)))},
        {"name", utf8(name)},
        {"phone", utf8(phone)},
        {"email", email.isEmpty() ? Json() : Json(utf8(email))},
        {"note", note.isEmpty() ? Json() : Json(utf8(note))},
        {"status", "confirmed"},
        {"source", "manual"},
        {"service", Json{{"id", utf8(service.id())}, {"name", utf8(service.name())}, {"durationMin", service.durationMin()}}},
        {"createdAt", utf8(now())}};
    const ops::OpType &type = ops::entry("appuntamento.crea");
    OutboxOp op = makeOp(site, type,
                         ops::payload(type,
                                      {{"clientId", utf8(clientId)},
                                       {"serviceId", utf8(service.id())},
                                       {"date", utf8(date)},
                                       {"time", utf8(time)},
                                       {"name", utf8(name)},
                                       {"phone", utf8(phone)},
                                       {"email", utf8(email)},
                                       {"note", utf8(note)},
                                       {"force", force}}));
    return create(std::move(site), QString::fromLatin1(ops::bookings), std::move(row), std::move(op), bookingWait);
}

QCoro::Task<CreateResult> OfflineActions::create(QString site, QString domain, Json row, OutboxOp op,
                                                 std::chrono::milliseconds maxWait)
{
    const QString clientId = QString::fromStdString(row["id"].get<std::string>());
    auto wait = enqueueAndWait(site, domain, std::move(row), std::move(op), maxWait);
    std::optional<Json> result = co_await std::move(wait);
    auto esito = creaEsito(site, domain, clientId, std::move(result));
    co_return co_await std::move(esito);
}

std::optional<Json> OfflineActions::finalResult(const QString &opId) const
{
    auto result = m_sync->result(opId);
    if (result && isFinal(*result))
        return result;
    return std::nullopt;
}

QCoro::Task<std::optional<Json>> OfflineActions::enqueueAndWait(QString site, QString domain, Json row, OutboxOp op,
                                                                std::chrono::milliseconds maxWait)
{
    const QString opId = op.opId();
    // The placeholder and its operation in one transaction; no kick: the wait below syncs.
    std::function<void(LocalStore::Batch &)> build = [domain, row = std::move(row), op = std::move(op)](LocalStore::Batch &b) {
        b.putRow(domain, row);
        b.enqueue(op);
    };
    auto write = store().batch(site, std::move(build));
    co_await std::move(write);

    QDeadlineTimer deadline(maxWait);
    // An operation queued while a pass runs goes out with the next one: at most two passes.
    for (int passes = 0; passes < 2;) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            break;
        auto bounded = withTimeout(m_sync->sync(site), std::chrono::milliseconds(remaining));
        bool done = false;
        try {
            done = (co_await std::move(bounded)).has_value();
        } catch (...) {
            // The record is stored and queued: a failing pass is no outcome, and the next pass
            // takes the operation out. Failing here would invite a second, duplicate create.
            diagnostic(QStringLiteral("OfflineActions: passaggio di sincronizzazione fallito: ") +
                       describeException(std::current_exception()));
            break;
        }
        if (!done)
            continue;  // the timer may fire a little early: wait out the rest on the same pass
        ++passes;
        if (auto result = finalResult(opId))
            co_return result;
    }
    co_return finalResult(opId);
}

QCoro::Task<CreateResult> OfflineActions::creaEsito(QString site, QString domain, QString clientId, std::optional<Json> result)
{
    // Only "applied", "conflict" and "rejected" are final; anything else is still on its way.
    if (!result || !isFinal(*result))
        co_return CreateResult{clientId, std::nullopt, 0, true, true};
    const Json &outcome = json::at(*result, "outcome");
    if (outcome == "applied") {
        const Json &number = json::at(*result, "number");
        co_return CreateResult{clientId, std::nullopt, number.is_number() ? json::truncateClamp(number.get<double>()) : 0, true,
                               false};
    }
    // Refused: the placeholder and its problem operations go, so nothing is left to fix.
    auto readIssues = store().issues(site);
    const QList<OutboxOp> issues = co_await std::move(readIssues);
    QStringList doomed;
    for (const OutboxOp &op : issues)
        if (json::at(op.payload(), "clientId") == utf8(clientId))
            doomed << op.opId();
    std::function<void(LocalStore::Batch &)> build = [domain, clientId, doomed](LocalStore::Batch &b) {
        b.deleteRow(domain, clientId);
        for (const QString &opId : doomed)
            b.deleteOp(opId);
    };
    auto remove = store().batch(site, std::move(build));
    co_await std::move(remove);
    const Json &reason = json::at(*result, "reason");
    const bool hasReason = reason.is_string() && !reason.get_ref<const std::string &>().empty();
    co_return CreateResult{
        clientId, hasReason ? QString::fromStdString(reason.get<std::string>()) : QStringLiteral("Operazione non riuscita."), 0,
        false, false};
}

// --- free booking times ------------------------------------------------------------------

namespace {

// "HH:mm" of a range as a wall-clock time of the day; "24:00" is the next midnight.
QDateTime rangeTime(const QDate &day, const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+):(\\d+)$"));
    const auto m = form.match(text);
    const int hours = m.hasMatch() ? m.captured(1).toInt() : -1;
    const int minutes = m.hasMatch() ? m.captured(2).toInt() : -1;
    if (hours < 0 || minutes < 0 || minutes > 59 || hours > 48)
        throw FormatError(QStringLiteral("Orario non valido: \"%1\"").arg(text));
    return ops::wallClock(day.addDays(hours / 24), QTime(hours % 24, minutes));
}

}  // namespace

QStringList localBookingSlots(const QList<BookingClosure> &closures, const QDate &day, qint64 durationMin,
                              const QList<BookingRow> &bookings, const BookingSettings &settings, const QDateTime &now)
{
    for (const BookingClosure &c : closures)
        if (c.covers(day))
            return {};
    if (settings.slotMinutes() <= 0)
        return {};  // no step, no slots (never an endless loop)
    static const char *const keys[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    const QString key = QLatin1String(keys[day.dayOfWeek() - 1]);
    const qint64 duration = durationMin * 60;
    const qint64 step = settings.slotMinutes() * 60;
    QStringList out;
    for (const TimeRange &range : rangesOf(settings.weekly(), key)) {
        if (range.from().isEmpty() || range.to().isEmpty())
            continue;
        const QDateTime end = rangeTime(day, range.to());
        for (QDateTime t = rangeTime(day, range.from()); t.addSecs(duration) <= end; t = t.addSecs(step)) {
            const QDateTime slotEnd = t.addSecs(duration);
            qint64 taken = 0;
            for (const BookingRow &b : bookings)
                if ((b.status() == QLatin1String("pending") || b.status() == QLatin1String("confirmed")) &&
                    b.startAt() < slotEnd && b.endAt() > t)
                    ++taken;
            if (t > now && taken < settings.capacity())
                out << t.toLocalTime().toString(QStringLiteral("HH:mm"));
        }
    }
    return out;
}

}  // namespace qv
