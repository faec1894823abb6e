#pragma once
// "Ordini": a shop's pickup and delivery orders of one day on a board, with their status and
// paid flag (offline: the local store changes at once and the cloud hears it when it can); the
// day's production totals; the product catalogue. Line editing, the internal note, moving the
// pickup, deleting a closed order and the catalogue's changes are direct calls of the cloud.

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/keyed_list_model.h"
#include "features/page/page_state.h"
#include "models/order.h"
#include "models/user_site.h"
#include "state/shop_keys.h"

namespace qv {

class OrdersPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // 0 "Bacheca", 1 "Produzione", 2 "Catalogo".
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString fabLabel READ fabLabel NOTIFY tabChanged)
    Q_PROPERTY(QString fabIcon READ fabIcon NOTIFY tabChanged)
    // The board's width, bound by the page: it sets the number of columns.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY boardChanged)
    // One text filters the board and the catalogue.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)

    // The day bar.
    Q_PROPERTY(bool todayChosen READ todayChosen NOTIFY dayChanged)
    Q_PROPERTY(bool tomorrowChosen READ tomorrowChosen NOTIFY dayChanged)
    Q_PROPERTY(QString dayButtonLabel READ dayButtonLabel NOTIFY dayChanged)

    // The board.
    Q_PROPERTY(bool boardLoading READ boardLoading NOTIFY boardChanged)
    Q_PROPERTY(bool boardHasValue READ boardHasValue NOTIFY boardChanged)
    Q_PROPERTY(QString boardError READ boardError NOTIFY boardChanged)
    // Empty while cards are shown.
    Q_PROPERTY(QString boardEmptyText READ boardEmptyText NOTIFY boardChanged)
    Q_PROPERTY(int columnCount READ columnCount NOTIFY boardChanged)
    // The cards in the view's order, each dealt in turn to a column: a card keeps its row (and
    // its delegate) while its order is unchanged, even when another order shifts it to another
    // column. Each card row: id, orderId, column, place, title, phone, address, delivery, paid,
    // statusLabel, statusColor, lines, editLines, note, total, editable, editing, paidLabel,
    // open, nextLabel, nextStatus, deletable.
    Q_PROPERTY(qv::KeyedListModel *cards READ cards CONSTANT)
    Q_PROPERTY(QString editingId READ editingId NOTIFY boardChanged)
    // The badges "Consegna" and "Pagato".
    Q_PROPERTY(QColor deliveryColor READ deliveryColor CONSTANT)
    Q_PROPERTY(QColor paidColor READ paidColor CONSTANT)

    // The production list.
    Q_PROPERTY(bool productionLoading READ productionLoading NOTIFY productionChanged)
    Q_PROPERTY(bool productionHasValue READ productionHasValue NOTIFY productionChanged)
    Q_PROPERTY(QString productionError READ productionError NOTIFY productionChanged)
    Q_PROPERTY(bool productionEmpty READ productionEmpty NOTIFY productionChanged)
    Q_PROPERTY(QString productionCount READ productionCount NOTIFY productionChanged)
    // id, qty, name
    Q_PROPERTY(qv::KeyedListModel *productionLines READ productionLines CONSTANT)

    // The catalogue.
    Q_PROPERTY(bool catalogLoading READ catalogLoading NOTIFY catalogChanged)
    Q_PROPERTY(bool catalogHasValue READ catalogHasValue NOTIFY catalogChanged)
    Q_PROPERTY(QString catalogError READ catalogError NOTIFY catalogChanged)
    Q_PROPERTY(QString catalogEmptyText READ catalogEmptyText NOTIFY catalogChanged)
    // id, productId, title, subtitle, active
    Q_PROPERTY(qv::KeyedListModel *products READ products CONSTANT)

public:
    static constexpr double kMinColumnWidth = 430;

    OrdersPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~OrdersPageState() override;

    QString siteId() const { return m_site.id(); }
    const QDateTime &day() const { return m_day; }
    OrdersKey key() const;
    ProductionKey productionKey() const;

    int tab() const { return m_tab; }
    void setTab(int tab);
    QString fabLabel() const;
    QString fabIcon() const;
    double width() const { return m_width; }
    void setWidth(double width);
    QString query() const { return m_query; }
    void setQuery(const QString &query);

    bool todayChosen() const;
    bool tomorrowChosen() const;
    QString dayButtonLabel() const;

    bool boardLoading() const;
    bool boardHasValue() const { return m_orders.has_value(); }
    QString boardError() const { return m_boardError; }
    QString boardEmptyText() const;
    int columnCount() const { return m_columnCount; }
    KeyedListModel *cards() const { return m_cards; }
    // The cards of one column, top to bottom.
    QList<KeyedListModel::Row> columnCards(int column) const;
    QString editingId() const { return m_editingId.value_or(QString()); }
    static QColor deliveryColor();
    static QColor paidColor();

    bool productionLoading() const;
    bool productionHasValue() const { return m_summary.has_value(); }
    QString productionError() const { return m_productionError; }
    bool productionEmpty() const { return m_summary && m_summary->lines().isEmpty(); }
    QString productionCount() const;
    KeyedListModel *productionLines() const { return m_productionLines; }

    bool catalogLoading() const;
    bool catalogHasValue() const { return m_catalog.has_value(); }
    QString catalogError() const { return m_catalogError; }
    QString catalogEmptyText() const;
    KeyedListModel *products() const { return m_products; }

    // The day bar.
    Q_INVOKABLE void chooseToday();
    Q_INVOKABLE void chooseTomorrow();
    Q_INVOKABLE void chooseDay();
    void setDay(const QDateTime &day);

    // The card's actions.
    Q_INVOKABLE void setStatus(const QString &orderId, const QString &status);
    // "Annulla": at once, without a question.
    Q_INVOKABLE void cancelOrder(const QString &orderId);
    Q_INVOKABLE void togglePaid(const QString &orderId);
    Q_INVOKABLE void deleteOrder(const QString &orderId);
    Q_INVOKABLE void toggleEditing(const QString &orderId);

    // Line editing: direct calls, then the board reloads.
    Q_INVOKABLE void incItem(const QString &orderId, const QString &itemId, int direction);
    Q_INVOKABLE void removeItem(const QString &orderId, const QString &itemId);
    Q_INVOKABLE void addItemDialog(const QString &orderId);
    Q_INVOKABLE void rescheduleOrder(const QString &orderId);
    Q_INVOKABLE void editNoteDialog(const QString &orderId);

    // The catalogue.
    Q_INVOKABLE void editProduct(const QString &productId);
    Q_INVOKABLE void deleteProduct(const QString &productId);

    // The floating button of the current tab.
    Q_INVOKABLE void fabClicked();
    Q_INVOKABLE void newOrder();

    Q_INVOKABLE void reloadBoard();
    Q_INVOKABLE void reloadProduction();
    Q_INVOKABLE void reloadCatalog();

    void pageClosed() override;

Q_SIGNALS:
    void tabChanged();
    void queryChanged();
    void dayChanged();
    void boardChanged();
    void productionChanged();
    void catalogChanged();

private:
    QDateTime now() const;
    void watchDay();
    void watchCatalog();
    void readBoard();
    void dealCards();
    void readProduction();
    void readCatalog();
    void showCatalogRows();
    const OrderRow *order(const QString &id) const;
    std::optional<ProductRow> catalogProduct(const QString &id) const;

    // Waits for a direct call of the cloud: a failure is said on the snack bar, a success reloads.
    static QCoro::Task<void> answered(QPointer<OrdersPageState> self, QCoro::Task<void> call, void (OrdersPageState::*reload)());
    static QCoro::Task<void> writeSteps(QPointer<OrdersPageState> self, QString orderId, QString status,
                                        std::optional<bool> paid);
    static QCoro::Task<void> deleteSteps(QPointer<OrdersPageState> self, QString orderId);
    static QCoro::Task<void> chooseDaySteps(QPointer<OrdersPageState> self);
    static QCoro::Task<void> incSteps(QPointer<OrdersPageState> self, QString orderId, OrderItemRow item, int direction);
    static QCoro::Task<void> removeItemSteps(QPointer<OrdersPageState> self, QString orderId, QString itemId);
    static QCoro::Task<void> addItemSteps(QPointer<OrdersPageState> self, QString orderId);
    static QCoro::Task<void> rescheduleSteps(QPointer<OrdersPageState> self, OrderRow order);
    static QCoro::Task<void> noteSteps(QPointer<OrdersPageState> self, OrderRow order);
    static QCoro::Task<void> productSteps(QPointer<OrdersPageState> self, std::optional<ProductRow> product);
    static QCoro::Task<void> deleteProductSteps(QPointer<OrdersPageState> self, ProductRow product);
    static QCoro::Task<void> newOrderSteps(QPointer<OrdersPageState> self);

    UserSite m_site;
    int m_tab = 0;
    double m_width = 0;
    QString m_query;
    QDateTime m_day;
    std::optional<QString> m_editingId;

    Subscription m_boardWatch;
    std::optional<QList<OrderRow>> m_orders;
    QString m_boardError;
    int m_columnCount = 1;
    KeyedListModel *m_cards;
    // The card of each order of the day, kept while its order's revision and editing stay.
    struct Card {
        quint64 dealing = 0;  // the last dealing that saw its order
        quint64 revision = 0;
        bool editing = false;
        int column = -1;
        int place = -1;
        KeyedListModel::Row row;
    };
    QHash<QString, Card> m_dealt;
    quint64 m_dealing = 0;

    Subscription m_productionWatch;
    std::optional<ProductionSummary> m_summary;
    QString m_productionError;
    KeyedListModel *m_productionLines;

    Subscription m_catalogWatch;
    std::optional<QList<ProductRow>> m_catalog;
    QString m_catalogError;
    KeyedListModel *m_products;
};

// The orders screen of `site`, ready to push.
PageOpen ordersPage(state::Container &container, const UserSite &site);

}  // namespace qv
