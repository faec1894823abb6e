#pragma once
// A news item or an event published on the site.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

// Kinds: "news" (may carry an expiry) and "event" (start, end, place). Statuses: "draft",
// "published", "archived"; any other word is kept as it came.
class NewsItem {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QVariant startsAt READ startsAtValue CONSTANT)
    Q_PROPERTY(QVariant endsAt READ endsAtValue CONSTANT)
    Q_PROPERTY(QVariant location READ locationValue CONSTANT)
    Q_PROPERTY(QVariant expiresAt READ expiresAtValue CONSTANT)
    Q_PROPERTY(bool isEvent READ isEvent CONSTANT)
public:
    // A timestamp text that does not parse gives null; a value that is not text fails.
    static NewsItem fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &kind() const { return m_kind; }
    const QString &status() const { return m_status; }
    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }
    const std::optional<QDateTime> &startsAt() const { return m_startsAt; }  // local time
    const std::optional<QDateTime> &endsAt() const { return m_endsAt; }
    const std::optional<QString> &location() const { return m_location; }
    const std::optional<QDateTime> &expiresAt() const { return m_expiresAt; }

    bool isEvent() const { return m_kind == QLatin1String("event"); }

private:
    QVariant startsAtValue() const;
    QVariant endsAtValue() const;
    QVariant locationValue() const;
    QVariant expiresAtValue() const;

    QString m_id;
    QString m_kind = QStringLiteral("news");
    QString m_status = QStringLiteral("draft");
    QString m_title;
    QString m_body;
    std::optional<QDateTime> m_startsAt;
    std::optional<QDateTime> m_endsAt;
    std::optional<QString> m_location;
    std::optional<QDateTime> m_expiresAt;
};

}  // namespace qv
