#include "base/json.h"

#include "base/iso_time.h"

#include <cmath>
#include <limits>

namespace qv {

namespace {

QString keyName(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

[[noreturn]] void wrongType(std::string_view key, const char *expected, const Json &value)
{
    throw FormatError(QStringLiteral("campo \"%1\": atteso %2, trovato %3")
                          .arg(keyName(key), QLatin1String(expected), QLatin1String(value.type_name())));
}

const Json &nullJson()
{
    static const Json value;
    return value;
}

const Json &emptyObject()
{
    static const Json value = Json::object();
    return value;
}

const Json &emptyArray()
{
    static const Json value = Json::array();
    return value;
}

}  // namespace

Json parseJson(QByteArrayView text)
{
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error &e) {
        // Only the position: the library's text quotes the bytes read, which may be a secret.
        throw FormatError(QStringLiteral("JSON non valido (byte %1)").arg(qulonglong(e.byte)));
    } catch (const Json::exception &) {
        throw FormatError(QStringLiteral("JSON non valido"));
    }
}

QByteArray dumpJson(const Json &value)
{
    // Replace keeps a stray invalid UTF-8 sequence from throwing while serialising.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

namespace json {

qint64 truncateClamp(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double maxD = 9223372036854775807.0;  // rounds to 2^63
    if (value >= maxD)
        return std::numeric_limits<qint64>::max();
    if (value <= -maxD)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}

const Json &at(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullJson();
    auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

bool has(const Json &object, std::string_view key) { return !at(object, key).is_null(); }

const Json &requireObject(const Json &value, std::string_view what)
{
    if (!value.is_object())
        throw FormatError(
            QStringLiteral("%1: atteso un oggetto, trovato %2").arg(keyName(what), QLatin1String(value.type_name())));
    return value;
}

QString text(const Json &object, std::string_view key, const QString &fallback)
{
    const Json &v = at(object, key);
    if (v.is_null())
        return fallback;
    if (!v.is_string())
        wrongType(key, "un testo", v);
    return fromStd(v.get_ref<const std::string &>());
}

std::optional<QString> optText(const Json &object, std::string_view key)
{
    const Json &v = at(object, key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        wrongType(key, "un testo", v);
    return fromStd(v.get_ref<const std::string &>());
}

QString lenientText(const Json &object, std::string_view key, const QString &fallback)
{
    const Json &v = at(object, key);
    return v.is_string() || v.is_number() ? textForm(v) : fallback;
}

QString textForm(const Json &v)
{
    if (v.is_string())
        return fromStd(v.get_ref<const std::string &>());
    // The library writes integers of either sign exactly and reals in their shortest form.
    return QString::fromUtf8(dumpJson(v));
}

QString id(const Json &object, std::string_view key)
{
    const Json &v = at(object, key);
    if (v.is_null())
        return {};
    if (!v.is_string())
        wrongType(key, "un identificativo di testo", v);
    return fromStd(v.get_ref<const std::string &>());
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

qint64 integer(const Json &object, std::string_view key, qint64 fallback)
{
    const Json &v = at(object, key);
    if (v.is_null())
        return fallback;
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_number_float())
        return truncateClamp(v.get<double>());
    wrongType(key, "un numero", v);
}

std::optional<qint64> optInteger(const Json &object, std::string_view key)
{
    if (!has(object, key))
        return std::nullopt;
    return integer(object, key);
}

double number(const Json &object, std::string_view key, double fallback)
{
    const Json &v = at(object, key);
    if (v.is_null())
        return fallback;
    if (!v.is_number())
        wrongType(key, "un numero", v);
    return v.get<double>();
}

std::optional<double> optNumber(const Json &object, std::string_view key)
{
    if (!has(object, key))
        return std::nullopt;
    return number(object, key);
}

bool flag(const Json &object, std::string_view key, bool fallback)
{
    const Json &v = at(object, key);
    if (v.is_null())
        return fallback;
    if (!v.is_boolean())
        wrongType(key, "un valore vero/falso", v);
    return v.get<bool>();
}

bool strictFlag(const Json &object, std::string_view key)
{
    const Json &v = at(object, key);
    return v.is_boolean() && v.get<bool>();
}

const Json &object(const Json &o, std::string_view key)
{
    const Json &v = at(o, key);
    if (v.is_null())
        return emptyObject();
    if (!v.is_object())
        wrongType(key, "un oggetto", v);
    return v;
}

const Json &array(const Json &o, std::string_view key)
{
    const Json &v = at(o, key);
    if (v.is_null())
        return emptyArray();
    if (!v.is_array())
        wrongType(key, "una lista", v);
    return v;
}

const Json &lenientObject(const Json &o, std::string_view key)
{
    const Json &v = at(o, key);
    return v.is_object() ? v : emptyObject();
}

const Json &lenientArray(const Json &o, std::string_view key)
{
    const Json &v = at(o, key);
    return v.is_array() ? v : emptyArray();
}

QStringList textList(const Json &o, std::string_view key)
{
    QStringList out;
    for (const Json &item : lenientArray(o, key))
        if (item.is_string())
            out << fromStd(item.get_ref<const std::string &>());
    return out;
}

QDateTime requiredTime(const Json &object, std::string_view key)
{
    const Json &v = at(object, key);
    if (v.is_string())
        if (auto t = parseIso8601(fromStd(v.get_ref<const std::string &>())))
            return *t;
    throw FormatError(QStringLiteral("campo \"%1\": data e ora mancante o non valida").arg(keyName(key)));
}

std::optional<QDateTime> optTime(const Json &object, std::string_view key)
{
    const Json &v = at(object, key);
    if (!v.is_string())
        return std::nullopt;
    return parseIso8601(fromStd(v.get_ref<const std::string &>()));
}

}  // namespace json

}  // namespace qv
