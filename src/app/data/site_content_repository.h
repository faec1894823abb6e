#pragma once
// What the news and trip clients share: the same five operations on /me/sites/{site}/<kind>,
// differing in the path word, the list key of the answer and the record.

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "core/record_readers.h"
#include "core/url_path.h"

namespace qv {

template<typename Record>
class SiteContentRepository {
public:
    SiteContentRepository(Http http, QString kind, std::string listKey)
        : m_http(std::move(http)), m_kind(std::move(kind)), m_listKey(std::move(listKey))
    {}

    // In the server's order; an empty answer or a missing list gives none.
    QCoro::Task<QList<Record>> list(QString siteId)
    {
        const QString path = pathOf(siteId, {});
        const Json answer = co_await m_http->get(path);
        co_return recordList<Record>(answerObject(answer), m_listKey, true);
    }

    // Posts a copy of the content with "publish" added after its keys.
    QCoro::Task<Record> create(QString siteId, Json content, bool publish)
    {
        const QString path = pathOf(siteId, {});
        content["publish"] = publish;
        std::optional<Json> body = std::move(content);
        const Json answer = co_await m_http->post(path, std::move(body));
        co_return Record::fromJson(answerObject(answer));
    }

    QCoro::Task<Record> update(QString siteId, QString id, Json content)
    {
        const QString path = pathOf(siteId, {id});
        std::optional<Json> body = std::move(content);
        const Json answer = co_await m_http->put(path, std::move(body));
        co_return Record::fromJson(answerObject(answer));
    }

    QCoro::Task<Record> setStatus(QString siteId, QString id, QString status)
    {
        const QString path = pathOf(siteId, {id, QStringLiteral("status")});
        std::optional<Json> body = Json{{"status", toStd(status)}};
        const Json answer = co_await m_http->put(path, std::move(body));
        co_return Record::fromJson(answerObject(answer));
    }

    // The answer is not read.
    QCoro::Task<void> del(QString siteId, QString id)
    {
        const QString path = pathOf(siteId, {id});
        co_await m_http->del(path);
    }

private:
    QString pathOf(const QString &siteId, const QStringList &rest) const { return sitePath(siteId, QStringList{m_kind} + rest); }

    Http m_http;
    QString m_kind;
    std::string m_listKey;
};

}  // namespace qv
