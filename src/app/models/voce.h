#pragma once
// The site's phone line: the call log, one call with its transcript, the room of a call to
// join, and the line's configuration, which the editor changes in place on a working copy.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"

namespace qv {

// One row of the call log.
class VoceCallRow {
    Q_GADGET
    Q_PROPERTY(QString callId READ callId CONSTANT)
    Q_PROPERTY(QString caller READ caller CONSTANT)
    Q_PROPERTY(QString direction READ direction CONSTANT)
    Q_PROPERTY(QVariant outcome READ outcomeValue CONSTANT)
    Q_PROPERTY(QDateTime startedAt READ startedAt CONSTANT)
    Q_PROPERTY(QVariant durationSec READ durationSecValue CONSTANT)
    Q_PROPERTY(QVariant lastTurn READ lastTurnValue CONSTANT)
    Q_PROPERTY(bool live READ live CONSTANT)
public:
    static VoceCallRow fromJson(const Json &json);

    const QString &callId() const { return m_callId; }
    const QString &caller() const { return m_caller; }        // empty when the number is not known
    const QString &direction() const { return m_direction; }  // "in" or "out"
    const std::optional<QString> &outcome() const { return m_outcome; }
    const QDateTime &startedAt() const { return m_startedAt; }  // local time
    const std::optional<qint64> &durationSec() const { return m_durationSec; }
    const std::optional<QString> &lastTurn() const { return m_lastTurn; }
    bool live() const { return m_live; }

private:
    QVariant outcomeValue() const;
    QVariant durationSecValue() const;
    QVariant lastTurnValue() const;

    QString m_callId;
    QString m_caller;
    QString m_direction = QStringLiteral("in");
    std::optional<QString> m_outcome;
    QDateTime m_startedAt;
    std::optional<qint64> m_durationSec;
    std::optional<QString> m_lastTurn;
    bool m_live = false;
};

// One turn of a transcript. Role "assistant" is the business side (author "owner": the owner in
// person, any other the AI assistant); any other role is the caller.
class VoceTurn {
    Q_GADGET
    Q_PROPERTY(QString role READ role CONSTANT)
    Q_PROPERTY(QVariant author READ authorValue CONSTANT)
    Q_PROPERTY(QString body READ body CONSTANT)
    Q_PROPERTY(QDateTime at READ at CONSTANT)
public:
    static VoceTurn fromJson(const Json &json);

    const QString &role() const { return m_role; }
    const std::optional<QString> &author() const { return m_author; }
    const QString &body() const { return m_body; }
    const QDateTime &at() const { return m_at; }  // local time

private:
    QVariant authorValue() const;

    QString m_role = QStringLiteral("assistant");
    std::optional<QString> m_author;
    QString m_body;
    QDateTime m_at;
};

// One call with its transcript.
class VoceCallDetail {
    Q_GADGET
    Q_PROPERTY(QString caller READ caller CONSTANT)
    Q_PROPERTY(QString mode READ mode CONSTANT)
    Q_PROPERTY(QVariant outcome READ outcomeValue CONSTANT)
    Q_PROPERTY(QDateTime startedAt READ startedAt CONSTANT)
    Q_PROPERTY(QVariant durationSec READ durationSecValue CONSTANT)
    Q_PROPERTY(bool live READ live CONSTANT)
    Q_PROPERTY(QVariantList turns READ turnsValue CONSTANT)
public:
    static VoceCallDetail fromJson(const Json &json);

    const QString &caller() const { return m_caller; }
    const QString &mode() const { return m_mode; }
    const std::optional<QString> &outcome() const { return m_outcome; }
    const QDateTime &startedAt() const { return m_startedAt; }
    const std::optional<qint64> &durationSec() const { return m_durationSec; }
    bool live() const { return m_live; }
    const QList<VoceTurn> &turns() const { return m_turns; }

private:
    QVariant outcomeValue() const;
    QVariant durationSecValue() const;
    QVariantList turnsValue() const;

    QString m_caller;
    QString m_mode = QStringLiteral("ai");
    std::optional<QString> m_outcome;
    QDateTime m_startedAt;
    std::optional<qint64> m_durationSec;
    bool m_live = false;
    QList<VoceTurn> m_turns;
};

// The media server and room access of a call. The token is a credential: it is no QML property,
// and nothing writes it to a log or an error text.
class VoceCallJoin {
    Q_GADGET
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(QVariant callId READ callIdValue CONSTANT)
public:
    static VoceCallJoin fromJson(const Json &json);

    const QString &url() const { return m_url; }
    const QString &token() const { return m_token; }
    const std::optional<QString> &callId() const { return m_callId; }  // given for an outbound call

private:
    QVariant callIdValue() const;

    QString m_url;
    QString m_token;
    std::optional<QString> m_callId;
};

// A collaborator of the site who can be rung.
class VoceMember {
    Q_GADGET
    Q_PROPERTY(QString userId READ userId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
public:
    static VoceMember fromJson(const Json &json);

    const QString &userId() const { return m_userId; }
    const QString &name() const { return m_name; }

private:
    QString m_userId;
    QString m_name;
};

// One department of the "ivr" mode. Ring kind "department" rings the staff department named
// ringDepartment (empty: the one named like the label), "members" the users in ringUserIds.
class VoceDepartment {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString ringKind READ ringKind CONSTANT)
    Q_PROPERTY(QString ringDepartment READ ringDepartment CONSTANT)
    Q_PROPERTY(QStringList ringUserIds READ ringUserIds CONSTANT)
    Q_PROPERTY(QString noAnswerAction READ noAnswerAction CONSTANT)
    Q_PROPERTY(qint64 noAnswerTimeoutSec READ noAnswerTimeoutSec CONSTANT)
public:
    VoceDepartment() = default;
    VoceDepartment(QString id, QString label, QString ringKind, QString noAnswerAction = QStringLiteral("ai"),
                   qint64 noAnswerTimeoutSec = 25, QString ringDepartment = {}, QStringList ringUserIds = {});
    static VoceDepartment fromJson(const Json &json);
    Json toJson() const;
    // "vd_" and two random numbers below 2^30 in base 36.
    static QString newId();

    const QString &id() const { return m_id; }
    const QString &label() const { return m_label; }
    const QString &ringKind() const { return m_ringKind; }
    const QString &ringDepartment() const { return m_ringDepartment; }
    const QStringList &ringUserIds() const { return m_ringUserIds; }
    QStringList &ringUserIds() { return m_ringUserIds; }  // the editor adds and removes in place
    const QString &noAnswerAction() const { return m_noAnswerAction; }
    qint64 noAnswerTimeoutSec() const { return m_noAnswerTimeoutSec; }

    void setLabel(QString label) { m_label = std::move(label); }
    void setRingKind(QString kind) { m_ringKind = std::move(kind); }
    void setRingDepartment(QString department) { m_ringDepartment = std::move(department); }
    void setNoAnswerAction(QString action) { m_noAnswerAction = std::move(action); }
    void setNoAnswerTimeoutSec(qint64 seconds) { m_noAnswerTimeoutSec = seconds; }

private:
    QString m_id;
    QString m_label;
    QString m_ringKind = QStringLiteral("department");
    QString m_ringDepartment;
    QStringList m_ringUserIds;
    QString m_noAnswerAction = QStringLiteral("ai");
    qint64 m_noAnswerTimeoutSec = 25;
};

// How the line answers: "ai" (the assistant answers), "ring" (the owner first, then ringNoAnswer
// after ringTimeoutSec), "ivr" (the caller picks a department). Words outside their sets read as
// the defaults, so a saved configuration never carries one.
class VoceConfig {
    Q_GADGET
    Q_PROPERTY(QString mode READ mode CONSTANT)
    Q_PROPERTY(QString greeting READ greeting CONSTANT)
    Q_PROPERTY(bool notifyOwner READ notifyOwner CONSTANT)
    Q_PROPERTY(qint64 ringTimeoutSec READ ringTimeoutSec CONSTANT)
    Q_PROPERTY(QString ringNoAnswer READ ringNoAnswer CONSTANT)
    Q_PROPERTY(QVariantList departments READ departmentsValue CONSTANT)
public:
    static VoceConfig fromJson(const Json &json);
    Json toJson() const;

    const QString &mode() const { return m_mode; }
    const QString &greeting() const { return m_greeting; }  // empty: built from the business name
    bool notifyOwner() const { return m_notifyOwner; }
    qint64 ringTimeoutSec() const { return m_ringTimeoutSec; }
    const QString &ringNoAnswer() const { return m_ringNoAnswer; }
    const QList<VoceDepartment> &departments() const { return m_departments; }
    QList<VoceDepartment> &departments() { return m_departments; }

    void setMode(QString mode) { m_mode = std::move(mode); }
    void setGreeting(QString greeting) { m_greeting = std::move(greeting); }
    void setNotifyOwner(bool notify) { m_notifyOwner = notify; }
    void setRingTimeoutSec(qint64 seconds) { m_ringTimeoutSec = seconds; }
    void setRingNoAnswer(QString action) { m_ringNoAnswer = std::move(action); }

private:
    QVariantList departmentsValue() const;

    QString m_mode = QStringLiteral("ai");
    QString m_greeting;
    bool m_notifyOwner = true;
    qint64 m_ringTimeoutSec = 25;
    QString m_ringNoAnswer = QStringLiteral("ai");
    QList<VoceDepartment> m_departments;
};

// The configuration as the owner sees it, with the line's number and who can be rung.
class VoceConfigView {
    Q_GADGET
    Q_PROPERTY(qv::VoceConfig config READ config CONSTANT)
    Q_PROPERTY(QVariant number READ numberValue CONSTANT)
    Q_PROPERTY(QVariantList members READ membersValue CONSTANT)
public:
    static VoceConfigView fromJson(const Json &json);

    const VoceConfig &config() const { return m_config; }
    const std::optional<QString> &number() const { return m_number; }
    const QList<VoceMember> &members() const { return m_members; }

private:
    QVariant numberValue() const;
    QVariantList membersValue() const;

    VoceConfig m_config;
    std::optional<QString> m_number;
    QList<VoceMember> m_members;
};

}  // namespace qv
