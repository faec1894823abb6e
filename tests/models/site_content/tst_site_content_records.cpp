// News items and trip sheets: JSON inputs to fields and getters, the timestamps and numbers
// that are forgiven, the types that are not, and the category table.
#include "models/news_item.h"
#include "models/trip.h"

#include "../record_fields.h"

#include <QTest>

#include <limits>

using namespace qv;
using namespace qv::test;

namespace {

const QVariant null;

QDateTime local(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime); }

}  // namespace

class TestSiteContentRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void news_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("only the id: a draft news item")
            << QByteArray(R"({"id":"n1"})")
            << QVariantMap{{"id", "n1"},       {"kind", "news"}, {"status", "draft"}, {"title", ""},       {"body", ""},
                           {"startsAt", null}, {"endsAt", null}, {"location", null},  {"expiresAt", null}, {"isEvent", false}};
        QTest::newRow("an event, times in local time")
            << QByteArray(R"({"id":"e1","kind":"event","status":"published","title":"Sagra","body":"In piazza",
                          "startsAt":"2025-07-01T16:00:00Z","endsAt":"2025-07-01T20:00:00+02:00","location":"Piazza Grande",
                          "photo":"sagra.jpg","publishedAt":"2025-06-01T08:00:00Z"})")
            << QVariantMap{{"kind", "event"},
                           {"status", "published"},
                           {"title", "Sagra"},
                           {"body", "In piazza"},
                           {"startsAt", local(2025, 7, 1, 18, 0)},
                           {"endsAt", local(2025, 7, 1, 20, 0)},
                           {"location", "Piazza Grande"},
                           {"isEvent", true}};
        QTest::newRow("unparsable start stays null") << QByteArray(R"({"id":"e","kind":"event","startsAt":"sabato sera"})")
                                                     << QVariantMap{{"startsAt", null}, {"isEvent", true}};
        QTest::newRow("expiry as a day: local midnight")
            << QByteArray(R"({"id":"n","expiresAt":"2025-03-31"})") << QVariantMap{{"expiresAt", local(2025, 3, 31, 0, 0)}};
        QTest::newRow("unknown status kept as it came")
            << QByteArray(R"({"id":"n","status":"scheduled","kind":"promo"})")
            << QVariantMap{{"status", "scheduled"}, {"kind", "promo"}, {"isEvent", false}};
        QTest::newRow("publishedAt unparsable is forgiven")
            << QByteArray(R"({"id":"n","publishedAt":"ieri"})") << QVariantMap{{"id", "n"}};
        QTest::newRow("nulls are absent") << QByteArray(R"({"id":"n","kind":null,"title":null,"location":null,"endsAt":null})")
                                          << QVariantMap{{"kind", "news"}, {"title", ""}, {"location", null}, {"endsAt", null}};
    }
    void news()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(NewsItem::fromJson(parsed(json)), fields);
    }

    void newsFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no id") << QByteArray(R"({"title":"x"})");
        QTest::newRow("id a number") << QByteArray(R"({"id":12})");
        QTest::newRow("startsAt a number") << QByteArray(R"({"id":"e","startsAt":1719849600})");
        QTest::newRow("expiresAt an object") << QByteArray(R"({"id":"n","expiresAt":{}})");
        QTest::newRow("location a number") << QByteArray(R"({"id":"n","location":3})");
        QTest::newRow("title a flag") << QByteArray(R"({"id":"n","title":true})");
        QTest::newRow("photo a list") << QByteArray(R"({"id":"n","photo":[]})");
        QTest::newRow("publishedAt a number") << QByteArray(R"({"id":"n","publishedAt":5})");
    }
    void newsFails()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, NewsItem::fromJson(parsed(json)));
    }

    void trip_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("only the id")
            << QByteArray(R"({"id":"t1"})")
            << QVariantMap{{"id", "t1"},          {"status", "draft"},      {"source", "manual"},   {"title", ""},
                           {"destination", null}, {"country", null},        {"category", "altro"},  {"summary", null},
                           {"description", null}, {"priceFromCents", null}, {"durationDays", null}, {"departureCity", null},
                           {"period", null},      {"isPublished", false},   {"isProcessing", false}};
        QTest::newRow("everything")
            << QByteArray(R"({"id":"t2","status":"published","source":"manual","title":"Lisbona","destination":"Lisbona",
                          "country":"Portogallo","category":"citta","summary":"Tre giorni","description":"Volo e hotel",
                          "priceFromCents":49900,"durationDays":3,"departureCity":"Roma","period":"Primavera","currency":"EUR"})")
            << QVariantMap{{"status", "published"},         {"title", "Lisbona"},      {"destination", "Lisbona"},
                           {"country", "Portogallo"},       {"category", "citta"},     {"summary", "Tre giorni"},
                           {"description", "Volo e hotel"}, {"priceFromCents", 49900}, {"durationDays", 3},
                           {"departureCity", "Roma"},       {"period", "Primavera"},   {"isPublished", true}};
        QTest::newRow("price a real: truncated")
            << QByteArray(R"({"id":"t","priceFromCents":150000.9})") << QVariantMap{{"priceFromCents", 150000}};
        QTest::newRow("price a text holding an integer")
            << QByteArray(R"({"id":"t","priceFromCents":"150000"})") << QVariantMap{{"priceFromCents", 150000}};
        QTest::newRow("price a text that is no integer")
            << QByteArray(R"({"id":"t","priceFromCents":"da 1500"})") << QVariantMap{{"priceFromCents", null}};
        QTest::newRow("price true") << QByteArray(R"({"id":"t","priceFromCents":true})") << QVariantMap{{"priceFromCents", null}};
        QTest::newRow("days a list") << QByteArray(R"({"id":"t","durationDays":[3]})") << QVariantMap{{"durationDays", null}};
        QTest::newRow("days a decimal text")
            << QByteArray(R"({"id":"t","durationDays":"3.5"})") << QVariantMap{{"durationDays", null}};
        QTest::newRow("days a huge unsigned: clamped") << QByteArray(R"({"id":"t","durationDays":18446744073709551615})")
                                                       << QVariantMap{{"durationDays", std::numeric_limits<qint64>::max()}};
        QTest::newRow("still being written from a PDF")
            << QByteArray("{\"id\":\"t\",\"source\":\"ai-pdf\",\"title\":\"Viaggio in elaborazione\xe2\x80\xa6\"}")
            << QVariantMap{{"isProcessing", true}};
        QTest::newRow("same title written by hand")
            << QByteArray("{\"id\":\"t\",\"title\":\"Viaggio in elaborazione\xe2\x80\xa6\"}")
            << QVariantMap{{"isProcessing", false}};
        QTest::newRow("three dots are not the ellipsis")
            << QByteArray(R"({"id":"t","source":"ai-pdf","title":"Viaggio in elaborazione..."})")
            << QVariantMap{{"isProcessing", false}};
        QTest::newRow("unknown words kept") << QByteArray(R"({"id":"t","status":"archived","source":"import","category":"sci"})")
                                            << QVariantMap{{"status", "archived"},
                                                           {"source", "import"},
                                                           {"category", "sci"},
                                                           {"isPublished", false}};
    }
    void trip()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(Trip::fromJson(parsed(json)), fields);
    }

    void tripFails()
    {
        for (const char *bad : {R"({})", R"({"id":7})", R"({"id":"t","title":1})", R"({"id":"t","destination":2})",
                                R"({"id":"t","category":[]})", R"({"id":"t","currency":978})", R"({"id":"t","period":{}})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, Trip::fromJson(parsed(bad)));
    }

    void categories_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("citta") << "citta" << QString::fromUtf8("Città d'arte");
        QTest::newRow("benessere") << "benessere"
                                   << "Benessere e terme";
        QTest::newRow("altro") << "altro"
                               << "Altro";
        QTest::newRow("capital letter") << "Citta"
                                        << "Altro";
        QTest::newRow("empty") << ""
                               << "Altro";
        QTest::newRow("unknown") << "sci"
                                 << "Altro";
    }
    void categories()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(tripCategoryLabel(key), label);
    }

    void categoryTableInTheEditorsOrder()
    {
        QStringList keys;
        for (const TripCategory &c : tripCategories())
            keys << c.key;
        QCOMPARE(keys,
                 (QStringList{"mare", "montagna", "citta", "crociera", "tour", "avventura", "benessere", "natura", "eventi",
                              "altro"}));
    }
};

QTEST_GUILESS_MAIN(TestSiteContentRecords)
#include "tst_site_content_records.moc"
