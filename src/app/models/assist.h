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

// What a message offers as a button.
enum class AssistAction { confirm };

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

// Authors: "ai", "user", "admin" (an operator of the service). Kinds: "text" and
// "confirm_edit" (the assistant asks before changing the site).
class AssistMessage {
    Q_GADGET
    Q_PROPERTY(QString author READ author CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QVariantList attachments READ attachmentsValue CONSTANT)
    Q_PROPERTY(QVariantList articles READ articlesValue CONSTANT)
    Q_PROPERTY(bool isUser READ isUser CONSTANT)
    Q_PROPERTY(bool isOperator READ isOperator CONSTANT)
public:
    static AssistMessage fromJson(const Json &json);

    const QString &author() const { return m_author; }
    const QString &body() const { return m_body; }  // markdown
    const QString &kind() const { return m_kind; }
    const QList<AssistAttachment> &attachments() const { return m_attachments; }
    const QList<AssistArticle> &articles() const { return m_articles; }

    bool isUser() const { return m_author == QLatin1String("user"); }
    bool isOperator() const { return m_author == QLatin1String("admin"); }
    // confirm for the assistant's request to confirm a change; nothing otherwise.
    std::optional<AssistAction> action() const;

private:
    QVariantList attachmentsValue() const;
    QVariantList articlesValue() const;

    QString m_author = QStringLiteral("ai");
    QString m_body;
    QString m_kind = QStringLiteral("text");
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
