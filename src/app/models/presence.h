#pragma once
// The online-presence report: a score of how the business is found on the web, the state of
// each channel, the gaps found, recommendations and the posts the cloud proposes.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

// Statuses "strong", "weak", "missing", "unknown"; other words are kept as they came.
class PresenceChannel {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QVariant url READ urlValue CONSTANT)
    Q_PROPERTY(QVariant detail READ detailValue CONSTANT)
    Q_PROPERTY(QVariant reason READ reasonValue CONSTANT)
public:
    static PresenceChannel fromJson(const Json &json);

    const QString &id() const { return m_id; }  // "website" and "instagram" among others
    const QString &label() const { return m_label; }
    const QString &status() const { return m_status; }
    const std::optional<QString> &url() const { return m_url; }
    const std::optional<QString> &detail() const { return m_detail; }
    const std::optional<QString> &reason() const { return m_reason; }

private:
    QVariant urlValue() const;
    QVariant detailValue() const;
    QVariant reasonValue() const;

    QString m_id;
    QString m_label;
    QString m_status = QStringLiteral("unknown");
    std::optional<QString> m_url;
    std::optional<QString> m_detail;
    std::optional<QString> m_reason;
};

// One analysis. Grades, best first: "ottima", "buona", "da-migliorare", "critica".
class PresenceReport {
    Q_GADGET
    Q_PROPERTY(qint64 score READ score CONSTANT)
    Q_PROPERTY(QString grade READ grade CONSTANT)
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QVariantList channels READ channelsValue CONSTANT)
    Q_PROPERTY(QStringList gaps READ gaps CONSTANT)
    Q_PROPERTY(QStringList recommendations READ recommendations CONSTANT)
public:
    // Gaps and recommendations take every element in its text form and never fail.
    static PresenceReport fromJson(const Json &json);

    qint64 score() const { return m_score; }  // out of 100
    const QString &grade() const { return m_grade; }
    const QString &headline() const { return m_headline; }
    const QList<PresenceChannel> &channels() const { return m_channels; }
    const QStringList &gaps() const { return m_gaps; }
    const QStringList &recommendations() const { return m_recommendations; }

private:
    QVariantList channelsValue() const;

    qint64 m_score = 0;
    QString m_grade = QStringLiteral("critica");
    QString m_headline;
    QList<PresenceChannel> m_channels;
    QStringList m_gaps;
    QStringList m_recommendations;
};

// A post the cloud proposes to publish, read from the element's "proposal" when there is one.
class PresenceProposal {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
public:
    static PresenceProposal fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &kind() const { return m_kind; }  // as for news items: "news", "event"
    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }

private:
    QString m_id;
    QString m_kind = QStringLiteral("news");
    QString m_title;
    QString m_body;
};

// A point of the score's history: only checked, never kept.
class PresenceTrendPoint {
public:
    static PresenceTrendPoint fromJson(const Json &json);
};

class PresenceDashboard {
    Q_GADGET
    Q_PROPERTY(QVariant latest READ latestValue CONSTANT)
    Q_PROPERTY(QVariantList proposals READ proposalsValue CONSTANT)
    Q_PROPERTY(QVariant instagram READ instagramValue CONSTANT)
    Q_PROPERTY(QVariant website READ websiteValue CONSTANT)
public:
    static PresenceDashboard fromJson(const Json &json);

    const std::optional<PresenceReport> &latest() const { return m_latest; }  // none before the first analysis
    const QList<PresenceProposal> &proposals() const { return m_proposals; }
    const std::optional<QString> &instagram() const { return m_instagram; }
    const std::optional<QString> &website() const { return m_website; }

private:
    QVariant latestValue() const;
    QVariantList proposalsValue() const;
    QVariant instagramValue() const;
    QVariant websiteValue() const;

    std::optional<PresenceReport> m_latest;
    QList<PresenceProposal> m_proposals;
    std::optional<QString> m_instagram;
    std::optional<QString> m_website;
};

}  // namespace qv
