#pragma once
// The sheet that creates a customer card or edits one: name, phone, e-mail and note. Only the
// name is required; the cloud judges the rest.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/qv_dialogs.h"
#include "features/page/page_state.h"
#include "models/cliente.h"
#include "models/user_site.h"

namespace qv {

class CustomerSheetState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the customer book")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY fieldsChanged)
    Q_PROPERTY(bool editing READ editing CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    // The fields start from `row` when one is given: its phone with one "+" in front.
    CustomerSheetState(state::Container &container, UserSite site, std::optional<ClienteRow> row, QObject *parent = nullptr);
    ~CustomerSheetState() override;

    QString name() const { return m_name; }
    void setName(const QString &v) { set(m_name, v); }
    QString phone() const { return m_phone; }
    void setPhone(const QString &v) { set(m_phone, v); }
    QString email() const { return m_email; }
    void setEmail(const QString &v) { set(m_email, v); }
    QString note() const { return m_note; }
    void setNote(const QString &v) { set(m_note, v); }
    bool editing() const { return m_row.has_value(); }
    QString title() const;
    QString saveLabel() const;
    bool saving() const { return m_saving; }

    // The request that shows the sheet: a saved card closes it with true.
    void attach(QvDialogRequest *request);
    // Creates or updates the card; an empty name does nothing, nor does a press while saving.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void fieldsChanged();
    void savingChanged();

private:
    void set(QString &field, const QString &value);
    static QCoro::Task<void> saveSteps(QPointer<CustomerSheetState> self);

    UserSite m_site;
    std::optional<ClienteRow> m_row;
    QString m_name;
    QString m_phone;
    QString m_email;
    QString m_note;
    bool m_saving = false;
    QPointer<QvDialogRequest> m_request;
};

QUrl customerSheetUrl();

// Opens the sheet for `row` (none: a new card) and answers whether it saved the card.
QCoro::Task<bool> openCustomerSheet(state::Container &container, UserSite site, std::optional<ClienteRow> row,
                                    PageState *host);

}  // namespace qv
