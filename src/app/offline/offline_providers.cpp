#include "offline/offline_providers.h"

#include "plugin_channels.h"

namespace qv {

ConnectivitySync::ConnectivitySync(std::shared_ptr<engine::Channels> channels, QPointer<state::Container> container)
    : m_channels(std::move(channels)), m_container(std::move(container))
{
    if (m_channels)
        m_listening = m_channels->listen(engine::channel::connectivityChanges, this,
                                         [this](const QVariant &event) { onChange(event.toStringList()); });
}

ConnectivitySync::~ConnectivitySync()
{
    if (m_channels && m_listening)
        m_channels->unlisten(engine::channel::connectivityChanges, m_listening);
}

void ConnectivitySync::onChange(const QStringList &kinds)
{
    const bool online = std::any_of(kinds.begin(), kinds.end(), [](const QString &k) { return k != u"none"; });
    if (!online || !m_container)
        return;
    // Both read now: the selection and the engine of this moment.
    const std::optional<QString> site = m_container->read(selectedSiteIdProvider);
    if (!site || site->isEmpty())
        return;
    m_container->read(syncEngineProvider)->kick(*site);
}

std::shared_ptr<ConnectivitySync> buildConnectivitySync(state::Ref ref)
{
    return std::make_shared<ConnectivitySync>(ref.watch(channelsProvider), QPointer<state::Container>(&ref.container()));
}

}  // namespace qv
