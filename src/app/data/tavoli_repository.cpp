#include "data/tavoli_repository.h"

#include "core/url_path.h"

namespace qv {

QString TavoliRepository::imageUrl(const QString &siteId, const QString &file) const
{
    return m_http->urlFor(apiPath({QStringLiteral("public"), QStringLiteral("orders"), QStringLiteral("catalog-photo"), siteId, file}));
}

}  // namespace qv
