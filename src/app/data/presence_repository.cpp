#include "data/presence_repository.h"

#include "core/record_readers.h"
#include "core/url_path.h"

namespace qv {

namespace {

QString presencePath(const QString &siteId, const QStringList &rest = {})
{
    return sitePath(siteId, QStringList{QStringLiteral("presence")} + rest);
}

PresenceReport reportOf(const Json &answer) { return PresenceReport::fromJson(json::object(answerObject(answer), "report")); }

Json optionalText(const std::optional<QString> &value) { return value ? Json(toStd(*value)) : Json(); }

}  // namespace

QCoro::Task<PresenceDashboard> PresenceRepository::get(QString siteId)
{
    const QString path = presencePath(siteId);
    const Json answer = co_await m_http->get(path);
    co_return PresenceDashboard::fromJson(answerObject(answer));
}

QCoro::Task<PresenceReport> PresenceRepository::analyze(QString siteId)
{
    const QString path = presencePath(siteId, {QStringLiteral("analyze")});
    const Json answer = co_await m_http->post(path);
    co_return reportOf(answer);
}

QCoro::Task<PresenceReport> PresenceRepository::setIdentity(QString siteId, std::optional<QString> instagram,
                                                            std::optional<QString> website)
{
    const QString path = presencePath(siteId, {QStringLiteral("identity")});
    Json body = Json::object();
    body["instagram"] = optionalText(instagram);
    body["website"] = optionalText(website);
    std::optional<Json> sent = std::move(body);
    const Json answer = co_await m_http->put(path, std::move(sent));
    co_return reportOf(answer);
}

QCoro::Task<void> PresenceRepository::confirmProposal(QString siteId, QString proposalId)
{
    const QString path = presencePath(siteId, {QStringLiteral("proposals"), proposalId, QStringLiteral("confirm")});
    co_await m_http->post(path);
}

QCoro::Task<void> PresenceRepository::dismissProposal(QString siteId, QString proposalId)
{
    const QString path = presencePath(siteId, {QStringLiteral("proposals"), proposalId});
    co_await m_http->del(path);
}

}  // namespace qv
