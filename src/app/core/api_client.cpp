#include "core/api_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include <channels.h>

#include "base/clock.h"
#include "core/session_store.h"
#include "core/url_path.h"

namespace qv {

namespace {

// Strictly more than 7 days, to the millisecond the stored time carries.
constexpr qint64 kRefreshAfterMs = qint64(7) * 24 * 3600 * 1000;

const QString kGeneric = QStringLiteral("Qualcosa è andato storto: riprova tra poco.");
const QString kOffline = QStringLiteral("Sembra che tu sia offline: controlla la connessione.");

bool isAuthPath(const QString &path) { return path.startsWith(QLatin1String("/auth/")); }

QString withLeadingSlash(const QString &path) { return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path; }

Json parseBodyOrNull(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return nullptr;
    try {
        return parseJson(body);
    } catch (const FormatError &) {
        return nullptr;
    }
}

bool isConnectionFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError: return true;
    default: return false;
    }
}

int defaultPort(const QUrl &url) { return url.port(url.scheme() == QLatin1String("https") ? 443 : 80); }

// The answer body parsed as JSON; null for an empty body.
Json parsedAnswer(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return Json();
    return parseJson(body);
}

QCoro::Task<Json> parsedAnswer(QCoro::Task<QByteArray> raw)
{
    const QByteArray body = co_await std::move(raw);
    co_return parsedAnswer(body);
}

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

}  // namespace

ApiError::ApiError(Kind kind, int status, QByteArray body, QString detail)
    : m_kind(kind),
      m_status(status),
      m_body(std::move(body)),
      m_json(parseBodyOrNull(m_body)),
      m_detail(std::move(detail)),
      m_what(m_detail.toStdString())
{}

struct ApiClient::Outgoing {
    ApiRequest request;
    bool retried = false;
    std::optional<QString> tokenSent;
    quint64 generation = 0;  // of the session when the token was read
    QByteArray authorization;
    std::optional<std::pair<QByteArray, QByteArray>> bytes;  // content type and data of a non-JSON body
};

ApiClient::ApiClient(std::shared_ptr<SessionStore> store, QString baseUrl, OnUnauthorized onUnauthorized)
    : ApiClient(std::move(store), std::move(baseUrl), std::move(onUnauthorized), Options{})
{}

ApiClient::ApiClient(std::shared_ptr<SessionStore> store, QString baseUrl, OnUnauthorized onUnauthorized, Options options)
    : m_http(new QNetworkAccessManager(this)),
      m_store(std::move(store)),
      m_onUnauthorized(std::move(onUnauthorized)),
      m_baseUrl(std::move(baseUrl)),
      m_options(std::move(options))
{
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
    if (!m_options.clock)
        m_options.clock = std::make_shared<SystemClock>();
}

ApiClient::~ApiClient() = default;

QString ApiClient::urlFor(const QString &path) const { return m_baseUrl + withLeadingSlash(path); }

bool ApiClient::sameOrigin(const QUrl &url) const
{
    const QUrl base(m_baseUrl);
    return url.scheme() == base.scheme() && url.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
        defaultPort(url) == defaultPort(base) && url.userInfo().isEmpty();
}

QCoro::Task<Json> ApiClient::send(ApiRequest request)
{
    Outgoing out;
    request.path = withLeadingSlash(request.path);
    out.request = std::move(request);
    return parsedAnswer(dispatch(std::move(out)));
}

QCoro::Task<Json> ApiClient::postBytes(QString path, QByteArray contentType, QByteArray data)
{
    return parsedAnswer(postBytesRaw(std::move(path), std::move(contentType), std::move(data)));
}

QCoro::Task<QByteArray> ApiClient::postBytesRaw(QString path, QByteArray contentType, QByteArray data)
{
    Outgoing out;
    out.request = ApiRequest{"POST", withLeadingSlash(path), {}, {}};
    out.bytes.emplace(std::move(contentType), std::move(data));
    return dispatch(std::move(out));
}

QCoro::Task<QByteArray> ApiClient::dispatch(Outgoing out)
{
    auto keep = weak_from_this().lock();  // a request keeps its client alive
    QPointer<ApiClient> alive(this);
    co_await onRequest(out);
    if (!alive)
        throw ApiError(ApiError::Kind::Other, 0, {}, QStringLiteral("client chiuso"));
    std::exception_ptr error;
    try {
        co_return co_await transmit(out);
    } catch (const ApiError &) {
        error = std::current_exception();
    }
    if (!alive)
        std::rethrow_exception(error);
    co_return co_await onError(std::move(out), error);
}

QCoro::Task<void> ApiClient::onRequest(Outgoing &out)
{
    out.generation = m_store->generation();
    if (isAuthPath(out.request.path))
        co_return;
    QPointer<ApiClient> alive(this);
    out.authorization.clear();
    out.tokenSent.reset();
    std::optional<QDateTime> issuedAt;
    try {
        issuedAt = co_await m_store->tokenIssuedAt();
    } catch (const engine::ChannelError &e) {
        // An unreadable store has no token to offer: the request goes without one.
        diagnostic(QStringLiteral("Token non letto dall'archivio sicuro: ") + e.message());
        co_return;
    }
    if (!alive)
        co_return;
    if (issuedAt && issuedAt->msecsTo(m_options.clock->now()) > kRefreshAfterMs) {
        co_await refresh();  // a failed refresh leaves the old token in place
        if (!alive)
            co_return;
    }
    out.generation = m_store->generation();
    try {
        out.tokenSent = co_await m_store->token();
    } catch (const engine::ChannelError &e) {
        diagnostic(QStringLiteral("Token non letto dall'archivio sicuro: ") + e.message());
        co_return;
    }
    if (out.tokenSent)
        out.authorization = "Bearer " + out.tokenSent->toUtf8();
}

QCoro::Task<QByteArray> ApiClient::onError(Outgoing out, std::exception_ptr error)
{
    bool unauthorized = false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        unauthorized = e.kind() == ApiError::Kind::Status && e.status() == 401;
    }
    if (!unauthorized || isAuthPath(out.request.path) || m_retired)
        std::rethrow_exception(error);

    auto keep = weak_from_this().lock();
    QPointer<ApiClient> alive(this);
    std::optional<QString> current = co_await m_store->token();
    if (!alive)
        std::rethrow_exception(error);
    // A 401 for an older session (or for a request sent without a token) is not this session's:
    // send it once with the current token and never log the newer session out.
    auto stale = [&] { return m_store->generation() != out.generation || (current && current != out.tokenSent); };
    if (stale()) {
        if (out.retried || !current)
            std::rethrow_exception(error);
        out.retried = true;
        co_return co_await dispatch(std::move(out));
    }
    if (!out.retried) {
        const bool renewed = co_await refresh();
        if (!alive)
            std::rethrow_exception(error);
        if (renewed) {
            out.retried = true;
            co_return co_await dispatch(std::move(out));
        }
        current = co_await m_store->token();
        if (!alive)
            std::rethrow_exception(error);
        if (stale()) {
            if (!current)
                std::rethrow_exception(error);
            out.retried = true;
            co_return co_await dispatch(std::move(out));
        }
    }
    if (m_onUnauthorized && !m_retired && m_store->generation() == out.generation)
        co_await m_onUnauthorized();
    std::rethrow_exception(error);
}

QCoro::Task<bool> ApiClient::refresh()
{
    return m_pendingRefresh.run([this] { return doRefresh(); });
}

QCoro::Task<bool> ApiClient::doRefresh()
{
    auto keep = weak_from_this().lock();
    QPointer<ApiClient> alive(this);
    const quint64 generation = m_store->generation();
    // One event-loop turn first: SharedTask cannot hand out a flight that ended before it
    // returned (a store that answers at once would otherwise end it there).
    co_await sleepMs(0);
    if (!alive)
        co_return false;
    const std::optional<QString> token = co_await m_store->token();
    if (!alive || !token || m_retired)
        co_return false;
    Outgoing out;
    out.request = ApiRequest{"POST", QStringLiteral("/auth/refresh"), {}, {}};
    out.authorization = "Bearer " + token->toUtf8();
    std::optional<QString> renewed;
    try {
        const Json answer = parsedAnswer(co_await transmit(out));
        renewed = json::optText(answer, "token");
    } catch (const ApiError &) {
        co_return false;
    } catch (const FormatError &) {
        // A malformed answer renews nothing: the old token stays and the request goes on.
        co_return false;
    }
    if (!alive || !renewed || renewed->isEmpty() || m_retired)
        co_return false;
    // Stored only while the session is still the one that was refreshed.
    co_return co_await m_store->saveToken(*renewed, generation);
}

QCoro::Task<QByteArray> ApiClient::transmit(const Outgoing &out)
{
    QString address = urlFor(out.request.path);
    if (!out.request.query.isEmpty())
        address += QLatin1Char('?') + buildQuery(out.request.query);
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        throw ApiError(ApiError::Kind::Other, 0, {}, QStringLiteral("indirizzo non valido: ") + out.request.path);

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    QByteArray data;
    if (out.bytes) {
        request.setRawHeader("Content-Type", out.bytes->first);
        data = out.bytes->second;
    } else if (out.request.body) {
        request.setRawHeader("Content-Type", "application/json");
        data = dumpJson(*out.request.body);
    } else if (out.request.method == "POST" || out.request.method == "PUT" || out.request.method == "PATCH") {
        request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    }
    // The token goes only to the API's own origin.
    if (!out.authorization.isEmpty() && sameOrigin(url))
        request.setRawHeader("Authorization", out.authorization);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Qt restarts this timer on every byte either way and aborts the reply when it runs out.
    request.setTransferTimeout(int(m_options.inactivityTimeout.count()));

    QPointer<ApiClient> alive(this);
    // Without a body no upload device at all: Qt reports "request sent" only then.
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        out.request.body || out.bytes
            ? m_http->sendCustomRequest(request, out.request.method, data)
            : m_http->sendCustomRequest(request, out.request.method, static_cast<QIODevice *>(nullptr)));
    QNetworkReply *r = reply.get();

    auto timedOut = std::make_shared<bool>(false);
    auto crossOrigin = std::make_shared<bool>(false);
    // Only the connect phase times out. It begins when the reply opens a new connection (a
    // reused one has none) and ends when the connection stands: Qt writes the request only on an
    // established connection (after the TLS handshake for https), so "request sent", upload
    // progress, or any part of the answer ends it. No extra connection is opened to find out.
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    connectTimer.setInterval(m_options.connectTimeout);
    std::vector<QMetaObject::Connection> links;
    links.push_back(QObject::connect(&connectTimer, &QTimer::timeout, r, [r, timedOut] {
        *timedOut = true;
        r->abort();
    }));
    auto connected = [&connectTimer] { connectTimer.stop(); };
    auto startedConnecting = [&connectTimer] {
        if (!connectTimer.isActive())
            connectTimer.start();
    };
    auto uploaded = [connected](qint64 sent, qint64) {
        if (sent > 0)
            connected();
    };
    auto redirected = [this, r, crossOrigin](const QUrl &to) {
        if (sameOrigin(to)) {
            Q_EMIT r->redirectAllowed();
        } else {
            *crossOrigin = true;
            r->abort();
        }
    };
    links.push_back(QObject::connect(r, &QNetworkReply::socketStartedConnecting, r, startedConnecting));
    links.push_back(QObject::connect(r, &QNetworkReply::encrypted, r, connected));
    links.push_back(QObject::connect(r, &QNetworkReply::requestSent, r, connected));
    links.push_back(QObject::connect(r, &QNetworkReply::metaDataChanged, r, connected));
    links.push_back(QObject::connect(r, &QNetworkReply::readyRead, r, connected));
    links.push_back(QObject::connect(r, &QNetworkReply::uploadProgress, r, uploaded));
    links.push_back(QObject::connect(r, &QNetworkReply::redirected, r, redirected));
    if (!r->isFinished())
        co_await qCoro(r).waitForFinished();
    // The lambdas above point into this frame: cut them before it goes.
    for (const QMetaObject::Connection &link : links)
        QObject::disconnect(link);
    connected();

    if (*timedOut)
        throw ApiError(ApiError::Kind::ConnectTimeout, 0, {},
                       QStringLiteral("connessione non riuscita entro %1 ms").arg(m_options.connectTimeout.count()));
    if (*crossOrigin)
        throw ApiError(ApiError::Kind::Other, 0, {}, QStringLiteral("reindirizzamento verso un'altra origine rifiutato"));

    // Nothing but the transfer timer cancels a reply here: a silent server, worded as offline.
    if (r->error() == QNetworkReply::OperationCanceledError || r->error() == QNetworkReply::TimeoutError)
        throw ApiError(ApiError::Kind::Connection, 0, {},
                       QStringLiteral("nessun dato scambiato per %1 ms").arg(m_options.inactivityTimeout.count()));

    const QVariant statusAttr = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = r->readAll();
    if (!statusAttr.isValid()) {
        const auto kind = isConnectionFailure(r->error()) ? ApiError::Kind::Connection : ApiError::Kind::Other;
        throw ApiError(kind, 0, {}, r->errorString());
    }
    const int status = statusAttr.toInt();
    if (status < 200 || status >= 300)
        throw ApiError(ApiError::Kind::Status, status, body, QStringLiteral("HTTP %1").arg(status));
    co_return body;
}

QString apiErrorMessage(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiError &e) {
        const Json &body = e.json();
        if (body.is_object()) {
            const Json &message = json::at(body, "message");
            QString text;
            if (message.is_array()) {
                QStringList parts;
                for (const Json &item : message) {
                    if (item.is_null())
                        continue;
                    const QString part = json::textForm(item);
                    if (!part.trimmed().isEmpty())
                        parts.append(part);
                }
                text = parts.join(QLatin1Char('\n'));
            } else if (!message.is_null()) {
                text = json::textForm(message);
            }
            // A blank message says nothing: fall through to the wording below.
            if (!text.trimmed().isEmpty())
                return text;
        }
        if (e.kind() == ApiError::Kind::Connection || e.kind() == ApiError::Kind::ConnectTimeout)
            return kOffline;
        return kGeneric;
    } catch (...) {}
    return kGeneric;
}

}  // namespace qv
