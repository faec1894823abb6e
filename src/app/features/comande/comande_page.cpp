#include "features/comande/comande_page.h"

#include <QPointer>

#include <algorithm>

#include "base/async.h"
#include "core/config.h"
#include "core/qv.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "core/wakelock.h"
#include "features/lock/pin_dialog.h"
#include "features/screens/screen_registry.h"
#include "printing/print_layout.h"
#include "printing/print_service.h"
#include "state/restaurant_sources.h"
#include "state/offline_actions_provider.h"
#include "state/print_sources.h"

namespace qv {

namespace {

constexpr QRgb kPreparingOrange = 0xFFE8710A;
constexpr QRgb kReadyGreen = 0xFF1D6B34;

const QList<QByteArray> kCardRoles{"ticketId",  "column", "place", "provenienza", "age",        "outline", "printed",
                                   "printIcon", "lines",  "note",  "nextLabel",   "nextStatus", "busy"};

KeyedListModel::Row cardRow(const Ticket &t, int column, int place, bool busy, const QDateTime &now)
{
    QVariantList lines;
    lines.reserve(t.items().size());
    for (const TicketItem &item : t.items())
        lines.append(QVariantMap{{QStringLiteral("qty"), comandaQuantity(item.quantity())},
                                 {QStringLiteral("name"), item.name()},
                                 {QStringLiteral("note"), item.note().value_or(QString())}});
    const ComandaStep next = comandaNextStep(t.status());
    const bool printed = t.printedAt().has_value();
    return {
        {QStringLiteral("ticketId"), t.id()},
        {QStringLiteral("column"), column},
        {QStringLiteral("place"), place},
        {QStringLiteral("provenienza"), t.provenienza()},
        {QStringLiteral("age"), comandaAgeLabel(t.attesaMinuti(now))},
        {QStringLiteral("outline"), comandaOutline(t.status())},
        {QStringLiteral("printed"), printed},
        {QStringLiteral("printIcon"), printed ? Theme::disabledText() : Theme::brandNavy()},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("note"), t.note().value_or(QString())},
        {QStringLiteral("nextLabel"), next.label},
        {QStringLiteral("nextStatus"), next.status},
        {QStringLiteral("busy"), busy},
    };
}

}  // namespace

ComandaStep comandaNextStep(const QString &status)
{
    if (status == QLatin1String("new"))
        return {QStringLiteral("Presa in carico"), QStringLiteral("preparing")};
    if (status == QLatin1String("preparing"))
        return {QStringLiteral("Pronta"), QStringLiteral("ready")};
    return {QStringLiteral("Consegnata"), QStringLiteral("served")};
}

QString comandaAgeLabel(int minutes)
{
    return minutes > 0 ? QString::number(minutes) + QStringLiteral(" min") : QStringLiteral("adesso");
}

QString comandaQuantity(double quantity) { return print_layout::qty(quantity) + QStringLiteral("×"); }

QColor comandaOutline(const QString &status)
{
    if (status == QLatin1String("preparing"))
        return QColor::fromRgba(kPreparingOrange);
    if (status == QLatin1String("ready"))
        return QColor::fromRgba(kReadyGreen);
    return Theme::line();
}

// ---------------------------------------------------------------------------------------------

ComandePageState::ComandePageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent), m_site(std::move(site)), m_clock(container.read(clockProvider)), m_now(m_clock->now())
{
    m_cards = new KeyedListModel(kCardRoles, "ticketId", this);
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &ComandePageState::reload);
    connect(this, &PageState::activeChanged, this, &ComandePageState::followActive);
    m_source = container.listen(ticketsProvider(m_site.id()), [this] { onTickets(); });
    onTickets();
    // Whoever shows the page sets whether it is seen right after making it (the shell hides
    // its other tabs at once): the lock and the timer wait for that.
    QTimer::singleShot(0, this, &ComandePageState::followActive);
}

ComandePageState::~ComandePageState()
{
    if (m_live)
        fireAndForget(QvWakelock::release(), QStringLiteral("Comande: wake lock"));
}

QString ComandePageState::message() const
{
    switch (m_face) {
    case Failed: return QString::fromUtf8(kReadFailed);
    case Empty: return QString::fromUtf8(kNothingToDo);
    default: return {};
    }
}

void ComandePageState::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    rebuildRows();
}

QStringList ComandePageState::columnIds(int column) const
{
    QList<std::pair<int, QString>> placed;
    for (const KeyedListModel::Row &r : m_cards->rows())
        if (r.value(QStringLiteral("column")).toInt() == column)
            placed.append({r.value(QStringLiteral("place")).toInt(), r.value(QStringLiteral("ticketId")).toString()});
    std::sort(placed.begin(), placed.end());
    QStringList ids;
    for (const auto &p : std::as_const(placed))
        ids << p.second;
    return ids;
}

void ComandePageState::setRefreshIntervalMs(int ms)
{
    m_timer.setInterval(ms);
    if (m_timer.isActive())
        m_timer.start();
}

void ComandePageState::onTickets()
{
    if (!shown())
        return;
    const auto v = m_container->read(ticketsProvider(m_site.id()));
    if (v.hasValue())
        m_tickets = v.value();
    else if (v.hasError())
        m_tickets.clear();
    // Progress only until the first answer; a reload keeps the last value or error.
    switch (asyncFace(v.isLoading(), v.hasValue(), v.hasError())) {
    case AsyncFace::Progress: m_face = Loading; break;
    case AsyncFace::Error: m_face = Failed; break;
    case AsyncFace::Content: m_face = m_tickets.isEmpty() ? Empty : List; break;
    }
    if (v.isSettled())
        setRefreshing(false);
    // The cards count their minutes to the time of the read they show.
    m_now = m_clock->now();
    rebuildRows();
    Q_EMIT ticketsChanged();
}

void ComandePageState::rebuildRows()
{
    const QList<QList<int>> deal = qvMasonryDeal(int(m_tickets.size()), qvColumnsFor(m_width, kMinColumnWidth));
    QList<KeyedListModel::Row> rows(m_tickets.size());
    for (int c = 0; c < deal.size(); ++c)
        for (int place = 0; place < deal[c].size(); ++place) {
            const int i = deal[c][place];
            const Ticket &t = m_tickets[i];
            rows[i] = cardRow(t, c, place, m_busy.contains(t.id()), m_now);
        }
    m_cards->setRows(std::move(rows));
    const int count = int(deal.size());
    if (count != m_columnCount) {
        m_columnCount = count;
        Q_EMIT layoutChanged();
    }
}

void ComandePageState::showBusy(const QString &ticketId)
{
    // Only that card's row changes; the others stay the very same rows, cheap to compare.
    const int i = m_cards->indexOf(ticketId);
    if (i < 0)
        return;
    QList<KeyedListModel::Row> rows = m_cards->rows();
    rows[i].insert(QStringLiteral("busy"), m_busy.contains(ticketId));
    m_cards->setRows(std::move(rows));
}

void ComandePageState::followActive()
{
    const bool seen = active();
    if (seen == m_live)
        return;
    m_live = seen;
    if (!seen) {
        m_timer.stop();
        fireAndForget(QvWakelock::release(), QStringLiteral("Comande: wake lock"));
        return;
    }
    fireAndForget(QvWakelock::acquire(), QStringLiteral("Comande: wake lock"));
    // Back on the page (another tab, a page over it, the app in the background): what changed
    // meanwhile in the cloud is read at once.
    if (m_everLive)
        reload();
    m_everLive = true;
    avvia();
}

void ComandePageState::avvia()
{
    if (m_live)
        m_timer.start();
}

void ComandePageState::reload()
{
    if (!shown())
        return;
    m_now = m_clock->now();
    rebuildRows();
    m_container->invalidate(ticketsProvider(m_site.id()));
}

void ComandePageState::retry() { reload(); }

void ComandePageState::refresh()
{
    if (!shown())
        return;
    setRefreshing(true);
    reload();
}

void ComandePageState::setRefreshing(bool on)
{
    if (on == m_refreshing)
        return;
    m_refreshing = on;
    Q_EMIT refreshingChanged();
}

void ComandePageState::say(const char *text)
{
    if (shown())
        m_container->read(snackbarProvider)->show(QString::fromUtf8(text));
}

void ComandePageState::avanza(const QString &ticketId, const QString &nextStatus)
{
    if (!shown() || ticketId.isEmpty() || m_busy.contains(ticketId))
        return;
    m_busy.insert(ticketId);
    showBusy(ticketId);
    start(advanceSteps(ticketId, nextStatus), QStringLiteral("Comande: avanzamento"));
}

QCoro::Task<void> ComandePageState::advanceSteps(QString ticketId, QString nextStatus)
{
    QPointer<ComandePageState> self(this);
    std::shared_ptr<OfflineActions> actions = m_container->read(offlineActionsProvider);
    bool failed = false;
    try {
        QCoro::Task<void> advancing = actions->advanceTicket(m_site.id(), ticketId, nextStatus);
        co_await std::move(advancing);
    } catch (...) {
        failed = true;
        diagnostic(QStringLiteral("Comande: stato non aggiornato: ") + describeException(std::current_exception()));
    }
    if (!self || !shown())
        co_return;
    if (failed)
        say(kAdvanceFailed);
    m_busy.remove(ticketId);
    showBusy(ticketId);
}

void ComandePageState::stampa(const QString &ticketId)
{
    if (!shown())
        return;
    // Repeated taps print repeated copies: a printed ticket can be printed again.
    for (const Ticket &t : std::as_const(m_tickets))
        if (t.id() == ticketId) {
            start(printSteps(t), QStringLiteral("Comande: stampa"));
            return;
        }
}

QCoro::Task<void> ComandePageState::printSteps(Ticket ticket)
{
    QPointer<ComandePageState> self(this);
    std::shared_ptr<PrintService> printer = m_container->read(printServiceProvider);
    std::shared_ptr<OfflineActions> actions = m_container->read(offlineActionsProvider);
    const QString site = m_site.id();
    const char *failure = nullptr;
    bool printed = false;
    try {
        QCoro::Task<void> printing = printer->printTicket(site, ticket);
        co_await std::move(printing);
        printed = true;
        QCoro::Task<void> marking = actions->markTicketPrinted(site, ticket.id());
        co_await std::move(marking);
    } catch (const NoPrinterError &) {
        failure = kNoPrinter;
    } catch (...) {
        failure = printed ? kPrintedNotMarked : kUnreachable;
        diagnostic(QStringLiteral("Comande: ") +
                   (printed ? QStringLiteral("stampata e non segnata: ") : QStringLiteral("non stampata: ")) +
                   describeException(std::current_exception()));
    }
    if (failure && self)
        self->say(failure);
}

void ComandePageState::openPrinters()
{
    if (!shown() || m_gateOpen)
        return;
    m_gateOpen = true;
    start(printersSteps(), QStringLiteral("Comande: stampanti"));
}

QCoro::Task<void> ComandePageState::printersSteps()
{
    QPointer<ComandePageState> self(this);
    bool allowed = false;
    try {
        QCoro::Task<bool> gate = kioskGate(*m_container, m_site.id());
        allowed = co_await std::move(gate);
    } catch (...) {
        diagnostic(QStringLiteral("Comande: blocco della postazione: ") + describeException(std::current_exception()));
    }
    if (!self)
        co_return;
    m_gateOpen = false;
    if (allowed && shown())
        openPage(openScreen(Screen::Printers, *m_container, m_site));
}

void ComandePageState::pageClosed()
{
    PageState::pageClosed();
    m_timer.stop();
    m_source = {};
    m_busy.clear();
}

PageOpen comandePage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/comande/ComandePage.qml"), pageStateProperties(new ComandePageState(container, site))};
}

}  // namespace qv
