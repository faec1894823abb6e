#include "models/mail.h"

#include "base/clock.h"
#include "base/json.h"
#include "models/record_support.h"

namespace qv {

namespace {

[[noreturn]] void missing(std::string_view key)
{
    throw FormatError(QStringLiteral("campo \"%1\": obbligatorio").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
}

qint64 requiredInteger(const Json &object, std::string_view key)
{
    if (!json::has(object, key))
        missing(key);
    return json::integer(object, key);
}

// Kept in the zone its text states (UTC with "Z" or an offset, local without); a date that is
// absent or does not parse is forgiven as the moment of reading.
QDateTime mailDate(const Json &object, const Clock &clock)
{
    const Json &v = json::at(object, "date");
    if (v.is_string())
        if (auto t = parseLenientTimestamp(fromStd(v.get_ref<const std::string &>())))
            return *t;
    return clock.nowLocal();
}

}  // namespace

MailBox MailBox::fromJson(const Json &json)
{
    MailBox b;
    b.m_id = requiredId(json, "id");
    b.m_address = requiredText(json, "address");
    b.m_siteId = requiredId(json, "siteId");
    b.m_siteName = json::text(json, "siteName");
    b.m_scope = json::text(json, "scope", QStringLiteral("shared"));
    b.m_status = json::text(json, "status", QStringLiteral("active"));
    return b;
}

MailFolder MailFolder::fromJson(const Json &json)
{
    MailFolder f;
    f.m_path = requiredText(json, "path");
    f.m_name = requiredText(json, "name");
    f.m_unseen = json::integer(json, "unseen");
    return f;
}

MailAddress MailAddress::fromJson(const Json &json)
{
    MailAddress a;
    a.m_name = json::text(json, "name");
    a.m_address = json::text(json, "address");
    return a;
}

MailHead MailHead::fromJson(const Json &json, const Clock &clock)
{
    MailHead h;
    h.uid = requiredInteger(json, "uid");
    h.subject = json::text(json, "subject", QStringLiteral("(senza oggetto)"));
    h.from = MailAddress::fromJson(json::object(json, "from"));
    h.date = mailDate(json, clock);
    h.flagged = json::strictFlag(json, "flagged");
    return h;
}

MailMessageMeta MailMessageMeta::fromJson(const Json &json) { return fromJson(json, SystemClock()); }

MailMessageMeta MailMessageMeta::fromJson(const Json &json, const Clock &clock)
{
    MailMessageMeta m;
    m.m_head = MailHead::fromJson(json, clock);
    m.m_seen = json::strictFlag(json, "seen");
    m.m_snippet = json::optText(json, "snippet");
    m.m_hasAttachments = json::strictFlag(json, "hasAttachments");
    return m;
}

QVariant MailMessageMeta::snippetValue() const { return optVariant(m_snippet); }

MailMessageList MailMessageList::fromJson(const Json &json)
{
    MailMessageList l;
    l.m_messages = recordList<MailMessageMeta>(json, "messages", true);
    json::optText(json, "folder");  // read for their types, not kept
    json::optNumber(json, "total");
    return l;
}

QVariantList MailMessageList::messagesValue() const { return variantList(m_messages); }

MailAttachment MailAttachment::fromJson(const Json &json)
{
    MailAttachment a;
    a.m_filename = json::text(json, "filename", QStringLiteral("allegato"));
    requiredInteger(json, "index");  // read for their types, not kept
    json::optNumber(json, "size");
    json::optText(json, "contentType");
    return a;
}

MailMessage MailMessage::fromJson(const Json &json) { return fromJson(json, SystemClock()); }

MailMessage MailMessage::fromJson(const Json &json, const Clock &clock)
{
    MailMessage m;
    m.m_head = MailHead::fromJson(json, clock);
    m.m_html = json::optText(json, "html");
    m.m_text = json::optText(json, "text");
    m.m_attachments = recordList<MailAttachment>(json, "attachments", true);
    recordList<MailAddress>(json, "to", true);  // read for their shape, not kept
    recordList<MailAddress>(json, "cc", true);
    return m;
}

QVariant MailMessage::htmlValue() const { return optVariant(m_html); }
QVariant MailMessage::textValue() const { return optVariant(m_text); }
QVariantList MailMessage::attachmentsValue() const { return variantList(m_attachments); }

MailContactSuggestion MailContactSuggestion::fromJson(const Json &json)
{
    MailContactSuggestion s;
    s.m_email = json::text(json, "email");
    s.m_name = json::optText(json, "name");
    s.m_source = json::text(json, "source", QStringLiteral("mailbox"));
    return s;
}

QVariant MailContactSuggestion::nameValue() const { return optVariant(m_name); }

}  // namespace qv
