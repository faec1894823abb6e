#include "features/orders/manual_order_sheet.h"

#include <QQmlEngine>

#include "base/async.h"
#include "base/clock.h"
#include "base/json.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/orders/orders_texts.h"
#include "features/page/page_state.h"
#include "offline/offline_actions.h"
#include "state/offline_actions_provider.h"

namespace qv {

namespace {

std::string utf8(const QString &s) { return s.toStdString(); }

}  // namespace

ManualOrderSheetState::ManualOrderSheetState(state::Container &container, QString siteId, QList<ProductRow> catalog, QDate day,
                                             QObject *parent)
    : QObject(parent),
      m_container(&container),
      m_siteId(std::move(siteId)),
      m_catalog(std::move(catalog)),
      m_day(day),
      m_lines(new KeyedListModel({"key", "choice", "name", "qty", "removable"}, "key", this))
{
    addLine();
}

QString ManualOrderSheetState::dayLabelText() const { return dayLabel(QDateTime(m_day, QTime(12, 0))); }

QStringList ManualOrderSheetState::productChoices() const
{
    QStringList out{QStringLiteral("\u2014 libero \u2014")};
    for (const ProductRow &p : m_catalog)
        out.append(p.name());
    return out;
}

ItemDraft *ManualOrderSheetState::draft(int key)
{
    for (ItemDraft &d : m_drafts)
        if (d.key == key)
            return &d;
    return nullptr;
}

void ManualOrderSheetState::showLines()
{
    QList<KeyedListModel::Row> rows;
    for (const ItemDraft &d : m_drafts) {
        int choice = 0;
        if (d.product)
            for (qsizetype i = 0; i < m_catalog.size(); ++i)
                if (m_catalog[i].id() == d.product->id())
                    choice = int(i) + 1;
        rows.append({{QStringLiteral("key"), d.key},
                     {QStringLiteral("choice"), choice},
                     {QStringLiteral("name"), d.name},
                     {QStringLiteral("qty"), qtyText(d.quantity)},
                     {QStringLiteral("removable"), m_drafts.size() > 1}});
    }
    m_lines->setRows(std::move(rows));
    Q_EMIT changed();
}

void ManualOrderSheetState::chooseProduct(int key, int choice)
{
    ItemDraft *d = draft(key);
    if (!d || choice < 0 || choice > m_catalog.size())
        return;
    if (choice == 0) {
        d->product.reset();
    } else {
        const ProductRow &p = m_catalog[choice - 1];
        d->product = p;
        d->name = p.name();
        d->unit = p.unit();
        d->quantity = initialQty(p);
    }
    showLines();
}

void ManualOrderSheetState::setLineName(int key, const QString &name)
{
    if (ItemDraft *d = draft(key); d && d->name != name) {
        d->name = name;
        showLines();
    }
}

void ManualOrderSheetState::stepLine(int key, int direction)
{
    ItemDraft *d = draft(key);
    if (!d)
        return;
    if (const std::optional<double> next = steppedQty(direction, d->product, d->quantity)) {
        d->quantity = *next;
        showLines();
    }
}

void ManualOrderSheetState::addLine()
{
    ItemDraft line;
    line.key = m_nextKey++;
    m_drafts.append(std::move(line));
    showLines();
}

void ManualOrderSheetState::removeLine(int key)
{
    if (m_drafts.size() <= 1)
        return;
    m_drafts.removeIf([key](const ItemDraft &d) { return d.key == key; });
    showLines();
}

void ManualOrderSheetState::setDay(QDate day)
{
    m_day = day;
    Q_EMIT changed();
}

void ManualOrderSheetState::chooseDay()
{
    if (m_container)
        fireAndForget(chooseDaySteps(this), QStringLiteral("Giorno di ritiro"));
}

QCoro::Task<void> ManualOrderSheetState::chooseDaySteps(QPointer<ManualOrderSheetState> self)
{
    const QDate today = self->m_container->read(clockProvider)->nowLocal().date();
    QCoro::Task<std::optional<QDate>> asked =
        self->m_container->read(dialogsProvider)->pickDate(today, today.addDays(120), self->m_day);
    const std::optional<QDate> picked = co_await std::move(asked);
    if (picked && self)
        self->setDay(*picked);
}

Json ManualOrderSheetState::sentLines() const
{
    Json out = Json::array();
    for (const ItemDraft &d : m_drafts) {
        const QString name = d.product ? d.product->name() : d.name.trimmed();
        const double quantity = d.product ? snapQty(d.product, d.quantity) : d.quantity;
        if (name.isEmpty() || !(quantity > 0))
            continue;
        Json line = Json::object();
        if (d.product)
            line["productId"] = utf8(d.product->id());
        line["name"] = utf8(name);
        line["quantity"] = quantity;
        line["unit"] = utf8(d.product ? d.product->unit() : d.unit);
        out.push_back(std::move(line));
    }
    return out;
}

void ManualOrderSheetState::attach(QvDialogRequest *request) { m_request = request; }

bool ManualOrderSheetState::sheetShown() const { return m_request && !m_request->isFinished(); }

void ManualOrderSheetState::save()
{
    if (m_saving || !m_container)
        return;
    if (m_name.trimmed().isEmpty() || sentLines().empty()) {
        m_container->read(snackbarProvider)->show(QStringLiteral("Servono nome e almeno un prodotto."));
        return;
    }
    fireAndForget(saveSteps(), QStringLiteral("Inserimento dell'ordine"));
}

QCoro::Task<void> ManualOrderSheetState::saveSteps()
{
    QPointer<ManualOrderSheetState> self = this;
    QPointer<state::Container> c = m_container;
    m_saving = true;
    m_running = true;
    Q_EMIT changed();
    const QString site = m_siteId;
    const QString day = m_day.toString(Qt::ISODate);
    Json lines = sentLines();
    const QString name = m_name.trimmed();
    // The note and the phone go only when there is one.
    const QString noteText = m_note.trimmed();
    const QString phoneText = m_phone.trimmed();
    const std::optional<QString> note = noteText.isEmpty() ? std::nullopt : std::optional<QString>(noteText);
    const std::optional<QString> phone = phoneText.isEmpty() ? std::nullopt : std::optional<QString>(phoneText);
    std::exception_ptr failure;
    CreateResult result;
    try {
        QCoro::Task<CreateResult> call =
            c->read(offlineActionsProvider)->createManualOrder(site, day, std::move(lines), name, note, phone);
        result = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->m_running = false;
    if (!c) {
        if (self && self->m_orphan)
            self->deleteLater();
        co_return;
    }
    std::shared_ptr<QvSnackbar> bar = c->read(snackbarProvider);
    // A sheet closed while waiting still says how it went: the order was queued, or the cloud
    // refused it and its "#0" row left the board.
    const bool open = self && self->sheetShown();
    if (failure) {
        bar->show(apiErrorMessage(failure));
    } else if (!result.ok) {
        bar->show(result.errore && !result.errore->isEmpty() ? *result.errore : QStringLiteral("Inserimento non riuscito."));
    } else {
        if (result.queued)
            bar->show(QStringLiteral("Ordine in coda: parte appena c'è rete."));
        if (open)
            self->m_request->finish(true);
    }
    if (!self)
        co_return;
    if (failure || !result.ok) {
        self->m_saving = false;
        Q_EMIT self->changed();
    }
    if (self->m_orphan)
        self->deleteLater();
}

QCoro::Task<bool> openManualOrderSheet(QPointer<state::Container> c, QString siteId, QList<ProductRow> catalog, QDate day)
{
    if (!c)
        co_return false;
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    auto *sheet = new ManualOrderSheetState(*c, std::move(siteId), std::move(catalog), day);
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    QCoro::Task<QVariant> shown =
        dialogs->openSheet(manualOrderSheetUrl(), {{QStringLiteral("sheetState"), QVariant::fromValue(sheet)}});
    sheet->attach(dialogs->top());
    const QVariant result = co_await std::move(shown);
    // The sheet's items go with the event loop's next turn; its state must not go before them,
    // nor before a save still on its way (it says its outcome by itself, then goes).
    if (sheet->m_running)
        sheet->m_orphan = true;
    else
        sheet->deleteLater();
    co_return result.metaType() == QMetaType::fromType<bool>() && result.toBool();
}

QUrl manualOrderSheetUrl() { return moduleFile("features/orders/ManualOrderSheet.qml"); }

}  // namespace qv
