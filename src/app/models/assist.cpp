#include "models/assist.h"

#include "base/json.h"
#include "core/record_readers.h"

namespace qv {

AssistAttachment AssistAttachment::fromJson(const Json &json)
{
    return AssistAttachment(json::text(json, "name"), json::text(json, "mime"),
                            json::text(json, "kind", QStringLiteral("image")));
}

Json AssistAttachment::toJson() const
{
    Json out = Json::object();
    out["name"] = toStd(m_name);
    out["mime"] = toStd(m_mime);
    out["kind"] = toStd(m_kind);
    return out;
}

AssistArticle AssistArticle::fromJson(const Json &json)
{
    AssistArticle a;
    a.m_title = json::text(json, "title");
    a.m_url = json::text(json, "url");
    checkText(json, "slug");
    return a;
}

AssistMessage AssistMessage::fromJson(const Json &json)
{
    AssistMessage m;
    m.m_id = requiredId(json, "id");
    json::requiredTime(json, "createdAt");  // must parse, not kept
    m.m_author = json::text(json, "author", QStringLiteral("ai"));
    m.m_body = json::text(json, "body");
    m.m_kind = json::text(json, "kind", QStringLiteral("text"));
    const Json &meta = json::object(json, "meta");
    m.m_moduleId = json::optText(meta, "moduleId");
    m.m_attachments = recordList<AssistAttachment>(meta, "attachments", true);
    m.m_articles = recordList<AssistArticle>(meta, "articles", true);
    return m;
}

std::optional<AssistAction> AssistMessage::action() const
{
    if (m_author != QLatin1String("ai"))
        return std::nullopt;
    if (m_kind == QLatin1String("confirm_edit"))
        return AssistAction::confirm;
    if (m_kind == QLatin1String("module_suggestion") && m_moduleId && !m_moduleId->isEmpty())
        return AssistAction::moduleSuggestion;
    return std::nullopt;
}

QVariantList AssistMessage::attachmentsValue() const { return variantList(m_attachments); }
QVariantList AssistMessage::articlesValue() const { return variantList(m_articles); }

AssistThread AssistThread::fromJson(const Json &json)
{
    AssistThread t;
    requiredId(json, "id");
    checkText(json, "status");
    t.m_messages = recordList<AssistMessage>(json, "messages", true);
    return t;
}

QVariantList AssistThread::messagesValue() const { return variantList(m_messages); }

}  // namespace qv
