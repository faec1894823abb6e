#pragma once
// The REST client of the site's phone line: the call log, one call, joining, ending and placing
// calls, and the line's configuration.

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/voce.h"

namespace qv {

class VoceRepository {
public:
    explicit VoceRepository(Http http) : m_http(std::move(http)) {}

    // The newest 50 calls, in the server's order.
    QCoro::Task<QList<VoceCallRow>> calls(QString siteId);
    QCoro::Task<VoceCallDetail> call(QString siteId, QString callId);
    // Lets the signed-in user take over the live call.
    QCoro::Task<VoceCallJoin> join(QString siteId, QString callId);
    // Ends a call on the server; never fails (every error is swallowed).
    QCoro::Task<void> hangup(QString siteId, QString callId);
    // Places a call from the site's number; the answer's callId names the new call.
    QCoro::Task<VoceCallJoin> outbound(QString siteId, QString number);
    QCoro::Task<VoceConfigView> config(QString siteId);
    // The stored configuration; when the answer carries none, the one that was sent.
    QCoro::Task<VoceConfig> saveConfig(QString siteId, VoceConfig config);

private:
    Http m_http;
};

}  // namespace qv
