#include "features/tavoli/tavoli_page.h"

#include <QQmlEngine>

#include "base/clock.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/lock/pin_dialog.h"
#include "features/screens/screen_registry.h"
#include "features/tavoli/tavoli_texts.h"
#include "features/tavoli/tavolo_sheet.h"
#include "state/offline_actions_provider.h"

namespace qv {

namespace {

// Keyed by the place in the room's list: another room shown, or a table moved, changes the
// chips' roles in place and keeps their items.
const QList<QByteArray> kTableRoles{"slot", "id", "label", "secondLine", "x", "y", "radius", "border", "fill", "bill", "opacity"};
// "orderId" repeats the key for QML, where "id" cannot name a delegate's property.
const QList<QByteArray> kOrderRoles{"id",          "orderId",     "number", "title", "sourceLabel", "sourceColor", "statusLabel",
                                    "statusColor", "lines",       "note",   "total", "open",        "nextLabel",   "nextStatus"};

KeyedListModel::Row chipRow(const SiteTable &t, int slot)
{
    const TableLook look = tableLook(tableState(t));
    const QString second = t.openOrders() <= 0 ? QString::number(t.seats()) + QLatin1Char('p') : euro(t.openTotalCents());
    return {{QStringLiteral("slot"), slot},
            {QStringLiteral("id"), t.id()},
            {QStringLiteral("label"), t.label()},
            {QStringLiteral("secondLine"), second},
            {QStringLiteral("x"), t.x()},
            {QStringLiteral("y"), t.y()},
            {QStringLiteral("radius"), t.round() ? TavoliPageState::kChipSize / 2 : 10},
            {QStringLiteral("border"), look.border},
            {QStringLiteral("fill"), look.fill},
            {QStringLiteral("bill"), t.billRequestedAt().has_value()},
            // An inactive table is drawn faded; it can still be opened.
            {QStringLiteral("opacity"), t.active() ? 1.0 : 0.45}};
}

KeyedListModel::Row cardRow(const TableOrder &o)
{
    using namespace tavoli_palette;
    QString title = QLatin1Char('#') + QString::number(o.number());
    if (o.tableLabel() && !o.tableLabel()->isEmpty())
        title += QStringLiteral(" · Tavolo ") + *o.tableLabel();
    if (o.createdAt())
        title += QStringLiteral(" · ") + timeLabel(*o.createdAt());
    QStringList lines;
    for (const TableOrderItem &item : o.items())
        lines.append(orderLineText(item));
    const OrderStatusLook status = orderStatusLook(o.status());
    const bool open = o.isOpen();
    return {{QStringLiteral("id"), o.id()},
            {QStringLiteral("orderId"), o.id()},
            {QStringLiteral("number"), o.number()},
            {QStringLiteral("title"), title},
            {QStringLiteral("sourceLabel"), o.fromQr() ? QStringLiteral("QR tavolo") : QStringLiteral("Cameriere")},
            {QStringLiteral("sourceColor"), QColor::fromRgba(o.fromQr() ? deepPurple : navy)},
            {QStringLiteral("statusLabel"), status.label},
            {QStringLiteral("statusColor"), status.color},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("note"), o.note() && !o.note()->isEmpty() ? QStringLiteral("Nota: ") + *o.note() : QString()},
            {QStringLiteral("total"), o.totalCents() ? euro(*o.totalCents()) : QString()},
            {QStringLiteral("open"), open},
            {QStringLiteral("nextLabel"), open ? status.nextLabel.value_or(QString()) : QString()},
            {QStringLiteral("nextStatus"), open ? status.nextStatus.value_or(QString()) : QString()}};
}

QList<KeyedListModel::Row> roomChipRows(const std::optional<TablesMapView> &map, const SiteRoom *shown)
{
    QList<KeyedListModel::Row> out;
    if (!map || map->rooms().size() < 2)
        return out;
    for (const SiteRoom &r : map->rooms()) {
        QString label = r.name();
        if (!r.active())
            label += QStringLiteral(" (chiusa)");
        out.append({{QStringLiteral("id"), r.id()}, {QStringLiteral("label"), label}, {QStringLiteral("selected"), &r == shown}});
    }
    return out;
}

}  // namespace

TavoliPageState::TavoliPageState(state::Container &container, UserSite site, QObject *parent)
    : qv::PageState(container, parent),
      m_site(std::move(site)),
      m_tables(new KeyedListModel(kTableRoles, "slot", this)),
      m_roomChips(new KeyedListModel({"id", "label", "selected"}, "id", this)),
      m_orders(new KeyedListModel(kOrderRoles, "id", this))
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TavoliPageState::tick);
    connect(this, &PageState::activeChanged, this, &TavoliPageState::followActive);
    m_mapWatch = container.listen(tavoliMapProvider(m_site.id()), [this] { readMap(); });
    readMap();
    watchOrders();
    m_wasActive = active();
    if (m_wasActive)
        m_timer.start();
}

TavoliPageState::~TavoliPageState() = default;

void TavoliPageState::followActive()
{
    const bool now = active();
    if (now == m_wasActive)
        return;
    m_wasActive = now;
    if (!now) {
        m_timer.stop();
        return;
    }
    // Seen again (back to the foreground, the tab shown, the page on top): refreshed at once.
    m_timer.start();
    tick();
}

void TavoliPageState::tick()
{
    if (!shown() || !active())
        return;
    m_container->invalidate(tavoliMapProvider(m_site.id()));
    // The orders only while they are seen.
    if (m_wide || m_tab == 1)
        m_container->invalidate(tavoliOrdersProvider(ordersKey()));
}

void TavoliPageState::setWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    m_wide = width >= kWideFrom;
    Q_EMIT layoutChanged();
}

void TavoliPageState::setTab(int tab)
{
    tab = tab == 1 ? 1 : 0;
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT layoutChanged();
}

// ---------------------------------------------------------------------------------------------
// The map

void TavoliPageState::readMap()
{
    if (!m_container)
        return;
    const state::AsyncValue<TablesMapView> v = m_container->read(tavoliMapProvider(m_site.id()));
    if (v.hasValue()) {
        m_map = v.value();
        m_mapError.clear();
    } else if (v.hasError()) {
        m_map.reset();
        m_mapError = apiErrorMessage(v.error());
    }
    const SiteRoom *room = shownRoom();
    QList<KeyedListModel::Row> rows;
    if (room)
        for (const SiteTable &t : room->tables())
            rows.append(chipRow(t, int(rows.size())));
    m_tables->setRows(std::move(rows));
    m_roomChips->setRows(roomChipRows(m_map, room));
    Q_EMIT mapChanged();
}

bool TavoliPageState::mapLoading() const
{
    return m_container && m_container->read(tavoliMapProvider(m_site.id())).isLoading();
}

const SiteRoom *TavoliPageState::shownRoom() const
{
    if (!m_map || m_map->rooms().isEmpty())
        return nullptr;
    if (m_roomId)
        for (const SiteRoom &r : m_map->rooms())
            if (r.id() == *m_roomId)
                return &r;
    // A room that is gone (or none chosen) gives way to the first.
    return &m_map->rooms().constFirst();
}


QString TavoliPageState::floorplan() const
{
    const SiteRoom *room = shownRoom();
    if (!room || !room->floorplanUrl() || room->floorplanUrl()->isEmpty() || !m_container)
        return {};
    return m_container->read(tavoliRepositoryProvider)->imageUrl(m_site.id(), *room->floorplanUrl());
}

bool TavoliPageState::roomWithoutTables() const
{
    const SiteRoom *room = shownRoom();
    return room && room->tables().isEmpty();
}

QVariantList TavoliPageState::legend() const
{
    QVariantList out;
    for (TableState s : legendStates()) {
        const TableLook look = tableLook(s);
        out.append(QVariantMap{{QStringLiteral("label"), look.legend},
                               {QStringLiteral("border"), look.border},
                               {QStringLiteral("fill"), look.fill}});
    }
    return out;
}

QString TavoliPageState::summary() const
{
    const SiteRoom *room = shownRoom();
    if (!room)
        return {};
    qint64 occupied = 0;
    qint64 open = 0;
    qint64 bills = 0;
    for (const SiteTable &t : room->tables()) {
        if (t.openOrders() > 0) {
            ++occupied;
            open += t.openTotalCents();
        }
        if (t.billRequestedAt())
            ++bills;
    }
    if (occupied == 0)
        return QStringLiteral("Nessun tavolo occupato in questa sala.");
    QString line = counted(occupied, "tavolo occupato", "tavoli occupati") + QStringLiteral(" · ") + euro(open) +
        QStringLiteral(" aperti");
    if (bills > 0)
        line += QStringLiteral(" · ") + counted(bills, "conto richiesto", "conti richiesti");
    return line;
}

QString TavoliPageState::notice() const
{
    if (!m_map || m_map->config().waiterOrdering())
        return {};
    return QStringLiteral("Le comande dei camerieri sono disattivate nelle impostazioni del modulo: da qui si gestiscono solo "
                          "conto e chiusura.");
}

QColor TavoliPageState::noticeColor() { return QColor::fromRgba(tavoli_palette::red); }
QColor TavoliPageState::planBackground() { return QColor::fromRgba(tavoli_palette::planBackground); }
QColor TavoliPageState::planLine() { return QColor::fromRgba(tavoli_palette::planLine); }

void TavoliPageState::chooseRoom(const QString &roomId)
{
    m_roomId = roomId;
    readMap();
}

void TavoliPageState::reloadMap()
{
    if (shown())
        m_container->invalidate(tavoliMapProvider(m_site.id()));
}

void TavoliPageState::openTable(const QString &tableId)
{
    const SiteRoom *room = shownRoom();
    if (!shown() || !room)
        return;
    for (const SiteTable &t : room->tables())
        if (t.id() == tableId) {
            start(openTableSteps(this, t, room->name(), m_map->config()), QStringLiteral("Foglio del tavolo"));
            return;
        }
}

QCoro::Task<void> TavoliPageState::openTableSteps(QPointer<TavoliPageState> self, SiteTable table, QString roomName,
                                                  TablesConfig config)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    auto *sheet = new TavoloSheetState(*c, self->m_site, table, roomName, config);
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    sheet->openPagesOn(self);
    QCoro::Task<QVariant> shown = dialogs->openSheet(tavoloSheetUrl(), tavoloSheetProperties(sheet));
    sheet->attach(dialogs->top());
    sheet->load();
    co_await std::move(shown);
    sheet->pageClosed();
    // The sheet's items go with the event loop's next turn; its state must not go before them.
    sheet->deleteLater();
    // Whatever was done in the sheet, both panes reload.
    if (c) {
        c->invalidate(tavoliMapProvider(site));
        if (self)
            c->invalidate(tavoliOrdersProvider(self->ordersKey()));
    }
}

// ---------------------------------------------------------------------------------------------
// The orders

void TavoliPageState::watchOrders()
{
    m_orderList.reset();
    m_ordersError.clear();
    m_ordersWatch = m_container->listen(tavoliOrdersProvider(ordersKey()), [this] { readOrders(); });
    readOrders();
}

void TavoliPageState::readOrders()
{
    if (!m_container)
        return;
    const state::AsyncValue<QList<TableOrder>> v = m_container->read(tavoliOrdersProvider(ordersKey()));
    if (v.hasValue()) {
        m_orderList = v.value();
        m_ordersError.clear();
    } else if (v.hasError()) {
        m_orderList.reset();
        m_ordersError = apiErrorMessage(v.error());
    }
    QList<KeyedListModel::Row> rows;
    if (m_orderList)
        for (const TableOrder &o : *m_orderList)
            rows.append(cardRow(o));
    m_orders->setRows(std::move(rows));
    Q_EMIT ordersChanged();
}

bool TavoliPageState::ordersLoading() const
{
    return m_container && m_container->read(tavoliOrdersProvider(ordersKey())).isLoading();
}

QString TavoliPageState::dayButtonLabel() const
{
    if (!m_day)
        return QStringLiteral("Scegli giorno");
    return dayShortLabel(QDateTime(QDate::fromString(*m_day, Qt::ISODate), QTime(12, 0)));
}

QString TavoliPageState::ordersEmptyText() const
{
    return m_day ? QStringLiteral("Nessuna comanda in questo giorno.")
                 : QStringLiteral("Nessuna comanda in corso.\nLe comande dei tavoli compariranno qui.");
}

const TableOrder *TavoliPageState::order(const QString &id) const
{
    if (m_orderList)
        for (const TableOrder &o : *m_orderList)
            if (o.id() == id)
                return &o;
    return nullptr;
}

void TavoliPageState::setDay(std::optional<QString> day)
{
    if (day == m_day)
        return;
    m_day = std::move(day);
    watchOrders();
}

void TavoliPageState::showRunning() { setDay(std::nullopt); }

void TavoliPageState::reloadOrders()
{
    if (shown())
        m_container->invalidate(tavoliOrdersProvider(ordersKey()));
}

void TavoliPageState::chooseDay()
{
    if (shown())
        start(chooseDaySteps(this), QStringLiteral("Scelta del giorno"));
}

QCoro::Task<void> TavoliPageState::chooseDaySteps(QPointer<TavoliPageState> self)
{
    // Calendar days: from the day 90 days before today to today, whatever the hour; the
    // picker opens on the chosen day, kept within them.
    const QDate today = self->m_container->read(clockProvider)->nowLocal().date();
    const QDate chosen = self->m_day ? QDate::fromString(*self->m_day, Qt::ISODate) : today;
    QCoro::Task<std::optional<QDate>> asked =
        self->m_container->read(dialogsProvider)->pickDate(today.addDays(-90), today, chosen, today);
    const std::optional<QDate> picked = co_await std::move(asked);
    if (!picked || !self || !self->shown())
        co_return;
    self->setDay(picked->toString(Qt::ISODate));
}

void TavoliPageState::setStatus(const QString &orderId, const QString &status)
{
    if (shown() && !status.isEmpty())
        start(setStatusSteps(this, orderId, status), QStringLiteral("Stato della comanda"));
}

QCoro::Task<void> TavoliPageState::setStatusSteps(QPointer<TavoliPageState> self, QString orderId, QString status)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> write = c->read(offlineActionsProvider)->setOrderStatus(site, orderId, status);
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    // The card follows the store by itself; only a failure is said.
    if (failure && self && self->shown())
        c->read(snackbarProvider)->show(apiErrorMessage(failure));
}

void TavoliPageState::annulla(const QString &orderId)
{
    const TableOrder *o = order(orderId);
    if (shown() && o)
        start(annullaSteps(this, orderId, o->number()), QStringLiteral("Annullamento della comanda"));
}

QCoro::Task<void> TavoliPageState::annullaSteps(QPointer<TavoliPageState> self, QString orderId, qint64 number)
{
    QCoro::Task<bool> asked = self->m_container->read(dialogsProvider)
                                  ->confirmFilled(QStringLiteral("Annullare la comanda #%1?").arg(number),
                                                  QStringLiteral("La comanda sarà segnata annullata e tolta dal conto del tavolo."),
                                                  QStringLiteral("Annulla comanda"), QStringLiteral("No"));
    const bool yes = co_await std::move(asked);
    if (yes && self && self->shown())
        self->setStatus(orderId, QStringLiteral("canceled"));
}

// ---------------------------------------------------------------------------------------------
// The station page

void TavoliPageState::openPrinters()
{
    if (shown())
        start(printersSteps(this), QStringLiteral("Pagina della postazione"));
}

QCoro::Task<void> TavoliPageState::printersSteps(QPointer<TavoliPageState> self)
{
    QCoro::Task<bool> gate = kioskGate(*self->m_container, self->siteId());
    const bool open = co_await std::move(gate);
    if (open && self && self->shown())
        self->openPage(openScreen(Screen::Printers, *self->m_container, self->m_site));
}

void TavoliPageState::pageClosed()
{
    PageState::pageClosed();
    m_timer.stop();
    m_mapWatch = {};
    m_ordersWatch = {};
}

PageOpen tavoliPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/tavoli/TavoliPage.qml"), pageStateProperties(new TavoliPageState(container, site))};
}

}  // namespace qv
