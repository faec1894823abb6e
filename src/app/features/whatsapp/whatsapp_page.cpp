#include "whatsapp_page.h"

#include "core/format.h"
#include "features/whatsapp/wa_chat_page.h"
#include "state/data_providers.h"

namespace qv {

QString hhmm(const QDateTime &time) { return timeLabel(time.toLocalTime()); }

KeyedListModel::Row convTileRow(const WaConversation &conversation)
{
    QString preview;
    if (conversation.lastMessageBody() || conversation.lastMessageDirection()) {
        const bool ours = conversation.lastMessageDirection() == QStringLiteral("out");
        preview = (ours ? QStringLiteral("Tu: ") : QString()) + conversation.lastMessageBody().value_or(QString());
    }
    const qint64 unread = conversation.unread();
    return {{QStringLiteral("id"), conversation.id()},
            {QStringLiteral("title"), conversation.title()},
            {QStringLiteral("preview"), preview},
            {QStringLiteral("badge"), unread >= 1 ? QString::number(unread) : QString()},
            {QStringLiteral("time"), unread >= 1 ? QString() : hhmm(conversation.lastMessageAt())}};
}

WhatsappPageState::WhatsappPageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent),
      m_site(std::move(site)),
      m_rows(new KeyedListModel({"id", "title", "preview", "badge", "time"}, "id", this))
{
    m_answer.watch(container, waConversationsProvider(m_site.id()), [this] { refresh(); });
    refresh();
}

WhatsappPageState::~WhatsappPageState() = default;

void WhatsappPageState::setQuery(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    Q_EMIT queryChanged();
    refresh();
}

void WhatsappPageState::refresh()
{
    const auto &answer = m_answer.take();
    m_shown.clear();
    if (answer.hasValue())
        for (const WaConversation &c : answer.value())
            if (qvMatches(m_query, {c.contactName(), c.contactPhone()}))
                m_shown.append(c);
    QList<KeyedListModel::Row> rows;
    rows.reserve(m_shown.size());
    for (const WaConversation &c : std::as_const(m_shown))
        rows.append(convTileRow(c));
    m_rows->setRows(std::move(rows));
    Q_EMIT listChanged();
}

QString WhatsappPageState::emptyText() const
{
    if (!m_query.trimmed().isEmpty())
        return QStringLiteral("Nessuna conversazione corrisponde alla ricerca.");
    return QStringLiteral("Nessuna conversazione.\nQuando un cliente ti scrive su WhatsApp, comparirà qui.");
}

void WhatsappPageState::reload()
{
    if (shown())
        m_answer.reload();
}

void WhatsappPageState::open(const QString &id)
{
    if (!shown())
        return;
    for (const WaConversation &c : std::as_const(m_shown))
        if (c.id() == id) {
            openPage(waChatPage(*m_container, m_site, c));
            return;
        }
}

void WhatsappPageState::pageClosed()
{
    PageState::pageClosed();
    m_answer.stop();
}

PageOpen whatsappPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/whatsapp/WhatsappPage.qml"), pageStateProperties(new WhatsappPageState(container, site))};
}

}  // namespace qv
