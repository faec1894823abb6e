#pragma once
// The REST client of the site mailboxes. Every mailbox operation goes under the mailbox's own
// site, never the site chosen in the shell.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "models/mail.h"

namespace qv {

// The optional parts of an AI request; each is sent only when given.
struct MailAiInput {
    std::optional<QString> text = {};
    std::optional<QString> instruction = {};
    std::optional<QString> lang = {};
    std::optional<QString> quoted = {};
};

class MailRepository {
public:
    explicit MailRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<QList<MailBox>> myMailboxes();
    QCoro::Task<QList<MailFolder>> folders(MailBox box);
    // The first page of a folder; the query is sent trimmed and only when not blank, the field
    // ("subject", "from", "to", "body") only with a query and when it is not "all".
    QCoro::Task<MailMessageList> messages(MailBox box, QString folder, QString field, std::optional<QString> query);
    QCoro::Task<MailMessage> message(MailBox box, QString folder, qint64 uid);
    QCoro::Task<void> remove(MailBox box, QString folder, qint64 uid);
    // The archive action: always to "Archive".
    QCoro::Task<void> move(MailBox box, QString folder, qint64 uid);
    QCoro::Task<void> setFlagged(MailBox box, QString folder, qint64 uid, bool flagged);
    // Marks read; there is no way back to unread.
    QCoro::Task<void> setSeen(MailBox box, QString folder, qint64 uid);
    // Modes "write", "reply", "improve", "translate".
    QCoro::Task<MailAiResult> ai(MailBox box, QString mode, MailAiInput input);
    QCoro::Task<QList<MailContactSuggestion>> suggestContacts(MailBox box, QString query);
    QCoro::Task<void> send(MailBox box, QString subject, QString text, QStringList recipients);
    QCoro::Task<void> forward(MailBox box, QString folder, qint64 uid, QString text, QStringList recipients);

private:
    Http m_http;
};

}  // namespace qv
