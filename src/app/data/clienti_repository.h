#pragma once
// The REST client of the customer book, straight to the cloud.

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/cliente.h"

namespace qv {

class ClientiRepository {
public:
    explicit ClientiRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<QList<ClienteRow>> list(QString siteId);
    QCoro::Task<ClienteDetail> get(QString siteId, QString id);
    // Phone, e-mail and note are sent only when not empty.
    QCoro::Task<ClienteRow> create(QString siteId, QString name, QString phone, QString email, QString note);
    // All four are sent; an empty text clears the value.
    QCoro::Task<ClienteRow> update(QString siteId, QString id, QString name, QString phone, QString email, QString note);
    QCoro::Task<void> remove(QString siteId, QString id);

private:
    Http m_http;
};

}  // namespace qv
