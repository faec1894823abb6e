#pragma once
// "Ordini al tavolo": the room map with the live state of every table, and the table orders
// with their status actions, side by side from 900 pixels wide, else as two tabs. Everything is
// read from the local store; the only write is an order's status. A tap on a table opens its
// sheet; the printer icon opens the station page behind the workstation lock.

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/keyed_list_model.h"
#include "features/page/page_state.h"
#include "models/tavoli.h"
#include "models/user_site.h"
#include "state/data_providers.h"

namespace qv {

class TavoliPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // The page's width, bound by the page: from 900 the panes stand side by side.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
    // 0 "Mappa", 1 "Comande" (narrow only).
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY layoutChanged)

    // The map pane.
    Q_PROPERTY(bool mapLoading READ mapLoading NOTIFY mapChanged)
    Q_PROPERTY(bool mapHasValue READ mapHasValue NOTIFY mapChanged)
    Q_PROPERTY(QString mapError READ mapError NOTIFY mapChanged)
    Q_PROPERTY(bool noRooms READ noRooms NOTIFY mapChanged)
    // The room chips (id, label, selected), none with fewer than two rooms: a choice changes
    // two rows, not the list.
    Q_PROPERTY(qv::KeyedListModel *roomChips READ roomChips CONSTANT)
    // The shown room's floor plan address; empty without one.
    Q_PROPERTY(QString floorplan READ floorplan NOTIFY mapChanged)
    Q_PROPERTY(bool roomWithoutTables READ roomWithoutTables NOTIFY mapChanged)
    // The shown room's chips, by their place in the room: slot, id, label, secondLine, x, y
    // (percent), radius, border, fill, bill, opacity.
    Q_PROPERTY(qv::KeyedListModel *tables READ tables CONSTANT)
    // [{label, border, fill}]
    Q_PROPERTY(QVariantList legend READ legend CONSTANT)
    Q_PROPERTY(QString summary READ summary NOTIFY mapChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY mapChanged)
    Q_PROPERTY(QColor noticeColor READ noticeColor CONSTANT)
    Q_PROPERTY(QColor planBackground READ planBackground CONSTANT)
    Q_PROPERTY(QColor planLine READ planLine CONSTANT)

    // The orders pane.
    Q_PROPERTY(bool running READ running NOTIFY ordersChanged)
    Q_PROPERTY(QString dayButtonLabel READ dayButtonLabel NOTIFY ordersChanged)
    Q_PROPERTY(bool ordersLoading READ ordersLoading NOTIFY ordersChanged)
    Q_PROPERTY(bool ordersHasValue READ ordersHasValue NOTIFY ordersChanged)
    Q_PROPERTY(QString ordersError READ ordersError NOTIFY ordersChanged)
    Q_PROPERTY(QString ordersEmptyText READ ordersEmptyText NOTIFY ordersChanged)
    // One card per order: id (and orderId), number, title, sourceLabel, sourceColor, statusLabel,
    // statusColor, lines, note, total, open, nextLabel, nextStatus.
    Q_PROPERTY(qv::KeyedListModel *orders READ orders CONSTANT)

public:
    static constexpr int kTickMs = 25000;
    static constexpr double kWideFrom = 900;
    static constexpr int kChipSize = 54;

    TavoliPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~TavoliPageState() override;

    const UserSite &site() const { return m_site; }
    QString siteId() const { return m_site.id(); }
    TableOrdersKey ordersKey() const { return {m_day, m_site.id()}; }

    bool wide() const { return m_wide; }
    int tab() const { return m_tab; }
    void setTab(int tab);
    double width() const { return m_width; }
    void setWidth(double width);

    bool mapLoading() const;
    bool mapHasValue() const { return m_map.has_value(); }
    QString mapError() const { return m_mapError; }
    bool noRooms() const { return m_map && m_map->rooms().isEmpty(); }
    KeyedListModel *roomChips() const { return m_roomChips; }
    // The shown room: the selected one, else the first; none without rooms.
    const SiteRoom *shownRoom() const;
    QString floorplan() const;
    bool roomWithoutTables() const;
    KeyedListModel *tables() const { return m_tables; }
    QVariantList legend() const;
    QString summary() const;
    QString notice() const;
    static QColor noticeColor();
    static QColor planBackground();
    static QColor planLine();

    bool running() const { return !m_day.has_value(); }
    std::optional<QString> day() const { return m_day; }
    QString dayButtonLabel() const;
    bool ordersLoading() const;
    bool ordersHasValue() const { return m_orderList.has_value(); }
    QString ordersError() const { return m_ordersError; }
    QString ordersEmptyText() const;
    KeyedListModel *orders() const { return m_orders; }

    // The periodic refresh: the map, and the orders while they are seen. Nothing while the page
    // is not seen.
    Q_INVOKABLE void tick();
    QTimer *refreshTimer() { return &m_timer; }

    Q_INVOKABLE void chooseRoom(const QString &roomId);
    // The sheet of a table of the shown room; the map and the orders reload when it closes.
    Q_INVOKABLE void openTable(const QString &tableId);
    Q_INVOKABLE void setStatus(const QString &orderId, const QString &status);
    // Asks first; only a yes cancels.
    Q_INVOKABLE void annulla(const QString &orderId);
    // "In corso": the running orders.
    Q_INVOKABLE void showRunning();
    // The date picker: a day from 90 days back to today.
    Q_INVOKABLE void chooseDay();
    void setDay(std::optional<QString> day);
    Q_INVOKABLE void openPrinters();
    Q_INVOKABLE void reloadMap();
    Q_INVOKABLE void reloadOrders();

    void pageClosed() override;

Q_SIGNALS:
    void layoutChanged();
    void mapChanged();
    void ordersChanged();

private:
    void readMap();
    void readOrders();
    void watchOrders();
    void followActive();
    const TableOrder *order(const QString &id) const;
    static QCoro::Task<void> openTableSteps(QPointer<TavoliPageState> self, SiteTable table, QString roomName,
                                            TablesConfig config);
    static QCoro::Task<void> setStatusSteps(QPointer<TavoliPageState> self, QString orderId, QString status);
    static QCoro::Task<void> annullaSteps(QPointer<TavoliPageState> self, QString orderId, qint64 number);
    static QCoro::Task<void> chooseDaySteps(QPointer<TavoliPageState> self);
    static QCoro::Task<void> printersSteps(QPointer<TavoliPageState> self);

    UserSite m_site;
    double m_width = 0;
    bool m_wide = false;
    int m_tab = 0;
    QTimer m_timer;
    bool m_wasActive = true;

    Subscription m_mapWatch;
    std::optional<TablesMapView> m_map;
    QString m_mapError;
    std::optional<QString> m_roomId;
    KeyedListModel *m_tables;
    KeyedListModel *m_roomChips;

    std::optional<QString> m_day;
    Subscription m_ordersWatch;
    std::optional<QList<TableOrder>> m_orderList;
    QString m_ordersError;
    KeyedListModel *m_orders;
};

// The tables screen of `site`, ready to push.
PageOpen tavoliPage(state::Container &container, const UserSite &site);

}  // namespace qv
