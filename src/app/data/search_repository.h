#pragma once
// The REST client of the site's global search.

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/search_hit.h"

namespace qv {

class SearchRepository {
public:
    explicit SearchRepository(Http http) : m_http(std::move(http)) {}

    // GET …/sites/{site}/search?q=text: the answer's "results".
    QCoro::Task<QList<SearchHit>> search(QString siteId, QString text);

private:
    Http m_http;
};

}  // namespace qv
