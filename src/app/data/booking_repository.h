#pragma once
// The REST client of the booking module's management: rules, closures, services and staff
// are written online, straight to the cloud.

#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/tri.h"
#include "core/api_client.h"
#include "models/booking.h"

namespace qv {

class BookingRepository {
public:
    explicit BookingRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<void> setConfig(QString siteId, BookingSettings settings);
    // Free start times "HH:mm" of a service on a day "yyyy-MM-dd".
    QCoro::Task<QStringList> slots(QString siteId, QString serviceId, QString day);
    // Days "yyyy-MM-dd"; the note is sent only when not empty.
    QCoro::Task<void> createClosure(QString siteId, QString startDay, QString endDay, QString note);
    QCoro::Task<void> deleteClosure(QString siteId, QString closureId);
    // The description is sent only when not empty, the price only when given.
    QCoro::Task<void> createService(QString siteId, QString name, qint64 durationMin, QString description,
                                    std::optional<qint64> priceCents);
    // "priceCents" is sent whenever passed, null included (which removes the price).
    QCoro::Task<void> updateService(QString siteId, QString serviceId, QString name, QString description, qint64 durationMin,
                                    bool active, Tri<qint64> priceCents = {});
    QCoro::Task<void> createStaff(QString siteId, QString name, QStringList serviceIds, std::optional<WeeklyHours> weekly);
    // With clearWeekly "weekly" goes as null (back to the site's hours), whatever `weekly` holds.
    QCoro::Task<void> updateStaff(QString siteId, QString staffId, QString name, bool active, QStringList serviceIds,
                                  std::optional<WeeklyHours> weekly, bool clearWeekly);
    QCoro::Task<void> deleteStaff(QString siteId, QString staffId);

private:
    Http m_http;
};

}  // namespace qv
