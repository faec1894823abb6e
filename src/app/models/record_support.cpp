#include "models/record_support.h"

#include "base/iso_time.h"

namespace qv {

std::optional<QDateTime> parseLenientTimestamp(QStringView text)
{
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text.toString(), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            return std::nullopt;
        return day.startOfDay(Qt::LocalTime);
    }
    if (auto zoned = parseIso8601(text))
        return zoned;
    // Without a zone: read the fields as if UTC, then take them as local wall time.
    const QString asUtc = text.toString() + QLatin1Char('Z');
    if (!parseIso8601(asUtc))
        return std::nullopt;
    const auto micros = parseIso8601Micros(asUtc);
    const QDateTime fields = QDateTime::fromMSecsSinceEpoch(*micros / 1000 - (*micros % 1000 < 0 ? 1 : 0), Qt::UTC);
    return QDateTime(fields.date(), fields.time(), Qt::LocalTime);
}

std::optional<QDateTime> lenientLocalTime(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    auto t = parseLenientTimestamp(fromStd(value.get_ref<const std::string &>()));
    if (!t)
        return std::nullopt;
    return t->toLocalTime();
}

namespace {

QString keyName(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

[[noreturn]] void missing(std::string_view key, const char *what)
{
    throw FormatError(QStringLiteral("campo \"%1\": %2").arg(keyName(key), QLatin1String(what)));
}

}  // namespace

QString requiredId(const Json &object, std::string_view key)
{
    if (!json::has(object, key))
        missing(key, "obbligatorio");
    return json::id(object, key);
}

QDateTime requiredLocalTime(const Json &object, std::string_view key) { return json::requiredTime(object, key).toLocalTime(); }

QDateTime requiredLocalDayOrTime(const Json &object, std::string_view key)
{
    const Json &v = json::at(object, key);
    if (v.is_string())
        if (auto t = parseLenientTimestamp(fromStd(v.get_ref<const std::string &>())))
            return t->toLocalTime();
    missing(key, "data mancante o non valida");
}

QStringList strictTextList(const Json &object, std::string_view key)
{
    QStringList out;
    for (const Json &item : json::array(object, key)) {
        if (!item.is_string())
            missing(key, "ogni elemento deve essere un testo");
        out << fromStd(item.get_ref<const std::string &>());
    }
    return out;
}

}  // namespace qv
