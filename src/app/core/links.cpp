#include "core/links.h"

#include <QVariantMap>

#include <channels.h>
#include <plugin_channels.h>

#include "base/async.h"
#include "base/container.h"
#include "core/config.h"
#include "core/qv_snackbar.h"

namespace qv {

namespace {

// Not a coroutine lambda: GCC 12 loses a lambda's captures across its suspensions.
QCoro::Task<void> openOrSay(std::shared_ptr<engine::Channels> channels, std::shared_ptr<QvSnackbar> snackbar, QUrl url)
{
    if (!co_await launchLink(std::move(channels), url) && snackbar)
        snackbar->show(linkFailureText(url));
}

}  // namespace

QCoro::Task<bool> launchLink(std::shared_ptr<engine::Channels> channels, QUrl url)
{
    if (!channels || !isOpenableLink(url))
        co_return false;
    // Arguments built apart from the co_await: GCC 12 mishandles initializer lists in its operand.
    QVariantMap args;
    args.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
    const QString channel = engine::channel::urlLauncher;
    const QString method = QStringLiteral("launch");
    try {
        const QVariant opened = co_await channels->call(channel, method, args);
        if (opened.toBool())
            co_return true;
        diagnostic(QStringLiteral("Collegamento non aperto dal sistema: ") + url.scheme());
    } catch (...) {
        diagnostic(QStringLiteral("Collegamento non aperto: ") + describeException(std::current_exception()));
    }
    co_return false;
}

QString linkFailureText(const QUrl &url)
{
    if (url.scheme() == QLatin1String("tel"))
        return QStringLiteral("Impossibile avviare la chiamata");
    if (url.scheme() == QLatin1String("mailto"))
        return QStringLiteral("Impossibile aprire l'email");
    return QStringLiteral("Impossibile aprire il link");
}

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

QUrl webLink(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A user part ("https://mailto:x@evil.it") would hide the real host.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    return url;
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

bool openLink(state::Container &container, const QUrl &url)
{
    auto snackbar = container.read(snackbarProvider);
    if (!isOpenableLink(url)) {
        snackbar->show(linkFailureText(url));
        return false;
    }
    fireAndForget(openOrSay(container.read(channelsProvider), std::move(snackbar), url),
                  QStringLiteral("Apertura del collegamento"));
    return true;
}

bool openLink(const std::shared_ptr<engine::Channels> &channels, const QUrl &url)
{
    if (!channels || !isOpenableLink(url))
        return false;
    fireAndForget(launchLink(channels, url), QStringLiteral("Apertura del collegamento"));
    return true;
}

}  // namespace qv
