#pragma once
// The site's conversation with the assistant: messages, their attachments and linked help
// articles, and the button a message offers.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

// What a message offers as a button: confirming a change, or a look at a module of the service.
enum class AssistAction { confirm, moduleSuggestion };

// A file attached to a message or waiting to be sent; a kind other than "image" is a PDF.
class AssistAttachment {
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString mime READ mime CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool isImage READ isImage CONSTANT)
public:
    AssistAttachment() = default;
    AssistAttachment(QString name, QString mime, QString kind)
        : m_name(std::move(name)), m_mime(std::move(mime)), m_kind(std::move(kind))
    {}
    static AssistAttachment fromJson(const Json &json);
    Json toJson() const;

    const QString &name() const { return m_name; }  // the stored file's name on the service
    const QString &mime() const { return m_mime; }
    const QString &kind() const { return m_kind; }
    bool isImage() const { return m_kind == QLatin1String("image"); }

private:
    QString m_name;
    QString m_mime;
    QString m_kind = QStringLiteral("image");
};

// A help article linked under an answer, opened outside the app.
class AssistArticle {
    Q_GADGET
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
public:
    static AssistArticle fromJson(const Json &json);

    const QString &title() const { return m_title; }
    const QString &url() const { return m_url; }

private:
    QString m_title;
    QString m_url;
};

// Authors: "ai", "user", "admin" (an operator of the service). Kinds: "text",
// "confirm_edit" (the assistant asks before changing the site) and "module_suggestion" (the
// assistant points at a module, named by moduleId).
class AssistMessage {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString author READ author CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString moduleId READ moduleIdValue CONSTANT)
    Q_PROPERTY(QVariantList attachments READ attachmentsValue CONSTANT)
    Q_PROPERTY(QVariantList articles READ articlesValue CONSTANT)
    Q_PROPERTY(bool isUser READ isUser CONSTANT)
    Q_PROPERTY(bool isOperator READ isOperator CONSTANT)
public:
    static AssistMessage fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &author() const { return m_author; }
    const QString &body() const { return m_body; }  // markdown
    const QString &kind() const { return m_kind; }
    const std::optional<QString> &moduleId() const { return m_moduleId; }  // "meta"."moduleId"
    const QList<AssistAttachment> &attachments() const { return m_attachments; }
    const QList<AssistArticle> &articles() const { return m_articles; }

    bool isUser() const { return m_author == QLatin1String("user"); }
    bool isOperator() const { return m_author == QLatin1String("admin"); }
    // Only the assistant's own messages offer one: confirm for "confirm_edit", moduleSuggestion
    // for "module_suggestion" naming a module; nothing otherwise.
    std::optional<AssistAction> action() const;

private:
    QString moduleIdValue() const { return m_moduleId.value_or(QString()); }
    QVariantList attachmentsValue() const;
    QVariantList articlesValue() const;

    QString m_id;
    QString m_author = QStringLiteral("ai");
    QString m_body;
    QString m_kind = QStringLiteral("text");
    std::optional<QString> m_moduleId;
    QList<AssistAttachment> m_attachments;
    QList<AssistArticle> m_articles;
};

// The conversation, oldest message first.
class AssistThread {
    Q_GADGET
    Q_PROPERTY(QVariantList messages READ messagesValue CONSTANT)
    Q_PROPERTY(bool awaitingReply READ awaitingReply CONSTANT)
public:
    static AssistThread fromJson(const Json &json);

    const QList<AssistMessage> &messages() const { return m_messages; }
    // The newest message is the user's: an answer is on its way.
    bool awaitingReply() const { return !m_messages.isEmpty() && m_messages.last().isUser(); }

private:
    QVariantList messagesValue() const;

    QList<AssistMessage> m_messages;
};

}  // namespace qv
