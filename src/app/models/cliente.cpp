#include "models/cliente.h"

#include "base/json.h"
#include "models/record_support.h"

namespace qv {

QString withPlus(const QString &phone) { return phone.startsWith(QLatin1Char('+')) ? phone : QLatin1Char('+') + phone; }

ClienteRow ClienteRow::fromJson(const Json &json)
{
    ClienteRow c;
    c.m_id = requiredId(json, "id");
    c.m_name = json::text(json, "name");
    c.m_phone = json::optText(json, "phone");
    c.m_email = json::optText(json, "email");
    c.m_note = json::optText(json, "note");
    const Json &counts = json::object(json, "counts");
    c.m_bookings = json::integer(counts, "bookings");
    c.m_chats = json::integer(counts, "chats");
    c.m_contacts = json::integer(counts, "contacts");
    // Absent on a card just created; when present it must parse.
    if (json::has(json, "lastInteractionAt"))
        c.m_lastInteractionAt = requiredLocalTime(json, "lastInteractionAt");
    strictTextList(json, "tags");  // read for their types, not kept
    json::optText(json, "source");
    return c;
}

QString ClienteRow::recapito() const
{
    if (m_phone && !m_phone->isEmpty())
        return withPlus(*m_phone);
    if (m_email)
        return *m_email;
    return QStringLiteral("\u2014");
}

QVariant ClienteRow::phoneValue() const { return optVariant(m_phone); }
QVariant ClienteRow::emailValue() const { return optVariant(m_email); }
QVariant ClienteRow::noteValue() const { return optVariant(m_note); }
QVariant ClienteRow::lastInteractionAtValue() const { return optVariant(m_lastInteractionAt); }

ClienteTimelineItem ClienteTimelineItem::fromJson(const Json &json)
{
    ClienteTimelineItem t;
    t.m_kind = json::text(json, "kind", QStringLiteral("contact"));
    t.m_at = requiredLocalTime(json, "at");
    t.m_title = json::text(json, "title");
    t.m_subtitle = json::optText(json, "subtitle");
    json::optText(json, "status");  // read for its type, not kept
    return t;
}

QVariant ClienteTimelineItem::subtitleValue() const { return optVariant(m_subtitle); }

ClienteDetail ClienteDetail::fromJson(const Json &json)
{
    ClienteDetail d;
    d.m_customer = ClienteRow::fromJson(json::requireObject(json::at(json, "customer"), "customer"));
    d.m_timeline = recordList<ClienteTimelineItem>(json, "timeline", true);
    return d;
}

QVariantList ClienteDetail::timelineValue() const { return variantList(m_timeline); }

}  // namespace qv
