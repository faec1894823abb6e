#include "search_performance_page.h"

#include "features/presence/presence_page.h"
#include "state/site_content_sources.h"

namespace qv {

namespace {

// |n| without overflow at the smallest qint64.
quint64 magnitude(qint64 n) { return n < 0 ? quint64(-(n + 1)) + 1 : quint64(n); }

}  // namespace

QString formatNumber(qint64 n)
{
    const QString digits = QString::number(magnitude(n));
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits[i];
    }
    return n < 0 ? QLatin1Char('-') + out : out;
}

QString formatDate(const QDateTime &t) { return t.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")); }

QVariantMap trendBadge(const std::optional<qint64> &percentage)
{
    if (!percentage)
        return {{QStringLiteral("shown"), false},
                {QStringLiteral("icon"), QString()},
                {QStringLiteral("color"), QColor::fromRgba(presence_palette::grey)},
                {QStringLiteral("text"), QString()}};
    const qint64 p = *percentage;
    const QRgb tone = p > 0 ? presence_palette::green : p < 0 ? presence_palette::red : presence_palette::grey;
    const QString icon = p > 0 ? QStringLiteral("trending_up") : p < 0 ? QStringLiteral("trending_down") : QStringLiteral("trending_flat");
    return {{QStringLiteral("shown"), true},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("color"), QColor::fromRgba(tone)},
            {QStringLiteral("text"), QString::number(magnitude(p)) + QLatin1Char('%')}};
}

QVariantMap indexedCard(const std::optional<bool> &indexed)
{
    if (!indexed)
        return {{QStringLiteral("line"), QStringLiteral("Stiamo verificando se sei su Google")},
                {QStringLiteral("icon"), QStringLiteral("search")},
                {QStringLiteral("color"), QColor::fromRgba(presence_palette::grey)}};
    if (*indexed)
        return {{QStringLiteral("line"), QString::fromUtf8("Sì, il tuo sito è su Google")},
                {QStringLiteral("icon"), QStringLiteral("check_circle")},
                {QStringLiteral("color"), QColor::fromRgba(presence_palette::green)}};
    return {{QStringLiteral("line"), QString::fromUtf8("Il tuo sito non è ancora su Google")},
            {QStringLiteral("icon"), QStringLiteral("hourglass_empty")},
            {QStringLiteral("color"), QColor::fromRgba(presence_palette::amber)}};
}

SearchPerformancePageState::SearchPerformancePageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent), m_site(std::move(site))
{
    m_answer.watch(container, searchPerformanceProvider(m_site.id()), [this] {
        m_answer.take();
        Q_EMIT statisticsChanged();
    });
    m_answer.take();
}

SearchPerformancePageState::~SearchPerformancePageState() = default;

const SearchPerformance *SearchPerformancePageState::statistics() const
{
    const auto &answer = m_answer.answer();
    return answer.hasValue() ? &answer.value() : nullptr;
}

QString SearchPerformancePageState::content() const
{
    const SearchPerformance *s = statistics();
    if (!s)
        return {};
    if (s->isCustomDomain())
        return QStringLiteral("custom-domain");
    return s->isReady() ? QStringLiteral("ready") : QStringLiteral("no-data");
}

QVariantMap SearchPerformancePageState::indexed() const
{
    const SearchPerformance *s = statistics();
    return indexedCard(s ? s->indexed() : std::nullopt);
}

QString SearchPerformancePageState::impressions() const
{
    const SearchPerformance *s = statistics();
    return formatNumber(s ? s->impressions() : 0);
}

QString SearchPerformancePageState::clicks() const
{
    const SearchPerformance *s = statistics();
    return formatNumber(s ? s->clicks() : 0);
}

QVariantMap SearchPerformancePageState::impressionsTrend() const
{
    const SearchPerformance *s = statistics();
    return trendBadge(s ? s->impressionsTrend() : std::nullopt);
}

QVariantMap SearchPerformancePageState::clicksTrend() const
{
    const SearchPerformance *s = statistics();
    return trendBadge(s ? s->clicksTrend() : std::nullopt);
}

QVariantList SearchPerformancePageState::queries() const
{
    QVariantList out;
    if (const SearchPerformance *s = statistics())
        for (const SearchQuery &q : s->topQueries())
            out.append(QVariantMap{{QStringLiteral("query"), q.query()},
                                   {QStringLiteral("impressions"), formatNumber(q.impressions())},
                                   {QStringLiteral("clicks"), formatNumber(q.clicks())}});
    return out;
}

QString SearchPerformancePageState::updatedLine() const
{
    const SearchPerformance *s = statistics();
    return s && s->updatedAt() ? QStringLiteral("Aggiornato al ") + formatDate(*s->updatedAt()) : QString();
}

QColor SearchPerformancePageState::navy() { return QColor::fromRgba(presence_palette::navy); }

void SearchPerformancePageState::pageClosed()
{
    PageState::pageClosed();
    m_answer.stop();
}

PageOpen searchPerformancePage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/presence/SearchPerformancePage.qml"), pageStateProperties(new SearchPerformancePageState(container, site))};
}

}  // namespace qv
