#pragma once
// The one HTTP client of the cloud API. REST clients hold a shared handle to it and send
// paths relative to the base URL of the current environment ("<endpoint>/api").

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <qcoro/qcorotask.h>

#include "base/async.h"
#include "base/json.h"

class QNetworkAccessManager;
class QUrl;

namespace qv {

class Clock;
class SessionStore;

// A failed API call as the HTTP layer reports it.
class ApiError : public std::exception {
public:
    enum class Kind { Connection, ConnectTimeout, Status, Other };
    ApiError(Kind kind, int status, QByteArray body, QString detail);
    Kind kind() const { return m_kind; }
    int status() const { return m_status; }            // 0 without an answer
    const QByteArray &body() const { return m_body; }  // raw answer body
    const Json &json() const { return m_json; }        // parsed body, null when not JSON
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    int m_status;
    QByteArray m_body;
    Json m_json;
    QString m_detail;
    std::string m_what;
};

using Query = QList<std::pair<QString, QString>>;

struct ApiRequest {
    QByteArray method;         // "GET", "POST", "PUT", "PATCH", "DELETE"
    QString path;              // relative to the base URL, already encoded (see apiPath)
    Query query;               // encoded by the client ("+" too)
    std::optional<Json> body;  // sent as application/json when present
};

// Before a request (paths not under "/auth/"): a token issued more than 7 days ago is
// refreshed first, then the stored bearer token is set. After a 401: one shared refresh and one
// re-send; when that cannot cure it, onUnauthorized (the forced logout). Connecting times out
// after 10 s; after that a request fails only when no byte moves either way for the inactivity
// bound (30 s), so a long upload or a slow answer that keeps coming is never cut. Create it with
// std::make_shared: requests keep it alive.
class ApiClient : public QObject, public std::enable_shared_from_this<ApiClient> {
    Q_OBJECT
public:
    using OnUnauthorized = std::function<QCoro::Task<void>()>;
    struct Options {
        std::chrono::milliseconds connectTimeout{10000};
        // No byte sent or received for this long fails the request as a connection failure.
        std::chrono::milliseconds inactivityTimeout{30000};
        std::shared_ptr<const Clock> clock;  // the system clock when not given
    };

    ApiClient(std::shared_ptr<SessionStore> store, QString baseUrl, OnUnauthorized onUnauthorized);
    ApiClient(std::shared_ptr<SessionStore> store, QString baseUrl, OnUnauthorized onUnauthorized, Options options);
    ~ApiClient() override;

    const QString &baseUrl() const { return m_baseUrl; }
    const std::shared_ptr<SessionStore> &store() const { return m_store; }

    // The client was replaced (environment switch): from now on it stores no refreshed token
    // and logs nobody out.
    void retire() { m_retired = true; }
    bool retired() const { return m_retired; }

    // The answer body parsed as JSON; null for an empty body (201/204 are successes).
    // Failures throw ApiError; a body that is not JSON throws FormatError.
    QCoro::Task<Json> send(ApiRequest request);

    QCoro::Task<Json> get(QString path, Query query = {}) { return send({"GET", std::move(path), std::move(query), {}}); }
    QCoro::Task<Json> post(QString path, std::optional<Json> body = {})
    {
        return send({"POST", std::move(path), {}, std::move(body)});
    }
    QCoro::Task<Json> put(QString path, std::optional<Json> body = {})
    {
        return send({"PUT", std::move(path), {}, std::move(body)});
    }
    QCoro::Task<Json> patch(QString path, std::optional<Json> body = {})
    {
        return send({"PATCH", std::move(path), {}, std::move(body)});
    }
    QCoro::Task<Json> del(QString path, std::optional<Json> body = {})
    {
        return send({"DELETE", std::move(path), {}, std::move(body)});
    }
    // A POST whose body is not JSON (a multipart upload): the bytes go as they are, under the
    // given Content-Type; the answer is read as for send.
    QCoro::Task<Json> postBytes(QString path, QByteArray contentType, QByteArray data);
    // As postBytes, with the answer's body as it came (empty when there is none), for a caller
    // that reads it later: the sync push sends its next chunk before decoding this answer.
    QCoro::Task<QByteArray> postBytesRaw(QString path, QByteArray contentType, QByteArray data);

    // The absolute address of a path (image addresses and the like).
    QString urlFor(const QString &path) const;

    struct Outgoing;

private:
    QCoro::Task<QByteArray> dispatch(Outgoing out);
    QCoro::Task<void> onRequest(Outgoing &out);
    QCoro::Task<QByteArray> onError(Outgoing out, std::exception_ptr error);
    QCoro::Task<QByteArray> transmit(const Outgoing &out);
    QCoro::Task<bool> refresh();
    QCoro::Task<bool> doRefresh();
    bool sameOrigin(const QUrl &url) const;

    QNetworkAccessManager *m_http;
    std::shared_ptr<SessionStore> m_store;
    OnUnauthorized m_onUnauthorized;
    SharedTask<bool> m_pendingRefresh;
    QString m_baseUrl;
    Options m_options;
    bool m_retired = false;
};

// The HTTP handle REST clients keep.
using Http = std::shared_ptr<ApiClient>;

// The Italian text a screen shows for a failed call.
QString apiErrorMessage(std::exception_ptr error);

}  // namespace qv
