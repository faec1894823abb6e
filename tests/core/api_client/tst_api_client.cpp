// The request road of the API client against a FakeCloud: token, refresh, 401 handling,
// connect time-out, and how failures are worded.

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/api_client.h"
#include "session_harness.h"
#include "state/app_update.h"
#include "unused_port.h"

using namespace qv;
using namespace qv::test;

namespace {

QByteArray bearer(const QString &token) { return "Bearer " + token.toUtf8(); }

ApiError::Kind kindOf(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const ApiError &a) {
        return a.kind();
    } catch (...) {}
    return ApiError::Kind::Other;
}

int statusOf(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const ApiError &a) {
        return a.status();
    } catch (...) {}
    return -1;
}

// Answers 200 only to the given token, 401 otherwise.
FakeCloud::Handler onlyFor(QString token, Json answer)
{
    return [token, answer](const RecordedRequest &r) {
        return r.header("authorization") == bearer(token) ? CloudReply::json(answer)
                                                          : CloudReply::json(Json{{"message", "non autorizzato"}}, 401);
    };
}

// A loopback port whose accept queue is full: the kernel drops new SYNs, so connecting hangs.
class StuckListener {
public:
    StuckListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listener, 0);
        socklen_t len = sizeof addr;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
            m_fillers.append(fd);
        }
    }
    ~StuckListener()
    {
        for (int fd : m_fillers)
            ::close(fd);
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    QList<int> m_fillers;
};

// A loopback HTTP server that answers each request {"ok":true} after a delay and counts the
// connections it accepts.
class SlowServer {
public:
    explicit SlowServer(int delayMs) : m_delayMs(delayMs)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n") || m_answered)
                        return;
                    m_answered = true;
                    QTimer::singleShot(m_delayMs, socket, [socket] {
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                      "Content-Length: 11\r\n\r\n{\"ok\":true}");
                    });
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    const QByteArray &request() const { return m_request; }

private:
    QTcpServer m_server;
    int m_delayMs;
    int m_connections = 0;
    QByteArray m_request;
    bool m_answered = false;
};

// A loopback HTTP server that accepts, reads the request and then either says nothing at all or
// sends its answer one byte every `stepMs`.
class QuietServer {
public:
    explicit QuietServer(int stepMs = 0) : m_stepMs(stepMs)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (m_stepMs > 0 && m_request.contains("\r\n\r\n") && !m_started)
                        trickle(socket);
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void trickle(QTcpSocket *socket)
    {
        m_started = true;
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Content-Length: 11\r\n\r\n{\"ok\":true}";
        auto timer = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [timer, socket, answer, sent] {
            // Headers at once, then the body byte by byte.
            const int headerEnd = int(answer.indexOf("\r\n\r\n")) + 4;
            const int n = *sent == 0 ? headerEnd : 1;
            socket->write(answer.mid(*sent, n));
            *sent += n;
            if (*sent >= answer.size())
                timer->stop();
        });
        timer->start(m_stepMs);
    }

    QTcpServer m_server;
    int m_stepMs;
    bool m_started = false;
    QByteArray m_request;
};

}  // namespace

class TestApiClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void authPathsCarryNoTokenAndNeverRefresh_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("auth");
        QTest::newRow("login") << "/auth/login" << true;
        QTest::newRow("otp request") << "/auth/otp/request" << true;
        QTest::newRow("otp verify") << "/auth/otp/verify" << true;
        QTest::newRow("refresh") << "/auth/refresh" << true;
        QTest::newRow("authors is not auth") << "/authors" << false;
        QTest::newRow("auth deeper down is not auth") << "/me/auth/login" << false;
    }
    void authPathsCarryNoTokenAndNeverRefresh()
    {
        QFETCH(QString, path);
        QFETCH(bool, auth);
        SessionHarness h;
        h.storeSession(QStringLiteral("T1"), 30 * 86400);  // old enough to be refreshed
        h.cloud.on("POST", "/api" + path, CloudReply::json(Json{{"message", "no"}}, 401));
        h.cloud.on("POST", "/api/auth/refresh", CloudReply::json(Json{{"message", "no"}}, 401));
        QTRY_VERIFY(isSignedIn(h.sessionState()));

        const std::exception_ptr error = failureOf(h.http()->post(path, Json::object()));
        QCOMPARE(statusOf(error), 401);
        const auto sent = h.cloud.requestsTo("POST", "/api" + path);
        QVERIFY(!sent.isEmpty());
        if (auth) {
            QCOMPARE(sent.size(), 1);
            QVERIFY(sent.first().header("authorization").isEmpty());
            // No refresh of its own, no logout.
            QCOMPARE(h.cloud.count("POST", "/api/auth/refresh"), path == "/auth/refresh" ? 1 : 0);
            QVERIFY(isSignedIn(h.sessionState()));
            QCOMPARE(h.secure().value("zr_token"), QStringLiteral("T1"));
        } else {
            QCOMPARE(sent.first().header("authorization"), bearer("T1"));
        }
    }

    void refreshThreshold_data()
    {
        QTest::addColumn<QVariant>("issuedAt");  // seconds ago, a text, or nothing stored
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("exactly 7 days") << QVariant(qint64(7 * 86400)) << false;
        QTest::newRow("7 days and a second") << QVariant(qint64(7 * 86400 + 1)) << true;
        // The harness clock reads 13:00 local time on 10 March 2025.
        QTest::newRow("7 days and a quarter second") << QVariant(QStringLiteral("2025-03-03T12:59:59.750")) << true;
        QTest::newRow("a quarter second short") << QVariant(QStringLiteral("2025-03-03T13:00:00.250")) << false;
        QTest::newRow("a month") << QVariant(qint64(30 * 86400)) << true;
        QTest::newRow("an hour") << QVariant(qint64(3600)) << false;
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("unparsable") << QVariant(QStringLiteral("ieri sera")) << false;
    }
    void refreshThreshold()
    {
        QFETCH(QVariant, issuedAt);
        QFETCH(bool, refreshes);
        SessionHarness h;
        h.storeSession(QStringLiteral("T1"));
        if (!issuedAt.isValid())
            h.secure().remove("zr_token_issued_at");
        else if (issuedAt.typeId() == QMetaType::QString)
            h.secure()["zr_token_issued_at"] = issuedAt.toString();
        else
            h.secure()["zr_token_issued_at"] = h.issuedText(issuedAt.toLongLong());
        h.cloud.on("POST", "/api/auth/refresh", CloudReply::json(Json{{"token", "T2"}}));
        h.cloud.on("GET", "/api/me/sites", CloudReply::json(Json::array()));

        await(h.http()->get("/me/sites"));
        QCOMPARE(h.cloud.count("POST", "/api/auth/refresh"), refreshes ? 1 : 0);
        const auto get = h.cloud.requestsTo("GET", "/api/me/sites");
        QCOMPARE(get.size(), 1);
        QCOMPARE(get.first().header("authorization"), bearer(refreshes ? "T2" : "T1"));
        if (refreshes) {
            QCOMPARE(h.cloud.requestsTo("POST", "/api/auth/refresh").first().header("authorization"), bearer("T1"));
            QCOMPARE(h.secure().value("zr_token"), QStringLiteral("T2"));
            QCOMPARE(h.secure().value("zr_token_issued_at"), h.issuedText(0));
        }
    }

    // A refresh answer that is cut short, not JSON or of the wrong shape renews nothing: the old
    // token stays and the request that waited goes on with it. No line on the console quotes
    // the answer (it may hold a token), on this road or when the request's own answer is bad.
    void malformedAnswersNeitherStopNorLeak_data()
    {
        QTest::addColumn<QByteArray>("refreshAnswer");
        QTest::addColumn<QByteArray>("configAnswer");
        QTest::addColumn<bool>("skipped");  // the version check gives up with a line
        const QByteArray fine = R"({"minVersion":"1.0.0"})";
        // Written without raw literals: moc loses its way in one that leaves a brace open.
        QTest::newRow("refresh cut short") << QByteArray("{\"token\":\"NEW-TOK") << fine << false;
        QTest::newRow("refresh not JSON") << QByteArray("NEW-TOK") << fine << false;
        QTest::newRow("refresh token a number") << QByteArray(R"({"token":42})") << fine << false;
        QTest::newRow("refresh a list") << QByteArray(R"(["NEW-TOK"])") << fine << false;
        QTest::newRow("answer cut short") << QByteArray(R"({"token":"T2"})")
                                          << QByteArray("{\"minVersion\":\"1.0.0\",\"x\":\"NEW-TOK") << true;
        QTest::newRow("answer not JSON") << QByteArray(R"({"token":"T2"})") << QByteArray("NEW-TOK") << true;
    }
    void malformedAnswersNeitherStopNorLeak()
    {
        QFETCH(QByteArray, refreshAnswer);
        QFETCH(QByteArray, configAnswer);
        QFETCH(bool, skipped);
        SessionHarness h;
        h.storeSession(QStringLiteral("T1"), 8 * 86400);
        h.c.overrideWith(appVersionProvider, [](state::Ref) { return QStringLiteral("1.0.8"); });
        h.cloud.on("POST", "/api/auth/refresh", CloudReply::status(200, refreshAnswer));
        h.cloud.on("GET", "/api/config/app", CloudReply::status(200, configAnswer));
        LineCounter lines(QString{});
        await(h.c.notifier(updateRequiredProvider).check());

        QCOMPARE(h.cloud.count("POST", "/api/auth/refresh"), 1);
        const auto sent = h.cloud.requestsTo("GET", "/api/config/app");
        QCOMPARE(sent.size(), 1);
        const bool renewed = !refreshAnswer.contains("NEW-TOK") && refreshAnswer.contains("T2");
        QCOMPARE(sent.first().header("authorization"), bearer(renewed ? "T2" : "T1"));
        QCOMPARE(h.secure().value("zr_token"), renewed ? QStringLiteral("T2") : QStringLiteral("T1"));
        int skips = 0;
        for (const QString &line : lines.lines()) {
            QVERIFY2(!line.contains("NEW-TOK"), qPrintable(line));
            skips += line.startsWith("Controllo versione saltato: ");
        }
        QCOMPARE(skips, skipped ? 1 : 0);
    }

    void concurrentUnauthorizedShareOneRefresh()
    {
        SessionHarness h;
        h.storeSession(QStringLiteral("T1"));
        h.cloud.on("POST", "/api/auth/refresh", CloudReply::delayed(50, CloudReply::json(Json{{"token", "T2"}})));
        h.cloud.onHandler("GET", "/api/me/sites", onlyFor("T2", Json::array()));
        h.cloud.onHandler("GET", "/api/me/profile", onlyFor("T2", Json{{"phone", "333"}}));

        Http http = h.http();
        auto a = http->get("/me/sites");
        auto b = http->get("/me/profile");
        const Json sites = await(std::move(a));
        const Json profile = await(std::move(b));
        QVERIFY(sites.is_array());
        QCOMPARE(profile["phone"].get<std::string>(), std::string("333"));
        QCOMPARE(h.cloud.count("POST", "/api/auth/refresh"), 1);
        for (const QString &path : {QStringLiteral("/api/me/sites"), QStringLiteral("/api/me/profile")}) {
            const auto sent = h.cloud.requestsTo("GET", path);
            QCOMPARE(sent.size(), 2);
            QCOMPARE(sent.at(0).header("authorization"), bearer("T1"));
            QCOMPARE(sent.at(1).header("authorization"), bearer("T2"));
        }
        QCOMPARE(h.secure().value("zr_token"), QStringLiteral("T2"));
    }

    void resendGetting401AgainLogsOut()
    {
        SessionHarness h;
        h.storeSession(QStringLiteral("T1"));
        h.secure()["zr_env"] = QStringLiteral("dev");
        h.secure()["zr_device_token"] = QStringLiteral("D1");
        h.secure()["zr_selected_site"] = QStringLiteral("s1");
        h.c.notifier(envProvider).restore();
        h.devCloud.on("POST", "/api/auth/refresh", CloudReply::json(Json{{"token", "T2"}}));
        h.devCloud.on("GET", "/api/me/sites", CloudReply::json(Json{{"message", "scaduta"}}, 401));
        QTRY_VERIFY(isSignedIn(h.sessionState()));

        const std::exception_ptr error = failureOf(h.http()->get("/me/sites"));
        QCOMPARE(statusOf(error), 401);
        QCOMPARE(h.devCloud.count("GET", "/api/me/sites"), 2);
        QCOMPARE(h.devCloud.count("POST", "/api/auth/refresh"), 1);
        QVERIFY(isSignedOut(h.sessionState()));
        QStringList keys = h.secure().keys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"zr_device_token", "zr_env"}));
    }

    void unauthorizedOnRefreshItselfEnds()
    {
        SessionHarness h;
        h.storeSession(QStringLiteral("T1"));
        h.cloud.on("POST", "/api/auth/refresh", CloudReply::json(Json{{"message", "no"}}, 401));
        h.cloud.on("GET", "/api/me/sites", CloudReply::json(Json{{"message", "no"}}, 401));
        QTRY_VERIFY(isSignedIn(h.sessionState()));

        QElapsedTimer t;
        t.start();
        const std::exception_ptr error = failureOf(h.http()->get("/me/sites"));
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(statusOf(error), 401);
        QCOMPARE(h.cloud.count("POST", "/api/auth/refresh"), 1);
        QCOMPARE(h.cloud.count("GET", "/api/me/sites"), 1);
        QVERIFY(isSignedOut(h.sessionState()));
        QVERIFY(!h.secure().contains("zr_token"));
    }

    void unauthorizedWithoutTokenClearsAgain()
    {
        SessionHarness h;
        h.cloud.on("GET", "/api/me/sites", CloudReply::json(Json{{"message", "no"}}, 401));
        QTRY_VERIFY(isSignedOut(h.sessionState()));
        h.secure()["zr_selected_site"] = QStringLiteral("s9");
        QCOMPARE(statusOf(failureOf(h.http()->get("/me/sites"))), 401);
        QCOMPARE(h.cloud.count("POST", "/api/auth/refresh"), 0);
        QVERIFY(h.cloud.requestsTo("GET", "/api/me/sites").first().header("authorization").isEmpty());
        QVERIFY(!h.secure().contains("zr_selected_site"));  // cleared again
        QVERIFY(isSignedOut(h.sessionState()));
    }

    // A refresh still in flight when the session ends or changes stores nothing afterwards.
    void lateRefreshNeverRevivesSession_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("logout") << "logout";
        QTest::newRow("environment switch") << "env";
        QTest::newRow("new sign-in") << "signin";
    }
    void lateRefreshNeverRevivesSession()
    {
        QFETCH(QString, meanwhile);
        SessionHarness h;
        h.storeSession(QStringLiteral("T1"), 8 * 86400);
        h.cloud.on("POST", "/api/auth/refresh", CloudReply::held(CloudReply::json(Json{{"token", "T2"}})));
        h.cloud.on("GET", "/api/me/sites", CloudReply::json(Json::array()));
        h.cloud.on("POST", "/api/auth/login", CloudReply::json(Json{{"token", "T3"}}));
        QTRY_VERIFY(isSignedIn(h.sessionState()));

        Http old = h.http();
        auto request = old->get("/me/sites");
        QTRY_COMPARE(h.cloud.heldCount(), 1);
        if (meanwhile == "logout") {
            await(h.session().logout());
        } else if (meanwhile == "env") {
            await(h.c.notifier(envProvider).set(AppEnv::dev));
            QVERIFY(h.http() != old);
            QVERIFY(old->retired());
        } else {
            await(h.session().forceLogout());
            QVERIFY(!await(h.session().loginWithPassword("anna@bottega.it", "segreta")));
        }
        h.cloud.releaseHeld();
        await(std::move(request));

        if (meanwhile == "signin") {
            QCOMPARE(h.secure().value("zr_token"), QStringLiteral("T3"));
            QVERIFY(isSignedIn(h.sessionState()));
        } else {
            QVERIFY(!h.secure().contains("zr_token"));
            QVERIFY(!h.secure().contains("zr_token_issued_at"));
            QVERIFY(isSignedOut(h.sessionState()));
        }
    }

    // A 401 to a request sent with an older token (or none) is not the current session's.
    void late401DoesNotLogOutNewerSession_data()
    {
        QTest::addColumn<bool>("signedInAtSend");
        QTest::newRow("older token") << true;
        QTest::newRow("no token") << false;
    }
    void late401DoesNotLogOutNewerSession()
    {
        QFETCH(bool, signedInAtSend);
        SessionHarness h;
        if (signedInAtSend)
            h.storeSession(QStringLiteral("T1"));
        h.cloud.on("POST", "/api/auth/login", CloudReply::json(Json{{"token", "T3"}, {"email", "anna@bottega.it"}}));
        h.cloud.on("POST", "/api/auth/refresh", CloudReply::json(Json{{"message", "no"}}, 401));
        h.cloud.onHandler("GET", "/api/me/profile", [](const RecordedRequest &r) {
            if (r.header("authorization") == "Bearer T3")
                return CloudReply::json(Json{{"phone", "333"}});
            return CloudReply::held(CloudReply::json(Json{{"message", "no"}}, 401));
        });
        QTRY_VERIFY(!isRestoring(h.sessionState()));

        auto request = h.http()->get("/me/profile");
        QTRY_COMPARE(h.cloud.heldCount(), 1);
        await(h.session().forceLogout());
        QVERIFY(!await(h.session().loginWithPassword("anna@bottega.it", "segreta")));
        h.cloud.releaseHeld();

        const Json profile = await(std::move(request));
        QCOMPARE(profile["phone"].get<std::string>(), std::string("333"));
        QCOMPARE(h.cloud.count("POST", "/api/auth/refresh"), 0);
        const auto sent = h.cloud.requestsTo("GET", "/api/me/profile");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).header("authorization"), signedInAtSend ? bearer("T1") : QByteArray());
        QCOMPARE(sent.at(1).header("authorization"), bearer("T3"));
        QVERIFY(isSignedIn(h.sessionState()));
        QCOMPARE(h.secure().value("zr_token"), QStringLiteral("T3"));
    }

    // The bearer token goes to the API's own origin only.
    void tokenStaysOnTheApiOrigin()
    {
        SessionHarness h;
        h.storeSession(QStringLiteral("T1"));
        FakeCloud other;
        other.on("GET", "/steal", CloudReply::json(Json::object()));
        CloudReply redirect = CloudReply::status(302);
        redirect.headers.append({"Location", (other.origin() + "/steal").toUtf8()});
        h.cloud.on("GET", "/api/away", redirect);
        CloudReply inside = CloudReply::status(302);
        inside.headers.append({"Location", (h.cloud.apiBase() + "/here").toUtf8()});
        h.cloud.on("GET", "/api/moved", inside);
        h.cloud.on("GET", "/api/here", CloudReply::json(Json{{"ok", true}}));

        const std::exception_ptr away = failureOf(h.http()->get("/away"));
        QVERIFY(away);
        QCOMPARE(kindOf(away), ApiError::Kind::Other);
        QCOMPARE(other.requests().size(), 0);

        // A path that looks like another host still goes to the API's host.
        const QString sneaky = "//" + other.origin().mid(7) + "/steal";
        failureOf(h.http()->get(sneaky));
        QCOMPARE(other.requests().size(), 0);
        QCOMPARE(h.cloud.requests().last().header("authorization"), bearer("T1"));

        // Within the origin a redirect is followed and keeps the token.
        const Json here = await(h.http()->get("/moved"));
        QCOMPARE(here["ok"].get<bool>(), true);
        QCOMPARE(h.cloud.requestsTo("GET", "/api/here").first().header("authorization"), bearer("T1"));
    }

    void answersAndFailures()
    {
        SessionHarness h;
        h.cloud.on("DELETE", "/api/me/x", CloudReply::status(204));
        h.cloud.on("GET", "/api/html", CloudReply::status(200, "<html>no</html>"));
        h.cloud.on("GET", "/api/boom", CloudReply::status(500, "{\"message\":\"rotto\"}"));
        h.cloud.on("GET", "/api/q", CloudReply::json(Json::object()));
        QVERIFY(await(h.http()->del("/me/x")).is_null());

        bool formatError = false;
        try {
            await(h.http()->get("/html"));
        } catch (const FormatError &) {
            formatError = true;
        }
        QVERIFY(formatError);

        const std::exception_ptr boom = failureOf(h.http()->get("/boom"));
        QCOMPARE(statusOf(boom), 500);
        QCOMPARE(apiErrorMessage(boom), QStringLiteral("rotto"));

        await(h.http()->get("/q", Query{{"q", "caffè+latte"}, {"vuoto", ""}}));
        QCOMPARE(h.cloud.requestsTo("GET", "/api/q").first().rawQuery, QByteArray("q=caff%C3%A8%2Blatte&vuoto="));
    }

    void connectionRefusedAndConnectTimeout()
    {
        const quint16 closedPort = qv::test::unusedPort();
        auto store = std::make_shared<SessionStore>(std::make_shared<engine::Channels>(), nullptr);

        auto refused = std::make_shared<ApiClient>(store, QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort),
                                                   ApiClient::OnUnauthorized{});
        const std::exception_ptr e1 = failureOf(refused->get("/me/sites"));
        QCOMPARE(kindOf(e1), ApiError::Kind::Connection);
        QCOMPARE(apiErrorMessage(e1), QStringLiteral("Sembra che tu sia offline: controlla la connessione."));

        StuckListener stuck;
        ApiClient::Options options;
        options.connectTimeout = std::chrono::milliseconds(300);
        auto slow = std::make_shared<ApiClient>(store, QStringLiteral("http://127.0.0.1:%1/api").arg(stuck.port()),
                                                ApiClient::OnUnauthorized{}, options);
        QElapsedTimer t;
        t.start();
        const std::exception_ptr e2 = failureOf(slow->get("/me/sites"));
        QCOMPARE(kindOf(e2), ApiError::Kind::ConnectTimeout);
        QVERIFY2(t.elapsed() >= 250 && t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(apiErrorMessage(e2), QStringLiteral("Sembra che tu sia offline: controlla la connessione."));
    }

    // A server that takes the connection and then says nothing fails the request once no byte
    // has moved for the bound, worded as offline; one that keeps sending is waited for even
    // when the whole answer takes several times the bound.
    void inactivityBound_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("stepMs");
        QTest::newRow("get, silent") << QByteArray("GET") << 0;
        QTest::newRow("post, silent") << QByteArray("POST") << 0;
        QTest::newRow("get, trickling") << QByteArray("GET") << 100;
        QTest::newRow("post, trickling") << QByteArray("POST") << 100;
    }
    void inactivityBound()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, stepMs);
        QuietServer server(stepMs);
        auto store = std::make_shared<SessionStore>(std::make_shared<engine::Channels>(), nullptr);
        ApiClient::Options options;
        options.inactivityTimeout = std::chrono::milliseconds(600);  // the whole trickle takes about 1.2 s
        auto client = std::make_shared<ApiClient>(store, QStringLiteral("http://127.0.0.1:%1/api").arg(server.port()),
                                                  ApiClient::OnUnauthorized{}, options);
        std::optional<Json> body;
        if (method == "POST")
            body = Json{{"code", "123456"}};
        QElapsedTimer t;
        t.start();
        if (stepMs == 0) {
            const std::exception_ptr e = failureOf(client->send(ApiRequest{method, QStringLiteral("/x"), {}, body}));
            QCOMPARE(kindOf(e), ApiError::Kind::Connection);
            QCOMPARE(apiErrorMessage(e), QStringLiteral("Sembra che tu sia offline: controlla la connessione."));
            QVERIFY2(t.elapsed() >= 550 && t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        } else {
            const Json answer = await(client->send(ApiRequest{method, QStringLiteral("/x"), {}, body}));
            QCOMPARE(answer["ok"].get<bool>(), true);
            QVERIFY2(t.elapsed() >= 1000, qPrintable(QString::number(t.elapsed())));
        }
    }

    // Once connected, a slow answer is waited for: the 10 s are for connecting only. Telling the
    // two apart opens no second connection to the server.
    void slowAnswerAfterConnectingIsWaitedFor_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withBody");
        QTest::newRow("get") << QByteArray("GET") << false;
        QTest::newRow("delete") << QByteArray("DELETE") << false;
        QTest::newRow("post with body") << QByteArray("POST") << true;
        QTest::newRow("post without body") << QByteArray("POST") << false;
        QTest::newRow("patch with body") << QByteArray("PATCH") << true;
    }
    void slowAnswerAfterConnectingIsWaitedFor()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, withBody);
        SlowServer server(600);
        auto store = std::make_shared<SessionStore>(std::make_shared<engine::Channels>(), nullptr);
        ApiClient::Options options;
        options.connectTimeout = std::chrono::milliseconds(200);
        auto client = std::make_shared<ApiClient>(store, QStringLiteral("http://127.0.0.1:%1/api").arg(server.port()),
                                                  ApiClient::OnUnauthorized{}, options);
        std::optional<Json> body;
        if (withBody)
            body = Json{{"ok", true}};
        const Json answer = await(client->send(ApiRequest{method, QStringLiteral("/slow"), {}, body}));
        QCOMPARE(answer["ok"].get<bool>(), true);
        QCOMPARE(server.connections(), 1);
        QVERIFY(server.request().startsWith(method + " /api/slow HTTP/1.1"));
        // A POST without a body still says so: some servers refuse one without a length.
        if (method != "GET" && method != "DELETE")
            QVERIFY(server.request().toLower().contains(withBody ? "content-length: 11" : "content-length: 0"));
    }

    void apiErrorMessageWording_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QString generic = QStringLiteral("Qualcosa è andato storto: riprova tra poco.");
        const QString offline = QStringLiteral("Sembra che tu sia offline: controlla la connessione.");
        const int status = int(ApiError::Kind::Status);
        QTest::newRow("message list") << status << 422 << QByteArray(R"({"message":["Email non valida","Password corta"]})")
                                      << "Email non valida\nPassword corta";
        QTest::newRow("message text") << status << 400 << QByteArray(R"({"message":"Codice scaduto"})") << "Codice scaduto";
        QTest::newRow("message number") << status << 400 << QByteArray(R"({"message":42})") << "42";
        QTest::newRow("blank message") << status << 400 << QByteArray(R"({"message":""})") << generic;
        QTest::newRow("empty list") << status << 400 << QByteArray(R"({"message":[]})") << generic;
        QTest::newRow("list of blanks") << status << 400 << QByteArray(R"({"message":["", " "]})") << generic;
        QTest::newRow("null message") << status << 500 << QByteArray(R"({"message":null})") << generic;
        QTest::newRow("no message") << status << 500 << QByteArray(R"({"error":"x"})") << generic;
        QTest::newRow("no body") << status << 500 << QByteArray() << generic;
        QTest::newRow("html body") << status << 502 << QByteArray("<html><body>Bad gateway</body></html>") << generic;
        QTest::newRow("list body") << status << 400 << QByteArray(R"(["x"])") << generic;
        QTest::newRow("connection") << int(ApiError::Kind::Connection) << 0 << QByteArray() << offline;
        QTest::newRow("connect time-out") << int(ApiError::Kind::ConnectTimeout) << 0 << QByteArray() << offline;
        QTest::newRow("other") << int(ApiError::Kind::Other) << 0 << QByteArray() << generic;
    }
    void apiErrorMessageWording()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        const auto e = std::make_exception_ptr(ApiError(ApiError::Kind(kind), status, body, QStringLiteral("x")));
        QCOMPARE(apiErrorMessage(e), text);
    }

    void apiErrorMessageOfOtherErrors()
    {
        const QString generic = QStringLiteral("Qualcosa è andato storto: riprova tra poco.");
        QCOMPARE(apiErrorMessage(std::make_exception_ptr(FormatError(QStringLiteral("token")))), generic);
        QCOMPARE(apiErrorMessage(std::make_exception_ptr(std::runtime_error("x"))), generic);
        QCOMPARE(apiErrorMessage(nullptr), generic);
    }
};

QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
