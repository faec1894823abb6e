// The bakery's pickup orders and its product catalogue, served by the synchronisation
// (demo_sync.cpp), and the order API that changes them online:
//   PUT/DELETE /api/me/sites/{siteId}/orders/{orderId}
//   POST /api/me/sites/{siteId}/orders/{orderId}/items, PUT/DELETE .../items/{itemId}
//   POST /api/me/sites/{siteId}/orders/products, PUT/DELETE .../products/{productId}

#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <memory>
#include <string>

#include "demo_sync.h"

using namespace devcloud;

namespace {

const QString kBakery = QStringLiteral("demo-panificio");

std::string iso(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString(); }

std::string at(int days, int hour, int minute) { return iso(QDateTime(QDate::currentDate().addDays(days), QTime(hour, minute))); }

Json product(const char *id, const char *name, const char *unit, Json cents, double min = 1, double step = 1, int lead = 0,
             bool active = true, const char *description = "")
{
    return Json{{"id", id},
                {"name", name},
                {"unit", unit},
                {"active", active},
                {"leadTimeDays", lead},
                {"description", description},
                {"priceCents", std::move(cents)},
                {"minQuantity", min},
                {"quantityStep", step},
                {"availableWeekdays", Json::array()}};
}

const Json *productOf(Site &s, const std::string &id)
{
    for (const Json &p : s.blobs["catalog"]["products"])
        if (textAt(p, "id") == id)
            return &p;
    return nullptr;
}

Json line(Site &s, const char *productId, double quantity, Json note = nullptr)
{
    const Json *p = productOf(s, productId);
    return Json{{"id", s.newId("li-")},
                {"productId", productId},
                {"name", p ? (*p)["name"] : Json("Prodotto")},
                {"quantity", quantity},
                {"unit", p ? (*p)["unit"] : Json("pezzo")},
                {"priceCents", p ? (*p)["priceCents"] : Json()},
                {"extras", nullptr},
                {"note", std::move(note)}};
}

// The total of the lines with a price, plus the delivery fee.
void total(Json &order)
{
    double cents = 0;
    bool any = false;
    for (const Json &l : order["items"])
        if (l["priceCents"].is_number() && l["quantity"].is_number()) {
            cents += l["priceCents"].get<double>() * l["quantity"].get<double>();
            any = true;
        }
    if (order.value("deliveryFeeCents", Json()).is_number())
        cents += order["deliveryFeeCents"].get<double>();
    order["totalCents"] = any ? Json(qint64(std::llround(cents))) : Json();
}

void addOrder(Site &s, const char *name, const char *phone, int days, int hour, int minute, const char *status, Json items,
              Json extra = Json::object())
{
    Json o{{"id", s.newId("sh-")},
           {"clientId", nullptr},
           {"number", s.nextNumber++},
           {"name", name},
           {"phone", phone},
           {"fulfillment", "pickup"},
           {"requestedFor", at(days, hour, minute)},
           {"status", status},
           {"source", "web"},
           {"note", nullptr},
           {"internalNote", nullptr},
           {"paid", false},
           {"paidAt", nullptr},
           {"createdAt", at(days == 0 ? -1 : 0, 18, 10)},
           {"items", std::move(items)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o[it.key()] = it.value();
    total(o);
    s.put("orders", std::move(o));
}

void fillBakery(Site &s)
{
    s.nextNumber = 118;
    s.blobs["modules"] = Json::array({"ordini", "clienti"});
    s.blobs["member"] = Json{{"role", "owner"}, {"departmentIds", Json::array()}};
    s.blobs["config"] = Json{{"ordini", {{"leadTimeDays", 0}, {"showPrices", true}}}};
    s.blobs["hubKey"] = "panificio-hub";
    s.blobs["rooms"] = Json::array();
    s.blobs["tables"] = Json::array();
    s.blobs["catalog"] =
        Json{{"menu", Json::array()},
             {"products",
              Json::array({product("pane-casereccio", "Pane casereccio", "kg", 420, 0.5, 0.25, 0, true, "Lievito madre"),
                           product("segale", "Pane di segale", "kg", 560, 0.5, 0.25, 1),
                           product("focaccia", "Focaccia genovese", "pezzo", 350),
                           product("cornetto", "Cornetto alla crema", "pezzo", 130),
                           product("torta-compleanno", "Torta di compleanno", "pezzo", 3200, 1, 1, 3),
                           product("colomba", "Colomba artigianale", "pezzo", 2200, 1, 1, 2, false)})},
             {"bookingServices", Json::array()}};
    addOrder(s, "Giulia Ferraro", "+39 333 410 2211", 0, 7, 30, "ready",
             Json::array({line(s, "pane-casereccio", 1), line(s, "cornetto", 4)}), Json{{"paid", true}});
    addOrder(s, "Bar Centrale", "+39 051 220 118", 0, 8, 0, "preparing",
             Json::array({line(s, "cornetto", 30), line(s, "focaccia", 6, "tagliata a quadrotti")}),
             Json{{"fulfillment", "delivery"},
                  {"deliveryAddress", "Via Indipendenza 12"},
                  {"deliveryCap", "40121"},
                  {"deliveryFeeCents", 300},
                  {"note", "Consegnare entro le 8"}});
    addOrder(s, "Marco Lodi", "", 0, 9, 15, "confirmed", Json::array({line(s, "segale", 0.75)}));
    addOrder(s, "Sofia Ricci", "+39 347 882 0190", 0, 11, 0, "new",
             Json::array({line(s, "torta-compleanno", 1, "scritta: Buon compleanno Leo"), line(s, "focaccia", 2)}),
             Json{{"note", "Chiamare quando è pronta"}});
    addOrder(s, "Anna Bassi", "+39 320 004 5566", 0, 12, 30, "new", Json::array({line(s, "pane-casereccio", 1.5)}));
    addOrder(s, "Paolo Gentile", "+39 335 667 1234", 0, 10, 0, "completed", Json::array({line(s, "cornetto", 2)}),
             Json{{"paid", true}});
    addOrder(s, "Luca Neri", "+39 338 900 7788", 0, 10, 30, "canceled", Json::array({line(s, "focaccia", 1)}));
    addOrder(s, "Elena Conti", "+39 349 123 0099", 1, 8, 30, "confirmed",
             Json::array({line(s, "segale", 1), line(s, "cornetto", 6)}));
    addOrder(s, "Pasticceria Dora", "+39 051 330 442", 1, 9, 0, "new", Json::array({line(s, "pane-casereccio", 3)}),
             Json{{"fulfillment", "delivery"}, {"deliveryAddress", "Via San Vitale 40"}, {"deliveryFeeCents", 0}});
}

// The path's segments after /api/me/sites/{siteId}/orders.
QStringList rest(const RecordedRequest &r)
{
    const QStringList parts = r.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.mid(5);
}

Json *orderOf(Site &s, const RecordedRequest &r) { return s.find("orders", rest(r).value(0).toStdString()); }

CloudReply missing(const char *what) { return CloudReply::json(Json{{"message", what}}, 404); }

CloudReply updateOrder(Site &s, const RecordedRequest &r)
{
    Json *o = orderOf(s, r);
    if (!o)
        return missing("Ordine non trovato.");
    const Json body = bodyOf(r);
    if (body.contains("requestedForDate") || body.contains("requestedForTime")) {
        const QDateTime was =
            QDateTime::fromString(QString::fromStdString(textAt(*o, "requestedFor")), Qt::ISODate).toLocalTime();
        const QDate day = body.contains("requestedForDate")
            ? QDate::fromString(QString::fromStdString(textAt(body, "requestedForDate")), Qt::ISODate)
            : was.date();
        const QTime time = body.contains("requestedForTime")
            ? QTime::fromString(QString::fromStdString(textAt(body, "requestedForTime")), QStringLiteral("HH:mm"))
            : was.time();
        if (!day.isValid() || !time.isValid())
            return CloudReply::json(Json{{"message", "Data o ora non valida."}}, 400);
        (*o)["requestedFor"] = iso(QDateTime(day, time));
    }
    if (body.contains("internalNote"))
        (*o)["internalNote"] = body["internalNote"];
    s.touch("orders", textAt(*o, "id"));
    return CloudReply::json(*o);
}

CloudReply deleteOrder(Site &s, const RecordedRequest &r)
{
    Json *o = orderOf(s, r);
    if (!o)
        return missing("Ordine non trovato.");
    const std::string status = textAt(*o, "status");
    if (status != "completed" && status != "canceled")
        return CloudReply::json(Json{{"message", "Si eliminano solo gli ordini chiusi."}}, 409);
    s.rows["orders"].erase(textAt(*o, "id"));
    ++s.revision;
    return CloudReply::json(Json{{"ok", true}});
}

CloudReply addItem(Site &s, const RecordedRequest &r)
{
    Json *o = orderOf(s, r);
    if (!o)
        return missing("Ordine non trovato.");
    const Json body = bodyOf(r);
    const std::string name = textAt(body, "name");
    if (name.empty() || !body.value("quantity", Json()).is_number())
        return CloudReply::json(Json{{"message", "Nome e quantità sono obbligatori."}}, 400);
    Json item{{"id", s.newId("li-")}, {"productId", nullptr},  {"name", name},      {"quantity", body["quantity"]},
              {"unit", "pezzo"},      {"priceCents", nullptr}, {"extras", nullptr}, {"note", nullptr}};
    // The cloud finds the product by its name.
    for (const Json &p : s.blobs["catalog"]["products"])
        if (textAt(p, "name") == name) {
            item["productId"] = p["id"];
            item["unit"] = p["unit"];
            item["priceCents"] = p["priceCents"];
        }
    (*o)["items"].push_back(item);
    total(*o);
    s.touch("orders", textAt(*o, "id"));
    return CloudReply::json(*o);
}

CloudReply changeItem(Site &s, const RecordedRequest &r)
{
    Json *o = orderOf(s, r);
    if (!o)
        return missing("Ordine non trovato.");
    const std::string itemId = rest(r).value(2).toStdString();
    Json &items = (*o)["items"];
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (textAt(*it, "id") != itemId)
            continue;
        if (r.method == "DELETE") {
            if (items.size() <= 1)
                return CloudReply::json(Json{{"message", "Un ordine deve avere almeno un prodotto"}}, 409);
            items.erase(it);
        } else {
            const Json body = bodyOf(r);
            if (!body.value("quantity", Json()).is_number() || body["quantity"].get<double>() <= 0)
                return CloudReply::json(Json{{"message", "Quantità non valida."}}, 400);
            (*it)["quantity"] = body["quantity"];
        }
        total(*o);
        s.touch("orders", textAt(*o, "id"));
        return CloudReply::json(*o);
    }
    return missing("Riga non trovata.");
}

CloudReply saveProduct(Site &s, const RecordedRequest &r)
{
    Json body = bodyOf(r);
    if (textAt(body, "name").empty())
        return CloudReply::json(Json{{"message", "Il nome è obbligatorio."}}, 400);
    Json &products = s.blobs["catalog"]["products"];
    if (r.method == "POST") {
        body["id"] = s.newId("prod-");
        if (!body.contains("priceCents"))
            body["priceCents"] = nullptr;
        products.push_back(body);
    } else {
        const std::string id = rest(r).value(1).toStdString();
        bool found = false;
        for (Json &p : products)
            if (textAt(p, "id") == id) {
                body["id"] = id;
                if (!body.contains("priceCents"))
                    body["priceCents"] = nullptr;
                p = body;
                found = true;
            }
        if (!found)
            return missing("Prodotto non trovato.");
    }
    ++s.revision;
    return CloudReply::json(body);
}

CloudReply deleteProduct(Site &s, const RecordedRequest &r)
{
    const std::string id = rest(r).value(1).toStdString();
    Json &products = s.blobs["catalog"]["products"];
    for (auto it = products.begin(); it != products.end(); ++it)
        if (textAt(*it, "id") == id) {
            products.erase(it);
            ++s.revision;
            return CloudReply::json(Json{{"ok", true}});
        }
    return missing("Prodotto non trovato.");
}

}  // namespace

QV_DEVCLOUD_ROUTES(orders)
{
    const std::shared_ptr<DemoSites> sites = context.sites;
    fillBakery(sites->sites[kBakery]);
    const Authorized authorized = context.authorized;
    auto guarded = [sites, authorized](CloudReply (*handle)(Site &, const RecordedRequest &)) {
        return [sites, authorized, handle](const RecordedRequest &r) {
            if (!authorized(r))
                return unauthorized();
            Site *s = sites->find(siteIdOf(r));
            if (!s)
                return CloudReply::json(Json{{"message", "Sito non trovato."}}, 404);
            return handle(*s, r);
        };
    };
    const QString base = QStringLiteral("/api/me/sites/*/orders");
    cloud.onHandler("POST", base + QStringLiteral("/products"), guarded(saveProduct));
    cloud.onHandler("PUT", base + QStringLiteral("/products/*"), guarded(saveProduct));
    cloud.onHandler("DELETE", base + QStringLiteral("/products/*"), guarded(deleteProduct));
    cloud.onHandler("PUT", base + QStringLiteral("/*"), guarded(updateOrder));
    cloud.onHandler("DELETE", base + QStringLiteral("/*"), guarded(deleteOrder));
    cloud.onHandler("POST", base + QStringLiteral("/*/items"), guarded(addItem));
    cloud.onHandler("PUT", base + QStringLiteral("/*/items/*"), guarded(changeItem));
    cloud.onHandler("DELETE", base + QStringLiteral("/*/items/*"), guarded(changeItem));
}
