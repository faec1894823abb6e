#pragma once
// Waiting on a TCP socket from a coroutine, for the printer transport, the hub client and the LAN
// probes. Unlike the plain waits, a wait for a connection ends at once when the connection is
// refused.

#include <QAbstractSocket>
#include <QMetaObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace qv::net {

enum class SocketOutcome {
    Happened,  // what was awaited happened
    Failed,    // the socket reported an error
    Closed,    // the connection closed
    TimedOut,
};

enum class SocketEvent { Connected, BytesWritten, Disconnected };

// Awaitable: resumes at the first of the event, an error, the end of the connection or the
// time-out. The socket must outlive the wait.
class SocketWait {
public:
    SocketWait(QAbstractSocket *socket, SocketEvent event, std::chrono::milliseconds limit);
    SocketWait(SocketWait &&) = default;
    ~SocketWait();

    bool await_ready();
    void await_suspend(std::coroutine_handle<> awaiting);
    SocketOutcome await_resume() const { return m_outcome; }

private:
    void finish(SocketOutcome outcome);

    QAbstractSocket *m_socket;
    SocketEvent m_event;
    std::chrono::milliseconds m_limit;
    SocketOutcome m_outcome = SocketOutcome::TimedOut;
    std::unique_ptr<QTimer> m_timer;
    std::vector<QMetaObject::Connection> m_connections;
    std::coroutine_handle<> m_awaiting;
};

inline SocketWait waitFor(QAbstractSocket *socket, SocketEvent event, std::chrono::milliseconds limit)
{
    return SocketWait(socket, event, limit);
}

// Starts connecting to host (an address or a name) and port; awaiting the result gives
// Happened once connected.
SocketWait connectWithin(QAbstractSocket *socket, const QString &host, quint16 port, std::chrono::milliseconds limit);

enum class PeerEnding {
    Closed,        // the peer closed its side in order, having read everything
    Reset,         // the peer dropped the connection with a reset
    Acknowledged,  // the peer acknowledged everything, then kept its side open and quiet
    TimedOut,      // the peer kept its side open
};

// Ends a connection whose data are all handed to the system: ends our direction only, so the
// peer reads our last byte and then the end, drops what the peer sends meanwhile and waits
// up to `limit` for the peer to end its side; once the peer has acknowledged every byte and
// our end and has sent nothing for `quiet`, it waits no longer (where the system tells the
// acknowledgements). Closing at once instead, with the peer's bytes unread, would answer with
// a reset that can cut the end of the data. Leaves the socket closed.
QCoro::Task<PeerEnding> closeAfterPeer(QAbstractSocket *socket, std::chrono::milliseconds limit, std::chrono::milliseconds quiet);

}  // namespace qv::net
