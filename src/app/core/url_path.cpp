#include "core/url_path.h"

#include <QUrl>

#include <stdexcept>

namespace qv {

QString encodePathSegment(const QString &segment)
{
    // Only the unreserved characters stay as they are, so "/", "?", "#" and "%" cannot change the
    // path. A dot segment cannot be encoded at all: QUrl decodes %2E back to "." and the request
    // would climb a level, so "." and ".." are refused.
    if (segment == QLatin1String(".") || segment == QLatin1String(".."))
        throw std::invalid_argument("segmento di percorso non valido: " + segment.toStdString());
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

QString encodeQueryValue(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString apiPath(const QStringList &segments)
{
    QString out;
    for (const QString &s : segments) {
        out += QLatin1Char('/');
        out += encodePathSegment(s);
    }
    return out;
}

QString apiPath(std::initializer_list<QString> segments) { return apiPath(QStringList(segments)); }

QString sitePath(const QString &siteId, const QStringList &rest)
{
    return apiPath(QStringList{QStringLiteral("me"), QStringLiteral("sites"), siteId} + rest);
}

QString buildQuery(const QList<std::pair<QString, QString>> &items)
{
    QStringList parts;
    for (const auto &[k, v] : items)
        parts << encodeQueryValue(k) + QLatin1Char('=') + encodeQueryValue(v);
    return parts.join(QLatin1Char('&'));
}

}  // namespace qv
