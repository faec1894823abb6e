#pragma once
// The site's WhatsApp conversations and their messages.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

class WaConversation {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString contactPhone READ contactPhone CONSTANT)
    Q_PROPERTY(QVariant contactName READ contactNameValue CONSTANT)
    Q_PROPERTY(QDateTime lastMessageAt READ lastMessageAt CONSTANT)
    Q_PROPERTY(qint64 unread READ unread CONSTANT)
    Q_PROPERTY(QVariant lastMessageBody READ lastMessageBodyValue CONSTANT)
    Q_PROPERTY(QVariant lastMessageDirection READ lastMessageDirectionValue CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
public:
    static WaConversation fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &contactPhone() const { return m_contactPhone; }
    const std::optional<QString> &contactName() const { return m_contactName; }
    const QDateTime &lastMessageAt() const { return m_lastMessageAt; }  // local time
    qint64 unread() const { return m_unread; }
    const std::optional<QString> &lastMessageBody() const { return m_lastMessageBody; }
    const std::optional<QString> &lastMessageDirection() const { return m_lastMessageDirection; }

    // The contact's name when it has one, otherwise the phone with one leading "+".
    QString title() const;

private:
    QVariant contactNameValue() const;
    QVariant lastMessageBodyValue() const;
    QVariant lastMessageDirectionValue() const;

    QString m_id;
    QString m_contactPhone;
    std::optional<QString> m_contactName;
    QDateTime m_lastMessageAt;
    qint64 m_unread = 0;
    std::optional<QString> m_lastMessageBody;
    std::optional<QString> m_lastMessageDirection;
};

// One message: direction "in" (from the contact) or "out" (from the business).
class WaMessage {
    Q_GADGET
    Q_PROPERTY(QString direction READ direction CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(bool outgoing READ outgoing CONSTANT)
public:
    static WaMessage fromJson(const Json &json);

    const QString &direction() const { return m_direction; }
    const QString &body() const { return m_body; }
    const QDateTime &createdAt() const { return m_createdAt; }  // local time
    bool outgoing() const { return m_direction == QLatin1String("out"); }

private:
    QString m_direction = QStringLiteral("in");
    QString m_body;
    QDateTime m_createdAt;
};

}  // namespace qv
