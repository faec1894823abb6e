#include "modules_page.h"

#include "core/api_client.h"
#include "features/modules/tracking_config_page.h"
#include "state/data_providers.h"

namespace qv {

bool takesTrackingId(const QString &moduleId)
{
    return moduleId == QLatin1String("google-analytics") || moduleId == QLatin1String("facebook-pixel");
}

ModulesPageState::ModulesPageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent), m_site(std::move(site))
{
    m_watch = container.listen(modulesProvider(m_site.id()), [this] { Q_EMIT catalogueChanged(); });
}

ModulesPageState::~ModulesPageState() = default;

state::AsyncValue<ModulesView> ModulesPageState::catalogue() const
{
    if (!shown())
        return state::AsyncValue<ModulesView>::loading();
    return m_container->read(modulesProvider(m_site.id()));
}

QString ModulesPageState::view() const
{
    const state::AsyncValue<ModulesView> c = catalogue();
    if (c.hasValue())
        return QStringLiteral("list");
    if (c.hasError() && !c.isLoading())
        return QStringLiteral("failed");
    return QStringLiteral("loading");
}

QString ModulesPageState::failureText() const
{
    const state::AsyncValue<ModulesView> c = catalogue();
    return c.hasError() ? apiErrorMessage(c.error()) : QString();
}

QVariantList ModulesPageState::available() const
{
    QVariantList out;
    const state::AsyncValue<ModulesView> c = catalogue();
    if (!c.hasValue())
        return out;
    for (const ModuleRow &m : c.value().modules()) {
        if (m.comingSoon())
            continue;
        out.append(QVariantMap{{QStringLiteral("id"), m.id()},
                               {QStringLiteral("label"), m.label()},
                               {QStringLiteral("description"), m.description()},
                               {QStringLiteral("active"), m.active()},
                               {QStringLiteral("configurable"), m.active() && takesTrackingId(m.id()) && m_site.isOwner()}});
    }
    return out;
}

QVariantList ModulesPageState::comingSoon() const
{
    QVariantList out;
    const state::AsyncValue<ModulesView> c = catalogue();
    if (!c.hasValue())
        return out;
    for (const ModuleRow &m : c.value().modules())
        if (m.comingSoon())
            out.append(QVariantMap{{QStringLiteral("id"), m.id()},
                                   {QStringLiteral("label"), m.label()},
                                   {QStringLiteral("description"), m.description()}});
    return out;
}

void ModulesPageState::retry()
{
    if (shown())
        m_container->invalidate(modulesProvider(m_site.id()));
}

void ModulesPageState::configure(const QString &moduleId)
{
    if (!shown())
        return;
    for (const QVariant &v : available()) {
        const QVariantMap card = v.toMap();
        if (card.value(QStringLiteral("id")).toString() == moduleId && card.value(QStringLiteral("configurable")).toBool()) {
            openPage(trackingConfigPage(*m_container, m_site.id(), moduleId));
            return;
        }
    }
}

void ModulesPageState::pageClosed()
{
    PageState::pageClosed();
    m_watch = {};
}

PageOpen modulesPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/modules/ModulesPage.qml"), pageStateProperties(new ModulesPageState(container, site))};
}

}  // namespace qv
