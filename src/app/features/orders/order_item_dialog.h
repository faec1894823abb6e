#pragma once
// The dialogs of an order's line editing: "Aggiungi prodotto" (a catalogue product and its
// quantity on the product's grid) and "Nota interna".

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "models/order.h"

namespace qv {

class OrderItemDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the orders screen")
    // The products by name, in the catalogue's order.
    Q_PROPERTY(QStringList names READ names CONSTANT)
    Q_PROPERTY(int chosen READ chosen NOTIFY changed)
    Q_PROPERTY(QString qtyText READ qtyLabel NOTIFY changed)
public:
    // `products` is not empty.
    explicit OrderItemDialogState(QList<ProductRow> products, QObject *parent = nullptr);

    QStringList names() const;
    int chosen() const { return m_chosen; }
    const ProductRow &product() const { return m_products[m_chosen]; }
    double quantity() const { return m_quantity; }
    QString qtyLabel() const;

    // Another product, at its first quantity; an index outside the list keeps the current one.
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void step(int direction);

Q_SIGNALS:
    void changed();

private:
    QList<ProductRow> m_products;
    int m_chosen = 0;
    double m_quantity = 1;
};

struct OrderItemChoice {
    QString name;
    double quantity = 1;
};

// The product and quantity to add; none when the dialog was not closed with "Aggiungi".
QCoro::Task<std::optional<OrderItemChoice>> askOrderItem(QPointer<state::Container> c, QList<ProductRow> products);
// The note trimmed, an empty one included; none for "Annulla" or a dismissal.
QCoro::Task<std::optional<QString>> askInternalNote(QPointer<state::Container> c, QString note);

QUrl orderItemDialogUrl();
QUrl internalNoteDialogUrl();

}  // namespace qv
