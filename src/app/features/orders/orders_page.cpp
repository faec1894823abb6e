#include "features/orders/orders_page.h"

#include <QQmlEngine>

#include <algorithm>

#include "base/async.h"
#include "base/clock.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/qv.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "data/orders_repository.h"
#include "features/orders/manual_order_sheet.h"
#include "features/orders/order_item_dialog.h"
#include "features/orders/orders_texts.h"
#include "features/orders/product_sheet.h"
#include "state/offline_actions_provider.h"
#include "state/shop_sources.h"

namespace qv {

namespace {

// "orderId" repeats the key for QML, where "id" cannot name a delegate's property.
const QList<QByteArray> kCardRoles{"id",        "orderId",   "column",     "place",       "title",       "phone",
                                   "address",   "delivery",  "paid",       "statusLabel", "statusColor", "lines",
                                   "editLines", "note",      "total",      "editable",    "editing",     "paidLabel",
                                   "open",      "nextLabel", "nextStatus", "deletable"};

KeyedListModel::Row cardRow(const OrderRow &o, bool editing)
{
    const ShopStatusLook look = shopStatusLook(o.status());
    const bool open = o.isOpen();
    QString address;
    if (o.isDelivery() && o.deliveryAddress() && !o.deliveryAddress()->isEmpty()) {
        address = *o.deliveryAddress();
        if (o.deliveryCap() && !o.deliveryCap()->isEmpty())
            address += QStringLiteral(" \u2014 ") + *o.deliveryCap();
        if (o.deliveryFeeCents().value_or(0) >= 1)
            address += QStringLiteral(" · consegna ") + euro(*o.deliveryFeeCents());
    }
    QStringList lines;
    QVariantList editLines;
    for (const OrderItemRow &item : o.items()) {
        lines.append(shopLineText(item));
        editLines.append(QVariantMap{{QStringLiteral("itemId"), item.id().value_or(QString())},
                                     {QStringLiteral("qty"), qtyText(item.quantity())},
                                     {QStringLiteral("label"), item.unit() + QStringLiteral(" · ") + item.name()}});
    }
    const QString title = QLatin1Char('#') + QString::number(o.number()) + QStringLiteral(" · ") + o.name() +
        QStringLiteral(" · ") + timeLabel(o.requestedFor());
    return {{QStringLiteral("id"), o.id()},
            {QStringLiteral("orderId"), o.id()},
            {QStringLiteral("title"), title},
            {QStringLiteral("phone"), o.phone()},
            {QStringLiteral("address"), address},
            {QStringLiteral("delivery"), o.isDelivery()},
            {QStringLiteral("paid"), o.paid()},
            {QStringLiteral("statusLabel"), look.label},
            {QStringLiteral("statusColor"), look.color},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("editLines"), editLines},
            {QStringLiteral("note"), o.note() && !o.note()->isEmpty() ? QStringLiteral("Nota: ") + *o.note() : QString()},
            {QStringLiteral("total"), o.totalCents() ? euro(*o.totalCents()) : QString()},
            {QStringLiteral("editable"), o.status() != QLatin1String("canceled")},
            {QStringLiteral("editing"), editing},
            {QStringLiteral("paidLabel"), o.paid() ? QStringLiteral("Non pagato") : QStringLiteral("Pagato")},
            {QStringLiteral("open"), open},
            {QStringLiteral("nextLabel"), open ? look.nextLabel.value_or(QString()) : QString()},
            {QStringLiteral("nextStatus"), open ? look.nextStatus.value_or(QString()) : QString()},
            {QStringLiteral("deletable"), !open}};
}

bool orderMatches(const QString &query, const OrderRow &o)
{
    QList<std::optional<QString>> fields{o.name(), o.phone()};
    for (const OrderItemRow &item : o.items())
        fields.append(item.name());
    return qvMatches(query, fields);
}

KeyedListModel::Row productRow(const ProductRow &p)
{
    QStringList parts{p.unit()};
    if (p.priceCents())
        parts.append(euro(*p.priceCents()));
    if (p.leadTimeDays() > 0)
        parts.append(QString::number(p.leadTimeDays()) + QStringLiteral("g preavviso"));
    return {{QStringLiteral("id"), p.id()},
            {QStringLiteral("productId"), p.id()},
            {QStringLiteral("title"), p.name()},
            {QStringLiteral("subtitle"), parts.join(QStringLiteral(" · "))},
            {QStringLiteral("active"), p.active()}};
}

// The catalogue once it is known: waits while its first read runs; a failure throws.
QCoro::Task<QList<ProductRow>> settledCatalog(QPointer<state::Container> c, QString siteId)
{
    auto latch = std::make_shared<detail::Latch>();
    const auto key = ordersProductsProvider(siteId);
    auto ready = [c, key] {
        const state::AsyncValue<QList<ProductRow>> v = c->read(key);
        return v.hasValue() || v.hasError();
    };
    Subscription sub = c->listen(key, [latch, ready, c] {
        if (c && ready())
            latch->set();
    });
    if (!ready())
        co_await *latch;
    if (!c)
        throw std::runtime_error("container gone");
    const state::AsyncValue<QList<ProductRow>> v = c->read(key);
    if (!v.hasValue())
        std::rethrow_exception(v.error());
    co_return v.value();
}

void snack(const QPointer<state::Container> &c, const QString &text)
{
    if (c)
        c->read(snackbarProvider)->show(text);
}

}  // namespace

QCoro::Task<void> OrdersPageState::answered(QPointer<OrdersPageState> self, QCoro::Task<void> call,
                                            void (OrdersPageState::*reload)())
{
    QPointer<state::Container> c = self->m_container;
    std::exception_ptr failure;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->shown())
        co_return;
    if (failure)
        snack(c, apiErrorMessage(failure));
    else
        (self.data()->*reload)();
}

OrdersPageState::OrdersPageState(state::Container &container, UserSite site, QObject *parent)
    : qv::PageState(container, parent),
      m_site(std::move(site)),
      m_cards(new KeyedListModel(kCardRoles, "id", this)),
      m_productionLines(new KeyedListModel({"id", "qty", "name"}, "id", this)),
      m_products(new KeyedListModel({"id", "productId", "title", "subtitle", "active"}, "id", this))
{
    m_day = now();
    watchDay();
}

OrdersPageState::~OrdersPageState() = default;

QDateTime OrdersPageState::now() const { return m_container->read(clockProvider)->nowLocal(); }

OrdersKey OrdersPageState::key() const { return {isoDay(m_day), m_site.id(), std::nullopt}; }

ProductionKey OrdersPageState::productionKey() const { return {isoDay(m_day), m_site.id()}; }

void OrdersPageState::setTab(int tab)
{
    tab = std::clamp(tab, 0, 2);
    if (tab == m_tab)
        return;
    m_tab = tab;
    if (m_tab == 2)
        watchCatalog();
    Q_EMIT tabChanged();
}

QString OrdersPageState::fabLabel() const { return m_tab == 2 ? QStringLiteral("Prodotto") : QStringLiteral("Ordine"); }

QString OrdersPageState::fabIcon() const { return m_tab == 2 ? QStringLiteral("add") : QStringLiteral("shopping_cart"); }

void OrdersPageState::setWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    if (qvColumnsFor(m_width, kMinColumnWidth) != m_columnCount)
        dealCards();
}

void OrdersPageState::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    dealCards();
    showCatalogRows();
}

// ---------------------------------------------------------------------------------------------
// The day

bool OrdersPageState::todayChosen() const { return sameDay(m_day, now()); }

bool OrdersPageState::tomorrowChosen() const
{
    // The calendar day after today: 24 hours from now miss it across a change of the clocks.
    return m_day.date() == now().date().addDays(1);
}

QString OrdersPageState::dayButtonLabel() const { return dayShortLabel(m_day); }

void OrdersPageState::chooseToday() { setDay(now()); }

void OrdersPageState::chooseTomorrow()
{
    const QDateTime n = now();
    setDay(QDateTime(n.date().addDays(1), n.time()));
}

void OrdersPageState::setDay(const QDateTime &day)
{
    const bool sameKey = isoDay(day) == isoDay(m_day);
    m_day = day;
    Q_EMIT dayChanged();
    if (!sameKey)
        watchDay();
}

void OrdersPageState::chooseDay()
{
    if (shown())
        start(chooseDaySteps(this), QStringLiteral("Scelta del giorno"));
}

QCoro::Task<void> OrdersPageState::chooseDaySteps(QPointer<OrdersPageState> self)
{
    const QDate today = self->now().date();
    QCoro::Task<std::optional<QDate>> asked =
        self->m_container->read(dialogsProvider)->pickDate(today.addDays(-30), today.addDays(120), self->m_day.date());
    const std::optional<QDate> picked = co_await std::move(asked);
    if (!picked || !self || !self->shown())
        co_return;
    self->setDay(QDateTime(*picked, self->now().time()));
}

void OrdersPageState::watchDay()
{
    m_orders.reset();
    m_boardError.clear();
    m_summary.reset();
    m_productionError.clear();
    m_boardWatch = m_container->listen(ordersProvider(key()), [this] { readBoard(); });
    m_productionWatch = m_container->listen(ordersSummaryProvider(productionKey()), [this] { readProduction(); });
    readBoard();
    readProduction();
}

// ---------------------------------------------------------------------------------------------
// The board

void OrdersPageState::readBoard()
{
    if (!m_container)
        return;
    const state::AsyncValue<OrdersListView> v = m_container->read(ordersProvider(key()));
    if (v.hasValue()) {
        m_orders = v.value().orders();
        m_boardError.clear();
    } else if (v.hasError()) {
        m_orders.reset();
        m_boardError = apiErrorMessage(v.error());
    }
    dealCards();
}

void OrdersPageState::dealCards()
{
    m_columnCount = qvColumnsFor(m_width, kMinColumnWidth);
    const quint64 dealing = ++m_dealing;
    QList<KeyedListModel::Row> rows;
    const bool everyOrder = m_query.trimmed().isEmpty();
    qsizetype seen = 0;
    if (m_orders) {
        rows.reserve(m_orders->size());
        for (const OrderRow &o : *m_orders) {
            const bool editing = m_editingId == o.id();
            Card &card = m_dealt[o.id()];
            if (card.dealing == dealing)
                continue;  // a later row of the same order: the first counts
            card.dealing = dealing;
            ++seen;
            const bool stale = card.row.isEmpty() || card.revision != o.revision() || card.editing != editing;
            if (!everyOrder && !orderMatches(m_query, o)) {
                if (stale)
                    card = {dealing, o.revision(), editing, -1, -1, {}};
                continue;
            }
            const int n = int(rows.size());
            const int column = n % m_columnCount;
            const int place = n / m_columnCount;
            if (stale) {
                // An order read again with the same texts keeps its row.
                KeyedListModel::Row fresh = cardRow(o, editing);
                fresh.insert(QStringLiteral("column"), column);
                fresh.insert(QStringLiteral("place"), place);
                if (fresh != card.row)
                    card.row = std::move(fresh);
                card.revision = o.revision();
                card.editing = editing;
                card.column = column;
                card.place = place;
            }
            // A card shifted to another place changes there alone; one in its place is the same row.
            if (card.column != column || card.place != place) {
                card.column = column;
                card.place = place;
                card.row.insert(QStringLiteral("column"), column);
                card.row.insert(QStringLiteral("place"), place);
            }
            rows.append(card.row);
        }
    }
    if (m_dealt.size() > seen)
        m_dealt.removeIf([dealing](const auto &it) { return it.value().dealing != dealing; });
    m_cards->setRows(std::move(rows));
    Q_EMIT boardChanged();
}

QList<KeyedListModel::Row> OrdersPageState::columnCards(int column) const
{
    QList<KeyedListModel::Row> out;
    for (const KeyedListModel::Row &row : m_cards->rows())
        if (row.value(QStringLiteral("column")).toInt() == column)
            out.append(row);
    return out;
}

bool OrdersPageState::boardLoading() const
{
    return m_container && m_container->read(ordersProvider(key())).isLoading() && !m_orders;
}

QString OrdersPageState::boardEmptyText() const
{
    if (!m_orders || m_cards->count() > 0)
        return {};
    return m_query.trimmed().isEmpty() ? QStringLiteral("Nessun ordine per questo giorno.")
                                       : QStringLiteral("Nessun ordine corrisponde alla ricerca.");
}

const OrderRow *OrdersPageState::order(const QString &id) const
{
    if (m_orders)
        for (const OrderRow &o : *m_orders)
            if (o.id() == id)
                return &o;
    return nullptr;
}

void OrdersPageState::reloadBoard()
{
    if (shown())
        m_container->invalidate(ordersProvider(key()));
}

void OrdersPageState::toggleEditing(const QString &orderId)
{
    if (m_editingId == orderId)
        m_editingId.reset();
    else
        m_editingId = orderId;
    dealCards();
}

void OrdersPageState::setStatus(const QString &orderId, const QString &status)
{
    if (shown() && order(orderId) && !status.isEmpty())
        start(writeSteps(this, orderId, status, std::nullopt), QStringLiteral("Stato dell'ordine"));
}

void OrdersPageState::cancelOrder(const QString &orderId) { setStatus(orderId, QStringLiteral("canceled")); }

QColor OrdersPageState::deliveryColor() { return QColor::fromRgba(orders_palette::deepPurple); }

QColor OrdersPageState::paidColor() { return QColor::fromRgba(orders_palette::green); }

void OrdersPageState::togglePaid(const QString &orderId)
{
    const OrderRow *o = order(orderId);
    if (shown() && o)
        start(writeSteps(this, orderId, {}, !o->paid()), QStringLiteral("Pagamento dell'ordine"));
}

QCoro::Task<void> OrdersPageState::writeSteps(QPointer<OrdersPageState> self, QString orderId, QString status,
                                              std::optional<bool> paid)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    std::exception_ptr failure;
    try {
        std::shared_ptr<OfflineActions> actions = c->read(offlineActionsProvider);
        QCoro::Task<void> write =
            paid ? actions->setOrderPaid(site, orderId, *paid) : actions->setOrderStatus(site, orderId, status);
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    // The card follows the store by itself; only a failure is said.
    if (failure && self && self->shown())
        snack(c, apiErrorMessage(failure));
}

void OrdersPageState::deleteOrder(const QString &orderId)
{
    const OrderRow *o = order(orderId);
    if (shown() && o && !o->isOpen())
        start(deleteSteps(this, orderId), QStringLiteral("Eliminazione dell'ordine"));
}

QCoro::Task<void> OrdersPageState::deleteSteps(QPointer<OrdersPageState> self, QString orderId)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    QCoro::Task<void> done =
        answered(self, c->read(ordersRepositoryProvider)->remove(site, orderId), &OrdersPageState::reloadBoard);
    co_await std::move(done);
}

// ---------------------------------------------------------------------------------------------
// Line editing

void OrdersPageState::incItem(const QString &orderId, const QString &itemId, int direction)
{
    const OrderRow *o = order(orderId);
    if (!shown() || !o || itemId.isEmpty() || direction == 0)
        return;
    for (const OrderItemRow &item : o->items())
        if (item.id() == itemId) {
            start(incSteps(this, orderId, item, direction > 0 ? 1 : -1), QStringLiteral("Quantità della riga"));
            return;
        }
}

QCoro::Task<void> OrdersPageState::incSteps(QPointer<OrdersPageState> self, QString orderId, OrderItemRow item, int direction)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    std::exception_ptr failure;
    try {
        // The line's grid is its product's: the catalogue is awaited, not read as it stands,
        // since it holds nothing while no one watches it.
        std::optional<ProductRow> product;
        if (item.productId()) {
            QCoro::Task<QList<ProductRow>> catalog = settledCatalog(c, site);
            const QList<ProductRow> products = co_await std::move(catalog);
            for (const ProductRow &p : products)
                if (p.id() == *item.productId())
                    product = p;
        }
        if (!self || !self->shown())
            co_return;
        const std::optional<double> next = steppedQty(direction, product, item.quantity());
        if (!next)
            co_return;
        QCoro::Task<void> call = c->read(ordersRepositoryProvider)->setItemQty(site, orderId, *item.id(), *next);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->shown())
        co_return;
    if (failure)
        snack(c, apiErrorMessage(failure));
    else
        self->reloadBoard();
}

void OrdersPageState::removeItem(const QString &orderId, const QString &itemId)
{
    const OrderRow *o = order(orderId);
    if (!shown() || !o || itemId.isEmpty())
        return;
    if (o->items().size() <= 1) {
        snack(m_container, QStringLiteral("Un ordine deve avere almeno un prodotto"));
        return;
    }
    start(removeItemSteps(this, orderId, itemId), QStringLiteral("Rimozione della riga"));
}

QCoro::Task<void> OrdersPageState::removeItemSteps(QPointer<OrdersPageState> self, QString orderId, QString itemId)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    QCoro::Task<void> done =
        answered(self, c->read(ordersRepositoryProvider)->removeItem(site, orderId, itemId), &OrdersPageState::reloadBoard);
    co_await std::move(done);
}

void OrdersPageState::addItemDialog(const QString &orderId)
{
    if (shown() && order(orderId))
        start(addItemSteps(this, orderId), QStringLiteral("Aggiunta di un prodotto"));
}

QCoro::Task<void> OrdersPageState::addItemSteps(QPointer<OrdersPageState> self, QString orderId)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<ProductRow>> catalog = settledCatalog(c, site);
        const QList<ProductRow> products = co_await std::move(catalog);
        if (!self || !self->shown())
            co_return;
        if (products.isEmpty()) {
            snack(c, QStringLiteral("Nessun prodotto a catalogo"));
            co_return;
        }
        QCoro::Task<std::optional<OrderItemChoice>> asked = askOrderItem(c, products);
        const std::optional<OrderItemChoice> choice = co_await std::move(asked);
        if (!choice || !self || !self->shown())
            co_return;
        QCoro::Task<void> call = c->read(ordersRepositoryProvider)->addItem(site, orderId, choice->name, choice->quantity);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->shown())
        co_return;
    if (failure)
        snack(c, apiErrorMessage(failure));
    else
        self->reloadBoard();
}

void OrdersPageState::rescheduleOrder(const QString &orderId)
{
    const OrderRow *o = order(orderId);
    if (shown() && o)
        start(rescheduleSteps(this, *o), QStringLiteral("Spostamento del ritiro"));
}

QCoro::Task<void> OrdersPageState::rescheduleSteps(QPointer<OrdersPageState> self, OrderRow order)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    const QDateTime n = self->now();
    const QDateTime pickup = order.requestedFor();
    const QDate initial = pickup >= n ? pickup.date() : n.date();
    // Up to 1 January of next year, or the pickup day when that lies later: an order already
    // set after New Year can still be moved within its own day.
    const QDate last = std::max(QDate(n.date().year() + 1, 1, 1), pickup.date());
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    QCoro::Task<std::optional<QDate>> askedDate = dialogs->pickDate(n.date(), last, initial);
    const std::optional<QDate> date = co_await std::move(askedDate);
    if (!date || !self || !self->shown())
        co_return;
    QCoro::Task<std::optional<QTime>> askedTime = dialogs->pickTime(pickup.time());
    const std::optional<QTime> time = co_await std::move(askedTime);
    if (!time || !self || !self->shown())
        co_return;
    OrderChanges changes;
    changes.date = date->toString(Qt::ISODate);
    changes.time = time->toString(QStringLiteral("HH:mm"));
    QCoro::Task<void> done =
        answered(self, c->read(ordersRepositoryProvider)->update(site, order.id(), changes), &OrdersPageState::reloadBoard);
    co_await std::move(done);
}

void OrdersPageState::editNoteDialog(const QString &orderId)
{
    const OrderRow *o = order(orderId);
    if (shown() && o)
        start(noteSteps(this, *o), QStringLiteral("Nota interna"));
}

QCoro::Task<void> OrdersPageState::noteSteps(QPointer<OrdersPageState> self, OrderRow order)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    QCoro::Task<std::optional<QString>> asked = askInternalNote(c, order.internalNote().value_or(QString()));
    const std::optional<QString> text = co_await std::move(asked);
    if (!text || !self || !self->shown())
        co_return;
    OrderChanges changes;
    changes.internalNote = *text;
    QCoro::Task<void> done =
        answered(self, c->read(ordersRepositoryProvider)->update(site, order.id(), changes), &OrdersPageState::reloadBoard);
    co_await std::move(done);
}

// ---------------------------------------------------------------------------------------------
// The production list

void OrdersPageState::readProduction()
{
    if (!m_container)
        return;
    const state::AsyncValue<ProductionSummary> v = m_container->read(ordersSummaryProvider(productionKey()));
    if (v.hasValue()) {
        m_summary = v.value();
        m_productionError.clear();
    } else if (v.hasError()) {
        m_summary.reset();
        m_productionError = apiErrorMessage(v.error());
    }
    QList<KeyedListModel::Row> rows;
    if (m_summary)
        for (const ProductionLine &line : m_summary->lines())
            rows.append({{QStringLiteral("id"), line.name() + QLatin1Char('\n') + line.unit()},
                         {QStringLiteral("qty"), line.qtyLabel()},
                         {QStringLiteral("name"), line.name()}});
    m_productionLines->setRows(std::move(rows));
    Q_EMIT productionChanged();
}

bool OrdersPageState::productionLoading() const
{
    return m_container && m_container->read(ordersSummaryProvider(productionKey())).isLoading() && !m_summary;
}

QString OrdersPageState::productionCount() const
{
    if (!m_summary)
        return {};
    const qint64 n = m_summary->ordersCount();
    return QString::number(n) + (n == 1 ? QStringLiteral(" ordine") : QStringLiteral(" ordini"));
}

void OrdersPageState::reloadProduction()
{
    if (shown())
        m_container->invalidate(ordersSummaryProvider(productionKey()));
}

// ---------------------------------------------------------------------------------------------
// The catalogue

void OrdersPageState::watchCatalog()
{
    if (m_catalogWatch.active() || !m_container)
        return;
    m_catalogWatch = m_container->listen(ordersProductsProvider(siteId()), [this] { readCatalog(); });
    readCatalog();
}

void OrdersPageState::readCatalog()
{
    if (!m_container)
        return;
    const state::AsyncValue<QList<ProductRow>> v = m_container->read(ordersProductsProvider(siteId()));
    if (v.hasValue()) {
        m_catalog = v.value();
        m_catalogError.clear();
    } else if (v.hasError()) {
        m_catalog.reset();
        m_catalogError = apiErrorMessage(v.error());
    }
    showCatalogRows();
}

void OrdersPageState::showCatalogRows()
{
    QList<KeyedListModel::Row> rows;
    if (m_catalog)
        for (const ProductRow &p : *m_catalog)
            if (qvMatches(m_query, {p.name(), p.description()}))
                rows.append(productRow(p));
    m_products->setRows(std::move(rows));
    Q_EMIT catalogChanged();
}

bool OrdersPageState::catalogLoading() const
{
    return m_catalogWatch.active() && m_container && m_container->read(ordersProductsProvider(siteId())).isLoading() &&
        !m_catalog;
}

QString OrdersPageState::catalogEmptyText() const
{
    if (!m_catalog || m_products->count() > 0)
        return {};
    return m_query.trimmed().isEmpty() ? QStringLiteral("Nessun prodotto.\nAggiungi pane, prodotti freschi, gastronomia…")
                                       : QStringLiteral("Nessun prodotto corrisponde alla ricerca.");
}

std::optional<ProductRow> OrdersPageState::catalogProduct(const QString &id) const
{
    if (m_catalog)
        for (const ProductRow &p : *m_catalog)
            if (p.id() == id)
                return p;
    return std::nullopt;
}

void OrdersPageState::reloadCatalog()
{
    if (shown())
        m_container->invalidate(ordersProductsProvider(siteId()));
}

void OrdersPageState::editProduct(const QString &productId)
{
    if (!shown())
        return;
    std::optional<ProductRow> product;
    if (!productId.isEmpty()) {
        product = catalogProduct(productId);
        if (!product)
            return;
    }
    start(productSteps(this, std::move(product)), QStringLiteral("Scheda del prodotto"));
}

QCoro::Task<void> OrdersPageState::productSteps(QPointer<OrdersPageState> self, std::optional<ProductRow> product)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    QCoro::Task<bool> sheet = openProductSheet(c, site, std::move(product));
    const bool saved = co_await std::move(sheet);
    if (saved && self && self->shown())
        self->reloadCatalog();
}

void OrdersPageState::deleteProduct(const QString &productId)
{
    const std::optional<ProductRow> product = catalogProduct(productId);
    if (shown() && product)
        start(deleteProductSteps(this, *product), QStringLiteral("Eliminazione del prodotto"));
}

QCoro::Task<void> OrdersPageState::deleteProductSteps(QPointer<OrdersPageState> self, ProductRow product)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    QCoro::Task<bool> asked = c->read(dialogsProvider)
                                  ->confirm(QStringLiteral("Eliminare \"%1\"?").arg(product.name()), QString(),
                                            QStringLiteral("Elimina"), QStringLiteral("No"), true);
    const bool yes = co_await std::move(asked);
    if (!yes || !self || !self->shown())
        co_return;
    QCoro::Task<void> done =
        answered(self, c->read(ordersRepositoryProvider)->deleteProduct(site, product.id()), &OrdersPageState::reloadCatalog);
    co_await std::move(done);
}

// ---------------------------------------------------------------------------------------------
// New orders

void OrdersPageState::fabClicked()
{
    if (m_tab == 2)
        editProduct({});
    else
        newOrder();
}

void OrdersPageState::newOrder()
{
    if (shown())
        start(newOrderSteps(this), QStringLiteral("Nuovo ordine"));
}

QCoro::Task<void> OrdersPageState::newOrderSteps(QPointer<OrdersPageState> self)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->siteId();
    std::exception_ptr failure;
    bool saved = false;
    try {
        QCoro::Task<QList<ProductRow>> catalog = settledCatalog(c, site);
        const QList<ProductRow> products = co_await std::move(catalog);
        if (!self || !self->shown())
            co_return;
        QCoro::Task<bool> sheet = openManualOrderSheet(c, site, products, self->m_day.date());
        saved = co_await std::move(sheet);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->shown())
        co_return;
    if (failure)
        snack(c, apiErrorMessage(failure));
    else if (saved)
        self->reloadBoard();
}

void OrdersPageState::pageClosed()
{
    PageState::pageClosed();
    m_boardWatch = {};
    m_productionWatch = {};
    m_catalogWatch = {};
}

PageOpen ordersPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/orders/OrdersPage.qml"), pageStateProperties(new OrdersPageState(container, site))};
}

}  // namespace qv
