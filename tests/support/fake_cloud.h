#pragma once
// A scripted stand-in for the cloud API: a real HTTP/1.1 server on 127.0.0.1 that answers each
// (method, path) as a test or tool scripts it and records every request it receives.

#include <QtHttpServer/qabstracthttpserver.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>
#include <utility>

class QTcpSocket;

namespace qv {
using Json = nlohmann::ordered_json;
}

namespace qv::test {

struct RecordedRequest {
    QByteArray method;   // upper case: "GET", "POST" ...
    QString path;        // percent-decoded once, without the query
    QByteArray rawPath;  // as it went over the wire
    QUrlQuery query;
    QByteArray rawQuery;                    // without the "?"
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;

    // The body parsed as JSON; throws nlohmann::json::parse_error when it is not JSON.
    qv::Json json() const;
    // Case-insensitive; empty when absent.
    QByteArray header(const QByteArray &name) const;
};

// One scripted answer. `hold` parks it until releaseHeld()/dropHeld(); `delayMs` waits before
// answering (after the release for a held reply); `drop` closes the connection without answering.
struct CloudReply {
    int statusCode = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<std::pair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool hold = false;
    bool drop = false;

    static CloudReply json(const qv::Json &body, int status = 200);
    static CloudReply status(int code, QByteArray body = {});
    static CloudReply dropped();
    static CloudReply held(CloudReply inner);
    static CloudReply delayed(int ms, CloudReply inner);
};

class FakeCloud : public QAbstractHttpServer {
    Q_OBJECT
public:
    using Handler = std::function<CloudReply(const RecordedRequest &)>;

    // Listens on 127.0.0.1 at a free port at once.
    explicit FakeCloud(QObject *parent = nullptr);
    ~FakeCloud() override;

    quint16 port() const { return m_port; }
    QString origin() const;   // "http://127.0.0.1:<port>"
    QString apiBase() const;  // origin() + "/api"

    // A path may hold "*" for one whole segment. Calling on() again for the same route queues
    // one more reply: they play in order and the last one repeats. onHandler() replaces the
    // route's script with a function that decides per request.
    void on(const QByteArray &method, const QString &path, CloudReply reply);
    void onHandler(const QByteArray &method, const QString &path, Handler handler);
    void clearRoutes();

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &path) const;
    int count(const QByteArray &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    int heldCount() const;
    void releaseHeld();  // answers every held request now
    // Answers the held request at `index` (0: the one held longest) now; the others stay held.
    void releaseHeldAt(int index);
    void dropHeld();     // closes their connections unanswered

Q_SIGNALS:
    void requestReceived(const qv::test::RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route {
        QByteArray method;
        QString path;
        QStringList segments;
        QList<CloudReply> replies;
        int played = 0;
        Handler handler;
    };
    struct Pending {
        QPointer<QTcpSocket> socket;
        CloudReply reply;
        bool head = false;
        bool closeAfter = false;
    };

    Route *findRoute(const QByteArray &method, const QString &path);
    Route *matchRoute(const RecordedRequest &request);
    CloudReply replyFor(const RecordedRequest &request);
    void dispatch(Pending pending);
    static void write(const Pending &pending);

    quint16 m_port = 0;
    QList<Route> m_routes;
    QList<RecordedRequest> m_requests;
    QList<Pending> m_held;
};

}  // namespace qv::test

Q_DECLARE_METATYPE(qv::test::RecordedRequest)
