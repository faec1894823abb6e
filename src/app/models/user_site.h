#pragma once
// One site of the signed-in user, as GET /me/sites lists it.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "base/json_fwd.h"
#include "models/record_support.h"

namespace qv {

class UserSite {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString status READ status CONSTANT)
    Q_PROPERTY(QString businessType READ businessType CONSTANT)
    Q_PROPERTY(QString role READ role CONSTANT)
    Q_PROPERTY(QString jobRole READ jobRole CONSTANT)
    Q_PROPERTY(QStringList capabilities READ capabilities CONSTANT)
    Q_PROPERTY(QVariant businessName READ businessNameValue CONSTANT)
    Q_PROPERTY(QVariant siteUrl READ siteUrlValue CONSTANT)
    Q_PROPERTY(QVariant subdomainUrl READ subdomainUrlValue CONSTANT)
    Q_PROPERTY(QStringList modules READ modules CONSTANT)
    Q_PROPERTY(bool isOwner READ isOwner CONSTANT)
    Q_PROPERTY(bool isReparto READ isReparto CONSTANT)
public:
    UserSite() = default;
    // Throws FormatError for a missing or non-text "id" and for values of the wrong type.
    static UserSite fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &status() const { return m_status; }
    const QString &businessType() const { return m_businessType; }
    const QString &role() const { return m_role; }        // "owner" when absent
    const QString &jobRole() const { return m_jobRole; }  // "generico" when absent
    const QStringList &capabilities() const { return m_capabilities; }
    const std::optional<QString> &businessName() const { return m_businessName; }
    const std::optional<QString> &siteUrl() const { return m_siteUrl; }
    const std::optional<QString> &subdomainUrl() const { return m_subdomainUrl; }
    const QStringList &modules() const { return m_modules; }

    Q_INVOKABLE bool hasModule(const QString &key) const { return m_modules.contains(key); }
    bool isOwner() const { return m_role == QLatin1String("owner"); }
    bool isReparto() const { return m_jobRole == QLatin1String("reparto"); }
    Q_INVOKABLE bool can(const QString &capability) const { return m_capabilities.contains(capability); }

    bool operator==(const UserSite &other) const = default;

private:
    QVariant businessNameValue() const { return optVariant(m_businessName); }
    QVariant siteUrlValue() const { return optVariant(m_siteUrl); }
    QVariant subdomainUrlValue() const { return optVariant(m_subdomainUrl); }

    QString m_id;
    QString m_status;
    QString m_businessType;
    QString m_role = QStringLiteral("owner");
    QString m_jobRole = QStringLiteral("generico");
    QStringList m_capabilities;
    std::optional<QString> m_businessName;
    std::optional<QString> m_siteUrl;
    std::optional<QString> m_subdomainUrl;
    QStringList m_modules;
};

}  // namespace qv

Q_DECLARE_METATYPE(qv::UserSite)
