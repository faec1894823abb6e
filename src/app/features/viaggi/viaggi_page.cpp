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
    : PageState(container, parent),
      m_site(std::move(site)),
      m_trips(new KeyedListModel({"id", "title", "processing", "pillLabel", "pillBackground", "pillText", "line"}, "id", this))
{
    m_answer.watch(container, viaggiProvider(m_site.id()), [this] { refresh(); });
    refresh();
}

ViaggiPageState::~ViaggiPageState() = default;

QString ViaggiPageState::view() const
{
    const auto &answer = m_answer.answer();
    return m_answer.view(!answer.hasValue() || answer.value().isEmpty());
}

void ViaggiPageState::refresh()
{
    const auto &answer = m_answer.take();
    QList<KeyedListModel::Row> rows;
    if (answer.hasValue())
        for (const Trip &trip : answer.value())
            rows.append(tripTileRow(trip));
    m_trips->setRows(std::move(rows));
    Q_EMIT listChanged();
}

void ViaggiPageState::openEditor(const QString &id)
{
    if (!shown())
        return;
    std::optional<Trip> trip;
    if (!id.isEmpty()) {
        const auto &answer = m_answer.answer();
        if (!answer.hasValue())
            return;
        for (const Trip &listed : answer.value())
            if (listed.id() == id)
                trip = listed;
        if (!trip)
            return;
    }
    start(showEditorSheet(this, new TripEditorSheetState(*m_container, m_site, std::move(trip)), tripEditorSheetUrl()),
          QStringLiteral("Editor dei viaggi"));
}

void ViaggiPageState::pageClosed()
{
    PageState::pageClosed();
    m_answer.stop();
}

PageOpen viaggiPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/viaggi/ViaggiPage.qml"), pageStateProperties(new ViaggiPageState(container, site))};
}

}  // namespace qv
