#include "features/tavoli/tavolo_sheet.h"

#include <QQmlEngine>

#include "core/api_client.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/comanda/comanda_page.h"
#include "features/tavoli/tavoli_texts.h"
#include "hub/hub_client.h"
#include "offline/offline_actions.h"
#include "offline/views.h"
#include "printing/print_service.h"
#include "state/hub_providers.h"
#include "state/offline_actions_provider.h"
#include "state/offline_providers.h"
#include "state/print_sources.h"

namespace qv {

namespace {

const char *const kWaiterOrderingOff = "Le comande dei camerieri sono disattivate nelle impostazioni del modulo.";

QVariantMap billOrder(const TableOrder &o)
{
    QString header = QStringLiteral("Comanda #") + QString::number(o.number());
    if (o.createdAt())
        header += QStringLiteral(" · ") + timeLabel(*o.createdAt());
    header += QStringLiteral(" · ") + orderStatusLabel(o.status());
    if (o.fromQr())
        header += QStringLiteral(" · dal QR");
    QVariantList lines;
    for (const TableOrderItem &item : o.items()) {
        const QString price = item.priceCents() ? euro(item.quantity() * *item.priceCents()) : QString();
        lines.append(QVariantMap{{QStringLiteral("text"), orderLineText(item)}, {QStringLiteral("price"), price}});
    }
    return {{QStringLiteral("header"), header},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("note"), o.note() && !o.note()->isEmpty() ? QStringLiteral("Nota: ") + *o.note() : QString()}};
}

// "2 comande aperte · 45,00 €", "disattivato", "libero · conto richiesto".
QString tableStateLine(const SiteTable &t)
{
    QStringList parts;
    if (!t.active())
        parts << QStringLiteral("disattivato");
    else if (t.openOrders() <= 0)
        parts << QStringLiteral("libero");
    else
        parts << counted(t.openOrders(), "comanda aperta", "comande aperte") + QStringLiteral(" · ") + euro(t.openTotalCents());
    if (t.billRequestedAt())
        parts << QStringLiteral("conto richiesto");
    return parts.join(QStringLiteral(" · "));
}

QString moveQuestion(qint64 count, const std::optional<TableBill> &bill, const QString &from, const SiteTable &to)
{
    QString text = counted(count, "comanda aperta", "comande aperte");
    if (bill)
        text += QStringLiteral(" per ") + euro(bill->totalCents());
    text += QStringLiteral(" del tavolo ") + from + QLatin1Char(' ') +
        QString::fromUtf8(count == 1 ? "passerà" : "passeranno") + QStringLiteral(" al tavolo ") + to.label();
    if (to.openOrders() >= 1)
        text += QStringLiteral(", che ha già comande aperte: i conti si sommano");
    return text + QLatin1Char('.');
}

// Built outside the coroutines: GCC 12 mishandles initializer lists inside them.
QVariantMap pickerProperties(SceltaTavoloState *picker)
{
    return {{QStringLiteral("picker"), QVariant::fromValue(static_cast<QObject *>(picker))}};
}

}  // namespace

PageOpen comandaPage(state::Container &container, const UserSite &site, const QString &tableId, const QString &tableLabel)
{
    return comandaEntryPage(container, site, tableId, tableLabel);
}

const state::Provider<ComandaPageFactory> comandaPageProvider{"comandaPageProvider",
                                                              [](state::Ref) { return ComandaPageFactory(comandaPage); }};

TavoloSheetState::TavoloSheetState(state::Container &container, UserSite site, SiteTable table, QString roomName,
                                   TablesConfig config, QObject *parent)
    : qv::PageState(container, parent),
      m_site(std::move(site)),
      m_table(std::move(table)),
      m_roomName(std::move(roomName)),
      m_config(config)
{}

TavoloSheetState::~TavoloSheetState() = default;

QString TavoloSheetState::title() const { return QStringLiteral("Tavolo ") + m_table.label(); }

QString TavoloSheetState::subtitle() const
{
    QString line = m_roomName + QStringLiteral(" · ") + counted(m_table.seats(), "coperto", "coperti");
    if (!m_table.active())
        line += QStringLiteral(" · tavolo disattivato");
    return line;
}

bool TavoloSheetState::billRequested() const
{
    return m_bill ? m_bill->billRequestedAt().has_value() : m_table.billRequestedAt().has_value();
}

QString TavoloSheetState::body() const
{
    if (!m_loadError.isEmpty())
        return QStringLiteral("error");
    if (!m_bill)
        return QStringLiteral("loading");
    return m_bill->orders().isEmpty() ? QStringLiteral("free") : QStringLiteral("bill");
}

QVariantList TavoloSheetState::orders() const
{
    QVariantList out;
    if (m_bill)
        for (const TableOrder &o : m_bill->orders())
            out.append(billOrder(o));
    return out;
}

QString TavoloSheetState::total() const { return m_bill ? euro(m_bill->totalCents()) : QString(); }

QString TavoloSheetState::notice() const
{
    return m_config.waiterOrdering() ? QString() : QString::fromUtf8(kWaiterOrderingOff);
}

QString TavoloSheetState::billToggleLabel() const
{
    return billRequested() ? QStringLiteral("Annulla richiesta conto") : QStringLiteral("Segna conto richiesto");
}

QString TavoloSheetState::closePaidLabel() const
{
    return QStringLiteral("Chiudi tavolo (incassato ") + euro(m_bill ? m_bill->totalCents() : 0) + QLatin1Char(')');
}

QColor TavoloSheetState::red() { return QColor::fromRgba(tavoli_palette::red); }
QColor TavoloSheetState::green() { return QColor::fromRgba(tavoli_palette::green); }

void TavoloSheetState::attach(QvDialogRequest *request) { m_request = request; }

void TavoloSheetState::snack(const QString &text) const
{
    if (m_container)
        m_container->read(snackbarProvider)->show(text);
}

void TavoloSheetState::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT changed();
}

void TavoloSheetState::closeSheet()
{
    if (m_request)
        m_request->finish(QVariant());
}

// ---------------------------------------------------------------------------------------------

void TavoloSheetState::load()
{
    if (shown())
        start(loadSteps(this), QStringLiteral("Conto del tavolo"));
}

QCoro::Task<void> TavoloSheetState::loadSteps(QPointer<TavoloSheetState> self)
{
    self->m_loadError.clear();
    Q_EMIT self->changed();
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    std::exception_ptr failure;
    try {
        c->read(syncEngineProvider)->kick(site);
        QCoro::Task<TableBill> built = buildTableBill(c->read(localStoreProvider), site, self->tableId());
        TableBill bill = co_await std::move(built);
        // A snapshot: later changes of the store show at the next load.
        if (self && self->shown()) {
            self->m_bill = std::move(bill);
            Q_EMIT self->changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && self->shown()) {
        self->m_loadError = apiErrorMessage(failure);
        Q_EMIT self->changed();
    }
}

void TavoloSheetState::nuovaComanda()
{
    if (!shown())
        return;
    if (!m_config.waiterOrdering()) {
        snack(QString::fromUtf8(kWaiterOrderingOff));
        return;
    }
    if (!m_table.active()) {
        snack(QStringLiteral("Questo tavolo è disattivato: riattivalo dalla console."));
        return;
    }
    start(nuovaComandaSteps(this), QStringLiteral("Nuova comanda"));
}

QCoro::Task<void> TavoloSheetState::nuovaComandaSteps(QPointer<TavoloSheetState> self)
{
    const QString site = self->siteId();
    const QString label = self->m_table.label();
    const ComandaPageFactory page = self->m_container->read(comandaPageProvider);
    QCoro::Task<QVariant> entry = self->awaitPage(page(*self->m_container, self->m_site, self->tableId(), label));
    const QVariant result = co_await std::move(entry);
    if (!self || !self->shown())
        co_return;
    if (result.metaType() == QMetaType::fromType<TableOrder>()) {
        const TableOrder sent = result.value<TableOrder>();
        QString text;
        if (sent.number() >= 1)
            text = QStringLiteral("Comanda #%1 inviata al tavolo %2.").arg(sent.number()).arg(label);
        else if (self->m_container->read(hubClientProvider)->connected(site))
            text = QStringLiteral("Comanda del tavolo %1 inviata alla cassa.").arg(label);
        else
            text = QStringLiteral("Comanda per il tavolo %1 in coda: parte appena c'è rete.").arg(label);
        self->snack(text);
    }
    QCoro::Task<void> reload = loadSteps(self);
    co_await std::move(reload);
}

void TavoloSheetState::setBill(bool requested)
{
    if (shown() && !m_busy)
        start(setBillSteps(this, requested), QStringLiteral("Richiesta del conto"));
}

QCoro::Task<void> TavoloSheetState::setBillSteps(QPointer<TavoloSheetState> self, bool requested)
{
    self->setBusy(true);
    QPointer<state::Container> c = self->m_container;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> write = c->read(offlineActionsProvider)->setBillRequested(self->siteId(), self->tableId(), requested);
        co_await std::move(write);
        if (self) {
            QCoro::Task<void> reload = loadSteps(self);
            co_await std::move(reload);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->shown())
        co_return;
    if (failure)
        self->snack(apiErrorMessage(failure));
    self->setBusy(false);
}

void TavoloSheetState::stampaPreConto()
{
    if (shown() && billActions())
        start(preContoSteps(this), QStringLiteral("Pre-conto"));
}

QCoro::Task<void> TavoloSheetState::preContoSteps(QPointer<TavoloSheetState> self)
{
    QString text;
    try {
        QCoro::Task<void> print = self->m_container->read(printServiceProvider)->printBill(self->siteId(), *self->m_bill,
                                                                                          self->m_table.label());
        co_await std::move(print);
        text = QStringLiteral("Pre-conto inviato alla stampante.");
    } catch (const NoPrinterError &) {
        text = QStringLiteral("Nessuna stampante dei conti configurata: icona stampante nella pagina Tavoli.");
    } catch (...) {
        text = QStringLiteral("Non raggiungo la stampante: è accesa e sulla stessa rete?");
    }
    if (self && self->shown())
        self->snack(text);
}

void TavoloSheetState::sposta()
{
    if (shown() && !m_busy)
        start(spostaSteps(this), QStringLiteral("Spostamento del conto"));
}

QCoro::Task<void> TavoloSheetState::spostaSteps(QPointer<TavoloSheetState> self)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    const QString label = self->m_table.label();
    self->setBusy(true);
    std::optional<TablesMapView> map;
    std::exception_ptr failure;
    try {
        QCoro::Task<TablesMapView> built = buildTablesMap(c->read(localStoreProvider), site);
        map = co_await std::move(built);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->shown())
        co_return;
    self->setBusy(false);
    if (failure) {
        self->snack(apiErrorMessage(failure));
        co_return;
    }

    auto *picker = new SceltaTavoloState(map->rooms(), self->tableId(),
                                         QStringLiteral("Sposta il conto del tavolo %1 a…").arg(label), self);
    QQmlEngine::setObjectOwnership(picker, QQmlEngine::CppOwnership);
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    QCoro::Task<QVariant> asked = dialogs->openSheet(sceltaTavoloSheetUrl(), pickerProperties(picker));
    const QVariant picked = co_await std::move(asked);
    QPointer<SceltaTavoloState> pickerAlive(picker);
    const std::optional<SiteTable> to = picked.isNull() || !pickerAlive ? std::nullopt : picker->table(picked.toString());
    if (pickerAlive)
        picker->deleteLater();
    if (!to || !self || !self->shown())
        co_return;

    const qint64 count = self->m_bill ? self->m_bill->orders().size() : self->m_table.openOrders();
    QCoro::Task<bool> confirmed =
        dialogs->confirmFilled(QStringLiteral("Spostare il conto al tavolo %1?").arg(to->label()),
                               moveQuestion(count, self->m_bill, label, *to), QStringLiteral("Sposta il conto"),
                               QStringLiteral("Annulla"));
    const bool yes = co_await std::move(confirmed);
    if (!yes || !self || !self->shown())
        co_return;

    self->setBusy(true);
    try {
        QCoro::Task<MoveResult> moving = c->read(offlineActionsProvider)->moveTable(site, self->tableId(), to->label(), to->id());
        const MoveResult moved = co_await std::move(moving);
        if (!self || !self->shown())
            co_return;
        const QString text = QStringLiteral("Conto spostato al %1: %2, %3.")
                                 .arg(to->label(), counted(moved.movedOrders, "comanda", "comande"), euro(moved.totalCents));
        std::shared_ptr<QvSnackbar> snackbar = c->read(snackbarProvider);
        self->closeSheet();
        snackbar->show(text);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->shown())
        co_return;
    self->setBusy(false);
    self->snack(apiErrorMessage(failure));
    QCoro::Task<void> reload = loadSteps(self);
    co_await std::move(reload);
}

void TavoloSheetState::chiudi(bool paid)
{
    if (shown() && !m_busy)
        start(chiudiSteps(this, paid), QStringLiteral("Chiusura del tavolo"));
}

QCoro::Task<void> TavoloSheetState::chiudiSteps(QPointer<TavoloSheetState> self, bool paid)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    const QString label = self->m_table.label();
    const qint64 count = self->m_bill ? self->m_bill->orders().size() : 0;
    QString title;
    QString text;
    QString confirm;
    QColor tone;
    if (paid) {
        title = QStringLiteral("Chiudere il tavolo %1?").arg(label);
        text = QStringLiteral("Verranno incassate ") + counted(count, "comanda", "comande");
        if (self->m_bill)
            text += QStringLiteral(" per un totale di ") + euro(self->m_bill->totalCents());
        text += QStringLiteral(". Il tavolo torna libero.");
        confirm = QStringLiteral("Incassa e chiudi");
        tone = green();
    } else {
        title = QStringLiteral("Chiudere senza incasso?");
        text = QStringLiteral("Le comande aperte del tavolo %1 saranno ANNULLATE, senza incasso. Il tavolo torna libero.").arg(label);
        confirm = QStringLiteral("Chiudi senza incasso");
        tone = red();
    }
    QCoro::Task<bool> asked = c->read(dialogsProvider)->confirmFilled(title, text, confirm, QStringLiteral("Annulla"), tone);
    const bool yes = co_await std::move(asked);
    if (!yes || !self || !self->shown())
        co_return;

    self->setBusy(true);
    std::exception_ptr failure;
    try {
        QCoro::Task<CloseResult> closing = c->read(offlineActionsProvider)->closeTable(site, self->tableId(), paid);
        const CloseResult closed = co_await std::move(closing);
        if (!self || !self->shown())
            co_return;
        // The figures of the action, read from the store at that moment.
        const QString done = paid ? QStringLiteral("Tavolo %1 chiuso: incassati %2.").arg(label, euro(closed.totalCents))
                                  : QStringLiteral("Tavolo %1 chiuso senza incasso.").arg(label);
        std::shared_ptr<QvSnackbar> snackbar = c->read(snackbarProvider);
        self->closeSheet();
        snackbar->show(done);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->shown())
        co_return;
    self->setBusy(false);
    self->snack(apiErrorMessage(failure));
}

// ---------------------------------------------------------------------------------------------

SceltaTavoloState::SceltaTavoloState(QList<SiteRoom> rooms, QString leaveOut, QString title, QObject *parent)
    : QObject(parent), m_rooms(std::move(rooms)), m_leaveOut(std::move(leaveOut)), m_title(std::move(title))
{}

QVariantList SceltaTavoloState::sections() const
{
    using namespace tavoli_palette;
    QVariantList out;
    for (const SiteRoom &room : m_rooms) {
        QVariantList rows;
        for (const SiteTable &t : room.tables()) {
            if (t.id() == m_leaveOut)
                continue;
            rows.append(QVariantMap{{QStringLiteral("id"), t.id()},
                                    {QStringLiteral("icon"), t.round() ? QStringLiteral("radio_button_unchecked")
                                                                       : QStringLiteral("crop_square")},
                                    {QStringLiteral("title"), QStringLiteral("Tavolo ") + t.label()},
                                    {QStringLiteral("stateLine"), tableStateLine(t)},
                                    {QStringLiteral("tone"), QColor::fromRgba(t.openOrders() > 0 ? navy : grey)}});
        }
        if (rows.isEmpty())
            continue;
        QString title = room.name();
        if (!room.active())
            title += QStringLiteral(" (chiusa)");
        out.append(QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("rows"), rows}});
    }
    return out;
}

QString SceltaTavoloState::emptyText() const
{
    return sections().isEmpty() ? QStringLiteral("Nessun altro tavolo disponibile.") : QString();
}

std::optional<SiteTable> SceltaTavoloState::table(const QString &id) const
{
    if (id == m_leaveOut)
        return std::nullopt;
    for (const SiteRoom &room : m_rooms)
        for (const SiteTable &t : room.tables())
            if (t.id() == id)
                return t;
    return std::nullopt;
}

QUrl tavoloSheetUrl() { return moduleFile("features/tavoli/TavoloSheet.qml"); }

QVariantMap tavoloSheetProperties(TavoloSheetState *sheet)
{
    return {{QStringLiteral("sheetState"), QVariant::fromValue(static_cast<QObject *>(sheet))}};
}

QUrl sceltaTavoloSheetUrl() { return moduleFile("features/tavoli/SceltaTavoloSheet.qml"); }

}  // namespace qv
