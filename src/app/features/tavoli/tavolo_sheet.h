#pragma once
// The sheet of one table: its open bill as a snapshot of the local store, and the table's
// actions (a new order through the order entry, the bill request, the pre-bill, moving the bill
// to another table, closing the table paid or without payment), each an offline action. The
// destination picker of a move lists every other table, room by room.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "features/page/page_state.h"
#include "models/tavoli.h"
#include "models/user_site.h"

namespace qv {

class QvDialogRequest;

// The order entry of a table, awaited by the sheet: its page answers the TableOrder it sent
// (number 0 when queued), or nothing when left without sending.
using ComandaPageFactory =
    std::function<PageOpen(state::Container &container, const UserSite &site, const QString &tableId, const QString &tableLabel)>;
PageOpen comandaPage(state::Container &container, const UserSite &site, const QString &tableId, const QString &tableLabel);
extern const state::Provider<ComandaPageFactory> comandaPageProvider;

class TavoloSheetState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the tables screen")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool billRequested READ billRequested NOTIFY changed)
    // What the bill's place shows: "error", "loading", "free" or "bill".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    // [{header, lines: [{text, price}], note}]
    Q_PROPERTY(QVariantList orders READ orders NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(QString notice READ notice CONSTANT)
    Q_PROPERTY(QString billToggleLabel READ billToggleLabel NOTIFY changed)
    // The pre-bill, the move and the two closes: a loaded bill with orders.
    Q_PROPERTY(bool billActions READ billActions NOTIFY changed)
    Q_PROPERTY(QString closePaidLabel READ closePaidLabel NOTIFY changed)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)

public:
    TavoloSheetState(state::Container &container, UserSite site, SiteTable table, QString roomName, TablesConfig config,
                     QObject *parent = nullptr);
    ~TavoloSheetState() override;

    QString siteId() const { return m_site.id(); }
    QString tableId() const { return m_table.id(); }
    const SiteTable &table() const { return m_table; }
    const std::optional<TableBill> &bill() const { return m_bill; }

    QString title() const;
    QString subtitle() const;
    bool billRequested() const;
    QString body() const;
    QString loadError() const { return m_loadError; }
    QVariantList orders() const;
    QString total() const;
    QString notice() const;
    QString billToggleLabel() const;
    bool billActions() const { return m_bill && !m_bill->orders().isEmpty(); }
    QString closePaidLabel() const;
    static QColor red();
    static QColor green();

    // The request that shows the sheet: closing the sheet finishes it.
    void attach(QvDialogRequest *request);

    // Reloads the bill; also "Riprova".
    Q_INVOKABLE void load();
    Q_INVOKABLE void nuovaComanda();
    Q_INVOKABLE void setBill(bool requested);
    Q_INVOKABLE void toggleBill() { setBill(!billRequested()); }
    Q_INVOKABLE void stampaPreConto();
    Q_INVOKABLE void sposta();
    Q_INVOKABLE void chiudi(bool paid);

private:
    void snack(const QString &text) const;
    void setBusy(bool busy);
    void closeSheet();
    static QCoro::Task<void> loadSteps(QPointer<TavoloSheetState> self);
    static QCoro::Task<void> nuovaComandaSteps(QPointer<TavoloSheetState> self);
    static QCoro::Task<void> setBillSteps(QPointer<TavoloSheetState> self, bool requested);
    static QCoro::Task<void> preContoSteps(QPointer<TavoloSheetState> self);
    static QCoro::Task<void> spostaSteps(QPointer<TavoloSheetState> self);
    static QCoro::Task<void> chiudiSteps(QPointer<TavoloSheetState> self, bool paid);

    UserSite m_site;
    SiteTable m_table;
    QString m_roomName;
    TablesConfig m_config;
    std::optional<TableBill> m_bill;
    QString m_loadError;
    QPointer<QvDialogRequest> m_request;
};

// The destination picker of a move: the rooms of a map without the table being moved.
class SceltaTavoloState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the table sheet")
    Q_PROPERTY(QString title READ title CONSTANT)
    // [{title, rows: [{id, icon, title, stateLine, tone}]}]: only rooms that keep a table.
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
public:
    SceltaTavoloState(QList<SiteRoom> rooms, QString leaveOut, QString title, QObject *parent = nullptr);

    QString title() const { return m_title; }
    QVariantList sections() const;
    QString emptyText() const;
    // The table of a row's id, from the map given.
    std::optional<SiteTable> table(const QString &id) const;

private:
    QList<SiteRoom> m_rooms;
    QString m_leaveOut;
    QString m_title;
};

QUrl tavoloSheetUrl();
QVariantMap tavoloSheetProperties(TavoloSheetState *sheet);
QUrl sceltaTavoloSheetUrl();

}  // namespace qv
