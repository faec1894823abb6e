#pragma once
// The new-order sheet: a pickup order typed in by the shop's staff, created offline (written on
// the device at once and queued for the cloud), waiting a bounded time for the cloud's answer.

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/json_fwd.h"
#include "base/keyed_list_model.h"
#include "models/order.h"

namespace qv {

class QvDialogRequest;

// One line of the form.
struct ItemDraft {
    int key = 0;
    std::optional<ProductRow> product;
    QString name;
    double quantity = 1;
    QString unit = QStringLiteral("pezzo");
};

class ManualOrderSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the orders screen")
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY changed)
    Q_PROPERTY(QString dayLabel READ dayLabelText NOTIFY changed)
    Q_PROPERTY(bool hasCatalog READ hasCatalog CONSTANT)
    // "— libero —" first, then the products by name.
    Q_PROPERTY(QStringList productChoices READ productChoices CONSTANT)
    // key, choice (0: no product), name, qty, removable
    Q_PROPERTY(qv::KeyedListModel *lines READ lines CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
public:
    ManualOrderSheetState(state::Container &container, QString siteId, QList<ProductRow> catalog, QDate day,
                          QObject *parent = nullptr);

    QDate day() const { return m_day; }
    QString dayLabelText() const;
    bool hasCatalog() const { return !m_catalog.isEmpty(); }
    QStringList productChoices() const;
    KeyedListModel *lines() const { return m_lines; }
    const QList<ItemDraft> &drafts() const { return m_drafts; }
    bool saving() const { return m_saving; }
    QString saveLabel() const { return m_saving ? QStringLiteral("Salvataggio…") : QStringLiteral("Inserisci ordine"); }

    // 0 clears the product and keeps the line's name, unit and quantity; a product sets them.
    Q_INVOKABLE void chooseProduct(int key, int choice);
    Q_INVOKABLE void setLineName(int key, const QString &name);
    Q_INVOKABLE void stepLine(int key, int direction);
    Q_INVOKABLE void addLine();
    Q_INVOKABLE void removeLine(int key);
    Q_INVOKABLE void chooseDay();
    void setDay(QDate day);
    Q_INVOKABLE void save();

    // The lines sent: name, quantity on the grid, unit, the product's id when there is one.
    Json sentLines() const;

    void attach(QvDialogRequest *request);
    QCoro::Task<void> saveSteps();

Q_SIGNALS:
    void changed();

private:
    ItemDraft *draft(int key);
    void showLines();
    bool sheetShown() const;
    static QCoro::Task<void> chooseDaySteps(QPointer<ManualOrderSheetState> self);
    friend QCoro::Task<bool> openManualOrderSheet(QPointer<state::Container>, QString, QList<ProductRow>, QDate);

    QPointer<state::Container> m_container;
    QString m_siteId;
    QList<ProductRow> m_catalog;
    QDate m_day;
    QString m_name;
    QString m_phone;
    QString m_note;
    QList<ItemDraft> m_drafts;
    int m_nextKey = 1;
    bool m_saving = false;
    // The sheet closed while its save ran: the save ends the state.
    bool m_orphan = false;
    bool m_running = false;
    KeyedListModel *m_lines;
    QPointer<QvDialogRequest> m_request;
};

// Opens the sheet; true when an order was inserted (or queued).
QCoro::Task<bool> openManualOrderSheet(QPointer<state::Container> c, QString siteId, QList<ProductRow> catalog, QDate day);

QUrl manualOrderSheetUrl();

}  // namespace qv
