// The assistant's conversation: JSON inputs to fields and getters, who wrote a message, the
// button it offers (a confirmation or a module to look at), whether an answer is awaited, and the wrong types that fail.
#include "models/assist.h"

#include "../record_fields.h"

#include <QTest>

using namespace qv;
using namespace qv::test;

namespace {

// What a message offers, as the table writes it.
enum class Offer { none, confirm, module };

QByteArray msgJson(const QByteArray &more)
{
    return R"({"id":"m","createdAt":"2025-03-03T09:00:00Z")" + (more.isEmpty() ? QByteArray() : "," + more) + "}";
}

}  // namespace

Q_DECLARE_METATYPE(Offer)

class TestAssistRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void message_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<Offer>("offer");
        QTest::newRow("no author: the assistant's")
            << msgJson({})
            << QVariantMap{{"id", "m"}, {"author", "ai"}, {"body", ""}, {"kind", "text"}, {"moduleId", ""}, {"isUser", false},
                           {"isOperator", false}}
            << Offer::none;
        QTest::newRow("the user's")
            << msgJson(R"("author":"user","body":"Cambia gli orari")")
            << QVariantMap{{"author", "user"}, {"body", "Cambia gli orari"}, {"isUser", true}, {"isOperator", false}} << Offer::none;
        QTest::newRow("an operator's, not the user's")
            << msgJson(R"("author":"admin")") << QVariantMap{{"isUser", false}, {"isOperator", true}} << Offer::none;
        QTest::newRow("the assistant asks to confirm") << msgJson(R"("author":"ai","kind":"confirm_edit","body":"Procedo?")")
                                                       << QVariantMap{{"kind", "confirm_edit"}} << Offer::confirm;
        QTest::newRow("confirm_edit by the user offers nothing")
            << msgJson(R"("author":"user","kind":"confirm_edit")") << QVariantMap{{"isUser", true}} << Offer::none;
        QTest::newRow("confirm_edit by an operator offers nothing")
            << msgJson(R"("author":"admin","kind":"confirm_edit")") << QVariantMap{{"isOperator", true}} << Offer::none;
        QTest::newRow("the assistant suggests a module")
            << msgJson(R"("kind":"module_suggestion","meta":{"moduleId":"prenotazioni"})")
            << QVariantMap{{"kind", "module_suggestion"}, {"moduleId", "prenotazioni"}} << Offer::module;
        QTest::newRow("a module suggestion without its module offers nothing")
            << msgJson(R"("kind":"module_suggestion")") << QVariantMap{{"moduleId", ""}} << Offer::none;
        QTest::newRow("a module suggestion naming an empty module offers nothing")
            << msgJson(R"("kind":"module_suggestion","meta":{"moduleId":""})") << QVariantMap{{"moduleId", ""}} << Offer::none;
        QTest::newRow("a module suggestion by an operator offers nothing")
            << msgJson(R"("author":"admin","kind":"module_suggestion","meta":{"moduleId":"shop"})")
            << QVariantMap{{"moduleId", "shop"}} << Offer::none;
        QTest::newRow("a module named on a plain text offers nothing")
            << msgJson(R"("meta":{"moduleId":"shop"})") << QVariantMap{{"kind", "text"}, {"moduleId", "shop"}} << Offer::none;
        QTest::newRow("unknown author kept")
            << msgJson(R"("author":"bot","kind":"card")")
            << QVariantMap{{"author", "bot"}, {"kind", "card"}, {"isUser", false}, {"isOperator", false}} << Offer::none;
        QTest::newRow("createdAt without a zone")
            << msgJson(R"("createdAt":"2025-03-03 10:00")") << QVariantMap{{"author", "ai"}} << Offer::none;
    }
    void message()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QFETCH(Offer, offer);
        const auto m = AssistMessage::fromJson(parsed(json));
        QCOMPARE_FIELDS(m, fields);
        const auto action = m.action();
        QCOMPARE(action.has_value(), offer != Offer::none);
        if (action)
            QCOMPARE(*action == AssistAction::confirm ? Offer::confirm : Offer::module, offer);
    }

    void meta()
    {
        const auto m = AssistMessage::fromJson(
            parsed(msgJson(R"("meta":{"attachments":[{"name":"menu.pdf","mime":"application/pdf","kind":"pdf"},
            {"name":"sala.jpg","mime":"image/jpeg"}],"articles":[{"title":"Orari","url":"https:\/\/aiuto.example\/orari","slug":"orari"},{}]})")));
        QCOMPARE(m.attachments().size(), 2);
        QCOMPARE_FIELDS(m.attachments()[0],
                        (QVariantMap{{"name", "menu.pdf"}, {"mime", "application/pdf"}, {"kind", "pdf"}, {"isImage", false}}));
        QCOMPARE_FIELDS(m.attachments()[1], (QVariantMap{{"kind", "image"}, {"isImage", true}}));  // no kind: a picture
        QCOMPARE(m.articles().size(), 2);
        QCOMPARE_FIELDS(m.articles()[0], (QVariantMap{{"title", "Orari"}, {"url", "https://aiuto.example/orari"}}));
        QCOMPARE_FIELDS(m.articles()[1], (QVariantMap{{"title", ""}, {"url", ""}}));
        QCOMPARE(dumpJson(m.attachments()[1].toJson()), QByteArray(R"({"name":"sala.jpg","mime":"image/jpeg","kind":"image"})"));
        QVERIFY(AssistMessage::fromJson(parsed(msgJson(R"("meta":null)"))).attachments().isEmpty());
    }

    void messageFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no createdAt") << QByteArray(R"({"id":"m"})");
        QTest::newRow("createdAt unparsable") << msgJson(R"("createdAt":"poco fa")");
        QTest::newRow("createdAt a number") << msgJson(R"("createdAt":1741000000)");
        QTest::newRow("no id") << QByteArray(R"({"createdAt":"2025-03-03T09:00:00Z"})");
        QTest::newRow("id a number") << QByteArray(R"({"id":4,"createdAt":"2025-03-03T09:00:00Z"})");
        QTest::newRow("author a number") << msgJson(R"("author":1)");
        QTest::newRow("body a list") << msgJson(R"("body":["a"])");
        QTest::newRow("meta a text") << msgJson(R"("meta":"x")");
        QTest::newRow("attachments an object") << msgJson(R"("meta":{"attachments":{}})");
        QTest::newRow("attachment not an object") << msgJson(R"("meta":{"attachments":["a.pdf"]})");
        QTest::newRow("attachment kind a flag") << msgJson(R"("meta":{"attachments":[{"kind":true}]})");
        QTest::newRow("article url a number") << msgJson(R"("meta":{"articles":[{"url":3}]})");
        QTest::newRow("article slug a number") << msgJson(R"("meta":{"articles":[{"slug":3}]})");
        QTest::newRow("moduleId a number") << msgJson(R"("meta":{"moduleId":7})");
    }
    void messageFails()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, AssistMessage::fromJson(parsed(json)));
    }

    void thread_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("messages");
        QTest::addColumn<bool>("awaiting");
        const QByteArray user = msgJson(R"("author":"user")"), ai = msgJson({});
        QTest::newRow("empty: not awaiting") << QByteArray(R"({"id":"t"})") << 0 << false;
        QTest::newRow("messages null") << QByteArray(R"({"id":"t","messages":null,"status":"open"})") << 0 << false;
        QTest::newRow("the user wrote last") << "{\"id\":\"t\",\"messages\":[" + ai + "," + user + "]}" << 2 << true;
        QTest::newRow("the answer arrived") << "{\"id\":\"t\",\"messages\":[" + user + "," + ai + "]}" << 2 << false;
        QTest::newRow("an operator answered")
            << "{\"id\":\"t\",\"messages\":[" + user + "," + msgJson(R"("author":"admin")") + "]}" << 2 << false;
    }
    void thread()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, messages);
        QFETCH(bool, awaiting);
        const auto t = AssistThread::fromJson(parsed(json));
        QCOMPARE(t.messages().size(), messages);
        QCOMPARE_FIELDS(t, (QVariantMap{{"awaitingReply", awaiting}}));
    }

    void threadFails()
    {
        for (const QByteArray &bad : {QByteArray("{}"), QByteArray(R"({"id":1})"), QByteArray(R"({"id":"t","status":2})"),
                                      QByteArray(R"({"id":"t","messages":{}})"),
                                      // one message without its time fails the whole conversation
                                      "{\"id\":\"t\",\"messages\":[" + msgJson({}) + R"(,{"id":"m2"}]})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, AssistThread::fromJson(parsed(bad)));
    }
};

QTEST_GUILESS_MAIN(TestAssistRecords)
#include "tst_assist_records.moc"
