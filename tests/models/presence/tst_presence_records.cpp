// The presence dashboard, search statistics and module catalogue: JSON inputs to fields and
// getters, the elements turned into text, the checked-only trend, and the wrong types that fail.
#include "models/module.h"
#include "models/presence.h"
#include "models/search_performance.h"

#include "../record_fields.h"

#include <QTest>

using namespace qv;
using namespace qv::test;

namespace {

const QVariant null;

}  // namespace

class TestPresenceRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void report_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("empty object") << QByteArray("{}")
                                      << QVariantMap{{"score", 0},
                                                     {"grade", "critica"},
                                                     {"headline", ""},
                                                     {"gaps", QStringList()},
                                                     {"recommendations", QStringList()}};
        QTest::newRow("values; score truncated")
            << QByteArray(R"({"score":72.8,"grade":"buona","headline":"Ci sei quasi","daysSinceLastPost":12,
                          "gaps":["Nessun post da 12 giorni"],"recommendations":["Pubblica una news"]})")
            << QVariantMap{{"score", 72},
                           {"grade", "buona"},
                           {"headline", "Ci sei quasi"},
                           {"gaps", QStringList{"Nessun post da 12 giorni"}},
                           {"recommendations", QStringList{"Pubblica una news"}}};
        QTest::newRow("gaps of other types become their text")
            << QByteArray(R"({"gaps":[3,2.5,true,null,{"a":1},18446744073709551615],"recommendations":[["x"]]})")
            << QVariantMap{{"gaps", QStringList{"3", "2.5", "true", "null", R"({"a":1})", "18446744073709551615"}},
                           {"recommendations", QStringList{R"(["x"])"}}};
        QTest::newRow("unknown grade kept") << QByteArray(R"({"grade":"eccellente"})") << QVariantMap{{"grade", "eccellente"}};
    }
    void report()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(PresenceReport::fromJson(parsed(json)), fields);
    }

    void channels()
    {
        const auto r = PresenceReport::fromJson(parsed(R"({"channels":[
            {"id":"website","label":"Sito","status":"strong","url":"https:\/\/bottega.it","detail":"Veloce"},
            {"id":"instagram","status":"sleeping","reason":"Profilo privato"},{}]})"));
        QCOMPARE(r.channels().size(), 3);
        QCOMPARE_FIELDS(r.channels()[0],
                        (QVariantMap{{"id", "website"},
                                     {"label", "Sito"},
                                     {"status", "strong"},
                                     {"url", "https://bottega.it"},
                                     {"detail", "Veloce"},
                                     {"reason", null}}));
        QCOMPARE_FIELDS(r.channels()[1], (QVariantMap{{"status", "sleeping"}, {"reason", "Profilo privato"}, {"url", null}}));
        QCOMPARE_FIELDS(r.channels()[2], (QVariantMap{{"id", ""}, {"label", ""}, {"status", "unknown"}}));
    }

    void dashboard()
    {
        const auto d =
            PresenceDashboard::fromJson(parsed(R"({"latest":{"score":40},"sources":{"instagram":"@bottega","website":null},
            "trend":[{"at":"2025-03-01","score":35},{}],
            "proposals":[{"proposal":{"id":"p1","kind":"event","title":"Festa","body":"Sabato"},"id":"ignorato","title":"no"},
                         {"id":"p2","title":"Novità","startsAt":"2025-04-01"}]})"));
        QVERIFY(d.latest());
        QCOMPARE(d.latest()->score(), 40);
        QCOMPARE_FIELDS(d, (QVariantMap{{"instagram", "@bottega"}, {"website", null}}));
        QCOMPARE(d.proposals().size(), 2);
        QCOMPARE_FIELDS(d.proposals()[0], (QVariantMap{{"id", "p1"}, {"kind", "event"}, {"title", "Festa"}, {"body", "Sabato"}}));
        QCOMPARE_FIELDS(d.proposals()[1],
                        (QVariantMap{{"id", "p2"}, {"kind", "news"}, {"title", QString::fromUtf8("Novità")}, {"body", ""}}));

        const auto empty = PresenceDashboard::fromJson(parsed("{}"));
        QCOMPARE(empty.latest(), std::nullopt);
        QCOMPARE_FIELDS(empty, (QVariantMap{{"latest", null}, {"instagram", null}, {"website", null}}));
        QVERIFY(PresenceDashboard::fromJson(parsed(R"({"latest":null,"sources":null,"trend":null})")).latest() == std::nullopt);
    }

    void dashboardFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("latest not an object") << QByteArray(R"({"latest":"ieri"})");
        QTest::newRow("a trend point not an object") << QByteArray(R"({"trend":[{"score":3},7]})");
        QTest::newRow("trend at a number") << QByteArray(R"({"trend":[{"at":5}]})");
        QTest::newRow("trend score text") << QByteArray(R"({"trend":[{"score":"5"}]})");
        QTest::newRow("trend an object") << QByteArray(R"({"trend":{}})");
        QTest::newRow("sources a list") << QByteArray(R"({"sources":[]})");
        QTest::newRow("instagram a number") << QByteArray(R"({"sources":{"instagram":1}})");
        QTest::newRow("proposal not an object") << QByteArray(R"({"proposals":[{"proposal":"p1"}]})");
        QTest::newRow("proposal id a number") << QByteArray(R"({"proposals":[{"id":3}]})");
        QTest::newRow("proposal startsAt a number") << QByteArray(R"({"proposals":[{"proposal":{"startsAt":1}}]})");
        QTest::newRow("report score text") << QByteArray(R"({"latest":{"score":"40"}})");
        QTest::newRow("report gaps an object") << QByteArray(R"({"latest":{"gaps":{}}})");
        QTest::newRow("report daysSinceLastPost text") << QByteArray(R"({"latest":{"daysSinceLastPost":"3"}})");
        QTest::newRow("channel status a number") << QByteArray(R"({"latest":{"channels":[{"status":1}]}})");
        QTest::newRow("channel id a number") << QByteArray(R"({"latest":{"channels":[{"id":1}]}})");
        QTest::newRow("channel url a list") << QByteArray(R"({"latest":{"channels":[{"url":[]}]}})");
    }
    void dashboardFails()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, PresenceDashboard::fromJson(parsed(json)));
    }

    void searchPerformance_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("empty: no data yet") << QByteArray("{}")
                                            << QVariantMap{
                                                   {"status", "no-data"},      {"impressions", 0},    {"clicks", 0},
                                                   {"impressionsTrend", null}, {"clicksTrend", null}, {"indexed", null},
                                                   {"updatedAt", null},        {"isReady", false},    {"isCustomDomain", false}};
        QTest::newRow("ready with figures; trends truncated towards zero")
            << QByteArray(
                   R"({"status":"ready","totals28d":{"impressions":1200,"clicks":87.9},"trend":{"impressions":-12.7,"clicks":4},
                          "indexed":true,"updatedAt":"2025-03-03T06:00:00Z"})")
            << QVariantMap{{"status", "ready"},
                           {"impressions", 1200},
                           {"clicks", 87},
                           {"impressionsTrend", -12},
                           {"clicksTrend", 4},
                           {"indexed", true},
                           {"isReady", true},
                           {"isCustomDomain", false},
                           {"updatedAt", QDateTime(QDate(2025, 3, 3), QTime(6, 0), Qt::UTC)}};
        QTest::newRow("custom domain, not indexed")
            << QByteArray(R"({"status":"custom-domain","indexed":false,"totals28d":null})")
            << QVariantMap{{"isCustomDomain", true}, {"isReady", false}, {"indexed", false}};
        QTest::newRow("unparsable updatedAt is null")
            << QByteArray(R"({"updatedAt":"stamattina"})") << QVariantMap{{"updatedAt", null}};
        QTest::newRow("unknown status kept") << QByteArray(R"({"status":"paused"})")
                                             << QVariantMap{{"status", "paused"}, {"isReady", false}, {"isCustomDomain", false}};
    }
    void searchPerformance()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        const auto s = SearchPerformance::fromJson(parsed(json));
        QCOMPARE_FIELDS(s, fields);
        if (s.updatedAt())
            QCOMPARE(s.updatedAt()->timeSpec(), Qt::UTC);  // kept as parsed
    }

    void topQueries()
    {
        const auto s =
            SearchPerformance::fromJson(parsed(R"({"topQueries":[{"query":"pizza roma","impressions":300,"clicks":21.5},{}]})"));
        QCOMPARE(s.topQueries().size(), 2);
        QCOMPARE_FIELDS(s.topQueries()[0], (QVariantMap{{"query", "pizza roma"}, {"impressions", 300}, {"clicks", 21}}));
        QCOMPARE_FIELDS(s.topQueries()[1], (QVariantMap{{"query", ""}, {"impressions", 0}, {"clicks", 0}}));
        for (const char *bad : {R"({"status":1})", R"({"totals28d":[]})", R"({"trend":{"clicks":"+4"}})", R"({"indexed":"yes"})",
                                R"({"updatedAt":20250303})", R"({"topQueries":[{"query":5}]})", R"({"topQueries":["pizza"]})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, SearchPerformance::fromJson(parsed(bad)));
    }

    void modules()
    {
        const auto v = ModulesView::fromJson(parsed(R"({"modules":[
            {"id":"google-analytics","label":"Google Analytics","description":"Misura le visite","category":"marketing","active":true},
            {"id":"shop","comingSoon":true,"active":null}]})"));
        QCOMPARE(v.modules().size(), 2);
        QCOMPARE_FIELDS(v.modules()[0],
                        (QVariantMap{{"id", "google-analytics"},
                                     {"label", "Google Analytics"},
                                     {"description", "Misura le visite"},
                                     {"comingSoon", false},
                                     {"active", true}}));
        QCOMPARE_FIELDS(v.modules()[1], (QVariantMap{{"id", "shop"}, {"label", ""}, {"comingSoon", true}, {"active", false}}));
        QVERIFY(ModulesView::fromJson(parsed("{}")).modules().isEmpty());
        for (const char *bad : {R"({"modules":[{"id":"a","comingSoon":"true"}]})", R"({"modules":[{"id":"a","active":1}]})",
                                R"({"modules":[{"label":"senza id"}]})", R"({"modules":[{"id":3}]})",
                                R"({"modules":[{"id":"a","category":2}]})", R"({"modules":{}})", R"({"modules":["a"]})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, ModulesView::fromJson(parsed(bad)));
    }
};

QTEST_GUILESS_MAIN(TestPresenceRecords)
#include "tst_presence_records.moc"
