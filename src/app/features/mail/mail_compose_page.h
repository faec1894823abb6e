#pragma once
// The composer: a new message, a reply or a forward from one mailbox, with recipient
// suggestions while the To field is typed and an AI panel that drafts, improves or translates
// the text on the server.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "data/mail_repository.h"
#include "features/page/page_state.h"
#include "models/mail.h"

namespace qv {

// What the composer is opened with: the mailbox, and either the message answered, the message
// forwarded (with its folder) or an address for a new message.
struct MailComposeArgs {
    MailBox box;
    std::optional<MailMessage> replyTo = {};
    std::optional<QString> email = {};
    std::optional<MailMessage> forward = {};
    std::optional<QString> folder = {};
};

// The To text cut at commas and semicolons, each piece trimmed, empty ones dropped.
QStringList mailRecipients(const QString &to);
// The text after the last comma or semicolon, trimmed.
QString mailToFragment(const QString &to);
// The subject a reply ("Re: ") or a forward ("Fwd: ") starts with.
QString mailReplySubject(const QString &subject);
QString mailForwardSubject(const QString &subject);

class MailComposePageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a mailbox")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool isForward READ isForward CONSTANT)
    Q_PROPERTY(bool isReply READ isReply CONSTANT)
    Q_PROPERTY(QString to READ to WRITE setTo NOTIFY toChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY bodyChanged)
    Q_PROPERTY(QString instruction READ instruction WRITE setInstruction NOTIFY instructionChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY sendingChanged)
    Q_PROPERTY(bool aiBusy READ aiBusy NOTIFY aiBusyChanged)
    Q_PROPERTY(QString aiLabel READ aiLabel NOTIFY aiBusyChanged)
    Q_PROPERTY(bool canRework READ canRework NOTIFY reworkChanged)
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY langChanged)
    // [{value, label}]
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    Q_PROPERTY(int langIndex READ langIndex NOTIFY langChanged)
    Q_PROPERTY(QString composeError READ composeError NOTIFY composeErrorChanged)
    // [{email, title, detail, crm}]
    Q_PROPERTY(QVariantList suggestions READ suggestionRows NOTIFY suggestionsChanged)
    Q_PROPERTY(QString instructionHint READ instructionHint CONSTANT)
    Q_PROPERTY(QString forwardNote READ forwardNote CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)
public:
    MailComposePageState(state::Container &container, MailComposeArgs args, QObject *parent = nullptr);
    ~MailComposePageState() override;

    bool isForward() const { return m_args.forward.has_value(); }
    bool isReply() const { return m_args.replyTo.has_value(); }
    QString title() const;
    const QString &to() const { return m_to; }
    // A change the user made: the suggestions follow it after a pause.
    void setTo(const QString &text);
    const QString &subject() const { return m_subject; }
    void setSubject(const QString &text);
    const QString &body() const { return m_body; }
    void setBody(const QString &text);
    const QString &instruction() const { return m_instruction; }
    void setInstruction(const QString &text);
    bool sending() const { return m_sending; }
    QString sendLabel() const { return m_sending ? QStringLiteral("Invio…") : QStringLiteral("Invia"); }
    bool aiBusy() const { return m_aiBusy; }
    QString aiLabel() const { return m_aiBusy ? QStringLiteral("Scrivo…") : QStringLiteral("Scrivi per me"); }
    bool canRework() const { return !m_aiBusy && !m_body.trimmed().isEmpty(); }
    const QString &lang() const { return m_lang; }
    void setLang(const QString &lang);
    QVariantList languages() const;
    int langIndex() const;
    const QString &composeError() const { return m_composeError; }
    const QList<MailContactSuggestion> &suggestions() const { return m_suggestions; }
    QVariantList suggestionRows() const;
    QString instructionHint() const;
    QString forwardNote() const;
    QString footer() const { return QStringLiteral("da ") + m_args.box.address(); }
    QString toFragment() const { return mailToFragment(m_to); }

    Q_INVOKABLE void pickSuggestion(int index);
    // "write" or "reply" for "Scrivi per me", "improve", "translate".
    Q_INVOKABLE void runAi(const QString &mode);
    // "Scrivi per me": a reply's own mode, else "write".
    Q_INVOKABLE void draft() { runAi(isReply() ? QStringLiteral("reply") : QStringLiteral("write")); }
    Q_INVOKABLE void send();
    void pageClosed() override;

Q_SIGNALS:
    void toChanged();
    void subjectChanged();
    void bodyChanged();
    void instructionChanged();
    void sendingChanged();
    void aiBusyChanged();
    void reworkChanged();
    void langChanged();
    void composeErrorChanged();
    void suggestionsChanged();

private:
    QCoro::Task<void> suggest(QString fragment);
    QCoro::Task<void> aiTask(QString mode, MailAiInput input);
    QCoro::Task<void> sendTask(QStringList recipients);
    void setComposeError(const QString &text);
    void setAiBusy(bool busy);
    void setSuggestions(QList<MailContactSuggestion> list);

    MailComposeArgs m_args;
    QString m_to;
    QString m_subject;
    QString m_body;
    QString m_instruction;
    bool m_sending = false;
    bool m_aiBusy = false;
    QString m_lang = QStringLiteral("inglese");
    QString m_composeError;
    QList<MailContactSuggestion> m_suggestions;
    QTimer m_debounce;
};

PageOpen mailComposePage(state::Container &container, MailComposeArgs args);

}  // namespace qv
