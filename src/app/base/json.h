#pragma once
// Typed reads of JSON objects (nlohmann ordered_json) with the records' shared rules:
// a missing key or a JSON null gives the default, a value of the wrong type throws FormatError.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include "base/json_fwd.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace qv {

// A record met a value it cannot read. Never retried by the data sources.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

inline std::string toStd(const QString &s) { return s.toStdString(); }
inline QString fromStd(const std::string &s) { return QString::fromStdString(s); }

// Parses JSON text; malformed text throws FormatError.
Json parseJson(QByteArrayView text);
QByteArray dumpJson(const Json &value);

namespace json {

// The value at `key`, or null when `object` is not an object or lacks the key.
const Json &at(const Json &object, std::string_view key);
bool has(const Json &object, std::string_view key);  // present and not null

// The object itself must be a JSON object; otherwise FormatError naming `what`.
const Json &requireObject(const Json &value, std::string_view what);

QString text(const Json &object, std::string_view key, const QString &fallback = {});
std::optional<QString> optText(const Json &object, std::string_view key);
// A text read leniently: a number is written as text, any other type gives the fallback.
QString lenientText(const Json &object, std::string_view key, const QString &fallback = {});
// The plain text form of any value: a text as it is, anything else as compact JSON (numbers
// in decimal, true/false, null).
QString textForm(const Json &value);
// An id: ids are text; absent or null gives the empty text, any other type fails.
QString id(const Json &object, std::string_view key);

// Any JSON number, truncated towards zero and clamped to the qint64 range.
qint64 integer(const Json &object, std::string_view key, qint64 fallback = 0);
std::optional<qint64> optInteger(const Json &object, std::string_view key);
double number(const Json &object, std::string_view key, double fallback = 0);
std::optional<double> optNumber(const Json &object, std::string_view key);
// Money in cents: any JSON number truncated to an integer.
inline qint64 cents(const Json &o, std::string_view k, qint64 fallback = 0) { return integer(o, k, fallback); }
inline std::optional<qint64> optCents(const Json &o, std::string_view k) { return optInteger(o, k); }

// Flags: typed (a boolean or absent, any other type fails) and strict (true only for true).
bool flag(const Json &object, std::string_view key, bool fallback = false);
bool strictFlag(const Json &object, std::string_view key);

// Nested values: absent or null gives an empty object or list; a wrong type fails.
const Json &object(const Json &object, std::string_view key);
const Json &array(const Json &object, std::string_view key);
// Lenient forms: a wrong type also gives the empty value.
const Json &lenientObject(const Json &object, std::string_view key);
const Json &lenientArray(const Json &object, std::string_view key);
QStringList textList(const Json &object, std::string_view key);  // non-text items skipped

// Timestamps (ISO-8601). `required` throws FormatError when missing or unparsable;
// `optional` gives nullopt. Both return the instant; callers choose local or as parsed.
QDateTime requiredTime(const Json &object, std::string_view key);
std::optional<QDateTime> optTime(const Json &object, std::string_view key);

// A number truncated to qint64 with clamping (used by the readers above).
qint64 truncateClamp(double value);
// Sums of cents saturate at the ends of the qint64 range instead of wrapping.
qint64 saturatingAdd(qint64 a, qint64 b);

}  // namespace json

}  // namespace qv
