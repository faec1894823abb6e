#include "voce_call_page.h"

#include <stdexcept>

#include "call/call_service.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/qv_snackbar.h"
#include "features/voce/in_call_screen.h"
#include "features/voce/voce_page.h"
#include "state/data_providers.h"

namespace qv {

namespace {

bool isGone(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return e.status() == 410;
    } catch (...) {
        return false;
    }
}

}  // namespace

VoceCallPageState::VoceCallPageState(state::Container &container, QString siteId, QString callId,
                                     std::optional<QString> caller, QObject *parent)
    : PageState(container, parent), m_siteId(std::move(siteId)), m_callId(std::move(callId)), m_caller(std::move(caller))
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &VoceCallPageState::load);
    load();
}

VoceCallPageState::~VoceCallPageState() = default;

QString VoceCallPageState::callerLabel() const
{
    const QString label = m_detail ? m_detail->caller() : m_caller.value_or(QString());
    return label.isEmpty() ? QStringLiteral("Numero sconosciuto") : label;
}

QString VoceCallPageState::view() const
{
    if (m_detail)
        return QStringLiteral("detail");
    return m_loadError.isEmpty() ? QStringLiteral("progress") : QStringLiteral("error");
}

QString VoceCallPageState::status() const
{
    return m_detail ? voceCallStatus(m_detail->live(), m_detail->outcome()).label : QString();
}

QString VoceCallPageState::statusColor() const
{
    return voceCallStatus(m_detail && m_detail->live(), m_detail ? m_detail->outcome() : std::nullopt).colour;
}

QString VoceCallPageState::modeLabel() const
{
    if (!m_detail)
        return {};
    if (m_detail->mode() == QStringLiteral("ring"))
        return QStringLiteral("Squillo app");
    if (m_detail->mode() == QStringLiteral("ivr"))
        return QStringLiteral("Centralino");
    return QStringLiteral("Assistente AI");
}

QString VoceCallPageState::when() const
{
    if (!m_detail)
        return {};
    QString out = dayShortLabel(m_detail->startedAt()) + u' ' + timeLabel(m_detail->startedAt());
    if (m_detail->durationSec())
        out += QStringLiteral(" · ") + voceDurationLabel(*m_detail->durationSec());
    return out;
}

QVariantList VoceCallPageState::turns() const
{
    QVariantList out;
    if (!m_detail)
        return out;
    for (const VoceTurn &t : m_detail->turns()) {
        const bool owner = t.author() == std::optional<QString>(QStringLiteral("owner"));
        const bool assistant = t.role() == QStringLiteral("assistant");
        out.append(QVariantMap{
            {QStringLiteral("speaker"), assistant ? (owner ? QStringLiteral("Tu") : QStringLiteral("Assistente")) : QStringLiteral("Chiamante")},
            {QStringLiteral("speakerColor"), owner ? QStringLiteral("#1D6B34") : QStringLiteral("#57607E")},
            {QStringLiteral("mine"), assistant},
            {QStringLiteral("body"), t.body()},
            {QStringLiteral("time"), timeLabel(t.at())}});
    }
    return out;
}

void VoceCallPageState::load()
{
    if (shown())
        fireAndForget(fetch(), QStringLiteral("chiamata"));
}

QCoro::Task<void> VoceCallPageState::fetch()
{
    QPointer<VoceCallPageState> alive(this);
    std::shared_ptr<VoceRepository> repo = m_container->read(voceRepositoryProvider);
    try {
        VoceCallDetail detail = co_await repo->call(m_siteId, m_callId);
        if (!alive || !shown())
            co_return;
        m_detail = std::move(detail);
        m_loadError.clear();
        m_loading = false;
        Q_EMIT detailChanged();
        syncPolling(m_detail->live());
    } catch (...) {
        if (!alive || !shown())
            co_return;
        const std::exception_ptr error = std::current_exception();
        if (!m_detail)
            m_loadError = isGone(error) ? QStringLiteral("Chiamata terminata") : apiErrorMessage(error);
        m_loading = false;
        Q_EMIT detailChanged();
        // One lost answer must not freeze a live call's page: a shown live call keeps polling,
        // a first load that failed waits for "Riprova".
        syncPolling(m_detail && m_detail->live());
    }
}

void VoceCallPageState::syncPolling(bool live)
{
    if (live && !m_poll.isActive())
        m_poll.start();
    else if (!live)
        m_poll.stop();
}

void VoceCallPageState::joinCall()
{
    if (m_joining || !shown() || !live())
        return;
    fireAndForget(takeOver(), QStringLiteral("rispondo io"));
}

QCoro::Task<void> VoceCallPageState::takeOver()
{
    QPointer<VoceCallPageState> alive(this);
    m_joining = true;
    Q_EMIT detailChanged();
    std::shared_ptr<CallService> service = m_container->read(callServiceProvider);
    if (!service->mediaAvailable()) {
        // Taking the caller from the assistant with no audio would only drop them.
        m_container->read(snackbarProvider)->show(QStringLiteral("Rispondere dall'app sarà presto disponibile."));
        m_joining = false;
        Q_EMIT detailChanged();
        co_return;
    }
    std::shared_ptr<VoceRepository> repo = m_container->read(voceRepositoryProvider);
    std::exception_ptr failure;
    try {
        const VoceCallJoin room = co_await repo->join(m_siteId, m_callId);
        if (!alive || !shown())
            co_return;
        const QString caller = m_detail ? m_detail->caller() : QString();
        QPointer<InCallScreenState> screen = showInCallScreen(*m_container, service, callerLabel(), caller,
                                                              QStringLiteral("Chiamata dal tuo numero"));
        if (!screen)
            throw std::runtime_error("la schermata della chiamata non si apre");
        // However the call's screen goes, the call has changed: read it again.
        connect(screen.data(), &PageState::closed, this, &VoceCallPageState::load);
        co_await service->join(room.url(), room.token());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await service->hangup();
        if (!alive || !shown())
            co_return;
        m_container->read(snackbarProvider)->show(isGone(failure) ? QStringLiteral("Chiamata terminata") : apiErrorMessage(failure));
        co_await fetch();
    }
    if (alive && shown()) {
        m_joining = false;
        Q_EMIT detailChanged();
    }
}

void VoceCallPageState::pageClosed()
{
    PageState::pageClosed();
    m_poll.stop();
}

PageOpen voceCallPage(state::Container &container, const QString &siteId, const QString &callId,
                      const std::optional<QString> &caller)
{
    return {moduleFile("features/voce/VoceCallPage.qml"),
            pageStateProperties(new VoceCallPageState(container, siteId, callId, caller))};
}

}  // namespace qv
