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

// Thrown by a row change: the savepoint around the operation undoes what it wrote, and the
// refusal is its answer.
struct Refused {
    QString reason;
};
// Thrown by a row change that finds nothing to do: undone like a refusal, but a success.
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

// The rules, run on the store's worker inside the caller's transaction. A refusal found before
// anything is written is returned; one found inside a row change is thrown (Refused), so that
// the savepoint around the operation undoes what it wrote.
class Rules {
public:
    Rules(LocalStore::Tx &tx, const QString &now) : tx(tx), now(now) {}

    ApplyResult dispatch(const QString &type, Json payload);

private:
    LocalStore::Tx &tx;
    const QString &now;

    // The id of the row named `id` (text, not empty): its own, or that of a row whose
    // "clientId" is `id`; nullopt when there is none.
    std::optional<QString> resolve(const QString &domain, const Json &id)
    {
        if (!id.is_string() || id.get_ref<const std::string &>().empty())
            return std::nullopt;
        return tx.resolveRowId(domain, QString::fromStdString(id.get_ref<const std::string &>()));
    }
    Json tables() { return ops::tableList(*tx.blob(QString::fromLatin1(ops::tablesBlob))); }
    QList<Json> openOrdersOf(const std::optional<QString> &tableId)
    {
        QList<Json> open;
        for (Json &row : tx.rows(QString::fromLatin1(ops::orders)))
            if (ops::isOpenTableOrder(row, tableId))
                open.append(std::move(row));
        return open;
    }
    // The client id of a create, or nullopt with the answer in `answer` when there is nothing
    // to create: no client id, or the placeholder (or the cloud's row that replaced it) exists.
    std::optional<QString> newRecord(const QString &domain, const Json &payload, ApplyResult &answer)
    {
        const auto clientId = clientIdOf(payload);
        if (!clientId) {
            answer = ApplyResult::refused(QStringLiteral("clientId mancante"));
            return std::nullopt;
        }
        if (resolve(domain, Json(utf8(*clientId)))) {
            answer = ApplyResult::success();
            return std::nullopt;
        }
        return clientId;
    }
    // Writes one changed row; the change may refuse (Refused) or leave it as it is (Unchanged).
    ApplyResult changeRow(const QString &domain, const QString &id, const std::function<Json(Json)> &change,
                          const QString &missing)
    {
        bool ran = false;
        tx.write([&](LocalStore::Batch &b) {
            b.mutateRow(domain, id, [&ran, &change](Json row) {
                ran = true;
                return change(std::move(row));
            });
        });
        return ran ? ApplyResult::success() : ApplyResult::refused(missing);  // the row went away
    }
    ApplyResult insertRow(const QString &domain, Json row)
    {
        tx.write([&](LocalStore::Batch &b) { b.putRow(domain, std::move(row)); });
        return ApplyResult::success();
    }

    ApplyResult setStatus(const QString &type, const Json &payload, bool ranked);
    ApplyResult comandaStampata(const Json &payload);
    ApplyResult ordinePagato(const Json &payload);
    ApplyResult tavoloConto(const Json &payload);
    ApplyResult tavoloChiudi(const Json &payload, bool everyTable);
    ApplyResult tavoloSposta(const Json &payload);
    ApplyResult ordineCrea(const Json &payload);
    ApplyResult tavoloComanda(const Json &payload);
    ApplyResult prenotazioneCrea(const Json &payload);
    ApplyResult appuntamentoCrea(const Json &payload);
};

ApplyResult Rules::dispatch(const QString &type, Json payload)
{
    const ops::OpType *t = ops::find(utf8(type));
    if (!t)
        return ApplyResult::success(QStringLiteral("solo inoltro"));
    if (payload.is_null())
        payload = Json::object();
    if (!payload.is_object())
        throw FormatError(QStringLiteral("il payload non è un oggetto JSON"));

    using R = ops::Rule;
    switch (t->rule) {
    case R::RankedStatus: return setStatus(type, payload, true);
    case R::PlainStatus: return setStatus(type, payload, false);
    case R::TicketPrinted: return comandaStampata(payload);
    case R::OrderPaid: return ordinePagato(payload);
    case R::BillRequest: return tavoloConto(payload);
    case R::CloseTable: return tavoloChiudi(payload, false);
    case R::CloseAllTables: return tavoloChiudi(payload, true);
    case R::MoveTable: return tavoloSposta(payload);
    case R::CreatePickupOrder: return ordineCrea(payload);
    case R::CreateTableOrder: return tavoloComanda(payload);
    case R::CreateReservation: return prenotazioneCrea(payload);
    case R::CreateBooking: return appuntamentoCrea(payload);
    }
    return ApplyResult::success(QStringLiteral("solo inoltro"));
}

// --- statuses ----------------------------------------------------------------------------

// The type's own status word, or the payload's; `ranked` never lets the status step back.
ApplyResult Rules::setStatus(const QString &type, const Json &payload, bool ranked)
{
    const ops::OpType &t = ops::entry(utf8(type));
    const QString domain = QString::fromLatin1(t.domain);
    const auto id = resolve(domain, json::at(payload, t.idKey));
    if (!id)
        return ApplyResult::refused(notFound);
    const auto word = t.fixedStatus ? std::optional<QString>(QString::fromLatin1(t.fixedStatus)) : statusWord(payload);
    if (!word)
        return ApplyResult::refused(missingStatus);
    const std::string rankDomain(t.domain);
    return changeRow(
        domain, *id,
        [&](Json row) {
            return ranked ? rankedStatus(std::move(row), *word, rankDomain) : ops::withStatus(std::move(row), *word);
        },
        notFound);
}

ApplyResult Rules::comandaStampata(const Json &payload)
{
    const QString id = ops::textForm(json::at(payload, "ticketId"));
    const std::string at = utf8(now);
    tx.write([&](LocalStore::Batch &b) {
        b.mutateRow(QString::fromLatin1(ops::tickets), id, [&at](Json row) {
            row["printedAt"] = at;
            return row;
        });
    });
    return ApplyResult::success();  // a missing ticket is left alone
}

ApplyResult Rules::ordinePagato(const Json &payload)
{
    const QString missing = QStringLiteral("Ordine non trovato in locale");
    const QString domain = QString::fromLatin1(ops::orders);
    const auto id = resolve(domain, json::at(payload, "orderId"));
    if (!id)
        return ApplyResult::refused(missing);
    const bool paid = json::at(payload, "paid") != false;
    return changeRow(
        domain, *id, [&](Json row) { return ops::withPaid(std::move(row), paid, now); }, missing);
}

// --- tables ------------------------------------------------------------------------------

ApplyResult Rules::tavoloConto(const Json &payload)
{
    const QString id = ops::textForm(json::at(payload, "tableId"));
    const Json value = json::at(payload, "requested") == false ? Json() : Json(utf8(now));
    tx.write([&](LocalStore::Batch &b) {
        b.mutateBlob(QString::fromLatin1(ops::tablesBlob),
                     [&](Json blob) { return ops::changedTables(blob, id, "billRequestedAt", value); });
    });
    return ApplyResult::success();
}

ApplyResult Rules::tavoloChiudi(const Json &payload, bool everyTable)
{
    const bool paid = json::at(payload, "paid") != false;
    const std::optional<QString> tableId =
        everyTable ? std::nullopt : std::optional<QString>(ops::textForm(json::at(payload, "tableId")));
    const QList<Json> open = openOrdersOf(tableId);
    tx.write([&](LocalStore::Batch &b) { ops::closeOrders(b, open, tableId, paid, now); });
    return ApplyResult::success();
}

ApplyResult Rules::tavoloSposta(const Json &payload)
{
    const QString from = ops::textForm(json::at(payload, "fromTableId"));
    const QString to = ops::textForm(json::at(payload, "toTableId"));
    const Json destination = ops::findTable(tables(), to);
    if (destination.is_null())
        return ApplyResult::refused(QStringLiteral("Tavolo di destinazione non trovato"));
    const QList<Json> open = openOrdersOf(from);
    const Json label = json::at(destination, "label");
    const Json roomId = json::at(destination, "roomId");
    tx.write([&](LocalStore::Batch &b) {
        ops::moveOrders(b, open, from, to, label, roomId);
        b.mutateBlob(QString::fromLatin1(ops::tablesBlob),
                     [&](Json blob) { return ops::changedTables(blob, from, "billRequestedAt", Json()); });
    });
    return ApplyResult::success();
}

// --- creates -----------------------------------------------------------------------------

ApplyResult Rules::ordineCrea(const Json &payload)
{
    const QString domain = QString::fromLatin1(ops::orders);
    ApplyResult answer;
    const auto fresh = newRecord(domain, payload, answer);
    if (!fresh)
        return answer;
    const QString &clientId = *fresh;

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
    const std::string at = utf8(now);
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
    return insertRow(domain, std::move(row));
}

ApplyResult Rules::tavoloComanda(const Json &payload)
{
    const QString domain = QString::fromLatin1(ops::orders);
    ApplyResult answer;
    const auto fresh = newRecord(domain, payload, answer);
    if (!fresh)
        return answer;
    const QString &clientId = *fresh;

    const Json &tableId = json::at(payload, "tableId");
    const Json allTables = tables();
    const Json table = tableId.is_null() ? Json() : ops::findTable(allTables, ops::textForm(tableId));
    if (table.is_null())
        return ApplyResult::refused(QStringLiteral("Tavolo non trovato"));

    const std::shared_ptr<const Json> catalogBlob = tx.blob(QString::fromLatin1(ops::catalogBlob));
    const Json &catalog = *catalogBlob;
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
        return ApplyResult::refused(QStringLiteral("Nessuna voce del menù riconosciuta"));

    const Json &label = json::at(table, "label");
    const Json &asked = json::at(payload, "name");
    const QString ownName = asked.is_string() ? QString::fromStdString(asked.get<std::string>()) : QString();
    const QString name =
        ownName.trimmed().isEmpty() ? QStringLiteral("Tavolo ") + (label.is_null() ? QString() : ops::textForm(label)) : ownName;
    const std::string at = utf8(now);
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
    return insertRow(domain, std::move(row));
}

ApplyResult Rules::prenotazioneCrea(const Json &payload)
{
    const QString domain = QString::fromLatin1(ops::reservations);
    ApplyResult answer;
    const auto fresh = newRecord(domain, payload, answer);
    if (!fresh)
        return answer;
    const QString &clientId = *fresh;
    const auto start = ops::localDateTime(ops::textForm(json::at(payload, "date")), ops::textForm(json::at(payload, "time")));
    if (!start)
        return ApplyResult::refused(QStringLiteral("Data non valida"));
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
             {"createdAt", utf8(now)}};
    return insertRow(domain, std::move(row));
}

ApplyResult Rules::appuntamentoCrea(const Json &payload)
{
    const QString domain = QString::fromLatin1(ops::bookings);
    ApplyResult answer;
    const auto fresh = newRecord(domain, payload, answer);
    if (!fresh)
        return answer;
    const QString &clientId = *fresh;
    const auto start = ops::localDateTime(ops::textForm(json::at(payload, "date")), ops::textForm(json::at(payload, "time")));
    if (!start)
        return ApplyResult::refused(QStringLiteral("Data non valida"));

    const std::shared_ptr<const Json> catalogBlob = tx.blob(QString::fromLatin1(ops::catalogBlob));
    const Json &catalog = *catalogBlob;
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
             {"createdAt", utf8(now)}};
    return insertRow(domain, std::move(row));
}

}  // namespace

OpApplier::OpApplier(LocalStore &store, std::shared_ptr<const Clock> clock)
    : m_store(store), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
{}

namespace {

ApplyResult applyWith(LocalStore::Tx &tx, const QString &type, const Json &payload, const QString &now)
{
    std::optional<ApplyResult> result;
    try {
        tx.savepoint([&] { result = Rules(tx, now).dispatch(type, payload); });
    } catch (const Refused &r) {
        return ApplyResult::refused(r.reason);
    } catch (const Unchanged &) {
        return ApplyResult::success();
    } catch (const FormatError &e) {
        return ApplyResult::refused(QStringLiteral("Dati dell'operazione non validi: ") + e.message());
    } catch (...) {
        return ApplyResult::refused(QStringLiteral("Errore locale: ") + describeException(std::current_exception()));
    }
    return *result;
}

struct Applying {
    QString type;
    Json payload;
    QString now;
    ApplyResult result;
};

}  // namespace

ApplyResult OpApplier::applyIn(LocalStore::Tx &tx, const QString &type, const Json &payload, const QString &now) const
{
    return applyWith(tx, type, payload, now);
}

QCoro::Task<ApplyResult> OpApplier::apply(QString site, QString type, Json payload)
{
    auto state = std::make_shared<Applying>(Applying{std::move(type), std::move(payload), toIsoUtc(m_clock->now()), {}});
    std::function<void(LocalStore::Tx &)> work = [state](LocalStore::Tx &tx) {
        state->result = applyWith(tx, state->type, state->payload, state->now);
    };
    try {
        auto running = m_store.transact(std::move(site), std::move(work));
        co_await std::move(running);
    } catch (...) {
        co_return ApplyResult::refused(QStringLiteral("Errore locale: ") + describeException(std::current_exception()));
    }
    co_return state->result;
}

}  // namespace qv
