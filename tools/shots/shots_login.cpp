// The three login steps and their busy, error and development variants.

#include "core/qv_dialogs.h"
#include "features/auth/login_page.h"
#include "shooter.h"
#include "state/session.h"

using namespace qv;
using namespace qv::shots;

namespace {

// A login state driven to where a user gets.
QVariantMap loginAt(Fixture &f, const std::function<void(LoginPageState &)> &drive)
{
    auto *state = new LoginPageState(f.c);
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    drive(*state);
    settle(100);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

}  // namespace

QV_SHOTS(login)
{
    const QUrl login = module("features/auth/LoginPage.qml");
    shooter.shoot(QStringLiteral("login-email"), login, [](Fixture &f) { return loginAt(f, [](LoginPageState &) {}); });
    shooter.shoot(QStringLiteral("login-email-error"), login, [](Fixture &f) {
        return loginAt(f, [](LoginPageState &s) {
            s.setEmailText(QStringLiteral("mario.rossi"));
            s.mainAction();
        });
    });
    shooter.shoot(QStringLiteral("login-email-busy"), login, [](Fixture &f) {
        f.cloud.clearRoutes();
        f.cloud.on("POST", "/api/auth/otp/request", test::CloudReply::held(test::CloudReply::status(204)));
        return loginAt(f, [](LoginPageState &s) {
            s.setEmailText(QStringLiteral("mario.rossi@esempio.it"));
            s.mainAction();
        });
    });
    shooter.shoot(QStringLiteral("login-code"), login, [](Fixture &f) {
        return loginAt(f, [](LoginPageState &s) {
            s.setEmailText(QStringLiteral("Mario.Rossi@Esempio.it"));
            s.mainAction();
            settle(200);
            s.setCodeText(QStringLiteral("4821"));
        });
    });
    shooter.shoot(QStringLiteral("login-code-new-device"), login, [](Fixture &f) {
        return loginAt(f, [](LoginPageState &s) {
            s.setEmailText(QStringLiteral("mario.rossi@esempio.it"));
            s.setPasswordText(QStringLiteral("segreta"));
            s.go(LoginPageState::Password);
            s.mainAction();
            settle(200);
        });
    });
    shooter.shoot(QStringLiteral("login-password-dev"), login, [](Fixture &f) {
        f.c.notifier(envProvider).restore();
        return loginAt(f, [](LoginPageState &s) {
            s.setEmailText(QStringLiteral("mario.rossi@esempio.it"));
            s.setPasswordText(QStringLiteral("segreta"));
            s.go(LoginPageState::Password);
        });
    });
    shooter.shoot(
        QStringLiteral("login-env-switched"), login, [](Fixture &f) { return loginAt(f, [](LoginPageState &) {}); },
        [](Fixture &f) {
            // What ten taps on the footer show.
            fireAndForget(f.c.read(dialogsProvider)
                              ->alert(QStringLiteral("Ambiente cambiato"),
                                      QStringLiteral("Ora l'app usa l'ambiente di ") +
                                          AppConfig::labelFor(AppEnv::dev, f.c.read(settingsProvider)) + QLatin1Char('.'),
                                      QStringLiteral("Ok")),
                          QStringLiteral("shots"));
        });
}
