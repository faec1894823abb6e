// Mail records: defaults, strict flags, dates kept in the zone of their text (a bad date is the
// moment of reading), and the shapes that fail a whole message.
#include "models/mail.h"

#include "base/clock.h"

#include "../record_fields.h"

#include <QTest>

using namespace qv;
using qv::test::parsed;

namespace {

const QVariant null;
const QDateTime readAt(QDate(2025, 5, 2), QTime(7, 45), Qt::UTC);

}  // namespace

class TestMailRecords : public QObject {
    Q_OBJECT
public:

private Q_SLOTS:
    void mailbox_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("required only: defaults")
            << QByteArray(R"({"id":"b1","address":"info@bar.it","siteId":"s1"})")
            << QVariantMap{{"id", "b1"},        {"address", "info@bar.it"}, {"siteId", "s1"}, {"siteName", ""},
                           {"scope", "shared"}, {"status", "active"},       {"active", true}};
        QTest::newRow("personal, suspended")
            << QByteArray(
                   R"({"id":"b2","address":"anna@bar.it","siteId":"s1","siteName":"Bar Roma","scope":"personal","status":"suspended"})")
            << QVariantMap{{"siteName", "Bar Roma"}, {"scope", "personal"}, {"status", "suspended"}, {"active", false}};
    }
    void mailbox()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(MailBox::fromJson(parsed(json)), fields);
    }

    void required_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("kind");  // 0 mailbox, 1 folder, 2 message, 3 attachment
        QTest::newRow("mailbox without address") << QByteArray(R"({"id":"b","siteId":"s"})") << 0;
        QTest::newRow("mailbox with a numeric address") << QByteArray(R"({"id":"b","siteId":"s","address":5})") << 0;
        QTest::newRow("mailbox without site") << QByteArray(R"({"id":"b","address":"a@b.it"})") << 0;
        QTest::newRow("folder without path") << QByteArray(R"({"name":"Posta"})") << 1;
        QTest::newRow("folder with a null name") << QByteArray(R"({"path":"INBOX","name":null})") << 1;
        QTest::newRow("folder unseen a text") << QByteArray(R"({"path":"INBOX","name":"Posta","unseen":"3"})") << 1;
        QTest::newRow("message without uid") << QByteArray(R"({"subject":"x"})") << 2;
        QTest::newRow("message uid a text") << QByteArray(R"({"uid":"7"})") << 2;
        QTest::newRow("an attachment without index") << QByteArray(R"({"uid":7,"attachments":[{"filename":"a.pdf"}]})") << 2;
        QTest::newRow("an attachment not an object") << QByteArray(R"({"uid":7,"attachments":["a.pdf"]})") << 2;
        QTest::newRow("a recipient not an object") << QByteArray(R"({"uid":7,"to":["a@b.it"]})") << 2;
        QTest::newRow("a recipient's address a number") << QByteArray(R"({"uid":7,"cc":[{"address":1}]})") << 2;
        QTest::newRow("from a text") << QByteArray(R"({"uid":7,"from":"a@b.it"})") << 2;
        QTest::newRow("html a number") << QByteArray(R"({"uid":7,"html":1})") << 2;
        QTest::newRow("attachment size a text") << QByteArray(R"({"index":0,"size":"1 kB"})") << 3;
        QTest::newRow("attachment type a number") << QByteArray(R"({"index":0,"contentType":1})") << 3;
        QTest::newRow("attachment index a text") << QByteArray(R"({"index":"0"})") << 3;
    }
    void required()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, kind);
        const Json j = parsed(json);
        switch (kind) {
        case 0: QVERIFY_THROWS_EXCEPTION(FormatError, MailBox::fromJson(j)); break;
        case 1: QVERIFY_THROWS_EXCEPTION(FormatError, MailFolder::fromJson(j)); break;
        case 2: QVERIFY_THROWS_EXCEPTION(FormatError, MailMessage::fromJson(j)); break;
        default: QVERIFY_THROWS_EXCEPTION(FormatError, MailAttachment::fromJson(j)); break;
        }
    }

    void folder()
    {
        QCOMPARE_FIELDS(MailFolder::fromJson(parsed(R"({"path":"INBOX.Sent","name":"Inviata","unseen":4.7})")),
                        (QVariantMap{{"path", "INBOX.Sent"}, {"name", "Inviata"}, {"unseen", 4}}));
        QCOMPARE(MailFolder::fromJson(parsed(R"({"path":"INBOX","name":"Posta"})")).unseen(), 0);
    }

    void row_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("fromLabel");
        QTest::newRow("uid only: defaults") << QByteArray(R"({"uid":12.9})") << QVariantMap{{"uid", 12},
                                                                                            {"subject", "(senza oggetto)"},
                                                                                            {"date", readAt},
                                                                                            {"seen", false},
                                                                                            {"flagged", false},
                                                                                            {"snippet", null},
                                                                                            {"hasAttachments", false}}
                                            << QString();
        QTest::newRow("everything")
            << QByteArray(R"({"uid":3,"subject":"Prenotazione","from":{"name":"Anna","address":"a@x.it"},"seen":true,
                          "flagged":true,"snippet":"Buongiorno","hasAttachments":true,"date":"2025-05-01T09:00:00Z"})")
            << QVariantMap{{"subject", "Prenotazione"},
                           {"seen", true},
                           {"flagged", true},
                           {"snippet", "Buongiorno"},
                           {"hasAttachments", true}}
            << "Anna";
        QTest::newRow("flags only for the boolean true")
            << QByteArray(R"({"uid":3,"seen":"true","flagged":1,"hasAttachments":{}})")
            << QVariantMap{{"seen", false}, {"flagged", false}, {"hasAttachments", false}} << QString();
        QTest::newRow("a sender without name shows the address")
            << QByteArray(R"({"uid":3,"from":{"address":"a@x.it","name":null}})") << QVariantMap{} << "a@x.it";
    }
    void row()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, fromLabel);
        const auto row = MailMessageMeta::fromJson(parsed(json), ManualClock(readAt));
        QCOMPARE_FIELDS(row, fields);
        QCOMPARE(row.from().label(), fromLabel);
    }

    void dates_data()
    {
        QTest::addColumn<QByteArray>("date");  // the JSON value
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<int>("zone");
        QTest::newRow("Z: UTC, its own hour")
            << QByteArray(R"("2025-05-01T09:00:00Z")") << QDateTime(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC) << int(Qt::UTC);
        QTest::newRow("offset: the UTC instant")
            << QByteArray(R"("2025-05-01T11:00:00+02:00")") << QDateTime(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC) << int(Qt::UTC);
        QTest::newRow("no zone: local time") << QByteArray(R"("2025-05-01T11:00:00")")
                                             << QDateTime(QDate(2025, 5, 1), QTime(11, 0), Qt::LocalTime) << int(Qt::LocalTime);
        QTest::newRow("not ISO: the moment of reading")
            << QByteArray(R"("1 maggio")") << readAt.toLocalTime() << int(Qt::LocalTime);
        QTest::newRow("a number: the moment of reading")
            << QByteArray("1746090000") << readAt.toLocalTime() << int(Qt::LocalTime);
        QTest::newRow("null: the moment of reading") << QByteArray("null") << readAt.toLocalTime() << int(Qt::LocalTime);
    }
    void dates()
    {
        QFETCH(QByteArray, date);
        QFETCH(QDateTime, expected);
        QFETCH(int, zone);
        const Json json = parsed("{\"uid\":1,\"date\":" + date + "}");
        for (const QDateTime &got : {MailMessageMeta::fromJson(json, ManualClock(readAt)).date(),
                                     MailMessage::fromJson(json, ManualClock(readAt)).date()}) {
            QCOMPARE(got, expected);
            QCOMPARE(int(got.timeSpec()), zone);
            QCOMPARE(got.time(), expected.time());  // the hour as the text states it
        }
    }

    void message()
    {
        const auto m = MailMessage::fromJson(parsed(R"({"uid":44,"subject":"Fattura","flagged":true,"html":"<p>Ciao</p>",
            "text":"Ciao","from":{"name":"Studio","address":"s@x.it"},"to":[{"name":"Bar","address":"info@bar.it"}],"cc":[],
            "attachments":[{"index":0,"filename":"fattura.pdf","size":2048,"contentType":"application/pdf"},{"index":1}]})"));
        QCOMPARE_FIELDS(
            m, (QVariantMap{{"uid", 44}, {"subject", "Fattura"}, {"flagged", true}, {"html", "<p>Ciao</p>"}, {"text", "Ciao"}}));
        QCOMPARE(m.from().label(), QStringLiteral("Studio"));
        QCOMPARE(m.attachments().size(), 2);
        QCOMPARE(m.attachments()[0].filename(), QStringLiteral("fattura.pdf"));
        QCOMPARE(m.attachments()[1].filename(), QStringLiteral("allegato"));

        const auto bare = MailMessage::fromJson(parsed(R"({"uid":1})"));
        QCOMPARE_FIELDS(bare,
                        (QVariantMap{{"subject", "(senza oggetto)"},
                                     {"flagged", false},
                                     {"html", null},
                                     {"text", null},
                                     {"attachments", QVariantList()}}));
        QCOMPARE(bare.from().label(), QString());
    }

    void listAndSuggestions()
    {
        const auto page = MailMessageList::fromJson(parsed(R"({"folder":"INBOX","total":120,"messages":[{"uid":2},{"uid":1}]})"));
        QCOMPARE(page.messages().size(), 2);
        QCOMPARE(page.messages()[0].uid(), 2);
        QVERIFY(MailMessageList::fromJson(parsed(R"({"messages":null})")).messages().isEmpty());
        for (const char *bad : {R"({"folder":1})", R"({"total":"120"})", R"({"messages":[{"uid":1},3]})", R"({"messages":{}})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, MailMessageList::fromJson(parsed(bad)));

        QCOMPARE_FIELDS(MailContactSuggestion::fromJson(parsed("{}")),
                        (QVariantMap{{"email", ""}, {"name", null}, {"source", "mailbox"}}));
        QCOMPARE_FIELDS(MailContactSuggestion::fromJson(parsed(R"({"email":"a@x.it","name":"Anna","source":"crm"})")),
                        (QVariantMap{{"email", "a@x.it"}, {"name", "Anna"}, {"source", "crm"}}));
        QVERIFY_THROWS_EXCEPTION(FormatError, MailContactSuggestion::fromJson(parsed(R"({"email":["a@x.it"]})")));
    }
};

QTEST_GUILESS_MAIN(TestMailRecords)
#include "tst_mail_records.moc"
