#include "models/search_hit.h"

#include <QStringList>

#include "base/iso_time.h"
#include "core/format.h"
#include "core/record_readers.h"

namespace qv {

SearchHit SearchHit::fromJson(const Json &json)
{
    json::requireObject(json, "hit");
    checkText(json, "id");
    SearchHit hit;
    hit.m_type = json::text(json, "type");
    hit.m_title = json::text(json, "title");
    hit.m_subtitle = json::optText(json, "subtitle");
    if (const std::optional<QString> date = json::optText(json, "date"))
        hit.m_date = parseIso8601(*date);
    return hit;
}

QString SearchHit::secondLine() const
{
    QStringList parts;
    if (m_date)
        parts.append(dayLabel(*m_date) + QLatin1Char(' ') + timeLabel(*m_date));
    if (m_subtitle)
        parts.append(*m_subtitle);
    return parts.join(QStringLiteral(" · "));
}

}  // namespace qv
