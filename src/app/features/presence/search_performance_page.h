#pragma once
// "Come ti trovano su Google": the site's search statistics of the last 28 days, as big figure
// cards with their trends and the top queries; only what the record holds, no daily series.

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "models/search_performance.h"
#include "models/user_site.h"

namespace qv {

// 1234567 reads "1.234.567".
QString formatNumber(qint64 n);
// The local day of `t` as "dd/MM/yyyy".
QString formatDate(const QDateTime &t);
// {shown, icon, color, text}: up in green, flat in grey, down in red, the absolute value and "%".
QVariantMap trendBadge(const std::optional<qint64> &percentage);
// {line, icon, color} of the "Sei su Google?" card.
QVariantMap indexedCard(const std::optional<bool> &indexed);

class SearchPerformancePageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // "progress", "error" or "list".
    Q_PROPERTY(QString view READ view NOTIFY statisticsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statisticsChanged)
    Q_PROPERTY(bool reloading READ reloading NOTIFY statisticsChanged)
    // "custom-domain", "no-data" or "ready": which content fills the list.
    Q_PROPERTY(QString content READ content NOTIFY statisticsChanged)
    Q_PROPERTY(QString indexedLine READ indexedLine NOTIFY statisticsChanged)
    Q_PROPERTY(QString indexedIcon READ indexedIcon NOTIFY statisticsChanged)
    Q_PROPERTY(QColor indexedColor READ indexedColor NOTIFY statisticsChanged)
    Q_PROPERTY(QString impressions READ impressions NOTIFY statisticsChanged)
    Q_PROPERTY(QString clicks READ clicks NOTIFY statisticsChanged)
    Q_PROPERTY(QVariantMap impressionsTrend READ impressionsTrend NOTIFY statisticsChanged)
    Q_PROPERTY(QVariantMap clicksTrend READ clicksTrend NOTIFY statisticsChanged)
    // [{query, impressions, clicks}] in the server's order, numbers as text.
    Q_PROPERTY(QVariantList queries READ queries NOTIFY statisticsChanged)
    // "Aggiornato al dd/MM/yyyy", empty without a date.
    Q_PROPERTY(QString updatedLine READ updatedLine NOTIFY statisticsChanged)
    Q_PROPERTY(QColor navy READ navy CONSTANT)
public:
    SearchPerformancePageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~SearchPerformancePageState() override;

    QString view() const { return m_answer.view(false); }
    QString errorText() const { return m_answer.errorText(); }
    bool reloading() const { return m_answer.reloading(); }
    QString content() const;
    QVariantMap indexed() const;
    QString indexedLine() const { return indexed().value(QStringLiteral("line")).toString(); }
    QString indexedIcon() const { return indexed().value(QStringLiteral("icon")).toString(); }
    QColor indexedColor() const { return indexed().value(QStringLiteral("color")).value<QColor>(); }
    QString impressions() const;
    QString clicks() const;
    QVariantMap impressionsTrend() const;
    QVariantMap clicksTrend() const;
    QVariantList queries() const;
    QString updatedLine() const;
    static QColor navy();

    Q_INVOKABLE void reload() { m_answer.reload(); }
    void pageClosed() override;

Q_SIGNALS:
    void statisticsChanged();

private:
    const SearchPerformance *statistics() const;

    UserSite m_site;
    ShownAnswer<SearchPerformance> m_answer;
};

PageOpen searchPerformancePage(state::Container &container, const UserSite &site);

}  // namespace qv
