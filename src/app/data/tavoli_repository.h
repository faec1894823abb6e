#pragma once
// The REST client of the table service.

#include <QString>

#include "core/api_client.h"

namespace qv {

class TavoliRepository {
public:
    explicit TavoliRepository(Http http) : m_http(std::move(http)) {}

    // The address of a public catalogue photo (dish photos, floor plans): the API base, then
    // "/public/orders/catalog-photo/<site>/<file>", the site and the file name each encoded as one
    // path segment (a name with "/", "?" or ".." cannot reach another address). Sends nothing.
    QString imageUrl(const QString &siteId, const QString &file) const;

private:
    Http m_http;
};

}  // namespace qv
