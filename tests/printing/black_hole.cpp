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

}  // namespace

BlackHole::BlackHole(const QHostAddress &address, quint16 port)
{
    // Loopback only: this helper must never send anything elsewhere.
    if (!address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
        return;
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        return;
    sockaddr_in in = socketAddress(address, port);
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&in), sizeof in) != 0 || ::listen(m_listener, 0) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    socklen_t length = sizeof in;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&in), &length);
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
    if (!address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
        return;
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    sockaddr_in in = socketAddress(address, port);
    if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&in), sizeof in) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    socklen_t length = sizeof in;
    ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&in), &length);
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
