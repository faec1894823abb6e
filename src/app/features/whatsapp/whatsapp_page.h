#pragma once
// The site's WhatsApp inbox: the cloud's conversations, filtered on the device by name or
// number, each row opening its chat. It reloads when pulled down, on "Riprova", after every
// read of a chat and on a "wa" push; nothing polls.

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "base/keyed_list_model.h"
#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "models/user_site.h"
#include "models/wa.h"

namespace qv {

// The local hour and minute of a time, "HH:mm".
QString hhmm(const QDateTime &time);

// One row of the inbox as the list draws it: {id, title, preview, badge, time}. `preview` is
// empty without a last message ("Tu: " in front of the business's own); `badge` holds the
// unread count from 1 up, else `time` the hour of the last message.
KeyedListModel::Row convTileRow(const WaConversation &conversation);

class WhatsappPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // What fills the list area: "progress", "error", "list" or "empty".
    Q_PROPERTY(QString view READ view NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    // A reload is on its way (the list, or the error, stays until it answers).
    Q_PROPERTY(bool reloading READ reloading NOTIFY listChanged)
    Q_PROPERTY(qv::KeyedListModel *conversations READ conversations CONSTANT)
public:
    WhatsappPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~WhatsappPageState() override;

    const UserSite &site() const { return m_site; }
    QString query() const { return m_query; }
    void setQuery(const QString &text);
    QString view() const { return m_answer.view(m_shown.isEmpty()); }
    QString errorText() const { return m_answer.errorText(); }
    QString emptyText() const;
    bool reloading() const { return m_answer.reloading(); }
    KeyedListModel *conversations() const { return m_rows; }
    // The conversations the list shows, in the server's order.
    const QList<WaConversation> &listed() const { return m_shown; }

    // "Riprova" and the pull-down: the inbox asks the cloud again.
    Q_INVOKABLE void reload();
    // The chat of the shown conversation `id` goes on the page's stack.
    Q_INVOKABLE void open(const QString &id);
    void pageClosed() override;

Q_SIGNALS:
    void queryChanged();
    void listChanged();

private:
    void refresh();

    UserSite m_site;
    QString m_query;
    ShownAnswer<QList<WaConversation>> m_answer;
    QList<WaConversation> m_shown;
    KeyedListModel *m_rows;
};

// The inbox of `site`, ready to push (or to show as the shell's tab).
PageOpen whatsappPage(state::Container &container, const UserSite &site);

}  // namespace qv
