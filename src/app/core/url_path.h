#pragma once
// Request paths from segments, each percent-encoded; query values encode "+" too.

#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <initializer_list>
#include <utility>

namespace qv {

// apiPath({"me", "sites", siteId, "orders"}) -> "/me/sites/<encoded id>/orders"
// A segment "." or ".." throws std::invalid_argument: no encoding of it survives QUrl.
QString apiPath(std::initializer_list<QString> segments);
QString apiPath(const QStringList &segments);
// "/me/sites/<encoded site>/<each of rest encoded>": the paths of a site's REST families.
QString sitePath(const QString &siteId, const QStringList &rest);
QString encodePathSegment(const QString &segment);
QString encodeQueryValue(const QString &value);
// "a=1&b=x%2By" in the given order; empty values are kept.
QString buildQuery(const QList<std::pair<QString, QString>> &items);

}  // namespace qv
