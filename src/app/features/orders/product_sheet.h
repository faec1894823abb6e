#pragma once
// The product sheet: a catalogue product's name, description, price, unit, days of notice,
// minimum quantity, step and active flag, saved with a direct call of the cloud.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "data/orders_repository.h"
#include "models/order.h"

namespace qv {

class QvDialogRequest;

class ProductSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the orders screen")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString desc MEMBER m_desc NOTIFY changed)
    Q_PROPERTY(QString price MEMBER m_price NOTIFY changed)
    Q_PROPERTY(QString lead MEMBER m_lead NOTIFY changed)
    Q_PROPERTY(QString min MEMBER m_min NOTIFY changed)
    Q_PROPERTY(QString step MEMBER m_step NOTIFY changed)
    Q_PROPERTY(bool active MEMBER m_active NOTIFY changed)
    Q_PROPERTY(QString unit READ unit NOTIFY changed)
    // The five units, and a stored unit outside them last, so that it stays chosen.
    Q_PROPERTY(QStringList units READ units CONSTANT)
    Q_PROPERTY(int unitIndex READ unitIndex NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
public:
    ProductSheetState(state::Container &container, QString siteId, std::optional<ProductRow> product, QObject *parent = nullptr);

    QString title() const;
    QString unit() const { return m_unit; }
    QStringList units() const;
    int unitIndex() const { return int(units().indexOf(m_unit)); }
    bool saving() const { return m_saving; }
    QString saveLabel() const { return m_saving ? QStringLiteral("Salvataggio…") : QStringLiteral("Salva"); }

    // A choice without a value stores "pezzo".
    Q_INVOKABLE void chooseUnit(const QString &unit);
    Q_INVOKABLE void save();

    // What the fields send.
    ProductValues values() const;

    // The request that shows the sheet: a successful save finishes it with true.
    void attach(QvDialogRequest *request);
    QCoro::Task<void> saveSteps();

Q_SIGNALS:
    void changed();

private:
    bool sheetShown() const;

    QPointer<state::Container> m_container;
    QString m_siteId;
    std::optional<ProductRow> m_product;
    QString m_name;
    QString m_desc;
    QString m_price;
    QString m_lead;
    QString m_min;
    QString m_step;
    QString m_unit;
    bool m_active = true;
    bool m_saving = false;
    QPointer<QvDialogRequest> m_request;
};

// Opens the sheet for `product` (none: a new one); true when it was saved.
QCoro::Task<bool> openProductSheet(QPointer<state::Container> c, QString siteId, std::optional<ProductRow> product);

QUrl productSheetUrl();

}  // namespace qv
