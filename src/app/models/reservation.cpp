#include "models/reservation.h"

#include "base/json.h"
#include "models/record_support.h"

namespace qv {

StatusUi reservationStatusUi(const QString &status)
{
    if (status == QLatin1String("waitlisted"))
        return {0xFFF0B114, QStringLiteral("Lista d'attesa")};
    if (status == QLatin1String("completed"))
        return {0xFF57607E, QStringLiteral("Arrivati")};
    return bookingStatusUi(status);
}

ReservationRow ReservationRow::fromJson(const Json &json)
{
    ReservationRow r;
    r.m_id = requiredId(json, "id");
    r.m_startAt = requiredLocalTime(json, "startAt");
    requiredLocalTime(json, "endAt");  // required, not kept
    r.m_partySize = json::integer(json, "partySize", 1);
    r.m_serviceLabel = json::text(json, "serviceLabel");
    r.m_areaLabel = json::optText(json, "areaLabel");
    r.m_name = json::text(json, "name");
    r.m_phone = json::text(json, "phone");
    r.m_note = json::optText(json, "note");
    r.m_status = json::text(json, "status", QStringLiteral("pending"));
    r.m_source = json::text(json, "source", QStringLiteral("site"));
    for (const char *ignored : {"serviceId", "areaId", "email", "internalNote"})
        json::optText(json, ignored);  // read for their type, not kept
    return r;
}

bool ReservationRow::isOpen() const
{
    return m_status == QLatin1String("pending") || m_status == QLatin1String("confirmed") ||
        m_status == QLatin1String("waitlisted");
}

bool ReservationRow::isPending() const { return m_status == QLatin1String("pending") || m_status == QLatin1String("waitlisted"); }

QVariant ReservationRow::areaLabelValue() const { return optVariant(m_areaLabel); }
QVariant ReservationRow::noteValue() const { return optVariant(m_note); }

ReservationAgendaView ReservationAgendaView::fromJson(const Json &json)
{
    ReservationAgendaView v;
    v.m_reservations = recordList<ReservationRow>(json, "reservations", true);
    v.m_pendingCount = json::integer(json, "pendingCount");
    v.m_waitlistCount = json::integer(json, "waitlistCount");
    return v;
}

QVariantList ReservationAgendaView::reservationsValue() const { return variantList(m_reservations); }

}  // namespace qv
