#pragma once
// The REST client of the restaurant menu: the menus with their sold-out marks, saved and
// marked online.

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/menu.h"

namespace qv {

class MenuRepository {
public:
    explicit MenuRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<MenuConfigView> config(QString siteId);
    // The menus as the editor built them, sent as they are under "menus".
    QCoro::Task<void> setConfig(QString siteId, Json menus);
    // Scope "today", "lunch" or "dinner" marks the dish sold out; "off" makes it available again.
    QCoro::Task<void> setAvailability(QString siteId, QString itemId, QString scope);

private:
    Http m_http;
};

}  // namespace qv
