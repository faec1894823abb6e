#include "data/search_repository.h"

#include "core/record_readers.h"
#include "core/url_path.h"

namespace qv {

QCoro::Task<QList<SearchHit>> SearchRepository::search(QString siteId, QString text)
{
    const QString path = sitePath(siteId, {QStringLiteral("search")});
    const Query query{{QStringLiteral("q"), text}};
    const Json answer = co_await m_http->get(path, query);
    const Json &object = answerObject(answer);
    QList<SearchHit> hits;
    for (const Json &item : json::array(object, "results"))
        hits.append(SearchHit::fromJson(json::requireObject(item, "results")));
    co_return hits;
}

}  // namespace qv
