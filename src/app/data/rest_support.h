#pragma once
// What the REST clients share: paths under a site.
// Taking an answer body apart (answerObject, answerRecords) lives with the record readers.

#include <QList>
#include <QString>
#include <QStringList>

#include <string_view>

#include "core/json.h"
#include "core/record_readers.h"
#include "core/url_path.h"

namespace qv {

// "/me/sites/<site>/<rest...>", each segment encoded on its own.
inline QString sitePath(const QString &siteId, const QStringList &rest)
{
    return apiPath(QStringList{QStringLiteral("me"), QStringLiteral("sites"), siteId} + rest);
}

}  // namespace qv
