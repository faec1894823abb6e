#include "models/presence.h"

#include "base/json.h"
#include "core/record_readers.h"

namespace qv {

namespace {

QStringList textForms(const Json &json, std::string_view key)
{
    QStringList out;
    for (const Json &item : json::array(json, key))
        out << json::textForm(item);
    return out;
}

}  // namespace

PresenceChannel PresenceChannel::fromJson(const Json &json)
{
    PresenceChannel c;
    c.m_id = json::id(json, "id");
    c.m_label = json::text(json, "label");
    c.m_status = json::text(json, "status", QStringLiteral("unknown"));
    c.m_url = json::optText(json, "url");
    c.m_detail = json::optText(json, "detail");
    c.m_reason = json::optText(json, "reason");
    return c;
}

QVariant PresenceChannel::urlValue() const { return optVariant(m_url); }
QVariant PresenceChannel::detailValue() const { return optVariant(m_detail); }
QVariant PresenceChannel::reasonValue() const { return optVariant(m_reason); }

PresenceReport PresenceReport::fromJson(const Json &json)
{
    PresenceReport r;
    r.m_score = json::integer(json, "score");
    r.m_grade = json::text(json, "grade", QStringLiteral("critica"));
    r.m_headline = json::text(json, "headline");
    r.m_channels = recordList<PresenceChannel>(json, "channels", true);
    r.m_gaps = textForms(json, "gaps");
    r.m_recommendations = textForms(json, "recommendations");
    checkNumber(json, "daysSinceLastPost");
    return r;
}

QVariantList PresenceReport::channelsValue() const { return variantList(m_channels); }

PresenceProposal PresenceProposal::fromJson(const Json &element)
{
    const Json &json = json::has(element, "proposal") ? json::object(element, "proposal") : element;
    PresenceProposal p;
    p.m_id = json::id(json, "id");
    p.m_kind = json::text(json, "kind", QStringLiteral("news"));
    p.m_title = json::text(json, "title");
    p.m_body = json::text(json, "body");
    checkText(json, "startsAt");
    return p;
}

PresenceTrendPoint PresenceTrendPoint::fromJson(const Json &json)
{
    checkText(json, "at");
    checkNumber(json, "score");
    return {};
}

PresenceDashboard PresenceDashboard::fromJson(const Json &json)
{
    PresenceDashboard d;
    if (json::has(json, "latest"))
        d.m_latest = PresenceReport::fromJson(json::object(json, "latest"));
    d.m_proposals = recordList<PresenceProposal>(json, "proposals", true);
    const Json &sources = json::object(json, "sources");
    d.m_instagram = json::optText(sources, "instagram");
    d.m_website = json::optText(sources, "website");
    recordList<PresenceTrendPoint>(json, "trend", true);  // checked, not kept
    return d;
}

QVariant PresenceDashboard::latestValue() const { return optVariant(m_latest); }
QVariantList PresenceDashboard::proposalsValue() const { return variantList(m_proposals); }
QVariant PresenceDashboard::instagramValue() const { return optVariant(m_instagram); }
QVariant PresenceDashboard::websiteValue() const { return optVariant(m_website); }

}  // namespace qv
