#include "features/comanda/comanda_page.h"

#include <QQmlEngine>

#include <limits>

#include "base/json.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/qv.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "data/tavoli_repository.h"
#include "features/comanda/scelta_sheet.h"
#include "hub/hub_client.h"
#include "offline/local_store.h"
#include "offline/offline_actions.h"
#include "printing/print_service.h"
#include "state/hub_providers.h"
#include "state/offline_actions_provider.h"
#include "state/print_sources.h"
#include "state/restaurant_sources.h"

namespace qv {

namespace {

const QList<QByteArray> kTileRoles{"key", "kind", "label", "first", "dish", "name", "subtitle", "photo", "count", "icon"};
const QList<QByteArray> kLineRoles{"key", "quantity", "name", "scelta", "note", "price"};

std::string utf8(const QString &s) { return s.toStdString(); }
Json optCents(const std::optional<qint64> &cents) { return cents ? Json(*cents) : Json(); }
Json option(const MenuChoiceOption &o)
{
    return Json{{"id", utf8(o.id())}, {"name", utf8(o.name())}, {"priceCents", optCents(o.priceCents())}};
}

bool hubConnected(state::Container &c, const QString &site)
{
    HubClient *hub = c.read(hubClientProvider);
    return hub && hub->connected(site);
}

// Built outside the coroutines: GCC 12 mishandles initializer lists inside them.
QVariantMap objectProps(const char *name, QObject *object)
{
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return {{QString::fromLatin1(name), QVariant::fromValue(object)}};
}
QVariantMap summaryProps(ComandaPageState *page)
{
    // The state is the sheet's leave guard too: no dismissal while a send waits.
    return {{QStringLiteral("pageState"), QVariant::fromValue(page)}, {QStringLiteral("leaveGuard"), QVariant::fromValue(page)}};
}
QVariantMap noteProps(const QString &title, const QString &note)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("note"), note}};
}
QVariantMap refusalProps(const QString &text)
{
    const QVariantMap button{{QStringLiteral("label"), QStringLiteral("Ho capito")},
                             {QStringLiteral("value"), true},
                             {QStringLiteral("destructive"), false},
                             {QStringLiteral("filled"), true},
                             {QStringLiteral("fill"), QColor(Qt::transparent)}};
    return {{QStringLiteral("title"), QStringLiteral("Comanda non inviata")},
            {QStringLiteral("text"), text},
            {QStringLiteral("buttons"), QVariantList{button}}};
}
QVariant sentOrder(qint64 number, const QString &tableLabel)
{
    return QVariant::fromValue(TableOrder(QString(), number, QStringLiteral("new"), QStringLiteral("waiter"), std::nullopt,
                                          std::nullopt, std::nullopt, tableLabel, {}));
}

}  // namespace

qint64 timesClamped(qint64 unit, qint64 quantity)
{
    qint64 out = 0;
    if (__builtin_mul_overflow(unit, quantity, &out))
        return (unit < 0) != (quantity < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return out;
}

QString sentComandaText(qint64 number, bool hubConnected, const QString &tableLabel)
{
    if (number >= 1)
        return QStringLiteral("Comanda #%1 inviata al tavolo %2.").arg(number).arg(tableLabel);
    if (hubConnected)
        return QStringLiteral("Comanda del tavolo %1 inviata alla cassa.").arg(tableLabel);
    return QStringLiteral("Comanda per il tavolo %1 in coda: parte appena c'è rete.").arg(tableLabel);
}

// --- Riga ----------------------------------------------------------------------------------

Json Riga::toLocalRow(const QString &id) const
{
    QString menuItemId = dish.id();
    if (menuItemId.startsWith(QLatin1String("menu:")))
        menuItemId = menuItemId.mid(5);
    Json choices;
    if (hasChoices()) {
        choices = Json::object();
        if (size)
            choices["size"] = option(*size);
        if (!extras.isEmpty()) {
            Json list = Json::array();
            for (const MenuChoiceOption &e : extras)
                list.push_back(option(e));
            choices["extras"] = std::move(list);
        }
        if (!removals.isEmpty()) {
            Json list = Json::array();
            for (const QString &r : removals)
                list.push_back(utf8(r));
            choices["removals"] = std::move(list);
        }
    }
    return Json{{"id", utf8(id)},
                {"menuItemId", utf8(menuItemId)},
                {"name", utf8(dish.name())},
                {"quantity", quantity},
                {"unit", "pezzo"},
                {"priceCents", optCents(unitPriceCents())},
                {"note", note ? Json(utf8(*note)) : Json()},
                {"extras", std::move(choices)}};
}

Json Riga::toPayload() const
{
    Json line{{"productId", utf8(dish.id())}, {"name", utf8(dish.name())}, {"quantity", quantity}};
    if (note)
        line["note"] = utf8(*note);
    if (hasChoices()) {
        Json choice = Json::object();
        if (size)
            choice["sizeId"] = utf8(size->id());
        if (!extras.isEmpty()) {
            Json ids = Json::array();
            for (const MenuChoiceOption &e : extras)
                ids.push_back(utf8(e.id()));
            choice["extraIds"] = std::move(ids);
        }
        if (!removals.isEmpty()) {
            Json list = Json::array();
            for (const QString &r : removals)
                list.push_back(utf8(r));
            choice["removals"] = std::move(list);
        }
        line["choice"] = std::move(choice);
    }
    return line;
}

std::optional<QString> Riga::sceltaLabel() const
{
    return TableOrderItem::extrasLabel(json::at(toLocalRow(QString()), "extras"));
}

PrintLine Riga::toPrintLine() const { return PrintLine{QString::number(quantity), dish.name(), sceltaLabel(), note}; }

// --- the page ------------------------------------------------------------------------------

struct ComandaPageState::Send {
    QPointer<ComandaPageState> self;
    QPointer<state::Container> container;
    QString site;
    QString tableId;
    QString tableLabel;
    QString note;
    Json payload;
    Json rows;
    qint64 total = 0;
    QList<PrintLine> ticket;
    // The summary sheet open when the send started.
    QPointer<QvDialogRequest> sheet;
    bool fromSheet = false;
};

ComandaPageState::ComandaPageState(state::Container &container, UserSite site, QString tableId, QString tableLabel,
                                   QObject *parent)
    : qv::PageState(container, parent),
      m_site(std::move(site)),
      m_tableId(std::move(tableId)),
      m_tableLabel(std::move(tableLabel)),
      m_tiles(new KeyedListModel(kTileRoles, "key", this)),
      m_lineRows(new KeyedListModel(kLineRoles, "key", this))
{
    m_menuWatch = container.listen(tavoliMenuProvider(m_site.id()), [this] { readMenu(); });
    readMenu();
}

ComandaPageState::~ComandaPageState() = default;

QString ComandaPageState::title() const { return QStringLiteral("Comanda — Tavolo ") + m_tableLabel; }
QString ComandaPageState::sheetTitle() const { return QStringLiteral("Riepilogo — Tavolo ") + m_tableLabel; }

QString ComandaPageState::view() const
{
    if (!m_menu)
        return m_loadError.isEmpty() ? QStringLiteral("loading") : QStringLiteral("error");
    if (m_menu->isEmpty())
        return QStringLiteral("empty");
    return m_shown.isEmpty() ? QStringLiteral("none") : QStringLiteral("list");
}

void ComandaPageState::readMenu()
{
    if (!m_container)
        return;
    const state::AsyncValue<QList<MenuOrderableItem>> v = m_container->read(tavoliMenuProvider(m_site.id()));
    if (v.hasValue()) {
        m_menu = v.value();
        m_loadError.clear();
    } else if (v.hasError()) {
        m_menu.reset();
        m_loadError = apiErrorMessage(v.error());
    }
    rebuildTiles();
}

void ComandaPageState::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    rebuildTiles();
}

void ComandaPageState::retry()
{
    if (m_container)
        m_container->invalidate(tavoliMenuProvider(m_site.id()));
}

QList<MenuOrderableItem> ComandaPageState::matchingDishes() const
{
    QList<MenuOrderableItem> out;
    if (m_menu)
        for (const MenuOrderableItem &dish : *m_menu)
            if (qvMatches(m_search, {dish.name(), dish.description(), dish.category()}))
                out.append(dish);
    return out;
}

QList<KeyedListModel::Row> ComandaPageState::groupedTiles() const
{
    std::shared_ptr<TavoliRepository> images = m_container ? m_container->read(tavoliRepositoryProvider) : nullptr;
    QList<KeyedListModel::Row> rows;
    std::optional<QString> category;
    QSet<QString> keys;
    int sections = 0;
    for (int i = 0; i < m_shown.size(); ++i) {
        const MenuOrderableItem &dish = m_shown[i];
        const QString trimmed = dish.category().value_or(QString()).trimmed();
        if (!category || *category != trimmed) {
            category = trimmed;
            rows.append({{QStringLiteral("key"), QStringLiteral("label:%1").arg(sections)},
                         {QStringLiteral("kind"), QStringLiteral("label")},
                         {QStringLiteral("label"), trimmed.isEmpty() ? QStringLiteral("Altro") : trimmed},
                         {QStringLiteral("first"), sections == 0},
                         {QStringLiteral("dish"), -1},
                         {QStringLiteral("name"), QString()},
                         {QStringLiteral("subtitle"), QString()},
                         {QStringLiteral("photo"), QString()},
                         {QStringLiteral("count"), 0},
                         {QStringLiteral("icon"), QString()}});
            ++sections;
        }
        QStringList parts;
        if (dish.priceCents())
            parts << euro(*dish.priceCents());
        if (dish.hasOptions())
            parts << QStringLiteral("con scelte");
        if (dish.description() && !dish.description()->isEmpty())
            parts << *dish.description();
        const QString photo =
            dish.photo() && !dish.photo()->isEmpty() && images ? images->imageUrl(m_site.id(), *dish.photo()) : QString();
        // A dish listed twice keeps a row of its own.
        QString key = QStringLiteral("dish:") + dish.id();
        while (keys.contains(key))
            key += QLatin1Char('+');
        keys.insert(key);
        rows.append({{QStringLiteral("key"), key},
                     {QStringLiteral("kind"), QStringLiteral("tile")},
                     {QStringLiteral("label"), QString()},
                     {QStringLiteral("first"), false},
                     {QStringLiteral("dish"), i},
                     {QStringLiteral("name"), dish.name()},
                     {QStringLiteral("subtitle"), parts.join(QStringLiteral(" · "))},
                     {QStringLiteral("photo"), photo},
                     {QStringLiteral("count"), countFor(dish.id())},
                     {QStringLiteral("icon"), dish.hasOptions() ? QStringLiteral("tune") : QStringLiteral("add")}});
    }
    return rows;
}

void ComandaPageState::rebuildTiles()
{
    m_shown = matchingDishes();
    m_tiles->setRows(groupedTiles());
    Q_EMIT menuChanged();
}

QList<Riga> ComandaPageState::lines() const
{
    QList<Riga> out;
    for (const Line &l : m_lineList)
        out.append(l.riga);
    return out;
}

qint64 ComandaPageState::countFor(const QString &dishId) const
{
    qint64 n = 0;
    for (const Line &l : m_lineList)
        if (l.riga.dish.id() == dishId)
            n = json::saturatingAdd(n, l.riga.quantity);
    return n;
}

qint64 ComandaPageState::totVoci() const
{
    qint64 n = 0;
    for (const Line &l : m_lineList)
        n = json::saturatingAdd(n, l.riga.quantity);
    return n;
}

qint64 ComandaPageState::totCents() const
{
    qint64 total = 0;
    for (const Line &l : m_lineList)
        if (const auto unit = l.riga.unitPriceCents())
            total = json::saturatingAdd(total, timesClamped(*unit, l.riga.quantity));
    return total;
}

QString ComandaPageState::barText() const
{
    if (empty())
        return QStringLiteral("Tocca le voci del menù per aggiungerle");
    const qint64 n = totVoci();
    return QString::number(n) + (n == 1 ? QStringLiteral(" voce") : QStringLiteral(" voci")) + QStringLiteral(" · ") +
        euro(totCents());
}

QString ComandaPageState::totalText() const { return euro(totCents()); }

QString ComandaPageState::sendLabel() const
{
    return m_sending ? QStringLiteral("Invio…") : QStringLiteral("Invia comanda in cucina");
}

void ComandaPageState::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    Q_EMIT noteChanged();
}

void ComandaPageState::comandaEdited()
{
    QList<KeyedListModel::Row> rows;
    for (const Line &l : m_lineList) {
        const auto unit = l.riga.unitPriceCents();
        const bool noted = l.riga.note && !l.riga.note->isEmpty();
        rows.append({{QStringLiteral("key"), l.key},
                     {QStringLiteral("quantity"), QString::number(l.riga.quantity)},
                     {QStringLiteral("name"), l.riga.dish.name()},
                     {QStringLiteral("scelta"), l.riga.sceltaLabel().value_or(QString())},
                     {QStringLiteral("note"), noted ? QStringLiteral("Nota: ") + *l.riga.note : QString()},
                     {QStringLiteral("price"), unit ? euro(timesClamped(*unit, l.riga.quantity)) : QString()}});
    }
    m_lineRows->setRows(std::move(rows));
    // The pills follow.
    m_tiles->setRows(groupedTiles());
    Q_EMIT comandaChanged();
}

int ComandaPageState::indexOfKey(int key) const
{
    for (int i = 0; i < m_lineList.size(); ++i)
        if (m_lineList[i].key == key)
            return i;
    return -1;
}

void ComandaPageState::append(Riga riga)
{
    m_lineList.append(Line{m_nextKey++, std::move(riga)});
    comandaEdited();
}

void ComandaPageState::add(const MenuOrderableItem &dish)
{
    if (!shown())
        return;
    if (dish.hasOptions()) {
        start(chooseSteps(this, dish), QStringLiteral("Scelta del piatto"));
        return;
    }
    for (Line &l : m_lineList)
        if (l.riga.dish.id() == dish.id() && l.riga.isPlain()) {
            if (l.riga.quantity < std::numeric_limits<qint64>::max())
                ++l.riga.quantity;
            comandaEdited();
            return;
        }
    append(Riga{dish});
}

void ComandaPageState::addDish(int index)
{
    if (index >= 0 && index < m_shown.size())
        add(m_shown[index]);
}

QCoro::Task<void> ComandaPageState::chooseSteps(QPointer<ComandaPageState> self, MenuOrderableItem dish)
{
    auto *scelta = new SceltaSheetState(std::move(dish), self);
    QPointer<SceltaSheetState> alive(scelta);
    std::shared_ptr<QvDialogs> dialogs = self->m_container->read(dialogsProvider);
    QCoro::Task<QVariant> shown = dialogs->openSheet(sceltaSheetUrl(), objectProps("sceltaState", scelta));
    const QVariant result = co_await std::move(shown);
    if (!alive)
        co_return;
    if (result.toBool() && self && self->shown())
        self->append(scelta->riga());
    // The sheet's items go with the event loop's next turn; its state must not go before them.
    scelta->deleteLater();
}

void ComandaPageState::riepilogo()
{
    if (shown() && summaryEnabled() && !(m_summary && !m_summary->isFinished()))
        start(summarySteps(this), QStringLiteral("Riepilogo"));
}

QCoro::Task<void> ComandaPageState::summarySteps(QPointer<ComandaPageState> self)
{
    std::shared_ptr<QvDialogs> dialogs = self->m_container->read(dialogsProvider);
    QCoro::Task<QVariant> shown = dialogs->openSheet(moduleFile("features/comanda/RiepilogoSheet.qml"), summaryProps(self));
    self->m_summary = dialogs->top();
    co_await std::move(shown);
    if (self)
        self->m_summary = nullptr;
}

void ComandaPageState::minus(int key)
{
    const int i = indexOfKey(key);
    if (i < 0)
        return;
    if (m_lineList[i].riga.quantity <= 1)
        m_lineList.removeAt(i);
    else
        --m_lineList[i].riga.quantity;
    comandaEdited();
}

void ComandaPageState::plus(int key)
{
    const int i = indexOfKey(key);
    if (i < 0 || m_lineList[i].riga.quantity == std::numeric_limits<qint64>::max())
        return;
    ++m_lineList[i].riga.quantity;
    comandaEdited();
}

void ComandaPageState::editNote(int key)
{
    if (shown() && indexOfKey(key) >= 0)
        start(noteSteps(this, key), QStringLiteral("Nota sulla voce"));
}

QCoro::Task<void> ComandaPageState::noteSteps(QPointer<ComandaPageState> self, int key)
{
    const Riga &riga = self->m_lineList[self->indexOfKey(key)].riga;
    std::shared_ptr<QvDialogs> dialogs = self->m_container->read(dialogsProvider);
    QCoro::Task<QVariant> asked = dialogs->openDialog(moduleFile("features/comanda/NotaRigaDialog.qml"),
                                                      noteProps(riga.dish.name(), riga.note.value_or(QString())));
    const QVariant result = co_await std::move(asked);
    if (!self || !self->shown() || result.isNull())
        co_return;
    // The line may have gone meanwhile.
    const int i = self->indexOfKey(key);
    if (i < 0)
        co_return;
    const QString text = result.toString().trimmed();
    self->m_lineList[i].riga.note = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    self->comandaEdited();
}

void ComandaPageState::invia()
{
    if (!shown() || !sendEnabled())
        return;
    auto send = std::make_shared<Send>();
    send->self = this;
    send->container = m_container;
    send->site = m_site.id();
    send->tableId = m_tableId;
    send->tableLabel = m_tableLabel;
    send->fromSheet = m_summary && !m_summary->isFinished();
    send->sheet = send->fromSheet ? m_summary.data() : nullptr;
    // What is sent and printed is the comanda as it is now.
    send->note = m_note.trimmed();
    send->payload = Json::array();
    send->rows = Json::array();
    for (const Line &l : m_lineList) {
        send->payload.push_back(l.riga.toPayload());
        send->rows.push_back(l.riga.toLocalRow(newUuid()));
        send->ticket.append(l.riga.toPrintLine());
    }
    send->total = totCents();
    m_sending = true;
    comandaEdited();
    start(sendSteps(send), QStringLiteral("Invio della comanda"));
}

// Once started the send is carried through: the order may already be on its way, so when the
// page or its sheet went meanwhile the local print still runs and the snack bar tells.
QCoro::Task<void> ComandaPageState::sendSteps(std::shared_ptr<Send> send)
{
    QPointer<state::Container> c = send->container;
    std::optional<CreateResult> outcome;
    std::exception_ptr failure;
    // Held for the whole wait: its task runs on it, also when the app tears the container down.
    std::shared_ptr<OfflineActions> actions = c->read(offlineActionsProvider);
    try {
        QCoro::Task<CreateResult> sending =
            actions->sendTableOrder(send->site, send->note, send->payload, send->rows, send->tableId, send->tableLabel, send->total);
        outcome = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!c)
        co_return;
    const auto seen = [&send] {
        return send->self && send->self->shown() && (!send->fromSheet || (send->sheet && !send->sheet->isFinished()));
    };
    const auto finish = [&send] {
        if (send->self && send->self->shown()) {
            send->self->m_sending = false;
            send->self->comandaEdited();
        }
    };

    std::shared_ptr<QvSnackbar> snackbar = c->read(snackbarProvider);
    if (failure) {
        snackbar->show(apiErrorMessage(failure));
        finish();
        co_return;
    }

    if (!outcome->ok) {
        const QString text = outcome->errore.value_or(QStringLiteral("Invio non riuscito, riprova."));
        if (seen()) {
            // Over the sheet; the comanda stays for another try.
            finish();
            QCoro::Task<QVariant> told = c->read(dialogsProvider)->openDialog(alertDialogUrl(), refusalProps(text));
            co_await std::move(told);
        } else {
            snackbar->show(QStringLiteral("Comanda non inviata: ") + text);
            finish();
        }
        co_return;
    }

    const bool hub = hubConnected(*c, send->site);
    if (outcome->queued && !hub) {
        try {
            QCoro::Task<bool> printed = c->read(printServiceProvider)
                                            ->printQueuedComanda(send->site, outcome->clientId, send->note, send->ticket,
                                                                 send->tableLabel);
            co_await std::move(printed);
        } catch (...) {
            // The order is stored and queued: told, but not offered for a second send.
            if (c)
                c->read(snackbarProvider)->show(apiErrorMessage(std::current_exception()));
        }
        if (!c)
            co_return;
    }

    if (seen()) {
        if (send->sheet)
            send->sheet->finish(QVariant());
        send->self->m_sending = false;
        // The table sheet that awaits the page tells the outcome.
        send->self->closeWith(sentOrder(outcome->number, send->tableLabel));
        co_return;
    }
    // Nobody awaits the answer any more: the snack bar tells, and a page still shown closes so
    // that the sent comanda is not offered again.
    snackbar->show(sentComandaText(outcome->number, hub, send->tableLabel));
    if (send->self && send->self->shown()) {
        if (send->sheet)
            send->sheet->finish(QVariant());
        send->self->m_sending = false;
        send->self->closeWith(QVariant());
    }
}

void ComandaPageState::pageClosed()
{
    PageState::pageClosed();
    m_menuWatch = {};
}

PageOpen comandaEntryPage(state::Container &container, const UserSite &site, const QString &tableId, const QString &tableLabel)
{
    auto *state = new ComandaPageState(container, site, tableId, tableLabel);
    return {moduleFile("features/comanda/ComandaPage.qml"), pageStateProperties(state)};
}

}  // namespace qv
