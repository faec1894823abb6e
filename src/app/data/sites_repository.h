#pragma once
// The signed-in user's sites.

#include <QList>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/user_site.h"

namespace qv {

class SitesRepository {
public:
    explicit SitesRepository(Http http) : m_http(std::move(http)) {}

    // In the order of the answer; one bad element fails the whole list.
    QCoro::Task<QList<UserSite>> mySites();

private:
    Http m_http;
};

}  // namespace qv
