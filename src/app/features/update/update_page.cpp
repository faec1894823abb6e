#include "features/update/update_page.h"

#include "core/config.h"
#include "core/links.h"
#include "features/routes.h"
#include "state/app_update.h"

namespace qv {

UpdatePageState::UpdatePageState(state::Container &container, QObject *parent) : PageState(container, parent)
{
    m_update = container.listen(updateRequiredProvider, [this] { Q_EMIT changed(); });
}

bool UpdatePageState::canUpdate() const { return m_container && m_container->read(updateRequiredProvider).has_value(); }

QString UpdatePageState::storeUrl() const
{
    if (!m_container)
        return {};
    const auto &info = m_container->read(updateRequiredProvider);
    return info ? info->storeUrl : QString();
}

void UpdatePageState::openStore()
{
    const QString url = storeUrl();
    if (url.isEmpty() || !m_container)
        return;
    openLink(*m_container, QUrl(url));
}

PageRoute updateRoute() { return pageRoute<UpdatePageState>(QStringLiteral("/aggiorna"), "features/update/UpdatePage.qml"); }

}  // namespace qv
