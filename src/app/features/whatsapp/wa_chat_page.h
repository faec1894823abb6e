#pragma once
// One WhatsApp conversation: its messages, read when the page opens and after every reply, and
// the reply box. Only the newest read is shown, so a read that started before a reply cannot
// hide it; every read, whatever its end, has the inbox reload.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "base/async.h"
#include "features/page/page_state.h"
#include "models/user_site.h"
#include "models/wa.h"

namespace qv {

class WaChatPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a conversation")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString reply READ reply WRITE setReply NOTIFY replyChanged)
    // [{body, outgoing, time}], in the server's order.
    Q_PROPERTY(QVariantList messages READ messageRows NOTIFY messagesChanged)
    // What fills the page above the reply box: "progress", "error" or "messages".
    Q_PROPERTY(QString view READ view NOTIFY messagesChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY messagesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY messagesChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
public:
    // Starts reading the messages.
    WaChatPageState(state::Container &container, UserSite site, WaConversation conversation, QObject *parent = nullptr);
    ~WaChatPageState() override;

    const UserSite &site() const { return m_site; }
    const WaConversation &conversation() const { return m_conversation; }
    QString title() const { return m_conversation.title(); }
    QString reply() const { return m_reply; }
    void setReply(const QString &text);
    const QList<WaMessage> &messages() const { return m_messages; }
    QVariantList messageRows() const;
    QString view() const;
    // The reason no message could be read yet; empty once a read succeeded.
    QString loadError() const { return m_loadError; }
    bool loading() const { return m_loading; }
    bool sending() const { return m_sending; }

    // Reads the messages again ("Riprova" after a first read that failed).
    Q_INVOKABLE void load();
    // Sends the trimmed reply; a reply of blanks sends nothing.
    Q_INVOKABLE void send();
    void pageClosed() override;

Q_SIGNALS:
    void replyChanged();
    void messagesChanged();
    void sendingChanged();

private:
    QCoro::Task<void> loadMessages(quint64 ticket);
    QCoro::Task<void> sendReply(QString typed, QString body);

    UserSite m_site;
    WaConversation m_conversation;
    QString m_reply;
    QList<WaMessage> m_messages;
    QString m_loadError;
    RequestGeneration m_loads;
    bool m_loaded = false;  // a read succeeded
    bool m_loading = true;
    bool m_sending = false;
};

// The chat of `conversation`, ready to push.
PageOpen waChatPage(state::Container &container, const UserSite &site, const WaConversation &conversation);

}  // namespace qv
