// Sign-in of the demo accounts (the owner and the kitchen, one password): password, e-mailed
// code (a new device gets one), token refresh.

#include <QRandomGenerator>

#include "devcloud.h"

using namespace devcloud;

namespace {

QString randomCode() { return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0')); }

}  // namespace

QV_DEVCLOUD_ROUTES(auth)
{
    auto demo = context.demo;
    cloud.onHandler("POST", "/api/auth/login", [demo](const RecordedRequest &r) {
        const Json body = bodyOf(r);
        const std::string email = textAt(body, "email");
        if (!isDemoAccount(email) || QString::fromStdString(textAt(body, "password")) != demo->password)
            return CloudReply::json(Json{{"message", "Email o password non corretti."}}, 401);
        if (!demo->knowsDevice(QString::fromStdString(textAt(body, "deviceToken")))) {
            demo->code = randomCode();
            say(QStringLiteral("nuovo dispositivo: codice inviato a %1: %2").arg(QString::fromStdString(email), demo->code));
            return CloudReply::json(Json{{"otpRequired", true}});
        }
        return CloudReply::json(demo->session(demo->issueToken(email)));
    });
    cloud.onHandler("POST", "/api/auth/otp/request", [demo](const RecordedRequest &r) {
        const std::string email = textAt(bodyOf(r), "email");
        if (isDemoAccount(email)) {
            demo->code = randomCode();
            say(QStringLiteral("codice inviato a %1: %2").arg(QString::fromStdString(email), demo->code));
        }
        return CloudReply::status(204);
    });
    cloud.onHandler("POST", "/api/auth/otp/verify", [demo](const RecordedRequest &r) {
        const Json body = bodyOf(r);
        const std::string email = textAt(body, "email");
        if (!isDemoAccount(email) || demo->code.isEmpty() || QString::fromStdString(textAt(body, "code")) != demo->code)
            return CloudReply::json(Json{{"message", "Codice non valido o scaduto."}}, 400);
        demo->code.clear();
        Json session = demo->session(demo->issueToken(email));
        session["deviceToken"] = demo->issueDevice().toStdString();
        return CloudReply::json(session);
    });
    cloud.onHandler("POST", "/api/auth/refresh", [demo](const RecordedRequest &r) {
        const std::string account = demo->accountOf(r);
        if (account.empty())
            return unauthorized();
        demo->revokeToken(QString::fromUtf8(r.header("authorization").mid(7)));
        return CloudReply::json(Json{{"token", demo->issueToken(account).toStdString()}});
    });
}
