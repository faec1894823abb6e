// The contact requests' and WhatsApp inbox's REST clients against FakeCloud: requests on the
// wire and answers read back, empty or malformed.
#include "data/contacts_repository.h"
#include "data/wa_repository.h"

#include "../rest_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString site = QStringLiteral("sede/1");
const QString sitePath = QStringLiteral("/api/me/sites/sede%2F1");

// Reads the ids of the records an answer gives, or "fails".
template<typename T>
QStringList idsOf(const QList<T> &records)
{
    QStringList out;
    for (const T &r : records)
        out << r.id();
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(qv::test::WireCall<qv::ContactsRepository>)
Q_DECLARE_METATYPE(qv::test::WireCall<qv::WaRepository>)
Q_DECLARE_METATYPE(qv::test::CloudReply)

class TestContactsWaRepository : public QObject {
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

    void contactRequests_data()
    {
        using Call = WireCall<ContactsRepository>;
        wireColumns<ContactsRepository>();
        QTest::newRow("list") << Call([](ContactsRepository &r) { return discard(r.list(site)); }) << QByteArray("GET")
                              << sitePath + "/contacts" << QByteArray() << QByteArray();
        QTest::newRow("update: status and note, by the id alone")
            << Call([](ContactsRepository &r) { return r.update("r/1", {.status = "replied", .note = "richiamato"}); })
            << QByteArray("PATCH") << QStringLiteral("/api/me/contacts/r%2F1") << QByteArray()
            << QByteArray(R"({"status":"replied","note":"richiamato"})");
        QTest::newRow("update: note only") << Call([](ContactsRepository &r) { return r.update("r1", {.note = ""}); })
                                           << QByteArray("PATCH") << QStringLiteral("/api/me/contacts/r1") << QByteArray()
                                           << QByteArray(R"({"note":""})");
        QTest::newRow("update: status only")
            << Call([](ContactsRepository &r) { return r.update("r1", {.status = "closed"}); }) << QByteArray("PATCH")
            << QStringLiteral("/api/me/contacts/r1") << QByteArray() << QByteArray(R"({"status":"closed"})");
        QTest::newRow("update: neither") << Call([](ContactsRepository &r) { return r.update("r1", {}); }) << QByteArray("PATCH")
                                         << QStringLiteral("/api/me/contacts/r1") << QByteArray() << QByteArray("{}");
    }
    void contactRequests() { checkWire<ContactsRepository>(m_f); }

    void waRequests_data()
    {
        using Call = WireCall<WaRepository>;
        wireColumns<WaRepository>();
        QTest::newRow("conversations") << Call([](WaRepository &r) { return discard(r.conversations(site)); })
                                       << QByteArray("GET") << sitePath + "/wa/conversations" << QByteArray() << QByteArray();
        QTest::newRow("messages") << Call([](WaRepository &r) { return discard(r.messages(site, "w 1")); }) << QByteArray("GET")
                                  << sitePath + "/wa/conversations/w%201/messages" << QByteArray() << QByteArray();
        QTest::newRow("send") << Call([](WaRepository &r) { return r.send(site, "w1", "A domani, \u00e8 \\ \"ok\""); })
                              << QByteArray("POST") << sitePath + "/wa/conversations/w1/messages" << QByteArray()
                              << QByteArray("{\"body\":\"A domani, \xc3\xa8 \\\\ \\\"ok\\\"\"}");
    }
    void waRequests() { checkWire<WaRepository>(m_f); }

    void contactsList_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("fails");
        QTest::newRow("in the server's order") << CloudReply::json(Json::parse(R"([{"id":"b","createdAt":"2025-07-01T08:15:00Z"},
                                                {"id":"a","createdAt":"2025-06-01T08:15:00Z"}])"))
                                               << QStringList{"b", "a"} << false;
        QTest::newRow("empty body") << CloudReply::status(200) << QStringList() << false;
        QTest::newRow("an element not an object") << CloudReply::json(Json::array({"a"})) << QStringList() << true;
        QTest::newRow("one without createdAt fails the list")
            << CloudReply::json(Json::parse(R"([{"id":"b","createdAt":"2025-07-01T08:15:00Z"},{"id":"a"}])")) << QStringList()
            << true;
        QTest::newRow("an object, not a list") << CloudReply::json(Json{{"contacts", Json::array()}}) << QStringList() << true;
        QTest::newRow("not JSON") << CloudReply::status(200, "[") << QStringList() << true;
    }
    void contactsList()
    {
        QFETCH(CloudReply, reply);
        QFETCH(QStringList, ids);
        QFETCH(bool, fails);
        m_f.answerAll(reply);
        ContactsRepository repo(m_f.http);
        if (fails)
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.list(site)));
        else
            QCOMPARE(idsOf(await(repo.list(site))), ids);
    }

    void waLists_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<int>("conversations");  // -1: fails
        QTest::addColumn<int>("messages");
        const char *at = "2025-01-10T11:00:00Z";
        QTest::newRow("both lists") << CloudReply::json(Json{
                                           {"conversations", {{{"id", "w1"}, {"lastMessageAt", at}}}},
                                           {"messages", {{{"id", "m1"}, {"createdAt", at}}, {{"id", "m2"}, {"createdAt", at}}}}})
                                    << 1 << 2;
        QTest::newRow("empty body") << CloudReply::status(200) << 0 << 0;
        QTest::newRow("null keys") << CloudReply::json(Json{{"conversations", nullptr}, {"messages", nullptr}}) << 0 << 0;
        QTest::newRow("not lists") << CloudReply::json(Json{{"conversations", "w1"}, {"messages", 3}}) << -1 << -1;
        QTest::newRow("elements not objects") << CloudReply::json(Json{{"conversations", {1}}, {"messages", {"m1"}}}) << -1 << -1;
        QTest::newRow("the body a list") << CloudReply::json(Json::array()) << -1 << -1;
    }
    void waLists()
    {
        QFETCH(CloudReply, reply);
        QFETCH(int, conversations);
        QFETCH(int, messages);
        m_f.answerAll(reply);
        WaRepository repo(m_f.http);
        if (conversations < 0)
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.conversations(site)));
        else
            QCOMPARE(await(repo.conversations(site)).size(), conversations);
        if (messages < 0)
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.messages(site, "w1")));
        else
            QCOMPARE(await(repo.messages(site, "w1")).size(), messages);
    }
};

QTEST_GUILESS_MAIN(TestContactsWaRepository)
#include "tst_contacts_wa_repository.moc"
