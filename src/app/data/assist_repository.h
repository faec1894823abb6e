#pragma once
// The REST client of the assistant: the conversation, messages, uploaded attachments and the
// addresses of attached pictures.

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/assist.h"

namespace qv {

class AssistRepository {
public:
    explicit AssistRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<AssistThread> thread(QString siteId);
    // The conversation after the message was added; "attachments" goes only when there are some.
    QCoro::Task<AssistThread> send(QString siteId, QString body, QList<AssistAttachment> attachments);
    // Sends the file at `localPath` as the form part "file", named by the base name of `fileName`.
    // A MIME type that is not a media type, or a name with a line break, fails before any request;
    // an unreadable file fails too.
    QCoro::Task<AssistAttachment> uploadAttachment(QString siteId, QString localPath, QString fileName, QString mime);
    // The public address of a stored picture, built like the table service's photos. Sends nothing.
    QString imageUrl(const QString &siteId, const QString &file) const;

private:
    Http m_http;
};

}  // namespace qv
