#pragma once
// The appointment agenda: bookings, the booking module's rules and weekly hours, closures,
// bookable services and staff, and the colour and label of a booking status.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

// The colour (32-bit ARGB) and label under which a status word is shown.
class StatusUi {
    Q_GADGET
    Q_PROPERTY(QColor color READ color CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    StatusUi() = default;
    StatusUi(quint32 argb, QString label) : m_argb(argb), m_label(std::move(label)) {}

    quint32 argb() const { return m_argb; }
    QColor color() const { return QColor::fromRgba(m_argb); }
    const QString &label() const { return m_label; }
    bool operator==(const StatusUi &other) const = default;

private:
    quint32 m_argb = 0;
    QString m_label;
};

// Words compared exactly; any other word is shown as itself in grey.
StatusUi bookingStatusUi(const QString &status);

// One opening range of a day, each end "HH:mm".
class TimeRange {
    Q_GADGET
    Q_PROPERTY(QString from READ from CONSTANT)
    Q_PROPERTY(QString to READ to CONSTANT)
public:
    TimeRange() = default;
    TimeRange(QString from, QString to) : m_from(std::move(from)), m_to(std::move(to)) {}
    static TimeRange fromJson(const Json &json);
    Json toJson() const;

    const QString &from() const { return m_from; }
    const QString &to() const { return m_to; }
    bool operator==(const TimeRange &other) const = default;

private:
    QString m_from;
    QString m_to;
};

// The ranges of one day key ("mon" ... "sun"); a day without ranges is closed.
struct DayRanges {
    QString day;
    QList<TimeRange> ranges;
    bool operator==(const DayRanges &other) const = default;
};
// Weekly hours keep the day keys as they came, in their order, unchecked.
using WeeklyHours = QList<DayRanges>;

// Null gives no days; a null day gives an empty list; every range must be an object.
WeeklyHours weeklyFromJson(const Json &json);
Json weeklyToJson(const WeeklyHours &weekly);
// The ranges of a day key, empty when the day is missing.
QList<TimeRange> rangesOf(const WeeklyHours &weekly, const QString &day);

// The booking rules of the site.
class BookingSettings {
    Q_GADGET
    Q_PROPERTY(qint64 slotMinutes READ slotMinutes CONSTANT)
    Q_PROPERTY(qint64 capacity READ capacity CONSTANT)
    Q_PROPERTY(bool autoConfirm READ autoConfirm CONSTANT)
    Q_PROPERTY(qint64 minNoticeHours READ minNoticeHours CONSTANT)
    Q_PROPERTY(qint64 maxAdvanceDays READ maxAdvanceDays CONSTANT)
    Q_PROPERTY(qint64 cancelMinNoticeHours READ cancelMinNoticeHours CONSTANT)
    Q_PROPERTY(qint64 reminderHoursBefore READ reminderHoursBefore CONSTANT)
    Q_PROPERTY(QStringList recipients READ recipients CONSTANT)
    Q_PROPERTY(bool emailRequired READ emailRequired CONSTANT)
public:
    // The values copyWith replaces; the others are carried over.
    struct Changes {
        std::optional<bool> autoConfirm = {};
        std::optional<qint64> capacity = {};
        std::optional<qint64> maxAdvanceDays = {};
        std::optional<qint64> minNoticeHours = {};
        std::optional<qint64> reminderHoursBefore = {};
        std::optional<qint64> slotMinutes = {};
        std::optional<WeeklyHours> weekly = {};
    };

    // A null value gives every default, like the empty object.
    static BookingSettings fromJson(const Json &json);
    Json toJson() const;
    BookingSettings copyWith(const Changes &changes) const;

    qint64 slotMinutes() const { return m_slotMinutes; }
    qint64 capacity() const { return m_capacity; }
    const WeeklyHours &weekly() const { return m_weekly; }
    bool autoConfirm() const { return m_autoConfirm; }
    qint64 minNoticeHours() const { return m_minNoticeHours; }
    qint64 maxAdvanceDays() const { return m_maxAdvanceDays; }
    qint64 cancelMinNoticeHours() const { return m_cancelMinNoticeHours; }
    qint64 reminderHoursBefore() const { return m_reminderHoursBefore; }
    const QStringList &recipients() const { return m_recipients; }
    bool emailRequired() const { return m_emailRequired; }

private:
    qint64 m_slotMinutes = 30;
    qint64 m_capacity = 1;
    WeeklyHours m_weekly;
    bool m_autoConfirm = true;
    qint64 m_minNoticeHours = 2;
    qint64 m_maxAdvanceDays = 60;
    qint64 m_cancelMinNoticeHours = 24;
    qint64 m_reminderHoursBefore = 24;
    QStringList m_recipients;
    bool m_emailRequired = false;
};

// An extraordinary closure, from startDate to endDate, both days included.
class BookingClosure {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QDateTime startDate READ startDate CONSTANT)
    Q_PROPERTY(QDateTime endDate READ endDate CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
public:
    static BookingClosure fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QDateTime &startDate() const { return m_startDate; }  // local time
    const QDateTime &endDate() const { return m_endDate; }
    const std::optional<QString> &note() const { return m_note; }

    // Whether the local day lies within the closure.
    bool covers(const QDate &day) const;

private:
    QVariant noteValue() const;

    QString m_id;
    QDateTime m_startDate;
    QDateTime m_endDate;
    std::optional<QString> m_note;
};

class BookingServiceItem {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant description READ descriptionValue CONSTANT)
    Q_PROPERTY(qint64 durationMin READ durationMin CONSTANT)
    Q_PROPERTY(QVariant priceCents READ priceCentsValue CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
public:
    static BookingServiceItem fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &description() const { return m_description; }
    qint64 durationMin() const { return m_durationMin; }
    const std::optional<qint64> &priceCents() const { return m_priceCents; }
    bool active() const { return m_active; }

private:
    QVariant descriptionValue() const;
    QVariant priceCentsValue() const;

    QString m_id;
    QString m_name;
    std::optional<QString> m_description;
    qint64 m_durationMin = 30;
    std::optional<qint64> m_priceCents;
    bool m_active = true;
};

// A staff member: no service ids means every service; no weekly hours means the site's.
class StaffMember {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(QStringList serviceIds READ serviceIds CONSTANT)
    Q_PROPERTY(bool hasOwnHours READ hasOwnHours CONSTANT)
public:
    static StaffMember fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    bool active() const { return m_active; }
    const QStringList &serviceIds() const { return m_serviceIds; }
    const std::optional<WeeklyHours> &weekly() const { return m_weekly; }
    bool hasOwnHours() const { return m_weekly.has_value(); }

private:
    QString m_id;
    QString m_name;
    bool m_active = true;
    QStringList m_serviceIds;
    std::optional<WeeklyHours> m_weekly;
};

// The state of the site's booking module.
class BookingConfigView {
    Q_GADGET
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(QVariantList services READ servicesValue CONSTANT)
    Q_PROPERTY(QVariantList closures READ closuresValue CONSTANT)
    Q_PROPERTY(QVariantList team READ teamValue CONSTANT)
    Q_PROPERTY(qv::BookingSettings config READ config CONSTANT)
public:
    static BookingConfigView fromJson(const Json &json);

    bool active() const { return m_active; }
    const QList<BookingServiceItem> &services() const { return m_services; }
    const QList<BookingClosure> &closures() const { return m_closures; }
    const QList<StaffMember> &team() const { return m_team; }
    const BookingSettings &config() const { return m_config; }

private:
    QVariantList servicesValue() const;
    QVariantList closuresValue() const;
    QVariantList teamValue() const;

    bool m_active = false;
    QList<BookingServiceItem> m_services;
    QList<BookingClosure> m_closures;
    QList<StaffMember> m_team;
    BookingSettings m_config;
};

// One appointment booking.
class BookingRow {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QDateTime startAt READ startAt CONSTANT)
    Q_PROPERTY(QDateTime endAt READ endAt CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QVariant email READ emailValue CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString source READ source CONSTANT)
    Q_PROPERTY(QString serviceName READ serviceName CONSTANT)
    Q_PROPERTY(qint64 durationMin READ durationMin CONSTANT)
    Q_PROPERTY(bool isOpen READ isOpen CONSTANT)
    Q_PROPERTY(qv::StatusUi statusUi READ statusUi CONSTANT)
public:
    static BookingRow fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QDateTime &startAt() const { return m_startAt; }  // local time
    const QDateTime &endAt() const { return m_endAt; }
    const QString &name() const { return m_name; }
    const QString &phone() const { return m_phone; }
    const std::optional<QString> &email() const { return m_email; }
    const std::optional<QString> &note() const { return m_note; }
    const QString &status() const { return m_status; }
    const QString &source() const { return m_source; }
    const QString &serviceName() const { return m_serviceName; }
    qint64 durationMin() const { return m_durationMin; }

    bool isOpen() const;
    // Past once it has ended; the start does not count.
    bool isPast(const QDateTime &now) const { return m_endAt < now; }
    StatusUi statusUi() const { return bookingStatusUi(m_status); }

private:
    QVariant emailValue() const;
    QVariant noteValue() const;

    QString m_id;
    QDateTime m_startAt;
    QDateTime m_endAt;
    QString m_name;
    QString m_phone;
    std::optional<QString> m_email;
    std::optional<QString> m_note;
    QString m_status = QStringLiteral("pending");
    QString m_source = QStringLiteral("site");
    QString m_serviceName;
    qint64 m_durationMin = 0;
};

// The bookings of a period and how many await confirmation.
class AgendaView {
    Q_GADGET
    Q_PROPERTY(QVariantList bookings READ bookingsValue CONSTANT)
    Q_PROPERTY(qint64 pendingCount READ pendingCount CONSTANT)
public:
    AgendaView() = default;
    AgendaView(QList<BookingRow> bookings, qint64 pendingCount) : m_bookings(std::move(bookings)), m_pendingCount(pendingCount) {}
    static AgendaView fromJson(const Json &json);

    const QList<BookingRow> &bookings() const { return m_bookings; }
    qint64 pendingCount() const { return m_pendingCount; }

private:
    QVariantList bookingsValue() const;

    QList<BookingRow> m_bookings;
    qint64 m_pendingCount = 0;
};

}  // namespace qv
