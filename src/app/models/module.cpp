#include "models/module.h"

#include "base/json.h"
#include "core/record_readers.h"

namespace qv {

ModuleRow ModuleRow::fromJson(const Json &json)
{
    ModuleRow m;
    m.m_id = requiredId(json, "id");
    m.m_label = json::text(json, "label");
    m.m_description = json::text(json, "description");
    m.m_comingSoon = json::flag(json, "comingSoon");
    m.m_active = json::flag(json, "active");
    checkText(json, "category");
    return m;
}

ModulesView ModulesView::fromJson(const Json &json)
{
    ModulesView v;
    v.m_modules = recordList<ModuleRow>(json, "modules", true);
    return v;
}

QVariantList ModulesView::modulesValue() const { return variantList(m_modules); }

}  // namespace qv
