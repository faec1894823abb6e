#include "login_page.h"

#include "base/async.h"
#include "core/api_client.h"
#include "core/qv_dialogs.h"
#include "core/theme.h"
#include "features/routes.h"
#include "state/session.h"

namespace qv {

namespace {

const QString kCheckEmail = QStringLiteral("Controlla l'indirizzo email");
const QString kPasswordNeedsCode =
    QStringLiteral("Password giusta! Questo dispositivo è nuovo: conferma con il codice che ti abbiamo inviato via email.");

}  // namespace

LoginPageState::LoginPageState(state::Container &container, QObject *parent) : PageState(container, parent)
{
    m_env = container.listen(envProvider, [this] { Q_EMIT footerChanged(); });
}

LoginPageState::~LoginPageState() = default;

void LoginPageState::setEmailText(const QString &text)
{
    if (text != m_email) {
        m_email = text;
        Q_EMIT fieldsChanged();
        Q_EMIT changed();  // the code step's subtitle names the address
    }
}

void LoginPageState::setCodeText(const QString &text)
{
    const QString code = text.left(kCodeLength);
    if (code != m_code) {
        m_code = code;
        Q_EMIT fieldsChanged();
    }
}

void LoginPageState::setPasswordText(const QString &text)
{
    if (text != m_password) {
        m_password = text;
        Q_EMIT fieldsChanged();
    }
}

QString LoginPageState::email() const { return m_email.trimmed().toLower(); }

QString LoginPageState::heading() const
{
    return m_step == Password ? QStringLiteral("Accedi con la password") : QStringLiteral("Entra nel tuo account");
}

QString LoginPageState::subtitle() const
{
    switch (m_step) {
    case Email: return QStringLiteral("Ti mandiamo un codice di 6 cifre via email: niente password da ricordare.");
    case Code: return !m_info.isEmpty() ? m_info : QStringLiteral("Codice inviato a ") + email();
    case Password: return QStringLiteral("Per chi ha impostato una password dal proprio account.");
    }
    return {};
}

QString LoginPageState::mainLabel() const
{
    return m_step == Email ? QStringLiteral("Inviami il codice") : QStringLiteral("Accedi");
}

QStringList LoginPageState::secondaryLabels() const
{
    switch (m_step) {
    case Email: return {QStringLiteral("Hai una password? Usala per entrare")};
    case Code: return {QStringLiteral("Invia un nuovo codice"), QStringLiteral("Cambia email")};
    case Password: return {QStringLiteral("Torna al codice via email")};
    }
    return {};
}

QString LoginPageState::footerText() const
{
    QString text = QStringLiteral("Quorvel ");
    if (m_container)
        text += QString::number(m_container->read(clockProvider)->nowLocal().date().year());
    if (isDev())
        text += QStringLiteral(" · ambiente di sviluppo");
    return text;
}

QColor LoginPageState::footerColor() const { return isDev() ? Theme::errorRed() : Theme::muted(); }

int LoginPageState::footerWeight() const { return isDev() ? 700 : 400; }

bool LoginPageState::isDev() const { return m_container && m_container->read(envProvider) == AppEnv::dev; }

void LoginPageState::go(Step step)
{
    m_step = step;
    m_error.clear();
    m_info.clear();
    Q_EMIT changed();
}

bool LoginPageState::emailLooksValid()
{
    if (email().contains(QLatin1Char('@')))
        return true;
    m_error = kCheckEmail;
    Q_EMIT changed();
    return false;
}

QCoro::Task<void> LoginPageState::forceDevForReviewer()
{
    if (!m_container || !m_container->read(settingsProvider).isReviewer(m_email))
        co_return;
    co_await m_container->notifier(envProvider).set(AppEnv::dev);
}

QCoro::Task<void> LoginPageState::sendCode()
{
    if (!emailLooksValid())
        co_return;
    Action action = [this] { return sendCodeSteps(); };
    co_await run(std::move(action));
}

QCoro::Task<void> LoginPageState::sendCodeSteps()
{
    QPointer<LoginPageState> alive(this);
    co_await forceDevForReviewer();
    if (!alive || !m_container)
        co_return;
    co_await m_container->notifier(sessionProvider).requestOtp(email());
    if (alive && shown())
        showCodeStep(QString());
}

void LoginPageState::showCodeStep(const QString &info)
{
    m_step = Code;
    m_info = info;
    m_code.clear();
    Q_EMIT fieldsChanged();
    Q_EMIT changed();
    Q_EMIT codeStepShown();
}

QCoro::Task<void> LoginPageState::verify()
{
    Action action = [this, address = email(), code = m_code.trimmed()] { return verifySteps(address, code); };
    co_await run(std::move(action));
}

QCoro::Task<void> LoginPageState::verifySteps(QString email, QString code)
{
    // Signed in, the router replaces the screen by itself.
    if (m_container)
        co_await m_container->notifier(sessionProvider).verifyOtp(email, code);
}

QCoro::Task<void> LoginPageState::loginWithPassword()
{
    if (!emailLooksValid())
        co_return;
    Action action = [this] { return passwordSteps(); };
    co_await run(std::move(action));
}

QCoro::Task<void> LoginPageState::passwordSteps()
{
    QPointer<LoginPageState> alive(this);
    co_await forceDevForReviewer();
    if (!alive || !m_container)
        co_return;
    // The password goes exactly as typed.
    const bool needsCode = co_await m_container->notifier(sessionProvider).loginWithPassword(email(), m_password);
    if (alive && shown() && needsCode)
        showCodeStep(kPasswordNeedsCode);
}

QCoro::Task<void> LoginPageState::onFooterTap()
{
    if (!m_container)
        co_return;
    const QDateTime now = m_container->read(clockProvider)->now();
    // A gap of exactly two seconds still counts.
    if (m_lastFooterTap.msecsTo(now) > kTapGapMs)
        m_footerTaps = 0;
    m_lastFooterTap = now;
    if (++m_footerTaps < kTapsToSwitch)
        co_return;
    m_footerTaps = 0;
    QPointer<LoginPageState> alive(this);
    const AppEnv env = co_await m_container->notifier(envProvider).toggle();
    if (!alive || !shown())
        co_return;
    co_await showEnvSwitched(env);
}

QCoro::Task<void> LoginPageState::showEnvSwitched(AppEnv env)
{
    Q_EMIT footerChanged();
    const QString label = AppConfig::labelFor(env, m_container->read(settingsProvider));
    std::shared_ptr<QvDialogs> dialogs = m_container->read(dialogsProvider);
    co_await dialogs->alert(QStringLiteral("Ambiente cambiato"),
                            QStringLiteral("Ora l'app usa l'ambiente di ") + label + QLatin1Char('.'), QStringLiteral("Ok"));
}

void LoginPageState::mainAction()
{
    if (m_busy)
        return;
    switch (m_step) {
    case Email: start(sendCode(), QStringLiteral("Invio codice")); break;
    case Code: start(verify(), QStringLiteral("Verifica codice")); break;
    case Password: start(loginWithPassword(), QStringLiteral("Accesso con password")); break;
    }
}

void LoginPageState::secondaryAction(int index)
{
    if (m_busy)
        return;
    switch (m_step) {
    case Email:
        if (index == 0)
            go(Password);
        break;
    case Code:
        if (index == 0)
            start(sendCode(), QStringLiteral("Invio codice"));
        else if (index == 1)
            go(Email);
        break;
    case Password:
        if (index == 0)
            go(Email);
        break;
    }
}

void LoginPageState::emailEntered()
{
    if (m_step == Email && !m_busy)
        start(sendCode(), QStringLiteral("Invio codice"));
}

void LoginPageState::passwordEntered()
{
    if (m_step == Password && !m_busy)
        start(loginWithPassword(), QStringLiteral("Accesso con password"));
}

void LoginPageState::codeEdited(const QString &text)
{
    setCodeText(text);
    if (m_code.size() == kCodeLength && !m_busy)
        start(verify(), QStringLiteral("Verifica codice"));
}

void LoginPageState::footerTapped() { start(onFooterTap(), QStringLiteral("Cambio ambiente")); }

void LoginPageState::pageClosed()
{
    PageState::pageClosed();
    m_env = {};
}

PageRoute loginRoute() { return pageRoute<LoginPageState>(QStringLiteral("/login"), "features/auth/LoginPage.qml"); }

}  // namespace qv
