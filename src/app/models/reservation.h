#pragma once
// The restaurant's table reservations, their counters, and the colour and label of a
// reservation status.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"
#include "models/booking.h"

namespace qv {

// The booking words plus "waitlisted"; "completed" reads "Arrivati" here.
StatusUi reservationStatusUi(const QString &status);

class ReservationRow {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QDateTime startAt READ startAt CONSTANT)
    Q_PROPERTY(qint64 partySize READ partySize CONSTANT)
    Q_PROPERTY(QString serviceLabel READ serviceLabel CONSTANT)
    Q_PROPERTY(QVariant areaLabel READ areaLabelValue CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString source READ source CONSTANT)
    Q_PROPERTY(bool isOpen READ isOpen CONSTANT)
    Q_PROPERTY(bool isPending READ isPending CONSTANT)
    Q_PROPERTY(qv::StatusUi statusUi READ statusUi CONSTANT)
public:
    static ReservationRow fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QDateTime &startAt() const { return m_startAt; }  // local time
    qint64 partySize() const { return m_partySize; }
    const QString &serviceLabel() const { return m_serviceLabel; }
    const std::optional<QString> &areaLabel() const { return m_areaLabel; }
    const QString &name() const { return m_name; }
    const QString &phone() const { return m_phone; }
    const std::optional<QString> &note() const { return m_note; }
    const QString &status() const { return m_status; }
    const QString &source() const { return m_source; }

    // Past once it has started (a booking looks at its end instead).
    bool isPast(const QDateTime &now) const { return m_startAt < now; }
    bool isOpen() const;
    bool isPending() const;
    StatusUi statusUi() const { return reservationStatusUi(m_status); }

private:
    QVariant areaLabelValue() const;
    QVariant noteValue() const;

    QString m_id;
    QDateTime m_startAt;
    qint64 m_partySize = 1;
    QString m_serviceLabel;
    std::optional<QString> m_areaLabel;
    QString m_name;
    QString m_phone;
    std::optional<QString> m_note;
    QString m_status = QStringLiteral("pending");
    QString m_source = QStringLiteral("site");
};

class ReservationAgendaView {
    Q_GADGET
    Q_PROPERTY(QVariantList reservations READ reservationsValue CONSTANT)
    Q_PROPERTY(qint64 pendingCount READ pendingCount CONSTANT)
    Q_PROPERTY(qint64 waitlistCount READ waitlistCount CONSTANT)
public:
    ReservationAgendaView() = default;
    // The store's view makes it from records it keeps between builds.
    ReservationAgendaView(QList<ReservationRow> reservations, qint64 pendingCount, qint64 waitlistCount)
        : m_reservations(std::move(reservations)), m_pendingCount(pendingCount), m_waitlistCount(waitlistCount)
    {
    }
    static ReservationAgendaView fromJson(const Json &json);

    const QList<ReservationRow> &reservations() const { return m_reservations; }
    qint64 pendingCount() const { return m_pendingCount; }
    qint64 waitlistCount() const { return m_waitlistCount; }

private:
    QVariantList reservationsValue() const;

    QList<ReservationRow> m_reservations;
    qint64 m_pendingCount = 0;
    qint64 m_waitlistCount = 0;
};

}  // namespace qv
