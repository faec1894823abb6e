#include "models/search_performance.h"

#include "base/iso_time.h"
#include "base/json.h"
#include "core/record_readers.h"

namespace qv {

SearchQuery SearchQuery::fromJson(const Json &json)
{
    SearchQuery q;
    q.m_query = json::text(json, "query");
    q.m_impressions = json::integer(json, "impressions");
    q.m_clicks = json::integer(json, "clicks");
    return q;
}

SearchPerformance SearchPerformance::fromJson(const Json &json)
{
    SearchPerformance s;
    const Json &totals = json::object(json, "totals28d");
    const Json &trend = json::object(json, "trend");
    s.m_status = json::text(json, "status", QStringLiteral("no-data"));
    s.m_impressions = json::integer(totals, "impressions");
    s.m_clicks = json::integer(totals, "clicks");
    s.m_impressionsTrend = json::optInteger(trend, "impressions");
    s.m_clicksTrend = json::optInteger(trend, "clicks");
    s.m_topQueries = recordList<SearchQuery>(json, "topQueries", true);
    if (json::has(json, "indexed"))
        s.m_indexed = json::flag(json, "indexed");
    if (const auto updatedAt = json::optText(json, "updatedAt"))
        s.m_updatedAt = parseIso8601(*updatedAt);
    return s;
}

QVariant SearchPerformance::impressionsTrendValue() const { return optVariant(m_impressionsTrend); }
QVariant SearchPerformance::clicksTrendValue() const { return optVariant(m_clicksTrend); }
QVariantList SearchPerformance::topQueriesValue() const { return variantList(m_topQueries); }
QVariant SearchPerformance::indexedValue() const { return optVariant(m_indexed); }
QVariant SearchPerformance::updatedAtValue() const { return optVariant(m_updatedAt); }

}  // namespace qv
