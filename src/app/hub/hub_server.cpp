#include "hub/hub_server.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "base/async.h"
#include "base/iso_time.h"
#include "models/tavoli.h"
#include "offline/local_store.h"
#include "offline/op_applier.h"
#include "offline/op_catalog.h"
#include "offline/sync_engine.h"
#include "printing/print_service.h"

namespace qv {

namespace {

const QString seenBlob = QStringLiteral("hubSeenOps");
const QString comandaType = QStringLiteral("tavolo.comanda");
using Status = QHttpServerResponder::StatusCode;

// A failure of start whose text the station page shows.
class HubStartError : public std::runtime_error {
public:
    explicit HubStartError(const QString &text) : std::runtime_error(text.toStdString()) {}
};

std::optional<QByteArray> headerKey(const QHttpServerRequest &request)
{
    for (const auto &[name, value] : request.headers())
        if (name.compare(QByteArray(hub::kKeyHeader), Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

bool isWebSocketUpgrade(const QHttpServerRequest &request)
{
    return request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) == 0;
}

std::optional<QByteArray> queryKey(const QUrlQuery &query)
{
    const QString name = QString::fromLatin1(hub::kKeyQuery);
    if (!query.hasQueryItem(name))
        return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded).toUtf8();
}

}  // namespace

// Routes every request to the hub itself, so that a request without the key gets 401 whatever
// its path (Qt's own router would answer 404 first).
class HubServer::Http final : public QAbstractHttpServer {
public:
    explicit Http(HubServer *owner) : QAbstractHttpServer(owner), m_owner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        Request r;
        r.path = request.url().path();
        r.get = request.method() == QHttpServerRequest::Method::Get;
        r.post = request.method() == QHttpServerRequest::Method::Post;
        r.headerKey = headerKey(request);
        r.queryKey = queryKey(request.query());
        r.upgrade = isWebSocketUpgrade(request);
        r.body = request.body();
        return m_owner->handle(r, makeResponder(request, socket), socket);
    }
    // Reached for the upgrades that handleRequest declined, so that no WebSocket is made.
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        const bool allowed = m_owner->authorized(headerKey(request), queryKey(request.query()));
        makeResponder(request, socket)
            .write(QByteArray(), QByteArrayLiteral("text/plain"), allowed ? Status::NotFound : Status::Unauthorized);
    }

private:
    HubServer *m_owner;
};

HubServer::HubServer(std::shared_ptr<LocalStore> store, std::shared_ptr<SyncEngine> engine, std::shared_ptr<OpApplier> applier,
                     std::shared_ptr<PrintService> printer, Options options, QObject *parent)
    : QObject(parent),
      m_store(std::move(store)),
      m_engine(std::move(engine)),
      m_applier(std::move(applier)),
      m_printer(std::move(printer)),
      m_options(std::move(options))
{
    if (!m_options.clock)
        m_options.clock = std::make_shared<SystemClock>();
}

HubServer::~HubServer() { stopNow(); }

bool HubServer::running() const { return m_tcp && m_tcp->isListening(); }

quint16 HubServer::port() const { return running() ? m_tcp->serverPort() : 0; }

QString HubServer::now() const { return toIsoUtc(m_options.clock->now()); }

QCoro::Task<void> HubServer::start(QString siteId)
{
    stopNow();
    const quint64 ticket = m_stops;
    QPointer<HubServer> alive(this);
    std::shared_ptr<LocalStore> store = m_store;
    ++m_starting;
    Json key;
    try {
        auto read = store->blob(siteId, QStringLiteral("hubKey"));
        key = co_await std::move(read);
    } catch (...) {
        if (alive)
            --m_starting;
        throw;
    }
    if (!alive)
        co_return;
    --m_starting;
    // Stopped meanwhile (a sign-out, a disposed server) or started again: binding the port now
    // would leave a server nobody stops.
    if (m_stops != ticket)
        co_return;
    if (!key.is_string() || key.get_ref<const std::string &>().empty())
        throw HubStartError(noKeyError);
    m_siteId = siteId;
    m_key = QByteArray::fromStdString(key.get_ref<const std::string &>());

    auto *http = new Http(this);
    auto *tcp = new QTcpServer(http);
    if (!tcp->listen(m_options.address, m_options.port)) {
        const QString error = tcp->errorString();
        delete http;
        throw HubStartError(error);
    }
    http->bind(tcp);
    m_http = http;
    m_tcp = tcp;
    connect(http, &QAbstractHttpServer::newWebSocketConnection, this, &HubServer::onWebSocket);

    m_broadcast = new QTimer(this);
    m_broadcast->setSingleShot(true);
    m_broadcast->setInterval(int(m_options.broadcastDelay.count()));
    connect(m_broadcast, &QTimer::timeout, this, &HubServer::broadcastSync);
    m_changes.emplace(store->changes().listen([this, siteId](ChangeEvent event) {
        if (event.site == siteId)
            scheduleBroadcast();
    }));
}

QCoro::Task<void> HubServer::stop()
{
    stopNow();
    co_return;
}

void HubServer::stopNow()
{
    ++m_stops;
    if (m_broadcast) {
        m_broadcast->stop();
        m_broadcast->deleteLater();
        m_broadcast = nullptr;
    }
    m_changes.reset();
    const QList<QWebSocket *> clients = std::exchange(m_clients, {});
    for (QWebSocket *ws : clients) {
        ws->disconnect(this);
        ws->abort();
        ws->deleteLater();
    }
    if (m_tcp) {
        m_tcp->close();
        for (QTcpSocket *socket : m_tcp->findChildren<QTcpSocket *>())
            socket->abort();
        m_tcp = nullptr;
    }
    if (m_http) {
        m_http->disconnect(this);
        m_http->setParent(nullptr);
        m_http->deleteLater();
        m_http = nullptr;
    }
    m_siteId.reset();
    m_key.reset();
}

bool HubServer::authorized(const std::optional<QByteArray> &header, const std::optional<QByteArray> &query) const
{
    return m_key && hub::keyMatches(hub::presentedKey(header, query), *m_key);
}

bool HubServer::handle(const Request &request, QHttpServerResponder &&responder, QTcpSocket *socket)
{
    try {
        if (request.path == QLatin1String(hub::kInfoPath) && request.get) {
            json(responder, hub::infoBody(m_siteId.value_or(QString())));
            return true;
        }
        if (!authorized(request.headerKey, request.queryKey)) {
            // An upgrade is declined, so that the server answers it in missingHandler (401)
            // instead of handing the connection over; a socket that slips through anyway is
            // closed in onWebSocket.
            if (request.upgrade)
                return false;
            empty(responder, 401);
            return true;
        }
        if (request.path == QLatin1String(hub::kEventsPath) && request.upgrade)
            return true;  // the server upgrades the connection and hands the socket to onWebSocket
        if (request.upgrade)
            return false;  // 404 from missingHandler, and no socket
        if (request.body.size() > m_options.maxBodyBytes) {
            empty(responder, 413);
            return true;
        }
        const QPointer<QTcpSocket> guard(socket);
        if (request.path == QLatin1String(hub::kOpsPath) && request.post) {
            fireAndForget(ops(request.body, std::make_shared<QHttpServerResponder>(std::move(responder)), guard),
                          QStringLiteral("POST /ops"));
            return true;
        }
        if (request.path == QLatin1String(hub::kPullPath) && request.get) {
            fireAndForget(pull(std::make_shared<QHttpServerResponder>(std::move(responder)), guard), QStringLiteral("GET /pull"));
            return true;
        }
        empty(responder, 404);
    } catch (...) {
        try {
            empty(responder, 500);
        } catch (...) {}
    }
    return true;
}

void HubServer::json(QHttpServerResponder &responder, const Json &body)
{
    responder.write(dumpJson(body), QByteArrayLiteral("application/json; charset=utf-8"));
}

void HubServer::empty(QHttpServerResponder &responder, int status)
{
    responder.write(QByteArray(), QByteArrayLiteral("text/plain"), Status(status));
}

void HubServer::answer(const std::shared_ptr<QHttpServerResponder> &responder, const QPointer<QTcpSocket> &socket,
                       const std::optional<Json> &body, int status)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;  // the room device gave up, or the server stopped
    try {
        if (body)
            json(*responder, *body);
        else
            empty(*responder, status);
    } catch (...) {}
}

// --- POST /ops ---------------------------------------------------------------------------

QCoro::Task<void> HubServer::ops(QByteArray body, std::shared_ptr<QHttpServerResponder> responder, QPointer<QTcpSocket> socket)
{
    QPointer<HubServer> alive(this);
    const std::optional<QString> site = m_siteId;
    std::optional<Json> result;
    if (site) {
        try {
            auto work = opsAnswer(*site, std::move(body));
            result = co_await std::move(work);
        } catch (...) {}
    }
    if (!alive)
        co_return;
    answer(responder, socket, result, 500);
}

QCoro::Task<Json> HubServer::opsAnswer(QString site, QByteArray body)
{
    const Json parsed = parseJson(body);
    if (!parsed.is_object())
        throw FormatError(QStringLiteral("il corpo non è un oggetto JSON"));
    const QList<hub::IncomingOp> incoming = hub::readOps(parsed);

    QPointer<HubServer> alive(this);
    std::shared_ptr<SyncEngine> engine = m_engine;
    std::shared_ptr<LocalStore> store = m_store;
    auto applied = std::make_shared<Applied>();
    {
        // One request of the site at a time, each in one transaction that reads the memory,
        // applies every operation and writes the memory back. The store's worker runs it all,
        // so only its own values travel with it.
        auto taking = m_turns.take(site);
        const std::unique_ptr<printing::KeyedTurns::Turn> turn = co_await std::move(taking);
        if (!alive)
            throw std::runtime_error("hub stopped");
        std::function<void(LocalStore::Tx &)> work = [applied, incoming, applier = std::shared_ptr<const OpApplier>(m_applier),
                                                      now = now()](LocalStore::Tx &tx) {
            Applied out;
            applyAll(tx, *applier, incoming, now, out);
            *applied = std::move(out);
        };
        auto applying = store->transact(site, std::move(work));
        co_await std::move(applying);
        if (!alive)
            throw std::runtime_error("hub stopped");
    }
    QList<Json> &results = applied->results;

    try {
        auto pass = engine->sync(site);
        auto bounded = withTimeout(std::move(pass), std::chrono::duration_cast<std::chrono::milliseconds>(m_options.cloudWait));
        co_await std::move(bounded);
    } catch (...) {
        // the cloud's verdicts are a bonus: the hub's own results stand
    }
    if (!alive)
        throw std::runtime_error("hub stopped");
    for (Json &r : results)
        if (const auto final = engine->finalResult(json::text(r, "opId")))
            hub::settleWithCloud(r, *final);

    auto printing = printNoted(site, std::move(applied->noted), &results);
    co_await std::move(printing);

    Json list = Json::array();
    for (Json &r : results)
        list.push_back(std::move(r));
    co_return Json{{"results", std::move(list)}};
}

HubServer::Seen HubServer::Seen::from(const Json &blob)
{
    Seen seen;
    if (blob.is_array())
        for (const Json &e : blob)
            if (e.is_string())
                seen.add(QString::fromStdString(e.get_ref<const std::string &>()));
    return seen;
}

Json HubServer::Seen::toJson() const
{
    Json list = Json::array();
    for (const std::string &id : order)
        list.push_back(id);
    return list;
}

void HubServer::Seen::add(const QString &id)
{
    if (ids.contains(id)) {
        // Moves to the end, as when it was written last.
        const std::string text = id.toStdString();
        order.erase(std::find(order.begin(), order.end(), text));
        order.push_back(text);
        return;
    }
    ids.insert(id);
    order.push_back(id.toStdString());
    if (order.size() > size_t(kSeenOps)) {
        ids.remove(QString::fromStdString(order.front()));
        order.erase(order.begin());
    }
}

void HubServer::applyAll(LocalStore::Tx &tx, const OpApplier &applier, const QList<hub::IncomingOp> &incoming, const QString &now,
                         Applied &out)
{
    Seen seen = Seen::from(*tx.blob(seenBlob));
    for (const hub::IncomingOp &op : incoming) {
        if (seen.ids.contains(op.opId)) {
            out.results.append(hub::hubResult(op.opId, true, std::nullopt, true));
            continue;
        }
        try {
            ApplyResult applied;
            Json row;
            // The operation's change and its outbox entry stand or fall together.
            tx.savepoint([&] {
                applied = applier.applyIn(tx, op.type, op.payload, now);
                const Json &clientId = json::at(op.payload, "clientId");
                if (applied.ok && op.type == comandaType && clientId.is_string())
                    row = tx.row(QStringLiteral("orders"), QString::fromStdString(clientId.get_ref<const std::string &>()));
                const OutboxOp queued(op.opId, tx.site(), op.type, op.payload, op.at.value_or(now), QStringLiteral("pending"),
                                      std::nullopt, roomLabel);
                tx.write([&](LocalStore::Batch &b) { b.enqueueUnlessQueued(queued); });
            });
            seen.add(op.opId);
            if (row.is_object())
                out.noted.append(Noted{op.opId, std::move(row)});
            out.results.append(hub::hubResult(op.opId, applied.ok, applied.reason, false));
        } catch (...) {
            // This operation only: the others of the request go on.
            out.results.append(hub::hubResult(
                op.opId, false, QStringLiteral("Errore sull'hub: ") + describeException(std::current_exception()), false));
        }
    }
    // With the operations' writes: a request either happened whole or not at all.
    tx.write([&](LocalStore::Batch &b) { b.putBlob(seenBlob, seen.toJson()); });
}

QCoro::Task<void> HubServer::printNoted(QString site, QList<Noted> noted, QList<Json> *results)
{
    std::shared_ptr<PrintService> printer = m_printer;
    for (const Noted &n : noted) {
        Json *result = nullptr;
        for (Json &r : *results)
            if (json::at(r, "opId") == n.opId.toStdString())
                result = &r;
        if (!result || json::at(*result, "final") == true)
            continue;  // the cloud has it and makes the kitchen tickets
        const Json &row = n.row;
        try {
            const QList<PrintLine> lines = printLines(row);
            const Json &note = json::at(row, "note");
            const Json &label = json::at(json::at(row, "table"), "label");
            const QString tableLabel = label.is_string() ? QString::fromStdString(label.get_ref<const std::string &>())
                : label.is_number()                      ? QString::fromStdString(label.dump())
                                                         : QString();
            if (printer) {
                auto printing = printer->printQueuedComanda(
                    site, ops::textForm(json::at(row, "id")),
                    note.is_string() ? std::optional<QString>(QString::fromStdString(note.get<std::string>())) : std::nullopt,
                    lines, tableLabel);
                co_await std::move(printing);
            }
        } catch (...) {
            // The operation is applied, queued and remembered: a failing print never changes
            // its answer, it only leaves a line for whoever looks after the till.
            diagnostic(QStringLiteral("Comanda dell'operazione %1 non stampata: %2")
                           .arg(n.opId, describeException(std::current_exception())));
        }
    }
}

std::optional<QString> HubServer::extrasLabel(const Json &extras)
{
    if (!extras.is_object())
        return std::nullopt;
    for (const char *key : {"extras", "removals"}) {
        const Json &v = json::at(extras, key);
        if (!v.is_null() && !v.is_array())
            throw FormatError(QStringLiteral("\"%1\" non è una lista").arg(QLatin1String(key)));
    }
    return TableOrderItem::extrasLabel(extras);
}

QList<PrintLine> HubServer::printLines(const Json &order)
{
    QList<PrintLine> lines;
    const Json &items = json::at(order, "items");
    if (!items.is_array())
        return lines;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        const Json &quantity = json::at(item, "quantity");
        const Json &name = json::at(item, "name");
        const Json &note = json::at(item, "note");
        PrintLine line;
        line.qty = quantity.is_null() ? QStringLiteral("1")
            : quantity.is_string()    ? QString::fromStdString(quantity.get<std::string>())
                                      : QString::fromStdString(quantity.dump());
        line.name = name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
        line.extra = extrasLabel(json::at(item, "extras"));
        if (note.is_string())
            line.note = QString::fromStdString(note.get<std::string>());
        lines.append(std::move(line));
    }
    return lines;
}

// --- GET /pull ---------------------------------------------------------------------------

QCoro::Task<void> HubServer::pull(std::shared_ptr<QHttpServerResponder> responder, QPointer<QTcpSocket> socket)
{
    QPointer<HubServer> alive(this);
    const std::optional<QString> site = m_siteId;
    std::optional<Json> result;
    if (site) {
        try {
            auto reading = snapshot(*site);
            result = co_await std::move(reading);
        } catch (...) {}
    }
    if (!alive)
        co_return;
    answer(responder, socket, result, 500);
}

QCoro::Task<Json> HubServer::snapshot(QString site)
{
    std::shared_ptr<LocalStore> store = m_store;
    std::array<Json, hub::kSnapshotBlobs.size()> blobs;
    for (size_t i = 0; i < blobs.size(); ++i) {
        auto reading = store->blob(site, QString::fromLatin1(hub::kSnapshotBlobs[i].key));
        blobs[i] = co_await std::move(reading);
    }
    std::array<QList<Json>, hub::kDomains.size()> rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto reading = store->rows(site, QString::fromLatin1(hub::kDomains[i]));
        rows[i] = co_await std::move(reading);
    }
    co_return hub::snapshot(blobs, rows);
}

// --- /events -----------------------------------------------------------------------------

void HubServer::onWebSocket()
{
    if (!m_http)
        return;
    while (m_http->hasPendingWebSocketConnections()) {
        QWebSocket *ws = m_http->nextPendingWebSocketConnection().release();
        // Checked again: the server hands over sockets whose request was answered 401.
        const QNetworkRequest request = ws->request();
        const QByteArray header = QByteArray(hub::kKeyHeader);
        const std::optional<QByteArray> headerKey =
            request.hasRawHeader(header) ? std::optional<QByteArray>(request.rawHeader(header)) : std::nullopt;
        const bool ok =
            request.url().path() == QLatin1String(hub::kEventsPath) && authorized(headerKey, queryKey(QUrlQuery(request.url())));
        if (!ok) {
            ws->abort();
            ws->deleteLater();
            continue;
        }
        ws->setParent(this);
        m_clients.append(ws);
        auto drop = [this, ws] {
            if (m_clients.removeOne(ws))
                ws->deleteLater();
        };
        connect(ws, &QWebSocket::disconnected, this, drop);
        connect(ws, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, drop);
    }
}

void HubServer::broadcastSync()
{
    const QList<QWebSocket *> clients = m_clients;
    for (QWebSocket *ws : clients) {
        if (ws->state() != QAbstractSocket::ConnectedState || ws->sendTextMessage(QString::fromLatin1(hub::kSyncMessage)) <= 0) {
            m_clients.removeOne(ws);
            ws->disconnect(this);
            ws->abort();
            ws->deleteLater();
        }
    }
}

// A restart of the single timer: "sync" goes once, after the last change of a burst.
void HubServer::scheduleBroadcast()
{
    if (m_broadcast)
        m_broadcast->start();
}

}  // namespace qv
