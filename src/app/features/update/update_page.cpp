#include "features/update/update_page.h"

#include <QVariantMap>

#include <plugin_channels.h>

#include "base/async.h"
#include "core/config.h"
#include "state/app_update.h"

namespace qv {

namespace {

QCoro::Task<void> launch(std::shared_ptr<engine::Channels> channels, QString url)
{
    // Arguments built apart from the co_await: GCC 12 mishandles initializer lists in its operand.
    QVariantMap args;
    args.insert(QStringLiteral("url"), url);
    const QString channel = engine::channel::urlLauncher;
    const QString method = QStringLiteral("launch");
    co_await channels->call(channel, method, args);
}

}  // namespace

UpdatePageState::UpdatePageState(state::Container &container, QObject *parent)
    : QObject(parent), m_container(&container)
{
    m_update = container.listen(updateRequiredProvider, [this] { Q_EMIT changed(); });
}

bool UpdatePageState::canUpdate() const
{
    return m_container && m_container->read(updateRequiredProvider).has_value();
}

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
    fireAndForget(launch(m_container->read(channelsProvider), url), QStringLiteral("Apertura dello store"));
}

}  // namespace qv
