#include "data/menu_repository.h"

#include "data/rest_support.h"

namespace qv {

namespace {

QString menuPath(const QString &siteId, const QString &what)
{
    return sitePath(siteId, {QStringLiteral("modules"), QStringLiteral("menu-ristorante"), what});
}

}  // namespace

QCoro::Task<MenuConfigView> MenuRepository::config(QString siteId)
{
    const QString path = menuPath(siteId, QStringLiteral("config"));
    const Json answer = co_await m_http->get(path);
    co_return MenuConfigView::fromJson(answerObject(answer));
}

QCoro::Task<void> MenuRepository::setConfig(QString siteId, Json menus)
{
    const QString path = menuPath(siteId, QStringLiteral("config"));
    std::optional<Json> body = Json{{"menus", std::move(menus)}};
    co_await m_http->put(path, std::move(body));
}

QCoro::Task<void> MenuRepository::setAvailability(QString siteId, QString itemId, QString scope)
{
    const QString path = menuPath(siteId, QStringLiteral("availability"));
    std::optional<Json> body = Json{{"itemId", toStd(itemId)}, {"scope", toStd(scope)}};
    co_await m_http->post(path, std::move(body));
}

}  // namespace qv
