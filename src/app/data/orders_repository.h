#pragma once
// The REST client through which the orders screen edits shop orders and products online.

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/order.h"

namespace qv {

// What `update` changes; each key is sent only when given.
struct OrderChanges {
    std::optional<QString> date = {};  // "yyyy-MM-dd"
    std::optional<QString> time = {};  // "HH:mm"
    std::optional<QString> internalNote = {};
};

// The values of the product sheet.
struct ProductValues {
    QString name;
    QString description;
    std::optional<qint64> priceCents;
    QString unit;
    qint64 leadTimeDays = 0;
    bool active = true;
    double minQuantity = 1;
    double quantityStep = 1;
};

class OrdersRepository {
public:
    explicit OrdersRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<void> update(QString siteId, QString orderId, OrderChanges changes);
    QCoro::Task<void> addItem(QString siteId, QString orderId, QString name, double quantity);
    QCoro::Task<void> removeItem(QString siteId, QString orderId, QString itemId);
    QCoro::Task<void> setItemQty(QString siteId, QString orderId, QString itemId, double quantity);
    QCoro::Task<void> remove(QString siteId, QString orderId);
    // A new product has no weekdays yet.
    QCoro::Task<void> createProduct(QString siteId, ProductValues values);
    // Sends the product's own weekdays back, so that an edit never clears them.
    QCoro::Task<void> updateProduct(QString siteId, ProductRow product, ProductValues values);
    QCoro::Task<void> deleteProduct(QString siteId, QString productId);

private:
    Http m_http;
};

}  // namespace qv
