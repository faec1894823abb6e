#include "features/agenda/agenda_tab.h"

#include "base/clock.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/links.h"
#include "core/qv.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "features/agenda/closures_sheet.h"
#include "features/agenda/manual_booking_sheet.h"
#include "features/agenda/manage_agenda_page.h"
#include "features/screens/screen_registry.h"
#include "offline/offline_actions.h"
#include "state/booking_sources.h"
#include "state/offline_actions_provider.h"

namespace qv {

namespace {

const QList<QByteArray> kItemRoles{"id",          "kind",        "bookingId", "dayText", "time",   "duration",
                                   "name",        "service",     "statusLabel", "statusColor", "manual", "open",
                                   "struck",      "timeColor",   "boxColor",  "nameColor"};

constexpr int kRanges[] = {1, 7, 30};

KeyedListModel::Row dayRow(const QDateTime &start)
{
    return {{QStringLiteral("id"), QStringLiteral("day:") + isoDay(start)},
            {QStringLiteral("kind"), QStringLiteral("day")},
            {QStringLiteral("dayText"), dayLabel(start)}};
}

KeyedListModel::Row cardRow(const BookingRow &b)
{
    using namespace palette;
    const bool open = b.isOpen();
    const StatusUi status = b.statusUi();
    return {{QStringLiteral("id"), b.id()},
            {QStringLiteral("kind"), QStringLiteral("booking")},
            {QStringLiteral("bookingId"), b.id()},
            {QStringLiteral("time"), timeLabel(b.startAt())},
            {QStringLiteral("duration"), QString::number(b.durationMin()) + QStringLiteral(" min")},
            {QStringLiteral("name"), b.name()},
            {QStringLiteral("service"), b.serviceName()},
            {QStringLiteral("statusLabel"), status.label()},
            {QStringLiteral("statusColor"), status.color()},
            {QStringLiteral("manual"), b.source() == QLatin1String("manual")},
            {QStringLiteral("open"), open},
            {QStringLiteral("struck"), b.status().startsWith(QLatin1String("cancelled"))},
            {QStringLiteral("timeColor"), QColor::fromRgba(open ? brandNavy : muted)},
            {QStringLiteral("boxColor"), QColor::fromRgba(open ? pale : cream)},
            {QStringLiteral("nameColor"), QColor::fromRgba(open ? ink : muted)}};
}

QVariantMap actionRow(const char *key, const QString &label, const char *icon, QRgb color)
{
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("label"), label},
            {QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("color"), QColor::fromRgba(color)}};
}

}  // namespace

QString pendingLine(qint64 pending)
{
    if (pending < 1)
        return QStringLiteral("Tutto confermato");
    if (pending == 1)
        return QStringLiteral("1 prenotazione da confermare");
    return QString::number(pending) + QStringLiteral(" prenotazioni da confermare");
}

AgendaTabState::AgendaTabState(state::Container &container, UserSite site, QObject *parent)
    : qv::PageState(container, parent), m_site(std::move(site)), m_items(new KeyedListModel(kItemRoles, "id", this))
{
    m_configWatch = container.listen(bookingConfigProvider(m_site.id()), [this] { readConfig(); });
    readConfig();
    watch();
}

AgendaTabState::~AgendaTabState() = default;

AgendaKey AgendaTabState::key() const
{
    const QDateTime now = m_container ? m_container->read(clockProvider)->nowLocal() : QDateTime::currentDateTime();
    return {m_range, isoDay(now), m_site.id()};
}

void AgendaTabState::watch()
{
    if (!m_container)
        return;
    const AgendaKey next = key();
    if (m_watching && next == m_key)
        return;
    m_watching = true;
    m_key = next;
    m_view.reset();
    m_errorText.clear();
    m_agendaWatch = m_container->listen(agendaProvider(m_key), [this] { readAgenda(); });
    readAgenda();
}

void AgendaTabState::readAgenda()
{
    if (!m_container)
        return;
    const state::AsyncValue<AgendaView> v = m_container->read(agendaProvider(m_key));
    if (v.hasValue()) {
        m_view = v.value();
        m_errorText.clear();
    } else if (v.hasError()) {
        m_view.reset();
        m_errorText = apiErrorMessage(v.error());
    }
    rebuild();
}

void AgendaTabState::readConfig()
{
    if (!m_container)
        return;
    const state::AsyncValue<BookingConfigView> v = m_container->read(bookingConfigProvider(m_site.id()));
    // Loading, or failed without an earlier value: the normal agenda.
    const bool off = v.hasValue() && !v.value().active();
    if (off == m_moduleOff)
        return;
    m_moduleOff = off;
    Q_EMIT viewChanged();
}

QList<BookingRow> AgendaTabState::shownBookings() const
{
    QList<BookingRow> out;
    if (!m_view)
        return out;
    for (const BookingRow &b : m_view->bookings())
        if (qvMatches(m_query, {b.name(), b.phone(), b.serviceName()}))
            out.append(b);
    return out;
}

void AgendaTabState::rebuild()
{
    QList<KeyedListModel::Row> rows;
    std::optional<QDateTime> lastDay;
    for (const BookingRow &b : shownBookings()) {
        if (!lastDay || !sameDay(*lastDay, b.startAt())) {
            rows.append(dayRow(b.startAt()));
            lastDay = b.startAt();
        }
        rows.append(cardRow(b));
    }
    m_items->setRows(std::move(rows));
    Q_EMIT viewChanged();
}

bool AgendaTabState::loading() const
{
    return !m_view && m_errorText.isEmpty();
}

QString AgendaTabState::subtitle() const { return pendingLine(m_view ? m_view->pendingCount() : 0); }

QStringList AgendaTabState::rangeOptions()
{
    return {QStringLiteral("Oggi"), QStringLiteral("7 giorni"), QStringLiteral("30 giorni")};
}

int AgendaTabState::rangeIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (kRanges[i] == m_range)
            return i;
    return 1;
}

void AgendaTabState::setRangeIndex(int index)
{
    if (index >= 0 && index < 3)
        setRange(kRanges[index]);
}

void AgendaTabState::setRange(int days)
{
    if (days != 1 && days != 7 && days != 30)
        return;
    if (days == m_range)
        return;
    m_range = days;
    watch();
}

void AgendaTabState::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuild();
}

QString AgendaTabState::emptyText() const
{
    if (!m_view || m_items->count() > 0)
        return {};
    return m_query.trimmed().isEmpty() ? QStringLiteral("Nessuna prenotazione nel periodo. Quelle fatte dal sito compaiono qui da sole.")
                                       : QStringLiteral("Nessuna prenotazione corrisponde alla ricerca.");
}

void AgendaTabState::reload()
{
    // A new day gives a new window; the old one is let go.
    watch();
    m_container->invalidate(agendaProvider(m_key));
    m_container->invalidate(bookingConfigProvider(m_site.id()));
}

std::function<void()> AgendaTabState::reloader()
{
    QPointer<AgendaTabState> self(this);
    return [self] {
        if (self)
            self->reload();
    };
}

const BookingRow *AgendaTabState::booking(const QString &id) const
{
    if (m_view)
        for (const BookingRow &b : m_view->bookings())
            if (b.id() == id)
                return &b;
    return nullptr;
}

void AgendaTabState::openBooking(const QString &bookingId)
{
    const BookingRow *b = booking(bookingId);
    if (shown() && b)
        start(actionsSteps(this, *b), QStringLiteral("Azioni della prenotazione"));
}

QCoro::Task<void> AgendaTabState::actionsSteps(QPointer<AgendaTabState> self, BookingRow row)
{
    QPointer<state::Container> c = self->m_container;
    auto *sheet = new BookingActionsState(*c, self->siteId(), std::move(row), self->reloader());
    sheet->openPagesOn(self);
    QCoro::Task<void> shown = runAgendaSheet(c, bookingActionsUrl(), sheet);
    co_await std::move(shown);
}

void AgendaTabState::openNew()
{
    if (shown())
        start(showManualBookingSheet(*m_container, m_site.id(), reloader()), QStringLiteral("Prenotazione a mano"));
}

void AgendaTabState::openClosures()
{
    if (shown() && isOwner())
        start(showClosuresSheet(*m_container, m_site.id(), reloader()), QStringLiteral("Chiusure straordinarie"));
}

void AgendaTabState::openManage()
{
    if (shown() && isOwner())
        openPage(manageAgendaPage(*m_container, m_site));
}

void AgendaTabState::openModules()
{
    if (shown() && isOwner())
        openPage(openScreen(Screen::Modules, *m_container, m_site));
}

void AgendaTabState::pageClosed()
{
    PageState::pageClosed();
    m_agendaWatch = {};
    m_configWatch = {};
}

// ---------------------------------------------------------------------------------------------
// The action sheet

BookingActionsState::BookingActionsState(state::Container &container, QString siteId, BookingRow row,
                                         std::function<void()> reload, QObject *parent)
    : qv::AgendaSheetState(container, parent),
      m_siteId(std::move(siteId)),
      m_row(std::move(row)),
      m_now(container.read(clockProvider)->now()),
      m_reload(std::move(reload)),
      m_actions(container.read(offlineActionsProvider))
{
}

BookingActionsState::~BookingActionsState() = default;

QString BookingActionsState::subtitle() const
{
    QString line = m_row.serviceName() + QStringLiteral(" · ") + dayShortLabel(m_row.startAt()) + QLatin1Char(' ') +
        timeLabel(m_row.startAt()) + QStringLiteral("–") + timeLabel(m_row.endAt());
    if (m_row.note() && !m_row.note()->isEmpty())
        line += QStringLiteral("\nNota del cliente: ") + *m_row.note();
    return line;
}

QString BookingActionsState::phone() const { return telLink(m_row.phone()).isEmpty() ? QString() : m_row.phone(); }

QString BookingActionsState::email() const
{
    return m_row.email() && !mailtoLink(*m_row.email()).isEmpty() ? *m_row.email() : QString();
}

QVariantList BookingActionsState::actions() const
{
    using namespace palette;
    QVariantList out;
    if (m_row.status() == QLatin1String("pending"))
        out.append(actionRow("confirm", QStringLiteral("Conferma prenotazione"), "check_circle", statusGreen));
    if (m_row.isOpen() && m_row.isPast(m_now)) {
        out.append(actionRow("completed", QStringLiteral("Segna come completata"), "done_all", ink));
        out.append(actionRow("no_show", QStringLiteral("Cliente non presentato"), "person_off", ink));
    }
    if (m_row.isOpen() && !m_row.isPast(m_now))
        out.append(actionRow("cancel", QStringLiteral("Disdici"), "cancel", errorRed));
    return out;
}

QStringList BookingActionsState::actionKeys() const
{
    QStringList keys;
    for (const QVariant &a : actions())
        keys.append(a.toMap().value(QStringLiteral("key")).toString());
    return keys;
}

void BookingActionsState::call()
{
    if (shown() && !phone().isEmpty())
        openLink(*m_container, telLink(m_row.phone()));
}

void BookingActionsState::mail()
{
    if (shown() && !email().isEmpty())
        openLink(*m_container, mailtoLink(*m_row.email()));
}

void BookingActionsState::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT changed();
}

void BookingActionsState::act(const QString &key)
{
    if (isOpen() && !m_busy && actionKeys().contains(key))
        start(actSteps(this, key), QStringLiteral("Azione sulla prenotazione"));
}

QCoro::Task<void> BookingActionsState::actSteps(QPointer<BookingActionsState> self, QString key)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->m_siteId;
    const QString id = self->m_row.id();
    std::shared_ptr<OfflineActions> actions = self->m_actions;
    std::optional<QString> reason;
    if (key == QLatin1String("cancel")) {
        QCoro::Task<QVariant> asked = c->read(dialogsProvider)->openDialog(reasonDialogUrl());
        const QVariant answer = co_await std::move(asked);
        // "Annulla", a dismissal, or a sheet closed meanwhile: nothing is queued.
        if (!self || !self->isOpen() || !answer.canConvert<QString>() || answer.isNull())
            co_return;
        reason = answer.toString().trimmed();
    }
    self->setBusy(true);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> write = key == QLatin1String("confirm") ? actions->confirmBooking(site, id)
            : key == QLatin1String("cancel")                      ? actions->cancelBooking(site, id, *reason)
                                                                  : actions->setBookingStatus(site, id, key);
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->setBusy(false);
    if (failure) {
        if (self->isOpen())
            c->read(snackbarProvider)->show(apiErrorMessage(failure));
        co_return;
    }
    if (self->m_reload)
        self->m_reload();
    if (self->isOpen())
        self->m_request->finish(QVariant());
}

QUrl bookingActionsUrl() { return moduleFile("features/agenda/BookingActionsSheet.qml"); }
QUrl reasonDialogUrl() { return moduleFile("features/agenda/ReasonDialog.qml"); }

PageOpen agendaPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/agenda/AgendaTab.qml"), pageStateProperties(new AgendaTabState(container, site))};
}

}  // namespace qv
