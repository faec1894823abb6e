#pragma once
// The local-first views that screens show as lists, as keyed list models: each new value of
// the source is turned into rows and applied as a difference, so a change of one row updates
// that row alone and a list keeps its scroll position and delegates through every refresh.

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "base/container.h"
#include "base/keyed_list_model.h"
#include "state/booking_keys.h"
#include "state/restaurant_keys.h"
#include "state/shop_keys.h"

namespace qv {

// A record (Q_GADGET) as a row: one entry per property; records and lists of records inside it
// become maps and lists of maps, which compare by value.
KeyedListModel::Row gadgetRow(const QMetaObject &meta, const void *gadget);
QList<QByteArray> gadgetRoles(const QMetaObject &meta);

template<typename G>
KeyedListModel::Row gadgetRow(const G &gadget)
{
    return gadgetRow(G::staticMetaObject, &gadget);
}

template<typename G>
QList<KeyedListModel::Row> gadgetRows(const QList<G> &gadgets)
{
    QList<KeyedListModel::Row> rows;
    rows.reserve(gadgets.size());
    for (const G &g : gadgets)
        rows.append(gadgetRow(g));
    return rows;
}

// Follows one instance of a source for as long as it lives; a loading or failed state keeps
// the rows last shown.
class ViewListModel : public KeyedListModel {
    Q_OBJECT
public:
    template<typename T>
    ViewListModel(state::Container &container, state::Key<state::AsyncTag, T> key, QList<QByteArray> roles,
                  std::function<QList<Row>(const T &)> toRows, QObject *parent = nullptr)
        : KeyedListModel(std::move(roles), "id", parent)
    {
        auto apply = [this, c = &container, key, toRows = std::move(toRows)] {
            const state::AsyncValue<T> v = c->read(key);
            if (v.hasValue())
                setRows(toRows(v.value()));
        };
        m_subscription = container.listen(key, apply);
        apply();
    }

private:
    Subscription m_subscription;
};

// The tables of the room map, in room order then label order; with a room id only that room's.
std::unique_ptr<ViewListModel> tablesListModel(state::Container &container, QString siteId,
                                               std::optional<QString> roomId = std::nullopt, QObject *parent = nullptr);
std::unique_ptr<ViewListModel> tableOrdersListModel(state::Container &container, TableOrdersKey key, QObject *parent = nullptr);
std::unique_ptr<ViewListModel> ticketsListModel(state::Container &container, QString siteId, QObject *parent = nullptr);
std::unique_ptr<ViewListModel> shopOrdersListModel(state::Container &container, OrdersKey key, QObject *parent = nullptr);
std::unique_ptr<ViewListModel> agendaListModel(state::Container &container, AgendaKey key, QObject *parent = nullptr);
std::unique_ptr<ViewListModel> reservationsListModel(state::Container &container, AgendaKey key, QObject *parent = nullptr);

}  // namespace qv
