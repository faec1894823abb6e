#pragma once
// Names and shapes of the channels the native plug-ins serve. Arguments are QVariantMaps.

#include <QLatin1String>
#include <QUrl>
#include <QVariantMap>

#include "channels.h"

namespace qv::engine::channel {

// Secure key-value storage (the system keyring; never a plaintext file).
//   read   {"key"}          -> the text, or a null QVariant when the key is not stored
//   write  {"key", "value"} -> null
//   delete {"key"}          -> null
// Fails with code "unavailable" when no keyring answers, "invalid-argument" without a key.
inline constexpr QLatin1String secureStorage{"quorvel/secure_storage"};

// Opens a link with the system's handler.
//   launch {"url"} -> bool (whether a handler took it)
// Only http and https links with a host, "tel:" and "mailto:" are opened; anything else fails
// with code "rejected".
inline constexpr QLatin1String urlLauncher{"quorvel/url_launcher"};

// The launcher's rule, shared with the test fakes. The text is parsed strictly: a link that
// needs repairing is not opened.
inline bool isLaunchableUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme();  // QUrl keeps schemes lower-case
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("tel") || scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return false;
}

// Network connectivity.
//   check {} -> QStringList of the current connection kinds: "wifi", "ethernet", "other",
//               or just "none"
inline constexpr QLatin1String connectivity{"quorvel/connectivity"};
// Sends the same list each time it changes, while listened.
inline constexpr QLatin1String connectivityChanges{"quorvel/connectivity/changes"};

// The text argument `name` of a call; a missing or empty one fails with "invalid-argument".
inline QString requiredText(const QString &channel, const QVariant &arguments, const QString &name)
{
    const QVariant value = arguments.toMap().value(name);
    if (!value.canConvert<QString>() || value.toString().isEmpty())
        throw ChannelError(channel, QStringLiteral("invalid-argument"), QStringLiteral("manca l'argomento ") + name);
    return value.toString();
}

}  // namespace qv::engine::channel
