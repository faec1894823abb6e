#pragma once
// The site's search statistics on Google over the last 28 days.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

// One search text that led people to the site.
class SearchQuery {
    Q_GADGET
    Q_PROPERTY(QString query READ query CONSTANT)
    Q_PROPERTY(qint64 impressions READ impressions CONSTANT)
    Q_PROPERTY(qint64 clicks READ clicks CONSTANT)
public:
    static SearchQuery fromJson(const Json &json);

    const QString &query() const { return m_query; }
    qint64 impressions() const { return m_impressions; }
    qint64 clicks() const { return m_clicks; }

private:
    QString m_query;
    qint64 m_impressions = 0;
    qint64 m_clicks = 0;
};

// Statuses: "ready", "custom-domain" (the business's own domain, not measured yet), "no-data".
class SearchPerformance {
    Q_GADGET
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(qint64 impressions READ impressions CONSTANT)
    Q_PROPERTY(qint64 clicks READ clicks CONSTANT)
    Q_PROPERTY(QVariant impressionsTrend READ impressionsTrendValue CONSTANT)
    Q_PROPERTY(QVariant clicksTrend READ clicksTrendValue CONSTANT)
    Q_PROPERTY(QVariantList topQueries READ topQueriesValue CONSTANT)
    Q_PROPERTY(QVariant indexed READ indexedValue CONSTANT)
    Q_PROPERTY(QVariant updatedAt READ updatedAtValue CONSTANT)
    Q_PROPERTY(bool isReady READ isReady CONSTANT)
    Q_PROPERTY(bool isCustomDomain READ isCustomDomain CONSTANT)
public:
    static SearchPerformance fromJson(const Json &json);

    const QString &status() const { return m_status; }
    qint64 impressions() const { return m_impressions; }
    qint64 clicks() const { return m_clicks; }
    // Signed change in percent against the 28 days before.
    const std::optional<qint64> &impressionsTrend() const { return m_impressionsTrend; }
    const std::optional<qint64> &clicksTrend() const { return m_clicksTrend; }
    const QList<SearchQuery> &topQueries() const { return m_topQueries; }
    const std::optional<bool> &indexed() const { return m_indexed; }  // null while being checked
    // As parsed, not converted to local time; an unparsable text gives null.
    const std::optional<QDateTime> &updatedAt() const { return m_updatedAt; }

    bool isReady() const { return m_status == QLatin1String("ready"); }
    bool isCustomDomain() const { return m_status == QLatin1String("custom-domain"); }

private:
    QVariant impressionsTrendValue() const;
    QVariant clicksTrendValue() const;
    QVariantList topQueriesValue() const;
    QVariant indexedValue() const;
    QVariant updatedAtValue() const;

    QString m_status = QStringLiteral("no-data");
    qint64 m_impressions = 0;
    qint64 m_clicks = 0;
    std::optional<qint64> m_impressionsTrend;
    std::optional<qint64> m_clicksTrend;
    QList<SearchQuery> m_topQueries;
    std::optional<bool> m_indexed;
    std::optional<QDateTime> m_updatedAt;
};

}  // namespace qv
