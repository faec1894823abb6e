#include "data/sites_repository.h"

namespace qv {

QCoro::Task<QList<UserSite>> SitesRepository::mySites()
{
    const Json answer = co_await m_http->get(QStringLiteral("/me/sites"));
    QList<UserSite> sites;
    if (answer.is_null())
        co_return sites;
    if (!answer.is_array())
        throw FormatError(QStringLiteral("l'elenco dei siti non è una lista"));
    for (const Json &item : answer)
        sites.append(UserSite::fromJson(item));
    co_return sites;
}

}  // namespace qv
