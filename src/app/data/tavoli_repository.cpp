#include "data/tavoli_repository.h"

#include "core/url_path.h"

#include <stdexcept>

namespace qv {

QString TavoliRepository::imageUrl(const QString &siteId, const QString &file) const
{
    // "." and ".." cannot travel as a segment (the URL would climb a level): such a name has no picture.
    try {
        return m_http->urlFor(
            apiPath({QStringLiteral("public"), QStringLiteral("orders"), QStringLiteral("catalog-photo"), siteId, file}));
    } catch (const std::invalid_argument &) {
        return {};
    }
}

}  // namespace qv
