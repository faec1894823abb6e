#include "models/trip.h"

#include "base/json.h"
#include "core/record_readers.h"

namespace qv {

namespace {

const QString kProcessingTitle = QStringLiteral("Viaggio in elaborazione\u2026");

// Any JSON value, never failing.
std::optional<qint64> lenientInteger(const Json &json, std::string_view key)
{
    const Json &v = json::at(json, key);
    if (v.is_number())
        return json::integer(json, key);
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = fromStd(v.get_ref<const std::string &>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

Trip Trip::fromJson(const Json &json)
{
    Trip t;
    t.m_id = requiredId(json, "id");
    t.m_status = json::text(json, "status", QStringLiteral("draft"));
    t.m_source = json::text(json, "source", QStringLiteral("manual"));
    t.m_title = json::text(json, "title");
    t.m_destination = json::optText(json, "destination");
    t.m_country = json::optText(json, "country");
    t.m_category = json::text(json, "category", QStringLiteral("altro"));
    t.m_summary = json::optText(json, "summary");
    t.m_description = json::optText(json, "description");
    t.m_priceFromCents = lenientInteger(json, "priceFromCents");
    t.m_durationDays = lenientInteger(json, "durationDays");
    t.m_departureCity = json::optText(json, "departureCity");
    t.m_period = json::optText(json, "period");
    checkText(json, "currency");
    return t;
}

bool Trip::isProcessing() const { return m_source == QLatin1String("ai-pdf") && m_title == kProcessingTitle; }

QVariant Trip::destinationValue() const { return optVariant(m_destination); }
QVariant Trip::countryValue() const { return optVariant(m_country); }
QVariant Trip::summaryValue() const { return optVariant(m_summary); }
QVariant Trip::descriptionValue() const { return optVariant(m_description); }
QVariant Trip::priceFromCentsValue() const { return optVariant(m_priceFromCents); }
QVariant Trip::durationDaysValue() const { return optVariant(m_durationDays); }
QVariant Trip::departureCityValue() const { return optVariant(m_departureCity); }
QVariant Trip::periodValue() const { return optVariant(m_period); }

const QList<TripCategory> &tripCategories()
{
    static const QList<TripCategory> table{
        {QStringLiteral("mare"), QStringLiteral("Mare")},
        {QStringLiteral("montagna"), QStringLiteral("Montagna")},
        {QStringLiteral("citta"), QStringLiteral("Città d'arte")},
        {QStringLiteral("crociera"), QStringLiteral("Crociera")},
        {QStringLiteral("tour"), QStringLiteral("Tour")},
        {QStringLiteral("avventura"), QStringLiteral("Avventura")},
        {QStringLiteral("benessere"), QStringLiteral("Benessere e terme")},
        {QStringLiteral("natura"), QStringLiteral("Natura e parchi")},
        {QStringLiteral("eventi"), QStringLiteral("Eventi e capodanno")},
        {QStringLiteral("altro"), QStringLiteral("Altro")},
    };
    return table;
}

QString tripCategoryLabel(const QString &key)
{
    for (const TripCategory &c : tripCategories())
        if (c.key == key)
            return c.label;
    return QStringLiteral("Altro");
}

}  // namespace qv
