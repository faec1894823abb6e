#include "fake_cloud.h"

#include <QtHttpServer/qhttpserverrequest.h>

#include <QHostAddress>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace qv::test {

namespace {

Q_LOGGING_CATEGORY(lcFakeCloud, "quorvel.fakecloud")

QByteArray methodName(QHttpServerRequest::Method method)
{
    const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArray("UNKNOWN");
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// Segments of a path, each percent-decoded on its own so an encoded "/" stays inside its segment.
QStringList decodedSegments(const QByteArray &rawPath)
{
    QStringList out;
    for (const QByteArray &segment : rawPath.split('/'))
        out.append(QUrl::fromPercentEncoding(segment));
    return out;
}

// Score of a route pattern against a request path: -1 when it does not match, otherwise the
// number of literal segments (so a literal route wins over a wildcard one).
int matchScore(const QStringList &pattern, const QString &patternText, const QStringList &segments, const QString &decodedPath)
{
    if (pattern.size() == segments.size()) {
        int literal = 0;
        bool ok = true;
        for (qsizetype i = 0; i < pattern.size() && ok; ++i) {
            if (pattern[i] == QLatin1String("*"))
                continue;
            ok = pattern[i] == segments[i];
            ++literal;
        }
        if (ok)
            return literal;
    }
    // A literal route may also name the decoded path whole (an encoded "/" written as "/").
    if (!pattern.contains(QStringLiteral("*")) && patternText == decodedPath)
        return int(pattern.size());
    return -1;
}

bool matches(const QByteArray &method, const QString &path, const RecordedRequest &request)
{
    return method.toUpper() == request.method &&
        matchScore(path.split(QLatin1Char('/')), path, decodedSegments(request.rawPath), request.path) >= 0;
}

}  // namespace

qv::Json RecordedRequest::json() const { return qv::Json::parse(body.constBegin(), body.constEnd()); }

QByteArray RecordedRequest::header(const QByteArray &name) const { return headers.value(name.toLower()); }

CloudReply CloudReply::json(const qv::Json &body, int status)
{
    CloudReply reply;
    reply.statusCode = status;
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

CloudReply CloudReply::status(int code, QByteArray body)
{
    CloudReply reply;
    reply.statusCode = code;
    reply.body = std::move(body);
    return reply;
}

CloudReply CloudReply::dropped()
{
    CloudReply reply;
    reply.drop = true;
    return reply;
}

CloudReply CloudReply::held(CloudReply inner)
{
    inner.hold = true;
    return inner;
}

CloudReply CloudReply::delayed(int ms, CloudReply inner)
{
    inner.delayMs = ms;
    return inner;
}

FakeCloud::FakeCloud(QObject *parent) : QAbstractHttpServer(parent)
{
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qCritical("FakeCloud: cannot listen on 127.0.0.1");
}

FakeCloud::~FakeCloud() = default;

QString FakeCloud::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

QString FakeCloud::apiBase() const { return origin() + QStringLiteral("/api"); }

FakeCloud::Route *FakeCloud::findRoute(const QByteArray &method, const QString &path)
{
    const QByteArray upper = method.toUpper();
    for (Route &route : m_routes) {
        if (route.method == upper && route.path == path)
            return &route;
    }
    m_routes.append(Route{upper, path, path.split(QLatin1Char('/')), {}, 0, {}});
    return &m_routes.last();
}

void FakeCloud::on(const QByteArray &method, const QString &path, CloudReply reply)
{
    Route *route = findRoute(method, path);
    route->handler = nullptr;
    route->replies.append(std::move(reply));
}

void FakeCloud::onHandler(const QByteArray &method, const QString &path, Handler handler)
{
    Route *route = findRoute(method, path);
    route->replies.clear();
    route->played = 0;
    route->handler = std::move(handler);
}

void FakeCloud::clearRoutes() { m_routes.clear(); }

QList<RecordedRequest> FakeCloud::requestsTo(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : m_requests) {
        if (matches(method, path, request))
            out.append(request);
    }
    return out;
}

int FakeCloud::count(const QByteArray &method, const QString &path) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&](const RecordedRequest &r) { return matches(method, path, r); }));
}

int FakeCloud::heldCount() const
{
    return int(std::count_if(m_held.cbegin(), m_held.cend(), [](const Pending &p) { return !p.socket.isNull(); }));
}

void FakeCloud::releaseHeld()
{
    const QList<Pending> held = std::exchange(m_held, {});
    for (const Pending &pending : held)
        dispatch(pending);
}

void FakeCloud::releaseHeldAt(int index)
{
    if (index < 0 || index >= m_held.size())
        return;
    dispatch(m_held.takeAt(index));
}

void FakeCloud::dropHeld()
{
    const QList<Pending> held = std::exchange(m_held, {});
    for (const Pending &pending : held) {
        if (pending.socket)
            pending.socket->abort();
    }
}

FakeCloud::Route *FakeCloud::matchRoute(const RecordedRequest &request)
{
    const QStringList segments = decodedSegments(request.rawPath);
    Route *best = nullptr;
    int bestScore = -1;
    for (Route &route : m_routes) {
        if (route.method != request.method)
            continue;
        const int score = matchScore(route.segments, route.path, segments, request.path);
        if (score > bestScore) {
            best = &route;
            bestScore = score;
        }
    }
    return best;
}

CloudReply FakeCloud::replyFor(const RecordedRequest &request)
{
    Route *route = matchRoute(request);
    if (!route || (!route->handler && route->replies.isEmpty())) {
        qCDebug(lcFakeCloud) << "unscripted" << request.method << request.rawPath;
        return CloudReply::json(qv::Json{{"message", "non previsto"}}, 404);
    }
    if (route->handler)
        return route->handler(request);
    const int index = std::min<int>(route->played, int(route->replies.size()) - 1);
    ++route->played;
    return route->replies.at(index);
}

bool FakeCloud::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QUrl url = request.url();
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.rawPath = url.path(QUrl::FullyEncoded).toLatin1();
    recorded.path = QUrl::fromPercentEncoding(recorded.rawPath);
    recorded.rawQuery = url.query(QUrl::FullyEncoded).toLatin1();
    recorded.query = QUrlQuery(url);
    for (const auto &[name, value] : request.headers()) {
        QByteArray &slot = recorded.headers[name.toLower()];
        slot = slot.isEmpty() ? value : slot + ", " + value;
    }
    recorded.body = request.body();

    m_requests.append(recorded);
    Q_EMIT requestReceived(recorded);

    Pending pending;
    pending.socket = socket;
    pending.reply = replyFor(recorded);
    pending.head = recorded.method == "HEAD";
    pending.closeAfter = recorded.header("connection").toLower().contains("close");
    if (pending.reply.hold) {
        pending.reply.hold = false;
        m_held.append(std::move(pending));
    } else {
        dispatch(std::move(pending));
    }
    return true;
}

void FakeCloud::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    // handleRequest takes every request; this only answers if that ever changes.
    write(Pending{socket, CloudReply::json(qv::Json{{"message", "non previsto"}}, 404), false, false});
}

void FakeCloud::dispatch(Pending pending)
{
    if (pending.reply.delayMs > 0) {
        const int ms = std::exchange(pending.reply.delayMs, 0);
        QTimer::singleShot(ms, this, [this, pending]() { dispatch(pending); });
        return;
    }
    if (!pending.socket)
        return;  // the client went away meanwhile
    if (pending.reply.drop) {
        pending.socket->abort();
        return;
    }
    write(pending);
}

void FakeCloud::write(const Pending &pending)
{
    QTcpSocket *socket = pending.socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    const CloudReply &reply = pending.reply;
    const int status = reply.statusCode;
    // 1xx, 204 and 304 carry neither a body nor a Content-Length.
    const bool bodyless = (status >= 100 && status < 200) || status == 204 || status == 304;

    bool hasContentType = false;
    for (const auto &[name, value] : reply.headers)
        hasContentType = hasContentType || name.compare("content-type", Qt::CaseInsensitive) == 0;

    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!bodyless) {
        if (!reply.body.isEmpty() && !reply.contentType.isEmpty() && !hasContentType)
            out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    }
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += pending.closeAfter ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    if (!bodyless && !pending.head)
        out += reply.body;
    socket->write(out);
    if (pending.closeAfter)
        socket->disconnectFromHost();
}

}  // namespace qv::test
