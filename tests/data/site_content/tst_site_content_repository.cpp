// The news and trip clients against FakeCloud: the five operations of each over the wire, the
// list keys, the copied content with "publish", and malformed answers.
#include "data/news_repository.h"
#include "data/viaggi_repository.h"

#include "../rest_fixture.h"
#include "json_compare.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString site = QStringLiteral("sede 1");
const QString encodedSite = QStringLiteral("sede%201");

using ContentCall = std::function<QCoro::Task<void>(NewsRepository &, ViaggiRepository &)>;

Json newsContent()
{
    Json c = Json::object();
    c["kind"] = "news";
    c["title"] = "Chiusi per ferie";
    c["body"] = "Dal 10 al 20";
    c["expiresAt"] = "2025-08-20T21:59:59.000Z";
    return c;
}

Json tripContent()
{
    Json c = Json::object();
    c["title"] = "Lisbona";
    c["destination"] = "Lisbona";
    c["country"] = nullptr;
    c["category"] = "citta";
    c["priceFromCents"] = 49900;
    return c;
}

const Json newsItem{{"id", "n1"}, {"title", "Chiusi per ferie"}};
const Json trip{{"id", "t1"}, {"title", "Lisbona"}};

}  // namespace

Q_DECLARE_METATYPE(ContentCall)
Q_DECLARE_METATYPE(qv::test::CloudReply)

class TestSiteContentRepository : public QObject {
    Q_OBJECT

    RestFixture f;

private Q_SLOTS:
    void init()
    {
        f.start();
        for (const char *kind : {"news", "viaggi"}) {
            const QString base = QStringLiteral("/api/me/sites/*/") + QLatin1String(kind);
            const Json record = QLatin1String(kind) == QLatin1String("news") ? newsItem : trip;
            f.cloud->on("POST", base, CloudReply::json(record, 201));
            f.cloud->on("PUT", base + "/*", CloudReply::json(record));
            f.cloud->on("PUT", base + "/*/status", CloudReply::json(record));
            f.cloud->on("DELETE", base + "/*", CloudReply::status(204));
            f.cloud->on("GET", base, CloudReply::status(200));
        }
    }
    void cleanup() { f.stop(); }

    void requests_data()
    {
        QTest::addColumn<ContentCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        const QString news = QStringLiteral("/me/sites/") + encodedSite + "/news";
        const QString trips = QStringLiteral("/me/sites/") + encodedSite + "/viaggi";
        QTest::newRow("news list") << ContentCall([](NewsRepository &n, ViaggiRepository &) { return discard(n.list(site)); })
                                   << QByteArray("GET") << news << QByteArray();
        QTest::newRow("news create, published")
            << ContentCall([](NewsRepository &n, ViaggiRepository &) { return discard(n.create(site, newsContent(), true)); })
            << QByteArray("POST") << news
            << QByteArray(
                   R"({"kind":"news","title":"Chiusi per ferie","body":"Dal 10 al 20","expiresAt":"2025-08-20T21:59:59.000Z","publish":true})");
        QTest::newRow("news create, draft: publish false is sent") << ContentCall([](NewsRepository &n, ViaggiRepository &) {
            return discard(n.create(site, Json{{"kind", "news"}}, false));
        }) << QByteArray("POST") << news << QByteArray(R"({"kind":"news","publish":false})");
        QTest::newRow("news update: the content unchanged")
            << ContentCall([](NewsRepository &n, ViaggiRepository &) { return discard(n.update(site, "n/1", newsContent())); })
            << QByteArray("PUT") << news + "/n%2F1"
            << QByteArray(
                   R"({"kind":"news","title":"Chiusi per ferie","body":"Dal 10 al 20","expiresAt":"2025-08-20T21:59:59.000Z"})");
        QTest::newRow("news status") << ContentCall([](NewsRepository &n, ViaggiRepository &) {
            return discard(n.setStatus(site, "n1", "archived"));
        }) << QByteArray("PUT") << news + "/n1/status"
                                     << QByteArray(R"({"status":"archived"})");
        QTest::newRow("news delete") << ContentCall([](NewsRepository &n, ViaggiRepository &) { return n.del(site, "n1"); })
                                     << QByteArray("DELETE") << news + "/n1" << QByteArray();
        QTest::newRow("trips list") << ContentCall([](NewsRepository &, ViaggiRepository &v) { return discard(v.list(site)); })
                                    << QByteArray("GET") << trips << QByteArray();
        QTest::newRow("trip create")
            << ContentCall([](NewsRepository &, ViaggiRepository &v) { return discard(v.create(site, tripContent(), false)); })
            << QByteArray("POST") << trips
            << QByteArray(
                   R"({"title":"Lisbona","destination":"Lisbona","country":null,"category":"citta","priceFromCents":49900,"publish":false})");
        QTest::newRow("trip update")
            << ContentCall([](NewsRepository &, ViaggiRepository &v) { return discard(v.update(site, "t+1", tripContent())); })
            << QByteArray("PUT") << trips + "/t%2B1"
            << QByteArray(
                   R"({"title":"Lisbona","destination":"Lisbona","country":null,"category":"citta","priceFromCents":49900})");
        QTest::newRow("trip status") << ContentCall([](NewsRepository &, ViaggiRepository &v) {
            return discard(v.setStatus(site, "t1", "published"));
        }) << QByteArray("PUT") << trips + "/t1/status"
                                     << QByteArray(R"({"status":"published"})");
        QTest::newRow("trip delete") << ContentCall([](NewsRepository &, ViaggiRepository &v) { return v.del(site, "t1"); })
                                     << QByteArray("DELETE") << trips + "/t1" << QByteArray();
    }
    void requests()
    {
        QFETCH(ContentCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        NewsRepository news(f.http);
        ViaggiRepository trips(f.http);
        await(call(news, trips));
        QVERIFY_SENT_ONE(*f.cloud, method, path, QByteArray(), body);
    }

    void createLeavesTheCallersContentAlone()
    {
        const Json content = newsContent();
        NewsRepository repo(f.http);
        const NewsItem created = await(repo.create(site, content, true));
        QCOMPARE(created.id(), QStringLiteral("n1"));
        QCOMPARE_JSON(content, newsContent());
    }

    void lists_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("news in the server's order")
            << QByteArray("news") << CloudReply::json(Json{{"items", Json::array({Json{{"id", "b"}}, Json{{"id", "a"}}})}})
            << QStringList{"b", "a"};
        QTest::newRow("news under the trips key: none")
            << QByteArray("news") << CloudReply::json(Json{{"trips", Json::array({Json{{"id", "x"}}})}}) << QStringList();
        QTest::newRow("news empty body") << QByteArray("news") << CloudReply::status(200) << QStringList();
        QTest::newRow("news items null") << QByteArray("news") << CloudReply::json(Json{{"items", nullptr}}) << QStringList();
        QTest::newRow("trips") << QByteArray("viaggi") << CloudReply::json(Json{{"trips", Json::array({Json{{"id", "t9"}}})}})
                               << QStringList{"t9"};
        QTest::newRow("trips empty body") << QByteArray("viaggi") << CloudReply::status(204) << QStringList();
    }
    void lists()
    {
        QFETCH(QByteArray, kind);
        QFETCH(CloudReply, reply);
        QFETCH(QStringList, ids);
        f.cloud->clearRoutes();
        f.cloud->on("GET", QStringLiteral("/api/me/sites/*/") + QString::fromLatin1(kind), reply);
        QStringList got;
        if (kind == "news") {
            NewsRepository repo(f.http);
            for (const NewsItem &n : await(repo.list(site)))
                got << n.id();
        } else {
            ViaggiRepository repo(f.http);
            for (const Trip &t : await(repo.list(site)))
                got << t.id();
        }
        QCOMPARE(got, ids);
    }

    void malformedAnswersFail_data()
    {
        QTest::addColumn<ContentCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<CloudReply>("reply");
        QTest::newRow("news list: items an object")
            << ContentCall([](NewsRepository &n, ViaggiRepository &) { return discard(n.list(site)); }) << QByteArray("GET")
            << QStringLiteral("/api/me/sites/*/news") << CloudReply::json(Json{{"items", Json::object()}});
        QTest::newRow("news list: one bad item fails all")
            << ContentCall([](NewsRepository &n, ViaggiRepository &) { return discard(n.list(site)); }) << QByteArray("GET")
            << QStringLiteral("/api/me/sites/*/news")
            << CloudReply::json(Json{{"items", Json::array({Json{{"id", "a"}}, Json{{"id", 2}}})}});
        QTest::newRow("news list: a list body")
            << ContentCall([](NewsRepository &n, ViaggiRepository &) { return discard(n.list(site)); }) << QByteArray("GET")
            << QStringLiteral("/api/me/sites/*/news") << CloudReply::json(Json::array());
        QTest::newRow("news create: empty answer has no id")
            << ContentCall([](NewsRepository &n, ViaggiRepository &) { return discard(n.create(site, newsContent(), true)); })
            << QByteArray("POST") << QStringLiteral("/api/me/sites/*/news") << CloudReply::status(201);
        QTest::newRow("trip update: empty answer has no id")
            << ContentCall([](NewsRepository &, ViaggiRepository &v) { return discard(v.update(site, "t1", tripContent())); })
            << QByteArray("PUT") << QStringLiteral("/api/me/sites/*/viaggi/*") << CloudReply::status(200);
        QTest::newRow("trip status: not JSON")
            << ContentCall([](NewsRepository &, ViaggiRepository &v) { return discard(v.setStatus(site, "t1", "draft")); })
            << QByteArray("PUT") << QStringLiteral("/api/me/sites/*/viaggi/*/status") << CloudReply::status(200, "ok");
        QTest::newRow("trips list: an element not an object")
            << ContentCall([](NewsRepository &, ViaggiRepository &v) { return discard(v.list(site)); }) << QByteArray("GET")
            << QStringLiteral("/api/me/sites/*/viaggi") << CloudReply::json(Json{{"trips", Json::array({"t1"})}});
    }
    void malformedAnswersFail()
    {
        QFETCH(ContentCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(CloudReply, reply);
        f.cloud->clearRoutes();
        f.cloud->on(method, route, reply);
        NewsRepository news(f.http);
        ViaggiRepository trips(f.http);
        QVERIFY_THROWS_EXCEPTION(FormatError, await(call(news, trips)));
    }

    void deleteIgnoresTheAnswer()
    {
        f.cloud->clearRoutes();
        f.cloud->on("DELETE", "/api/me/sites/*/viaggi/*", CloudReply::json(Json::array({"whatever"})));
        ViaggiRepository repo(f.http);
        await(repo.del(site, "t1"));
    }
};

QTEST_GUILESS_MAIN(TestSiteContentRepository)
#include "tst_site_content_repository.moc"
