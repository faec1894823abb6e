#include "pin_dialog.h"

#include <QQmlEngine>

#include "base/async.h"
#include "core/api_client.h"
#include "core/config.h"
#include "core/qv_dialogs.h"
#include "state/session.h"

namespace qv {

const state::Provider<std::shared_ptr<PinCoolDown>> pinCoolDownProvider{
    "pinCoolDownProvider", [](state::Ref) { return std::make_shared<PinCoolDown>(); }};

namespace {

const QString kDot = QStringLiteral("\u25CF");

QUrl pinDialogUrl() { return moduleFile("features/lock/PinDialog.qml"); }

// The settings once they are known: a value, or the error that stands for them. Waits while
// the first read runs (a retry after a failure counts as an error already).
QCoro::Task<state::AsyncValue<KioskConfig>> settledConfig(QPointer<state::Container> c, QString siteId)
{
    auto latch = std::make_shared<detail::Latch>();
    const auto key = kioskConfigProvider(siteId);
    auto ready = [c, key] {
        const state::AsyncValue<KioskConfig> v = c->read(key);
        return v.isSettled() || v.hasError();
    };
    Subscription sub = c->listen(key, [latch, ready, c] {
        if (c && ready())
            latch->set();
    });
    if (!ready())
        co_await *latch;
    if (!c)
        co_return state::AsyncValue<KioskConfig>::failure(std::make_exception_ptr(std::runtime_error("container gone")));
    co_return c->read(key);
}

QCoro::Task<bool> askKioskPinSteps(QPointer<state::Container> c, KioskConfig config, PinDialogState::Mode mode, QString error)
{
    if (!c)
        co_return false;
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    auto *model = new PinDialogState(*c, config, mode, error);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    QPointer<PinDialogState> alive(model);
    QCoro::Task<QVariant> shown = dialogs->openDialog(pinDialogUrl(), {{QStringLiteral("model"), QVariant::fromValue(model)}});
    model->attach(dialogs->top());
    const QVariant result = co_await std::move(shown);
    if (alive) {
        alive->pageClosed();
        alive->deleteLater();
    }
    co_return result.metaType() == QMetaType::fromType<bool>() && result.toBool();
}

QCoro::Task<bool> kioskGateSteps(QPointer<state::Container> c, QString siteId)
{
    if (!c)
        co_return false;
    if (c->read(kioskUnlockProvider))
        co_return true;
    const state::AsyncValue<KioskConfig> config = co_await settledConfig(c, siteId);
    if (!c)
        co_return false;
    if (c->read(kioskUnlockProvider))
        co_return true;
    if (config.hasValue() && !config.value().usable())
        co_return true;
    // Unreadable settings: only the account password can unlock.
    const bool readable = config.hasValue();
    if (!readable)
        diagnostic(QStringLiteral("Blocco della postazione non leggibile: ") + describeException(config.error()));
    const KioskConfig settings = readable ? config.value() : KioskConfig();
    const PinDialogState::Mode mode = readable ? PinDialogState::Keypad : PinDialogState::Password;
    const QString error = readable ? QString() : QString::fromUtf8(PinDialogState::kUnreadableLock);
    // Started outside the co_await: GCC 12 destroys temporaries of its operand twice.
    QCoro::Task<bool> asked = askKioskPinSteps(c, settings, mode, error);
    const bool ok = co_await std::move(asked);
    if (ok && c)
        c->notifier(kioskUnlockProvider).unlock();
    co_return ok;
}

// Any answer without an error proves the password; its token is not kept.
QCoro::Task<void> passwordUnlocks(QPointer<state::Container> c, QString email, QString password, std::shared_ptr<bool> unlocked)
{
    if (!c)
        co_return;
    std::shared_ptr<SessionStore> store = c->read(sessionStoreProvider);
    std::shared_ptr<AuthRepository> auth = c->read(authRepositoryProvider);
    const std::optional<QString> deviceToken = co_await store->deviceToken();
    const PasswordLogin answer = co_await auth->loginWithPassword(email, password, deviceToken);
    Q_UNUSED(answer);
    *unlocked = true;
}

}  // namespace

int PinCoolDown::secondsLeft(const QDateTime &now) const
{
    if (!pinCoolDownUntil.isValid())
        return 0;
    const qint64 left = now.msecsTo(pinCoolDownUntil);
    return left > 0 ? int((left - 1) / 1000) : 0;
}

PinDialogState::PinDialogState(state::Container &container, KioskConfig config, Mode mode, QString error, QObject *parent)
    : PageState(container, parent),
      m_config(std::move(config)),
      m_coolDown(container.read(pinCoolDownProvider)),
      m_clock(container.read(clockProvider)),
      m_mode(mode)
{
    m_error = std::move(error);
}

PinDialogState::~PinDialogState() = default;

QString PinDialogState::title() const
{
    return m_mode == Keypad ? QStringLiteral("PIN della postazione") : QStringLiteral("Password dell'account");
}

QString PinDialogState::dots() const
{
    if (m_typed.isEmpty())
        return QStringLiteral("\u00B7 \u00B7 \u00B7 \u00B7");
    QStringList dots;
    for (qsizetype i = 0; i < m_typed.size(); ++i)
        dots.append(kDot);
    return dots.join(QLatin1Char(' '));
}

void PinDialogState::setPasswordText(const QString &text)
{
    if (text != m_password) {
        m_password = text;
        Q_EMIT passwordTextChanged();
    }
}

QString PinDialogState::unlockLabel() const { return m_busy ? QStringLiteral("Verifica…") : QStringLiteral("Sblocca"); }

QString PinDialogState::coolDownText(int seconds)
{
    return QStringLiteral("Troppi tentativi: riprova tra %1 secondi.").arg(seconds);
}

void PinDialogState::attach(QvDialogRequest *request) { m_request = request; }

QDateTime PinDialogState::now() const { return m_clock->now(); }

void PinDialogState::pressDigit(int digit)
{
    if (m_mode != Keypad || m_outcome || digit < 0 || digit > 9)
        return;
    const int wait = m_coolDown->secondsLeft(now());
    if (wait >= 1) {
        m_error = coolDownText(wait);
        Q_EMIT changed();
        return;
    }
    if (m_typed.size() >= m_config.pinLen())
        return;
    m_typed.append(QChar(u'0' + digit));
    m_error.clear();
    if (m_typed.size() == m_config.pinLen()) {
        if (kioskPinMatches(m_config, m_typed)) {
            m_coolDown->failedPinAttempts = 0;
            close(true);
            return;
        }
        m_typed.clear();
        if (++m_coolDown->failedPinAttempts >= PinCoolDown::kAttempts) {
            m_coolDown->pinCoolDownUntil = now().addMSecs(PinCoolDown::kCoolDownMs);
            m_coolDown->failedPinAttempts = 0;
        }
        const int left = m_coolDown->secondsLeft(now());
        m_error = left >= 1 ? coolDownText(left) : QString::fromUtf8(kWrongPin);
    }
    Q_EMIT changed();
}

void PinDialogState::backspace()
{
    if (m_mode != Keypad || m_typed.isEmpty())
        return;
    m_typed.chop(1);
    Q_EMIT changed();
}

void PinDialogState::forgotPin()
{
    if (m_mode != Keypad)
        return;
    m_mode = Password;
    m_error.clear();
    Q_EMIT changed();
}

void PinDialogState::submitPassword()
{
    if (m_mode != Password || m_busy || m_outcome)
        return;
    start(checkPassword(), QStringLiteral("sblocco con la password"));
}

QCoro::Task<void> PinDialogState::checkPassword()
{
    QPointer<PinDialogState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<SessionStore> store = c->read(sessionStoreProvider);
    const std::optional<QString> email = co_await store->email();
    if (!self || !shown())
        co_return;
    if (!email || email->isEmpty()) {
        m_error = QString::fromUtf8(kUnknownAccount);
        Q_EMIT changed();
        co_return;
    }
    auto unlocked = std::make_shared<bool>(false);
    // Started outside the co_await: GCC 12 destroys temporaries of its operand twice.
    QCoro::Task<void> check =
        run([c, email = *email, password = m_password, unlocked] { return passwordUnlocks(c, email, password, unlocked); });
    co_await std::move(check);
    if (self && shown() && *unlocked)
        close(true);
}

void PinDialogState::cancel() { close(false); }

void PinDialogState::close(bool ok)
{
    if (m_outcome)
        return;
    m_outcome = ok;
    Q_EMIT changed();
    if (m_request)
        m_request->finish(ok);
}

QCoro::Task<bool> askKioskPin(state::Container &container, KioskConfig config)
{
    return askKioskPinSteps(QPointer<state::Container>(&container), std::move(config), PinDialogState::Keypad, {});
}

QCoro::Task<bool> kioskGate(state::Container &container, QString siteId)
{
    return kioskGateSteps(QPointer<state::Container>(&container), std::move(siteId));
}

}  // namespace qv
