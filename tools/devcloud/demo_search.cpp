// The global search over the demo sites' own data, as it stands (an operation the client
// synchronised shows up too): the people of the bookings and reservations, the bookings and
// reservations, the table orders, the dishes and the contact-form requests, found by text in
// their title or subtitle.

#include <QDateTime>

#include <algorithm>
#include <set>
#include <vector>

#include "demo_sync.h"

using namespace devcloud;

namespace {

// A stored UTC time as the local clock time without a zone, as the search shows it.
Json localTime(const std::string &utc)
{
    const QDateTime t = QDateTime::fromString(QString::fromStdString(utc), Qt::ISODate);
    return t.isValid() ? Json(t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString()) : Json();
}

// The rows of `domain`, earliest first by `key`.
std::vector<const Json *> rowsBy(const Site &s, const char *domain, const char *key)
{
    std::vector<const Json *> rows;
    if (const auto it = s.rows.find(domain); it != s.rows.end())
        for (const auto &[id, entry] : it->second)
            rows.push_back(&entry.first);
    std::stable_sort(rows.begin(), rows.end(), [key](const Json *a, const Json *b) { return textAt(*a, key) < textAt(*b, key); });
    return rows;
}

// The whole number at `key` as text; empty when it is none.
std::string numberAt(const Json &row, const char *key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? std::to_string(it->get<long long>()) : std::string();
}

Json hit(const std::string &id, const char *type, const std::string &title, const std::string &subtitle, Json date = nullptr)
{
    Json h{{"id", id}, {"type", type}, {"title", title}, {"subtitle", subtitle.empty() ? Json() : Json(subtitle)}};
    if (!date.is_null())
        h["date"] = std::move(date);
    return h;
}

// Everything the site's search can find, in the order shown within each group.
Json searchRecords(const Site &s)
{
    const auto reservations = rowsBy(s, "reservations", "startAt");
    const auto bookings = rowsBy(s, "bookings", "startAt");
    Json records = Json::array();
    std::set<std::string> people;
    for (const auto *list : {&reservations, &bookings})
        for (const Json *row : *list)
            if (const std::string name = textAt(*row, "name"); !name.empty() && people.insert(name).second)
                records.push_back(hit("cl-" + std::to_string(people.size()), "cliente", name, textAt(*row, "phone")));
    for (const Json *row : reservations) {
        const std::string party = numberAt(*row, "partySize");
        const std::string title =
            party.empty() ? textAt(*row, "name") : textAt(*row, "name") + ", " + party + (party == "1" ? " persona" : " persone");
        records.push_back(
            hit(textAt(*row, "id"), "prenotazione", title, textAt(*row, "areaLabel"), localTime(textAt(*row, "startAt"))));
    }
    for (const Json *row : bookings) {
        const Json service = row->value("service", Json::object());
        records.push_back(hit(textAt(*row, "id"), "prenotazione", textAt(*row, "name"),
                              service.is_object() ? textAt(service, "name") : std::string(), localTime(textAt(*row, "startAt"))));
    }
    for (const Json *row : rowsBy(s, "orders", "createdAt"))
        records.push_back(hit(textAt(*row, "id"), "ordine", "Ordine " + numberAt(*row, "number"), textAt(*row, "name"),
                              localTime(textAt(*row, "createdAt"))));
    if (const auto catalog = s.blobs.find("catalog"); catalog != s.blobs.end() && catalog->second.contains("menu"))
        for (const Json &dish : catalog->second.at("menu"))
            records.push_back(hit(textAt(dish, "menuItemId"), "piatto", textAt(dish, "name"), textAt(dish, "category")));
    for (const Json &request : s.contacts)
        records.push_back(hit(textAt(request, "id"), "richiesta", textAt(request, "name"), textAt(request, "message"),
                              localTime(textAt(request, "createdAt"))));
    return records;
}

}  // namespace

QV_DEVCLOUD_ROUTES(search)
{
    const std::shared_ptr<DemoSites> sites = context.sites;
    const Authorized authorized = context.authorized;
    cloud.onHandler("GET", "/api/me/sites/*/search", [sites, authorized](const RecordedRequest &r) {
        if (!authorized(r))
            return unauthorized();
        const Site *site = sites->find(siteIdOf(r));
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        Json results = Json::array();
        if (site && !q.isEmpty())
            for (const Json &record : searchRecords(*site)) {
                const QString title = QString::fromStdString(textAt(record, "title"));
                const QString subtitle = QString::fromStdString(textAt(record, "subtitle"));
                if (title.contains(q, Qt::CaseInsensitive) || subtitle.contains(q, Qt::CaseInsensitive))
                    results.push_back(record);
            }
        return CloudReply::json(Json{{"results", results}});
    });
}
