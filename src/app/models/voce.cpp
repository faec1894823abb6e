#include "models/voce.h"

#include "base/json.h"

#include <QRandomGenerator>

#include "core/record_readers.h"

namespace qv {

namespace {

// A word of the configuration: exactly one of `words` (of any JSON type otherwise: the default).
QString wordOr(const Json &json, std::string_view key, std::initializer_list<const char *> words, const char *fallback)
{
    const Json &v = json::at(json, key);
    if (v.is_string())
        for (const char *word : words)
            if (v.get_ref<const std::string &>() == word)
                return QString::fromLatin1(word);
    return QString::fromLatin1(fallback);
}

}  // namespace

// --- call log --------------------------------------------------------------------------

VoceCallRow VoceCallRow::fromJson(const Json &json)
{
    VoceCallRow r;
    r.m_callId = requiredText(json, "callId");
    r.m_caller = json::text(json, "caller");
    r.m_direction = json::text(json, "direction", QStringLiteral("in"));
    r.m_outcome = json::optText(json, "outcome");
    r.m_startedAt = requiredLocalTime(json, "startedAt");
    r.m_durationSec = json::optInteger(json, "durationSec");
    r.m_lastTurn = json::optText(json, "lastTurn");
    r.m_live = json::strictFlag(json, "live");
    checkText(json, "mode");
    checkText(json, "handledBy");
    checkOptionalTime(json, "endedAt");
    return r;
}

QVariant VoceCallRow::outcomeValue() const { return optVariant(m_outcome); }
QVariant VoceCallRow::durationSecValue() const { return optVariant(m_durationSec); }
QVariant VoceCallRow::lastTurnValue() const { return optVariant(m_lastTurn); }

VoceTurn VoceTurn::fromJson(const Json &json)
{
    VoceTurn t;
    t.m_role = json::text(json, "role", QStringLiteral("assistant"));
    t.m_author = json::optText(json, "author");
    t.m_body = json::text(json, "body");
    t.m_at = requiredLocalTime(json, "at");
    return t;
}

QVariant VoceTurn::authorValue() const { return optVariant(m_author); }

VoceCallDetail VoceCallDetail::fromJson(const Json &json)
{
    VoceCallDetail d;
    requiredText(json, "callId");
    d.m_caller = json::text(json, "caller");
    d.m_mode = json::text(json, "mode", QStringLiteral("ai"));
    d.m_outcome = json::optText(json, "outcome");
    d.m_startedAt = requiredLocalTime(json, "startedAt");
    d.m_durationSec = json::optInteger(json, "durationSec");
    d.m_live = json::strictFlag(json, "live");
    d.m_turns = recordList<VoceTurn>(json, "turns", true);
    checkText(json, "handledBy");
    checkOptionalTime(json, "endedAt");
    return d;
}

QVariant VoceCallDetail::outcomeValue() const { return optVariant(m_outcome); }
QVariant VoceCallDetail::durationSecValue() const { return optVariant(m_durationSec); }
QVariantList VoceCallDetail::turnsValue() const { return variantList(m_turns); }

VoceCallJoin VoceCallJoin::fromJson(const Json &json)
{
    VoceCallJoin j;
    j.m_url = requiredText(json, "url");
    j.m_token = requiredText(json, "token");
    j.m_callId = json::optText(json, "callId");
    return j;
}

QVariant VoceCallJoin::callIdValue() const { return optVariant(m_callId); }

// --- configuration -----------------------------------------------------------------------

VoceMember VoceMember::fromJson(const Json &json)
{
    VoceMember m;
    m.m_userId = requiredText(json, "userId");
    m.m_name = json::text(json, "name");
    checkText(json, "department");
    return m;
}

VoceDepartment::VoceDepartment(QString id, QString label, QString ringKind, QString noAnswerAction, qint64 noAnswerTimeoutSec,
                               QString ringDepartment, QStringList ringUserIds)
    : m_id(std::move(id)),
      m_label(std::move(label)),
      m_ringKind(std::move(ringKind)),
      m_ringDepartment(std::move(ringDepartment)),
      m_ringUserIds(std::move(ringUserIds)),
      m_noAnswerAction(std::move(noAnswerAction)),
      m_noAnswerTimeoutSec(noAnswerTimeoutSec)
{}

VoceDepartment VoceDepartment::fromJson(const Json &json)
{
    const Json &ring = json::object(json, "ring");
    const Json &noAnswer = json::object(json, "noAnswer");
    VoceDepartment d;
    const std::optional<QString> id = json::optText(json, "id");
    d.m_id = id ? *id : newId();
    d.m_label = json::text(json, "label");
    d.m_ringKind = wordOr(ring, "kind", {"members"}, "department");
    d.m_ringDepartment = json::text(ring, "department");
    d.m_ringUserIds = strictTextList(ring, "userIds");
    d.m_noAnswerAction = wordOr(noAnswer, "action", {"message"}, "ai");
    d.m_noAnswerTimeoutSec = json::integer(noAnswer, "timeoutSec", 25);
    return d;
}

Json VoceDepartment::toJson() const
{
    Json ring = Json::object();
    if (m_ringKind == QLatin1String("members")) {
        ring["kind"] = "members";
        Json ids = Json::array();
        for (const QString &userId : m_ringUserIds)
            ids.push_back(toStd(userId));
        ring["userIds"] = std::move(ids);
    } else {
        ring["kind"] = "department";
        ring["department"] = toStd(m_ringDepartment);
    }
    Json noAnswer = Json::object();
    noAnswer["action"] = toStd(m_noAnswerAction);
    noAnswer["timeoutSec"] = m_noAnswerTimeoutSec;
    Json out = Json::object();
    out["id"] = toStd(m_id);
    out["label"] = toStd(m_label);
    out["ring"] = std::move(ring);
    out["noAnswer"] = std::move(noAnswer);
    return out;
}

QString VoceDepartment::newId()
{
    auto *random = QRandomGenerator::global();
    constexpr quint32 bound = 1u << 30;  // 0 .. 2^30 - 1
    return QStringLiteral("vd_") + QString::number(random->bounded(bound), 36) + QString::number(random->bounded(bound), 36);
}

VoceConfig VoceConfig::fromJson(const Json &json)
{
    VoceConfig c;
    c.m_mode = wordOr(json, "mode", {"ai", "ring", "ivr"}, "ai");
    c.m_greeting = json::text(json, "greeting");
    const Json &notify = json::at(json, "notifyOwner");
    c.m_notifyOwner = !(notify.is_boolean() && !notify.get<bool>());
    c.m_ringTimeoutSec = json::integer(json, "ringTimeoutSec", 25);
    c.m_ringNoAnswer = wordOr(json, "ringNoAnswer", {"message"}, "ai");
    c.m_departments = recordList<VoceDepartment>(json, "departments", true);
    return c;
}

Json VoceConfig::toJson() const
{
    Json departments = Json::array();
    for (const VoceDepartment &d : m_departments)
        departments.push_back(d.toJson());
    Json out = Json::object();
    out["mode"] = toStd(m_mode);
    out["greeting"] = toStd(m_greeting);
    out["notifyOwner"] = m_notifyOwner;
    out["ringTimeoutSec"] = m_ringTimeoutSec;
    out["ringNoAnswer"] = toStd(m_ringNoAnswer);
    out["departments"] = std::move(departments);
    return out;
}

QVariantList VoceConfig::departmentsValue() const { return variantList(m_departments); }

VoceConfigView VoceConfigView::fromJson(const Json &json)
{
    VoceConfigView v;
    v.m_config = VoceConfig::fromJson(json::object(json, "config"));
    v.m_number = json::optText(json, "number");
    v.m_members = recordList<VoceMember>(json, "members", true);
    return v;
}

QVariant VoceConfigView::numberValue() const { return optVariant(m_number); }
QVariantList VoceConfigView::membersValue() const { return variantList(m_members); }

}  // namespace qv
