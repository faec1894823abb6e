#pragma once
// The cash desk's hub for the other devices of the premises: HTTP and one WebSocket on the
// local network. It applies their operations to its own store (each one exactly once, with its
// entry in the hub's outbox and in the memory of applied operations in the same transaction),
// passes them on to the cloud, prints the table orders the cloud did not confirm in time,
// serves its snapshot of the site and tells the room when the site's data changed.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/json.h"
#include "base/stream.h"
#include "hub/hub_protocol.h"
#include "offline/local_store.h"
#include "printing/print_layout.h"
#include "printing/turns.h"

class QHttpServerResponder;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QWebSocket;

namespace qv {

class OpApplier;
class PrintService;
class SyncEngine;

struct HubServerOptions {
    QHostAddress address = QHostAddress::AnyIPv4;
    quint16 port = hub::kPort;  // 0: any free port (tests)
    std::chrono::milliseconds cloudWait{5000};
    std::chrono::milliseconds broadcastDelay{300};
    qint64 maxBodyBytes = 8 * 1024 * 1024;
    std::shared_ptr<const Clock> clock;  // the system clock when not given
};

class HubServer : public QObject {
    Q_OBJECT
public:
    using Options = HubServerOptions;
    static constexpr int kSeenOps = 500;
    static inline const QString noKeyError = QStringLiteral("Chiave hub non ancora sincronizzata: serve una sync col cloud");
    static inline const QString roomLabel = QStringLiteral("Da un device della sala");

    HubServer(std::shared_ptr<LocalStore> store, std::shared_ptr<SyncEngine> engine, std::shared_ptr<OpApplier> applier,
              std::shared_ptr<PrintService> printer, Options options = {}, QObject *parent = nullptr);
    ~HubServer() override;

    // Stops a running server first. Fails with noKeyError without the site's hub key, or with
    // the platform's text when the port cannot be bound. A stop, or a newer start, while the
    // key is being read makes this start do nothing.
    QCoro::Task<void> start(QString siteId);
    QCoro::Task<void> stop();
    // What stop does, at once.
    void stopNow();

    bool running() const;
    bool starting() const { return m_starting > 0; }
    int clientCount() const { return int(m_clients.size()); }
    quint16 port() const;  // the port listened on; 0 while stopped
    std::optional<QString> siteId() const { return m_siteId; }

    // Size, extras, then "SENZA " and each removal, joined with " · "; nullopt without parts.
    // A name that is neither text nor a number is left out. "extras" or "removals" that is
    // neither a list nor absent throws FormatError.
    static std::optional<QString> extrasLabel(const Json &extras);
    // The printed lines of a stored order row ("items" that is not a list gives none).
    static QList<PrintLine> printLines(const Json &order);

private:
    class Http;
    friend class Http;
    struct Request {
        QString path;
        bool get = false, post = false, upgrade = false;
        std::optional<QByteArray> headerKey, queryKey;
        QByteArray body;
    };
    // A table order applied by a request, with its stored row, for the printer.
    struct Noted {
        QString opId;
        Json row;
    };
    // The memory of applied operations during one request: read once inside its transaction,
    // kept up to date as the request applies its operations, written once at its end.
    struct Seen {
        QSet<QString> ids;
        std::vector<std::string> order;  // oldest first, at most kSeenOps
        static Seen from(const Json &blob);
        Json toJson() const;
        void add(const QString &id);
    };
    struct Applied {
        QList<Json> results;
        QList<Noted> noted;
    };
    // Every operation of a request in one store transaction, each in a savepoint of its own.
    static void applyAll(LocalStore::Tx &tx, const OpApplier &applier, const QList<hub::IncomingOp> &incoming, const QString &now,
                         Applied &out);

    // True when the request was answered here or will be; false declines a WebSocket upgrade.
    bool handle(const Request &request, QHttpServerResponder &&responder, QTcpSocket *socket);
    bool authorized(const std::optional<QByteArray> &header, const std::optional<QByteArray> &query) const;
    QCoro::Task<void> ops(QByteArray body, std::shared_ptr<QHttpServerResponder> responder, QPointer<QTcpSocket> socket);
    QCoro::Task<Json> opsAnswer(QString site, QByteArray body);
    QCoro::Task<void> printNoted(QString site, QList<Noted> noted, QList<Json> *results);
    QCoro::Task<void> pull(std::shared_ptr<QHttpServerResponder> responder, QPointer<QTcpSocket> socket);
    QCoro::Task<Json> snapshot(QString site);
    void onWebSocket();
    void broadcastSync();
    void scheduleBroadcast();
    static void json(QHttpServerResponder &responder, const Json &body);
    static void empty(QHttpServerResponder &responder, int status);
    static void answer(const std::shared_ptr<QHttpServerResponder> &responder, const QPointer<QTcpSocket> &socket,
                       const std::optional<Json> &body, int status);
    QString now() const;

    std::shared_ptr<LocalStore> m_store;
    std::shared_ptr<SyncEngine> m_engine;
    std::shared_ptr<OpApplier> m_applier;
    std::shared_ptr<PrintService> m_printer;
    Options m_options;

    Http *m_http = nullptr;
    QTcpServer *m_tcp = nullptr;
    std::optional<Subscription> m_changes;
    QTimer *m_broadcast = nullptr;
    QList<QWebSocket *> m_clients;
    std::optional<QString> m_siteId;
    std::optional<QByteArray> m_key;
    int m_starting = 0;
    quint64 m_stops = 0;  // calls of stopNow: a start that sees a newer one gives way

    printing::KeyedTurns m_turns;  // POST /ops, one request at a time per site
};

}  // namespace qv
