#include "data/contacts_repository.h"

#include "core/record_readers.h"
#include "core/url_path.h"

namespace qv {

QCoro::Task<QList<ContactRow>> ContactsRepository::list(QString siteId)
{
    const QString path = sitePath(siteId, {QStringLiteral("contacts")});
    const Json answer = co_await m_http->get(path);
    co_return answerRecords<ContactRow>(answer);
}

QCoro::Task<void> ContactsRepository::update(QString id, ContactChanges changes)
{
    const QString path = apiPath({QStringLiteral("me"), QStringLiteral("contacts"), id});
    Json body = Json::object();
    if (changes.status)
        body["status"] = toStd(*changes.status);
    if (changes.note)
        body["note"] = toStd(*changes.note);
    std::optional<Json> sent = std::move(body);
    co_await m_http->patch(path, std::move(sent));
}

}  // namespace qv
