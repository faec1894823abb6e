// The customer book's REST client against FakeCloud: requests on the wire, and answers read
// back (a fresh card without an interaction time included), empty or malformed.
#include "data/clienti_repository.h"

#include "../rest_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString site = QStringLiteral("sede/1");
const QString base = QStringLiteral("/api/me/sites/sede%2F1/clienti");

// One answer that every operation can read.
const Json anyAnswer = Json{{"id", "c1"}, {"customer", {{"id", "c1"}}}, {"clienti", Json::array()}};

}  // namespace

Q_DECLARE_METATYPE(qv::test::WireCall<qv::ClientiRepository>)
Q_DECLARE_METATYPE(qv::test::CloudReply)

class TestClientiRepository : public QObject {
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

    void requests_data()
    {
        using Call = WireCall<ClientiRepository>;
        wireColumns<ClientiRepository>();
        QTest::newRow("list") << Call([](ClientiRepository &r) { return discard(r.list(site)); }) << QByteArray("GET") << base
                              << QByteArray() << QByteArray();
        QTest::newRow("get") << Call([](ClientiRepository &r) { return discard(r.get(site, "c/1")); }) << QByteArray("GET")
                             << base + "/c%2F1" << QByteArray() << QByteArray();
        QTest::newRow("create with the name only")
            << Call([](ClientiRepository &r) { return discard(r.create(site, "Maria", "", "", "")); }) << QByteArray("POST")
            << base << QByteArray() << QByteArray(R"({"name":"Maria"})");
        QTest::newRow("create with everything, in order")
            << Call([](ClientiRepository &r) { return discard(r.create(site, "Maria", "+39333", "m@r.it", "allergica")); })
            << QByteArray("POST") << base << QByteArray()
            << QByteArray(R"({"name":"Maria","phone":"+39333","email":"m@r.it","note":"allergica"})");
        QTest::newRow("update sends empty texts to clear")
            << Call([](ClientiRepository &r) { return discard(r.update(site, "c1", "Maria", "39333", "", "")); })
            << QByteArray("PUT") << base + "/c1" << QByteArray()
            << QByteArray(R"({"name":"Maria","phone":"39333","email":"","note":""})");
        QTest::newRow("remove") << Call([](ClientiRepository &r) { return r.remove(site, "c1"); }) << QByteArray("DELETE")
                                << base + "/c1" << QByteArray() << QByteArray();
    }
    void requests()
    {
        m_f.answerAll(CloudReply::json(anyAnswer));
        checkWire<ClientiRepository>(m_f);
    }

    void list_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("fails");
        QTest::newRow("in the server's order")
            << CloudReply::json(Json::parse(R"({"clienti":[{"id":"b","lastInteractionAt":"2025-03-01T10:00:00Z"},{"id":"a"}]})"))
            << QStringList{"b", "a"} << false;
        QTest::newRow("empty body") << CloudReply::status(200) << QStringList() << false;
        QTest::newRow("no key") << CloudReply::json(Json::object()) << QStringList() << false;
        QTest::newRow("null key") << CloudReply::json(Json{{"clienti", nullptr}}) << QStringList() << false;
        QTest::newRow("not a list") << CloudReply::json(Json{{"clienti", {{"id", "a"}}}}) << QStringList() << true;
        QTest::newRow("the body a list") << CloudReply::json(Json::array()) << QStringList() << true;
        QTest::newRow("an element not an object")
            << CloudReply::json(Json::parse(R"({"clienti":[{"id":"a"},"b"]})")) << QStringList() << true;
        QTest::newRow("one card without id fails the list")
            << CloudReply::json(Json::parse(R"({"clienti":[{"id":"a"},{"name":"b"}]})")) << QStringList() << true;
        QTest::newRow("one bad interaction time fails the list")
            << CloudReply::json(Json::parse(R"({"clienti":[{"id":"a","lastInteractionAt":"ieri"}]})")) << QStringList() << true;
        QTest::newRow("not JSON") << CloudReply::status(200, "oops") << QStringList() << true;
    }
    void list()
    {
        QFETCH(CloudReply, reply);
        QFETCH(QStringList, ids);
        QFETCH(bool, fails);
        m_f.answerAll(reply);
        ClientiRepository repo(m_f.http);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.list(site)));
            return;
        }
        QStringList got;
        for (const ClienteRow &c : await(repo.list(site)))
            got << c.id();
        QCOMPARE(got, ids);
    }

    void createReadsTheAnswer()
    {
        // A card just created has had no interaction yet: the create succeeds.
        m_f.answerAll(CloudReply::json(Json{{"id", "c9"}, {"name", "Maria"}}, 201));
        ClientiRepository repo(m_f.http);
        const ClienteRow created = await(repo.create(site, "Maria", "", "", ""));
        QCOMPARE(created.id(), QStringLiteral("c9"));
        QVERIFY(!created.lastInteractionAt());
    }

    void answersThatFail_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::newRow("empty body") << CloudReply::status(200);
        QTest::newRow("a list") << CloudReply::json(Json::array({1}));
        QTest::newRow("a text") << CloudReply::json("ok");
        QTest::newRow("an id of the wrong type") << CloudReply::json(Json{{"id", true}, {"customer", {{"id", true}}}});
    }
    void answersThatFail()
    {
        QFETCH(CloudReply, reply);
        m_f.answerAll(reply);
        ClientiRepository repo(m_f.http);
        QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.get(site, "c1")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.create(site, "Maria", "", "", "")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.update(site, "c1", "Maria", "", "", "")));
    }
};

QTEST_GUILESS_MAIN(TestClientiRepository)
#include "tst_clienti_repository.moc"
