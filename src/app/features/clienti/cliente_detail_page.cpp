#include "cliente_detail_page.h"

#include <QQmlEngine>
#include <QRegularExpression>

#include "core/api_client.h"
#include "core/config.h"
#include "core/links.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "data/clienti_repository.h"
#include "data/mail_repository.h"
#include "features/clienti/customer_sheet.h"
#include "features/mail/mail_compose_page.h"
#include "features/whatsapp/wa_chat_page.h"
#include "features/whatsapp/whatsapp_page.h"
#include "state/data_providers.h"
#include "state/data_source_builders.h"

namespace qv {

const state::FutureFamily<ClienteKey, ClienteDetail> clienteDetailProvider{
    "clienteDetailProvider", [](state::Ref ref, ClienteKey key) {
        return sources::cloudRead<ClienteDetail>(ref, clientiRepositoryProvider,
                                        [key](ClientiRepository &r) { return r.get(key.siteId, key.id); });
    }};

QString timelineTime(const QDateTime &at) { return at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

QString phoneDigits(const QString &phone)
{
    QString digits;
    for (const QChar ch : phone)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits.append(ch);
    return digits;
}

bool waPhoneMatches(const QString &customerPhone, const QString &contactPhone)
{
    const QString mine = phoneDigits(customerPhone), theirs = phoneDigits(contactPhone);
    if (mine.isEmpty() || theirs.isEmpty())
        return false;
    if (mine == theirs)
        return true;
    // A country code in front on one side only; both long enough to be whole numbers, so an
    // empty or short number never "ends" a real one.
    return mine.size() >= 9 && theirs.size() >= 9 && (mine.endsWith(theirs) || theirs.endsWith(mine));
}

std::optional<WaConversation> findWaConversation(const QString &customerPhone, const QList<WaConversation> &conversations)
{
    for (const WaConversation &c : conversations)
        if (waPhoneMatches(customerPhone, c.contactPhone()))
            return c;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The shortcuts

namespace {

bool inboxModule(const UserSite &site)
{
    return site.hasModule(QStringLiteral("whatsapp-plus")) || site.hasModule(QStringLiteral("whatsapp-pro"));
}

}  // namespace

ContactActionsState::ContactActionsState(ClienteDetailPageState *page, state::Container &container, UserSite site, QObject *parent)
    : QObject(parent), m_page(page), m_container(&container), m_site(std::move(site))
{}

bool ContactActionsState::pageShown() const { return m_page && m_page->shown(); }

void ContactActionsState::setCustomer(const std::optional<ClienteRow> &row)
{
    m_row = row;
    if (m_row && !m_boxAsked)
        loadBox();
    Q_EMIT changed();
}

bool ContactActionsState::whatsapp() const
{
    // A phone with no digit in it reaches nobody.
    return m_row && (m_site.hasModule(QStringLiteral("chat-whatsapp")) || inboxModule(m_site)) &&
        !phoneDigits(m_row->phone().value_or(QString())).isEmpty();
}

bool ContactActionsState::email() const { return m_row && m_box && !m_row->email().value_or(QString()).isEmpty(); }

void ContactActionsState::loadBox()
{
    if (!pageShown() || m_boxAsked)
        return;
    m_boxAsked = true;
    m_page->start(loadBoxSteps(this), QStringLiteral("Casella email del sito"));
}

QCoro::Task<void> ContactActionsState::loadBoxSteps(QPointer<ContactActionsState> self)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->m_site.id();
    std::optional<MailBox> kept;
    try {
        std::shared_ptr<MailRepository> repository = c->read(mailRepositoryProvider);
        QCoro::Task<QList<MailBox>> read = repository->myMailboxes();
        const QList<MailBox> boxes = co_await std::move(read);
        for (const MailBox &b : boxes)
            if (b.siteId() == site && b.status() == QLatin1String("active")) {
                kept = b;
                break;
            }
    } catch (...) {
        // No mailbox: the shortcut stays hidden, without a word.
    }
    if (!self || !self->pageShown())
        co_return;
    self->m_box = kept;
    Q_EMIT self->changed();
}

void ContactActionsState::openEmail()
{
    if (!email() || !pageShown())
        return;
    MailComposeArgs args{*m_box};
    args.email = m_row->email();
    m_page->openPage(mailComposePage(*m_container, std::move(args)));
}

QUrl ContactActionsState::clickToChat() const
{
    if (!m_row || !m_container)
        return {};
    QString base = m_container->read(settingsProvider).waChatUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QLatin1Char('/') + phoneDigits(m_row->phone().value_or(QString())));
}

void ContactActionsState::openWhatsapp()
{
    if (!whatsapp() || !m_container)
        return;
    if (inboxModule(m_site))
        openWaChat(m_row->phone().value_or(QString()));
    else
        openLink(*m_container, clickToChat());
}

void ContactActionsState::openWaChat(const QString &phone)
{
    if (!m_container || m_chatAsked)
        return;
    m_chatAsked = true;
    m_conversations = m_container->listen(waConversationsProvider(m_site.id()), [this, phone] { conversationsRead(phone); });
    conversationsRead(phone);
}

void ContactActionsState::conversationsRead(const QString &phone)
{
    if (!m_container || !m_chatAsked || !m_conversations.active())
        return;
    const state::AsyncValue<QList<WaConversation>> v = m_container->read(waConversationsProvider(m_site.id()));
    if (v.isLoading() && !v.hasValue() && !v.hasError())
        return;
    std::optional<WaConversation> found;
    if (v.hasValue())
        found = findWaConversation(phone, v.value());
    // Read once: the next press asks again.
    QPointer<state::Container> c = m_container;
    QPointer<ClienteDetailPageState> page = m_page;
    m_chatAsked = false;
    QMetaObject::invokeMethod(this, [this] { if (!m_chatAsked) m_conversations = {}; }, Qt::QueuedConnection);
    if (!pageShown() || !c)
        return;
    if (found) {
        page->openPage(waChatPage(*c, m_site, *found));
        return;
    }
    c->read(snackbarProvider)->show(QStringLiteral("Nessuna chat WhatsApp con questo cliente, per ora."));
    page->openPage(whatsappPage(*c, m_site));
}

// ---------------------------------------------------------------------------------------------
// The page

ClienteDetailPageState::ClienteDetailPageState(state::Container &container, UserSite site, QString id, QString name,
                                               QObject *parent)
    : PageState(container, parent),
      m_site(std::move(site)),
      m_id(std::move(id)),
      m_name(std::move(name)),
      m_contacts(new ContactActionsState(this, container, m_site, this))
{
    m_answer.watch(container, clienteDetailProvider(key()), [this] { refresh(); });
    refresh();
}

ClienteDetailPageState::~ClienteDetailPageState() = default;

void ClienteDetailPageState::refresh()
{
    const auto &answer = m_answer.take();
    if (answer.hasValue())
        m_detail = answer.value();
    else if (answer.hasError())
        m_detail.reset();
    m_contacts->setCustomer(m_detail ? std::optional<ClienteRow>(m_detail->customer()) : std::nullopt);
    Q_EMIT detailChanged();
}

QString ClienteDetailPageState::title() const { return m_detail ? m_detail->customer().name() : m_name; }

QString ClienteDetailPageState::view() const
{
    if (m_detail)
        return QStringLiteral("card");
    return m_answer.answer().hasError() ? QStringLiteral("error") : QStringLiteral("progress");
}

QVariantList ClienteDetailPageState::infoRows() const
{
    QVariantList rows;
    if (!m_detail)
        return rows;
    const ClienteRow &c = m_detail->customer();
    auto add = [&rows](const char *icon, const QString &text) {
        rows.append(QVariantMap{{QStringLiteral("icon"), QLatin1String(icon)}, {QStringLiteral("text"), text}});
    };
    if (const QString phone = c.phone().value_or(QString()); !phone.isEmpty())
        add("phone", withPlus(phone));
    if (const QString email = c.email().value_or(QString()); !email.isEmpty())
        add("mail_outline", email);
    if (const QString note = c.note().value_or(QString()); !note.isEmpty())
        add("sticky_note_2", note);
    return rows;
}

QVariantList ClienteDetailPageState::timeline() const
{
    QVariantList rows;
    if (!m_detail)
        return rows;
    for (const ClienteTimelineItem &item : m_detail->timeline()) {
        const QString icon = item.kind() == QLatin1String("booking")    ? QStringLiteral("event_available")
                             : item.kind() == QLatin1String("whatsapp") ? QStringLiteral("chat_bubble_outline")
                                                                        : QStringLiteral("mail_outline");
        QString subtitle = timelineTime(item.at());
        if (item.subtitle())
            subtitle += QLatin1Char('\n') + *item.subtitle();
        rows.append(QVariantMap{{QStringLiteral("icon"), icon},
                                {QStringLiteral("title"), item.title()},
                                {QStringLiteral("subtitle"), subtitle}});
    }
    return rows;
}

void ClienteDetailPageState::edit()
{
    if (shown() && m_detail)
        start(editSteps(this), QStringLiteral("Modifica del cliente"));
}

QCoro::Task<void> ClienteDetailPageState::editSteps(QPointer<ClienteDetailPageState> self)
{
    QPointer<state::Container> c = self->m_container;
    const ClienteKey key = self->key();
    QCoro::Task<bool> sheet = openCustomerSheet(*c, self->m_site, self->m_detail->customer(), self);
    const bool saved = co_await std::move(sheet);
    if (saved && c) {
        c->invalidate(clienteDetailProvider(key));
        c->invalidate(clientiProvider(key.siteId));
    }
}

void ClienteDetailPageState::remove()
{
    if (shown() && m_detail)
        start(removeSteps(this), QStringLiteral("Eliminazione del cliente"));
}

QCoro::Task<void> ClienteDetailPageState::removeSteps(QPointer<ClienteDetailPageState> self)
{
    QPointer<state::Container> c = self->m_container;
    const ClienteKey key = self->key();
    QCoro::Task<bool> asked =
        c->read(dialogsProvider)
            ->confirmFilled(QStringLiteral("Eliminare ") + self->m_detail->customer().name() + QStringLiteral("?"),
                            QStringLiteral("La scheda viene eliminata. Prenotazioni e messaggi restano, ma non saranno più "
                                           "collegati a questo cliente."),
                            QStringLiteral("Elimina"), QStringLiteral("Annulla"));
    const bool yes = co_await std::move(asked);
    if (!yes || !self || !self->shown() || !c)
        co_return;
    std::exception_ptr failure;
    try {
        std::shared_ptr<ClientiRepository> repository = c->read(clientiRepositoryProvider);
        QCoro::Task<void> removed = repository->remove(key.siteId, key.id);
        co_await std::move(removed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!c)
        co_return;
    if (!failure)
        c->invalidate(clientiProvider(key.siteId));
    if (!self || !self->shown())
        co_return;
    if (failure) {
        c->read(snackbarProvider)->show(apiErrorMessage(failure));
        co_return;
    }
    self->closeWith(true);
}

void ClienteDetailPageState::pageClosed()
{
    PageState::pageClosed();
    m_answer.stop();
}

PageOpen clienteDetailPage(state::Container &container, const UserSite &site, const QString &id, const QString &name)
{
    return {moduleFile("features/clienti/ClienteDetailPage.qml"),
            pageStateProperties(new ClienteDetailPageState(container, site, id, name))};
}

}  // namespace qv
