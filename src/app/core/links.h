#pragma once
// The one way out to the system's handlers: web pages, phone calls and e-mails. Only http and
// https addresses, and tel:/mailto: links built here from encoded values, ever leave the app.

#include <QString>
#include <QUrl>

#include <memory>

namespace qv {

namespace engine {
class Channels;
}

// tel: with the number's digits and a leading "+"; empty when no digit is left.
QUrl telLink(const QString &number);
// mailto: with the address percent-encoded; empty when the address has no "@".
QUrl mailtoLink(const QString &address);

// Whether `url` may be handed to the system: http(s) with a host, or a tel:/mailto: link.
bool isOpenableLink(const QUrl &url);

// Hands `url` to the system's handler through the URL launcher channel; the outcome is not
// looked at. A link that is not openable is refused (false) and nothing is sent.
bool openLink(const std::shared_ptr<engine::Channels> &channels, const QUrl &url);

}  // namespace qv
