#pragma once
// A stand-in for a site's cash-desk hub: the LAN hub protocol's four routes on one loopback
// address and port, with scripted answers and every request recorded.

#include <QtHttpServer/qabstracthttpserver.h>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "base/json.h"

class QWebSocket;

namespace qv::test {

class FakeHub : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Seen {
        QByteArray method;
        QString path;
        QByteArray headerKey;  // x-hub-key, empty when absent
        QByteArray queryKey;
        Json body;  // null when there was none or it was no JSON
    };
    // What /ops answers; the default applies everything as the hub's own ("final" false).
    using OpsHandler = std::function<Json(const Json &body)>;

    FakeHub(const QHostAddress &address, quint16 port, QString siteId, QByteArray key, QObject *parent = nullptr);
    ~FakeHub() override;

    bool isListening() const { return m_listening; }
    QString address() const { return m_address.toString(); }
    quint16 port() const { return m_port; }

    // Scripting.
    QString infoSiteId;  // what /info names
    QString infoApp = QStringLiteral("quorvel-hub");
    Json snapshot = Json::object();  // the /pull answer
    OpsHandler opsHandler;
    int opsStatus = 200;     // another status answers /ops with it, empty
    bool stallOps = false;   // /ops never answers
    bool stallInfo = false;  // /info never answers

    QList<Seen> seen() const { return m_seen; }
    QList<Seen> seenAt(const QString &path) const;
    int count(const QString &path) const { return int(seenAt(path).size()); }
    int openEvents() const;
    // Sends `text` on every open event socket.
    void broadcast(const QString &text);
    // Closes every event socket from the hub's side.
    void closeEvents();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    bool authorized(const Seen &seen) const;
    void acceptSocket();

    QHostAddress m_address;
    quint16 m_port = 0;
    bool m_listening = false;
    QString m_siteId;
    QByteArray m_key;
    QList<Seen> m_seen;
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
};

// The default /ops answer: every operation applied by the hub, "final" false.
Json hubAppliesAll(const Json &body);

}  // namespace qv::test
