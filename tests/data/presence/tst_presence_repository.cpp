// The presence, search statistics and module clients against FakeCloud: every operation over
// the wire, the report under "report", the tracking id, and malformed answers.
#include "data/modules_repository.h"
#include "data/presence_repository.h"
#include "data/search_performance_repository.h"

#include "../rest_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString site = QStringLiteral("sede+1");
const QString sitePath = QStringLiteral("/me/sites/sede%2B1");

struct Clients {
    PresenceRepository presence;
    SearchPerformanceRepository search;
    ModulesRepository modules;
    explicit Clients(const Http &http) : presence(http), search(http), modules(http) {}
};

using SiteCall = std::function<QCoro::Task<void>(Clients &)>;

}  // namespace

Q_DECLARE_METATYPE(SiteCall)
Q_DECLARE_METATYPE(qv::test::CloudReply)

class TestPresenceRepository : public QObject {
    Q_OBJECT

    RestFixture f;

    void answerEverything(const CloudReply &reply)
    {
        for (const char *method : {"GET", "POST", "PUT", "DELETE"})
            for (const char *path :
                 {"/api/me/sites/*/presence", "/api/me/sites/*/presence/*", "/api/me/sites/*/presence/proposals/*",
                  "/api/me/sites/*/presence/proposals/*/confirm", "/api/me/sites/*/search-performance", "/api/me/sites/*/modules",
                  "/api/me/sites/*/modules/*/config"})
                f.cloud->on(method, QString::fromLatin1(path), reply);
    }

private Q_SLOTS:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void requests_data()
    {
        QTest::addColumn<SiteCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("presence") << SiteCall([](Clients &c) { return discard(c.presence.get(site)); }) << QByteArray("GET")
                                  << sitePath + "/presence" << QByteArray();
        QTest::newRow("analyze") << SiteCall([](Clients &c) { return discard(c.presence.analyze(site)); }) << QByteArray("POST")
                                 << sitePath + "/presence/analyze" << QByteArray();
        QTest::newRow("identity: both given") << SiteCall([](Clients &c) {
            return discard(c.presence.setIdentity(site, QStringLiteral("@bottega"), QStringLiteral("https://bottega.it")));
        }) << QByteArray("PUT") << sitePath + "/presence/identity"
                                              << QByteArray("{\"instagram\":\"@bottega\",\"website\":\"https://bottega.it\"}");
        QTest::newRow("identity: both keys even when not given")
            << SiteCall([](Clients &c) { return discard(c.presence.setIdentity(site, std::nullopt, std::nullopt)); })
            << QByteArray("PUT") << sitePath + "/presence/identity" << QByteArray(R"({"instagram":null,"website":null})");
        QTest::newRow("confirm proposal: its id one segment")
            << SiteCall([](Clients &c) { return c.presence.confirmProposal(site, "p/1"); }) << QByteArray("POST")
            << sitePath + "/presence/proposals/p%2F1/confirm" << QByteArray();
        QTest::newRow("dismiss proposal") << SiteCall([](Clients &c) { return c.presence.dismissProposal(site, "p1"); })
                                          << QByteArray("DELETE") << sitePath + "/presence/proposals/p1" << QByteArray();
        QTest::newRow("search statistics") << SiteCall([](Clients &c) { return discard(c.search.get(site)); })
                                           << QByteArray("GET") << sitePath + "/search-performance" << QByteArray();
        QTest::newRow("modules") << SiteCall([](Clients &c) { return discard(c.modules.list(site)); }) << QByteArray("GET")
                                 << sitePath + "/modules" << QByteArray();
        QTest::newRow("tracking id") << SiteCall([](Clients &c) {
            return discard(c.modules.trackingConfig(site, "google-analytics"));
        }) << QByteArray("GET") << sitePath + "/modules/google-analytics/config"
                                     << QByteArray();
        QTest::newRow("set tracking id") << SiteCall([](Clients &c) {
            return c.modules.setTrackingConfig(site, "facebook-pixel", QStringLiteral("1234 5678"));
        }) << QByteArray("PUT") << sitePath + "/modules/facebook-pixel/config"
                                         << QByteArray(R"({"value":"1234 5678"})");
        QTest::newRow("remove tracking id: value null")
            << SiteCall([](Clients &c) { return c.modules.setTrackingConfig(site, "facebook-pixel", std::nullopt); })
            << QByteArray("PUT") << sitePath + "/modules/facebook-pixel/config" << QByteArray(R"({"value":null})");
    }
    void requests()
    {
        QFETCH(SiteCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        answerEverything(CloudReply::status(204));
        Clients clients(f.http);
        await(call(clients));
        QVERIFY_SENT_ONE(*f.cloud, method, path, QByteArray(), body);
    }

    void reportUnderItsKey_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<qint64>("score");
        QTest::addColumn<QString>("grade");
        QTest::newRow("the report") << CloudReply::json(Json{{"report", Json{{"score", 81}, {"grade", "ottima"}}}, {"score", 3}})
                                    << qint64(81) << "ottima";
        QTest::newRow("no report: the empty one") << CloudReply::json(Json{{"score", 3}}) << qint64(0) << "critica";
        QTest::newRow("report null") << CloudReply::json(Json{{"report", nullptr}}) << qint64(0) << "critica";
        QTest::newRow("empty body") << CloudReply::status(200) << qint64(0) << "critica";
    }
    void reportUnderItsKey()
    {
        QFETCH(CloudReply, reply);
        QFETCH(qint64, score);
        QFETCH(QString, grade);
        answerEverything(reply);
        PresenceRepository repo(f.http);
        for (const PresenceReport &r :
             {await(repo.analyze(site)), await(repo.setIdentity(site, std::nullopt, QStringLiteral("x")))}) {
            QCOMPARE(r.score(), score);
            QCOMPARE(r.grade(), grade);
        }
    }

    void trackingValue_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("a value") << CloudReply::json(Json{{"value", "G-12345"}}) << QVariant("G-12345");
        QTest::newRow("empty body") << CloudReply::status(200) << QVariant();
        QTest::newRow("no value") << CloudReply::json(Json{{"module", "google-analytics"}}) << QVariant();
        QTest::newRow("value null") << CloudReply::json(Json{{"value", nullptr}}) << QVariant();
    }
    void trackingValue()
    {
        QFETCH(CloudReply, reply);
        QFETCH(QVariant, value);
        answerEverything(reply);
        ModulesRepository repo(f.http);
        const auto got = await(repo.trackingConfig(site, "google-analytics"));
        QCOMPARE(got ? QVariant(*got) : QVariant(), value);
    }

    void answersRead()
    {
        answerEverything(CloudReply::status(200));
        Clients c(f.http);
        QCOMPARE(await(c.presence.get(site)).latest(), std::nullopt);
        QVERIFY(!await(c.search.get(site)).isReady());
        QVERIFY(await(c.modules.list(site)).modules().isEmpty());
        f.cloud->clearRoutes();
        answerEverything(CloudReply::json(Json{{"modules", Json::array({Json{{"id", "b"}}, Json{{"id", "a"}}})}}));
        const auto modules = await(c.modules.list(site)).modules();
        QCOMPARE(modules.size(), 2);
        QCOMPARE(modules[0].id(), QStringLiteral("b"));
    }

    void malformedAnswersFail_data()
    {
        QTest::addColumn<SiteCall>("call");
        QTest::addColumn<CloudReply>("reply");
        QTest::newRow("presence: a list") << SiteCall([](Clients &c) { return discard(c.presence.get(site)); })
                                          << CloudReply::json(Json::array());
        QTest::newRow("presence: latest a text")
            << SiteCall([](Clients &c) { return discard(c.presence.get(site)); }) << CloudReply::json(Json{{"latest", "ieri"}});
        QTest::newRow("analyze: report a list") << SiteCall([](Clients &c) { return discard(c.presence.analyze(site)); })
                                                << CloudReply::json(Json{{"report", Json::array()}});
        QTest::newRow("analyze: not JSON") << SiteCall([](Clients &c) { return discard(c.presence.analyze(site)); })
                                           << CloudReply::status(200, "{report");
        QTest::newRow("search: a number") << SiteCall([](Clients &c) { return discard(c.search.get(site)); })
                                          << CloudReply::json(5);
        QTest::newRow("modules: comingSoon a text fails the catalogue")
            << SiteCall([](Clients &c) { return discard(c.modules.list(site)); })
            << CloudReply::json(Json{{"modules", Json::array({Json{{"id", "a"}}, Json{{"id", "b"}, {"comingSoon", "true"}}})}});
        QTest::newRow("tracking id: value a number")
            << SiteCall([](Clients &c) { return discard(c.modules.trackingConfig(site, "facebook-pixel")); })
            << CloudReply::json(Json{{"value", 1234}});
        QTest::newRow("tracking id: a text body")
            << SiteCall([](Clients &c) { return discard(c.modules.trackingConfig(site, "facebook-pixel")); })
            << CloudReply::json("G-1");
    }
    void malformedAnswersFail()
    {
        QFETCH(SiteCall, call);
        QFETCH(CloudReply, reply);
        answerEverything(reply);
        Clients clients(f.http);
        QVERIFY_THROWS_EXCEPTION(FormatError, await(call(clients)));
    }
};

QTEST_GUILESS_MAIN(TestPresenceRepository)
#include "tst_presence_repository.moc"
