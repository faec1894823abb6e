#include "contact_detail_page.h"

#include <QPointer>

#include <algorithm>

#include "core/api_client.h"
#include "core/format.h"
#include "core/links.h"
#include "core/qv_snackbar.h"
#include "features/contacts/contacts_tab.h"
#include "state/data_providers.h"

namespace qv {

namespace {

// How a change went: its failure, if any.
struct Sent {
    std::exception_ptr failure;
};

// Sends `changes` of request `id`; once accepted, every user of the site's list reloads, also
// when the page is gone by then.
QCoro::Task<Sent> sendChanges(QPointer<state::Container> c, QString siteId, QString id, ContactChanges changes)
{
    if (!c)
        co_return Sent{};
    std::shared_ptr<ContactsRepository> repository = c->read(contactsRepositoryProvider);
    std::exception_ptr failure;
    try {
        auto sent = repository->update(std::move(id), std::move(changes));
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && c)
        c->invalidate(contactsProvider(siteId));
    co_return Sent{failure};
}

}  // namespace

ContactDetailPageState::ContactDetailPageState(state::Container &container, ContactRow row, UserSite site, QObject *parent)
    : PageState(container, parent),
      m_row(std::move(row)),
      m_site(std::move(site)),
      m_status(m_row.status()),
      m_note(m_row.note().value_or(QString()))
{
    m_changes.append({0, m_status, Outcome::Accepted});
    if (m_status == QLatin1String("new"))
        setStatus(QStringLiteral("in_progress"), true);
}

ContactDetailPageState::~ContactDetailPageState() = default;

QString ContactDetailPageState::when() const
{
    return dayLabel(m_row.createdAt()) + QStringLiteral(" · ") + timeLabel(m_row.createdAt());
}

QVariantList ContactDetailPageState::chips() const
{
    QVariantList out;
    for (const QString &status : contactStatuses())
        out.append(QVariantMap{{QStringLiteral("key"), status},
                               {QStringLiteral("label"), contactStatusUi(status).label()},
                               {QStringLiteral("selected"), status == m_status}});
    return out;
}

QUrl ContactDetailPageState::callLink() const { return m_row.phone() ? telLink(*m_row.phone()) : QUrl(); }

QUrl ContactDetailPageState::writeLink() const { return m_row.email() ? mailtoLink(*m_row.email()) : QUrl(); }

int ContactDetailPageState::pendingStatusChanges() const
{
    return int(std::count_if(m_changes.cbegin(), m_changes.cend(), [](const Change &c) { return c.outcome == Outcome::Pending; }));
}

void ContactDetailPageState::setNote(const QString &text)
{
    if (text == m_note)
        return;
    m_note = text;
    Q_EMIT noteChanged();
}

void ContactDetailPageState::show(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void ContactDetailPageState::setStatus(const QString &status, bool silent)
{
    if (!shown())
        return;
    const quint64 ticket = m_nextTicket++;
    m_changes.append({ticket, status, Outcome::Pending});
    show(status);
    start(sendStatus(ticket, status, silent), QStringLiteral("Stato della richiesta"));
}

QCoro::Task<void> ContactDetailPageState::sendStatus(quint64 ticket, QString status, bool silent)
{
    QPointer<ContactDetailPageState> self(this);
    QPointer<state::Container> c = m_container;
    auto sent = sendChanges(c, m_site.id(), m_row.id(), ContactChanges{status, std::nullopt});
    const std::exception_ptr failure = (co_await std::move(sent)).failure;
    if (!self || !shown() || !c)
        co_return;
    settle(ticket, failure ? Outcome::Failed : Outcome::Accepted);
    if (failure && !silent)
        c->read(snackbarProvider)->show(apiErrorMessage(failure));
}

void ContactDetailPageState::settle(quint64 ticket, Outcome outcome)
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_changes.size(); ++i)
        if (m_changes[i].ticket == ticket)
            at = i;
    if (at < 0)
        return;
    m_changes[at].outcome = outcome;
    if (outcome == Outcome::Accepted) {
        // What came before it is never shown again; changes still on their way are kept until
        // they are answered.
        m_changes.erase(std::remove_if(m_changes.begin(), m_changes.begin() + at,
                                       [](const Change &c) { return c.outcome != Outcome::Pending; }),
                        m_changes.begin() + at);
        return;
    }
    // Only while every later change failed too does the page go back: to the newest status
    // that is held or still on its way.
    if (m_changes.last().outcome != Outcome::Failed)
        return;
    for (qsizetype i = m_changes.size() - 1; i >= 0; --i)
        if (m_changes[i].outcome != Outcome::Failed) {
            show(m_changes[i].status);
            return;
        }
}

void ContactDetailPageState::saveNote()
{
    if (!shown() || m_saving)
        return;
    m_saving = true;
    Q_EMIT savingChanged();
    start(sendNote(m_note.trimmed()), QStringLiteral("Appunti della richiesta"));
}

QCoro::Task<void> ContactDetailPageState::sendNote(QString note)
{
    QPointer<ContactDetailPageState> self(this);
    QPointer<state::Container> c = m_container;
    auto sent = sendChanges(c, m_site.id(), m_row.id(), ContactChanges{std::nullopt, note});
    const std::exception_ptr failure = (co_await std::move(sent)).failure;
    if (!self || !shown() || !c)
        co_return;
    c->read(snackbarProvider)->show(failure ? apiErrorMessage(failure) : QStringLiteral("Appunti salvati"));
    m_saving = false;
    Q_EMIT savingChanged();
}

void ContactDetailPageState::call()
{
    if (shown() && canCall())
        openLink(*m_container, callLink());
}

void ContactDetailPageState::write()
{
    if (shown() && canWrite())
        openLink(*m_container, writeLink());
}

PageOpen contactDetailPage(state::Container &container, const ContactRow &row, const UserSite &site)
{
    return {moduleFile("features/contacts/ContactDetailPage.qml"),
            pageStateProperties(new ContactDetailPageState(container, row, site))};
}

}  // namespace qv
