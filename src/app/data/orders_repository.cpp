#include "data/orders_repository.h"

#include "data/rest_support.h"

namespace qv {

namespace {

QString ordersPath(const QString &siteId, const QStringList &rest = {})
{
    return sitePath(siteId, QStringList{QStringLiteral("orders")} + rest);
}

std::optional<Json> productBody(const ProductValues &v, const QList<qint64> &weekdays)
{
    Json days = Json::array();
    for (qint64 day : weekdays)
        days.push_back(day);
    Json body = Json::object();
    body["name"] = toStd(v.name);
    body["description"] = toStd(v.description);
    if (v.priceCents)
        body["priceCents"] = *v.priceCents;
    body["unit"] = toStd(v.unit);
    body["availableWeekdays"] = std::move(days);
    body["leadTimeDays"] = v.leadTimeDays;
    body["active"] = v.active;
    body["minQuantity"] = v.minQuantity;
    body["quantityStep"] = v.quantityStep;
    return body;
}

}  // namespace

// Paths and bodies are built before each co_await: GCC 12 mishandles some temporaries in
// a co_await operand.

QCoro::Task<void> OrdersRepository::update(QString siteId, QString orderId, OrderChanges changes)
{
    const QString path = ordersPath(siteId, {orderId});
    Json body = Json::object();
    if (changes.date)
        body["requestedForDate"] = toStd(*changes.date);
    if (changes.time)
        body["requestedForTime"] = toStd(*changes.time);
    if (changes.internalNote)
        body["internalNote"] = toStd(*changes.internalNote);
    std::optional<Json> sent = std::move(body);
    co_await m_http->put(path, std::move(sent));
}

QCoro::Task<void> OrdersRepository::addItem(QString siteId, QString orderId, QString name, double quantity)
{
    const QString path = ordersPath(siteId, {orderId, QStringLiteral("items")});
    std::optional<Json> body = Json{{"name", toStd(name)}, {"quantity", quantity}};
    co_await m_http->post(path, std::move(body));
}

QCoro::Task<void> OrdersRepository::removeItem(QString siteId, QString orderId, QString itemId)
{
    const QString path = ordersPath(siteId, {orderId, QStringLiteral("items"), itemId});
    co_await m_http->del(path);
}

QCoro::Task<void> OrdersRepository::setItemQty(QString siteId, QString orderId, QString itemId, double quantity)
{
    const QString path = ordersPath(siteId, {orderId, QStringLiteral("items"), itemId});
    std::optional<Json> body = Json{{"quantity", quantity}};
    co_await m_http->put(path, std::move(body));
}

QCoro::Task<void> OrdersRepository::remove(QString siteId, QString orderId)
{
    const QString path = ordersPath(siteId, {orderId});
    co_await m_http->del(path);
}

QCoro::Task<void> OrdersRepository::createProduct(QString siteId, ProductValues values)
{
    const QString path = ordersPath(siteId, {QStringLiteral("products")});
    std::optional<Json> body = productBody(values, {});
    co_await m_http->post(path, std::move(body));
}

QCoro::Task<void> OrdersRepository::updateProduct(QString siteId, ProductRow product, ProductValues values)
{
    const QString path = ordersPath(siteId, {QStringLiteral("products"), product.id()});
    std::optional<Json> body = productBody(values, product.availableWeekdays());
    co_await m_http->put(path, std::move(body));
}

QCoro::Task<void> OrdersRepository::deleteProduct(QString siteId, QString productId)
{
    const QString path = ordersPath(siteId, {QStringLiteral("products"), productId});
    co_await m_http->del(path);
}

}  // namespace qv
