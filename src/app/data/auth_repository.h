#pragma once
// Sign-in requests: password login, e-mailed code request and check.

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"

namespace qv {

// What a successful login or code check returns.
struct OtpSession {
    QString token;
    std::optional<QString> deviceToken;
    std::optional<QString> email;
    std::optional<QString> name;
};

struct PasswordLogin {
    bool otpRequired = false;
    std::optional<OtpSession> session;  // none when the e-mailed code is required
};

class AuthRepository {
public:
    explicit AuthRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<PasswordLogin> loginWithPassword(QString email, QString password, std::optional<QString> deviceToken);
    QCoro::Task<void> requestOtp(QString email);
    QCoro::Task<OtpSession> verifyOtp(QString email, QString code);

private:
    Http m_http;
};

}  // namespace qv
