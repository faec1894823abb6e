#include "data/operator_repository.h"

#include "base/json.h"
#include "core/record_readers.h"
#include "core/url_path.h"

namespace qv {

OperatorStatus OperatorStatus::fromJson(const Json &json)
{
    OperatorStatus s;
    s.m_operator = json::strictFlag(json, "operator");
    s.m_onCall = json::strictFlag(json, "onCall");
    return s;
}

QCoro::Task<OperatorStatus> OperatorRepository::status()
{
    const QString path =
        apiPath({QStringLiteral("me"), QStringLiteral("voice"), QStringLiteral("operator"), QStringLiteral("status")});
    const Json answer = co_await m_http->get(path);
    co_return OperatorStatus::fromJson(answerObject(answer));
}

QCoro::Task<bool> OperatorRepository::setOnCall(bool onCall)
{
    const QString path =
        apiPath({QStringLiteral("me"), QStringLiteral("voice"), QStringLiteral("operator"), QStringLiteral("on-call")});
    std::optional<Json> body = Json{{"onCall", onCall}};
    const Json answer = co_await m_http->put(path, std::move(body));
    co_return json::strictFlag(answerObject(answer), "onCall");
}

}  // namespace qv
