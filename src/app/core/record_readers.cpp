#include "core/record_readers.h"

#include "core/iso_time.h"

namespace qv {

std::optional<QDateTime> parseLenientTimestamp(QStringView text) { return parseIso8601(text); }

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

QString requiredText(const Json &object, std::string_view key)
{
    if (!json::has(object, key))
        missing(key, "obbligatorio");
    return json::text(object, key);
}

QDateTime requiredLocalTime(const Json &object, std::string_view key) { return json::requiredTime(object, key).toLocalTime(); }

QDateTime requiredLocalDayOrTime(const Json &object, std::string_view key) { return requiredLocalTime(object, key); }

std::optional<QDateTime> lenientTypedLocalTime(const Json &object, std::string_view key)
{
    json::optText(object, key);  // a value that is not text fails
    return lenientLocalTime(json::at(object, key));
}

void checkOptionalTime(const Json &object, std::string_view key)
{
    if (json::has(object, key))
        json::requiredTime(object, key);
}

const Json &answerObject(const Json &answer)
{
    static const Json empty = Json::object();
    return answer.is_null() ? empty : json::requireObject(answer, "risposta");
}

void checkText(const Json &object, std::string_view key) { json::optText(object, key); }

void checkNumber(const Json &object, std::string_view key) { json::optNumber(object, key); }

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
