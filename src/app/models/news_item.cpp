#include "models/news_item.h"

#include "base/json.h"
#include "core/record_readers.h"

namespace qv {

NewsItem NewsItem::fromJson(const Json &json)
{
    NewsItem n;
    n.m_id = requiredId(json, "id");
    n.m_kind = json::text(json, "kind", QStringLiteral("news"));
    n.m_status = json::text(json, "status", QStringLiteral("draft"));
    n.m_title = json::text(json, "title");
    n.m_body = json::text(json, "body");
    n.m_startsAt = lenientTypedLocalTime(json, "startsAt");
    n.m_endsAt = lenientTypedLocalTime(json, "endsAt");
    n.m_location = json::optText(json, "location");
    n.m_expiresAt = lenientTypedLocalTime(json, "expiresAt");
    checkText(json, "photo");
    lenientTypedLocalTime(json, "publishedAt");
    return n;
}

QVariant NewsItem::startsAtValue() const { return optVariant(m_startsAt); }
QVariant NewsItem::endsAtValue() const { return optVariant(m_endsAt); }
QVariant NewsItem::locationValue() const { return optVariant(m_location); }
QVariant NewsItem::expiresAtValue() const { return optVariant(m_expiresAt); }

}  // namespace qv
