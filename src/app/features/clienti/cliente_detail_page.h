#pragma once
// One customer card from the cloud: its contact data, the WhatsApp and e-mail shortcuts, the
// history of its interactions; edit and delete. The card is loaded afresh at every opening.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "core/shown_answer.h"
#include "features/page/page_state.h"
#include "models/cliente.h"
#include "models/mail.h"
#include "models/user_site.h"
#include "models/wa.h"

namespace qv {

struct ClienteKey {
    QString id;
    QString siteId;
    bool operator==(const ClienteKey &) const = default;
};

// The card and its timeline; gone with the last page that watches it.
extern const state::FutureFamily<ClienteKey, ClienteDetail> clienteDetailProvider;

// "dd/MM/yyyy HH:mm" of a local time.
QString timelineTime(const QDateTime &at);

// The digits of a phone, every other character dropped.
QString phoneDigits(const QString &phone);
// Whether a conversation with `contactPhone` is the customer's: equal non-empty digits, or,
// when both have at least 9 digits, one ending with the other.
bool waPhoneMatches(const QString &customerPhone, const QString &contactPhone);
// The first conversation of the list that matches, if any.
std::optional<WaConversation> findWaConversation(const QString &customerPhone, const QList<WaConversation> &conversations);

class ClienteDetailPageState;

// The shortcut row: the site's active mailbox, read once, and where each shortcut leads.
class ContactActionsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the customer's page")
    Q_PROPERTY(bool whatsapp READ whatsapp NOTIFY changed)
    Q_PROPERTY(bool email READ email NOTIFY changed)
    Q_PROPERTY(bool any READ any NOTIFY changed)
public:
    ContactActionsState(ClienteDetailPageState *page, state::Container &container, UserSite site, QObject *parent = nullptr);

    void setCustomer(const std::optional<ClienteRow> &row);
    bool whatsapp() const;
    bool email() const;
    bool any() const { return whatsapp() || email(); }
    const std::optional<MailBox> &box() const { return m_box; }

    // Reads the mailboxes and keeps the site's first active one; a failure keeps none.
    void loadBox();
    // "WhatsApp": the customer's chat in the inbox, or the click-to-chat address.
    Q_INVOKABLE void openWhatsapp();
    // "Email": a new message to the customer from the kept mailbox.
    Q_INVOKABLE void openEmail();
    // The inbox's conversation with `phone`, else the inbox itself.
    void openWaChat(const QString &phone);
    // The click-to-chat address of the customer's phone.
    QUrl clickToChat() const;

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> loadBoxSteps(QPointer<ContactActionsState> self);
    void conversationsRead(const QString &phone);

    bool pageShown() const;

    QPointer<ClienteDetailPageState> m_page;
    QPointer<state::Container> m_container;
    UserSite m_site;
    std::optional<ClienteRow> m_row;
    std::optional<MailBox> m_box;
    bool m_boxAsked = false;
    // Held while the conversations are being read for a "WhatsApp" press.
    Subscription m_conversations;
    bool m_chatAsked = false;
};

class ClienteDetailPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a customer")
    Q_PROPERTY(QString title READ title NOTIFY detailChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY detailChanged)
    // "progress", "error" or "card".
    Q_PROPERTY(QString view READ view NOTIFY detailChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY detailChanged)
    // [{icon, text}]: phone, e-mail and note, those not empty.
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY detailChanged)
    // [{icon, title, subtitle}], in the server's order.
    Q_PROPERTY(QVariantList timeline READ timeline NOTIFY detailChanged)
    Q_PROPERTY(qv::ContactActionsState *contacts READ contacts CONSTANT)
public:
    ClienteDetailPageState(state::Container &container, UserSite site, QString id, QString name, QObject *parent = nullptr);
    ~ClienteDetailPageState() override;

    QString title() const;
    bool loaded() const { return m_detail.has_value(); }
    QString view() const;
    QString errorText() const { return m_answer.errorText(); }
    QVariantList infoRows() const;
    QVariantList timeline() const;
    ContactActionsState *contacts() const { return m_contacts; }
    const std::optional<ClienteDetail> &detail() const { return m_detail; }
    ClienteKey key() const { return {m_id, m_site.id()}; }

    // The sheet on the loaded card; the card and the list reload when it saved.
    Q_INVOKABLE void edit();
    // Asks first; a deleted card closes the page.
    Q_INVOKABLE void remove();
    void pageClosed() override;

Q_SIGNALS:
    void detailChanged();

private:
    friend class ContactActionsState;

    void refresh();
    static QCoro::Task<void> editSteps(QPointer<ClienteDetailPageState> self);
    static QCoro::Task<void> removeSteps(QPointer<ClienteDetailPageState> self);

    UserSite m_site;
    QString m_id;
    QString m_name;
    ShownAnswer<ClienteDetail> m_answer;
    std::optional<ClienteDetail> m_detail;
    ContactActionsState *m_contacts;
};

PageOpen clienteDetailPage(state::Container &container, const UserSite &site, const QString &id, const QString &name);

}  // namespace qv
