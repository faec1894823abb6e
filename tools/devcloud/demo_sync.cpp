// The demo sites' data and the synchronisation endpoints that serve it and change it as the
// client's queued operations arrive:
//   GET /api/me/sites/{siteId}/sync and POST /api/me/sites/{siteId}/sync/ops

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "demo_agenda.h"
#include "demo_sync.h"
#include "demo_tavoli.h"

using namespace devcloud;

namespace {

const char *kDomains[] = {"orders", "tickets", "bookings", "reservations"};

std::string iso(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString(); }

// Today at a local time, as UTC text.
std::string today(int hour, int minute) { return iso(QDateTime(QDate::currentDate(), QTime(hour, minute))); }

std::string randomKey()
{
    QByteArray raw(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    return raw.toHex().toStdString();
}

Json option(const char *id, const char *name, int cents) { return Json{{"id", id}, {"name", name}, {"priceCents", cents}}; }

Json dish(const char *id, const char *name, const char *category, int cents, Json sizes = Json::array(),
          Json extras = Json::array(), Json removals = Json::array())
{
    return Json{{"menuItemId", id},     {"name", name},
                {"description", ""},    {"priceCents", cents},
                {"category", category}, {"options", {{"sizes", sizes}, {"extras", extras}, {"removals", removals}}},
                {"photo", nullptr}};
}

Json orderLine(const Json &dishJson, int quantity, Json note = nullptr)
{
    return Json{{"id", "l-" + randomKey().substr(0, 8)},
                {"menuItemId", dishJson.at("menuItemId")},
                {"name", dishJson.at("name")},
                {"quantity", quantity},
                {"unit", "pezzo"},
                {"priceCents", dishJson.at("priceCents")},
                {"note", note},
                {"extras", nullptr}};
}

// The restaurant's kitchen departments: drinks go to the bar, everything else to the kitchen.
Json demoDepartments() { return Json::array({Json{{"id", "cucina"}, {"name", "Cucina"}}, Json{{"id", "bar"}, {"name", "Bar"}}}); }

const char *departmentOfLine(Site &s, const Json &line)
{
    const Json *d = s.dish(textAt(line, "menuItemId"));
    return d && textAt(*d, "category") == "Bevande" ? "bar" : "cucina";
}

std::string choiceLabel(const Json &extras);

// A table order and one kitchen ticket per department it reaches; gives the tickets' ids by
// department.
std::map<std::string, std::string> addTableOrder(Site &s, const std::string &tableId, Json items, const std::string &clientId,
                                                 Json note, const std::string &at)
{
    const Json *t = s.table(tableId);
    const std::string label = t ? textAt(*t, "label") : tableId;
    qint64 total = 0;
    for (const auto &line : items)
        if (line["priceCents"].is_number())
            total += line["quantity"].get<qint64>() * line["priceCents"].get<qint64>();
    const std::string id = s.newId("ord-");
    const qint64 number = s.nextNumber++;
    s.put("orders",
          Json{{"id", id},
               {"clientId", clientId},
               {"number", number},
               {"name", "Tavolo " + label},
               {"phone", ""},
               {"fulfillment", "table"},
               {"tableId", tableId},
               {"table", {{"id", tableId}, {"label", label}, {"roomId", t ? (*t)["roomId"] : Json()}}},
               {"requestedFor", at},
               {"status", "confirmed"},
               {"source", "waiter"},
               {"note", note},
               {"totalCents", total},
               {"createdAt", at},
               {"items", items}});
    std::map<std::string, std::string> ticketIds;
    for (const Json &department : demoDepartments()) {
        const std::string departmentId = textAt(department, "id");
        Json ticketItems = Json::array();
        for (const auto &line : items)
            if (departmentOfLine(s, line) == departmentId) {
                // The kitchen reads the choices with the line's note.
                const std::string label = choiceLabel(line["extras"]);
                Json note = line["note"];
                if (!label.empty())
                    note = note.is_string() && !note.get<std::string>().empty() ? label + " \u2014 " + note.get<std::string>() : label;
                ticketItems.push_back(
                    Json{{"name", line["name"]}, {"quantity", line["quantity"]}, {"note", note}, {"extras", line["extras"]}});
            }
        if (ticketItems.empty())
            continue;
        const std::string ticketId = s.newId("tk-");
        ticketIds[departmentId] = ticketId;
        s.put("tickets",
              Json{{"id", ticketId},
                   {"status", "new"},
                   {"createdAt", at},
                   {"items", ticketItems},
                   {"departmentId", departmentId},
                   {"departmentName", department["name"]},
                   // The order's client id: the cash desk skips a ticket whose order it printed offline.
                   {"order", {{"id", id}, {"clientId", clientId}, {"number", number}, {"tableLabel", label}, {"note", note}}}});
    }
    return ticketIds;
}

// The kitchen display's demo: orders of the last half hour whose kitchen tickets are at every
// step, two of them printed; one order's wine is on the bar's ticket, which the kitchen's
// account does not see (the owner, whose member lists both departments, does).
void addKitchenRush(Site &s)
{
    const QDateTime now = QDateTime::currentDateTime();
    auto d = [&](const char *id) { return *s.dish(id); };
    const struct {
        const char *table;
        int minutesAgo;
        const char *status;
        bool printed;
    } rush[] = {{"t1", 26, "preparing", true}, {"t3", 17, "ready", true}, {"t7", 9, "new", false}, {"d2", 2, "new", false}};
    for (const auto &r : rush) {
        const bool meat = std::string(r.table) == "t3";
        Json lines = meat ? Json::array({orderLine(d("m7"), 1, "al sangue"), orderLine(d("m8"), 2), orderLine(d("m10"), 2)})
                          : Json::array({orderLine(d("m4"), 1), orderLine(d("m6"), 2, "una senza formaggio")});
        const std::string at = iso(now.addSecs(-60 * r.minutesAgo));
        const std::string kitchen = addTableOrder(s, r.table, lines, std::string("seed-k-") + r.table, nullptr, at).at("cucina");
        Json &ticket = *s.find("tickets", kitchen);
        ticket["status"] = r.status;
        if (r.printed)
            ticket["printedAt"] = iso(now.addSecs(-60 * r.minutesAgo + 15));
    }
}

void fillRestaurant(Site &s)
{
    s.blobs["modules"] = Json::array({"ordini-tavolo", "prenota-ristorante", "menu-ristorante", "clienti", "news-eventi", "voce"});
    s.blobs["member"] = Json{{"role", "owner"}, {"departmentIds", {"cucina", "bar"}}};
    s.blobs["config"] = Json{{"tavoli", {{"qrOrdering", true}, {"waiterOrdering", true}}},
                             {"ordini", Json::object()},
                             {"prenotazioni", Json::object()}};
    s.blobs["hubKey"] = randomKey();
    // The hall has the floor plan the stand-in draws (demo_tavoli.cpp); the outdoor area shows the grid.
    s.blobs["rooms"] = Json::array(
        {Json{{"id", "sala"}, {"name", "Sala"}, {"floorplanUrl", kHallPlan}, {"sortOrder", 1}, {"active", true}},
         Json{{"id", "dehors"}, {"name", "Dehors"}, {"floorplanUrl", nullptr}, {"sortOrder", 2}, {"active", true}}});
    Json tables = Json::array();
    for (int i = 1; i <= 8; ++i)
        tables.push_back(Json{{"id", "t" + std::to_string(i)},
                              {"roomId", "sala"},
                              {"label", std::to_string(i)},
                              {"seats", i % 3 == 0 ? 6 : 4},
                              {"shape", i % 2 ? "square" : "round"},
                              // Percent of the plan: two rows of four, clear of the bar on the right.
                              {"x", 14 + ((i - 1) % 4) * 20},
                              {"y", 34 + ((i - 1) / 4) * 36},
                              {"active", true},
                              {"billRequestedAt", nullptr}});
    for (int i = 1; i <= 4; ++i)
        tables.push_back(Json{{"id", "d" + std::to_string(i)},
                              {"roomId", "dehors"},
                              {"label", "D" + std::to_string(i)},
                              {"seats", 2},
                              {"shape", "round"},
                              {"x", 20 + (i - 1) * 20},
                              {"y", 50},
                              {"active", true},
                              {"billRequestedAt", nullptr}});
    s.blobs["tables"] = tables;
    // A size's price replaces the dish's: each size carries the full price of the pizza.
    const auto sizes = [](int normal) {
        return Json::array({option("s-norm", "Normale", normal), option("s-gr", "Grande", normal + 250)});
    };
    const Json pizzaExtras = Json::array({option("e-buf", "Bufala", 200), option("e-ndu", "'Nduja", 150)});
    s.blobs["catalog"] = Json{{"menu",
                               Json::array({
                                   dish("m1", "Bruschetta al pomodoro", "Antipasti", 600),
                                   dish("m2", "Tagliere di salumi", "Antipasti", 1400),
                                   dish("m3", "Margherita", "Pizze", 700, sizes(700), pizzaExtras, Json::array({"basilico"})),
                                   dish("m4", "Diavola", "Pizze", 850, sizes(850), pizzaExtras, Json::array({"cipolla"})),
                                   dish("m5", "Spaghetti alla carbonara", "Primi", 1200),
                                   dish("m6", "Tagliatelle al ragù", "Primi", 1150),
                                   dish("m7", "Tagliata di manzo", "Secondi", 1900),
                                   dish("m8", "Tiramisù", "Dolci", 550),
                                   dish("m9", "Acqua naturale 75 cl", "Bevande", 250),
                                   dish("m10", "Vino rosso della casa ¼", "Bevande", 500),
                               })},
                              {"products", Json::array()},
                              {"bookingServices", Json::array()},
                              {"departments", demoDepartments()}};
    auto d = [&](const char *id) { return *s.dish(id); };
    addTableOrder(s, "t2", Json::array({orderLine(d("m3"), 2), orderLine(d("m9"), 1)}), "seed-1", nullptr, today(19, 40));
    addTableOrder(s, "t5",
                  Json::array({orderLine(d("m5"), 1), orderLine(d("m6"), 1, "senza parmigiano"), orderLine(d("m10"), 2)}),
                  "seed-2", "Allergia alle noci", today(20, 5));
    addTableOrder(s, "d1", Json::array({orderLine(d("m1"), 1), orderLine(d("m8"), 2)}), "seed-3", nullptr, today(20, 20));
    (*s.table("t5"))["billRequestedAt"] = today(21, 10);
    addKitchenRush(s);
    const struct {
        const char *name, *phone;
        int hour, minute, party;
        const char *status;
    } reservations[] = {{"Marco Rossi", "+39 333 111 2233", 20, 30, 4, "confirmed"},
                        {"Elena Bianchi", "+39 347 555 0101", 21, 0, 2, "pending"},
                        {"Famiglia Conti", "+39 320 987 6543", 21, 15, 6, "confirmed"}};
    for (const auto &r : reservations)
        s.put("reservations",
              Json{{"id", s.newId("res-")},
                   {"startAt", today(r.hour, r.minute)},
                   {"endAt", today(r.hour + 2, r.minute)},
                   {"partySize", r.party},
                   {"serviceLabel", "Cena"},
                   {"areaLabel", "Sala"},
                   {"name", r.name},
                   {"phone", r.phone},
                   {"note", nullptr},
                   {"status", r.status},
                   {"source", "site"}});
    // Two requests still to read: one from this morning, one from last night.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate yesterday = QDate::currentDate().addDays(-1);
    s.contacts = Json::array({
        Json{{"id", "c-1"},
             {"name", "Paola Neri"},
             {"email", "paola.neri@example.it"},
             {"phone", nullptr},
             {"message", "Avete un tavolo per sei sabato sera?"},
             {"status", "new"},
             {"note", nullptr},
             {"createdAt", iso(now.addSecs(-80 * 60))}},
        Json{{"id", "c-2"},
             {"name", "Marco Riva"},
             {"email", nullptr},
             {"phone", "+39 333 123 4567"},
             {"message", "Fate anche piatti senza glutine?"},
             {"status", "new"},
             {"note", nullptr},
             {"createdAt", iso(QDateTime(yesterday, QTime(18, 40)))}},
        Json{{"id", "c-3"},
             {"name", "Elena Gatti"},
             {"email", "elena@example.it"},
             {"phone", nullptr},
             {"message", "Grazie per la cena di ieri!"},
             {"status", "read"},
             {"note", nullptr},
             {"createdAt", iso(QDateTime(yesterday.addDays(-1), QTime(21, 5)))}},
    });
}

void fillSalon(Site &s)
{
    s.blobs["modules"] = Json::array({"prenotazioni", "clienti", "whatsapp-plus"});
    s.blobs["member"] = Json{{"role", "owner"}, {"departmentIds", Json::array()}};
    s.blobs["hubKey"] = randomKey();
    s.blobs["rooms"] = Json::array();
    s.blobs["tables"] = Json::array();
    // The agenda: hours, team, closures, services and a week of bookings (demo_agenda.cpp).
    fillSalonAgenda(s);
}

Json outcome(const std::string &opId, const char *word, Json reason = nullptr, Json number = nullptr)
{
    Json r{{"opId", opId}, {"outcome", word}, {"reason", std::move(reason)}};
    if (!number.is_null())
        r["number"] = std::move(number);
    return r;
}

// Changes the status of a row; the stand-in's rules are plain: any word, no order checked.
Json setStatus(Site &s, const std::string &opId, const char *domain, const std::string &id, const std::string &word)
{
    Json *row = s.find(domain, id);
    if (!row)
        return outcome(opId, "rejected", "Non trovato");
    (*row)["status"] = word;
    s.touch(domain, id);
    return outcome(opId, "applied");
}

// The dish id a comanda's line names: "productId" with its "menu:" prefix, as the app sends it.
std::string menuIdOf(const Json &item)
{
    std::string id = textAt(item, "productId");
    if (id.empty())
        id = textAt(item, "menuItemId");
    return id.rfind("menu:", 0) == 0 ? id.substr(5) : id;
}

// A comanda's line priced from the dish as the hub prices it: the chosen size's price, else the
// dish's, plus the chosen extras; the choice kept as the line's "extras".
Json pricedTableLine(const Json &dishJson, const Json &item)
{
    const Json &choice = item.contains("choice") && item["choice"].is_object() ? item["choice"] : Json::object();
    const Json &options = dishJson.contains("options") && dishJson["options"].is_object() ? dishJson["options"] : Json::object();
    Json size;
    Json extras = Json::array();
    for (const Json &o : options.value("sizes", Json::array()))
        if (choice.contains("sizeId") && o.value("id", Json()) == choice["sizeId"])
            size = o;
    const Json extraIds = choice.value("extraIds", Json::array());
    for (const Json &o : options.value("extras", Json::array()))
        if (extraIds.is_array() && std::find(extraIds.begin(), extraIds.end(), o.value("id", Json())) != extraIds.end())
            extras.push_back(o);
    Json removals = Json::array();
    for (const Json &r : choice.value("removals", Json::array()))
        if (r.is_string())
            removals.push_back(r);

    const int qty = item.value("quantity", Json(1)).is_number() ? item.value("quantity", 1) : 1;
    Json line = orderLine(dishJson, qty, item.value("note", Json()));
    Json unit = size.is_object() && size.value("priceCents", Json()).is_number() ? size["priceCents"] : dishJson.at("priceCents");
    if (unit.is_number()) {
        qint64 cents = unit.get<qint64>();
        for (const Json &e : extras)
            if (e.value("priceCents", Json()).is_number())
                cents += e["priceCents"].get<qint64>();
        unit = cents;
    }
    line["priceCents"] = unit;
    if (size.is_object() || !extras.empty() || !removals.empty()) {
        Json kept = Json::object();
        if (size.is_object())
            kept["size"] = size;
        if (!extras.empty())
            kept["extras"] = extras;
        if (!removals.empty())
            kept["removals"] = removals;
        line["extras"] = std::move(kept);
    }
    return line;
}

// The choices' label of a stored line, as the app words it: size, extras, "SENZA " + removals.
std::string choiceLabel(const Json &extras)
{
    if (!extras.is_object())
        return {};
    std::vector<std::string> parts;
    if (extras.contains("size") && extras["size"].is_object())
        parts.push_back(textAt(extras["size"], "name"));
    for (const Json &e : extras.value("extras", Json::array()))
        parts.push_back(textAt(e, "name"));
    for (const Json &r : extras.value("removals", Json::array()))
        if (r.is_string())
            parts.push_back("SENZA " + r.get<std::string>());
    std::string out;
    for (const std::string &part : parts)
        out += (out.empty() ? "" : " \u00b7 ") + part;
    return out;
}

Json apply(Site &s, const std::string &opId, const std::string &type, const Json &p)
{
    const std::string now = iso(QDateTime::currentDateTimeUtc());
    if (type == "tavolo.comanda") {
        const std::string clientId = textAt(p, "clientId");
        const std::string tableId = textAt(p, "tableId");
        if (clientId.empty())
            return outcome(opId, "rejected", "clientId mancante");
        if (!s.table(tableId))
            return outcome(opId, "rejected", "Tavolo non trovato");
        Json lines = Json::array();
        for (const auto &item : p.value("items", Json::array()))
            if (const Json *d = item.is_object() ? s.dish(menuIdOf(item)) : nullptr)
                lines.push_back(pricedTableLine(*d, item));
        if (lines.empty())
            return outcome(opId, "rejected", "Nessuna voce del menù riconosciuta");
        addTableOrder(s, tableId, lines, clientId, p.value("note", Json()), now);
        return outcome(opId, "applied", nullptr, s.nextNumber - 1);
    }
    if (type == "ordine.crea" || type == "appuntamento.crea" || type == "prenotazione.crea") {
        const std::string clientId = textAt(p, "clientId");
        if (clientId.empty())
            return outcome(opId, "rejected", "clientId mancante");
        const qint64 number = s.nextNumber++;
        if (type == "ordine.crea") {
            // Filed under the day asked for (at 09:00, as the device files it), each line with an id.
            const QDate day = QDate::fromString(QString::fromStdString(textAt(p, "requestedForDate")), Qt::ISODate);
            const std::string requested = day.isValid() ? iso(QDateTime(day, QTime(9, 0))) : now;
            Json items = Json::array();
            for (Json line : p.value("items", Json::array()))
                if (line.is_object()) {
                    line["id"] = s.newId("li-");
                    items.push_back(std::move(line));
                }
            s.put("orders",
                  Json{{"id", s.newId("ord-")},
                       {"clientId", clientId},
                       {"number", number},
                       {"name", textAt(p, "name", "Cliente")},
                       {"phone", textAt(p, "phone")},
                       {"fulfillment", "pickup"},
                       {"requestedFor", requested},
                       {"status", "confirmed"},
                       {"source", "manual"},
                       {"note", p.value("note", Json())},
                       {"internalNote", nullptr},
                       {"totalCents", nullptr},
                       {"createdAt", now},
                       {"items", items}});
        } else if (type == "appuntamento.crea") {
            // The chosen service; outside the free times only with "force" (demo_agenda.cpp).
            std::string refusal;
            Json row = manualBookingRow(s, p, refusal);
            if (row.is_null())
                return outcome(opId, "rejected", refusal);
            s.put("bookings", std::move(row));
        } else {
            const QDateTime start =
                QDateTime::fromString(QString::fromStdString(textAt(p, "date") + "T" + textAt(p, "time", "12:00")), Qt::ISODate);
            if (!start.isValid())
                return outcome(opId, "rejected", "Data non valida");
            const bool booking = type == "appuntamento.crea";
            Json row{{"id", s.newId(booking ? "bk-" : "res-")},
                     {"clientId", clientId},
                     {"startAt", iso(start)},
                     {"endAt", iso(start.addSecs(booking ? 3600 : 7200))},
                     {"name", textAt(p, "name")},
                     {"phone", textAt(p, "phone")},
                     {"note", p.value("note", Json())},
                     {"status", "confirmed"},
                     {"source", "manual"}};
            if (booking)
                row["service"] = Json{{"name", "Appuntamento"}, {"durationMin", 60}};
            else
                row["partySize"] = p.value("partySize", Json(2));
            s.put(booking ? "bookings" : "reservations", row);
        }
        return outcome(opId, "applied", nullptr, number);
    }
    if (type == "ordine.stato")
        return setStatus(s, opId, "orders", textAt(p, "orderId"), textAt(p, "status"));
    if (type == "comanda.stato")
        return setStatus(s, opId, "tickets", textAt(p, "ticketId"), textAt(p, "status"));
    if (type == "prenotazione.stato" || type == "prenotazione.conferma" || type == "prenotazione.annulla")
        return setStatus(s, opId, "reservations", textAt(p, "reservationId"),
                         type == "prenotazione.stato"          ? textAt(p, "status")
                             : type == "prenotazione.conferma" ? "confirmed"
                                                               : "cancelled_owner");
    if (type == "appuntamento.stato" || type == "appuntamento.conferma" || type == "appuntamento.annulla")
        return setStatus(s, opId, "bookings", textAt(p, "bookingId"),
                         type == "appuntamento.stato"          ? textAt(p, "status")
                             : type == "appuntamento.conferma" ? "confirmed"
                                                               : "cancelled_owner");
    if (type == "comanda.stampata") {
        if (Json *row = s.find("tickets", textAt(p, "ticketId"))) {
            (*row)["printedAt"] = now;
            s.touch("tickets", textAt(p, "ticketId"));
        }
        return outcome(opId, "applied");
    }
    if (type == "ordine.pagato") {
        Json *row = s.find("orders", textAt(p, "orderId"));
        if (!row)
            return outcome(opId, "rejected", "Ordine non trovato");
        const bool paid = p.value("paid", false);
        (*row)["paid"] = paid;
        (*row)["paidAt"] = paid ? Json(now) : Json();
        if (paid && textAt(*row, "status") != "canceled")
            (*row)["status"] = "completed";
        s.touch("orders", textAt(p, "orderId"));
        return outcome(opId, "applied");
    }
    if (type == "tavolo.conto" || type == "tavolo.chiudi" || type == "tavolo.sposta") {
        const std::string from = textAt(p, type == "tavolo.sposta" ? "fromTableId" : "tableId");
        Json *source = s.table(from);
        Json *target = type == "tavolo.sposta" ? s.table(textAt(p, "toTableId")) : nullptr;
        if (!source || (type == "tavolo.sposta" && !target))
            return outcome(opId, "rejected", "Tavolo non trovato");
        if (type == "tavolo.conto") {
            (*source)["billRequestedAt"] = p.value("requested", true) ? Json(now) : Json();
            ++s.revision;
            return outcome(opId, "applied");
        }
        const bool paid = p.value("paid", false);
        for (auto &[id, entry] : s.rows["orders"]) {
            Json &row = entry.first;
            const std::string status = textAt(row, "status");
            const bool open = status == "new" || status == "confirmed" || status == "preparing" || status == "ready";
            if (!open || textAt(row, "tableId") != from)
                continue;
            if (target) {
                row["tableId"] = (*target)["id"];
                row["table"] = Json{{"id", (*target)["id"]}, {"label", (*target)["label"]}, {"roomId", (*target)["roomId"]}};
            } else {
                row["status"] = paid ? "completed" : "canceled";
                if (paid) {
                    row["paid"] = true;
                    row["paidAt"] = now;
                }
            }
            entry.second = ++s.revision;
        }
        if (target && (*target)["billRequestedAt"].is_null())
            (*target)["billRequestedAt"] = (*source)["billRequestedAt"];
        (*source)["billRequestedAt"] = nullptr;
        return outcome(opId, "applied");
    }
    return outcome(opId, "rejected", "Operazione sconosciuta al cloud di prova");
}

// What the kitchen's account is of the restaurant: its member works for the kitchen only.
const Json kKitchenMember = Json{{"role", "staff"}, {"departmentIds", {"cucina"}}};

CloudReply pull(Site &s, const RecordedRequest &r, const std::string &account)
{
    qint64 since = 0;
    const QString cursor = r.query.queryItemValue(QStringLiteral("since"));
    if (cursor.startsWith(u"c-"))
        since = cursor.mid(2).toLongLong();
    Json body = Json::object();
    for (const char *key : {"modules", "member", "config", "catalog", "rooms", "tables", "hubKey"})
        body[key] = s.blobs[key];
    if (account == kKitchenEmail)
        body["member"] = kKitchenMember;
    for (const char *domain : kDomains) {
        Json changed = Json::array();
        Json ids = Json::array();
        for (const auto &[id, entry] : s.rows[domain]) {
            ids.push_back(id);
            if (entry.second > since)
                changed.push_back(entry.first);
        }
        body[domain] = Json{{"changed", changed}, {"ids", ids}};
    }
    body["cursor"] = "c-" + std::to_string(s.revision);
    return CloudReply::json(body);
}

CloudReply pushOps(Site &s, const RecordedRequest &r)
{
    Json body;
    try {
        body = r.json();
    } catch (...) {
        return CloudReply::json(Json{{"message", "Corpo non valido."}}, 400);
    }
    const Json ops = body.value("ops", Json::array());
    if (!ops.is_array() || ops.size() > 100)
        return CloudReply::json(Json{{"message", "Da 1 a 100 operazioni per richiesta."}}, 400);
    Json results = Json::array();
    for (const auto &op : ops) {
        const std::string opId = textAt(op, "opId");
        if (opId.empty())
            continue;
        const QString key = QString::fromStdString(opId);
        if (!s.answers.contains(key))
            s.answers.insert(key, apply(s, opId, textAt(op, "type"), op.value("payload", Json::object())));
        results.push_back(s.answers.value(key));
    }
    return CloudReply::json(Json{{"results", results}});
}

}  // namespace

namespace devcloud {

Site *DemoSites::find(const QString &id)
{
    const auto it = sites.find(id);
    return it == sites.end() ? nullptr : &it->second;
}

std::shared_ptr<DemoSites> makeDemoSites()
{
    auto demo = std::make_shared<DemoSites>();
    fillRestaurant(demo->sites[QStringLiteral("demo-ristorante")]);
    fillSalon(demo->sites[QStringLiteral("demo-parrucchiere")]);
    return demo;
}

}  // namespace devcloud

QV_DEVCLOUD_ROUTES(sync)
{
    const std::shared_ptr<DemoSites> sites = context.sites;
    const Authorized authorized = context.authorized;
    using Handle = std::function<CloudReply(Site &, const RecordedRequest &)>;
    auto guarded = [sites, authorized](Handle handle) {
        return [sites, authorized, handle](const RecordedRequest &r) {
            if (!authorized(r))
                return unauthorized();
            Site *s = sites->find(siteIdOf(r));
            if (!s)
                return CloudReply::json(Json{{"message", "Sito non trovato."}}, 404);
            return handle(*s, r);
        };
    };
    const std::shared_ptr<Demo> demo = context.demo;
    cloud.onHandler("GET", QStringLiteral("/api/me/sites/*/sync"), guarded([demo](Site &s, const RecordedRequest &r) {
                        return pull(s, r, demo ? demo->accountOf(r) : std::string());
                    }));
    cloud.onHandler("POST", QStringLiteral("/api/me/sites/*/sync/ops"), guarded(pushOps));
}
