#include "data/profile_repository.h"

#include "core/url_path.h"

namespace qv {

namespace {

QString onCallPath(const QString &siteId)
{
    return apiPath({QStringLiteral("me"), QStringLiteral("sites"), siteId, QStringLiteral("on-call")});
}

}  // namespace

// Paths and bodies are built before each co_await: GCC 12 mishandles initializer lists in its operand.

QCoro::Task<std::optional<QString>> ProfileRepository::phone()
{
    const QString path = QStringLiteral("/me/profile");
    const Json answer = co_await m_http->get(path);
    co_return json::optText(answer, "phone");
}

QCoro::Task<std::optional<QString>> ProfileRepository::updatePhone(QString phone)
{
    Json body = Json::object();
    body["phone"] = toStd(phone);
    const QString path = QStringLiteral("/me/profile");
    const Json answer = co_await m_http->patch(path, body);
    co_return json::optText(answer, "phone");
}

QCoro::Task<bool> ProfileRepository::onCall(QString siteId)
{
    const QString path = onCallPath(siteId);
    const Json answer = co_await m_http->get(path);
    co_return json::strictFlag(answer, "onCall");
}

QCoro::Task<bool> ProfileRepository::setOnCall(QString siteId, bool onCall)
{
    Json body = Json::object();
    body["onCall"] = onCall;
    const QString path = onCallPath(siteId);
    const Json answer = co_await m_http->patch(path, body);
    co_return json::strictFlag(answer, "onCall");
}

}  // namespace qv
