#include "models/ticket.h"

#include "base/json.h"
#include "models/record_support.h"

#include <algorithm>

namespace qv {

TicketItem TicketItem::fromJson(const Json &json)
{
    TicketItem i;
    i.m_name = json::text(json, "name");
    i.m_quantity = json::number(json, "quantity", 1);
    i.m_note = json::optText(json, "note");
    return i;
}

QVariant TicketItem::noteValue() const { return optVariant(m_note); }

Ticket Ticket::fromJson(const Json &json) { return fromJson(json, SystemClock()); }

Ticket Ticket::fromJson(const Json &json, const Clock &clock)
{
    Ticket t;
    const Json &order = json::object(json, "order");
    const Json &department = json::object(json, "department");
    const Json &table = json::object(order, "table");

    t.m_id = json::id(json, "id");
    t.m_status = json::text(json, "status", QStringLiteral("new"));
    const std::optional<QString> createdAt = json::optText(json, "createdAt");
    const auto created = createdAt ? parseLenientTimestamp(*createdAt) : std::nullopt;
    t.m_createdAt = (created ? *created : clock.now()).toLocalTime();
    t.m_items = recordList<TicketItem>(json, "items");
    t.m_departmentId = json::optText(json, "departmentId");
    t.m_departmentName = json::optText(json, "departmentName");
    if (!t.m_departmentName)
        t.m_departmentName = json::optText(department, "name");
    t.m_number = json::integer(order, "number");
    t.m_tableLabel = json::optText(order, "tableLabel");
    if (!t.m_tableLabel)
        t.m_tableLabel = json::optText(table, "label");
    t.m_note = json::optText(order, "note");
    // The printed-at time keeps the time as parsed: no conversion to local time.
    if (const auto printedAt = json::optText(json, "printedAt"))
        t.m_printedAt = parseLenientTimestamp(*printedAt);
    return t;
}

int Ticket::attesaMinuti(const QDateTime &now) const
{
    const qint64 minutes = m_createdAt.msecsTo(now) / 60000;  // towards zero
    return int(std::clamp<qint64>(minutes, 0, 999));
}

QString Ticket::provenienza() const
{
    if (m_tableLabel)
        return QStringLiteral("Tavolo ") + *m_tableLabel;
    return QStringLiteral("Ordine #") + QString::number(m_number);
}

QVariantList Ticket::itemsValue() const { return variantList(m_items); }
QVariant Ticket::departmentIdValue() const { return optVariant(m_departmentId); }
QVariant Ticket::departmentNameValue() const { return optVariant(m_departmentName); }
QVariant Ticket::tableLabelValue() const { return optVariant(m_tableLabel); }
QVariant Ticket::noteValue() const { return optVariant(m_note); }
QVariant Ticket::printedAtValue() const { return optVariant(m_printedAt); }

}  // namespace qv
