// Contact-form requests with their status colours and labels, and WhatsApp conversations and
// messages.
#include "models/contact.h"
#include "models/wa.h"

#include "../local_time.h"
#include "../record_fields.h"

#include <QTest>

using namespace qv;
using qv::test::local;
using qv::test::parsed;

namespace {

const QVariant null;

const QByteArray request = R"({"id":"r1","createdAt":"2025-07-01T08:15:00Z")";
const QByteArray conversationBase = R"({"id":"w1","lastMessageAt":"2025-01-10T11:00:00Z")";

}  // namespace

class TestContactsWaRecords : public QObject {
    Q_OBJECT
public:

private Q_SLOTS:
    void statusUi_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<uint>("color");
        QTest::addColumn<QString>("label");
        QTest::newRow("new") << "new" << 0xFFF0B114u << "Da leggere";
        QTest::newRow("in_progress") << "in_progress" << 0xFF17337Fu << "In lavorazione";
        QTest::newRow("replied") << "replied" << 0xFF1D6B34u << "Risposto";
        QTest::newRow("closed") << "closed" << 0xFF57607Eu << "Chiuso";
        QTest::newRow("unknown word: itself, grey") << "archiviata" << 0xFF57607Eu << "archiviata";
        QTest::newRow("other case is another word") << "New" << 0xFF57607Eu << "New";
        QTest::newRow("empty word") << "" << 0xFF57607Eu << "";
    }
    void statusUi()
    {
        QFETCH(QString, status);
        QFETCH(uint, color);
        QFETCH(QString, label);
        QCOMPARE(contactStatusUi(status), StatusUi(color, label));
    }

    void contact_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("required only: defaults")
            << QByteArray(request + "}")
            << QVariantMap{{"id", "r1"},
                           {"name", ""},
                           {"email", null},
                           {"phone", null},
                           {"message", ""},
                           {"status", "new"},
                           {"note", null},
                           {"createdAt", local(2025, 7, 1, 10, 15)},
                           {"statusUi", QVariant::fromValue(StatusUi(0xFFF0B114, "Da leggere"))}};
        QTest::newRow("everything") << QByteArray(request +
                                                  R"(,"name":"Luca","email":"l@x.it","phone":"333","message":"Siete aperti?",
                          "status":"replied","note":"richiamato"})")
                                    << QVariantMap{{"name", "Luca"},      {"email", "l@x.it"},
                                                   {"phone", "333"},      {"message", "Siete aperti?"},
                                                   {"status", "replied"}, {"note", "richiamato"}};
        QTest::newRow("unknown status kept, shown grey")
            << QByteArray(request + R"(,"status":"spam"})")
            << QVariantMap{{"status", "spam"}, {"statusUi", QVariant::fromValue(StatusUi(0xFF57607E, "spam"))}};
    }
    void contact()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(ContactRow::fromJson(parsed(json)), fields);
    }

    void contactFails()
    {
        for (const char *bad :
             {R"({"id":"r"})", R"({"id":"r","createdAt":"1 luglio"})", R"({"createdAt":"2025-07-01T08:15:00Z"})",
              R"({"id":"r","createdAt":"2025-07-01T08:15:00Z","message":["x"]})",
              R"({"id":"r","createdAt":"2025-07-01T08:15:00Z","status":1})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, ContactRow::fromJson(parsed(bad)));
    }

    void conversation_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("required only: defaults")
            << QByteArray(conversationBase + "}") << QVariantMap{{"id", "w1"},
                                                                 {"contactPhone", ""},
                                                                 {"contactName", null},
                                                                 {"lastMessageAt", local(2025, 1, 10, 12)},
                                                                 {"unread", 0},
                                                                 {"lastMessageBody", null},
                                                                 {"lastMessageDirection", null},
                                                                 {"title", "+"}};
        QTest::newRow("named") << QByteArray(conversationBase + R"(,"contactPhone":"39333","contactName":"Anna","unread":2.9,
                          "lastMessage":{"body":"Grazie!","direction":"in"}})")
                               << QVariantMap{{"contactName", "Anna"},
                                              {"unread", 2},
                                              {"lastMessageBody", "Grazie!"},
                                              {"lastMessageDirection", "in"},
                                              {"title", "Anna"}};
        QTest::newRow("empty name: the phone")
            << QByteArray(conversationBase + R"(,"contactPhone":"39333","contactName":""})") << QVariantMap{{"title", "+39333"}};
        QTest::newRow("a phone with its own plus keeps one")
            << QByteArray(conversationBase + R"(,"contactPhone":"+39333"})") << QVariantMap{{"title", "+39333"}};
        QTest::newRow("null last message") << QByteArray(conversationBase + R"(,"lastMessage":null})")
                                           << QVariantMap{{"lastMessageBody", null}, {"lastMessageDirection", null}};
    }
    void conversation()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(WaConversation::fromJson(parsed(json)), fields);
    }

    void conversationFails()
    {
        for (const QByteArray &bad :
             {QByteArray(R"({"id":"w"})"), QByteArray(R"({"lastMessageAt":"2025-01-10T11:00:00Z"})"),
              conversationBase + R"(,"lastMessage":"ciao"})", conversationBase + R"(,"unread":"2"})",
              conversationBase + R"(,"lastMessage":{"body":3}})", conversationBase + R"(,"contactPhone":39333})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, WaConversation::fromJson(parsed(bad)));
    }

    void message_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("no direction: incoming")
            << QByteArray(R"({"id":"m1","createdAt":"2025-01-10T11:00:00Z"})")
            << QVariantMap{{"direction", "in"}, {"body", ""}, {"createdAt", local(2025, 1, 10, 12)}, {"outgoing", false}};
        QTest::newRow("outgoing") << QByteArray(R"({"id":"m2","createdAt":"2025-01-10T11:00:00Z","direction":"out","body":"Ok"})")
                                  << QVariantMap{{"direction", "out"}, {"body", "Ok"}, {"outgoing", true}};
        QTest::newRow("another word is not outgoing")
            << QByteArray(R"({"id":"m3","createdAt":"2025-01-10T11:00:00Z","direction":"OUT"})")
            << QVariantMap{{"outgoing", false}};
    }
    void message()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(WaMessage::fromJson(parsed(json)), fields);
    }

    void messageFails()
    {
        for (const char *bad :
             {R"({"createdAt":"2025-01-10T11:00:00Z"})", R"({"id":"m","createdAt":"ieri"})", R"({"id":"m"})",
              R"({"id":["m"],"createdAt":"2025-01-10T11:00:00Z"})", R"({"id":"m","createdAt":"2025-01-10T11:00:00Z","body":{}})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, WaMessage::fromJson(parsed(bad)));
    }
};

QTEST_GUILESS_MAIN(TestContactsWaRecords)
#include "tst_contacts_wa_records.moc"
