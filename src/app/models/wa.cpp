#include "models/wa.h"

#include "base/json.h"
#include "models/cliente.h"
#include "models/record_support.h"

namespace qv {

WaConversation WaConversation::fromJson(const Json &json)
{
    WaConversation c;
    c.m_id = requiredId(json, "id");
    c.m_contactPhone = json::text(json, "contactPhone");
    c.m_contactName = json::optText(json, "contactName");
    c.m_lastMessageAt = requiredLocalTime(json, "lastMessageAt");
    c.m_unread = json::integer(json, "unread");
    const Json &last = json::object(json, "lastMessage");
    c.m_lastMessageBody = json::optText(last, "body");
    c.m_lastMessageDirection = json::optText(last, "direction");
    return c;
}

QString WaConversation::title() const
{
    if (m_contactName && !m_contactName->isEmpty())
        return *m_contactName;
    return withPlus(m_contactPhone);
}

QVariant WaConversation::contactNameValue() const { return optVariant(m_contactName); }
QVariant WaConversation::lastMessageBodyValue() const { return optVariant(m_lastMessageBody); }
QVariant WaConversation::lastMessageDirectionValue() const { return optVariant(m_lastMessageDirection); }

WaMessage WaMessage::fromJson(const Json &json)
{
    WaMessage m;
    requiredId(json, "id");  // must be there, not kept
    m.m_direction = json::text(json, "direction", QStringLiteral("in"));
    m.m_body = json::text(json, "body");
    m.m_createdAt = requiredLocalTime(json, "createdAt");
    return m;
}

}  // namespace qv
