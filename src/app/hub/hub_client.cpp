#include "hub/hub_client.h"

#include "net/socket_wait.h"
#include "offline/local_store.h"
#include "offline/sync_engine.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <coroutine>
#include <utility>
#include <vector>

namespace qv {

namespace {

using namespace std::chrono_literals;

// A hub answer larger than this is no answer of ours (a stranger on port 47654).
constexpr qsizetype kMaxBody = 64 * 1024 * 1024;

qint64 nowMs(const std::shared_ptr<const Clock> &clock) { return clock->now().toMSecsSinceEpoch(); }

// Resumes (from the event loop, never inside a signal of the watched object) at the first of
// the given signals or at the deadline; gives false on the deadline.
class Wake {
public:
    explicit Wake(std::chrono::milliseconds limit)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(true); });
        m_timer.start(std::max(limit, 0ms));
    }
    Wake(const Wake &) = delete;
    ~Wake() { disarm(); }

    template<typename Sender, typename Signal>
    void on(Sender *sender, Signal signal)
    {
        m_connections.push_back(QObject::connect(sender, signal, [this] { fire(false); }));
    }
    void fireNow() { fire(false); }

    // Awaiting gives false when the deadline came first.
    auto wait()
    {
        struct Awaiter {
            Wake *w;
            bool await_ready() const noexcept { return w->m_fired; }
            void await_suspend(std::coroutine_handle<> h) { w->m_waiter = h; }
            bool await_resume() const noexcept { return !w->m_timedOut; }
        };
        return Awaiter{this};
    }

private:
    void disarm()
    {
        for (const auto &c : m_connections)
            QObject::disconnect(c);
        m_connections.clear();
        m_timer.stop();
    }
    void fire(bool timedOut)
    {
        if (m_fired)
            return;
        m_fired = true;
        m_timedOut = timedOut;
        disarm();
        if (auto h = std::exchange(m_waiter, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    QTimer m_timer;
    std::vector<QMetaObject::Connection> m_connections;
    std::coroutine_handle<> m_waiter;
    bool m_fired = false;
    bool m_timedOut = false;
};

// Reads what the socket has; waits for more until the deadline. False when nothing more can
// come (deadline, error, end of the connection with nothing left to read).
QCoro::Task<bool> readMore(QTcpSocket *socket, QByteArray *buffer, QDeadlineTimer deadline)
{
    for (;;) {
        if (socket->bytesAvailable() > 0) {
            buffer->append(socket->readAll());
            co_return true;
        }
        if (socket->state() != QAbstractSocket::ConnectedState || deadline.hasExpired())
            co_return false;
        Wake wake(std::chrono::milliseconds(deadline.remainingTime()));
        wake.on(socket, &QIODevice::readyRead);
        wake.on(socket, &QAbstractSocket::disconnected);
        wake.on(socket, &QAbstractSocket::errorOccurred);
        const bool woken = co_await wake.wait();
        if (!woken && socket->bytesAvailable() == 0)
            co_return false;
    }
}

struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

struct Head {
    int status = 0;
    std::optional<qsizetype> length;
    bool chunked = false;
};

std::optional<Head> parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1."))
        return std::nullopt;
    Head out;
    bool ok = false;
    out.status = statusLine[1].toInt(&ok);
    if (!ok)
        return std::nullopt;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            const qlonglong n = value.toLongLong(&ok);
            if (!ok || n < 0)
                return std::nullopt;
            out.length = qsizetype(n);
        } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            out.chunked = true;
        }
    }
    return out;
}

// Decodes a chunked body from `raw`; nullopt while incomplete, an empty optional inside
// `broken` when it cannot be one.
std::optional<QByteArray> dechunk(const QByteArray &raw, bool *broken)
{
    QByteArray out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype eol = raw.indexOf("\r\n", pos);
        if (eol < 0)
            return std::nullopt;
        QByteArray sizeText = raw.mid(pos, eol - pos);
        if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
            sizeText.truncate(semi);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || size > kMaxBody) {
            *broken = true;
            return std::nullopt;
        }
        pos = eol + 2;
        if (size == 0)
            return out;  // trailers, if any, are not needed
        if (raw.size() < pos + size + 2)
            return std::nullopt;
        out.append(raw.mid(pos, size));
        pos += size + 2;
    }
}

// One HTTP/1.1 exchange on a connection of its own, closed at the end. nullopt when the
// connection, the answer or the body failed or ran out of time. An answer other than 200
// comes back without its body.
QCoro::Task<std::optional<HttpAnswer>> exchange(QString host, quint16 port, QByteArray method, QByteArray path,
                                                std::optional<QByteArray> key, std::optional<QByteArray> body,
                                                HubClient::Limits limits)
{
    QTcpSocket socket;
    if (co_await net::connectWithin(&socket, host, port, limits.connect) != net::SocketOutcome::Happened) {
        socket.abort();
        co_return std::nullopt;
    }
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: " + host.toLatin1() + ':' + QByteArray::number(port) +
        "\r\nConnection: close\r\nAccept: application/json\r\n";
    if (key)
        request += QByteArray(hub::kKeyHeader) + ": " + *key + "\r\n";
    if (body)
        request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body->size()) + "\r\n";
    request += "\r\n";
    if (body)
        request += *body;
    socket.write(request);

    QByteArray buffer;
    const QDeadlineTimer answerBy(limits.answer);
    qsizetype headEnd = -1;
    while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0) {
        bool more = false;
        if (buffer.size() <= 64 * 1024)
            more = co_await readMore(&socket, &buffer, answerBy);
        if (!more) {
            socket.abort();
            co_return std::nullopt;
        }
    }
    const auto head = parseHead(buffer.left(headEnd));
    if (!head) {
        socket.abort();
        co_return std::nullopt;
    }
    HttpAnswer answer;
    answer.status = head->status;
    if (answer.status != 200) {
        socket.abort();
        co_return answer;
    }
    buffer.remove(0, headEnd + 4);
    const QDeadlineTimer bodyBy(limits.body);
    for (;;) {
        if (head->chunked) {
            bool broken = false;
            if (auto decoded = dechunk(buffer, &broken)) {
                answer.body = std::move(*decoded);
                break;
            }
            if (broken)
                break;
        } else if (head->length && buffer.size() >= *head->length) {
            answer.body = buffer.left(*head->length);
            break;
        }
        bool more = false;
        if (buffer.size() <= kMaxBody)
            more = co_await readMore(&socket, &buffer, bodyBy);
        if (!more) {
            // Without a length the body ends with the connection; otherwise it is cut short.
            const bool endedInOrder = !head->chunked && !head->length && socket.state() != QAbstractSocket::ConnectedState &&
                !bodyBy.hasExpired() && buffer.size() <= kMaxBody;
            socket.abort();
            if (!endedInOrder)
                co_return std::nullopt;
            answer.body = buffer;
            co_return answer;
        }
    }
    socket.abort();
    co_return answer;
}

std::optional<Json> objectOf(const QByteArray &body)
{
    try {
        Json value = parseJson(body);
        if (value.is_object())
            return value;
    } catch (const FormatError &) {}
    return std::nullopt;
}

}  // namespace

HubClient::HubClient(LocalStore *store, QObject *parent) : HubClient(store, Options{}, parent) {}

HubClient::HubClient(LocalStore *store, Options options, QObject *parent)
    : HubLink(parent), m_store(store), m_options(std::move(options))
{
    if (!m_options.clock)
        m_options.clock = std::make_shared<SystemClock>();
}

HubClient::~HubClient()
{
    if (m_socket)
        m_socket->abort();
}

bool HubClient::connected(const QString &siteId) const
{
    return knows(siteId) && m_lastOkMs && nowMs(m_options.clock) - *m_lastOkMs < kFreshMs;
}

void HubClient::markOk()
{
    m_lastOkMs = nowMs(m_options.clock);
    Q_EMIT changed();
}

void HubClient::forget()
{
    if (!m_hubIp)
        return;
    m_hubIp.reset();
    m_hubSite.clear();
    Q_EMIT changed();
}

QCoro::Task<bool> HubClient::ensureConnected(QString siteId)
{
    if (connected(siteId))
        co_return true;
    if (m_scanning)
        co_return false;
    m_scanning = true;
    QPointer<HubClient> alive(this);
    bool found = false;
    try {
        found = co_await discover(siteId);
    } catch (...) {
        if (alive)
            m_scanning = false;
        throw;
    }
    if (alive)
        m_scanning = false;
    co_return found;
}

QCoro::Task<bool> HubClient::discover(QString siteId)
{
    QPointer<HubClient> alive(this);
    // This machine's own port may answer (it can be a hub itself): it is never the hub we want.
    std::optional<QString> own;
    if (m_options.ownAddress)
        own = m_options.ownAddress();
    else
        own = co_await localIPv4();
    if (!alive)
        co_return false;
    const Json last = co_await m_store->blob(siteId, QStringLiteral("lastHubIp"));
    if (!alive)
        co_return false;
    if (last.is_string() && !last.get<std::string>().empty()) {
        const QString address = fromStd(last.get<std::string>());
        if (address != own && co_await verify(address, siteId))
            co_return true;
        if (!alive)
            co_return false;
    }
    const ScanBase base = m_options.scanBase ? m_options.scanBase : ScanBase([own] { return own; });
    const QStringList found = co_await scanLanPort(m_options.port, base);
    if (!alive)
        co_return false;
    for (const QString &address : found) {
        if (address == own)
            continue;
        if (co_await verify(address, siteId))
            co_return true;
        if (!alive)
            co_return false;
    }
    forget();
    co_return false;
}

QCoro::Task<bool> HubClient::verify(QString address, QString siteId)
{
    QPointer<HubClient> alive(this);
    const auto info = co_await get(address, QString::fromLatin1(hub::kInfoPath), m_options.verify, std::nullopt);
    if (!alive || !info || !hub::isHubOf(*info, siteId))
        co_return false;
    m_hubIp = address;
    m_hubSite = siteId;
    markOk();
    co_await m_store->putBlob(siteId, QStringLiteral("lastHubIp"), Json(toStd(address)));
    co_return true;
}

QCoro::Task<std::optional<Json>> HubClient::get(QString address, QString path, Limits limits, std::optional<QByteArray> key)
{
    const auto answer = co_await exchange(address, m_options.port, "GET", path.toLatin1(), std::move(key), std::nullopt, limits);
    if (!answer || answer->status != 200)
        co_return std::nullopt;
    co_return objectOf(answer->body);
}

QCoro::Task<std::optional<QByteArray>> HubClient::key(QString siteId)
{
    // A store that cannot be read leaves no key to send: the exchange gives null.
    Json value;
    try {
        value = co_await m_store->blob(siteId, QStringLiteral("hubKey"));
    } catch (...) {
        co_return std::nullopt;
    }
    if (value.is_string() && !value.get<std::string>().empty())
        co_return QByteArray::fromStdString(value.get<std::string>());
    co_return std::nullopt;
}

QCoro::Task<std::optional<HubClient::Target>> HubClient::target(QString siteId)
{
    if (!knows(siteId))
        co_return std::nullopt;
    QPointer<HubClient> alive(this);
    const QString address = *m_hubIp;
    const std::optional<QByteArray> hubKey = co_await key(siteId);
    if (!alive || !hubKey || m_hubIp != address)
        co_return std::nullopt;
    co_return Target{address, *hubKey};
}

QCoro::Task<std::optional<Json>> HubClient::pull(QString siteId)
{
    QPointer<HubClient> alive(this);
    const std::optional<Target> to = co_await target(siteId);
    if (!alive || !to)
        co_return std::nullopt;
    const QString address = to->address;
    const std::optional<QByteArray> hubKey = to->key;
    auto snapshot = co_await get(address, QString::fromLatin1(hub::kPullPath), m_options.pull, hubKey);
    if (alive && snapshot && m_hubIp == address)
        markOk();
    co_return snapshot;
}

QCoro::Task<std::optional<QList<Json>>> HubClient::postOps(QString siteId, QString deviceId, QList<OutboxOp> ops)
{
    QPointer<HubClient> alive(this);
    const std::optional<Target> to = co_await target(siteId);
    if (!alive || !to)
        co_return std::nullopt;
    const QString address = to->address;
    const std::optional<QByteArray> hubKey = to->key;
    const auto answer = co_await exchange(address, m_options.port, "POST", hub::kOpsPath, hubKey,
                                          dumpJson(hub::opsBody(deviceId, ops)), m_options.ops);
    if (!alive)
        co_return std::nullopt;
    std::optional<Json> body;
    if (answer && answer->status == 200)
        body = objectOf(answer->body);
    if (!answer || (answer->status == 200 && !body)) {
        // The hub stopped answering: the next fallback looks for it again.
        if (m_hubIp == address)
            forget();
        co_return std::nullopt;
    }
    if (answer->status != 200)
        co_return std::nullopt;
    if (m_hubIp == address)
        markOk();
    co_return hub::resultsOf(*body);
}

QCoro::Task<void> HubClient::attach(QString siteId, std::function<void()> handler)
{
    if (m_socket || m_connecting || !knows(siteId))
        co_return;
    QPointer<HubClient> alive(this);
    m_connecting = true;
    const std::optional<QByteArray> hubKey = co_await key(siteId);
    if (!alive)
        co_return;
    if (!hubKey || !knows(siteId)) {
        m_connecting = false;
        co_return;
    }
    co_await openEvents(*m_hubIp, *hubKey, std::move(handler));
    if (alive)
        m_connecting = false;
}

QCoro::Task<void> HubClient::openEvents(QString address, QByteArray hubKey, std::function<void()> handler)
{
    QPointer<HubClient> alive(this);
    QPointer<QWebSocket> socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(address);
    url.setPort(m_options.port);
    url.setPath(QString::fromLatin1(hub::kEventsPath));
    url.setQuery(QByteArray(hub::kKeyQuery) + '=' + QUrl::toPercentEncoding(QString::fromUtf8(hubKey)), QUrl::StrictMode);
    {
        Wake wake(m_options.events);
        wake.on(socket.data(), &QWebSocket::connected);
        wake.on(socket.data(), &QWebSocket::disconnected);
        wake.on(socket.data(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error));
        socket->open(url);
        co_await wake.wait();
    }
    if (!alive || !socket)
        co_return;
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        co_return;
    }
    m_socket = socket;
    auto run = std::make_shared<std::function<void()>>(std::move(handler));
    connect(socket, &QWebSocket::textMessageReceived, this, [run](const QString &) { (*run)(); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [run](const QByteArray &) { (*run)(); });
    // The subscription ends at the first error or at the end: the next attach connects again.
    auto end = [this, socket] {
        if (!socket)
            return;
        if (m_socket == socket)
            m_socket = nullptr;
        socket->disconnect(this);
        socket->deleteLater();
    };
    connect(socket, &QWebSocket::disconnected, this, end);
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, end);
}

QCoro::Task<void> HubClient::detach()
{
    QPointer<QWebSocket> socket = std::exchange(m_socket, nullptr);
    if (socket) {
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
    co_return;
}

std::shared_ptr<SyncEngine> syncEngineWithHub(Http http, std::shared_ptr<LocalStore> store, HubClient::Options options)
{
    auto hub = std::make_unique<HubClient>(store.get(), std::move(options));
    return std::make_shared<SyncEngine>(std::move(http), std::move(store), std::move(hub));
}

}  // namespace qv
