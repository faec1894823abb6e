#include "data/search_performance_repository.h"

#include "core/record_readers.h"
#include "core/url_path.h"

namespace qv {

QCoro::Task<SearchPerformance> SearchPerformanceRepository::get(QString siteId)
{
    const QString path = sitePath(siteId, {QStringLiteral("search-performance")});
    const Json answer = co_await m_http->get(path);
    co_return SearchPerformance::fromJson(answerObject(answer));
}

}  // namespace qv
