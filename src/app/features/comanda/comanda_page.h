#pragma once
// The waiter's order entry for one table: the orderable menu grouped by category with a search,
// the comanda composed line by line (dishes with options through the dish choice sheet), its
// summary sheet with the kitchen note, and the send through the offline action. The table sheet
// awaits the page: a sent comanda closes it with the TableOrder sent, anything else with nothing.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/json_fwd.h"
#include "base/keyed_list_model.h"
#include "base/stream.h"
#include "core/qv_dialogs.h"
#include "features/page/page_state.h"
#include "models/tavoli.h"
#include "models/user_site.h"
#include "printing/print_layout.h"

namespace qv {


// One line of a comanda, changed in place while the comanda is composed.
struct Riga {
    MenuOrderableItem dish;
    qint64 quantity = 1;
    std::optional<MenuChoiceOption> size = {};
    QList<MenuChoiceOption> extras = {};
    QStringList removals = {};
    std::optional<QString> note = {};

    std::optional<qint64> unitPriceCents() const { return dish.unitPriceCents(size, extras); }
    bool hasChoices() const { return size.has_value() || !extras.isEmpty() || !removals.isEmpty(); }
    // The label of the choices, by the rule of a stored order line.
    std::optional<QString> sceltaLabel() const;
    bool isPlain() const { return !hasChoices() && (!note || note->isEmpty()); }

    // The line as stored in the local order row, under the line id `id`.
    Json toLocalRow(const QString &id) const;
    // The line as sent in the operation's payload.
    Json toPayload() const;
    PrintLine toPrintLine() const;
};

// `unit` times `quantity`, kept within range.
qint64 timesClamped(qint64 unit, qint64 quantity);

// The outcome told on the snack bar when nobody else tells it: the table sheet is gone.
QString sentComandaText(qint64 number, bool hubConnected, const QString &tableLabel);

class ComandaPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the table sheet")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString sheetTitle READ sheetTitle CONSTANT)
    // What the body shows: "loading", "error", "empty" (no orderable dish), "none" (nothing
    // matches the search) or "list".
    Q_PROPERTY(QString view READ view NOTIFY menuChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY menuChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY menuChanged)
    // Rows: key, kind ("label" or "tile"), label, first; name, subtitle, photo, count, icon, dish.
    Q_PROPERTY(qv::KeyedListModel *tiles READ tiles CONSTANT)
    // The summary's lines: key, quantity, name, scelta, note, price.
    Q_PROPERTY(qv::KeyedListModel *lines READ linesModel CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY comandaChanged)
    Q_PROPERTY(QString barText READ barText NOTIFY comandaChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY comandaChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY comandaChanged)
    Q_PROPERTY(bool summaryEnabled READ summaryEnabled NOTIFY comandaChanged)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY comandaChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY comandaChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)

public:
    ComandaPageState(state::Container &container, UserSite site, QString tableId, QString tableLabel, QObject *parent = nullptr);
    ~ComandaPageState() override;

    QString title() const;
    QString sheetTitle() const;
    QString view() const;
    QString loadError() const { return m_loadError; }
    QString search() const { return m_search; }
    void setSearch(const QString &text);
    KeyedListModel *tiles() const { return m_tiles; }
    KeyedListModel *linesModel() const { return m_lineRows; }
    bool empty() const { return m_lineList.isEmpty(); }
    QString barText() const;
    QString totalText() const;
    bool sending() const { return m_sending; }
    bool summaryEnabled() const { return !empty() && !m_sending; }
    bool sendEnabled() const { return !empty() && !m_sending; }
    QString sendLabel() const;
    QString note() const { return m_note; }
    void setNote(const QString &note);

    // The dishes of the menu that match the search, in catalogue order.
    QList<MenuOrderableItem> matchingDishes() const;
    // The menu as shown: section labels and dish tiles, in order.
    QList<KeyedListModel::Row> groupedTiles() const;
    QList<Riga> lines() const;
    qint64 countFor(const QString &dishId) const;
    qint64 totVoci() const;
    qint64 totCents() const;
    // The summary sheet while it is open.
    QvDialogRequest *summarySheet() const { return m_summary; }

    // A plain dish raises its plain line; a dish with options opens the dish choice sheet.
    void add(const MenuOrderableItem &dish);
    // The dish at `index` of the shown menu.
    Q_INVOKABLE void addDish(int index);
    Q_INVOKABLE void riepilogo();
    Q_INVOKABLE void minus(int key);
    Q_INVOKABLE void plus(int key);
    Q_INVOKABLE void editNote(int key);
    Q_INVOKABLE void invia();
    Q_INVOKABLE void retry();

    // Not while a send waits: its outcome must reach the waiter.
    bool mayLeave() override { return !m_sending; }
    void pageClosed() override;

Q_SIGNALS:
    void menuChanged();
    void comandaChanged();
    void noteChanged();

private:
    struct Line {
        int key;
        Riga riga;
    };
    struct Send;

    void readMenu();
    void rebuildTiles();
    void comandaEdited();
    int indexOfKey(int key) const;
    void append(Riga riga);
    static QCoro::Task<void> chooseSteps(QPointer<ComandaPageState> self, MenuOrderableItem dish);
    static QCoro::Task<void> summarySteps(QPointer<ComandaPageState> self);
    static QCoro::Task<void> noteSteps(QPointer<ComandaPageState> self, int key);
    static QCoro::Task<void> sendSteps(std::shared_ptr<Send> send);

    UserSite m_site;
    QString m_tableId;
    QString m_tableLabel;
    Subscription m_menuWatch;
    std::optional<QList<MenuOrderableItem>> m_menu;
    QString m_loadError;
    QString m_search;
    QList<MenuOrderableItem> m_shown;
    QList<Line> m_lineList;
    int m_nextKey = 1;
    QString m_note;
    bool m_sending = false;
    QPointer<QvDialogRequest> m_summary;
    KeyedListModel *m_tiles;
    KeyedListModel *m_lineRows;
};

// The order entry of a table, as the table sheet awaits it.
PageOpen comandaEntryPage(state::Container &container, const UserSite &site, const QString &tableId, const QString &tableLabel);

}  // namespace qv
