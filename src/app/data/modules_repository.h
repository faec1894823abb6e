#pragma once
// The REST client of the site's module catalogue and the tracking ids of its analytics and
// pixel modules.

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/module.h"

namespace qv {

class ModulesRepository {
public:
    explicit ModulesRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<ModulesView> list(QString siteId);
    // The module's "value"; null when the answer is empty or has none.
    QCoro::Task<std::optional<QString>> trackingConfig(QString siteId, QString moduleId);
    // "value" always goes; null takes the tracker off the site.
    QCoro::Task<void> setTrackingConfig(QString siteId, QString moduleId, std::optional<QString> value);

private:
    Http m_http;
};

}  // namespace qv
