#include "core/links.h"

#include <QVariantMap>

#include <channels.h>
#include <plugin_channels.h>

#include "base/async.h"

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

QUrl telLink(const QString &number)
{
    QString digits;
    for (const QChar c : number.trimmed()) {
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('+') && digits.isEmpty())
            digits += c;
    }
    if (digits.isEmpty() || digits == QLatin1String("+"))
        return {};
    return QUrl(QStringLiteral("tel:") + digits);
}

QUrl mailtoLink(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (!trimmed.contains(QLatin1Char('@')))
        return {};
    return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(trimmed, "@")), QUrl::StrictMode);
}

bool isOpenableLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("tel"))
        return url == telLink(url.path());
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty() && url.path().contains(QLatin1Char('@')) && url.query().isEmpty();
    return false;
}

bool openLink(const std::shared_ptr<engine::Channels> &channels, const QUrl &url)
{
    if (!channels || !isOpenableLink(url))
        return false;
    fireAndForget(launch(channels, url.toString(QUrl::FullyEncoded)), QStringLiteral("Apertura del collegamento"));
    return true;
}

}  // namespace qv
