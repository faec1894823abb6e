#include "data/tavoli_repository.h"

namespace qv {

QString TavoliRepository::imageUrl(const QString &siteId, const QString &file) const
{
    return m_http->urlFor(QStringLiteral("/public/orders/catalog-photo/") + siteId + QLatin1Char('/') + file);
}

}  // namespace qv
