#include "fake_hub.h"

#include <QtHttpServer/qhttpserverrequest.h>
#include <QtHttpServer/qhttpserverresponder.h>

#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

#include "hub/hub_protocol.h"

namespace qv::test {

Json hubAppliesAll(const Json &body)
{
    Json results = Json::array();
    for (const auto &op : hub::readOps(body))
        results.push_back(hub::hubResult(op.opId, true, std::nullopt, false));
    return Json{{"results", results}};
}

FakeHub::FakeHub(const QHostAddress &address, quint16 port, QString siteId, QByteArray key, QObject *parent)
    : QAbstractHttpServer(parent), infoSiteId(siteId), m_address(address), m_siteId(std::move(siteId)), m_key(std::move(key))
{
    opsHandler = hubAppliesAll;
    m_port = listen(address, port);
    m_listening = m_port != 0 && (port == 0 || m_port == port);
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &FakeHub::acceptSocket);
}

FakeHub::~FakeHub() = default;

QList<FakeHub::Seen> FakeHub::seenAt(const QString &path) const
{
    QList<Seen> out;
    for (const auto &s : m_seen)
        if (s.path == path)
            out.append(s);
    return out;
}

int FakeHub::openEvents() const
{
    int n = 0;
    for (const auto &s : m_sockets)
        n += s->state() == QAbstractSocket::ConnectedState;
    return n;
}

void FakeHub::broadcast(const QString &text)
{
    for (const auto &s : m_sockets)
        if (s->state() == QAbstractSocket::ConnectedState)
            s->sendTextMessage(text);
}

void FakeHub::closeEvents()
{
    for (const auto &s : m_sockets)
        s->close();
}

bool FakeHub::authorized(const Seen &seen) const
{
    bool hasHeader = !seen.headerKey.isEmpty();
    const QByteArray presented = hasHeader ? seen.headerKey : seen.queryKey;
    return !m_key.isEmpty() && presented == m_key;
}

bool FakeHub::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Seen seen;
    seen.method = request.method() == QHttpServerRequest::Method::Get ? QByteArray("GET")
        : request.method() == QHttpServerRequest::Method::Post        ? QByteArray("POST")
                                                                      : QByteArray("OTHER");
    seen.path = request.url().path();
    seen.headerKey = request.value(hub::kKeyHeader);
    seen.queryKey = request.query().queryItemValue(QString::fromLatin1(hub::kKeyQuery), QUrl::FullyDecoded).toUtf8();
    if (!request.body().isEmpty()) {
        try {
            seen.body = parseJson(request.body());
        } catch (...) {}
    }
    m_seen.append(seen);

    auto answer = [&](const Json &body) {
        makeResponder(request, socket).write(dumpJson(body), "application/json; charset=utf-8");
    };
    auto status = [&](int code) { makeResponder(request, socket).write(QHttpServerResponder::StatusCode(code)); };
    if (seen.path == QString::fromLatin1(hub::kInfoPath) && seen.method == "GET") {
        if (stallInfo)
            return true;
        answer(Json{{"app", toStd(infoApp)}, {"siteId", toStd(infoSiteId)}, {"version", hub::kVersion}});
        return true;
    }
    if (!authorized(seen)) {
        status(401);
        return false;  // also refuses a WebSocket upgrade
    }
    if (seen.path == QString::fromLatin1(hub::kEventsPath))
        return true;  // the upgrade goes on to newWebSocketConnection
    if (seen.path == QString::fromLatin1(hub::kPullPath) && seen.method == "GET") {
        answer(snapshot);
        return true;
    }
    if (seen.path == QString::fromLatin1(hub::kOpsPath) && seen.method == "POST") {
        if (stallOps)
            return true;
        if (opsStatus != 200) {
            status(opsStatus);
            return true;
        }
        answer(opsHandler(seen.body));
        return true;
    }
    status(404);
    return true;
}

void FakeHub::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}

void FakeHub::acceptSocket()
{
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        // What slipped past the route without the key is closed here.
        const QUrlQuery query(socket->requestUrl());
        if (query.queryItemValue(QString::fromLatin1(hub::kKeyQuery), QUrl::FullyDecoded).toUtf8() != m_key) {
            socket->abort();
            continue;
        }
        m_sockets.push_back(std::move(socket));
    }
}

}  // namespace qv::test
