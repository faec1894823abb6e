#include "viaggi_page.h"

#include "features/news/news_page.h"
#include "features/viaggi/trip_editor_sheet.h"
#include "state/site_content_sources.h"

namespace qv {

QString tripTileLine(const Trip &trip)
{
    QString line = trip.destination() ? *trip.destination() : tripCategoryLabel(trip.category());
    if (trip.priceFromCents())
        line += QStringLiteral(" · da ") + QString::number(roundedEuros(*trip.priceFromCents())) + QStringLiteral("€");
    return line;
}

KeyedListModel::Row tripTileRow(const Trip &trip)
{
    const ContentPill pill = trip.isPublished() ? newsStatusPill(QStringLiteral("published")) : newsStatusPill(QStringLiteral("draft"));
    return {{QStringLiteral("id"), trip.id()},
            {QStringLiteral("title"), trip.title()},
            {QStringLiteral("processing"), trip.isProcessing()},
            {QStringLiteral("pillLabel"), trip.isPublished() ? QStringLiteral("online") : QStringLiteral("bozza")},
            {QStringLiteral("pillBackground"), pill.background},
            {QStringLiteral("pillText"), pill.text},
            {QStringLiteral("line"), tripTileLine(trip)}};
}

ViaggiPageState::ViaggiPageState(state::Container &container, UserSite site, QObject *parent)
    : ContentListState(container, std::move(site), {"id", "title", "processing", "pillLabel", "pillBackground", "pillText", "line"}, parent)
{
    watchList<Trip>(viaggiProvider(m_site.id()), tripTileRow, [this](std::optional<Trip> trip) {
        start(showEditorSheet(this, new TripEditorSheetState(*m_container, m_site, std::move(trip)), tripEditorSheetUrl()),
              QStringLiteral("Editor dei viaggi"));
    });
}

PageOpen viaggiPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/viaggi/ViaggiPage.qml"), pageStateProperties(new ViaggiPageState(container, site))};
}

}  // namespace qv
