// Opens web, "tel:" and "mailto:" links with the system's handler; nothing else.
#include <QDesktopServices>
#include <QUrl>

#include "url_launcher_plugin.h"

#include <plugin_api.h>
#include <plugin_channels.h>

namespace {

using qv::engine::ChannelError;
namespace channel = qv::engine::channel;

QCoro::Task<QVariant> launch(QString method, QVariant arguments)
{
    const QString name = channel::urlLauncher;
    if (method != QLatin1String("launch"))
        throw ChannelError::notImplemented(name, method);
    const QString url = channel::requiredText(name, arguments, QStringLiteral("url"));
    if (!channel::isLaunchableUrl(url))
        throw ChannelError(name, QStringLiteral("rejected"), QStringLiteral("collegamento non ammesso: ") + url);
    co_return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

}  // namespace

void quorvel_plugin_url_launcher_register(QvRegistrar *registrar) { registrar->serveMethod(channel::urlLauncher, launch); }
