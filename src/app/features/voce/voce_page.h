#pragma once
// The site's phone line: a keypad, the call log, the customers and the device's address book,
// each calling from the site's number through startVoceOutboundCall.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/keyed_list_model.h"
#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "features/voce/voce_address_book.h"
#include "models/cliente.h"
#include "models/user_site.h"
#include "models/voce.h"

namespace qv {

// A call's duration in whole seconds: "59s", "1m 0s", "60m 0s".
QString voceDurationLabel(qint64 seconds);

// A number as typed or stored, with only its digits and "+" kept.
QString dialableNumber(const QString &typed);

// A call's status chip, the call log's and the call page's alike: its label and colour.
struct VoceCallStatus {
    QString label;
    QString colour;
};
VoceCallStatus voceCallStatus(bool live, const std::optional<QString> &outcome);

// One row of the call log as the list draws it.
KeyedListModel::Row callTileRow(const VoceCallRow &call);

class VocePageState;

// Places a call from the site's number: confirms it, asks the cloud, joins the room. Without
// a media stack it asks nothing of the cloud and says calls are coming. Never fails.
QCoro::Task<void> startVoceOutboundCall(QPointer<VocePageState> screen, QString number, QString siteId,
                                        std::optional<QString> displayName = std::nullopt);

class VocePageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    // Keypad
    Q_PROPERTY(QString number READ number NOTIFY numberChanged)
    Q_PROPERTY(QVariantList keys READ keys CONSTANT)
    // Recent calls: "progress", "error", "list" or "empty".
    Q_PROPERTY(QString callsView READ callsView NOTIFY callsChanged)
    Q_PROPERTY(QString callsError READ callsError NOTIFY callsChanged)
    Q_PROPERTY(qv::KeyedListModel *calls READ calls CONSTANT)
    // Customers
    Q_PROPERTY(QString customerQuery READ customerQuery WRITE setCustomerQuery NOTIFY customersChanged)
    Q_PROPERTY(QString customersView READ customersView NOTIFY customersChanged)
    Q_PROPERTY(QString customersError READ customersError NOTIFY customersChanged)
    Q_PROPERTY(QString customersEmpty READ customersEmpty NOTIFY customersChanged)
    Q_PROPERTY(qv::KeyedListModel *customers READ customers CONSTANT)
    // Address book: "progress", "denied", "empty" or "list".
    Q_PROPERTY(QString contactQuery READ contactQuery WRITE setContactQuery NOTIFY contactsChanged)
    Q_PROPERTY(QString contactsView READ contactsView NOTIFY contactsChanged)
    Q_PROPERTY(QString contactsEmpty READ contactsEmpty NOTIFY contactsChanged)
    Q_PROPERTY(qv::KeyedListModel *contacts READ contacts CONSTANT)
public:
    static constexpr int kMaxTyped = 18;

    VocePageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~VocePageState() override;

    const UserSite &site() const { return m_site; }
    bool isShown() const { return shown(); }
    state::Container *container() const { return m_container; }

    int tab() const { return m_tab; }
    void setTab(int tab);

    QString number() const { return m_number; }
    QVariantList keys() const;
    Q_INVOKABLE void append(const QString &key);
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void call();

    QString callsView() const { return m_calls.view(m_callRows->rowCount() == 0); }
    QString callsError() const { return m_calls.errorText(); }
    KeyedListModel *calls() const { return m_callRows; }
    Q_INVOKABLE void reloadCalls();
    Q_INVOKABLE void openCall(const QString &callId);
    Q_INVOKABLE void recall(const QString &callId);

    QString customerQuery() const { return m_customerQuery; }
    void setCustomerQuery(const QString &text);
    QString customersView() const { return m_customers.view(m_customerRows->rowCount() == 0); }
    QString customersError() const { return m_customers.errorText(); }
    QString customersEmpty() const;
    KeyedListModel *customers() const { return m_customerRows; }
    Q_INVOKABLE void reloadCustomers();
    Q_INVOKABLE void callCustomer(const QString &id);

    QString contactQuery() const { return m_contactQuery; }
    void setContactQuery(const QString &text);
    QString contactsView() const;
    QString contactsEmpty() const;
    KeyedListModel *contacts() const { return m_contactRows; }
    // Asks for the address book again ("Consenti l'accesso"); the first time the tab shows too.
    Q_INVOKABLE void loadContacts();
    Q_INVOKABLE void callContact(int index);
    // The chooser of a contact with two or more numbers: the number picked, none when closed.
    QCoro::Task<std::optional<QString>> chooseNumber(AddressBookContact contact);

    // "Centralino": the line's configuration.
    Q_INVOKABLE void openConfig();
    void pageClosed() override;

Q_SIGNALS:
    void tabChanged();
    void numberChanged();
    void callsChanged();
    void customersChanged();
    void contactsChanged();

private:
    void refreshCalls();
    void refreshCustomers();
    void refreshContacts();
    QCoro::Task<void> readAddressBook();
    QCoro::Task<void> dialContact(AddressBookContact contact);

    UserSite m_site;
    int m_tab = 0;
    QString m_number;
    ShownAnswer<QList<VoceCallRow>> m_calls;
    KeyedListModel *m_callRows;
    QList<VoceCallRow> m_callList;
    QString m_customerQuery;
    ShownAnswer<QList<ClienteRow>> m_customers;
    KeyedListModel *m_customerRows;
    QList<ClienteRow> m_customerList;
    bool m_contactsStarted = false;
    bool m_contactsLoading = true;
    bool m_contactsDenied = false;
    QList<AddressBookContact> m_allContacts;
    QList<AddressBookContact> m_shownContacts;
    QString m_contactQuery;
    KeyedListModel *m_contactRows;
};

PageOpen vocePage(state::Container &container, const UserSite &site);

}  // namespace qv
