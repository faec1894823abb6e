#pragma once
// What the REST clients share: paths under a site, and how an answer body is taken apart.
// An empty body (null) reads as the empty object or list; a body of another JSON type fails
// with FormatError, so a malformed answer never passes as an empty one.

#include <QList>
#include <QString>
#include <QStringList>

#include <string_view>

#include "core/json.h"
#include "core/url_path.h"

namespace qv {

// "/me/sites/<site>/<rest...>", each segment encoded on its own.
inline QString sitePath(const QString &siteId, const QStringList &rest)
{
    return apiPath(QStringList{QStringLiteral("me"), QStringLiteral("sites"), siteId} + rest);
}

inline const Json &answerObject(const Json &answer, std::string_view what = "risposta")
{
    static const Json empty = Json::object();
    return answer.is_null() ? empty : json::requireObject(answer, what);
}

inline const Json &answerArray(const Json &answer, std::string_view what = "risposta")
{
    static const Json empty = Json::array();
    if (answer.is_null())
        return empty;
    if (!answer.is_array())
        throw FormatError(QStringLiteral("%1: attesa una lista, trovato %2")
                              .arg(QString::fromUtf8(what.data(), qsizetype(what.size())),
                                   QLatin1String(answer.type_name())));
    return answer;
}

// A body that is a list of records: every element must be an object.
template<typename T>
QList<T> answerRecords(const Json &answer)
{
    QList<T> out;
    for (const Json &item : answerArray(answer))
        out.append(T::fromJson(json::requireObject(item, "elemento")));
    return out;
}

}  // namespace qv
