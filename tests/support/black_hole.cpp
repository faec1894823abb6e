#include "black_hole.h"

#include <memory>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in socketAddress(const QHostAddress &address, quint16 port)
{
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(address.toIPv4Address());
    return in;
}

// A TCP socket bound to `address` and `port` (0: a free one), and in `bound` where it is; -1
// when it cannot be. Loopback only: these helpers must never send anything elsewhere.
int boundSocket(const QHostAddress &address, quint16 port, sockaddr_in &bound)
{
    if (!address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    bound = socketAddress(address, port);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&bound), sizeof bound) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &length);
    return fd;
}

}  // namespace

BlackHole::BlackHole(const QHostAddress &address, quint16 port)
{
    sockaddr_in in{};
    m_listener = boundSocket(address, port, in);
    if (m_listener < 0)
        return;
    if (::listen(m_listener, 0) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(in.sin_port);

    // With a backlog of 0 one connection fills the queue; it is never accepted. A second one
    // makes sure, and waits in vain like every later attempt.
    for (int i = 0; i < 2; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        ::connect(filler, reinterpret_cast<sockaddr *>(&in), sizeof in);
        m_fillers.push_back(filler);
    }
    pollfd first{m_fillers.front(), POLLOUT, 0};
    m_filled = ::poll(&first, 1, 2000) == 1;
}

BlackHole::~BlackHole()
{
    for (const int filler : m_fillers)
        ::close(filler);
    if (m_listener >= 0)
        ::close(m_listener);
}

HeldPort::HeldPort(const QHostAddress &address, quint16 port)
{
    sockaddr_in in{};
    m_fd = boundSocket(address, port, in);
    if (m_fd >= 0)
        m_port = ntohs(in.sin_port);
}

HeldPort::~HeldPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

quint16 refusingPort()
{
    static std::vector<std::unique_ptr<HeldPort>> held;  // freed when the process ends
    held.push_back(std::make_unique<HeldPort>(QHostAddress(QHostAddress::LocalHost)));
    return held.back()->port();
}
