// The restaurant menu's and the station backups' REST clients against FakeCloud: requests on the
// wire (station names as one encoded segment), and how answers, empty or malformed, come back.
#include "data/menu_repository.h"
#include "data/postazioni_repository.h"

#include "../rest_fixture.h"
#include "json_compare.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString site = QStringLiteral("sede/1");
const QString sitePath = QStringLiteral("/api/me/sites/sede%2F1");

QDateTime epochLocal() { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).toLocalTime(); }

}  // namespace

Q_DECLARE_METATYPE(qv::test::WireCall<qv::MenuRepository>)
Q_DECLARE_METATYPE(qv::test::WireCall<qv::PostazioniRepository>)
Q_DECLARE_METATYPE(qv::test::CloudReply)

class TestMenuPostazioniRepository : public QObject {
    Q_OBJECT
    RestFixture m_f;

public:

private Q_SLOTS:
    void init()
    {
        m_f.start();
        m_f.answerAll(CloudReply::status(204));
    }
    void cleanup() { m_f.stop(); }

    void menuRequests_data()
    {
        using Call = WireCall<MenuRepository>;
        wireColumns<MenuRepository>();
        QTest::newRow("config") << Call([](MenuRepository &r) { return discard(r.config(site)); }) << QByteArray("GET")
                                << sitePath + "/modules/menu-ristorante/config" << QByteArray() << QByteArray();
        QTest::newRow("setConfig sends the menus as built")
            << Call([](MenuRepository &r) {
                   return r.setConfig(site,
                                      Json::parse(R"([{"title":"Pranzo","sections":[{"layout":"grid","title":"Primi"}]}])"));
               })
            << QByteArray("PUT") << sitePath + "/modules/menu-ristorante/config" << QByteArray()
            << QByteArray(R"({"menus":[{"title":"Pranzo","sections":[{"layout":"grid","title":"Primi"}]}]})");
        QTest::newRow("setAvailability") << Call([](MenuRepository &r) { return r.setAvailability(site, "d+1", "lunch"); })
                                         << QByteArray("POST") << sitePath + "/modules/menu-ristorante/availability"
                                         << QByteArray() << QByteArray(R"({"itemId":"d+1","scope":"lunch"})");
    }
    void menuRequests() { checkWire<MenuRepository>(m_f); }

    void postazioniRequests_data()
    {
        using Call = WireCall<PostazioniRepository>;
        wireColumns<PostazioniRepository>();
        QTest::newRow("list") << Call([](PostazioniRepository &r) { return discard(r.list(site)); }) << QByteArray("GET")
                              << sitePath + "/postazioni" << QByteArray() << QByteArray();
        QTest::newRow("get: a space") << Call([](PostazioniRepository &r) { return discard(r.get(site, "Cassa 1")); })
                                      << QByteArray("GET") << sitePath + "/postazioni/Cassa%201" << QByteArray() << QByteArray();
        QTest::newRow("get: an accented letter")
            << Call([](PostazioniRepository &r) { return discard(r.get(site, "Caffè")); }) << QByteArray("GET")
            << sitePath + "/postazioni/Caff%C3%A8" << QByteArray() << QByteArray();
        QTest::newRow("save: a slash, a question mark and a hash stay in the one segment")
            << Call([](PostazioniRepository &r) {
                   return r.save(site, "Sala/2?#", Json{{"hubMode", true}, {"printers", Json::array()}});
               })
            << QByteArray("PUT") << sitePath + "/postazioni/Sala%2F2%3F%23" << QByteArray()
            << QByteArray(R"({"config":{"hubMode":true,"printers":[]}})");
    }
    void postazioniRequests() { checkWire<PostazioniRepository>(m_f); }

    void dotNamesNeverLeaveTheStationPath()
    {
        PostazioniRepository repo(m_f.http);
        for (const char *name : {".", ".."}) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, await(repo.save(site, name, Json::object())));
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, await(repo.get(site, name)));
        }
        QVERIFY(m_f.cloud->requests().isEmpty());
    }

    void config_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<int>("menus");  // -1: fails with FormatError
        QTest::newRow("menus") << CloudReply::json(Json{{"menus", {{{"title", "Pranzo"}}}}}) << 1;
        QTest::newRow("empty body reads as the empty object") << CloudReply::status(200) << 0;
        QTest::newRow("204") << CloudReply::status(204) << 0;
        QTest::newRow("a list") << CloudReply::json(Json::array()) << -1;
        QTest::newRow("menus a text") << CloudReply::json(Json{{"menus", "Pranzo"}}) << -1;
        QTest::newRow("not JSON") << CloudReply::status(200, "<html>") << -1;
    }
    void config()
    {
        QFETCH(CloudReply, reply);
        QFETCH(int, menus);
        m_f.answerAll(reply);
        MenuRepository repo(m_f.http);
        if (menus < 0)
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.config(site)));
        else
            QCOMPARE(await(repo.config(site)).menus().size(), menus);
    }

    void list()
    {
        m_f.answerAll(CloudReply::json(Json::parse(R"({"postazioni":[
            {"name":"Cassa","updatedAt":"2025-03-01T10:00:00Z"},
            {"name":"","updatedAt":"2025-03-01T10:00:00Z"},
            "Bar",
            {"updatedAt":"2025-03-01T10:00:00Z"},
            {"name":"Sala","updatedAt":"ieri"},
            {"name":"Banco"}]})")));
        PostazioniRepository repo(m_f.http);
        const auto stations = await(repo.list(site));
        const QList<PostazioneEntry> expected{
            {"Cassa", QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC)}, {"Sala", epochLocal()}, {"Banco", epochLocal()}};
        QCOMPARE(stations, expected);
        QCOMPARE(stations[0].updatedAt.timeSpec(), Qt::UTC);  // as parsed, not converted
        QCOMPARE(stations[1].updatedAt.timeSpec(), Qt::LocalTime);
    }

    void listAnswers_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty body") << CloudReply::status(200) << false;
        QTest::newRow("no key") << CloudReply::json(Json::object()) << false;
        QTest::newRow("null key") << CloudReply::json(Json{{"postazioni", nullptr}}) << false;
        QTest::newRow("not a list") << CloudReply::json(Json{{"postazioni", "Cassa"}}) << true;
        QTest::newRow("the body a list") << CloudReply::json(Json::array({{{"name", "Cassa"}}})) << true;
        QTest::newRow("a name a number") << CloudReply::json(Json{{"postazioni", {{{"name", 1}}}}}) << true;
    }
    void listAnswers()
    {
        QFETCH(CloudReply, reply);
        QFETCH(bool, fails);
        m_f.answerAll(reply);
        PostazioniRepository repo(m_f.http);
        if (fails)
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.list(site)));
        else
            QVERIFY(await(repo.list(site)).isEmpty());
    }

    void get_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<QByteArray>("config");  // empty: nothing
        QTest::newRow("a config") << CloudReply::json(
                                         Json::parse(R"({"config":{"printers":[{"ip":"127.0.0.1"}],"hubMode":false}})"))
                                  << QByteArray(R"({"printers":[{"ip":"127.0.0.1"}],"hubMode":false})");
        QTest::newRow("empty body") << CloudReply::status(200) << QByteArray();
        QTest::newRow("no config") << CloudReply::json(Json::object()) << QByteArray();
        QTest::newRow("config a list") << CloudReply::json(Json{{"config", Json::array()}}) << QByteArray();
        QTest::newRow("the body a list") << CloudReply::json(Json::array()) << QByteArray();
    }
    void get()
    {
        QFETCH(CloudReply, reply);
        QFETCH(QByteArray, config);
        m_f.answerAll(reply);
        PostazioniRepository repo(m_f.http);
        const auto got = await(repo.get(site, "Cassa"));
        QCOMPARE(got.has_value(), !config.isEmpty());
        if (got)
            QCOMPARE_JSON(*got, Json::parse(config.constData()));
    }
};

QTEST_GUILESS_MAIN(TestMenuPostazioniRepository)
#include "tst_menu_postazioni_repository.moc"
