#include "state/view_list_models.h"

#include "state/booking_sources.h"
#include "state/restaurant_sources.h"
#include "state/shop_sources.h"

#include <QHash>
#include <QMetaProperty>
#include <QMetaType>

#include <algorithm>
#include <vector>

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

PatchedListModel::PatchedListModel(QList<QByteArray> roles, QByteArray keyRole, QObject *parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)), m_keyRole(QString::fromUtf8(keyRole))
{
    if (!m_roles.contains(keyRole))
        m_roles.prepend(keyRole);
    for (const QByteArray &role : std::as_const(m_roles))
        m_roleKeys.append(QString::fromUtf8(role));
}

int PatchedListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant PatchedListModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row();
    const int k = role - Qt::UserRole;
    if (index.parent().isValid() || r < 0 || r >= m_rows.size() || k < 0 || k >= m_roleKeys.size())
        return {};
    return m_rows[r].value(m_roleKeys[k]);
}

QHash<int, QByteArray> PatchedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int k = 0; k < m_roles.size(); ++k)
        names.insert(Qt::UserRole + k, m_roles[k]);
    return names;
}

int PatchedListModel::indexOf(const QString &key) const
{
    if (!m_indexed) {
        m_index.clear();
        m_index.reserve(m_keys.size());
        for (int r = 0; r < m_keys.size(); ++r)
            m_index.insert(m_keys[r], r);
        m_indexed = true;
    }
    return m_index.value(key, -1);
}

void PatchedListModel::removeRun(int first, int last)
{
    beginRemoveRows({}, first, last);
    m_rows.remove(first, last - first + 1);
    m_keys.remove(first, last - first + 1);
    endRemoveRows();
}

void PatchedListModel::setRows(QList<Row> rows, QList<QString> keys)
{
    const int before = count();
    if (keys.size() != rows.size()) {
        keys.clear();
        keys.reserve(rows.size());
        for (const Row &row : std::as_const(rows))
            keys.append(keyOf(row));
    }
    // The same keys in the same order (one row changed, or none): only the changed rows.
    if (keys == m_keys) {
        patch(rows);
        return;
    }
    QList<Row> next;
    QList<QString> nextKeys;
    QHash<QString, int> nextIndex;
    next.reserve(rows.size());
    nextKeys.reserve(rows.size());
    nextIndex.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (nextIndex.contains(keys[i]))
            continue;
        nextIndex.insert(keys[i], int(next.size()));
        nextKeys.append(std::move(keys[i]));
        next.append(std::move(rows[i]));
    }
    m_indexed = false;
    // The rows that stay in their order: the longest run of the kept ones whose new places
    // increase. Every other row leaves (to arrive again where it now belongs).
    std::vector<int> places;  // new place of each current row, -1 when it leaves
    places.reserve(size_t(m_keys.size()));
    for (const QString &key : std::as_const(m_keys))
        places.push_back(nextIndex.value(key, -1));
    std::vector<int> tails;  // current row ending the smallest tail of each length
    std::vector<int> previous(places.size(), -1);
    for (int r = 0; r < int(places.size()); ++r) {
        if (places[size_t(r)] < 0)
            continue;
        auto it = std::lower_bound(tails.begin(), tails.end(), places[size_t(r)],
                                   [&](int t, int v) { return places[size_t(t)] < v; });
        if (it != tails.begin())
            previous[size_t(r)] = *(it - 1);
        if (it == tails.end())
            tails.push_back(r);
        else
            *it = r;
    }
    std::vector<char> stays(places.size(), 0);
    for (int r = tails.empty() ? -1 : tails.back(); r >= 0; r = previous[size_t(r)])
        stays[size_t(r)] = 1;
    for (int r = int(places.size()) - 1; r >= 0; --r) {
        if (stays[size_t(r)])
            continue;
        const int last = r;
        while (r > 0 && !stays[size_t(r - 1)])
            --r;
        removeRun(r, last);
    }
    // What is left is in the new order: the rest arrives in runs.
    int at = 0;
    for (int i = 0; i < next.size();) {
        if (at < m_keys.size() && m_keys[at] == nextKeys[i]) {
            ++at;
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < next.size() && (at >= m_keys.size() || m_keys[at] != nextKeys[end]))
            ++end;
        beginInsertRows({}, at, at + (end - i) - 1);
        m_rows.insert(at, end - i, Row());
        m_keys.insert(at, end - i, QString());
        for (int j = i; j < end; ++j, ++at) {
            m_rows[at] = next[j];
            m_keys[at] = nextKeys[j];
        }
        endInsertRows();
        i = end;
    }
    patch(next);
    if (count() != before)
        Q_EMIT countChanged();
}

void PatchedListModel::patch(QList<Row> &next)
{
    for (int r = 0; r < m_rows.size(); ++r) {
        Row &row = m_rows[r];
        if (row.isSharedWith(next[r]))
            continue;
        QList<int> changed;
        for (int k = 0; k < m_roleKeys.size(); ++k)
            if (row.value(m_roleKeys[k]) != next[r].value(m_roleKeys[k]))
                changed.append(Qt::UserRole + k);
        row = std::move(next[r]);
        if (!changed.isEmpty())
            Q_EMIT dataChanged(index(r), index(r), changed);
    }
}

}  // namespace qv
