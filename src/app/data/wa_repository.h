#pragma once
// The REST client of the site's WhatsApp inbox.

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/wa.h"

namespace qv {

class WaRepository {
public:
    explicit WaRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<QList<WaConversation>> conversations(QString siteId);
    QCoro::Task<QList<WaMessage>> messages(QString siteId, QString conversationId);
    // Returns once the server accepted it; the caller reloads the messages to show it.
    QCoro::Task<void> send(QString siteId, QString conversationId, QString text);

private:
    Http m_http;
};

}  // namespace qv
