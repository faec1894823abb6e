#include "net/socket_wait.h"

#include <QElapsedTimer>
#include <QSocketNotifier>

#include <optional>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <cerrno>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#endif
#endif

namespace qv::net {

SocketWait::SocketWait(QAbstractSocket *socket, SocketEvent event, std::chrono::milliseconds limit)
    : m_socket(socket), m_event(event), m_limit(limit)
{}

SocketWait::~SocketWait()
{
    for (const auto &connection : m_connections)
        QObject::disconnect(connection);
}

bool SocketWait::await_ready()
{
    const auto state = m_socket->state();
    switch (m_event) {
    case SocketEvent::Connected:
        if (state == QAbstractSocket::ConnectedState) {
            m_outcome = SocketOutcome::Happened;
            return true;
        }
        if (state == QAbstractSocket::UnconnectedState) {
            m_outcome = SocketOutcome::Failed;
            return true;
        }
        return false;
    case SocketEvent::BytesWritten:
        if (state != QAbstractSocket::ConnectedState) {
            m_outcome = SocketOutcome::Closed;
            return true;
        }
        return false;
    case SocketEvent::Disconnected:
        if (state == QAbstractSocket::UnconnectedState) {
            m_outcome = SocketOutcome::Happened;
            return true;
        }
        return false;
    }
    return false;
}

void SocketWait::await_suspend(std::coroutine_handle<> awaiting)
{
    m_awaiting = awaiting;
    switch (m_event) {
    case SocketEvent::Connected:
        m_connections.push_back(
            QObject::connect(m_socket, &QAbstractSocket::connected, [this] { finish(SocketOutcome::Happened); }));
        break;
    case SocketEvent::BytesWritten:
        m_connections.push_back(
            QObject::connect(m_socket, &QIODevice::bytesWritten, [this] { finish(SocketOutcome::Happened); }));
        break;
    case SocketEvent::Disconnected: break;
    }
    const auto closed = m_event == SocketEvent::Disconnected ? SocketOutcome::Happened : SocketOutcome::Closed;
    m_connections.push_back(QObject::connect(m_socket, &QAbstractSocket::disconnected, [this, closed] { finish(closed); }));
    m_connections.push_back(
        QObject::connect(m_socket, &QAbstractSocket::errorOccurred, [this] { finish(SocketOutcome::Failed); }));
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { finish(SocketOutcome::TimedOut); });
    m_timer->start(m_limit);
}

void SocketWait::finish(SocketOutcome outcome)
{
    if (!m_awaiting)
        return;
    m_outcome = outcome;
    for (const auto &connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    m_timer->stop();
    // Resumed from the event loop, never from inside the socket's own signal: the coroutine may
    // destroy the socket as soon as it runs.
    QTimer::singleShot(0, [awaiting = std::exchange(m_awaiting, {})] { awaiting.resume(); });
}

namespace {

#ifndef Q_OS_WIN

// Reads and drops what is pending; gives how the connection ended once it has. A peer that
// keeps talking is read again at the next notification.
std::optional<PeerEnding> readToEnd(int fd)
{
    char buffer[4096];
    for (int reads = 0; reads < 64;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            ++reads;
            continue;
        }
        if (n == 0)
            return PeerEnding::Closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return std::nullopt;
        return PeerEnding::Reset;
    }
    return std::nullopt;
}

// Bytes we sent that the peer has not acknowledged yet (our end of the stream included);
// none when the system cannot tell.
std::optional<int> unacknowledged(int fd)
{
#ifdef SIOCOUTQ
    int pending = 0;
    if (::ioctl(fd, SIOCOUTQ, &pending) == 0)
        return pending;
#else
    Q_UNUSED(fd);
#endif
    return std::nullopt;
}

// Awaitable: resumes when the peer ended the connection on the descriptor; when the peer has
// acknowledged everything and stayed silent for `quiet`; or after `limit`.
class PeerEndWait {
public:
    PeerEndWait(int fd, std::chrono::milliseconds limit, std::chrono::milliseconds quiet)
        : m_fd(fd), m_limit(limit), m_quiet(quiet)
    {}

    bool await_ready()
    {
        m_ending = readToEnd(m_fd);
        return m_ending.has_value();
    }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_awaiting = awaiting;
        m_silence.start();
        m_notifier = std::make_unique<QSocketNotifier>(qintptr(m_fd), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            m_silence.restart();  // the peer talked: its silence starts again
            if (const auto ending = readToEnd(m_fd))
                finish(*ending);
        });
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { finish(PeerEnding::TimedOut); });
        m_timer->start(m_limit);
        if (unacknowledged(m_fd).has_value()) {
            m_poll = std::make_unique<QTimer>();
            m_poll->setTimerType(Qt::PreciseTimer);
            QObject::connect(m_poll.get(), &QTimer::timeout, [this] { checkQuiet(); });
            m_poll->start(kPollInterval);
        }
    }

    PeerEnding await_resume() const { return m_ending.value_or(PeerEnding::TimedOut); }

private:
    static constexpr std::chrono::milliseconds kPollInterval{5};

    void checkQuiet()
    {
        const auto pending = unacknowledged(m_fd);
        if (pending.value_or(1) > 0)
            m_silence.restart();  // still sending: the quiet time starts once all is through
        else if (m_silence.elapsed() >= m_quiet.count())
            finish(PeerEnding::Acknowledged);
    }

    void finish(PeerEnding ending)
    {
        if (!m_awaiting)
            return;
        m_ending = ending;
        m_notifier->setEnabled(false);
        m_timer->stop();
        if (m_poll)
            m_poll->stop();
        QTimer::singleShot(0, [awaiting = std::exchange(m_awaiting, {})] { awaiting.resume(); });
    }

    int m_fd;
    std::chrono::milliseconds m_limit;
    std::chrono::milliseconds m_quiet;
    std::optional<PeerEnding> m_ending;
    QElapsedTimer m_silence;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_timer;
    std::unique_ptr<QTimer> m_poll;
    std::coroutine_handle<> m_awaiting;
};

struct DescriptorGuard {
    int fd;
    ~DescriptorGuard() { ::close(fd); }
};

#endif

}  // namespace

QCoro::Task<PeerEnding> closeAfterPeer(QAbstractSocket *socket, std::chrono::milliseconds limit, std::chrono::milliseconds quiet)
{
#ifdef Q_OS_WIN
    // Qt reads a reset as an ordinary close here, so the end can only be waited for; the
    // acknowledgements are not read here either, so the whole limit applies.
    Q_UNUSED(quiet);
    ::shutdown(SOCKET(socket->socketDescriptor()), SD_SEND);
    const auto closed = co_await waitFor(socket, SocketEvent::Disconnected, limit);
    socket->readAll();
    socket->abort();
    co_return closed == SocketOutcome::TimedOut ? PeerEnding::TimedOut : PeerEnding::Closed;
#else
    // Qt reads a reset as an ordinary close, so the end is read on a descriptor of our own;
    // while it is open, Qt letting go of its own does not end the connection.
    const int fd = socket->socketDescriptor() == -1 ? -1 : ::dup(int(socket->socketDescriptor()));
    socket->readAll();
    socket->abort();
    if (fd < 0)
        co_return PeerEnding::TimedOut;
    DescriptorGuard guard{fd};
    ::shutdown(fd, SHUT_WR);
    const auto ending = co_await PeerEndWait(fd, limit, quiet);
    if (ending == PeerEnding::TimedOut || ending == PeerEnding::Acknowledged)
        readToEnd(fd);  // nothing unread when the descriptor closes
    co_return ending;
#endif
}

SocketWait connectWithin(QAbstractSocket *socket, const QString &host, quint16 port, std::chrono::milliseconds limit)
{
    socket->connectToHost(host, port);
    return SocketWait(socket, SocketEvent::Connected, limit);
}

}  // namespace qv::net
