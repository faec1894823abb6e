#include "mail_message_page.h"

#include <QPointer>

#include "core/format.h"
#include "core/links.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "data/mail_repository.h"
#include "features/mail/mail_compose_page.h"
#include "features/mail/mail_tab.h"
#include "state/data_providers.h"
#include "state/messaging_sources.h"

namespace qv {

MailMessagePageState::MailMessagePageState(state::Container &container, MailBox box, QString folder, qint64 uid,
                                           QObject *parent)
    : PageState(container, parent), m_box(std::move(box)), m_folder(std::move(folder)), m_uid(uid)
{
    start(load(), QStringLiteral("Messaggio"));
}

MailMessagePageState::~MailMessagePageState() = default;

QString MailMessagePageState::view() const
{
    if (m_message)
        return QStringLiteral("shown");
    return m_failed ? QStringLiteral("error") : QStringLiteral("progress");
}

QString MailMessagePageState::subject() const { return m_message ? m_message->subject() : QString(); }

QString MailMessagePageState::avatar() const { return m_message ? mailAvatarLetter(m_message->from().label()) : QString(); }

QString MailMessagePageState::senderName() const { return m_message ? m_message->from().label() : QString(); }

QString MailMessagePageState::senderLine() const
{
    if (!m_message)
        return {};
    const QDateTime local = m_message->date().toLocalTime();
    const QString when = m_message->date().isValid() ? dayLabel(local) + QLatin1Char(' ') + timeLabel(local) : QString();
    return m_message->from().address() + QStringLiteral(" · ") + when;
}

QStringList MailMessagePageState::attachments() const
{
    QStringList out;
    if (m_message)
        for (const MailAttachment &a : m_message->attachments())
            out << a.filename();
    return out;
}

QString MailMessagePageState::bodyText() const
{
    return m_message ? mailBodyText(m_message->text(), m_message->html()) : QString();
}

QString MailMessagePageState::bodyMarkup() const
{
    return mailRunsMarkup(m_runs, Theme::brandNavy().name());
}

QString MailMessagePageState::flagTooltip() const
{
    return m_flagged ? QStringLiteral("Togli contrassegno") : QStringLiteral("Contrassegna");
}

bool MailMessagePageState::canArchive() const { return m_folder != QLatin1String("Archive"); }

void MailMessagePageState::setFlagged(bool flagged)
{
    if (flagged == m_flagged)
        return;
    m_flagged = flagged;
    Q_EMIT flaggedChanged();
}

QCoro::Task<void> MailMessagePageState::load()
{
    QPointer<MailMessagePageState> self(this);
    std::shared_ptr<MailRepository> repository = m_container->read(mailRepositoryProvider);
    const quint64 tapsBefore = m_taps;
    try {
        auto reading = repository->message(m_box, m_folder, m_uid);
        MailMessage message = co_await std::move(reading);
        if (!self || !shown())
            co_return;
        m_runs = linkifyMail(mailBodyText(message.text(), message.html()));
        m_message = std::move(message);
        // A tap of the star while the message was on its way is the user's last word.
        if (m_taps == tapsBefore)
            setFlagged(m_message->flagged());
        Q_EMIT messageChanged();
    } catch (...) {
        if (!self || !shown())
            co_return;
        m_failed = true;
        Q_EMIT messageChanged();
    }
}

void MailMessagePageState::toggleFlag()
{
    if (!shown())
        return;
    const bool before = m_flagged;
    const quint64 tap = ++m_taps;
    setFlagged(!before);
    start(sendFlag(tap, !before, before), QStringLiteral("Contrassegno"));
}

QCoro::Task<void> MailMessagePageState::sendFlag(quint64 tap, bool flagged, bool before)
{
    QPointer<MailMessagePageState> self(this);
    std::shared_ptr<MailRepository> repository = m_container->read(mailRepositoryProvider);
    try {
        auto sending = repository->setFlagged(m_box, m_folder, m_uid, flagged);
        co_await std::move(sending);
    } catch (...) {
        // Back to what it was before, unless a later tap has spoken since.
        if (self && shown() && tap == m_taps)
            setFlagged(before);
    }
}

void MailMessagePageState::archive()
{
    if (shown() && canArchive())
        start(archiveTask(), QStringLiteral("Archivia"));
}

QCoro::Task<void> MailMessagePageState::archiveTask()
{
    QPointer<MailMessagePageState> self(this);
    std::shared_ptr<MailRepository> repository = m_container->read(mailRepositoryProvider);
    try {
        auto moving = repository->move(m_box, m_folder, m_uid);
        co_await std::move(moving);
    } catch (...) {
        co_return;
    }
    if (self && shown())
        closeWith(true);
}

void MailMessagePageState::remove()
{
    if (shown())
        start(removeTask(), QStringLiteral("Elimina"));
}

QCoro::Task<void> MailMessagePageState::removeTask()
{
    QPointer<MailMessagePageState> self(this);
    std::shared_ptr<QvDialogs> dialogs = m_container->read(dialogsProvider);
    const bool trash = m_folder == QLatin1String("Trash");
    auto asking = dialogs->confirm(trash ? QStringLiteral("Eliminare definitivamente?") : QStringLiteral("Spostare nel cestino?"),
                                   QString(), QStringLiteral("Elimina"), QStringLiteral("Annulla"), true);
    const bool yes = co_await std::move(asking);
    if (!yes || !self || !shown())
        co_return;
    std::shared_ptr<MailRepository> repository = m_container->read(mailRepositoryProvider);
    try {
        auto removing = repository->remove(m_box, m_folder, m_uid);
        co_await std::move(removing);
    } catch (...) {
        co_return;
    }
    if (self && shown())
        closeWith(true);
}

void MailMessagePageState::openLink(int index)
{
    if (!shown())
        return;
    int n = 0;
    for (const MailRun &run : std::as_const(m_runs))
        if (run.link && n++ == index) {
            start(openLinkTask(mailLinkAddress(run.text)), QStringLiteral("Link"));
            return;
        }
}

QCoro::Task<void> MailMessagePageState::openLinkTask(QString address)
{
    QPointer<MailMessagePageState> self(this);
    QPointer<state::Container> c = m_container;
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    auto asking = dialogs->confirm(QStringLiteral("Aprire il link esterno?"), address, QStringLiteral("Apri"),
                                   QStringLiteral("Annulla"));
    const bool yes = co_await std::move(asking);
    if (!yes || !self || !shown() || !c)
        co_return;
    const QUrl url(address, QUrl::StrictMode);
    auto launching = launchLink(c->read(channelsProvider), url);
    const bool opened = co_await std::move(launching);
    if (!opened && self && shown() && c)
        c->read(snackbarProvider)->show(QStringLiteral("Link non apribile su questo dispositivo"));
}

void MailMessagePageState::reply()
{
    if (shown() && m_message) {
        MailComposeArgs args{m_box};
        args.replyTo = *m_message;
        openPage(mailComposePage(*m_container, std::move(args)));
    }
}

void MailMessagePageState::forward()
{
    if (shown() && m_message) {
        MailComposeArgs args{m_box};
        args.forward = *m_message;
        args.folder = m_folder;
        openPage(mailComposePage(*m_container, std::move(args)));
    }
}

PageOpen mailMessagePage(state::Container &container, const MailBox &box, const QString &folder, qint64 uid)
{
    return {moduleFile("features/mail/MailMessagePage.qml"),
            pageStateProperties(new MailMessagePageState(container, box, folder, uid))};
}

}  // namespace qv
