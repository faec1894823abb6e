#include "models/contact.h"

#include "base/json.h"
#include "models/record_support.h"

namespace qv {

StatusUi contactStatusUi(const QString &status)
{
    if (status == QLatin1String("new"))
        return {0xFFF0B114, QStringLiteral("Da leggere")};
    if (status == QLatin1String("in_progress"))
        return {0xFF17337F, QStringLiteral("In lavorazione")};
    if (status == QLatin1String("replied"))
        return {0xFF1D6B34, QStringLiteral("Risposto")};
    if (status == QLatin1String("closed"))
        return {0xFF57607E, QStringLiteral("Chiuso")};
    return {0xFF57607E, status};
}

ContactRow ContactRow::fromJson(const Json &json)
{
    ContactRow c;
    c.m_id = requiredId(json, "id");
    c.m_name = json::text(json, "name");
    c.m_email = json::optText(json, "email");
    c.m_phone = json::optText(json, "phone");
    c.m_message = json::text(json, "message");
    c.m_status = json::text(json, "status", QStringLiteral("new"));
    c.m_note = json::optText(json, "note");
    c.m_createdAt = requiredLocalTime(json, "createdAt");
    return c;
}

QVariant ContactRow::emailValue() const { return optVariant(m_email); }
QVariant ContactRow::phoneValue() const { return optVariant(m_phone); }
QVariant ContactRow::noteValue() const { return optVariant(m_note); }

}  // namespace qv
