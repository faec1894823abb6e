#include "fake_printer.h"

#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

FakePrinter::FakePrinter(Behaviour behaviour) : m_behaviour(std::move(behaviour))
{
    m_clock.start();
    m_server.takeRaw = [this](qintptr descriptor) { return acceptRaw(descriptor); };
    connect(&m_server, &QTcpServer::newConnection, this, &FakePrinter::accept);
    m_server.listen(QHostAddress::LocalHost);
}

FakePrinter::~FakePrinter() { closeOpenConnections(); }

void FakePrinter::closeOpenConnections()
{
    m_notifiers.clear();
    for (const int fd : m_rawDescriptors)
        ::close(fd);
    m_rawDescriptors.clear();
}

void FakePrinter::Server::incomingConnection(qintptr descriptor)
{
    if (!takeRaw || !takeRaw(descriptor))
        QTcpServer::incomingConnection(descriptor);
}

int FakePrinter::endedCount() const
{
    int count = 0;
    for (const auto &connection : m_connections)
        count += connection.endedMs >= 0 ? 1 : 0;
    return count;
}

// A printer that keeps its side open: Qt's sockets close as soon as the peer's end arrives,
// so the descriptor is read directly.
bool FakePrinter::acceptRaw(qintptr descriptor)
{
    if (!m_behaviour.keepOpen)
        return false;
    const int fd = int(descriptor);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_rawDescriptors.push_back(fd);
    const qsizetype index = m_connections.size();
    Connection opened;
    opened.openedMs = m_clock.elapsed();
    m_connections.append(opened);
    auto notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QSocketNotifier *raw = notifier.get();
    connect(raw, &QSocketNotifier::activated, this, [this, fd, index, raw] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                m_connections[index].bytes.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                m_connections[index].endedMs = m_clock.elapsed();
                raw->setEnabled(false);
            }
            return;
        }
    });
    m_notifiers.push_back(std::move(notifier));
    return true;
}

int FakePrinter::closedCount() const
{
    int count = 0;
    for (const auto &connection : m_connections)
        count += connection.closed ? 1 : 0;
    return count;
}

void FakePrinter::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        const qsizetype index = m_connections.size();
        Connection opened;
        opened.openedMs = m_clock.elapsed();
        m_connections.append(opened);
        socket->setParent(this);
        if (m_behaviour.resetAfterMs == 0) {
            socket->abort();
            m_connections[index].closed = true;
            m_connections[index].endedMs = m_clock.elapsed();
            continue;
        }
        const auto take = [this, socket, index] {
            if (!m_connections[index].holding && socket->isOpen())
                m_connections[index].bytes += socket->readAll();
        };
        connect(socket, &QTcpSocket::readyRead, this, take);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, index, take] {
            m_connections[index].holding = false;
            take();
            m_connections[index].closed = true;
            m_connections[index].endedMs = m_clock.elapsed();
            socket->deleteLater();
        });
        if (m_behaviour.resetAfterMs > 0) {
            m_connections[index].holding = true;
            socket->setReadBufferSize(1);
            QTimer::singleShot(m_behaviour.resetAfterMs, socket, [this, socket, index] {
                socket->abort();
                m_connections[index].closed = true;
                m_connections[index].endedMs = m_clock.elapsed();
            });
        } else if (m_behaviour.holdReadingMs > 0) {
            // A tiny read buffer leaves what arrives in the system's buffers, like a busy printer.
            m_connections[index].holding = true;
            socket->setReadBufferSize(1);
            QTimer::singleShot(m_behaviour.holdReadingMs, socket, [this, socket, index, take] {
                m_connections[index].holding = false;
                socket->setReadBufferSize(0);
                take();
            });
        }
        if (!m_behaviour.status.isEmpty())
            socket->write(m_behaviour.status);
    }
}
