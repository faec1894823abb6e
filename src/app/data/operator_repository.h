#pragma once
// The signed-in user as one of the service's support operators.

#include <qcoro/qcorotask.h>

#include "base/json_fwd.h"
#include "core/api_client.h"

namespace qv {

class OperatorStatus {
public:
    // Both flags are true only for the JSON boolean true.
    static OperatorStatus fromJson(const Json &json);

    bool isOperator() const { return m_operator; }
    bool onCall() const { return m_onCall; }  // available for support calls

private:
    bool m_operator = false;
    bool m_onCall = false;
};

class OperatorRepository {
public:
    explicit OperatorRepository(Http http) : m_http(std::move(http)) {}

    QCoro::Task<OperatorStatus> status();
    // What the cloud now holds: true only when its answer's "onCall" is true.
    QCoro::Task<bool> setOnCall(bool onCall);

private:
    Http m_http;
};

}  // namespace qv
