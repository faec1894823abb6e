#pragma once
// The REST client of the online-presence report.

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/presence.h"

namespace qv {

class PresenceRepository {
public:
    explicit PresenceRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<PresenceDashboard> get(QString siteId);
    // A new analysis; an answer without "report" gives the report of the empty object.
    QCoro::Task<PresenceReport> analyze(QString siteId);
    // Both keys always go, null for a value not given.
    QCoro::Task<PresenceReport> setIdentity(QString siteId, std::optional<QString> instagram, std::optional<QString> website);
    // Publishes the proposed post as a news item; the answer is not read.
    QCoro::Task<void> confirmProposal(QString siteId, QString proposalId);
    QCoro::Task<void> dismissProposal(QString siteId, QString proposalId);

private:
    Http m_http;
};

}  // namespace qv
