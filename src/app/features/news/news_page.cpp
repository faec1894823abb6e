#include "news_page.h"

#include "core/qv_dialogs.h"
#include "features/news/news_editor_sheet.h"
#include "state/site_content_sources.h"

namespace qv {

ContentPill newsStatusPill(const QString &status)
{
    if (status == QLatin1String("published"))
        return {QStringLiteral("pubblicata"), QColor(0xE2, 0xF6, 0xE5), QColor(0x1C, 0x7A, 0x2E)};
    if (status == QLatin1String("archived"))
        return {QStringLiteral("archivio"), QColor(0xF2, 0xE9, 0xE9), QColor(0x7A, 0x4A, 0x1C)};
    return {QStringLiteral("bozza"), QColor(0xED, 0xF1, 0xFA), QColor(0x57, 0x60, 0x7E)};
}

QString newsTileLine(const NewsItem &item)
{
    if (item.isEvent()) {
        QString line = item.startsAt() ? newsDateTimeLabel(item.startsAt()->toLocalTime()) : QStringLiteral("senza data");
        const QString place = item.location().value_or(QString());
        if (!place.isEmpty())
            line += QStringLiteral(" · ") + place;
        return line;
    }
    QString line = QStringLiteral("novità");
    if (item.expiresAt())
        line += QStringLiteral(" · fino al ") + newsDayLabel(item.expiresAt()->toLocalTime().date());
    return line;
}

KeyedListModel::Row newsTileRow(const NewsItem &item)
{
    const ContentPill pill = newsStatusPill(item.status());
    return {{QStringLiteral("id"), item.id()},
            {QStringLiteral("title"), item.title()},
            {QStringLiteral("pillLabel"), pill.label},
            {QStringLiteral("pillBackground"), pill.background},
            {QStringLiteral("pillText"), pill.text},
            {QStringLiteral("icon"), item.isEvent() ? QStringLiteral("event") : QStringLiteral("campaign")},
            {QStringLiteral("line"), newsTileLine(item)}};
}

NewsPageState::NewsPageState(state::Container &container, UserSite site, QObject *parent)
    : ContentListState(container, std::move(site), {"id", "title", "pillLabel", "pillBackground", "pillText", "icon", "line"}, parent)
{
    watchList<NewsItem>(newsProvider(m_site.id()), newsTileRow, [this](std::optional<NewsItem> item) {
        start(showEditorSheet(this, new NewsEditorSheetState(*m_container, m_site, std::move(item)), newsEditorSheetUrl()),
              QStringLiteral("Editor delle news"));
    });
}

PageOpen newsPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/news/NewsPage.qml"), pageStateProperties(new NewsPageState(container, site))};
}

}  // namespace qv
