#pragma once
// The signed-in user's phone and per-site availability for calls of the business line.

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"

namespace qv {

class ProfileRepository {
public:
    explicit ProfileRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<std::optional<QString>> phone();
    QCoro::Task<std::optional<QString>> updatePhone(QString phone);
    QCoro::Task<bool> onCall(QString siteId);
    QCoro::Task<bool> setOnCall(QString siteId, bool onCall);

private:
    Http m_http;
};

}  // namespace qv
