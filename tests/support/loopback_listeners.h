#pragma once
// Listeners on some 127.0.0.x addresses (maybe none), all on one free port, for tests of the /24
// probing.
// The port is also held, bound but not listening, on every other host a scan probes (except
// `leftFree`), so no server of a test running alongside can take it there and be found.

#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

#include "black_hole.h"

inline QHostAddress loopbackHost(int host) { return QHostAddress(QStringLiteral("127.0.0.%1").arg(host)); }

class LoopbackListeners {
public:
    explicit LoopbackListeners(const QList<int> &hosts, const QList<int> &leftFree = {})
    {
        for (int attempt = 0; attempt < 20 && !m_ok; ++attempt)
            m_ok = open(hosts, leftFree);
    }
    bool ok() const { return m_ok; }
    quint16 port() const { return m_port; }
    // Connections that reached any listener, taken without waiting.
    int accepted()
    {
        int count = 0;
        for (auto &server : m_servers) {
            while (server->hasPendingConnections() || server->waitForNewConnection(0)) {
                if (QTcpSocket *socket = server->nextPendingConnection()) {
                    ++count;
                    delete socket;
                }
            }
        }
        return count;
    }

private:
    bool open(const QList<int> &hosts, const QList<int> &leftFree)
    {
        release();
        for (int host : hosts) {
            auto server = std::make_unique<QTcpServer>();
            if (!server->listen(loopbackHost(host), m_port))
                return false;
            m_port = server->serverPort();
            m_servers.push_back(std::move(server));
        }
        for (int host = 1; host <= 254; ++host) {
            if (hosts.contains(host) || leftFree.contains(host))
                continue;
            m_held.push_back(std::make_unique<HeldPort>(loopbackHost(host), m_port));
            if (!m_held.back()->isValid())
                return false;  // taken there already: try another port
            if (m_port == 0)  // no listener at all: the first held port is the one
                m_port = m_held.back()->port();
        }
        return true;
    }
    void release()
    {
        m_servers.clear();
        m_held.clear();
        m_port = 0;
    }

    std::vector<std::unique_ptr<QTcpServer>> m_servers;
    std::vector<std::unique_ptr<HeldPort>> m_held;
    quint16 m_port = 0;
    bool m_ok = false;
};
