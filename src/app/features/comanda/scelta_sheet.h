#pragma once
// The dish choice sheet: one line of a comanda for a dish with options, composed from its size,
// its extras, the ingredients left out, a note and the quantity. It reads only the dish given.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "features/comanda/comanda_page.h"

namespace qv {

class SceltaSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the order entry")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    // [{id, name, price, selected}]
    Q_PROPERTY(QVariantList sizes READ sizes NOTIFY changed)
    // [{id, name, price, checked}]: price is "+ 1,50 €" or empty.
    Q_PROPERTY(QVariantList extras READ extras NOTIFY changed)
    // [{name, label, checked}]
    Q_PROPERTY(QVariantList removals READ removals NOTIFY changed)
    Q_PROPERTY(QString quantityText READ quantityText NOTIFY changed)
    Q_PROPERTY(bool canLower READ canLower NOTIFY changed)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)

public:
    explicit SceltaSheetState(MenuOrderableItem dish, QObject *parent = nullptr);

    QString title() const { return m_dish.name(); }
    QString description() const { return m_dish.description().value_or(QString()); }
    QVariantList sizes() const;
    QVariantList extras() const;
    QVariantList removals() const;
    qint64 quantity() const { return m_quantity; }
    QString quantityText() const { return QString::number(m_quantity); }
    bool canLower() const { return m_quantity >= 2; }
    QString addLabel() const;
    QString note() const { return m_note; }
    void setNote(const QString &note);

    const std::optional<MenuChoiceOption> &size() const { return m_size; }
    // The price of one piece with the choices made: the rule of a comanda's line.
    std::optional<qint64> unitCents() const;
    // The line the sheet hands back.
    Riga riga() const;

    Q_INVOKABLE void chooseSize(const QString &id);
    Q_INVOKABLE void setExtra(const QString &id, bool ticked);
    Q_INVOKABLE void setRemoved(const QString &ingredient, bool removed);
    Q_INVOKABLE void lower();
    Q_INVOKABLE void raise();

Q_SIGNALS:
    void changed();
    void noteChanged();

private:
    QList<MenuChoiceOption> tickedExtras() const;

    MenuOrderableItem m_dish;
    std::optional<MenuChoiceOption> m_size;
    qint64 m_quantity = 1;
    QStringList m_ticked;
    QStringList m_removed;
    QString m_note;
};

QUrl sceltaSheetUrl();

}  // namespace qv
