#pragma once
// Station backups: a station's device settings kept in the account under the station's name,
// so that another device can take them over. The config is an opaque JSON object here.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"

namespace qv {

// A saved station and the time of its last save (as parsed, not converted to local time).
struct PostazioneEntry {
    QString name;
    QDateTime updatedAt;
    bool operator==(const PostazioneEntry &other) const = default;
};

class PostazioniRepository {
public:
    explicit PostazioniRepository(Http http) : m_http(std::move(http)) {}

    // In the server's order; stations without a name are dropped.
    QCoro::Task<QList<PostazioneEntry>> list(QString siteId);
    // The saved config, or nothing when none is stored under that name.
    QCoro::Task<std::optional<Json>> get(QString siteId, QString name);
    QCoro::Task<void> save(QString siteId, QString name, Json config);

private:
    Http m_http;
};

}  // namespace qv
