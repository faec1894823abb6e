// The mail REST client against FakeCloud: every operation under the mailbox's own site, mailbox
// and folder as encoded segments or query values, query parameters in their order, bodies in
// their key order, and answers read back, empty or malformed.
#include "data/mail_repository.h"

#include "../rest_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

MailBox box(const char *site, const char *id)
{
    return MailBox::fromJson(Json{{"id", id}, {"address", "info@bar.it"}, {"siteId", site}});
}

// A mailbox whose ids need encoding.
const MailBox shared = box("sede/1", "info bar");
const QString B = QStringLiteral("/api/me/sites/sede%2F1/mail/boxes/info%20bar");

}  // namespace

Q_DECLARE_METATYPE(qv::test::WireCall<qv::MailRepository>)
Q_DECLARE_METATYPE(qv::test::CloudReply)

class TestMailRepository : public QObject {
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
        using Call = WireCall<MailRepository>;
        wireColumns<MailRepository>();
        QTest::newRow("myMailboxes") << Call([](MailRepository &r) { return discard(r.myMailboxes()); }) << QByteArray("GET")
                                     << QStringLiteral("/api/me/mailboxes") << QByteArray() << QByteArray();
        QTest::newRow("folders") << Call([](MailRepository &r) { return discard(r.folders(shared)); }) << QByteArray("GET")
                                 << B + "/folders" << QByteArray() << QByteArray();
        QTest::newRow("messages: no query") << Call([](MailRepository &r) {
            return discard(r.messages(shared, "INBOX", "subject", std::nullopt));
        }) << QByteArray("GET") << B + "/messages"
                                            << QByteArray("folder=INBOX&page=1") << QByteArray();
        QTest::newRow("messages: blank query sends neither q nor field")
            << Call([](MailRepository &r) { return discard(r.messages(shared, "INBOX", "from", QStringLiteral("   "))); })
            << QByteArray("GET") << B + "/messages" << QByteArray("folder=INBOX&page=1") << QByteArray();
        QTest::newRow("messages: query trimmed, field after it, plus encoded")
            << Call([](MailRepository &r) {
                   return discard(r.messages(shared, "INBOX/Clienti & fornitori", "from", QStringLiteral("  anna+bar ")));
               })
            << QByteArray("GET") << B + "/messages"
            << QByteArray("folder=INBOX%2FClienti%20%26%20fornitori&page=1&q=anna%2Bbar&field=from") << QByteArray();
        QTest::newRow("messages: field all never sent")
            << Call([](MailRepository &r) { return discard(r.messages(shared, "INBOX", "all", QStringLiteral("fattura"))); })
            << QByteArray("GET") << B + "/messages" << QByteArray("folder=INBOX&page=1&q=fattura") << QByteArray();
        QTest::newRow("message") << Call([](MailRepository &r) { return discard(r.message(shared, "INBOX.Sent", 4021)); })
                                 << QByteArray("GET") << B + "/messages/4021" << QByteArray("folder=INBOX.Sent") << QByteArray();
        QTest::newRow("remove") << Call([](MailRepository &r) { return r.remove(shared, "INBOX", 7); }) << QByteArray("DELETE")
                                << B + "/messages/7" << QByteArray("folder=INBOX") << QByteArray();
        QTest::newRow("move: the archive action")
            << Call([](MailRepository &r) { return r.move(shared, "INBOX", 7); }) << QByteArray("POST") << B + "/messages/7/move"
            << QByteArray() << QByteArray(R"({"folder":"INBOX","target":"Archive"})");
        QTest::newRow("setFlagged off") << Call([](MailRepository &r) { return r.setFlagged(shared, "INBOX", 7, false); })
                                        << QByteArray("POST") << B + "/messages/7/flagged" << QByteArray()
                                        << QByteArray(R"({"folder":"INBOX","flagged":false})");
        QTest::newRow("setSeen") << Call([](MailRepository &r) { return r.setSeen(shared, "INBOX", 7); }) << QByteArray("POST")
                                 << B + "/messages/7/seen" << QByteArray() << QByteArray(R"({"folder":"INBOX","seen":true})");
        QTest::newRow("ai: mode alone") << Call([](MailRepository &r) { return discard(r.ai(shared, "write", {})); })
                                        << QByteArray("POST") << B + "/ai" << QByteArray() << QByteArray(R"({"mode":"write"})");
        QTest::newRow("ai: everything, in order")
            << Call([](MailRepository &r) {
                   return discard(
                       r.ai(shared, "translate", {.text = "Grazie", .instruction = "formale", .lang = "en", .quoted = "Salve"}));
               })
            << QByteArray("POST") << B + "/ai" << QByteArray()
            << QByteArray(R"({"mode":"translate","text":"Grazie","instruction":"formale","lang":"en","quoted":"Salve"})");
        QTest::newRow("ai: reply with the quoted text")
            << Call([](MailRepository &r) { return discard(r.ai(shared, "reply", {.instruction = "", .quoted = "Salve"})); })
            << QByteArray("POST") << B + "/ai" << QByteArray()
            << QByteArray(R"({"mode":"reply","instruction":"","quoted":"Salve"})");
        QTest::newRow("suggestContacts") << Call([](MailRepository &r) { return discard(r.suggestContacts(shared, "an+na")); })
                                         << QByteArray("GET") << B + "/contacts/suggest" << QByteArray("q=an%2Bna")
                                         << QByteArray();
        QTest::newRow("send") << Call([](MailRepository &r) {
            return r.send(shared, "Conferma", "A domani", {"a@x.it", "b@x.it"});
        }) << QByteArray("POST")
                              << B + "/send" << QByteArray()
                              << QByteArray(R"({"to":["a@x.it","b@x.it"],"subject":"Conferma","text":"A domani"})");
        QTest::newRow("forward") << Call([](MailRepository &r) {
            return r.forward(shared, "INBOX", 7, "Vedi sotto", {"a@x.it"});
        }) << QByteArray("POST") << B + "/messages/7/forward"
                                 << QByteArray() << QByteArray(R"({"folder":"INBOX","to":["a@x.it"],"text":"Vedi sotto"})");
    }
    void requests()
    {
        // Answers the reading operations accept: lists for the two lists, an object elsewhere.
        m_f.answerAll(CloudReply::json(Json{{"uid", 7}}));
        m_f.cloud->on("GET", "/api/me/mailboxes", CloudReply::json(Json::array()));
        m_f.cloud->on("GET", "/api/me/sites/*/mail/boxes/*/folders", CloudReply::json(Json::array()));
        checkWire<MailRepository>(m_f);
    }

    void eachBoxUnderItsOwnSite()
    {
        MailRepository repo(m_f.http);
        await(repo.setSeen(box("s1", "b1"), "INBOX", 1));
        await(repo.setSeen(box("s2", "b2"), "INBOX", 1));
        const auto sent = m_f.cloud->requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].rawPath, QByteArray("/api/me/sites/s1/mail/boxes/b1/messages/1/seen"));
        QCOMPARE(sent[1].rawPath, QByteArray("/api/me/sites/s2/mail/boxes/b2/messages/1/seen"));
    }

    void lists_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<int>("count");  // -1: fails with FormatError
        QTest::newRow("two boxes") << CloudReply::json(Json::parse(R"([{"id":"b1","address":"a@x.it","siteId":"s1"},
                                                {"id":"b2","address":"b@x.it","siteId":"s2","status":"suspended"}])"))
                                   << 2;
        QTest::newRow("empty body") << CloudReply::status(200) << 0;
        QTest::newRow("an object, not a list") << CloudReply::json(Json{{"mailboxes", Json::array()}}) << -1;
        QTest::newRow("an element not an object") << CloudReply::json(Json::array({"a@x.it"})) << -1;
        QTest::newRow("one box without site fails all")
            << CloudReply::json(Json::parse(R"([{"id":"b1","address":"a@x.it","siteId":"s1"},{"id":"b2","address":"b@x.it"}])"))
            << -1;
    }
    void lists()
    {
        QFETCH(CloudReply, reply);
        QFETCH(int, count);
        m_f.answerAll(reply);
        MailRepository repo(m_f.http);
        if (count < 0)
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.myMailboxes()));
        else
            QCOMPARE(await(repo.myMailboxes()).size(), count);
    }

    void answers()
    {
        MailRepository repo(m_f.http);
        m_f.answerAll(CloudReply::status(200));  // empty bodies
        QVERIFY(await(repo.folders(shared)).isEmpty());
        QVERIFY(await(repo.messages(shared, "INBOX", "all", std::nullopt)).messages().isEmpty());
        QVERIFY(await(repo.suggestContacts(shared, "a")).isEmpty());
        QCOMPARE(await(repo.ai(shared, "write", {})), (MailAiResult{"", ""}));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.message(shared, "INBOX", 1)));  // no uid

        m_f.answerAll(CloudReply::json(Json::parse(R"({"body":"Gentile cliente,","subject":null,
            "suggestions":[{"email":"a@x.it","source":"crm"}],"messages":[{"uid":3}],"uid":3,"subject2":1})")));
        QCOMPARE(await(repo.ai(shared, "write", {})), (MailAiResult{"Gentile cliente,", ""}));
        QCOMPARE(await(repo.suggestContacts(shared, "a")).size(), 1);
        QCOMPARE(await(repo.messages(shared, "INBOX", "all", std::nullopt)).messages().size(), 1);
        QCOMPARE(await(repo.message(shared, "INBOX", 3)).uid(), 3);
    }

    void malformedAnswers_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::newRow("a list") << CloudReply::json(Json::array({1, 2}));
        QTest::newRow("a text") << CloudReply::json("ok");
        QTest::newRow("not JSON") << CloudReply::status(200, "<html>");
        QTest::newRow("values of the wrong type")
            << CloudReply::json(Json{{"body", 1}, {"suggestions", "a@x.it"}, {"messages", {{"uid", 1}}}, {"uid", "3"}});
    }
    void malformedAnswers()
    {
        QFETCH(CloudReply, reply);
        m_f.answerAll(reply);
        MailRepository repo(m_f.http);
        QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.ai(shared, "write", {})));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.suggestContacts(shared, "a")));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.messages(shared, "INBOX", "all", std::nullopt)));
        QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.message(shared, "INBOX", 3)));
    }
};

QTEST_GUILESS_MAIN(TestMailRepository)
#include "tst_mail_repository.moc"
