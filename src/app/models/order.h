#pragma once
// The shop's orders for pickup and delivery, its product catalogue, the day's production
// totals, and the quantity grid (text, snap and step) on a product's minimum and step.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

#include "base/json_fwd.h"

namespace qv {

// One line of a shop order.
class OrderItemRow {
    Q_GADGET
    Q_PROPERTY(QVariant id READ idValue CONSTANT)
    Q_PROPERTY(QVariant productId READ productIdValue CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(double quantity READ quantity CONSTANT)
    Q_PROPERTY(QString unit READ unit CONSTANT)
    Q_PROPERTY(QVariant extrasLabel READ extrasLabelValue CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
    Q_PROPERTY(QString qtyLabel READ qtyLabel CONSTANT)
public:
    static OrderItemRow fromJson(const Json &json);

    const std::optional<QString> &id() const { return m_id; }
    const std::optional<QString> &productId() const { return m_productId; }
    const QString &name() const { return m_name; }
    double quantity() const { return m_quantity; }
    const QString &unit() const { return m_unit; }
    const std::optional<QString> &extrasLabel() const { return m_extrasLabel; }
    const std::optional<QString> &note() const { return m_note; }
    // "1.5 kg": the quantity with a decimal point, a space, the unit.
    QString qtyLabel() const;

private:
    QVariant idValue() const;
    QVariant productIdValue() const;
    QVariant extrasLabelValue() const;
    QVariant noteValue() const;

    std::optional<QString> m_id;
    std::optional<QString> m_productId;
    QString m_name;
    double m_quantity = 1;
    QString m_unit = QStringLiteral("pezzo");
    std::optional<QString> m_extrasLabel;
    std::optional<QString> m_note;
};

// One shop order, read from an order row whose "fulfillment" is "pickup" or "delivery".
class OrderRow {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(qint64 number READ number CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QDateTime requestedFor READ requestedFor CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QVariantList items READ itemsValue CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
    Q_PROPERTY(QVariant internalNote READ internalNoteValue CONSTANT)
    Q_PROPERTY(QVariant totalCents READ totalCentsValue CONSTANT)
    Q_PROPERTY(bool paid READ paid CONSTANT)
    Q_PROPERTY(QString fulfillment READ fulfillment CONSTANT)
    Q_PROPERTY(QVariant deliveryAddress READ deliveryAddressValue CONSTANT)
    Q_PROPERTY(QVariant deliveryCap READ deliveryCapValue CONSTANT)
    Q_PROPERTY(QVariant deliveryFeeCents READ deliveryFeeCentsValue CONSTANT)
    Q_PROPERTY(bool isOpen READ isOpen CONSTANT)
    Q_PROPERTY(bool isDelivery READ isDelivery CONSTANT)
public:
    static OrderRow fromJson(const Json &json);

    const QString &id() const { return m_id; }
    qint64 number() const { return m_number; }
    const QString &name() const { return m_name; }
    const QString &phone() const { return m_phone; }
    const QDateTime &requestedFor() const { return m_requestedFor; }  // local time
    const QString &status() const { return m_status; }
    const QList<OrderItemRow> &items() const { return m_items; }
    const std::optional<QString> &note() const { return m_note; }
    const std::optional<QString> &internalNote() const { return m_internalNote; }
    const std::optional<qint64> &totalCents() const { return m_totalCents; }
    bool paid() const { return m_paid; }
    const QString &fulfillment() const { return m_fulfillment; }
    const std::optional<QString> &deliveryAddress() const { return m_deliveryAddress; }
    const std::optional<QString> &deliveryCap() const { return m_deliveryCap; }
    const std::optional<qint64> &deliveryFeeCents() const { return m_deliveryFeeCents; }

    bool isOpen() const;
    bool isDelivery() const { return m_fulfillment == QLatin1String("delivery"); }
    // Tells one reading of a row from every other: a copy of a record keeps it, and a row kept
    // unchanged in the store is read once, so what is worked out of an order can be kept while
    // its revision stays.
    quint64 revision() const { return m_revision; }

private:
    QVariantList itemsValue() const;
    QVariant noteValue() const;
    QVariant internalNoteValue() const;
    QVariant totalCentsValue() const;
    QVariant deliveryAddressValue() const;
    QVariant deliveryCapValue() const;
    QVariant deliveryFeeCentsValue() const;

    QString m_id;
    qint64 m_number = 0;
    QString m_name;
    QString m_phone;
    QDateTime m_requestedFor;
    QString m_status = QStringLiteral("new");
    QList<OrderItemRow> m_items;
    std::optional<QString> m_note;
    std::optional<QString> m_internalNote;
    std::optional<qint64> m_totalCents;
    bool m_paid = false;
    QString m_fulfillment = QStringLiteral("pickup");
    std::optional<QString> m_deliveryAddress;
    std::optional<QString> m_deliveryCap;
    std::optional<qint64> m_deliveryFeeCents;
    quint64 m_revision = 0;
};

// The settings of the orders module: read for their types, none kept.
class OrdersConfig {
public:
    static OrdersConfig fromJson(const Json &json);
};

// The shop orders of one day.
class OrdersListView {
    Q_GADGET
    Q_PROPERTY(QVariantList orders READ ordersValue CONSTANT)
public:
    explicit OrdersListView(QList<OrderRow> orders = {}) : m_orders(std::move(orders)) {}
    static OrdersListView fromJson(const Json &json);

    const QList<OrderRow> &orders() const { return m_orders; }

private:
    QVariantList ordersValue() const;

    QList<OrderRow> m_orders;
};

// One product of the shop catalogue; minQuantity and quantityStep make its grid.
class ProductRow {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString unit READ unit CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(qint64 leadTimeDays READ leadTimeDays CONSTANT)
    Q_PROPERTY(QVariant description READ descriptionValue CONSTANT)
    Q_PROPERTY(QVariant priceCents READ priceCentsValue CONSTANT)
    Q_PROPERTY(double minQuantity READ minQuantity CONSTANT)
    Q_PROPERTY(double quantityStep READ quantityStep CONSTANT)
public:
    static ProductRow fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &unit() const { return m_unit; }
    bool active() const { return m_active; }
    qint64 leadTimeDays() const { return m_leadTimeDays; }
    const std::optional<QString> &description() const { return m_description; }
    const std::optional<qint64> &priceCents() const { return m_priceCents; }
    double minQuantity() const { return m_minQuantity; }
    double quantityStep() const { return m_quantityStep; }
    // Kept so that an edit of the product sends them back instead of clearing them.
    const QList<qint64> &availableWeekdays() const { return m_availableWeekdays; }

private:
    QVariant descriptionValue() const;
    QVariant priceCentsValue() const;

    QString m_id;
    QString m_name;
    QString m_unit = QStringLiteral("pezzo");
    bool m_active = true;
    qint64 m_leadTimeDays = 0;
    std::optional<QString> m_description;
    std::optional<qint64> m_priceCents;
    double m_minQuantity = 1;
    double m_quantityStep = 1;
    QList<qint64> m_availableWeekdays;
};

// One total of the production summary.
class ProductionLine {
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString unit READ unit CONSTANT)
    Q_PROPERTY(double quantity READ quantity CONSTANT)
    Q_PROPERTY(QString qtyLabel READ qtyLabel CONSTANT)
public:
    static ProductionLine fromJson(const Json &json);

    const QString &name() const { return m_name; }
    const QString &unit() const { return m_unit; }
    double quantity() const { return m_quantity; }
    QString qtyLabel() const;

private:
    QString m_name;
    QString m_unit = QStringLiteral("pezzo");
    double m_quantity = 0;
};

// What to produce for one day, summed over the day's orders.
class ProductionSummary {
    Q_GADGET
    Q_PROPERTY(qint64 ordersCount READ ordersCount CONSTANT)
    Q_PROPERTY(QVariantList lines READ linesValue CONSTANT)
public:
    static ProductionSummary fromJson(const Json &json);

    qint64 ordersCount() const { return m_ordersCount; }
    const QList<ProductionLine> &lines() const { return m_lines; }

private:
    QVariantList linesValue() const;

    qint64 m_ordersCount = 0;
    QList<ProductionLine> m_lines;
};

// A quantity for the Italian screens: whole numbers without a fraction, others as the shortest
// text that reads back the same, with a decimal comma ("1,5").
QString qtyText(double quantity);
// The quantity moved onto the product's grid: minimum + n × step, never below the minimum.
// Without a product (or with a step or minimum not above 0) the grid is 1, 2, 3...
double snapQty(const std::optional<ProductRow> &product, double quantity);
// One step up (+1) or down (-1) from the snapped quantity, never below the minimum.
double stepQty(int direction, const std::optional<ProductRow> &product, double quantity);

}  // namespace qv
