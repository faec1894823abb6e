#include "mail_compose_page.h"

#include <QPointer>
#include <QRegularExpression>

#include "core/qv_snackbar.h"
#include "state/messaging_sources.h"

namespace qv {

namespace {

struct Language {
    const char *value;
    const char *label;
};
constexpr Language kLanguages[] = {
    {"inglese", "Inglese"}, {"francese", "Francese"}, {"tedesco", "Tedesco"}, {"spagnolo", "Spagnolo"}, {"italiano", "Italiano"}};

QStringList pieces(const QString &to)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList out;
    for (const QString &piece : to.split(separators))
        out << piece.trimmed();
    return out;
}

}  // namespace

QStringList mailRecipients(const QString &to)
{
    QStringList out;
    for (const QString &piece : pieces(to))
        if (!piece.isEmpty())
            out << piece;
    return out;
}

QString mailToFragment(const QString &to) { return pieces(to).constLast(); }

QString mailReplySubject(const QString &subject)
{
    return subject.startsWith(QLatin1String("Re:")) ? subject : QStringLiteral("Re: ") + subject;
}

QString mailForwardSubject(const QString &subject)
{
    return subject.startsWith(QLatin1String("Fwd:")) ? subject : QStringLiteral("Fwd: ") + subject;
}

MailComposePageState::MailComposePageState(state::Container &container, MailComposeArgs args, QObject *parent)
    : PageState(container, parent), m_args(std::move(args))
{
    if (m_args.replyTo)
        m_to = m_args.replyTo->from().address();
    else if (m_args.email && !m_args.email->isEmpty())
        m_to = *m_args.email + QStringLiteral(", ");
    if (m_args.forward)
        m_subject = mailForwardSubject(m_args.forward->subject());
    else if (m_args.replyTo)
        m_subject = mailReplySubject(m_args.replyTo->subject());
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(180);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (shown())
            start(suggest(toFragment()), QStringLiteral("Suggerimenti"));
    });
}

MailComposePageState::~MailComposePageState() = default;

QString MailComposePageState::title() const
{
    if (isForward())
        return QStringLiteral("Inoltra");
    return isReply() ? QStringLiteral("Rispondi") : QStringLiteral("Nuovo messaggio");
}

void MailComposePageState::setTo(const QString &text)
{
    if (text == m_to)
        return;
    m_to = text;
    Q_EMIT toChanged();
    if (shown())
        m_debounce.start();
}

void MailComposePageState::setSubject(const QString &text)
{
    if (text == m_subject || isForward())
        return;
    m_subject = text;
    Q_EMIT subjectChanged();
}

void MailComposePageState::setBody(const QString &text)
{
    if (text == m_body)
        return;
    const bool could = canRework();
    m_body = text;
    Q_EMIT bodyChanged();
    if (could != canRework())
        Q_EMIT reworkChanged();
}

void MailComposePageState::setInstruction(const QString &text)
{
    if (text == m_instruction)
        return;
    m_instruction = text;
    Q_EMIT instructionChanged();
}

void MailComposePageState::setLang(const QString &lang)
{
    if (lang == m_lang)
        return;
    m_lang = lang;
    Q_EMIT langChanged();
}

QVariantList MailComposePageState::languages() const
{
    QVariantList out;
    for (const Language &l : kLanguages)
        out.append(QVariantMap{{QStringLiteral("value"), QLatin1String(l.value)}, {QStringLiteral("label"), QLatin1String(l.label)}});
    return out;
}

int MailComposePageState::langIndex() const
{
    for (int i = 0; i < int(std::size(kLanguages)); ++i)
        if (m_lang == QLatin1String(kLanguages[i].value))
            return i;
    return 0;
}

QVariantList MailComposePageState::suggestionRows() const
{
    QVariantList out;
    for (const MailContactSuggestion &s : m_suggestions) {
        const QString name = s.name().value_or(QString());
        out.append(QVariantMap{{QStringLiteral("email"), s.email()},
                               {QStringLiteral("title"), name.isEmpty() ? s.email() : name},
                               {QStringLiteral("detail"), name.isEmpty() ? QString() : s.email()},
                               {QStringLiteral("crm"), s.source() == QLatin1String("crm")}});
    }
    return out;
}

QString MailComposePageState::instructionHint() const
{
    return isReply() ? QStringLiteral("Cosa vuoi rispondere? (es. confermo per sabato)") : QStringLiteral("Cosa deve dire la mail?");
}

QString MailComposePageState::forwardNote() const
{
    if (!isForward())
        return {};
    const qsizetype n = m_args.forward->attachments().size();
    return n >= 1 ? QStringLiteral("Messaggio originale e %1 allegati inclusi automaticamente.").arg(n)
                  : QStringLiteral("Il messaggio originale viene incluso in coda al tuo testo.");
}

void MailComposePageState::setSuggestions(QList<MailContactSuggestion> list)
{
    m_suggestions = std::move(list);
    Q_EMIT suggestionsChanged();
}

QCoro::Task<void> MailComposePageState::suggest(QString fragment)
{
    QPointer<MailComposePageState> self(this);
    std::shared_ptr<MailRepository> repository = m_container->read(mailRepositoryProvider);
    QList<MailContactSuggestion> found;
    try {
        auto asking = repository->suggestContacts(m_args.box, fragment);
        found = co_await std::move(asking);
    } catch (...) {
        if (self && shown())
            setSuggestions({});
        co_return;
    }
    if (!self || !shown())
        co_return;
    // Addresses already typed, as the To field stands now.
    QStringList typed;
    for (const QString &piece : mailRecipients(m_to))
        typed << piece.toLower();
    QList<MailContactSuggestion> kept;
    for (const MailContactSuggestion &s : std::as_const(found))
        if (!typed.contains(s.email().toLower()))
            kept.append(s);
    setSuggestions(std::move(kept));
}

void MailComposePageState::pickSuggestion(int index)
{
    if (index < 0 || index >= m_suggestions.size())
        return;
    QStringList parts = pieces(m_to);
    parts.removeLast();
    parts << m_suggestions.at(index).email();
    parts.removeAll(QString());
    // Not the user's typing: no new suggestion request.
    m_debounce.stop();
    m_to = parts.join(QStringLiteral(", ")) + QStringLiteral(", ");
    Q_EMIT toChanged();
    setSuggestions({});
}

void MailComposePageState::setComposeError(const QString &text)
{
    if (text == m_composeError)
        return;
    m_composeError = text;
    Q_EMIT composeErrorChanged();
}

void MailComposePageState::setAiBusy(bool busy)
{
    if (busy == m_aiBusy)
        return;
    m_aiBusy = busy;
    Q_EMIT aiBusyChanged();
    Q_EMIT reworkChanged();
}

void MailComposePageState::runAi(const QString &mode)
{
    if (!shown() || m_aiBusy)
        return;
    MailAiInput input;
    if (mode == QLatin1String("improve") || mode == QLatin1String("translate"))
        input.text = m_body;
    const QString instruction = m_instruction.trimmed();
    if (!instruction.isEmpty())
        input.instruction = instruction;
    if (mode == QLatin1String("translate"))
        input.lang = m_lang;
    if (mode == QLatin1String("reply") && m_args.replyTo) {
        const MailMessage &m = *m_args.replyTo;
        input.quoted = QStringLiteral("Da: ") + m.from().address() + QStringLiteral("\nOggetto: ") + m.subject() +
                       QStringLiteral("\n\n") + m.text().value_or(QString());
    }
    setAiBusy(true);
    setComposeError({});
    start(aiTask(mode, std::move(input)), QStringLiteral("Suggerimento"));
}

QCoro::Task<void> MailComposePageState::aiTask(QString mode, MailAiInput input)
{
    QPointer<MailComposePageState> self(this);
    std::shared_ptr<MailRepository> repository = m_container->read(mailRepositoryProvider);
    std::optional<MailAiResult> answer;
    try {
        auto asking = repository->ai(m_args.box, mode, std::move(input));
        answer = co_await std::move(asking);
    } catch (...) {
    }
    if (!self || !shown())
        co_return;
    // An empty body is no draft: the user's text stays.
    if (!answer || answer->body.isEmpty()) {
        setComposeError(QStringLiteral("Suggerimento non riuscito, riprova"));
    } else {
        setBody(answer->body);
        if (!answer->subject.isEmpty() && m_subject.trimmed().isEmpty() && !isForward()) {
            m_subject = answer->subject;
            Q_EMIT subjectChanged();
        }
    }
    setAiBusy(false);
}

void MailComposePageState::send()
{
    if (!shown() || m_sending)
        return;
    const QStringList recipients = mailRecipients(m_to);
    if (recipients.isEmpty())
        return;
    if (!isForward() && m_body.trimmed().isEmpty())
        return;
    m_sending = true;
    Q_EMIT sendingChanged();
    setComposeError({});
    start(sendTask(recipients), QStringLiteral("Invio"));
}

QCoro::Task<void> MailComposePageState::sendTask(QStringList recipients)
{
    QPointer<MailComposePageState> self(this);
    QPointer<state::Container> c = m_container;
    std::shared_ptr<MailRepository> repository = c->read(mailRepositoryProvider);
    bool failed = false;
    try {
        if (m_args.forward) {
            auto sending = repository->forward(m_args.box, m_args.folder.value_or(QStringLiteral("INBOX")), m_args.forward->uid(),
                                               m_body, recipients);
            co_await std::move(sending);
        } else {
            auto sending = repository->send(m_args.box, m_subject, m_body, recipients);
            co_await std::move(sending);
        }
    } catch (...) {
        failed = true;
    }
    if (!self || !shown() || !c)
        co_return;
    if (failed) {
        m_sending = false;
        Q_EMIT sendingChanged();
        setComposeError(QStringLiteral("Invio non riuscito: controlla i destinatari"));
        co_return;
    }
    closeWith(true);
    c->read(snackbarProvider)->show(QStringLiteral("Messaggio inviato ✓"));
}

void MailComposePageState::pageClosed()
{
    m_debounce.stop();
    PageState::pageClosed();
}

PageOpen mailComposePage(state::Container &container, MailComposeArgs args)
{
    return {moduleFile("features/mail/MailComposePage.qml"),
            pageStateProperties(new MailComposePageState(container, std::move(args)))};
}

}  // namespace qv
