#pragma once
// The busy restaurant the view and frame benchmarks share: 200 tables in 12 rooms (each room's
// tables on a grid of its plan), 2,000 table orders and 1,000 kitchen tickets of an evening.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <string>

#include "base/iso_time.h"
#include "base/json.h"

namespace bench {

using qv::Json;

constexpr int kRooms = 12;
constexpr int kTables = 200;
constexpr int kOrders = 2000;
constexpr int kTickets = 1000;

inline const QString kSite = QStringLiteral("bench");
inline const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(20, 0), QTimeZone::utc());

inline std::string at(int minutesAgo) { return qv::toIsoUtc(kNow.addSecs(-60 * minutesAgo)).toStdString(); }

inline Json rooms()
{
    Json out = Json::array();
    for (int r = 0; r < kRooms; ++r)
        out.push_back({{"id", "r" + std::to_string(r)}, {"name", "Sala " + std::to_string(r)}, {"sortOrder", r}});
    return out;
}

// Table t stands in room t % 12, the n-th of its room on a grid of 6 by 3.
inline Json tables()
{
    Json out = Json::array();
    for (int t = 0; t < kTables; ++t) {
        const int n = t / kRooms;
        out.push_back({{"id", "t" + std::to_string(t)},
                       {"roomId", "r" + std::to_string(t % kRooms)},
                       {"label", std::to_string(t)},
                       {"seats", 4},
                       {"shape", t % 2 ? "round" : "square"},
                       {"x", 10 + (n % 6) * 16},
                       {"y", 18 + (n / 6) * 30}});
    }
    return out;
}

inline Json order(int i, int version = 0)
{
    const std::string table = "t" + std::to_string(i % kTables);
    static const char *statuses[] = {"new", "confirmed", "preparing", "ready", "completed", "completed"};
    return Json{{"id", "o" + std::to_string(i)},
                {"number", i},
                {"fulfillment", "table"},
                {"status", statuses[i % 6]},
                {"source", "waiter"},
                {"table", {{"id", table}, {"label", std::to_string(i % kTables)}, {"roomId", "r" + std::to_string(i % kRooms)}}},
                {"totalCents", 1200 + i % 900 + version},
                {"createdAt", at(i % 1400)},
                {"requestedFor", at(i % 1400)},
                {"items",
                 Json::array({{{"name", "Margherita"},
                               {"quantity", 2},
                               {"priceCents", 800},
                               {"extras", {{"size", {{"name", "Grande"}}}, {"removals", {"cipolla"}}}}},
                              {{"name", "Acqua"}, {"quantity", 1}, {"priceCents", 200}}})}};
}

inline Json ticket(int i)
{
    static const char *statuses[] = {"new", "preparing", "ready", "served"};
    return Json{{"id", "k" + std::to_string(i)},
                {"status", statuses[i % 4]},
                {"departmentId", i % 3 ? "cucina" : "bar"},
                {"createdAt", at(i % 600)},
                {"number", i},
                {"order", {{"table", {{"label", std::to_string(i % kTables)}}}}},
                {"items", Json::array({{{"name", "Margherita"}, {"quantity", 2}}})}};
}

}  // namespace bench
