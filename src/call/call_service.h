#pragma once
// The call layer: joins a voice call as a participant of a conference room and leaves it, and
// rings incoming calls on the system's call display. The conferencing client and the display
// are handed in by the composition root (callMediaProvider); this build has neither, so its
// stand-ins carry no audio and their display fails every request.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"

namespace qv {

// ---- The conferencing client, as the layer uses it ------------------------------------------

// Listens for one room's disconnected event.
class RoomListener {
public:
    virtual ~RoomListener() = default;
    virtual void onDisconnected(std::function<void()> handler) = 0;
    virtual QCoro::Task<void> dispose() = 0;
};

class ConferenceRoom {
public:
    virtual ~ConferenceRoom() = default;
    virtual std::shared_ptr<RoomListener> createListener() = 0;
    // Completes once joined; fails otherwise.
    virtual QCoro::Task<void> connect(QString url, QString token) = 0;
    virtual bool hasLocalParticipant() const = 0;
    virtual QCoro::Task<void> setMicrophoneEnabled(bool on) = 0;
    virtual QCoro::Task<void> disconnect() = 0;
    virtual QCoro::Task<void> dispose() = 0;
};

class ConferenceClient {
public:
    virtual ~ConferenceClient() = default;
    // False for a build without a media stack: no call can carry audio.
    virtual bool mediaAvailable() const = 0;
    virtual std::shared_ptr<ConferenceRoom> createRoom() = 0;
    // The audio manager's preferred output.
    virtual QCoro::Task<void> setSpeakerphoneOn(bool on) = 0;
};

// ---- The system's incoming-call display ----------------------------------------------------

struct CallDisplayEvent {
    enum Kind { Accept, Decline, Ended, Timeout, Other };
    Kind kind = Other;
    QString uuid;
    QVariantMap extra;  // the extra data the call was rung with
};

// What the display is asked to show for an incoming call.
struct IncomingCallRequest {
    QString uuid;
    QString callerName;
    QString appName;
    QString handle;
    int type = 0;  // audio
    int durationMs = 0;
    bool missedNotice = true;
    QString missedSubtitle;
    bool missedCallback = false;
    QVariantMap extra;
    QVariantMap android;
    QVariantMap ios;
};

class CallDisplay : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<void> showIncoming(IncomingCallRequest request) = 0;
    virtual QCoro::Task<void> endCall(QString uuid) = 0;
    virtual QCoro::Task<void> endAllCalls() = 0;

Q_SIGNALS:
    void event(const qv::CallDisplayEvent &event);
};

// What this build has: no media stack (connecting fails) and no display (every request fails).
std::shared_ptr<ConferenceClient> standInConferenceClient();
std::shared_ptr<CallDisplay> standInCallDisplay();

// ---- The service ----------------------------------------------------------------------------

enum class CallUpdateKind { accepted, declined, ended, timedOut };

struct CallUpdate {
    CallUpdateKind kind;
};

class CallService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(bool speaker READ speaker NOTIFY speakerChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(bool mediaAvailable READ mediaAvailable CONSTANT)
public:
    CallService(std::shared_ptr<ConferenceClient> client, std::shared_ptr<CallDisplay> display,
                QObject *parent = nullptr);
    ~CallService() override;

    bool muted() const { return m_muted; }
    bool speaker() const { return m_speaker; }
    bool connected() const { return m_connected; }
    bool mediaAvailable() const { return m_client->mediaAvailable(); }
    // The display call accepted by the user, if any.
    const std::optional<QString> &activeUuid() const { return m_activeUuid; }
    const std::optional<QString> &activeAppCallId() const { return m_activeAppCallId; }

    // Leaves any current room, joins the one at `url` with `token`, microphone on, loudspeaker
    // off. A failure reaches the caller with the room still held; the caller then hangs up.
    QCoro::Task<void> join(QString url, QString token);
    // Leaves the room, ends the display call (all of them without an accepted one), emits ended.
    QCoro::Task<void> hangup();
    QCoro::Task<void> setSpeaker(bool on);
    // A failure of the microphone reaches the caller; muted then keeps its value.
    QCoro::Task<void> setMuted(bool muted);
    QCoro::Task<void> dispose();

    // Rings a call on the display handed to setDisplay; a refusal reaches the caller.
    static QCoro::Task<void> showIncoming(QString callerName, QString handle, QString appCallId);
    // The display that showIncoming uses (the composition root's; the stand-in until set).
    static void setDisplay(std::shared_ptr<CallDisplay> display);
    // The lower-case UUID by which the display knows the call of `appCallId`.
    static QString uuidFor(const QString &appCallId);
    // The app call ids rung and not yet gone, by display id.
    static QString appCallIdFor(const QString &uuid);
    static void forgetAllRungCalls();

Q_SIGNALS:
    // The event stream: one signal per update; no replay.
    void updated(qv::CallUpdate update);
    void mutedChanged();
    void speakerChanged();
    void connectedChanged();

private:
    void onDisplayEvent(const CallDisplayEvent &event);
    void onRoomDisconnected();
    QCoro::Task<void> teardownRoom();
    void setConnected(bool on);
    void emitUpdate(CallUpdateKind kind) { Q_EMIT updated(CallUpdate{kind}); }
    static QString appCallId(const CallDisplayEvent &event);
    static QCoro::Task<void> endOnDisplay(std::shared_ptr<CallDisplay> display, QString uuid);
    static QCoro::Task<void> disposeListener(std::shared_ptr<RoomListener> listener);

    std::shared_ptr<ConferenceClient> m_client;
    std::shared_ptr<CallDisplay> m_display;
    QMetaObject::Connection m_displaySubscription;
    std::shared_ptr<ConferenceRoom> m_room;
    std::shared_ptr<RoomListener> m_roomListener;
    std::optional<QString> m_activeUuid;
    std::optional<QString> m_activeAppCallId;
    bool m_muted = false;
    bool m_speaker = false;
    bool m_connected = false;
    bool m_tearingDown = false;
    bool m_disposed = false;
};

// The conferencing client and the display the app's CallService is made with.
struct CallMedia {
    std::shared_ptr<ConferenceClient> client;
    std::shared_ptr<CallDisplay> display;
};
extern const state::Provider<CallMedia> callMediaProvider;
// The one CallService of a container: made on first read, kept until the container goes.
extern const state::Provider<std::shared_ptr<CallService>> callServiceProvider;

}  // namespace qv

Q_DECLARE_METATYPE(qv::CallUpdate)
Q_DECLARE_METATYPE(qv::CallDisplayEvent)
