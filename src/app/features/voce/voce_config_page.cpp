#include "voce_config_page.h"

#include "features/placeholder/placeholder_page.h"

namespace qv {

PageOpen voceConfigPage(state::Container &container, const UserSite &site)
{
    Q_UNUSED(container);
    Q_UNUSED(site);
    return placeholderPage(QStringLiteral("Centralino"));
}

}  // namespace qv
