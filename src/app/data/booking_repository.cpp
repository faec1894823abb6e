#include "data/booking_repository.h"

#include "core/url_path.h"
#include "models/record_support.h"

namespace qv {

namespace {

QString bookingPath(const QString &siteId, const QString &what)
{
    return apiPath({QStringLiteral("me"), QStringLiteral("sites"), siteId, QStringLiteral("booking"), what});
}

QString bookingPath(const QString &siteId, const QString &what, const QString &id)
{
    return apiPath({QStringLiteral("me"), QStringLiteral("sites"), siteId, QStringLiteral("booking"), what, id});
}

Json textList(const QStringList &items)
{
    Json out = Json::array();
    for (const QString &item : items)
        out.push_back(toStd(item));
    return out;
}

}  // namespace

// Paths and bodies are built before each co_await: GCC 12 mishandles some temporaries in
// a co_await operand.

QCoro::Task<void> BookingRepository::setConfig(QString siteId, BookingSettings settings)
{
    const QString path = bookingPath(siteId, QStringLiteral("config"));
    std::optional<Json> body = settings.toJson();
    co_await m_http->put(path, std::move(body));
}

QCoro::Task<QStringList> BookingRepository::slots(QString siteId, QString serviceId, QString day)
{
    const QString path = bookingPath(siteId, QStringLiteral("slots"));
    Query query{{QStringLiteral("service"), serviceId}, {QStringLiteral("date"), day}};
    const Json answer = co_await m_http->get(path, std::move(query));
    if (answer.is_null())
        co_return QStringList();  // an empty body
    json::requireObject(answer, "slots");
    co_return strictTextList(answer, "slots");
}

QCoro::Task<void> BookingRepository::createClosure(QString siteId, QString startDay, QString endDay, QString note)
{
    const QString path = bookingPath(siteId, QStringLiteral("closures"));
    Json body = Json::object();
    body["startDate"] = toStd(startDay);
    body["endDate"] = toStd(endDay);
    if (!note.isEmpty())
        body["note"] = toStd(note);
    std::optional<Json> sent = std::move(body);
    co_await m_http->post(path, std::move(sent));
}

QCoro::Task<void> BookingRepository::deleteClosure(QString siteId, QString closureId)
{
    const QString path = bookingPath(siteId, QStringLiteral("closures"), closureId);
    co_await m_http->del(path);
}

QCoro::Task<void> BookingRepository::createService(QString siteId, QString name, qint64 durationMin, QString description,
                                                   std::optional<qint64> priceCents)
{
    const QString path = bookingPath(siteId, QStringLiteral("services"));
    Json body = Json::object();
    body["name"] = toStd(name);
    body["durationMin"] = durationMin;
    if (!description.isEmpty())
        body["description"] = toStd(description);
    if (priceCents)
        body["priceCents"] = *priceCents;
    std::optional<Json> sent = std::move(body);
    co_await m_http->post(path, std::move(sent));
}

QCoro::Task<void> BookingRepository::updateService(QString siteId, QString serviceId, QString name, QString description,
                                                   qint64 durationMin, bool active, Tri<qint64> priceCents)
{
    const QString path = bookingPath(siteId, QStringLiteral("services"), serviceId);
    Json body = Json::object();
    body["name"] = toStd(name);
    body["description"] = toStd(description);
    body["durationMin"] = durationMin;
    if (priceCents.given())
        body["priceCents"] = priceCents.value() ? Json(*priceCents.value()) : Json();
    body["active"] = active;
    std::optional<Json> sent = std::move(body);
    co_await m_http->put(path, std::move(sent));
}

QCoro::Task<void> BookingRepository::createStaff(QString siteId, QString name, QStringList serviceIds,
                                                 std::optional<WeeklyHours> weekly)
{
    const QString path = bookingPath(siteId, QStringLiteral("staff"));
    Json body = Json::object();
    body["name"] = toStd(name);
    body["serviceIds"] = textList(serviceIds);
    if (weekly)
        body["weekly"] = weeklyToJson(*weekly);
    std::optional<Json> sent = std::move(body);
    co_await m_http->post(path, std::move(sent));
}

QCoro::Task<void> BookingRepository::updateStaff(QString siteId, QString staffId, QString name, bool active,
                                                 QStringList serviceIds, std::optional<WeeklyHours> weekly, bool clearWeekly)
{
    const QString path = bookingPath(siteId, QStringLiteral("staff"), staffId);
    Json body = Json::object();
    body["name"] = toStd(name);
    body["active"] = active;
    body["serviceIds"] = textList(serviceIds);
    if (clearWeekly)
        body["weekly"] = nullptr;
    else if (weekly)
        body["weekly"] = weeklyToJson(*weekly);
    std::optional<Json> sent = std::move(body);
    co_await m_http->put(path, std::move(sent));
}

QCoro::Task<void> BookingRepository::deleteStaff(QString siteId, QString staffId)
{
    const QString path = bookingPath(siteId, QStringLiteral("staff"), staffId);
    co_await m_http->del(path);
}

}  // namespace qv
