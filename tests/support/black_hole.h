#pragma once
// A loopback listener that never answers a connection attempt: its backlog is full, so the
// system drops further connection requests, as a host that is off the network would.

#include <QHostAddress>

#include <vector>

class BlackHole {
public:
    // port 0 picks a free one.
    BlackHole(const QHostAddress &address, quint16 port = 0);
    ~BlackHole();
    BlackHole(const BlackHole &) = delete;
    BlackHole &operator=(const BlackHole &) = delete;

    bool isValid() const { return m_listener >= 0 && m_filled; }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    bool m_filled = false;
    std::vector<int> m_fillers;
};

// A loopback address and port bound but not listening, without SO_REUSEADDR: connection attempts
// are refused, as with nothing there, and no other socket can take that address and port.
class HeldPort {
public:
    // port 0 picks a free one.
    HeldPort(const QHostAddress &address, quint16 port = 0);
    ~HeldPort();
    HeldPort(const HeldPort &) = delete;
    HeldPort &operator=(const HeldPort &) = delete;

    bool isValid() const { return m_fd >= 0; }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// A loopback port that refuses every connection for the rest of the process: unlike a port
// found free and let go, no socket of a test running alongside can take it meanwhile.
quint16 refusingPort();
