#pragma once
// The site's module catalogue.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include "base/json_fwd.h"

namespace qv {

// One module; "google-analytics" and "facebook-pixel" take a tracking id.
class ModuleRow {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(bool comingSoon READ comingSoon CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
public:
    // The flags are typed: a boolean or absent, any other type fails.
    static ModuleRow fromJson(const Json &json);

    const QString &id() const { return m_id; }
    const QString &label() const { return m_label; }
    const QString &description() const { return m_description; }
    bool comingSoon() const { return m_comingSoon; }  // announced, not yet available
    bool active() const { return m_active; }          // switched on for the site

private:
    QString m_id;
    QString m_label;
    QString m_description;
    bool m_comingSoon = false;
    bool m_active = false;
};

class ModulesView {
    Q_GADGET
    Q_PROPERTY(QVariantList modules READ modulesValue CONSTANT)
public:
    static ModulesView fromJson(const Json &json);

    const QList<ModuleRow> &modules() const { return m_modules; }  // in the server's order

private:
    QVariantList modulesValue() const;

    QList<ModuleRow> m_modules;
};

}  // namespace qv
