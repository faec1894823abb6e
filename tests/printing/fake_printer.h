#pragma once
// A receipt printer on 127.0.0.1 that records the bytes of every connection, and when each
// connection opened and ended.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

class FakePrinter : public QObject {
    Q_OBJECT
public:
    struct Connection {
        QByteArray bytes;
        bool closed = false;
        bool holding = false;
        qint64 openedMs = -1;  // since the printer was made
        qint64 endedMs = -1;   // when the sender's end arrived (or the connection closed)
    };
    struct Behaviour {
        QByteArray status;      // sent back as soon as a connection opens
        int holdReadingMs = 0;  // takes nothing from the connection for this long at first
        int resetAfterMs = -1;  // drops every connection with a reset after this long, unread
        bool keepOpen = false;  // reads everything but never closes its side
    };

    FakePrinter() : FakePrinter(Behaviour{}) {}
    explicit FakePrinter(Behaviour behaviour);
    ~FakePrinter() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    const QList<Connection> &connections() const { return m_connections; }
    int closedCount() const;
    int endedCount() const;  // connections whose sender has finished
    // A printer that keeps its side open closes every connection now.
    void closeOpenConnections();

private:
    class Server : public QTcpServer {
    public:
        std::function<bool(qintptr)> takeRaw;  // true: the descriptor is handled there

    protected:
        void incomingConnection(qintptr descriptor) override;
    };

    void accept();
    bool acceptRaw(qintptr descriptor);

    Behaviour m_behaviour;
    QElapsedTimer m_clock;
    Server m_server;
    QList<Connection> m_connections;
    std::vector<int> m_rawDescriptors;
    std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
};
