#pragma once
// The REST client of the site's search statistics.

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/search_performance.h"

namespace qv {

class SearchPerformanceRepository {
public:
    explicit SearchPerformanceRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<SearchPerformance> get(QString siteId);

private:
    Http m_http;
};

}  // namespace qv
