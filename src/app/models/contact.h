#pragma once
// Requests sent through the contact form of the site's public page, and the colour and label
// of their status.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"
#include "models/booking.h"

namespace qv {

// "new", "in_progress", "replied", "closed", compared exactly; any other word is shown as
// itself in grey.
StatusUi contactStatusUi(const QString &status);

class ContactRow {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant email READ emailValue CONSTANT)
    Q_PROPERTY(QVariant phone READ phoneValue CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(qv::StatusUi statusUi READ statusUi CONSTANT)
public:
    static ContactRow fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &email() const { return m_email; }
    const std::optional<QString> &phone() const { return m_phone; }
    const QString &message() const { return m_message; }
    const QString &status() const { return m_status; }
    const std::optional<QString> &note() const { return m_note; }
    const QDateTime &createdAt() const { return m_createdAt; }  // local time
    StatusUi statusUi() const { return contactStatusUi(m_status); }

private:
    QVariant emailValue() const;
    QVariant phoneValue() const;
    QVariant noteValue() const;

    QString m_id;
    QString m_name;
    std::optional<QString> m_email;
    std::optional<QString> m_phone;
    QString m_message;
    QString m_status = QStringLiteral("new");
    std::optional<QString> m_note;
    QDateTime m_createdAt;
};

}  // namespace qv
