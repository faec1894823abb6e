#include "call/call_service.h"

#include <QRegularExpression>

#include <stdexcept>

#include "base/async.h"

namespace qv {

namespace {

// Display id -> app call id of the calls rung by this running app.
QHash<QString, QString> &callIdByUuid()
{
    static QHash<QString, QString> map;
    return map;
}

std::shared_ptr<CallDisplay> &sharedDisplay()
{
    static std::shared_ptr<CallDisplay> display;
    return display;
}

const QRegularExpression &uuidRe()
{
    static const QRegularExpression re(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return re;
}

QString errorText(std::exception_ptr error) { return describeException(std::move(error)); }

class NoAudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StandInListener final : public RoomListener {
public:
    void onDisconnected(std::function<void()>) override {}
    QCoro::Task<void> dispose() override { co_return; }
};

class StandInRoom final : public ConferenceRoom {
public:
    std::shared_ptr<RoomListener> createListener() override { return std::make_shared<StandInListener>(); }
    QCoro::Task<void> connect(QString, QString) override
    {
        throw NoAudioError("nessun client audio in questa versione");
        co_return;
    }
    bool hasLocalParticipant() const override { return false; }
    QCoro::Task<void> setMicrophoneEnabled(bool) override { co_return; }
    QCoro::Task<void> disconnect() override { co_return; }
    QCoro::Task<void> dispose() override { co_return; }
};

class StandInClient final : public ConferenceClient {
public:
    bool mediaAvailable() const override { return false; }
    std::shared_ptr<ConferenceRoom> createRoom() override { return std::make_shared<StandInRoom>(); }
    QCoro::Task<void> setSpeakerphoneOn(bool) override { co_return; }
};

class StandInDisplay final : public CallDisplay {
public:
    QCoro::Task<void> showIncoming(IncomingCallRequest) override { return refuse(); }
    QCoro::Task<void> endCall(QString) override { return refuse(); }
    QCoro::Task<void> endAllCalls() override { return refuse(); }

private:
    static QCoro::Task<void> refuse()
    {
        throw std::runtime_error("nessun display di chiamata su questo sistema");
        co_return;
    }
};

}  // namespace

std::shared_ptr<ConferenceClient> standInConferenceClient() { return std::make_shared<StandInClient>(); }
std::shared_ptr<CallDisplay> standInCallDisplay() { return std::make_shared<StandInDisplay>(); }

CallService::CallService(std::shared_ptr<ConferenceClient> client, std::shared_ptr<CallDisplay> display, QObject *parent)
    : QObject(parent), m_client(std::move(client)), m_display(std::move(display))
{
    m_displaySubscription = connect(m_display.get(), &CallDisplay::event, this, &CallService::onDisplayEvent);
}

CallService::~CallService()
{
    QObject::disconnect(m_displaySubscription);
    if (m_roomListener)
        fireAndForget(disposeListener(std::exchange(m_roomListener, {})), QStringLiteral("quorvel_call: listener"));
}

void CallService::setConnected(bool on)
{
    if (m_connected == on)
        return;
    m_connected = on;
    Q_EMIT connectedChanged();
}

QCoro::Task<void> CallService::disposeListener(std::shared_ptr<RoomListener> listener)
{
    try {
        co_await listener->dispose();
    } catch (...) {
        diagnostic(QStringLiteral("quorvel_call: disconnessione stanza fallita: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<void> CallService::join(QString url, QString token)
{
    QPointer<CallService> alive(this);
    if (m_room) {
        co_await teardownRoom();
        if (!alive)
            co_return;
    }
    auto room = m_client->createRoom();
    m_room = room;
    m_roomListener = room->createListener();
    m_roomListener->onDisconnected([alive] {
        if (alive)
            alive->onRoomDisconnected();
    });
    co_await room->connect(std::move(url), std::move(token));
    if (!alive)
        co_return;
    if (room->hasLocalParticipant()) {
        co_await room->setMicrophoneEnabled(true);
        if (!alive)
            co_return;
    }
    if (m_muted) {
        m_muted = false;
        Q_EMIT mutedChanged();
    }
    setConnected(true);
    co_await setSpeaker(false);
}

QCoro::Task<void> CallService::teardownRoom()
{
    QPointer<CallService> alive(this);
    m_tearingDown = true;
    auto room = std::exchange(m_room, {});
    try {
        if (auto listener = m_roomListener) {
            co_await listener->dispose();
            if (alive)
                m_roomListener.reset();
        }
        if (room) {
            co_await room->disconnect();
            co_await room->dispose();
        }
    } catch (...) {
        diagnostic(QStringLiteral("quorvel_call: disconnessione stanza fallita: ") + errorText(std::current_exception()));
    }
    if (!alive)
        co_return;
    m_roomListener.reset();
    setConnected(false);
    m_tearingDown = false;
}

QCoro::Task<void> CallService::hangup()
{
    QPointer<CallService> alive(this);
    const std::optional<QString> uuid = std::exchange(m_activeUuid, std::nullopt);
    m_activeAppCallId.reset();
    auto display = m_display;
    co_await teardownRoom();
    try {
        if (uuid)
            co_await display->endCall(*uuid);
        else
            co_await display->endAllCalls();
    } catch (...) {
        diagnostic(QStringLiteral("quorvel_call: chiusura CallKit fallita: ") + errorText(std::current_exception()));
    }
    if (uuid)
        callIdByUuid().remove(*uuid);
    if (alive)
        emitUpdate(CallUpdateKind::ended);
}

void CallService::onRoomDisconnected()
{
    if (m_tearingDown)
        return;
    setConnected(false);
    m_room.reset();
    if (auto listener = std::exchange(m_roomListener, {}))
        fireAndForget(disposeListener(listener), QStringLiteral("quorvel_call: listener"));
    if (m_activeUuid) {
        fireAndForget(endOnDisplay(m_display, *m_activeUuid), QStringLiteral("quorvel_call: display"));
        m_activeUuid.reset();
        m_activeAppCallId.reset();
    }
    // The call is over whoever rang it: without this an outbound call or a taken-over one
    // would stay on the in-call screen with nobody on the line.
    emitUpdate(CallUpdateKind::ended);
}

QCoro::Task<void> CallService::endOnDisplay(std::shared_ptr<CallDisplay> display, QString uuid)
{
    try {
        co_await display->endCall(uuid);
    } catch (...) {
        diagnostic(QStringLiteral("quorvel_call: chiusura CallKit fallita: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<void> CallService::setSpeaker(bool on)
{
    QPointer<CallService> alive(this);
    auto client = m_client;
    try {
        co_await client->setSpeakerphoneOn(on);
    } catch (...) {
        diagnostic(QStringLiteral("quorvel_call: vivavoce non disponibile: ") + errorText(std::current_exception()));
        co_return;
    }
    if (alive && m_speaker != on) {
        m_speaker = on;
        Q_EMIT speakerChanged();
    }
}

QCoro::Task<void> CallService::setMuted(bool muted)
{
    QPointer<CallService> alive(this);
    if (auto room = m_room; room && room->hasLocalParticipant()) {
        co_await room->setMicrophoneEnabled(!muted);
        if (!alive)
            co_return;
    }
    if (m_muted != muted) {
        m_muted = muted;
        Q_EMIT mutedChanged();
    }
}

QCoro::Task<void> CallService::dispose()
{
    if (m_disposed)
        co_return;
    m_disposed = true;
    QObject::disconnect(m_displaySubscription);
    co_await teardownRoom();
}

QString CallService::appCallId(const CallDisplayEvent &event)
{
    const QVariant extra = event.extra.value(QStringLiteral("callId"));
    if (extra.isValid() && !extra.isNull())
        return extra.toString();
    const auto &map = callIdByUuid();
    if (auto it = map.constFind(event.uuid); it != map.cend())
        return *it;
    return event.uuid;
}

void CallService::onDisplayEvent(const CallDisplayEvent &event)
{
    switch (event.kind) {
    case CallDisplayEvent::Accept:
        m_activeUuid = event.uuid;
        m_activeAppCallId = appCallId(event);
        emitUpdate(CallUpdateKind::accepted);
        break;
    case CallDisplayEvent::Decline:
        emitUpdate(CallUpdateKind::declined);
        callIdByUuid().remove(event.uuid);
        break;
    case CallDisplayEvent::Ended: {
        const bool active = m_activeUuid == event.uuid;
        if (active && m_room)
            fireAndForget(teardownRoom(), QStringLiteral("quorvel_call: stanza"));
        emitUpdate(CallUpdateKind::ended);
        callIdByUuid().remove(event.uuid);
        if (active) {
            m_activeUuid.reset();
            m_activeAppCallId.reset();
        }
        break;
    }
    case CallDisplayEvent::Timeout:
        callIdByUuid().remove(event.uuid);
        emitUpdate(CallUpdateKind::timedOut);
        break;
    case CallDisplayEvent::Other:
        break;
    }
}

QString CallService::uuidFor(const QString &appCallId)
{
    if (uuidRe().match(appCallId).hasMatch())
        return appCallId.toLower();
    constexpr quint64 prime = 0x100000001b3ULL;
    quint64 h1 = 0xcbf29ce484222325ULL;
    quint64 h2 = 0x84222325cbf29ce4ULL;
    for (const QChar unit : appCallId) {
        h1 = (h1 ^ unit.unicode()) * prime;
        h2 = (h2 ^ unit.unicode()) * prime;
    }
    unsigned char bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(h1 >> (56 - 8 * i));
        bytes[8 + i] = static_cast<unsigned char>(h2 >> (56 - 8 * i));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), 16).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
}

QString CallService::appCallIdFor(const QString &uuid) { return callIdByUuid().value(uuid); }

void CallService::forgetAllRungCalls() { callIdByUuid().clear(); }

void CallService::setDisplay(std::shared_ptr<CallDisplay> display) { sharedDisplay() = std::move(display); }

QCoro::Task<void> CallService::showIncoming(QString callerName, QString handle, QString appCallId)
{
    const QString uuid = uuidFor(appCallId);
    callIdByUuid().insert(uuid, appCallId);
    std::shared_ptr<CallDisplay> display = sharedDisplay();
    if (!display) {
        // No host registered a display (the desktop): the push handler's ring ends here.
        diagnostic(QStringLiteral("quorvel_call: chiamata in arrivo %1, nessun display di chiamata disponibile").arg(appCallId));
        co_return;
    }
    IncomingCallRequest request;
    request.uuid = uuid;
    request.callerName = callerName;
    request.appName = QStringLiteral("Quorvel");
    request.handle = handle;
    request.type = 0;
    request.durationMs = 45000;
    request.missedNotice = true;
    request.missedSubtitle = QStringLiteral("Chiamata persa");
    request.missedCallback = false;
    request.extra = {{QStringLiteral("callId"), appCallId}};
    request.android = {{QStringLiteral("isCustomNotification"), true},
                       {QStringLiteral("isShowLogo"), false},
                       {QStringLiteral("ringtonePath"), QStringLiteral("system_ringtone_default")},
                       {QStringLiteral("backgroundColor"), QStringLiteral("#16212C")},
                       {QStringLiteral("actionColor"), QStringLiteral("#2E7D32")},
                       {QStringLiteral("textColor"), QStringLiteral("#FFFFFF")},
                       {QStringLiteral("incomingCallNotificationChannelName"), QStringLiteral("Chiamate in arrivo")},
                       {QStringLiteral("missedCallNotificationChannelName"), QStringLiteral("Chiamate perse")},
                       {QStringLiteral("isShowFullLockedScreen"), true},
                       {QStringLiteral("textAccept"), QStringLiteral("Rispondi")},
                       {QStringLiteral("textDecline"), QStringLiteral("Rifiuta")}};
    request.ios = {{QStringLiteral("handleType"), QStringLiteral("generic")},
                   {QStringLiteral("supportsVideo"), false},
                   {QStringLiteral("maximumCallGroups"), 1},
                   {QStringLiteral("maximumCallsPerCallGroup"), 1},
                   {QStringLiteral("supportsDTMF"), false},
                   {QStringLiteral("supportsHolding"), false},
                   {QStringLiteral("supportsGrouping"), false},
                   {QStringLiteral("supportsUngrouping"), false},
                   {QStringLiteral("includesCallsInRecents"), false},
                   {QStringLiteral("ringtonePath"), QStringLiteral("system_ringtone_default")},
                   {QStringLiteral("configureAudioSession"), true},
                   {QStringLiteral("audioSessionMode"), QStringLiteral("voiceChat")},
                   {QStringLiteral("audioSessionPreferredSampleRate"), 44100.0},
                   {QStringLiteral("audioSessionPreferredIOBufferDuration"), 0.005}};
    co_await display->showIncoming(std::move(request));
}

const state::Provider<CallMedia> callMediaProvider{
    "callMediaProvider", [](state::Ref) { return CallMedia{standInConferenceClient(), standInCallDisplay()}; }};

const state::Provider<std::shared_ptr<CallService>> callServiceProvider{
    "callServiceProvider", [](state::Ref ref) {
        const CallMedia &media = ref.read(callMediaProvider);
        auto service = std::make_shared<CallService>(media.client, media.display);
        ref.onDispose([weak = std::weak_ptr<CallService>(service)] {
            if (auto s = weak.lock())
                fireAndForget(s->dispose(), QStringLiteral("quorvel_call: dispose"));
        });
        return service;
    }};

}  // namespace qv
