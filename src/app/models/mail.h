#pragma once
// The mailboxes the service hosts on the domains of the user's sites: boxes, folders, one page
// of a folder, one whole message, attachments and recipient suggestions. Flags here are true
// only for the JSON boolean true and never fail; dates keep the zone their text states.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

class Clock;

// A mailbox the signed-in user may read; every operation addresses it under its own site.
class MailBox {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString siteId READ siteId CONSTANT)
    Q_PROPERTY(QString siteName READ siteName CONSTANT)
    Q_PROPERTY(QString scope READ scope CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
public:
    static MailBox fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &address() const { return m_address; }
    const QString &siteId() const { return m_siteId; }
    const QString &siteName() const { return m_siteName; }
    const QString &scope() const { return m_scope; }  // "shared" or "personal"
    const QString &status() const { return m_status; }
    bool active() const { return m_status == QLatin1String("active"); }

private:
    QString m_id;
    QString m_address;
    QString m_siteId;
    QString m_siteName;
    QString m_scope = QStringLiteral("shared");
    QString m_status = QStringLiteral("active");
};

// A folder: `path` is what the operations send, `name` what the user sees.
class MailFolder {
    Q_GADGET
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(qint64 unseen READ unseen CONSTANT)
public:
    static MailFolder fromJson(const Json &json);

    const QString &path() const { return m_path; }
    const QString &name() const { return m_name; }
    qint64 unseen() const { return m_unseen; }

private:
    QString m_path;
    QString m_name;
    qint64 m_unseen = 0;
};

class MailAddress {
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString address READ address CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    static MailAddress fromJson(const Json &json);

    const QString &name() const { return m_name; }
    const QString &address() const { return m_address; }
    const QString &label() const { return m_name.isEmpty() ? m_address : m_name; }

private:
    QString m_name;
    QString m_address;
};

// What a listing row and a whole message share, read once for both.
struct MailHead {
    qint64 uid = 0;  // required; numbers the message within its folder
    QString subject;
    MailAddress from;
    QDateTime date;
    bool flagged = false;
    static MailHead fromJson(const Json &json, const Clock &clock);
};

// One row of a folder listing; `uid` numbers the message within its folder.
class MailMessageMeta {
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uid CONSTANT)
    Q_PROPERTY(QString subject READ subject CONSTANT)
    Q_PROPERTY(qv::MailAddress from READ from CONSTANT)
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(bool seen READ seen CONSTANT)
    Q_PROPERTY(bool flagged READ flagged CONSTANT)
    Q_PROPERTY(QVariant snippet READ snippetValue CONSTANT)
    Q_PROPERTY(bool hasAttachments READ hasAttachments CONSTANT)
public:
    static MailMessageMeta fromJson(const Json &json);
    static MailMessageMeta fromJson(const Json &json, const Clock &clock);

    qint64 uid() const { return m_head.uid; }
    const QString &subject() const { return m_head.subject; }
    const MailAddress &from() const { return m_head.from; }
    const QDateTime &date() const { return m_head.date; }
    bool seen() const { return m_seen; }
    bool flagged() const { return m_head.flagged; }
    const std::optional<QString> &snippet() const { return m_snippet; }
    bool hasAttachments() const { return m_hasAttachments; }

private:
    QVariant snippetValue() const;

    MailHead m_head;
    bool m_seen = false;
    std::optional<QString> m_snippet;
    bool m_hasAttachments = false;
};

// One page of a folder.
class MailMessageList {
    Q_GADGET
    Q_PROPERTY(QVariantList messages READ messagesValue CONSTANT)
public:
    static MailMessageList fromJson(const Json &json);

    const QList<MailMessageMeta> &messages() const { return m_messages; }

private:
    QVariantList messagesValue() const;

    QList<MailMessageMeta> m_messages;
};

// Shown by name only; the files themselves are fetched from the web panel.
class MailAttachment {
    Q_GADGET
    Q_PROPERTY(QString filename READ filename CONSTANT)
public:
    static MailAttachment fromJson(const Json &json);

    const QString &filename() const { return m_filename; }

private:
    QString m_filename = QStringLiteral("allegato");
};

class MailMessage {
    Q_GADGET
    Q_PROPERTY(qint64 uid READ uid CONSTANT)
    Q_PROPERTY(QString subject READ subject CONSTANT)
    Q_PROPERTY(qv::MailAddress from READ from CONSTANT)
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(bool flagged READ flagged CONSTANT)
    Q_PROPERTY(QVariant html READ htmlValue CONSTANT)
    Q_PROPERTY(QVariant text READ textValue CONSTANT)
    Q_PROPERTY(QVariantList attachments READ attachmentsValue CONSTANT)
public:
    static MailMessage fromJson(const Json &json);
    static MailMessage fromJson(const Json &json, const Clock &clock);

    qint64 uid() const { return m_head.uid; }
    const QString &subject() const { return m_head.subject; }
    const MailAddress &from() const { return m_head.from; }
    const QDateTime &date() const { return m_head.date; }
    bool flagged() const { return m_head.flagged; }
    const std::optional<QString> &html() const { return m_html; }
    const std::optional<QString> &text() const { return m_text; }
    const QList<MailAttachment> &attachments() const { return m_attachments; }

private:
    QVariant htmlValue() const;
    QVariant textValue() const;
    QVariantList attachmentsValue() const;

    MailHead m_head;
    std::optional<QString> m_html;
    std::optional<QString> m_text;
    QList<MailAttachment> m_attachments;
};

// A recipient proposed while typing: source "mailbox" (met in the mailbox) or "crm" (a customer).
class MailContactSuggestion {
    Q_GADGET
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant name READ nameValue CONSTANT)
    Q_PROPERTY(QString source READ source CONSTANT)
public:
    static MailContactSuggestion fromJson(const Json &json);

    const QString &email() const { return m_email; }
    const std::optional<QString> &name() const { return m_name; }
    const QString &source() const { return m_source; }

private:
    QVariant nameValue() const;

    QString m_email;
    std::optional<QString> m_name;
    QString m_source = QStringLiteral("mailbox");
};

// What the AI wrote.
struct MailAiResult {
    QString body;
    QString subject;
    bool operator==(const MailAiResult &other) const = default;
};

}  // namespace qv
