#pragma once
// The requests sent through the site's contact form: the count still to read, a status filter
// and a search on the device, each card opening its request.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "base/keyed_list_model.h"
#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "models/contact.h"
#include "models/user_site.h"

namespace qv {

// The four statuses of a request, in the order of their chips.
const QStringList &contactStatuses();

// The header's line for `unread` requests still to read.
QString contactsSubtitle(int unread);

// One card as the list draws it: {id, name, day, message, unread, statusLabel, statusColor}.
KeyedListModel::Row contactCardRow(const ContactRow &row);

class ContactsTabState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY listChanged)
    // [{key, label, selected}]: "Tutte" (key "") first, then one per status.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY filterChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // What fills the list area: "progress", "error", "list" or "empty".
    Q_PROPERTY(QString view READ view NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(bool reloading READ reloading NOTIFY listChanged)
    Q_PROPERTY(qv::KeyedListModel *requests READ requests CONSTANT)
public:
    ContactsTabState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~ContactsTabState() override;

    const UserSite &site() const { return m_site; }
    // The requests still to read over the whole list, whatever the filter; 0 without a list.
    int unread() const;
    QString subtitle() const { return contactsSubtitle(unread()); }
    const std::optional<QString> &filter() const { return m_filter; }
    QVariantList chips() const;
    QString query() const { return m_query; }
    void setQuery(const QString &text);
    QString view() const { return m_answer.view(m_shown.isEmpty()); }
    QString errorText() const { return m_answer.errorText(); }
    bool reloading() const { return m_answer.reloading(); }
    KeyedListModel *requests() const { return m_rows; }
    // The requests the list shows, in the server's order.
    const QList<ContactRow> &listed() const { return m_shown; }

    // A chip: its status, or "" for "Tutte".
    Q_INVOKABLE void chooseFilter(const QString &key);
    // "Riprova" and the pull-down.
    Q_INVOKABLE void reload();
    // The detail page of the shown request `id` goes on the page's stack.
    Q_INVOKABLE void open(const QString &id);
    void pageClosed() override;

Q_SIGNALS:
    void filterChanged();
    void queryChanged();
    void listChanged();

private:
    void refresh();

    UserSite m_site;
    std::optional<QString> m_filter;
    QString m_query;
    ShownAnswer<QList<ContactRow>> m_answer;
    QList<ContactRow> m_shown;
    KeyedListModel *m_rows;
};

// The requests of `site`, ready to push.
PageOpen contactsTab(state::Container &container, const UserSite &site);

}  // namespace qv
