#pragma once
// The demo sites' data as the cloud holds it: a believable restaurant (rooms, tables, menu, open
// table orders with their kitchen tickets, tonight's reservations, contact-form requests) and a
// salon with today's bookings. The synchronisation serves it and changes it (demo_sync.cpp);
// the search and the contact requests read it.

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "devcloud.h"

namespace devcloud {

// One site's data as the cloud holds it. Every row change takes a new revision; the cursor is
// the revision a device has seen.
struct Site {
    std::map<std::string, Json> blobs;
    std::map<std::string, std::map<std::string, std::pair<Json, qint64>>> rows;  // domain -> id -> (row, revision)
    QHash<QString, Json> answers;  // opId -> the first answer, given again for a repeat
    qint64 revision = 0;
    qint64 nextNumber = 41;
    qint64 nextId = 1;

    void put(const char *domain, Json row)
    {
        const std::string id = row.at("id").get<std::string>();
        rows[domain][id] = {std::move(row), ++revision};
    }
    Json *find(const char *domain, const std::string &id)
    {
        auto &d = rows[domain];
        const auto it = d.find(id);
        return it == d.end() ? nullptr : &it->second.first;
    }
    void touch(const char *domain, const std::string &id) { rows[domain][id].second = ++revision; }
    std::string newId(const char *prefix) { return prefix + std::to_string(nextId++); }
    Json *table(const std::string &id)
    {
        for (auto &t : blobs["tables"])
            if (textAt(t, "id") == id)
                return &t;
        return nullptr;
    }
    const Json *dish(const std::string &menuItemId)
    {
        for (const auto &d : blobs["catalog"]["menu"])
            if (textAt(d, "menuItemId") == menuItemId)
                return &d;
        return nullptr;
    }

    // The contact-form requests, newest first (not synchronised).
    Json contacts = Json::array();
};

class DemoSites {
public:
    std::map<QString, Site> sites;  // by site id
    Site *find(const QString &id);
};

}  // namespace devcloud
