#include "models/booking.h"

#include "base/json.h"
#include "models/record_support.h"

namespace qv {

namespace {

constexpr quint32 amber = 0xFFF0B114;
constexpr quint32 green = 0xFF1D6B34;
constexpr quint32 red = 0xFFC93A32;
constexpr quint32 grey = 0xFF57607E;

}  // namespace

StatusUi bookingStatusUi(const QString &status)
{
    if (status == QLatin1String("pending"))
        return {amber, QStringLiteral("Da confermare")};
    if (status == QLatin1String("confirmed"))
        return {green, QStringLiteral("Confermata")};
    if (status == QLatin1String("cancelled_customer"))
        return {red, QStringLiteral("Disdetta dal cliente")};
    if (status == QLatin1String("cancelled_owner"))
        return {red, QStringLiteral("Annullata")};
    if (status == QLatin1String("completed"))
        return {grey, QStringLiteral("Completata")};
    if (status == QLatin1String("no_show"))
        return {red, QStringLiteral("Non presentato")};
    return {grey, status};
}

// --- weekly hours ------------------------------------------------------------------------

TimeRange TimeRange::fromJson(const Json &json) { return TimeRange(json::text(json, "from"), json::text(json, "to")); }

Json TimeRange::toJson() const { return Json{{"from", toStd(m_from)}, {"to", toStd(m_to)}}; }

WeeklyHours weeklyFromJson(const Json &json)
{
    WeeklyHours out;
    if (json.is_null())
        return out;
    json::requireObject(json, "weekly");
    for (auto it = json.begin(); it != json.end(); ++it)
        out.append({fromStd(it.key()), recordList<TimeRange>(json, it.key(), true)});
    return out;
}

Json weeklyToJson(const WeeklyHours &weekly)
{
    Json out = Json::object();
    for (const DayRanges &day : weekly) {
        Json ranges = Json::array();
        for (const TimeRange &r : day.ranges)
            ranges.push_back(r.toJson());
        out[toStd(day.day)] = std::move(ranges);
    }
    return out;
}

QList<TimeRange> rangesOf(const WeeklyHours &weekly, const QString &day)
{
    for (const DayRanges &d : weekly)
        if (d.day == day)
            return d.ranges;
    return {};
}

// --- settings ----------------------------------------------------------------------------

BookingSettings BookingSettings::fromJson(const Json &json)
{
    BookingSettings s;
    if (json.is_null())
        return s;
    json::requireObject(json, "config");
    s.m_slotMinutes = json::integer(json, "slotMinutes", 30);
    s.m_capacity = json::integer(json, "capacity", 1);
    s.m_weekly = weeklyFromJson(json::object(json, "weekly"));
    s.m_autoConfirm = json::flag(json, "autoConfirm", true);
    s.m_minNoticeHours = json::integer(json, "minNoticeHours", 2);
    s.m_maxAdvanceDays = json::integer(json, "maxAdvanceDays", 60);
    s.m_cancelMinNoticeHours = json::integer(json, "cancelMinNoticeHours", 24);
    s.m_reminderHoursBefore = json::integer(json, "reminderHoursBefore", 24);
    s.m_recipients = strictTextList(json, "recipients");
    s.m_emailRequired = json::flag(json, "emailRequired", false);
    return s;
}

Json BookingSettings::toJson() const
{
    Json recipients = Json::array();
    for (const QString &r : m_recipients)
        recipients.push_back(toStd(r));
    Json out = Json::object();
    out["slotMinutes"] = m_slotMinutes;
    out["capacity"] = m_capacity;
    out["weekly"] = weeklyToJson(m_weekly);
    out["autoConfirm"] = m_autoConfirm;
    out["minNoticeHours"] = m_minNoticeHours;
    out["maxAdvanceDays"] = m_maxAdvanceDays;
    out["cancelMinNoticeHours"] = m_cancelMinNoticeHours;
    out["reminderHoursBefore"] = m_reminderHoursBefore;
    out["recipients"] = std::move(recipients);
    out["emailRequired"] = m_emailRequired;
    return out;
}

BookingSettings BookingSettings::copyWith(const Changes &c) const
{
    BookingSettings s = *this;
    s.m_autoConfirm = c.autoConfirm.value_or(m_autoConfirm);
    s.m_capacity = c.capacity.value_or(m_capacity);
    s.m_maxAdvanceDays = c.maxAdvanceDays.value_or(m_maxAdvanceDays);
    s.m_minNoticeHours = c.minNoticeHours.value_or(m_minNoticeHours);
    s.m_reminderHoursBefore = c.reminderHoursBefore.value_or(m_reminderHoursBefore);
    s.m_slotMinutes = c.slotMinutes.value_or(m_slotMinutes);
    if (c.weekly)
        s.m_weekly = *c.weekly;
    return s;
}

// --- closures, services, staff -----------------------------------------------------------

BookingClosure BookingClosure::fromJson(const Json &json)
{
    BookingClosure c;
    c.m_id = requiredId(json, "id");
    c.m_startDate = requiredLocalDayOrTime(json, "startDate");
    c.m_endDate = requiredLocalDayOrTime(json, "endDate");
    c.m_note = json::optText(json, "note");
    return c;
}

bool BookingClosure::covers(const QDate &day) const
{
    return day >= m_startDate.toLocalTime().date() && day <= m_endDate.toLocalTime().date();
}

QVariant BookingClosure::noteValue() const { return optVariant(m_note); }

BookingServiceItem BookingServiceItem::fromJson(const Json &json)
{
    BookingServiceItem s;
    s.m_id = requiredId(json, "id");
    s.m_name = json::text(json, "name");
    s.m_description = json::optText(json, "description");
    s.m_durationMin = json::integer(json, "durationMin", 30);
    s.m_priceCents = json::optCents(json, "priceCents");
    s.m_active = json::flag(json, "active", true);
    return s;
}

QVariant BookingServiceItem::descriptionValue() const { return optVariant(m_description); }
QVariant BookingServiceItem::priceCentsValue() const { return optVariant(m_priceCents); }

StaffMember StaffMember::fromJson(const Json &json)
{
    StaffMember m;
    m.m_id = requiredId(json, "id");
    m.m_name = json::text(json, "name");
    m.m_active = json::flag(json, "active", true);
    m.m_serviceIds = strictTextList(json, "serviceIds");
    if (json::has(json, "weekly"))
        m.m_weekly = weeklyFromJson(json::object(json, "weekly"));
    return m;
}

BookingConfigView BookingConfigView::fromJson(const Json &json)
{
    BookingConfigView v;
    v.m_active = json::flag(json, "active", false);
    v.m_services = recordList<BookingServiceItem>(json, "services", true);
    v.m_closures = recordList<BookingClosure>(json, "closures", true);
    v.m_team = recordList<StaffMember>(json, "team", true);
    v.m_config = BookingSettings::fromJson(json::object(json, "config"));
    return v;
}

QVariantList BookingConfigView::servicesValue() const { return variantList(m_services); }
QVariantList BookingConfigView::closuresValue() const { return variantList(m_closures); }
QVariantList BookingConfigView::teamValue() const { return variantList(m_team); }

// --- bookings ----------------------------------------------------------------------------

BookingRow BookingRow::fromJson(const Json &json)
{
    BookingRow b;
    b.m_id = requiredId(json, "id");
    b.m_startAt = requiredLocalTime(json, "startAt");
    b.m_endAt = requiredLocalTime(json, "endAt");
    b.m_name = json::text(json, "name");
    b.m_phone = json::text(json, "phone");
    b.m_email = json::optText(json, "email");
    b.m_note = json::optText(json, "note");
    b.m_status = json::text(json, "status", QStringLiteral("pending"));
    b.m_source = json::text(json, "source", QStringLiteral("site"));
    json::optText(json, "internalNote");  // read for its type, not kept
    const Json &service = json::object(json, "service");
    b.m_serviceName = json::text(service, "name");
    b.m_durationMin = json::integer(service, "durationMin");
    return b;
}

bool BookingRow::isOpen() const { return m_status == QLatin1String("pending") || m_status == QLatin1String("confirmed"); }

QVariant BookingRow::emailValue() const { return optVariant(m_email); }
QVariant BookingRow::noteValue() const { return optVariant(m_note); }

AgendaView AgendaView::fromJson(const Json &json)
{
    AgendaView v;
    v.m_bookings = recordList<BookingRow>(json, "bookings", true);
    v.m_pendingCount = json::integer(json, "pendingCount");
    return v;
}

QVariantList AgendaView::bookingsValue() const { return variantList(m_bookings); }

}  // namespace qv
