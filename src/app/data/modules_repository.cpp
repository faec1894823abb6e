#include "data/modules_repository.h"

#include "core/record_readers.h"
#include "core/url_path.h"

namespace qv {

namespace {

QString modulesPath(const QString &siteId, const QStringList &rest = {})
{
    return sitePath(siteId, QStringList{QStringLiteral("modules")} + rest);
}

}  // namespace

QCoro::Task<ModulesView> ModulesRepository::list(QString siteId)
{
    const QString path = modulesPath(siteId);
    const Json answer = co_await m_http->get(path);
    co_return ModulesView::fromJson(answerObject(answer));
}

QCoro::Task<std::optional<QString>> ModulesRepository::trackingConfig(QString siteId, QString moduleId)
{
    const QString path = modulesPath(siteId, {moduleId, QStringLiteral("config")});
    const Json answer = co_await m_http->get(path);
    co_return json::optText(answerObject(answer), "value");
}

QCoro::Task<void> ModulesRepository::setTrackingConfig(QString siteId, QString moduleId, std::optional<QString> value)
{
    const QString path = modulesPath(siteId, {moduleId, QStringLiteral("config")});
    std::optional<Json> body = Json{{"value", value ? Json(toStd(*value)) : Json()}};
    co_await m_http->put(path, std::move(body));
}

}  // namespace qv
