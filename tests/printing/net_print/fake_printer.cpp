#include "fake_printer.h"

#include <QTcpSocket>
#include <QTimer>

FakePrinter::FakePrinter(Behaviour behaviour)
    : m_behaviour(std::move(behaviour))
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakePrinter::accept);
    m_server.listen(QHostAddress::LocalHost);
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
        m_connections.append(Connection{});
        socket->setParent(this);
        if (m_behaviour.resetAfterMs == 0) {
            socket->abort();
            m_connections[index].closed = true;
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
            socket->deleteLater();
        });
        if (m_behaviour.resetAfterMs > 0) {
            m_connections[index].holding = true;
            socket->setReadBufferSize(1);
            QTimer::singleShot(m_behaviour.resetAfterMs, socket, [this, socket, index] {
                socket->abort();
                m_connections[index].closed = true;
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
