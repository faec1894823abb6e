#include "data/wa_repository.h"

#include "data/rest_support.h"
#include "models/record_support.h"

namespace qv {

namespace {

QString conversationsPath(const QString &siteId, const QStringList &rest = {})
{
    return sitePath(siteId, QStringList{QStringLiteral("wa"), QStringLiteral("conversations")} + rest);
}

QString messagesPath(const QString &siteId, const QString &conversationId)
{
    return conversationsPath(siteId, {conversationId, QStringLiteral("messages")});
}

}  // namespace

QCoro::Task<QList<WaConversation>> WaRepository::conversations(QString siteId)
{
    const QString path = conversationsPath(siteId);
    const Json answer = co_await m_http->get(path);
    co_return recordList<WaConversation>(answerObject(answer), "conversations", true);
}

QCoro::Task<QList<WaMessage>> WaRepository::messages(QString siteId, QString conversationId)
{
    const QString path = messagesPath(siteId, conversationId);
    const Json answer = co_await m_http->get(path);
    co_return recordList<WaMessage>(answerObject(answer), "messages", true);
}

QCoro::Task<void> WaRepository::send(QString siteId, QString conversationId, QString text)
{
    const QString path = messagesPath(siteId, conversationId);
    std::optional<Json> body = Json{{"body", toStd(text)}};
    co_await m_http->post(path, std::move(body));
}

}  // namespace qv
