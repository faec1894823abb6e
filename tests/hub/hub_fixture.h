#pragma once
// A cash desk's hub on 127.0.0.1 (any free port) over a seeded restaurant site, with its own
// store, a sync engine on a fake cloud, and a plain HTTP client for the room's requests.

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTimer>

#include <memory>

#include "hub/hub_server.h"
#include "json_compare.h"
#include "offline/op_applier.h"
#include "offline_fixture.h"
#include "printing/print_service.h"
#include "sync_fixture.h"
#include "unused_port.h"

namespace qv::test {

inline const QByteArray hubKey = "k-1";
inline const QString loopback = QStringLiteral("127.0.0.1");
inline const QString cloudOps = QStringLiteral("/api/me/sites/S/sync/ops");
inline const QString cloudPull = QStringLiteral("/api/me/sites/S/sync");

struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    Json json() const { return Json::parse(body.toStdString()); }
};

// A loopback port nothing listens on any more: a connection there is refused at once.
inline quint16 freePort() { return unusedPort(QHostAddress(loopback)); }

// Points the harness's API client at such a port: the cloud refuses every call.
inline void refuseCloud(SessionHarness &h)
{
    AppSettings settings = h.settings;
    settings.apiProd = settings.apiDev = QStringLiteral("http://%1:%2").arg(loopback).arg(freePort());
    h.c.overrideWith(settingsProvider, [settings](state::Ref) { return settings; });
}

// One request to the hub; `key` goes in the header when given.
inline HttpAnswer hubRequest(quint16 port, const QByteArray &method, const QString &pathAndQuery,
                             std::optional<QByteArray> key = std::nullopt, const QByteArray &body = {},
                             const QString &address = loopback)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1:%2%3").arg(address).arg(port).arg(pathAndQuery)));
    if (key)
        request.setRawHeader("x-hub-key", *key);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    reply->deleteLater();
    return answer;
}

// The device is 127.0.0.1; it finds the hub by probing 127.0.0.0/24 on the hub's port (and
// skips its own address: a hub for it listens on another loopback address).
inline HubClient::Options hubOn(quint16 port, std::shared_ptr<const Clock> clock)
{
    HubClient::Options options;
    options.clock = std::move(clock);
    options.port = port;
    options.ownAddress = [] { return std::optional<QString>(loopback); };
    options.scanBase = [] { return std::optional<QString>(loopback); };
    return options;
}

inline Json comandaPayload(const QString &clientId, const char *table = "T1")
{
    Json p = j(R"({"tableId":"","note":"senza sale","items":[{"productId":"menu:m1","name":"Margherita","quantity":2,
                  "choice":{"sizeId":"s1","extraIds":["e1"],"removals":["origano"]}}]})");
    p["clientId"] = clientId.toStdString();
    p["tableId"] = table;
    return p;
}

inline Json opObject(const QString &opId, const QString &type, Json payload)
{
    return Json{{"opId", opId.toStdString()},
                {"type", type.toStdString()},
                {"at", "2025-06-12T09:59:00.000Z"},
                {"payload", std::move(payload)}};
}

inline QByteArray opsBody(const Json &ops) { return QByteArray::fromStdString(Json{{"deviceId", "d-1"}, {"ops", ops}}.dump()); }

class HubFixture {
public:
    explicit HubFixture(HubServer::Options options = {})
    {
        seed(*f.store);
        await(f.store->putBlob(site, QStringLiteral("hubKey"), Json(hubKey.toStdString())));
        f.engine->setActiveHub(nullptr);  // the cash desk never falls back to a hub
        applier = std::make_shared<OpApplier>(*f.store, f.h.clock);
        printer = std::make_shared<PrintService>(
            f.store, [](QString, QString) -> QCoro::Task<void> { co_return; }, f.h.clock);
        options.address = QHostAddress(loopback);
        options.port = 0;
        options.clock = f.h.clock;
        server = std::make_unique<HubServer>(f.store, f.engine, applier, printer, options);
    }
    // The cloud cannot be reached: every sync request loses its connection.
    void cloudDown()
    {
        f.h.cloud.on("POST", cloudOps, CloudReply::dropped());
        f.h.cloud.on("GET", cloudPull, CloudReply::dropped());
    }
    // The cloud applies every operation, with a number.
    void cloudUp()
    {
        f.h.cloud.onHandler("POST", cloudOps, [](const RecordedRequest &r) {
            Json results = Json::array();
            const Json body = r.json();
            for (const auto &op : body.at("ops"))
                results.push_back(Json{{"opId", op.at("opId")}, {"outcome", "applied"}, {"reason", nullptr}, {"number", 42}});
            return CloudReply::json(Json{{"results", results}});
        });
        f.h.cloud.on("GET", cloudPull, CloudReply::json(Json::object()));
    }
    quint16 start()
    {
        await(server->start(site));
        return server->port();
    }
    HttpAnswer post(const Json &ops) { return hubRequest(server->port(), "POST", QStringLiteral("/ops"), hubKey, opsBody(ops)); }

    SyncFixture f;
    std::shared_ptr<OpApplier> applier;
    std::shared_ptr<PrintService> printer;
    std::unique_ptr<HubServer> server;
};

}  // namespace qv::test
