#include "models/order.h"

#include "base/json.h"
#include "models/record_support.h"
#include "models/tavoli.h"

#include <QLocale>

#include <atomic>
#include <cmath>

namespace qv {

namespace {

// A list whose every element must be a number (absent or null: empty); numbers truncated.
QList<qint64> strictNumberList(const Json &object, std::string_view key)
{
    QList<qint64> out;
    for (const Json &item : json::array(object, key)) {
        if (!item.is_number())
            throw FormatError(QStringLiteral("campo \"%1\": ogni elemento deve essere un numero")
                                  .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
        out << json::truncateClamp(item.get<double>());
    }
    return out;
}

// The quantity with a decimal point: 2, 1.5, 0.333.
QString qtyPointText(double quantity) { return QString::number(quantity, 'f', QLocale::FloatingPointShortest); }

QString qtyLabelOf(double quantity, const QString &unit) { return qtyPointText(quantity) + QLatin1Char(' ') + unit; }

// Rounds to 3 decimals, halves away from zero.
double round3(double value)
{
    const double scaled = value * 1000;
    return std::isfinite(scaled) ? std::round(scaled) / 1000 : value;
}

struct Grid {
    double minimum;
    double step;
};

Grid gridOf(const std::optional<ProductRow> &product)
{
    const double step = product && product->quantityStep() > 0 ? product->quantityStep() : 1;
    const double minimum = product && product->minQuantity() > 0 ? product->minQuantity() : step;
    return {minimum, step};
}

double snapOnGrid(const Grid &grid, double quantity)
{
    if (!std::isfinite(quantity) || !(quantity > grid.minimum))
        return grid.minimum;
    return grid.minimum + std::round((quantity - grid.minimum) / grid.step) * grid.step;
}

}  // namespace

// --- order lines and orders --------------------------------------------------------------

OrderItemRow OrderItemRow::fromJson(const Json &json)
{
    OrderItemRow i;
    i.m_id = json::optText(json, "id");
    i.m_productId = json::optText(json, "productId");
    i.m_name = json::text(json, "name");
    i.m_quantity = json::number(json, "quantity", 1);
    i.m_unit = json::text(json, "unit", QStringLiteral("pezzo"));
    i.m_extrasLabel = TableOrderItem::extrasLabel(json::at(json, "extras"));
    i.m_note = json::optText(json, "note");
    json::optNumber(json, "priceCents");  // read for its type, not kept
    return i;
}

QString OrderItemRow::qtyLabel() const { return qtyLabelOf(m_quantity, m_unit); }
QVariant OrderItemRow::idValue() const { return optVariant(m_id); }
QVariant OrderItemRow::productIdValue() const { return optVariant(m_productId); }
QVariant OrderItemRow::extrasLabelValue() const { return optVariant(m_extrasLabel); }
QVariant OrderItemRow::noteValue() const { return optVariant(m_note); }

OrderRow OrderRow::fromJson(const Json &json)
{
    OrderRow o;
    o.m_id = requiredId(json, "id");
    o.m_number = json::integer(json, "number");
    o.m_name = json::text(json, "name");
    o.m_phone = json::text(json, "phone");
    o.m_requestedFor = requiredLocalTime(json, "requestedFor");
    o.m_status = json::text(json, "status", QStringLiteral("new"));
    o.m_items = recordList<OrderItemRow>(json, "items", true);
    o.m_note = json::optText(json, "note");
    o.m_internalNote = json::optText(json, "internalNote");
    o.m_totalCents = json::optCents(json, "totalCents");
    // Rows that never changed payment have no "paid": a payment time then means paid.
    o.m_paid = json::has(json, "paid") ? json::flag(json, "paid") : json::has(json, "paidAt");
    o.m_fulfillment = json::text(json, "fulfillment", QStringLiteral("pickup"));
    o.m_deliveryAddress = json::optText(json, "deliveryAddress");
    o.m_deliveryCap = json::optText(json, "deliveryCap");
    o.m_deliveryFeeCents = json::optCents(json, "deliveryFeeCents");
    json::optText(json, "source");  // read for its type, not kept
    static std::atomic<quint64> readings{0};
    o.m_revision = ++readings;
    return o;
}

bool OrderRow::isOpen() const { return m_status != QLatin1String("completed") && m_status != QLatin1String("canceled"); }

QVariantList OrderRow::itemsValue() const { return variantList(m_items); }
QVariant OrderRow::noteValue() const { return optVariant(m_note); }
QVariant OrderRow::internalNoteValue() const { return optVariant(m_internalNote); }
QVariant OrderRow::totalCentsValue() const { return optVariant(m_totalCents); }
QVariant OrderRow::deliveryAddressValue() const { return optVariant(m_deliveryAddress); }
QVariant OrderRow::deliveryCapValue() const { return optVariant(m_deliveryCap); }
QVariant OrderRow::deliveryFeeCentsValue() const { return optVariant(m_deliveryFeeCents); }

OrdersConfig OrdersConfig::fromJson(const Json &json)
{
    json::optNumber(json, "leadTimeDays");
    json::optText(json, "cutoff");
    strictNumberList(json, "pickupWeekdays");
    json::flag(json, "showPrices");
    json::optText(json, "pickupInfo");
    return {};
}

OrdersListView OrdersListView::fromJson(const Json &json)
{
    OrdersListView v;
    v.m_orders = recordList<OrderRow>(json, "orders", true);
    json::optText(json, "today");  // read for their types, not kept
    OrdersConfig::fromJson(json::object(json, "config"));
    return v;
}

QVariantList OrdersListView::ordersValue() const { return variantList(m_orders); }

// --- catalogue and production ------------------------------------------------------------

ProductRow ProductRow::fromJson(const Json &json)
{
    ProductRow p;
    p.m_id = requiredId(json, "id");
    p.m_name = json::text(json, "name");
    p.m_unit = json::text(json, "unit", QStringLiteral("pezzo"));
    p.m_active = json::flag(json, "active", true);
    p.m_leadTimeDays = json::integer(json, "leadTimeDays");
    p.m_description = json::optText(json, "description");
    p.m_priceCents = json::optCents(json, "priceCents");
    p.m_minQuantity = json::number(json, "minQuantity", 1);
    p.m_quantityStep = json::number(json, "quantityStep", 1);
    p.m_availableWeekdays = strictNumberList(json, "availableWeekdays");
    return p;
}

QVariant ProductRow::descriptionValue() const { return optVariant(m_description); }
QVariant ProductRow::priceCentsValue() const { return optVariant(m_priceCents); }

ProductionLine ProductionLine::fromJson(const Json &json)
{
    ProductionLine l;
    l.m_name = json::text(json, "name");
    l.m_unit = json::text(json, "unit", QStringLiteral("pezzo"));
    l.m_quantity = json::number(json, "quantity", 0);
    return l;
}

QString ProductionLine::qtyLabel() const { return qtyLabelOf(m_quantity, m_unit); }

ProductionSummary ProductionSummary::fromJson(const Json &json)
{
    ProductionSummary s;
    s.m_ordersCount = json::integer(json, "ordersCount");
    s.m_lines = recordList<ProductionLine>(json, "lines", true);
    json::optText(json, "day");  // read for its type, not kept
    return s;
}

QVariantList ProductionSummary::linesValue() const { return variantList(m_lines); }

// --- the quantity grid -------------------------------------------------------------------

QString qtyText(double quantity) { return qtyPointText(quantity).replace(QLatin1Char('.'), QLatin1Char(',')); }

double snapQty(const std::optional<ProductRow> &product, double quantity)
{
    return round3(snapOnGrid(gridOf(product), quantity));
}

double stepQty(int direction, const std::optional<ProductRow> &product, double quantity)
{
    const Grid grid = gridOf(product);
    return round3(std::max(snapOnGrid(grid, quantity) + direction * grid.step, grid.minimum));
}

}  // namespace qv
