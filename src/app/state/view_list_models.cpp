#include "state/view_list_models.h"

#include "state/booking_sources.h"
#include "state/restaurant_sources.h"
#include "state/shop_sources.h"

#include <QHash>
#include <QMetaProperty>
#include <QMetaType>

namespace qv {

namespace {

QVariant plain(const QVariant &value);

QVariantList plainList(const QVariantList &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const QVariant &v : list)
        out.append(plain(v));
    return out;
}

// A record inside a record compares only if its type has ==: as a map it always does.
QVariant plain(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (type.flags().testFlag(QMetaType::IsGadget) && type.metaObject())
        return gadgetRow(*type.metaObject(), value.constData());
    if (type.id() == QMetaType::QVariantList)
        return plainList(value.toList());
    return value;
}

template<typename Row>
QList<QByteArray> rolesOf()
{
    return gadgetRoles(Row::staticMetaObject);
}

}  // namespace

KeyedListModel::Row gadgetRow(const QMetaObject &meta, const void *gadget)
{
    KeyedListModel::Row row;
    for (int i = 0; i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        row.insert(QString::fromLatin1(p.name()), plain(p.readOnGadget(gadget)));
    }
    return row;
}

QList<QByteArray> gadgetRoles(const QMetaObject &meta)
{
    QList<QByteArray> roles;
    for (int i = 0; i < meta.propertyCount(); ++i)
        roles.append(meta.property(i).name());
    return roles;
}

std::unique_ptr<ViewListModel> tablesListModel(state::Container &container, QString siteId, std::optional<QString> roomId,
                                               QObject *parent)
{
    QList<QByteArray> roles = rolesOf<SiteTable>();
    roles.append("roomId");
    std::function<QList<KeyedListModel::Row>(const TablesMapView &)> toRows = [roomId](const TablesMapView &map) {
        QList<KeyedListModel::Row> rows;
        for (const SiteRoom &room : map.rooms()) {
            if (roomId && room.id() != *roomId)
                continue;
            for (const SiteTable &table : room.tables()) {
                KeyedListModel::Row row = gadgetRow(table);
                row.insert(QStringLiteral("roomId"), room.id());
                rows.append(std::move(row));
            }
        }
        return rows;
    };
    return std::make_unique<ViewListModel>(container, tavoliMapProvider(std::move(siteId)), std::move(roles), std::move(toRows),
                                           parent);
}

std::unique_ptr<ViewListModel> tableOrdersListModel(state::Container &container, TableOrdersKey key, QObject *parent)
{
    std::function<QList<KeyedListModel::Row>(const QList<TableOrder> &)> toRows = gadgetRows<TableOrder>;
    return std::make_unique<ViewListModel>(container, tavoliOrdersProvider(std::move(key)), rolesOf<TableOrder>(),
                                           std::move(toRows), parent);
}

std::unique_ptr<ViewListModel> ticketsListModel(state::Container &container, QString siteId, QObject *parent)
{
    std::function<QList<KeyedListModel::Row>(const QList<Ticket> &)> toRows = gadgetRows<Ticket>;
    return std::make_unique<ViewListModel>(container, ticketsProvider(std::move(siteId)), rolesOf<Ticket>(), std::move(toRows),
                                           parent);
}

std::unique_ptr<ViewListModel> shopOrdersListModel(state::Container &container, OrdersKey key, QObject *parent)
{
    // An order keeps its row while its revision stays: one order changed is one order converted.
    struct Converted {
        quint64 revision = 0;
        KeyedListModel::Row row;
    };
    auto known = std::make_shared<QHash<QString, Converted>>();
    std::function<QList<KeyedListModel::Row>(const OrdersListView &)> toRows = [known](const OrdersListView &view) {
        QHash<QString, Converted> next;
        next.reserve(view.orders().size());
        QList<KeyedListModel::Row> rows;
        rows.reserve(view.orders().size());
        for (const OrderRow &o : view.orders()) {
            const auto it = known->constFind(o.id());
            const bool kept = it != known->constEnd();
            KeyedListModel::Row row = kept && it->revision == o.revision() ? it->row : gadgetRow(o);
            if (kept && !row.isSharedWith(it->row) && row == it->row)
                row = it->row;  // read again, the same: the same row
            next.insert(o.id(), {o.revision(), row});
            rows.append(std::move(row));
        }
        *known = std::move(next);
        return rows;
    };
    return std::make_unique<ViewListModel>(container, ordersProvider(std::move(key)), rolesOf<OrderRow>(), std::move(toRows),
                                           parent);
}

std::unique_ptr<ViewListModel> agendaListModel(state::Container &container, AgendaKey key, QObject *parent)
{
    std::function<QList<KeyedListModel::Row>(const AgendaView &)> toRows = [](const AgendaView &view) {
        return gadgetRows(view.bookings());
    };
    return std::make_unique<ViewListModel>(container, agendaProvider(std::move(key)), rolesOf<BookingRow>(), std::move(toRows),
                                           parent);
}

std::unique_ptr<ViewListModel> reservationsListModel(state::Container &container, AgendaKey key, QObject *parent)
{
    std::function<QList<KeyedListModel::Row>(const ReservationAgendaView &)> toRows = [](const ReservationAgendaView &view) {
        return gadgetRows(view.reservations());
    };
    return std::make_unique<ViewListModel>(container, reservationAgendaProvider(std::move(key)), rolesOf<ReservationRow>(),
                                           std::move(toRows), parent);
}

}  // namespace qv
