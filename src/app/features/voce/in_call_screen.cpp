#include "in_call_screen.h"

#include "base/async.h"
#include "call/call_service.h"
#include "core/config.h"

namespace qv {

const state::Provider<RootPagePush> rootPagePushProvider{
    "rootPagePushProvider", [](state::Ref) -> RootPagePush { return [](const PageOpen &) { return false; }; }};

InCallScreenState::InCallScreenState(state::Container &container, std::shared_ptr<CallService> service, QString title,
                                     QString subtitle, QString note, QObject *parent)
    : PageState(container, parent),
      m_service(std::move(service)),
      m_clock(container.read(clockProvider)),
      m_title(std::move(title)),
      m_subtitle(std::move(subtitle)),
      m_note(std::move(note))
{
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &InCallScreenState::tick);
    CallService *s = m_service.get();
    // Any end or refusal closes the screen: an update names no call, and one call shows at a time.
    m_listening << connect(s, &CallService::updated, this, [this](CallUpdate update) {
        if (update.kind == CallUpdateKind::ended || update.kind == CallUpdateKind::declined)
            close();
    });
    m_listening << connect(s, &CallService::connectedChanged, this, &InCallScreenState::onConnectedChanged);
    m_listening << connect(s, &CallService::mutedChanged, this, &InCallScreenState::mutedChanged);
    m_listening << connect(s, &CallService::speakerChanged, this, &InCallScreenState::speakerChanged);
    onConnectedChanged();
}

InCallScreenState::~InCallScreenState() = default;

QString InCallScreenState::durationLabel(qint64 elapsedMs)
{
    const qint64 seconds = std::max<qint64>(0, elapsedMs / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString InCallScreenState::statusLine() const
{
    return m_service->connected() ? durationLabel(m_elapsedMs) : QStringLiteral("In collegamento…");
}

bool InCallScreenState::muted() const { return m_service->muted(); }

QString InCallScreenState::muteLabel() const { return muted() ? QStringLiteral("Riattiva") : QStringLiteral("Silenzia"); }

QString InCallScreenState::muteIcon() const { return muted() ? QStringLiteral("mic_off") : QStringLiteral("mic"); }

bool InCallScreenState::speaker() const { return m_service->speaker(); }

QString InCallScreenState::speakerIcon() const
{
    return speaker() ? QStringLiteral("volume_up") : QStringLiteral("volume_down");
}

void InCallScreenState::onConnectedChanged()
{
    // The counter starts at the first connection and keeps counting from it.
    if (shown() && m_service->connected() && !m_startedAt) {
        m_startedAt = m_clock->now();
        m_elapsedMs = 0;
        m_ticker.start();
    }
    Q_EMIT statusChanged();
}

void InCallScreenState::tick()
{
    if (!shown() || !m_startedAt)
        return;
    m_elapsedMs = m_startedAt->msecsTo(m_clock->now());
    Q_EMIT statusChanged();
}

void InCallScreenState::toggleMute()
{
    if (shown())
        start(m_service->setMuted(!m_service->muted()), QStringLiteral("quorvel_call: microfono"));
}

void InCallScreenState::toggleSpeaker()
{
    if (shown())
        start(m_service->setSpeaker(!m_service->speaker()), QStringLiteral("quorvel_call: vivavoce"));
}

void InCallScreenState::close()
{
    if (m_closing || !shown())
        return;
    m_closing = true;
    Q_EMIT removeRequested();
}

void InCallScreenState::hangup()
{
    if (!shown())
        return;
    close();
    // The service outlives the screen: the hang-up goes on after the page is gone.
    start(m_service->hangup(), QStringLiteral("quorvel_call: riaggancio"));
}

void InCallScreenState::pageClosed()
{
    const bool ownClose = m_closing;
    PageState::pageClosed();
    m_ticker.stop();
    for (const QMetaObject::Connection &c : std::as_const(m_listening))
        disconnect(c);
    m_listening.clear();
    // Taken away by anything but its own close (sign-out, a new location): nothing else would
    // end the call, and the microphone would stay open.
    if (!ownClose) {
        m_closing = true;
        start(m_service->hangup(), QStringLiteral("quorvel_call: riaggancio"));
    }
}

PageOpen inCallScreen(state::Container &container, std::shared_ptr<CallService> service, const QString &title,
                      const QString &subtitle, const QString &note)
{
    return {moduleFile("features/voce/InCallScreen.qml"),
            pageStateProperties(new InCallScreenState(container, std::move(service), title, subtitle, note))};
}

QPointer<InCallScreenState> showInCallScreen(state::Container &container, std::shared_ptr<CallService> service,
                                             const QString &title, const QString &subtitle, const QString &note)
{
    const PageOpen open = inCallScreen(container, std::move(service), title, subtitle, note);
    auto *state = qobject_cast<InCallScreenState *>(pageStateOf(open));
    const RootPagePush push = container.read(rootPagePushProvider);
    if (!push || !push(open)) {
        // Shown nowhere: made and gone without a page, it ends nothing.
        delete state;
        return nullptr;
    }
    return state;
}

}  // namespace qv
