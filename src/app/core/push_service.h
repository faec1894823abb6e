#pragma once
// Push messaging. The hosted push service has no configuration for this platform, so init
// fails, push stays off and register/unregister return at once; the callbacks and handlers
// below are the wiring for a platform where it starts.

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "core/api_client.h"

namespace qv {

// The push service's options for the running platform.
class DefaultFirebaseOptions {
public:
    struct Options {
        QString apiKey, appId, messagingSenderId, projectId;
    };
    // Throws UnsupportedPlatform where the service is not configured (here: always).
    static Options currentPlatform();

    class UnsupportedPlatform : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
};

class PushService {
public:
    using SiteKindCallback = std::function<void(QString siteId, QString kind)>;
    using CallCallback = std::function<void(QString siteId, QString callId)>;

    bool enabled() const { return m_enabled; }
    const std::optional<QString> &pushToken() const { return m_pushToken; }

    // Starts push; false (after a "Push disabilitate: " line) when it cannot.
    QCoro::Task<bool> init();
    // Named for what they do: "register" is a reserved word of the language.
    QCoro::Task<void> registerDevice(Http http);
    QCoro::Task<void> unregisterDevice(Http http);

    SiteKindCallback onOpened;
    CallCallback onIncomingCall;
    SiteKindCallback onDataChanged;

private:
    bool m_enabled = false;
    std::optional<QString> m_pushToken;
};

inline const state::Provider<std::shared_ptr<PushService>> pushServiceProvider{
    "pushServiceProvider", [](state::Ref) { return std::make_shared<PushService>(); }};

// Shows an incoming call: the composition root hands in the call layer's entry point
// (CallService::showIncoming); tests pass a recorder.
using ShowIncomingCall = std::function<QCoro::Task<void>(QString callerName, QString subtitle, QString appCallId)>;

// Builds and shows the incoming call a call message describes. Values are read as text;
// a message without a call id (or a site call without a site id) rings nothing.
QCoro::Task<void> ringFromCallData(QVariantMap data, ShowIncomingCall show);

// Data messages that arrive while the app is not in the foreground: calls ring.
QCoro::Task<void> pushBackgroundHandler(QVariantMap message, ShowIncomingCall show);

}  // namespace qv
