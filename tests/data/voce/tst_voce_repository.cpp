// The phone line's and the operator's REST clients against FakeCloud: what goes over the wire,
// how answers are read, malformed answers, the swallowed hang-up and the secrets kept out of
// logs and error texts.
#include "data/operator_repository.h"
#include "data/voce_repository.h"

#include "../rest_fixture.h"
#include "session_harness.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString site = QStringLiteral("sede/1");
const QString base = QStringLiteral("/me/sites/sede%2F1/voce");
const QByteArray kRoomToken = "stanza-token-segreto-99";

using VoceCall = std::function<QCoro::Task<void>(VoceRepository &, OperatorRepository &)>;

VoceConfig chosenConfig()
{
    return VoceConfig::fromJson(
        Json{{"mode", "ring"}, {"greeting", "Salve"}, {"ringTimeoutSec", 30}, {"ringNoAnswer", "message"}});
}

}  // namespace

Q_DECLARE_METATYPE(VoceCall)
Q_DECLARE_METATYPE(qv::test::CloudReply)

class TestVoceRepository : public QObject {
    Q_OBJECT

    RestFixture f;

private Q_SLOTS:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void requests_data()
    {
        QTest::addColumn<VoceCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<CloudReply>("reply");
        const auto joinReply = CloudReply::json(Json{{"url", "wss://m"}, {"token", "t"}});
        QTest::newRow("calls: the newest 50")
            << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.calls(site)); }) << QByteArray("GET")
            << base + "/calls" << QByteArray("limit=50") << QByteArray() << CloudReply::json(Json::array());
        QTest::newRow("call: its id one segment")
            << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.call(site, "c/1+2")); })
            << QByteArray("GET") << base + "/calls/c%2F1%2B2" << QByteArray() << QByteArray()
            << CloudReply::json(Json{{"callId", "c"}, {"startedAt", "2025-03-03T09:00:00Z"}});
        QTest::newRow("join") << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.join(site, "c1")); })
                              << QByteArray("POST") << base + "/calls/c1/join" << QByteArray() << QByteArray() << joinReply;
        QTest::newRow("hangup") << VoceCall([](VoceRepository &r, OperatorRepository &) { return r.hangup(site, "c1"); })
                                << QByteArray("POST") << base + "/calls/c1/hangup" << QByteArray() << QByteArray()
                                << CloudReply::status(204);
        QTest::newRow("outbound: the number as typed")
            << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.outbound(site, "+39061234")); })
            << QByteArray("POST") << base + "/outbound" << QByteArray() << QByteArray(R"({"to":"+39061234"})") << joinReply;
        QTest::newRow("config") << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.config(site)); })
                                << QByteArray("GET") << base + "/config" << QByteArray() << QByteArray()
                                << CloudReply::status(200);
        QTest::newRow("saveConfig: the whole configuration in its order")
            << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.saveConfig(site, chosenConfig())); })
            << QByteArray("PUT") << base + "/config" << QByteArray()
            << QByteArray(
                   R"({"config":{"mode":"ring","greeting":"Salve","notifyOwner":true,"ringTimeoutSec":30,"ringNoAnswer":"message","departments":[]}})")
            << CloudReply::status(204);
        QTest::newRow("operator status") << VoceCall([](VoceRepository &, OperatorRepository &o) { return discard(o.status()); })
                                         << QByteArray("GET") << QStringLiteral("/me/voice/operator/status") << QByteArray()
                                         << QByteArray() << CloudReply::status(200);
        QTest::newRow("operator on call") << VoceCall([](VoceRepository &, OperatorRepository &o) {
            return discard(o.setOnCall(true));
        }) << QByteArray("PUT") << QStringLiteral("/me/voice/operator/on-call")
                                          << QByteArray() << QByteArray(R"({"onCall":true})")
                                          << CloudReply::json(Json{{"onCall", true}});
    }
    void requests()
    {
        QFETCH(VoceCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(CloudReply, reply);
        f.cloud->on(method, QStringLiteral("/api") + QString(path).replace(QLatin1String("sede%2F1"), QLatin1String("*")), reply);
        f.cloud->on(method, QStringLiteral("/api/me/sites/*/voce/calls/*"), reply);
        VoceRepository voce(f.http);
        OperatorRepository op(f.http);
        await(call(voce, op));
        QVERIFY_SENT_ONE(*f.cloud, method, path, query, body);
        QCOMPARE(f.cloud->requests()[0].header("authorization"), QByteArray("Bearer ") + kBearer.toUtf8());
    }

    void callsKeepTheServersOrder()
    {
        f.cloud->on(
            "GET", "/api/me/sites/*/voce/calls",
            CloudReply::json(Json::array({Json{{"callId", "b"}, {"startedAt", "2025-03-03T09:00:00Z"}},
                                          Json{{"callId", "a"}, {"startedAt", "2025-03-03T10:00:00Z"}, {"endedAt", nullptr}}})));
        VoceRepository repo(f.http);
        const auto rows = await(repo.calls(site));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].callId(), QStringLiteral("b"));
        QCOMPARE(rows[1].callId(), QStringLiteral("a"));
        f.cloud->on("GET", "/api/me/sites/*/voce/calls", CloudReply::status(200));
        QVERIFY(await(repo.calls(site)).isEmpty());  // an empty body
    }

    void malformedAnswersFail_data()
    {
        QTest::addColumn<VoceCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<CloudReply>("reply");
        const QString calls = QStringLiteral("/api/me/sites/*/voce/calls");
        QTest::newRow("calls: an object") << VoceCall([](VoceRepository &r, OperatorRepository &) {
            return discard(r.calls(site));
        }) << QByteArray("GET") << calls << CloudReply::json(Json{{"calls", Json::array()}});
        QTest::newRow("calls: one bad endedAt fails the list")
            << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.calls(site)); }) << QByteArray("GET")
            << calls
            << CloudReply::json(Json::array({Json{{"callId", "a"}, {"startedAt", "2025-03-03T09:00:00Z"}},
                                             Json{{"callId", "b"}, {"startedAt", "2025-03-03T09:00:00Z"}, {"endedAt", "poi"}}}));
        QTest::newRow("calls: an element not an object")
            << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.calls(site)); }) << QByteArray("GET")
            << calls << CloudReply::json(Json::array({"c1"}));
        QTest::newRow("calls: not JSON") << VoceCall([](VoceRepository &r, OperatorRepository &) {
            return discard(r.calls(site));
        }) << QByteArray("GET") << calls << CloudReply::status(200, "<html>");
        QTest::newRow("call: empty body has no callId")
            << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.call(site, "c1")); }) << QByteArray("GET")
            << calls + "/*" << CloudReply::status(200);
        QTest::newRow("join: empty body has no url")
            << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.join(site, "c1")); }) << QByteArray("POST")
            << calls + "/*/join" << CloudReply::status(204);
        QTest::newRow("outbound: a list") << VoceCall([](VoceRepository &r, OperatorRepository &) {
            return discard(r.outbound(site, "1"));
        }) << QByteArray("POST") << QStringLiteral("/api/me/sites/*/voce/outbound")
                                          << CloudReply::json(Json::array({"wss://m"}));
        QTest::newRow("config: a text") << VoceCall([](VoceRepository &r, OperatorRepository &) {
            return discard(r.config(site));
        }) << QByteArray("GET") << QStringLiteral("/api/me/sites/*/voce/config")
                                        << CloudReply::json("ai");
        QTest::newRow("saveConfig: config a list")
            << VoceCall([](VoceRepository &r, OperatorRepository &) { return discard(r.saveConfig(site, chosenConfig())); })
            << QByteArray("PUT") << QStringLiteral("/api/me/sites/*/voce/config")
            << CloudReply::json(Json{{"config", Json::array()}});
        QTest::newRow("operator status: a number")
            << VoceCall([](VoceRepository &, OperatorRepository &o) { return discard(o.status()); }) << QByteArray("GET")
            << QStringLiteral("/api/me/voice/operator/status") << CloudReply::json(1);
    }
    void malformedAnswersFail()
    {
        QFETCH(VoceCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(CloudReply, reply);
        f.cloud->on(method, route, reply);
        VoceRepository voce(f.http);
        OperatorRepository op(f.http);
        QVERIFY_THROWS_EXCEPTION(FormatError, await(call(voce, op)));
    }

    void answersRead()
    {
        VoceRepository repo(f.http);
        f.cloud->on("GET", "/api/me/sites/*/voce/config", CloudReply::status(200));
        const auto view = await(repo.config(site));
        QCOMPARE(view.config().mode(), QStringLiteral("ai"));
        QCOMPARE(view.number(), std::nullopt);

        f.cloud->on("POST", "/api/me/sites/*/voce/outbound",
                    CloudReply::json(Json{{"url", "wss://m"}, {"token", "t"}, {"callId", "n1"}}));
        QCOMPARE(await(repo.outbound(site, "+39061234")).callId(), std::optional<QString>(QStringLiteral("n1")));
    }

    void saveConfigAnswer_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("timeout");
        QTest::newRow("the stored configuration")
            << CloudReply::json(Json{{"config", Json{{"mode", "ivr"}}}}) << "ivr" << qint64(25);
        QTest::newRow("no config: the one sent") << CloudReply::json(Json{{"ok", true}}) << "ring" << qint64(30);
        QTest::newRow("config null: the one sent") << CloudReply::json(Json{{"config", nullptr}}) << "ring" << qint64(30);
        QTest::newRow("empty answer: the one sent") << CloudReply::status(204) << "ring" << qint64(30);
    }
    void saveConfigAnswer()
    {
        QFETCH(CloudReply, reply);
        QFETCH(QString, mode);
        QFETCH(qint64, timeout);
        f.cloud->on("PUT", "/api/me/sites/*/voce/config", reply);
        VoceRepository repo(f.http);
        const VoceConfig saved = await(repo.saveConfig(site, chosenConfig()));
        QCOMPARE(saved.mode(), mode);
        QCOMPARE(saved.ringTimeoutSec(), timeout);
    }

    void setOnCall_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<bool>("onCall");
        QTest::newRow("true") << CloudReply::json(Json{{"onCall", true}}) << true;
        QTest::newRow("empty object") << CloudReply::json(Json::object()) << false;
        QTest::newRow("empty body") << CloudReply::status(204) << false;
        QTest::newRow("text true") << CloudReply::json(Json{{"onCall", "true"}}) << false;
    }
    void setOnCall()
    {
        QFETCH(CloudReply, reply);
        QFETCH(bool, onCall);
        f.cloud->on("PUT", "/api/me/voice/operator/on-call", reply);
        OperatorRepository repo(f.http);
        QCOMPARE(await(repo.setOnCall(true)), onCall);
    }

    void operatorStatus()
    {
        OperatorRepository repo(f.http);
        f.cloud->on("GET", "/api/me/voice/operator/status", CloudReply::json(Json{{"operator", true}, {"onCall", 1}}));
        const auto s = await(repo.status());
        QVERIFY(s.isOperator());
        QVERIFY(!s.onCall());
        f.cloud->on("GET", "/api/me/voice/operator/status", CloudReply::status(200));
        const auto empty = await(repo.status());
        QVERIFY(!empty.isOperator() && !empty.onCall());
    }

    void hangupNeverFails_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::newRow("server error") << CloudReply::json(Json{{"message", "no"}}, 500);
        QTest::newRow("not found") << CloudReply::status(404);
        QTest::newRow("connection dropped") << CloudReply::dropped();
    }
    void hangupNeverFails()
    {
        QFETCH(CloudReply, reply);
        f.cloud->on("POST", "/api/me/sites/*/voce/calls/*/hangup", reply);
        VoceRepository repo(f.http);
        await(repo.hangup(site, "c1"));
        QVERIFY(!f.cloud->requests().isEmpty());  // Qt may send a dropped request once more
    }

    void hangupAgainstNoServer()
    {
        const quint16 port = f.cloud->port();
        f.cloud.reset();  // nothing listens there now
        auto store = std::make_shared<SessionStore>(f.channels, std::make_shared<ManualClock>(QDateTime::currentDateTimeUtc()));
        Http http =
            std::make_shared<ApiClient>(store, QStringLiteral("http://127.0.0.1:%1/api").arg(port), ApiClient::OnUnauthorized{});
        VoceRepository repo(http);
        await(repo.hangup(site, "c1"));
    }

    // The room token and the session's bearer token never reach a log line or an error text,
    // whatever way the answer is broken.
    void secretsStayOutOfLogsAndErrors_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::newRow("malformed JSON around the token")
            << CloudReply::status(200, "{\"url\":\"wss://m\",\"token\":\"" + kRoomToken + "\",broken");
        QTest::newRow("token unquoted") << CloudReply::status(200, "{\"url\":\"wss://m\",\"token\":" + kRoomToken + "}");
        QTest::newRow("token of the wrong type")
            << CloudReply::json(Json{{"url", 5}, {"token", Json::array({kRoomToken.toStdString()})}});
        QTest::newRow("server error echoing the token")
            << CloudReply::status(500, "{\"error\":\"bad token " + kRoomToken + "\"}");
        QTest::newRow("unauthorized") << CloudReply::status(401);
    }
    void secretsStayOutOfLogsAndErrors()
    {
        QFETCH(CloudReply, reply);
        f.cloud->on("POST", "/api/me/sites/*/voce/calls/*/join", reply);
        f.cloud->on("POST", "/api/auth/refresh", CloudReply::status(401));
        VoceRepository repo(f.http);
        LineCounter log(QString{});
        const std::exception_ptr error = failureOf(repo.join(site, "c1"));
        QVERIFY(error);
        QStringList texts = log.lines();
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            texts << QString::fromUtf8(e.what());
        }
        texts << apiErrorMessage(error);
        for (const QString &text : texts) {
            QVERIFY2(!text.contains(QString::fromUtf8(kRoomToken)), qPrintable(text));
            QVERIFY2(!text.contains(kBearer), qPrintable(text));
        }
    }
};

QTEST_GUILESS_MAIN(TestVoceRepository)
#include "tst_voce_repository.moc"
