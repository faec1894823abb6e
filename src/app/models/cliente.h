#pragma once
// The customer book: a customer card with its contact counts, and the card with the
// timeline of the customer's interactions.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

class ClienteRow {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant phone READ phoneValue CONSTANT)
    Q_PROPERTY(QVariant email READ emailValue CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
    Q_PROPERTY(qint64 bookings READ bookings CONSTANT)
    Q_PROPERTY(qint64 chats READ chats CONSTANT)
    Q_PROPERTY(qint64 contacts READ contacts CONSTANT)
    Q_PROPERTY(QVariant lastInteractionAt READ lastInteractionAtValue CONSTANT)
    Q_PROPERTY(QString recapito READ recapito CONSTANT)
public:
    static ClienteRow fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &phone() const { return m_phone; }
    const std::optional<QString> &email() const { return m_email; }
    const std::optional<QString> &note() const { return m_note; }
    qint64 bookings() const { return m_bookings; }
    qint64 chats() const { return m_chats; }
    qint64 contacts() const { return m_contacts; }
    // Local time; null on a card that has had no interaction yet (a fresh one).
    const std::optional<QDateTime> &lastInteractionAt() const { return m_lastInteractionAt; }

    // How to reach the customer: the phone with one leading "+", else the e-mail (even
    // empty), else "—".
    QString recapito() const;

private:
    QVariant phoneValue() const;
    QVariant emailValue() const;
    QVariant noteValue() const;
    QVariant lastInteractionAtValue() const;

    QString m_id;
    QString m_name;
    std::optional<QString> m_phone;
    std::optional<QString> m_email;
    std::optional<QString> m_note;
    qint64 m_bookings = 0;
    qint64 m_chats = 0;
    qint64 m_contacts = 0;
    std::optional<QDateTime> m_lastInteractionAt;
};

// One interaction: kind "booking", "whatsapp" or "contact" (another word is shown as a contact).
class ClienteTimelineItem {
    Q_GADGET
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QDateTime at READ at CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariant subtitle READ subtitleValue CONSTANT)
public:
    static ClienteTimelineItem fromJson(const Json &json);

    const QString &kind() const { return m_kind; }
    const QDateTime &at() const { return m_at; }  // local time
    const QString &title() const { return m_title; }
    const std::optional<QString> &subtitle() const { return m_subtitle; }

private:
    QVariant subtitleValue() const;

    QString m_kind = QStringLiteral("contact");
    QDateTime m_at;
    QString m_title;
    std::optional<QString> m_subtitle;
};

class ClienteDetail {
    Q_GADGET
    Q_PROPERTY(qv::ClienteRow customer READ customer CONSTANT)
    Q_PROPERTY(QVariantList timeline READ timelineValue CONSTANT)
public:
    static ClienteDetail fromJson(const Json &json);

    const ClienteRow &customer() const { return m_customer; }
    const QList<ClienteTimelineItem> &timeline() const { return m_timeline; }

private:
    QVariantList timelineValue() const;

    ClienteRow m_customer;
    QList<ClienteTimelineItem> m_timeline;
};

// "+" in front of a phone that lacks one; a phone that starts with "+" is kept as it is.
QString withPlus(const QString &phone);

}  // namespace qv
