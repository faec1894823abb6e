#include "models/tavoli.h"

#include "base/json.h"
#include "models/record_support.h"

#include <cmath>

namespace qv {

namespace {

// Optional timestamps of table service: any value, never failing (see lenientLocalTime).
std::optional<QDateTime> date(const Json &value) { return lenientLocalTime(value); }

// A quantity of a table-order line: any number, rounded to the nearest whole, halves away from zero.
qint64 roundedQuantity(const Json &object)
{
    const Json &v = json::at(object, "quantity");
    if (v.is_number_integer())
        return json::integer(object, "quantity");
    return json::truncateClamp(std::round(json::number(object, "quantity", 1)));
}

}  // namespace

TablesConfig TablesConfig::fromJson(const Json &json)
{
    TablesConfig c;
    c.m_qrOrdering = json::flag(json, "qrOrdering", true);
    c.m_waiterOrdering = json::flag(json, "waiterOrdering", true);
    return c;
}

SiteTable SiteTable::fromJson(const Json &json)
{
    SiteTable t;
    t.m_id = json::id(json, "id");
    t.m_label = json::text(json, "label");
    t.m_seats = json::integer(json, "seats", 2);
    t.m_shape = json::text(json, "shape", QStringLiteral("square"));
    t.m_x = json::number(json, "x", 50);
    t.m_y = json::number(json, "y", 50);
    t.m_active = json::flag(json, "active", true);
    t.m_billRequestedAt = date(json::at(json, "billRequestedAt"));
    t.m_openOrders = json::integer(json, "openOrders");
    t.m_openTotalCents = json::cents(json, "openTotalCents");
    return t;
}

QVariant SiteTable::billRequestedAtValue() const { return optVariant(m_billRequestedAt); }

SiteRoom SiteRoom::fromJson(const Json &json)
{
    SiteRoom r;
    r.m_id = json::id(json, "id");
    r.m_name = json::text(json, "name");
    r.m_floorplanUrl = json::optText(json, "floorplanUrl");
    json::optNumber(json, "sortOrder");  // read for its type, not kept
    r.m_active = json::flag(json, "active", true);
    r.m_tables = recordList<SiteTable>(json, "tables");
    return r;
}

QVariant SiteRoom::floorplanUrlValue() const { return optVariant(m_floorplanUrl); }
QVariantList SiteRoom::tablesValue() const { return variantList(m_tables); }

TablesMapView TablesMapView::fromJson(const Json &json)
{
    TablesMapView v;
    v.m_config = TablesConfig::fromJson(json::object(json, "config"));
    v.m_rooms = recordList<SiteRoom>(json, "rooms");
    return v;
}

QVariantList TablesMapView::roomsValue() const { return variantList(m_rooms); }

std::optional<QString> TableOrderItem::extrasLabel(const Json &extras)
{
    if (!extras.is_object())
        return std::nullopt;
    QStringList parts;
    const Json &size = json::at(extras, "size");
    if (const Json &name = json::at(size, "name"); name.is_string())
        parts << fromStd(name.get_ref<const std::string &>());
    if (const Json &list = json::at(extras, "extras"); list.is_array())
        for (const Json &extra : list)
            if (const Json &name = json::at(extra, "name"); name.is_string())
                parts << fromStd(name.get_ref<const std::string &>());
    if (const Json &list = json::at(extras, "removals"); list.is_array())
        for (const Json &removal : list)
            if (removal.is_string())
                parts << QStringLiteral("SENZA ") + fromStd(removal.get_ref<const std::string &>());
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" \u00B7 "));
}

TableOrderItem TableOrderItem::fromJson(const Json &json)
{
    TableOrderItem i;
    json::optText(json, "id");  // read for their type, not kept
    json::optText(json, "menuItemId");
    i.m_name = json::text(json, "name");
    i.m_quantity = roundedQuantity(json);
    i.m_priceCents = json::optCents(json, "priceCents");
    i.m_extrasLabel = extrasLabel(json::at(json, "extras"));
    i.m_note = json::optText(json, "note");
    return i;
}

QVariant TableOrderItem::priceCentsValue() const { return optVariant(m_priceCents); }
QVariant TableOrderItem::extrasLabelValue() const { return optVariant(m_extrasLabel); }
QVariant TableOrderItem::noteValue() const { return optVariant(m_note); }

TableOrder::TableOrder(QString id, qint64 number, QString status, QString source, std::optional<QString> note,
                       std::optional<qint64> totalCents, std::optional<QDateTime> createdAt, std::optional<QString> tableLabel,
                       QList<TableOrderItem> items)
    : m_id(std::move(id)),
      m_number(number),
      m_status(std::move(status)),
      m_source(std::move(source)),
      m_note(std::move(note)),
      m_totalCents(totalCents),
      m_createdAt(std::move(createdAt)),
      m_tableLabel(std::move(tableLabel)),
      m_items(std::move(items))
{}

TableOrder TableOrder::fromJson(const Json &json)
{
    TableOrder o;
    o.m_id = json::id(json, "id");
    o.m_number = json::integer(json, "number");
    o.m_status = json::text(json, "status", QStringLiteral("new"));
    o.m_source = json::text(json, "source", QStringLiteral("waiter"));
    o.m_note = json::optText(json, "note");
    o.m_totalCents = json::optCents(json, "totalCents");
    o.m_createdAt = date(json::at(json, "createdAt"));
    // "table" counts only as an object; then its texts must be texts.
    const Json &table = json::lenientObject(json, "table");
    json::optText(table, "id");
    json::optText(table, "roomId");
    o.m_tableLabel = json::optText(table, "label");
    json::optText(json, "name");  // read for their type, not kept
    json::flag(json, "paid");
    o.m_items = recordList<TableOrderItem>(json, "items");
    return o;
}

bool TableOrder::isOpen() const { return m_status != QLatin1String("completed") && m_status != QLatin1String("canceled"); }

QVariant TableOrder::noteValue() const { return optVariant(m_note); }
QVariant TableOrder::totalCentsValue() const { return optVariant(m_totalCents); }
QVariant TableOrder::createdAtValue() const { return optVariant(m_createdAt); }
QVariant TableOrder::tableLabelValue() const { return optVariant(m_tableLabel); }
QVariantList TableOrder::itemsValue() const { return variantList(m_items); }

TableBill TableBill::fromJson(const Json &json)
{
    TableBill b;
    const Json &table = json::lenientObject(json, "table");
    json::optText(table, "id");  // read for their type, not kept
    json::optText(table, "label");
    b.m_billRequestedAt = date(json::at(json, "billRequestedAt"));
    b.m_orders = recordList<TableOrder>(json, "orders");
    b.m_totalCents = json::cents(json, "totalCents");
    return b;
}

QVariant TableBill::billRequestedAtValue() const { return optVariant(m_billRequestedAt); }
QVariantList TableBill::ordersValue() const { return variantList(m_orders); }

MenuChoiceOption MenuChoiceOption::fromJson(const Json &json)
{
    MenuChoiceOption c;
    c.m_id = json::id(json, "id");
    c.m_name = json::text(json, "name");
    c.m_priceCents = json::optCents(json, "priceCents");
    return c;
}

QVariant MenuChoiceOption::priceCentsValue() const { return optVariant(m_priceCents); }

MenuOrderableItem MenuOrderableItem::fromJson(const Json &json)
{
    MenuOrderableItem m;
    m.m_id = json::id(json, "id");
    m.m_name = json::text(json, "name");
    m.m_description = json::optText(json, "description");
    m.m_priceCents = json::optCents(json, "priceCents");
    m.m_category = json::optText(json, "category");
    // "options" counts only as an object; inside it the three must be lists when present.
    const Json &options = json::lenientObject(json, "options");
    m.m_sizes = recordList<MenuChoiceOption>(options, "sizes");
    m.m_extras = recordList<MenuChoiceOption>(options, "extras");
    json::array(options, "removals");
    m.m_removals = json::textList(options, "removals");
    m.m_photo = json::optText(json, "photo");
    return m;
}

std::optional<qint64> MenuOrderableItem::unitPriceCents(const std::optional<MenuChoiceOption> &size,
                                                        const QList<MenuChoiceOption> &extras) const
{
    std::optional<qint64> base = size && size->priceCents() ? size->priceCents() : m_priceCents;
    if (!base)
        return std::nullopt;
    qint64 total = *base;
    for (const MenuChoiceOption &extra : extras)
        total = json::saturatingAdd(total, extra.priceCents().value_or(0));
    return total;
}

QVariant MenuOrderableItem::descriptionValue() const { return optVariant(m_description); }
QVariant MenuOrderableItem::priceCentsValue() const { return optVariant(m_priceCents); }
QVariant MenuOrderableItem::categoryValue() const { return optVariant(m_category); }
QVariantList MenuOrderableItem::sizesValue() const { return variantList(m_sizes); }
QVariantList MenuOrderableItem::extrasValue() const { return variantList(m_extras); }
QVariant MenuOrderableItem::photoValue() const { return optVariant(m_photo); }

}  // namespace qv
