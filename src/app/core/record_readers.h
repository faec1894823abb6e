#pragma once
// What the records of every subsystem share beyond core/json.h: the lenient readers, the
// required values and the conversions that hand optional values and lists of records to QML.

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <string_view>

#include "core/json.h"

namespace qv {

// The shared ISO-8601 reader (core/iso_time.h): a date alone is local midnight, no zone is local
// wall time, "Z" or an offset that instant kept in UTC. Anything else gives nullopt.
std::optional<QDateTime> parseLenientTimestamp(QStringView text);

// A value that is text and parses as above, converted to local time; anything else (absent,
// not text, not parsable) gives nullopt and never fails.
std::optional<QDateTime> lenientLocalTime(const Json &value);
// An optional timestamp whose bad text is forgiven but whose type is not: absent or null gives
// nullopt, a text that does not parse gives nullopt, a value that is not text fails.
std::optional<QDateTime> lenientTypedLocalTime(const Json &object, std::string_view key);
// A timestamp that is read only to be checked: absent or null passes, anything that is not
// parsable text fails.
void checkOptionalTime(const Json &object, std::string_view key);

// Required values: missing, null or of another type fail the read.
QString requiredId(const Json &object, std::string_view key);  // text only
QString requiredText(const Json &object, std::string_view key);
QDateTime requiredLocalTime(const Json &object, std::string_view key);  // ISO-8601, in local time
// Kept for its callers: the shared reader takes a day alone too (the start of that day).
QDateTime requiredLocalDayOrTime(const Json &object, std::string_view key);

// Optional values read only to be checked: absent or null passes, another type fails.
void checkText(const Json &object, std::string_view key);
void checkNumber(const Json &object, std::string_view key);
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

// An answer read as one object: an empty body (null) counts as the empty object; any other
// value that is not an object fails.
const Json &answerObject(const Json &answer);

// The records of an answer that is a JSON list: an empty body gives none; anything else that is
// not a list, or an element that is not an object, fails.
template<typename T>
QList<T> answerRecords(const Json &answer)
{
    QList<T> out;
    if (answer.is_null())
        return out;
    if (!answer.is_array())
        throw FormatError(QStringLiteral("risposta: attesa una lista, trovato %1").arg(QLatin1String(answer.type_name())));
    for (const Json &item : answer)
        out.append(T::fromJson(json::requireObject(item, "elemento")));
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
