#include "offline/op_applier.h"

#include "base/async.h"
#include "base/iso_time.h"
#include "offline/local_store.h"
#include "offline/op_catalog.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace qv {

namespace {

// Thrown by a row change on the store's worker: the transaction rolls back, nothing is written,
// and the refusal reaches apply() through the store's task.
struct Refused {
    QString reason;
};
// Thrown by a row change that finds nothing to do: rolled back like a refusal, but a success.
struct Unchanged {};

const QString notFound = QStringLiteral("Non trovato in locale");

std::string utf8(const QString &s) { return s.toStdString(); }

// A value of the payload copied as given; absent or null gives `fallback`.
Json given(const Json &object, const char *key, Json fallback = Json())
{
    const Json &v = json::at(object, key);
    return v.is_null() ? fallback : v;
}

// The client id of a create: text; absent, null or empty gives nullopt; another type fails.
std::optional<QString> clientIdOf(const Json &payload)
{
    const auto id = json::optText(payload, "clientId");
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

// The status word a payload asks for: text that is not empty, never a literal "null".
std::optional<QString> statusWord(const Json &payload)
{
    const Json &word = json::at(payload, "status");
    if (!word.is_string() || word.get_ref<const std::string &>().empty())
        return std::nullopt;
    return QString::fromStdString(word.get_ref<const std::string &>());
}

const QString missingStatus = QStringLiteral("Stato mancante o non valido");

// The status rule that never steps back; runs on the store's worker with the fresh row.
Json rankedStatus(Json row, const QString &word, const std::string &domain)
{
    const Json &stored = json::at(row, "status");
    const QString current = stored.is_null() ? QStringLiteral("new") : ops::textForm(stored);
    if (current == word)
        throw Unchanged{};
    if (current == QLatin1String("canceled"))
        throw Refused{QStringLiteral("Annullato nel frattempo")};
    if (word == QLatin1String("canceled")) {
        if (current == QLatin1String(ops::finalStatus(domain)))
            throw Refused{QStringLiteral("Già completato")};
    } else {
        const auto from = ops::statusRank(domain, current);
        const auto to = ops::statusRank(domain, word);
        if (from && to && *to <= *from)
            throw Unchanged{};
    }
    return ops::withStatus(std::move(row), word);
}

struct Verdict {
    bool ran = false;
};

QCoro::Task<ApplyResult> settle(QCoro::Task<void> write, std::shared_ptr<Verdict> verdict, QString missing)
{
    try {
        co_await std::move(write);
    } catch (const Refused &r) {
        co_return ApplyResult::refused(r.reason);
    } catch (const Unchanged &) {
        co_return ApplyResult::success();
    }
    if (!verdict->ran)  // the row went away between the look-up and the write
        co_return ApplyResult::refused(missing);
    co_return ApplyResult::success();
}

// One line of a table order priced from the hub's dish; adds to `total` when it has a price.
Json pricedLine(const Json &item, const Json &dish, qint64 &total)
{
    const auto quantityValue = json::optNumber(item, "quantity");
    const qint64 quantity = quantityValue ? qint64(std::llround(*quantityValue)) : 1;

    Json size;
    Json extras = Json::array();
    QStringList removals;
    const Json &choice = json::at(item, "choice");
    const Json &options = json::at(dish, "options");
    if (choice.is_object() && options.is_object()) {
        const Json &sizeId = json::at(choice, "sizeId");
        for (const Json &s : json::lenientArray(options, "sizes")) {
            if (s.is_object() && !sizeId.is_null() && json::at(s, "id") == sizeId) {
                size = s;
                break;
            }
        }
        const QStringList extraIds = json::textList(choice, "extraIds");
        for (const Json &e : json::lenientArray(options, "extras"))
            if (e.is_object() && json::at(e, "id").is_string() && extraIds.contains(ops::textForm(json::at(e, "id"))))
                extras.push_back(e);
    }
    if (choice.is_object())
        removals = json::textList(choice, "removals");

    std::optional<qint64> unit = size.is_object() ? json::optCents(size, "priceCents") : std::nullopt;
    if (!unit)
        unit = json::optCents(dish, "priceCents");
    std::optional<qint64> linePrice;
    if (unit) {
        linePrice = *unit;
        for (const Json &e : extras)
            *linePrice += json::cents(e, "priceCents", 0);
        total += quantity * *linePrice;
    }

    Json choices;
    if (size.is_object() || !extras.empty() || !removals.isEmpty()) {
        choices = Json::object();
        if (size.is_object())
            choices["size"] = size;
        if (!extras.empty())
            choices["extras"] = extras;
        if (!removals.isEmpty()) {
            Json list = Json::array();
            for (const QString &r : std::as_const(removals))
                list.push_back(utf8(r));
            choices["removals"] = std::move(list);
        }
    }
    return Json{{"id", utf8(newUuid())},
                {"menuItemId", json::at(dish, "menuItemId")},
                {"name", json::at(dish, "name")},
                {"quantity", quantity},
                {"unit", "pezzo"},
                {"priceCents", linePrice ? Json(*linePrice) : Json()},
                {"note", given(item, "note")},
                {"extras", std::move(choices)}};
}

}  // namespace

OpApplier::OpApplier(LocalStore &store, std::shared_ptr<const Clock> clock)
    : m_store(store), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
{}

QString OpApplier::now() const { return toIsoUtc(m_clock->now()); }

QCoro::Task<ApplyResult> OpApplier::apply(QString site, QString type, Json payload)
{
    try {
        auto work = dispatch(std::move(site), std::move(type), std::move(payload));
        co_return co_await std::move(work);
    } catch (const FormatError &e) {
        co_return ApplyResult::refused(QStringLiteral("Dati dell'operazione non validi: ") + e.message());
    } catch (...) {
        co_return ApplyResult::refused(QStringLiteral("Errore locale: ") + describeException(std::current_exception()));
    }
}

namespace {

QCoro::Task<void> committing(QCoro::Task<void> write, std::shared_ptr<bool> committed)
{
    co_await std::move(write);
    if (committed)
        *committed = true;
}

}  // namespace

QCoro::Task<void> OpApplier::write(QString site, std::function<void(LocalStore::Batch &)> build)
{
    if (!m_rider)
        return m_store.batch(std::move(site), std::move(build));
    std::shared_ptr<RiderState> rider = m_rider;
    std::function<void(LocalStore::Batch &)> both = [build = std::move(build), rider](LocalStore::Batch &b) {
        build(b);
        rider->writes(b);
    };
    auto committed = std::shared_ptr<bool>(rider, &rider->committed);
    return committing(m_store.batchUnsynced(std::move(site), std::move(both)), std::move(committed));
}

// Not a coroutine: the rider is in place while the dispatch records its writes, which happens
// before its first suspension only for some operations, so it stays until the work is done.
QCoro::Task<ApplyResult> OpApplier::apply(QString site, QString type, Json payload, Rider rider)
{
    if (m_rider)
        throw std::logic_error("OpApplier::apply with a rider while another runs");
    m_rider = std::make_shared<RiderState>(RiderState{std::move(rider), false});
    auto work = apply(site, std::move(type), std::move(payload));
    return riding(std::move(work), std::move(site));
}

QCoro::Task<ApplyResult> OpApplier::riding(QCoro::Task<ApplyResult> work, QString site)
{
    const ApplyResult result = co_await std::move(work);  // apply() never throws
    const std::shared_ptr<RiderState> rider = std::exchange(m_rider, {});
    if (!rider->committed) {
        auto alone = m_store.batchUnsynced(site, rider->writes);
        co_await std::move(alone);
    }
    co_return result;
}

QCoro::Task<ApplyResult> OpApplier::dispatch(QString site, QString type, Json payload)
{
    const ops::OpType *t = ops::find(utf8(type));
    if (!t)
        co_return ApplyResult::success(QStringLiteral("solo inoltro"));
    if (payload.is_null())
        payload = Json::object();
    if (!payload.is_object())
        throw FormatError(QStringLiteral("il payload non è un oggetto JSON"));

    using R = ops::Rule;
    std::optional<QCoro::Task<ApplyResult>> work;
    switch (t->rule) {
    case R::RankedStatus: work.emplace(setStatus(site, type, payload, true)); break;
    case R::PlainStatus: work.emplace(setStatus(site, type, payload, false)); break;
    case R::TicketPrinted: work.emplace(comandaStampata(site, payload)); break;
    case R::OrderPaid: work.emplace(ordinePagato(site, payload)); break;
    case R::BillRequest: work.emplace(tavoloConto(site, payload)); break;
    case R::CloseTable: work.emplace(tavoloChiudi(site, payload, false)); break;
    case R::CloseAllTables: work.emplace(tavoloChiudi(site, payload, true)); break;
    case R::MoveTable: work.emplace(tavoloSposta(site, payload)); break;
    case R::CreatePickupOrder: work.emplace(ordineCrea(site, payload)); break;
    case R::CreateTableOrder: work.emplace(tavoloComanda(site, payload)); break;
    case R::CreateReservation: work.emplace(prenotazioneCrea(site, payload)); break;
    case R::CreateBooking: work.emplace(appuntamentoCrea(site, payload)); break;
    }
    co_return co_await std::move(*work);
}

// --- look-ups ----------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> OpApplier::resolve(QString site, QString domain, Json id)
{
    if (!id.is_string() || id.get_ref<const std::string &>().empty())
        co_return std::nullopt;
    auto found = m_store.resolveRowId(site, domain, QString::fromStdString(id.get_ref<const std::string &>()));
    co_return co_await std::move(found);
}

QCoro::Task<Json> OpApplier::tables(QString site)
{
    auto blob = m_store.blob(site, QString::fromLatin1(ops::tablesBlob));
    co_return ops::tableList(co_await std::move(blob));
}

QCoro::Task<QList<Json>> OpApplier::openOrdersOf(QString site, std::optional<QString> tableId)
{
    auto all = m_store.rows(site, QString::fromLatin1(ops::orders));
    QList<Json> open;
    for (Json &row : co_await std::move(all))
        if (ops::isOpenTableOrder(row, tableId))
            open.append(std::move(row));
    co_return open;
}

QCoro::Task<OpApplier::NewRecord> OpApplier::newRecord(QString site, QString domain, Json payload)
{
    const auto clientId = clientIdOf(payload);
    if (!clientId)
        co_return NewRecord{std::nullopt, ApplyResult::refused(QStringLiteral("clientId mancante"))};
    // The placeholder, or the cloud's row that replaced it: either means already created.
    auto existing = resolve(site, domain, Json(utf8(*clientId)));
    if (co_await std::move(existing))
        co_return NewRecord{std::nullopt, ApplyResult::success()};
    co_return NewRecord{clientId, {}};
}

// Not a coroutine: `change` may be a lambda temporary (GCC 12 destroys those twice when they
// become a coroutine's parameter).
QCoro::Task<ApplyResult> OpApplier::changeRow(QString site, QString domain, QString id, std::function<Json(Json)> change,
                                              QString missing)
{
    auto verdict = std::make_shared<Verdict>();
    std::function<Json(Json)> counted = [verdict, change = std::move(change)](Json row) {
        verdict->ran = true;
        return change(std::move(row));
    };
    std::function<void(LocalStore::Batch &)> build = [domain, id, counted](LocalStore::Batch &b) {
        b.mutateRow(domain, id, counted);
    };
    return settle(write(std::move(site), std::move(build)), std::move(verdict), missing);
}

// --- statuses ----------------------------------------------------------------------------

// The type's own status word, or the payload's; `ranked` never lets the status step back.
QCoro::Task<ApplyResult> OpApplier::setStatus(QString site, QString type, Json payload, bool ranked)
{
    const ops::OpType &t = ops::entry(utf8(type));
    const QString domain = QString::fromLatin1(t.domain);
    auto found = resolve(site, domain, json::at(payload, t.idKey));
    const auto id = co_await std::move(found);
    if (!id)
        co_return ApplyResult::refused(notFound);
    const auto word = t.fixedStatus ? std::optional<QString>(QString::fromLatin1(t.fixedStatus)) : statusWord(payload);
    if (!word)
        co_return ApplyResult::refused(missingStatus);
    std::function<Json(Json)> change = [word = *word, domain = std::string(t.domain), ranked](Json row) {
        return ranked ? rankedStatus(std::move(row), word, domain) : ops::withStatus(std::move(row), word);
    };
    auto write = changeRow(site, domain, *id, std::move(change), notFound);
    co_return co_await std::move(write);
}

QCoro::Task<ApplyResult> OpApplier::comandaStampata(QString site, Json payload)
{
    const QString id = ops::textForm(json::at(payload, "ticketId"));
    std::function<void(LocalStore::Batch &)> build = [id, at = utf8(now())](LocalStore::Batch &b) {
        b.mutateRow(QString::fromLatin1(ops::tickets), id, [at](Json row) {
            row["printedAt"] = at;
            return row;
        });
    };
    auto write = this->write(site, std::move(build));
    co_await std::move(write);  // a missing ticket is left alone
    co_return ApplyResult::success();
}

QCoro::Task<ApplyResult> OpApplier::ordinePagato(QString site, Json payload)
{
    const QString missing = QStringLiteral("Ordine non trovato in locale");
    const QString domain = QString::fromLatin1(ops::orders);
    auto found = resolve(site, domain, json::at(payload, "orderId"));
    const auto id = co_await std::move(found);
    if (!id)
        co_return ApplyResult::refused(missing);
    const bool paid = json::at(payload, "paid") != false;
    std::function<Json(Json)> change = [paid, at = now()](Json row) { return ops::withPaid(std::move(row), paid, at); };
    auto write = changeRow(site, domain, *id, std::move(change), missing);
    co_return co_await std::move(write);
}

// --- tables ------------------------------------------------------------------------------

QCoro::Task<ApplyResult> OpApplier::tavoloConto(QString site, Json payload)
{
    const QString id = ops::textForm(json::at(payload, "tableId"));
    const Json value = json::at(payload, "requested") == false ? Json() : Json(utf8(now()));
    std::function<void(LocalStore::Batch &)> build = [id, value](LocalStore::Batch &b) {
        b.mutateBlob(QString::fromLatin1(ops::tablesBlob),
                     [id, value](Json blob) { return ops::changedTables(blob, id, "billRequestedAt", value); });
    };
    auto write = this->write(site, std::move(build));
    co_await std::move(write);
    co_return ApplyResult::success();
}

QCoro::Task<ApplyResult> OpApplier::tavoloChiudi(QString site, Json payload, bool everyTable)
{
    const bool paid = json::at(payload, "paid") != false;
    const std::optional<QString> tableId =
        everyTable ? std::nullopt : std::optional<QString>(ops::textForm(json::at(payload, "tableId")));
    auto read = openOrdersOf(site, tableId);
    const QList<Json> open = co_await std::move(read);
    std::function<void(LocalStore::Batch &)> build = [open, tableId, paid, at = now()](LocalStore::Batch &b) {
        ops::closeOrders(b, open, tableId, paid, at);
    };
    auto write = this->write(site, std::move(build));
    co_await std::move(write);
    co_return ApplyResult::success();
}

QCoro::Task<ApplyResult> OpApplier::tavoloSposta(QString site, Json payload)
{
    const QString from = ops::textForm(json::at(payload, "fromTableId"));
    const QString to = ops::textForm(json::at(payload, "toTableId"));
    auto readTables = tables(site);
    const Json destination = ops::findTable(co_await std::move(readTables), to);
    if (destination.is_null())
        co_return ApplyResult::refused(QStringLiteral("Tavolo di destinazione non trovato"));
    auto readOrders = openOrdersOf(site, from);
    const QList<Json> open = co_await std::move(readOrders);
    const Json label = json::at(destination, "label");
    const Json roomId = json::at(destination, "roomId");
    std::function<void(LocalStore::Batch &)> build = [open, from, to, label, roomId](LocalStore::Batch &b) {
        ops::moveOrders(b, open, from, to, label, roomId);
        b.mutateBlob(QString::fromLatin1(ops::tablesBlob),
                     [from](Json blob) { return ops::changedTables(blob, from, "billRequestedAt", Json()); });
    };
    auto write = this->write(site, std::move(build));
    co_await std::move(write);
    co_return ApplyResult::success();
}

// --- creates -----------------------------------------------------------------------------

QCoro::Task<ApplyResult> OpApplier::insertRow(QString site, QString domain, Json row)
{
    std::function<void(LocalStore::Batch &)> build = [domain, row = std::move(row)](LocalStore::Batch &b) {
        b.putRow(domain, row);
    };
    auto write = this->write(std::move(site), std::move(build));
    co_await std::move(write);
    co_return ApplyResult::success();
}

QCoro::Task<ApplyResult> OpApplier::ordineCrea(QString site, Json payload)
{
    const QString domain = QString::fromLatin1(ops::orders);
    auto gate = newRecord(site, domain, payload);
    const NewRecord fresh = co_await std::move(gate);
    if (!fresh.clientId)
        co_return fresh.answer;
    const QString &clientId = *fresh.clientId;

    const auto requested = ops::localDateTime(ops::textOr(payload, "requestedForDate", QString()),
                                              ops::textOr(payload, "requestedForTime", QStringLiteral("09:00")));
    Json items = Json::array();
    for (const Json &item : json::array(payload, "items")) {
        if (!item.is_object())
            continue;
        items.push_back(Json{{"id", utf8(newUuid())},
                             {"productId", given(item, "productId")},
                             {"name", given(item, "name")},
                             {"quantity", given(item, "quantity", 1)},
                             {"unit", given(item, "unit", "pezzo")},
                             {"priceCents", nullptr},
                             {"extras", nullptr},
                             {"note", given(item, "note")}});
    }
    const std::string at = utf8(now());
    Json row{{"id", utf8(clientId)},
             {"clientId", utf8(clientId)},
             {"number", 0},
             {"name", given(payload, "name", "Cliente")},
             {"phone", given(payload, "phone", "")},
             {"fulfillment", "pickup"},
             {"requestedFor", requested ? utf8(toIsoUtc(*requested)) : at},
             {"status", "confirmed"},
             {"source", "manual"},
             {"note", given(payload, "note")},
             {"totalCents", nullptr},
             {"createdAt", at},
             {"items", std::move(items)}};
    auto insert = insertRow(site, domain, std::move(row));
    co_return co_await std::move(insert);
}

QCoro::Task<ApplyResult> OpApplier::tavoloComanda(QString site, Json payload)
{
    const QString domain = QString::fromLatin1(ops::orders);
    auto gate = newRecord(site, domain, payload);
    const NewRecord fresh = co_await std::move(gate);
    if (!fresh.clientId)
        co_return fresh.answer;
    const QString &clientId = *fresh.clientId;

    const Json &tableId = json::at(payload, "tableId");
    auto readTables = tables(site);
    const Json allTables = co_await std::move(readTables);
    const Json table = tableId.is_null() ? Json() : ops::findTable(allTables, ops::textForm(tableId));
    if (table.is_null())
        co_return ApplyResult::refused(QStringLiteral("Tavolo non trovato"));

    auto readCatalog = m_store.blob(site, QString::fromLatin1(ops::catalogBlob));
    const Json catalog = co_await std::move(readCatalog);
    std::map<QString, Json> menu;
    if (catalog.is_object())
        for (const Json &dish : json::lenientArray(catalog, "menu"))
            if (dish.is_object())
                menu[ops::textForm(json::at(dish, "menuItemId"))] = dish;

    qint64 total = 0;
    Json lines = Json::array();
    for (const Json &item : json::array(payload, "items")) {
        if (!item.is_object())
            continue;
        const Json &product = json::at(item, "productId");
        QString key = product.is_null() ? QString() : ops::textForm(product);
        if (key.startsWith(QLatin1String("menu:")))
            key = key.mid(5);
        const auto dish = menu.find(key);
        if (dish == menu.end())
            continue;
        lines.push_back(pricedLine(item, dish->second, total));
    }
    if (lines.empty())
        co_return ApplyResult::refused(QStringLiteral("Nessuna voce del menù riconosciuta"));

    const Json &label = json::at(table, "label");
    const Json &asked = json::at(payload, "name");
    const QString ownName = asked.is_string() ? QString::fromStdString(asked.get<std::string>()) : QString();
    const QString name =
        ownName.trimmed().isEmpty() ? QStringLiteral("Tavolo ") + (label.is_null() ? QString() : ops::textForm(label)) : ownName;
    const std::string at = utf8(now());
    Json row{{"id", utf8(clientId)},
             {"clientId", utf8(clientId)},
             {"number", 0},
             {"name", utf8(name)},
             {"phone", ""},
             {"fulfillment", "table"},
             {"tableId", tableId},
             {"table", Json{{"id", json::at(table, "id")}, {"label", label}, {"roomId", json::at(table, "roomId")}}},
             {"requestedFor", at},
             {"status", "confirmed"},
             {"source", "waiter"},
             {"note", given(payload, "note")},
             {"totalCents", total},
             {"createdAt", at},
             {"items", std::move(lines)}};
    auto insert = insertRow(site, domain, std::move(row));
    co_return co_await std::move(insert);
}

QCoro::Task<ApplyResult> OpApplier::prenotazioneCrea(QString site, Json payload)
{
    const QString domain = QString::fromLatin1(ops::reservations);
    auto gate = newRecord(site, domain, payload);
    const NewRecord fresh = co_await std::move(gate);
    if (!fresh.clientId)
        co_return fresh.answer;
    const QString &clientId = *fresh.clientId;
    const auto start = ops::localDateTime(ops::textForm(json::at(payload, "date")), ops::textForm(json::at(payload, "time")));
    if (!start)
        co_return ApplyResult::refused(QStringLiteral("Data non valida"));
    Json row{{"id", utf8(clientId)},
             {"clientId", utf8(clientId)},
             {"startAt", utf8(toIsoUtc(*start))},
             {"endAt", utf8(toIsoUtc(start->addSecs(90 * 60)))},
             {"partySize", given(payload, "partySize", 2)},
             {"serviceId", given(payload, "serviceId")},
             {"serviceLabel", ""},
             {"areaId", given(payload, "areaId")},
             {"name", given(payload, "name", "")},
             {"phone", given(payload, "phone", "")},
             {"email", given(payload, "email")},
             {"note", given(payload, "note")},
             {"status", "confirmed"},
             {"source", "manual"},
             {"createdAt", utf8(now())}};
    auto insert = insertRow(site, domain, std::move(row));
    co_return co_await std::move(insert);
}

QCoro::Task<ApplyResult> OpApplier::appuntamentoCrea(QString site, Json payload)
{
    const QString domain = QString::fromLatin1(ops::bookings);
    auto gate = newRecord(site, domain, payload);
    const NewRecord fresh = co_await std::move(gate);
    if (!fresh.clientId)
        co_return fresh.answer;
    const QString &clientId = *fresh.clientId;
    const auto start = ops::localDateTime(ops::textForm(json::at(payload, "date")), ops::textForm(json::at(payload, "time")));
    if (!start)
        co_return ApplyResult::refused(QStringLiteral("Data non valida"));

    auto readCatalog = m_store.blob(site, QString::fromLatin1(ops::catalogBlob));
    const Json catalog = co_await std::move(readCatalog);
    const Json &serviceId = json::at(payload, "serviceId");
    Json service;
    if (catalog.is_object())
        for (const Json &s : json::lenientArray(catalog, "bookingServices"))
            if (s.is_object() && json::at(s, "id") == serviceId) {
                service = s;
                break;
            }
    const Json &duration = json::at(service, "durationMin");
    const qint64 minutes = duration.is_number() ? json::truncateClamp(duration.get<double>()) : 30;
    const Json &serviceName = json::at(service, "name");

    Json row{{"id", utf8(clientId)},
             {"clientId", utf8(clientId)},
             {"startAt", utf8(toIsoUtc(*start))},
             {"endAt", utf8(toIsoUtc(start->addSecs(minutes * 60)))},
             {"name", given(payload, "name", "")},
             {"phone", given(payload, "phone", "")},
             {"email", given(payload, "email")},
             {"note", given(payload, "note")},
             {"status", "confirmed"},
             {"source", "manual"},
             {"service",
              Json{{"id", serviceId}, {"name", serviceName.is_string() ? serviceName : Json("")}, {"durationMin", minutes}}},
             {"createdAt", utf8(now())}};
    auto insert = insertRow(site, domain, std::move(row));
    co_return co_await std::move(insert);
}

}  // namespace qv
