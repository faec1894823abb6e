#pragma once
// The REST client of the requests sent through the site's contact form.

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/contact.h"

namespace qv {

// What `update` changes; each key is sent only when given.
struct ContactChanges {
    std::optional<QString> status = {};
    std::optional<QString> note = {};
};

class ContactsRepository {
public:
    explicit ContactsRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<QList<ContactRow>> list(QString siteId);
    // Addressed by the request's id alone, without the site.
    QCoro::Task<void> update(QString id, ContactChanges changes);

private:
    Http m_http;
};

}  // namespace qv
