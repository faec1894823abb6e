// Customer cards, their reachable contact, and the card with its timeline.
#include "models/cliente.h"

#include "../local_time.h"
#include "../record_fields.h"

#include <QTest>

using namespace qv;
using qv::test::local;
using qv::test::parsed;

namespace {

const QVariant null;

const QByteArray cardBase = R"({"id":"c1","lastInteractionAt":"2025-03-01T17:00:00Z")";

}  // namespace

class TestClienteRecords : public QObject {
    Q_OBJECT
public:

private Q_SLOTS:
    void card_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("required only: defaults")
            << QByteArray(cardBase + "}")
            << QVariantMap{{"id", "c1"},          {"name", ""},    {"phone", null},
                           {"email", null},       {"note", null},  {"bookings", 0},
                           {"chats", 0},          {"contacts", 0}, {"lastInteractionAt", local(2025, 3, 1, 18)},
                           {"recapito", "\u2014"}};
        QTest::newRow("everything, ignored keys read")
            << QByteArray(cardBase + R"(,"name":"Maria Rossi","phone":"393331234567","email":"m@r.it","note":"allergica",
                          "counts":{"bookings":3,"chats":2.7,"contacts":1},"tags":["vip"],"source":"whatsapp"})")
            << QVariantMap{{"name", "Maria Rossi"}, {"phone", "393331234567"},
                           {"email", "m@r.it"},     {"note", "allergica"},
                           {"bookings", 3},         {"chats", 2},
                           {"contacts", 1},         {"recapito", "+393331234567"}};
        QTest::newRow("a fresh card without lastInteractionAt")
            << QByteArray(R"({"id":"c2","name":"Nuovo"})") << QVariantMap{{"lastInteractionAt", null}, {"name", "Nuovo"}};
        QTest::newRow("null lastInteractionAt")
            << QByteArray(R"({"id":"c2","lastInteractionAt":null})") << QVariantMap{{"lastInteractionAt", null}};
        QTest::newRow("recapito: a phone with its own plus keeps one")
            << QByteArray(cardBase + R"(,"phone":"+39333","email":"m@r.it"})") << QVariantMap{{"recapito", "+39333"}};
        QTest::newRow("recapito: empty phone, e-mail")
            << QByteArray(cardBase + R"(,"phone":"","email":"m@r.it"})") << QVariantMap{{"recapito", "m@r.it"}};
        QTest::newRow("recapito: no phone, empty e-mail")
            << QByteArray(cardBase + R"(,"email":""})") << QVariantMap{{"recapito", ""}};
        QTest::newRow("recapito: empty phone, no e-mail")
            << QByteArray(cardBase + R"(,"phone":""})") << QVariantMap{{"recapito", "\u2014"}};
    }
    void card()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(ClienteRow::fromJson(parsed(json)), fields);
    }

    void cardFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no id") << QByteArray(R"({"lastInteractionAt":"2025-03-01T17:00:00Z"})");
        QTest::newRow("lastInteractionAt not ISO") << QByteArray(R"({"id":"c","lastInteractionAt":"1 marzo"})");
        QTest::newRow("lastInteractionAt a number") << QByteArray(R"({"id":"c","lastInteractionAt":1740848400})");
        QTest::newRow("a tag a number") << QByteArray(cardBase + R"(,"tags":["vip",1]})");
        QTest::newRow("counts a list") << QByteArray(cardBase + R"(,"counts":[1,2,3]})");
        QTest::newRow("a count a text") << QByteArray(cardBase + R"(,"counts":{"chats":"2"}})");
        QTest::newRow("phone a number") << QByteArray(cardBase + R"(,"phone":39333})");
        QTest::newRow("source a flag") << QByteArray(cardBase + R"(,"source":true})");
    }
    void cardFails()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, ClienteRow::fromJson(parsed(json)));
    }

    void detail()
    {
        const auto d = ClienteDetail::fromJson(parsed("{\"customer\":" + cardBase + R"(,"name":"Maria"},"timeline":[
            {"kind":"booking","at":"2025-03-01T17:00:00Z","title":"Taglio","subtitle":"Confermata","status":"confirmed"},
            {"at":"2025-02-01T09:30:00+01:00"},
            {"kind":"sms","at":"2025-01-01T00:00:00Z"}]})"));
        QCOMPARE(d.customer().name(), QStringLiteral("Maria"));
        QCOMPARE(d.timeline().size(), 3);
        QCOMPARE_FIELDS(
            d.timeline()[0],
            (QVariantMap{{"kind", "booking"}, {"at", local(2025, 3, 1, 18)}, {"title", "Taglio"}, {"subtitle", "Confermata"}}));
        QCOMPARE_FIELDS(d.timeline()[1],
                        (QVariantMap{{"kind", "contact"}, {"at", local(2025, 2, 1, 9, 30)}, {"title", ""}, {"subtitle", null}}));
        QCOMPARE(d.timeline()[1].at().timeSpec(), Qt::LocalTime);
        QCOMPARE(d.timeline()[2].kind(), QStringLiteral("sms"));  // kept; the tile shows it as a contact
        QVERIFY(ClienteDetail::fromJson(parsed("{\"customer\":" + cardBase + "}}")).timeline().isEmpty());

        for (const QByteArray &bad :
             {QByteArray(R"({"timeline":[]})"), QByteArray(R"({"customer":null})"), QByteArray(R"({"customer":"c1"})"),
              QByteArray(R"({"customer":{"name":"x"}})"), "{\"customer\":" + cardBase + R"(},"timeline":[{"kind":"booking"}]})",
              "{\"customer\":" + cardBase + R"(},"timeline":["x"]})",
              "{\"customer\":" + cardBase + R"(},"timeline":[{"at":"2025-03-01T17:00:00Z","status":1}]})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, ClienteDetail::fromJson(parsed(bad)));
    }
};

QTEST_GUILESS_MAIN(TestClienteRecords)
#include "tst_cliente_records.moc"
