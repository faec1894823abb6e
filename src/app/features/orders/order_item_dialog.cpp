#include "features/orders/order_item_dialog.h"

#include <QQmlEngine>

#include "core/qv_dialogs.h"
#include "features/orders/orders_texts.h"
#include "features/page/page_state.h"

namespace qv {

OrderItemDialogState::OrderItemDialogState(QList<ProductRow> products, QObject *parent)
    : QObject(parent), m_products(std::move(products))
{
    Q_ASSERT(!m_products.isEmpty());
    m_quantity = initialQty(m_products.constFirst());
}

QStringList OrderItemDialogState::names() const
{
    QStringList out;
    for (const ProductRow &p : m_products)
        out.append(p.name());
    return out;
}

QString OrderItemDialogState::qtyLabel() const { return qtyText(m_quantity); }

void OrderItemDialogState::choose(int index)
{
    if (index < 0 || index >= m_products.size())
        return;
    m_chosen = index;
    m_quantity = initialQty(m_products[index]);
    Q_EMIT changed();
}

void OrderItemDialogState::step(int direction)
{
    if (const std::optional<double> next = steppedQty(direction, product(), m_quantity)) {
        m_quantity = *next;
        Q_EMIT changed();
    }
}

QCoro::Task<std::optional<OrderItemChoice>> askOrderItem(QPointer<state::Container> c, QList<ProductRow> products)
{
    if (!c || products.isEmpty())
        co_return std::nullopt;
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    auto *state = new OrderItemDialogState(std::move(products));
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    QCoro::Task<QVariant> asked =
        dialogs->openDialog(orderItemDialogUrl(), {{QStringLiteral("dialogState"), QVariant::fromValue(state)}});
    const QVariant result = co_await std::move(asked);
    const OrderItemChoice choice{state->product().name(), state->quantity()};
    // The dialog's items go with the event loop's next turn; its state must not go before them.
    state->deleteLater();
    if (result.metaType() != QMetaType::fromType<bool>() || !result.toBool())
        co_return std::nullopt;
    co_return choice;
}

QCoro::Task<std::optional<QString>> askInternalNote(QPointer<state::Container> c, QString note)
{
    if (!c)
        co_return std::nullopt;
    QCoro::Task<QVariant> asked = c->read(dialogsProvider)->openDialog(internalNoteDialogUrl(), {{QStringLiteral("note"), note}});
    const QVariant result = co_await std::move(asked);
    if (result.metaType() != QMetaType::fromType<QString>())
        co_return std::nullopt;
    co_return result.toString().trimmed();
}

QUrl orderItemDialogUrl() { return moduleFile("features/orders/OrderItemDialog.qml"); }
QUrl internalNoteDialogUrl() { return moduleFile("features/orders/InternalNoteDialog.qml"); }

}  // namespace qv
