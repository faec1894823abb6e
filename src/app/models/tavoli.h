#pragma once
// Table service: the floor plan with its switches, rooms and tables, the open bill of a table,
// table orders and their lines, and the dishes a waiter can order. Read from the rows and
// blobs of the local store, shaped by the local views.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

// The table-service switches of a site.
class TablesConfig {
    Q_GADGET
    Q_PROPERTY(bool qrOrdering READ qrOrdering CONSTANT)
    Q_PROPERTY(bool waiterOrdering READ waiterOrdering CONSTANT)
public:
    static TablesConfig fromJson(const Json &json);

    bool qrOrdering() const { return m_qrOrdering; }
    bool waiterOrdering() const { return m_waiterOrdering; }

private:
    bool m_qrOrdering = true;
    bool m_waiterOrdering = true;
};

// One table on a room's plan with its live occupancy; x and y place its centre in percent.
class SiteTable {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(qint64 seats READ seats CONSTANT)
    Q_PROPERTY(QString shape READ shape CONSTANT)
    Q_PROPERTY(double x READ x CONSTANT)
    Q_PROPERTY(double y READ y CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(QVariant billRequestedAt READ billRequestedAtValue CONSTANT)
    Q_PROPERTY(qint64 openOrders READ openOrders CONSTANT)
    Q_PROPERTY(qint64 openTotalCents READ openTotalCents CONSTANT)
    Q_PROPERTY(bool round READ round CONSTANT)
public:
    static SiteTable fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &label() const { return m_label; }
    qint64 seats() const { return m_seats; }
    const QString &shape() const { return m_shape; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    bool active() const { return m_active; }
    const std::optional<QDateTime> &billRequestedAt() const { return m_billRequestedAt; }
    qint64 openOrders() const { return m_openOrders; }
    qint64 openTotalCents() const { return m_openTotalCents; }
    bool round() const { return m_shape == QLatin1String("round"); }

private:
    QVariant billRequestedAtValue() const;

    QString m_id;
    QString m_label;
    qint64 m_seats = 2;
    QString m_shape = QStringLiteral("square");
    double m_x = 50;
    double m_y = 50;
    bool m_active = true;
    std::optional<QDateTime> m_billRequestedAt;
    qint64 m_openOrders = 0;
    qint64 m_openTotalCents = 0;
};

// One room of the floor plan; floorplanUrl is a file name for TavoliRepository::imageUrl.
class SiteRoom {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant floorplanUrl READ floorplanUrlValue CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(QVariantList tables READ tablesValue CONSTANT)
public:
    static SiteRoom fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &floorplanUrl() const { return m_floorplanUrl; }
    bool active() const { return m_active; }
    const QList<SiteTable> &tables() const { return m_tables; }

private:
    QVariant floorplanUrlValue() const;
    QVariantList tablesValue() const;

    QString m_id;
    QString m_name;
    std::optional<QString> m_floorplanUrl;
    bool m_active = true;
    QList<SiteTable> m_tables;
};

// The floor plan of a site with its switches.
class TablesMapView {
    Q_GADGET
    Q_PROPERTY(qv::TablesConfig config READ config CONSTANT)
    Q_PROPERTY(QVariantList rooms READ roomsValue CONSTANT)
public:
    static TablesMapView fromJson(const Json &json);

    const TablesConfig &config() const { return m_config; }
    const QList<SiteRoom> &rooms() const { return m_rooms; }

private:
    QVariantList roomsValue() const;

    TablesConfig m_config;
    QList<SiteRoom> m_rooms;
};

// One line of a table order.
class TableOrderItem {
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(qint64 quantity READ quantity CONSTANT)
    Q_PROPERTY(QVariant priceCents READ priceCentsValue CONSTANT)
    Q_PROPERTY(QVariant extrasLabel READ extrasLabelValue CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
public:
    static TableOrderItem fromJson(const Json &json);

    // The one rule for the label of an order line's choices, shown and printed beside the dish:
    // size, then extras, then "SENZA " + each removal, joined with " · "; none without parts.
    static std::optional<QString> extrasLabel(const Json &extras);

    const QString &name() const { return m_name; }
    qint64 quantity() const { return m_quantity; }
    const std::optional<qint64> &priceCents() const { return m_priceCents; }
    const std::optional<QString> &extrasLabel() const { return m_extrasLabel; }
    const std::optional<QString> &note() const { return m_note; }

private:
    QVariant priceCentsValue() const;
    QVariant extrasLabelValue() const;
    QVariant noteValue() const;

    QString m_name;
    qint64 m_quantity = 1;
    std::optional<qint64> m_priceCents;
    std::optional<QString> m_extrasLabel;
    std::optional<QString> m_note;
};

// One order (comanda) of a table.
class TableOrder {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(qint64 number READ number CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString source READ source CONSTANT)
    Q_PROPERTY(QVariant note READ noteValue CONSTANT)
    Q_PROPERTY(QVariant totalCents READ totalCentsValue CONSTANT)
    Q_PROPERTY(QVariant createdAt READ createdAtValue CONSTANT)
    Q_PROPERTY(QVariant tableLabel READ tableLabelValue CONSTANT)
    Q_PROPERTY(QVariantList items READ itemsValue CONSTANT)
    Q_PROPERTY(bool isOpen READ isOpen CONSTANT)
    Q_PROPERTY(bool fromQr READ fromQr CONSTANT)
public:
    TableOrder() = default;
    TableOrder(QString id, qint64 number, QString status, QString source, std::optional<QString> note,
               std::optional<qint64> totalCents, std::optional<QDateTime> createdAt, std::optional<QString> tableLabel,
               QList<TableOrderItem> items);
    static TableOrder fromJson(const Json &json);

    const QString &id() const { return m_id; }
    qint64 number() const { return m_number; }
    const QString &status() const { return m_status; }
    const QString &source() const { return m_source; }
    const std::optional<QString> &note() const { return m_note; }
    const std::optional<qint64> &totalCents() const { return m_totalCents; }
    const std::optional<QDateTime> &createdAt() const { return m_createdAt; }
    const std::optional<QString> &tableLabel() const { return m_tableLabel; }
    const QList<TableOrderItem> &items() const { return m_items; }

    // Open unless completed or cancelled: every other word, known or not, counts as open.
    bool isOpen() const;
    bool fromQr() const { return m_source == QLatin1String("table_qr"); }

private:
    QVariant noteValue() const;
    QVariant totalCentsValue() const;
    QVariant createdAtValue() const;
    QVariant tableLabelValue() const;
    QVariantList itemsValue() const;

    QString m_id;
    qint64 m_number = 0;
    QString m_status = QStringLiteral("new");
    QString m_source = QStringLiteral("waiter");
    std::optional<QString> m_note;
    std::optional<qint64> m_totalCents;
    std::optional<QDateTime> m_createdAt;
    std::optional<QString> m_tableLabel;
    QList<TableOrderItem> m_items;
};

// The open bill of one table.
class TableBill {
    Q_GADGET
    Q_PROPERTY(QVariant billRequestedAt READ billRequestedAtValue CONSTANT)
    Q_PROPERTY(QVariantList orders READ ordersValue CONSTANT)
    Q_PROPERTY(qint64 totalCents READ totalCents CONSTANT)
public:
    static TableBill fromJson(const Json &json);

    const std::optional<QDateTime> &billRequestedAt() const { return m_billRequestedAt; }
    const QList<TableOrder> &orders() const { return m_orders; }
    qint64 totalCents() const { return m_totalCents; }

private:
    QVariant billRequestedAtValue() const;
    QVariantList ordersValue() const;

    std::optional<QDateTime> m_billRequestedAt;
    QList<TableOrder> m_orders;
    qint64 m_totalCents = 0;
};

// One size or extra of a dish.
class MenuChoiceOption {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant priceCents READ priceCentsValue CONSTANT)
public:
    static MenuChoiceOption fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<qint64> &priceCents() const { return m_priceCents; }

private:
    QVariant priceCentsValue() const;

    QString m_id;
    QString m_name;
    std::optional<qint64> m_priceCents;
};

// A dish a waiter can order: sizes are alternatives, extras additions, removals ingredients
// that can be left out.
class MenuOrderableItem {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariant description READ descriptionValue CONSTANT)
    Q_PROPERTY(QVariant priceCents READ priceCentsValue CONSTANT)
    Q_PROPERTY(QVariant category READ categoryValue CONSTANT)
    Q_PROPERTY(QVariantList sizes READ sizesValue CONSTANT)
    Q_PROPERTY(QVariantList extras READ extrasValue CONSTANT)
    Q_PROPERTY(QStringList removals READ removals CONSTANT)
    Q_PROPERTY(QVariant photo READ photoValue CONSTANT)
    Q_PROPERTY(bool hasOptions READ hasOptions CONSTANT)
public:
    static MenuOrderableItem fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &description() const { return m_description; }
    const std::optional<qint64> &priceCents() const { return m_priceCents; }
    const std::optional<QString> &category() const { return m_category; }
    const QList<MenuChoiceOption> &sizes() const { return m_sizes; }
    const QList<MenuChoiceOption> &extras() const { return m_extras; }
    const QStringList &removals() const { return m_removals; }
    const std::optional<QString> &photo() const { return m_photo; }

    bool hasOptions() const { return !m_sizes.isEmpty() || !m_extras.isEmpty() || !m_removals.isEmpty(); }

    // The unit price of a line: the chosen size's price, else the dish's, plus the chosen
    // extras (one without a price adds 0); none when neither the size nor the dish has a price.
    std::optional<qint64> unitPriceCents(const std::optional<MenuChoiceOption> &size,
                                         const QList<MenuChoiceOption> &extras) const;

private:
    QVariant descriptionValue() const;
    QVariant priceCentsValue() const;
    QVariant categoryValue() const;
    QVariantList sizesValue() const;
    QVariantList extrasValue() const;
    QVariant photoValue() const;

    QString m_id;
    QString m_name;
    std::optional<QString> m_description;
    std::optional<qint64> m_priceCents;
    std::optional<QString> m_category;
    QList<MenuChoiceOption> m_sizes;
    QList<MenuChoiceOption> m_extras;
    QStringList m_removals;
    std::optional<QString> m_photo;
};

}  // namespace qv
