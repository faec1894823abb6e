#include "wa_chat_page.h"

#include <QPointer>

#include "core/api_client.h"
#include "core/qv_snackbar.h"
#include "features/whatsapp/whatsapp_page.h"
#include "state/data_providers.h"

namespace qv {

WaChatPageState::WaChatPageState(state::Container &container, UserSite site, WaConversation conversation, QObject *parent)
    : PageState(container, parent), m_site(std::move(site)), m_conversation(std::move(conversation))
{
    load();
}

WaChatPageState::~WaChatPageState() = default;

void WaChatPageState::setReply(const QString &text)
{
    if (text == m_reply)
        return;
    m_reply = text;
    Q_EMIT replyChanged();
}

QVariantList WaChatPageState::messageRows() const
{
    QVariantList rows;
    rows.reserve(m_messages.size());
    for (const WaMessage &m : m_messages)
        rows.append(QVariantMap{{QStringLiteral("body"), m.body()},
                                {QStringLiteral("outgoing"), m.outgoing()},
                                {QStringLiteral("time"), hhmm(m.createdAt())}});
    return rows;
}

QString WaChatPageState::view() const
{
    if (m_loading)
        return QStringLiteral("progress");
    return m_loadError.isEmpty() ? QStringLiteral("messages") : QStringLiteral("error");
}

void WaChatPageState::load()
{
    if (!shown())
        return;
    if (!m_loaded && !m_loading) {
        // "Riprova": the first read again, with its progress ring.
        m_loading = true;
        m_loadError.clear();
        Q_EMIT messagesChanged();
    }
    start(loadMessages(m_loads.next()), QStringLiteral("Messaggi WhatsApp"));
}

QCoro::Task<void> WaChatPageState::loadMessages(quint64 ticket)
{
    QPointer<WaChatPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    const QString siteId = m_site.id();
    const QString conversationId = m_conversation.id();
    std::shared_ptr<WaRepository> repository = c->read(waRepositoryProvider);
    std::optional<QList<WaMessage>> answer;
    std::exception_ptr failure;
    try {
        auto read = repository->messages(siteId, conversationId);
        answer = co_await std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    // The inbox reloads after every read, failed or not, and also once this page is gone.
    if (c)
        c->invalidate(waConversationsProvider(siteId));
    // An older read answering after a newer one started is stale: it may lack a reply just sent.
    if (!self || !shown() || !m_loads.isCurrent(ticket))
        co_return;
    m_loading = false;
    if (answer) {
        m_messages = std::move(*answer);
        m_loaded = true;
        m_loadError.clear();
    } else if (!m_loaded) {
        // Nothing was ever shown: say why, rather than an empty conversation.
        m_loadError = apiErrorMessage(failure);
    }
    Q_EMIT messagesChanged();
}

void WaChatPageState::send()
{
    const QString body = m_reply.trimmed();
    if (!shown() || m_sending || body.isEmpty())
        return;
    m_sending = true;
    Q_EMIT sendingChanged();
    start(sendReply(m_reply, body), QStringLiteral("Risposta WhatsApp"));
}

QCoro::Task<void> WaChatPageState::sendReply(QString typed, QString body)
{
    QPointer<WaChatPageState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<WaRepository> repository = c->read(waRepositoryProvider);
    std::exception_ptr failure;
    try {
        auto sent = repository->send(m_site.id(), m_conversation.id(), body);
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !shown())
        co_return;
    if (failure) {
        c->read(snackbarProvider)->show(apiErrorMessage(failure));
    } else {
        // What was typed while the reply went stays in the box.
        if (m_reply == typed)
            setReply(QString());
        auto reload = loadMessages(m_loads.next());
        co_await std::move(reload);
        if (!self || !shown())
            co_return;
    }
    m_sending = false;
    Q_EMIT sendingChanged();
}

void WaChatPageState::pageClosed()
{
    PageState::pageClosed();
    // Reads still on their way only reload the inbox.
    m_loads.invalidate();
}

PageOpen waChatPage(state::Container &container, const UserSite &site, const WaConversation &conversation)
{
    return {moduleFile("features/whatsapp/WaChatPage.qml"),
            pageStateProperties(new WaChatPageState(container, site, conversation))};
}

}  // namespace qv
