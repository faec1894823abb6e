#pragma once
// A receipt printer on 127.0.0.1 that records the bytes of every connection.

#include <QByteArray>
#include <QList>
#include <QTcpServer>

#include <memory>

class FakePrinter : public QObject {
    Q_OBJECT
public:
    struct Connection {
        QByteArray bytes;
        bool closed = false;
        bool holding = false;
    };
    struct Behaviour {
        QByteArray status;          // sent back as soon as a connection opens
        int holdReadingMs = 0;      // takes nothing from the connection for this long at first
        int resetAfterMs = -1;      // drops every connection with a reset after this long, unread
    };

    FakePrinter() : FakePrinter(Behaviour{}) {}
    explicit FakePrinter(Behaviour behaviour);

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    const QList<Connection> &connections() const { return m_connections; }
    int closedCount() const;

private:
    void accept();

    Behaviour m_behaviour;
    QTcpServer m_server;
    QList<Connection> m_connections;
};
