#pragma once
// What the records share beyond core/json.h: the lenient timestamp reader and the conversions
// that hand optional values and lists of records to QML.

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <string_view>

#include "base/json.h"

namespace qv {

// "yyyy-MM-dd" alone is the start of that day in local time; a date and time (with "T" or a
// space, optional seconds and fraction) without a zone is local wall time; with "Z" or an offset
// it is that instant, kept in UTC. Anything else gives nullopt.
std::optional<QDateTime> parseLenientTimestamp(QStringView text);

// A value that is text and parses as above, converted to local time; anything else (absent,
// not text, not parsable) gives nullopt and never fails.
std::optional<QDateTime> lenientLocalTime(const Json &value);

// Required values: missing, null or of another type fail the read.
QString requiredId(const Json &object, std::string_view key);  // text, or an integer written as text
QDateTime requiredLocalTime(const Json &object, std::string_view key);  // zoned ISO-8601, in local time
// As requiredLocalTime, but a day alone ("yyyy-MM-dd") is also taken: the start of that day.
QDateTime requiredLocalDayOrTime(const Json &object, std::string_view key);
// A list whose every element must be text (absent or null: empty).
QStringList strictTextList(const Json &object, std::string_view key);

// The records of a JSON list: the list itself must be a list (absent or null: empty); elements
// that are not objects are skipped, or fail the read when `strictElements`.
template<typename T>
QList<T> recordList(const Json &object, std::string_view key, bool strictElements = false)
{
    QList<T> out;
    for (const Json &item : json::array(object, key)) {
        if (!item.is_object()) {
            if (strictElements)
                json::requireObject(item, key);
            continue;
        }
        out.append(T::fromJson(item));
    }
    return out;
}

// An optional value for a QML property: null when absent.
template<typename T>
QVariant optVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A list of records (gadgets) for a QML property.
template<typename T>
QVariantList variantList(const QList<T> &items)
{
    QVariantList out;
    out.reserve(items.size());
    for (const T &item : items)
        out.append(QVariant::fromValue(item));
    return out;
}

}  // namespace qv
