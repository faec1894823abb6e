#pragma once
// The one way out to the system's handlers: web pages, phone calls and e-mails. Only http and
// https addresses, and tel:/mailto: links built here from encoded values, ever leave the app.

#include <QString>
#include <QUrl>

#include <memory>

#include <qcoro/qcorotask.h>

namespace qv {

namespace engine {
class Channels;
}
namespace state {
class Container;
}

// tel: with the number's digits and a leading "+"; empty when no digit is left.
QUrl telLink(const QString &number);
// mailto: with the address percent-encoded; empty when the address has no "@".
QUrl mailtoLink(const QString &address);

// `address` as a web link: http(s) with a host and no user part (which would hide the real
// host); empty otherwise.
QUrl webLink(const QString &address);

// Whether `url` may be handed to the system: http(s) with a host, or a tel:/mailto: link.
bool isOpenableLink(const QUrl &url);

// Hands `url` to the system's handler through the URL launcher channel and tells whether it
// was opened: false for a link that is not openable (nothing is sent), one the launcher
// refuses, or one the system has no program for (no browser, no mail program).
QCoro::Task<bool> launchLink(std::shared_ptr<engine::Channels> channels, QUrl url);

// What the snack bar says when `url` could not be opened.
QString linkFailureText(const QUrl &url);

// Opens `url` as launchLink does, and when it could not be opened the snack bar says so.
// False at once for a link that is not openable (the snack bar says so too).
bool openLink(state::Container &container, const QUrl &url);

// As above without a word on failure, for a caller with no container to reach the snack bar.
bool openLink(const std::shared_ptr<engine::Channels> &channels, const QUrl &url);

}  // namespace qv
