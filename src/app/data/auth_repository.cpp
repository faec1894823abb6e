#include "data/auth_repository.h"

namespace qv {

namespace {

// The token is required; a missing one or a value of the wrong type is a malformed answer.
QString requiredToken(const Json &answer)
{
    const std::optional<QString> token = json::optText(answer, "token");
    if (!token)
        throw FormatError(QStringLiteral("risposta di accesso senza \"token\""));
    return *token;
}

}  // namespace

// Paths and bodies are built before each co_await: GCC 12 mishandles initializer lists in its operand.

QCoro::Task<PasswordLogin> AuthRepository::loginWithPassword(QString email, QString password, std::optional<QString> deviceToken)
{
    Json body = Json::object();
    body["email"] = toStd(email);
    body["password"] = toStd(password);
    if (deviceToken)
        body["deviceToken"] = toStd(*deviceToken);
    const QString path = QStringLiteral("/auth/login");
    const Json answer = co_await m_http->post(path, body);
    PasswordLogin result;
    if (json::strictFlag(answer, "otpRequired")) {
        result.otpRequired = true;
        co_return result;
    }
    result.session =
        OtpSession{requiredToken(answer), std::nullopt, json::optText(answer, "email"), json::optText(answer, "name")};
    co_return result;
}

QCoro::Task<void> AuthRepository::requestOtp(QString email)
{
    Json body = Json::object();
    body["email"] = toStd(email);
    const QString path = QStringLiteral("/auth/otp/request");
    co_await m_http->post(path, body);
}

QCoro::Task<OtpSession> AuthRepository::verifyOtp(QString email, QString code)
{
    Json body = Json::object();
    body["email"] = toStd(email);
    body["code"] = toStd(code);
    body["rememberDevice"] = true;
    const QString path = QStringLiteral("/auth/otp/verify");
    const Json answer = co_await m_http->post(path, body);
    co_return OtpSession{requiredToken(answer), json::optText(answer, "deviceToken"), json::optText(answer, "email"),
                         json::optText(answer, "name")};
}

}  // namespace qv
