#include "fake_cloud.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using qv::Json;
using qv::test::CloudReply;
using qv::test::FakeCloud;
using qv::test::RecordedRequest;

namespace {

struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
};

}  // namespace

class TstFakeCloud : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeCloud> cloud;
    std::unique_ptr<QNetworkAccessManager> nam;

    QNetworkReply *send(const QByteArray &method, const QByteArray &encodedPathAndQuery, const QByteArray &body = {},
                        const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(QUrl::fromEncoded(cloud->origin().toLatin1() + encodedPathAndQuery, QUrl::StrictMode));
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        QNetworkReply *reply = nam->sendCustomRequest(request, method, body);
        reply->setParent(this);
        return reply;
    }

    static Answer finish(QNetworkReply *reply)
    {
        if (!QTest::qWaitFor([reply]() { return reply->isFinished(); }, 5000))
            return {-1, QNetworkReply::TimeoutError, {}, {}};
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(), reply->readAll(),
                reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    }

    Answer fetch(const QByteArray &method, const QByteArray &encodedPathAndQuery, const QByteArray &body = {})
    {
        return finish(send(method, encodedPathAndQuery, body));
    }

private Q_SLOTS:
    void init()
    {
        cloud = std::make_unique<FakeCloud>();
        nam = std::make_unique<QNetworkAccessManager>();
        QVERIFY(cloud->port() != 0);
    }
    void cleanup()
    {
        nam.reset();
        cloud.reset();
    }

    void scriptedAnswerAndRecordedRequest()
    {
        QCOMPARE(cloud->apiBase(), QStringLiteral("http://127.0.0.1:%1/api").arg(cloud->port()));
        cloud->on("POST", "/api/orders", CloudReply::json(Json{{"id", "o1"}, {"total", 1250}}, 201));
        QSignalSpy received(cloud.get(), &FakeCloud::requestReceived);

        const Answer answer = finish(send("POST", "/api/orders?site=s%201&q=a%2Bb&flag", R"({"note":"caffè","n":2})",
                                          {{"Content-Type", "application/json"}, {"Authorization", "Bearer t0k"}}));
        QCOMPARE(answer.error, QNetworkReply::NoError);
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.contentType, QByteArray("application/json"));
        QCOMPARE(answer.body, QByteArray(R"({"id":"o1","total":1250})"));

        QCOMPARE(received.count(), 1);
        QCOMPARE(cloud->requests().size(), 1);
        const RecordedRequest r = cloud->requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/api/orders"));
        QCOMPARE(r.rawQuery, QByteArray("site=s%201&q=a%2Bb&flag"));
        QCOMPARE(r.query.queryItemValue("site", QUrl::FullyDecoded), QStringLiteral("s 1"));
        QCOMPARE(r.query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("a+b"));
        QVERIFY(r.query.hasQueryItem("flag"));
        QCOMPARE(r.header("authorization"), QByteArray("Bearer t0k"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(r.headers.contains("authorization"));
        QCOMPARE(r.json()["note"].get<std::string>(), std::string("caffè"));
        QCOMPARE(r.json()["n"].get<int>(), 2);
        QCOMPARE(received.first().first().value<RecordedRequest>().path, r.path);
        QCOMPARE(cloud->count("POST", "/api/orders"), 1);
        QCOMPARE(cloud->count("GET", "/api/orders"), 0);

        cloud->clearRequests();
        QVERIFY(cloud->requests().isEmpty());
    }

    void badJsonBodyThrows()
    {
        cloud->on("PUT", "/api/x", CloudReply::status(204));
        const Answer answer = fetch("PUT", "/api/x", "not json");
        QCOMPARE(answer.status, 204);
        QVERIFY(answer.body.isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::exception, cloud->requests().first().json());
    }

    void repliesPlayInOrderThenLastRepeats()
    {
        cloud->on("GET", "/api/me", CloudReply::status(503, R"({"message":"occupato"})"));
        cloud->on("GET", "/api/me", CloudReply::json(Json{{"n", 2}}));
        // Sequential requests reuse one keep-alive connection: each answer must be framed exactly.
        const QList<int> expected{503, 200, 200, 200};
        for (int status : expected) {
            const Answer answer = fetch("GET", "/api/me");
            QCOMPARE(answer.status, status);
            QCOMPARE(answer.body, status == 503 ? QByteArray(R"({"message":"occupato"})") : QByteArray(R"({"n":2})"));
        }
        QCOMPARE(cloud->count("GET", "/api/me"), 4);

        cloud->clearRoutes();
        QCOMPARE(fetch("GET", "/api/me").status, 404);
    }

    void handlerSeesTheRequest()
    {
        cloud->onHandler("POST", "/api/echo", [](const RecordedRequest &r) {
            return r.json().contains("fail") ? CloudReply::status(422) : CloudReply::json(Json{{"got", r.json()}});
        });
        QCOMPARE(fetch("POST", "/api/echo", R"({"a":1})").body, QByteArray(R"({"got":{"a":1}})"));
        QCOMPARE(fetch("POST", "/api/echo", R"({"fail":true})").status, 422);
    }

    void routeMatching_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("wildcard segment") << QByteArray("/api/sites/s1/orders") << 200 << QByteArray("any");
        QTest::newRow("literal beats wildcard") << QByteArray("/api/sites/main/orders") << 200 << QByteArray("main");
        QTest::newRow("wildcard is one segment")
            << QByteArray("/api/sites/s1/x/orders") << 404 << QByteArray(R"({"message":"non previsto"})");
        QTest::newRow("encoded slash stays in its segment") << QByteArray("/api/sites/a%2Fb/orders") << 200 << QByteArray("any");
        QTest::newRow("other method") << QByteArray("/api/sites/s1/items") << 404 << QByteArray(R"({"message":"non previsto"})");
        QTest::newRow("unscripted") << QByteArray("/api/nothing") << 404 << QByteArray(R"({"message":"non previsto"})");
    }
    void routeMatching()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        cloud->on("GET", "/api/sites/*/orders", CloudReply::status(200, "any"));
        cloud->on("GET", "/api/sites/main/orders", CloudReply::status(200, "main"));
        cloud->on("POST", "/api/sites/*/items", CloudReply::status(200, "post"));

        const Answer answer = fetch("GET", sent);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.body, body);
        QCOMPARE(cloud->requests().size(), 1);
    }

    void percentEncodedPathRecordedRawAndDecoded()
    {
        cloud->on("GET", "/api/sites/*/items", CloudReply::json(Json::array()));
        cloud->on("GET", "/api/menu/caffè latte", CloudReply::status(200, "menu"));

        QCOMPARE(fetch("GET", "/api/sites/a%20b%2Fc/items").status, 200);
        QCOMPARE(fetch("GET", "/api/menu/caff%C3%A8%20latte").body, QByteArray("menu"));

        const QList<RecordedRequest> seen = cloud->requests();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].rawPath, QByteArray("/api/sites/a%20b%2Fc/items"));
        QCOMPARE(seen[0].path, QStringLiteral("/api/sites/a b/c/items"));
        QCOMPARE(seen[1].rawPath, QByteArray("/api/menu/caff%C3%A8%20latte"));
        QCOMPARE(seen[1].path, QStringLiteral("/api/menu/caffè latte"));
        QCOMPARE(cloud->requestsTo("GET", "/api/sites/*/items").size(), 1);
    }

    void delayedReplyArrivesAfterTheDelay()
    {
        cloud->on("GET", "/api/slow", CloudReply::delayed(300, CloudReply::json(Json{{"ok", true}})));
        QElapsedTimer timer;
        timer.start();
        QNetworkReply *reply = send("GET", "/api/slow");
        // Recorded on arrival, before the answer goes out.
        QTRY_COMPARE(cloud->count("GET", "/api/slow"), 1);
        QVERIFY(!reply->isFinished());
        const Answer answer = finish(reply);
        QVERIFY2(timer.elapsed() >= 290, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray(R"({"ok":true})"));
    }

    void heldReplyWaitsForRelease()
    {
        cloud->on("GET", "/api/held", CloudReply::held(CloudReply::json(Json{{"late", 1}})));
        cloud->on("GET", "/api/quick", CloudReply::status(200, "quick"));
        QNetworkReply *held = send("GET", "/api/held");
        QTRY_COMPARE(cloud->heldCount(), 1);
        QCOMPARE(cloud->count("GET", "/api/held"), 1);

        // Another request goes round meanwhile: the held one is still unanswered after it.
        QCOMPARE(fetch("GET", "/api/quick").body, QByteArray("quick"));
        QVERIFY(!held->isFinished());

        cloud->releaseHeld();
        QCOMPARE(cloud->heldCount(), 0);
        const Answer answer = finish(held);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray(R"({"late":1})"));
    }

    void droppedConnectionIsANetworkError_data()
    {
        QTest::addColumn<bool>("heldThenDropped");
        QTest::newRow("dropped") << false;
        QTest::newRow("held, then dropHeld") << true;
    }
    void droppedConnectionIsANetworkError()
    {
        QFETCH(bool, heldThenDropped);
        if (heldThenDropped)
            cloud->on("POST", "/api/gone", CloudReply::held(CloudReply::json(Json::object())));
        // Qt's client sends a request again once when its connection closes before any answer.
        cloud->on("POST", "/api/gone", CloudReply::dropped());
        QNetworkReply *reply = send("POST", "/api/gone", "{}");
        if (heldThenDropped) {
            QTRY_COMPARE(cloud->heldCount(), 1);
            cloud->dropHeld();
            QCOMPARE(cloud->heldCount(), 0);
        }
        const Answer answer = finish(reply);
        QVERIFY2(answer.error == QNetworkReply::RemoteHostClosedError || answer.error == QNetworkReply::ConnectionRefusedError ||
                     answer.error == QNetworkReply::UnknownNetworkError,
                 qPrintable(QString::number(answer.error)));
        QCOMPARE(answer.status, 0);
        QVERIFY(cloud->count("POST", "/api/gone") >= 1);

        // The server keeps serving new connections afterwards.
        cloud->on("GET", "/api/after", CloudReply::status(200, "ok"));
        QCOMPARE(fetch("GET", "/api/after").body, QByteArray("ok"));
    }
};

QTEST_GUILESS_MAIN(TstFakeCloud)
#include "tst_fake_cloud.moc"
