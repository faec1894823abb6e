// The phone line's records: JSON inputs to fields, the words of the configuration that never
// fail, the configuration written back in its key order, and the editor's working copy.
#include "models/voce.h"

#include "../record_fields.h"
#include "json_compare.h"

#include <QTest>

using namespace qv;
using namespace qv::test;

namespace {

const QVariant null;

QDateTime local(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime); }

}  // namespace

class TestVoceRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void callRow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("only what is required: defaults") << QByteArray(R"({"callId":"c1","startedAt":"2025-03-03T09:00:00Z"})")
                                                         << QVariantMap{{"callId", "c1"},
                                                                        {"caller", ""},
                                                                        {"direction", "in"},
                                                                        {"outcome", null},
                                                                        {"startedAt", local(2025, 3, 3, 10, 0)},
                                                                        {"durationSec", null},
                                                                        {"lastTurn", null},
                                                                        {"live", false}};
        QTest::newRow("everything; duration truncated")
            << QByteArray(R"({"callId":"c2","caller":"+39333","direction":"out","outcome":"missed","mode":"ring",
                          "handledBy":"owner","startedAt":"2025-07-01T08:00:00Z","endedAt":"2025-07-01T08:02:00Z",
                          "durationSec":120.9,"lastTurn":"Arrivederci","live":true})")
            << QVariantMap{{"callId", "c2"},
                           {"caller", "+39333"},
                           {"direction", "out"},
                           {"outcome", "missed"},
                           {"startedAt", local(2025, 7, 1, 10, 0)},
                           {"durationSec", 120},
                           {"lastTurn", "Arrivederci"},
                           {"live", true}};
        QTest::newRow("unknown outcome and direction kept")
            << QByteArray(R"({"callId":"c3","startedAt":"2025-03-03T09:00:00Z","outcome":"transferred","direction":"x"})")
            << QVariantMap{{"outcome", "transferred"}, {"direction", "x"}};
        QTest::newRow("live as text is not live")
            << QByteArray(R"({"callId":"c4","startedAt":"2025-03-03T09:00:00Z","live":"true"})") << QVariantMap{{"live", false}};
        QTest::newRow("endedAt null accepted")
            << QByteArray(R"({"callId":"c5","startedAt":"2025-03-03T09:00:00Z","endedAt":null,"caller":null})")
            << QVariantMap{{"caller", ""}};
        QTest::newRow("zone-less start: local wall time") << QByteArray(R"({"callId":"c6","startedAt":"2025-03-03T10:00:00"})")
                                                          << QVariantMap{{"startedAt", local(2025, 3, 3, 10, 0)}};
    }
    void callRow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        const auto row = VoceCallRow::fromJson(parsed(json));
        QCOMPARE_FIELDS(row, fields);
        QCOMPARE(row.startedAt().timeSpec(), Qt::LocalTime);
    }

    void callRowFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no callId") << QByteArray(R"({"startedAt":"2025-03-03T09:00:00Z"})");
        QTest::newRow("callId a number") << QByteArray(R"({"callId":12,"startedAt":"2025-03-03T09:00:00Z"})");
        QTest::newRow("no startedAt") << QByteArray(R"({"callId":"c"})");
        QTest::newRow("startedAt not parsable") << QByteArray(R"({"callId":"c","startedAt":"ieri"})");
        QTest::newRow("endedAt not ISO-8601")
            << QByteArray(R"({"callId":"c","startedAt":"2025-03-03T09:00:00Z","endedAt":"dopo"})");
        QTest::newRow("endedAt a number") << QByteArray(R"({"callId":"c","startedAt":"2025-03-03T09:00:00Z","endedAt":5})");
        QTest::newRow("caller a number") << QByteArray(R"({"callId":"c","startedAt":"2025-03-03T09:00:00Z","caller":39})");
        QTest::newRow("durationSec text") << QByteArray(R"({"callId":"c","startedAt":"2025-03-03T09:00:00Z","durationSec":"5"})");
        QTest::newRow("mode a number") << QByteArray(R"({"callId":"c","startedAt":"2025-03-03T09:00:00Z","mode":1})");
        QTest::newRow("handledBy an object") << QByteArray(R"({"callId":"c","startedAt":"2025-03-03T09:00:00Z","handledBy":{}})");
    }
    void callRowFails()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, VoceCallRow::fromJson(parsed(json)));
    }

    void callDetail()
    {
        const auto d = VoceCallDetail::fromJson(parsed(R"({"callId":"c1","caller":"+39333","startedAt":"2025-03-03T09:00:00Z",
            "turns":[{"role":"caller","body":"Pronto?","at":"2025-03-03T09:00:05Z"},
                     {"author":"owner","body":"Sono io","at":"2025-03-03T09:00:09Z"},
                     {"at":"2025-03-03T09:00:10Z"}]})"));
        QCOMPARE_FIELDS(
            d, (QVariantMap{{"caller", "+39333"}, {"mode", "ai"}, {"outcome", null}, {"durationSec", null}, {"live", false}}));
        QCOMPARE(d.turns().size(), 3);
        QCOMPARE_FIELDS(d.turns()[0], (QVariantMap{{"role", "caller"}, {"author", null}, {"body", "Pronto?"}}));
        QCOMPARE_FIELDS(
            d.turns()[1],
            (QVariantMap{{"role", "assistant"}, {"author", "owner"}, {"at", QDateTime(QDate(2025, 3, 3), QTime(10, 0, 9))}}));
        QCOMPARE_FIELDS(d.turns()[2], (QVariantMap{{"role", "assistant"}, {"body", ""}}));
        for (const char *bad : {R"({"startedAt":"2025-03-03T09:00:00Z"})",  // no callId, although not kept
                                R"({"callId":"c","startedAt":"2025-03-03T09:00:00Z","turns":{}})",
                                R"({"callId":"c","startedAt":"2025-03-03T09:00:00Z","turns":["x"]})",
                                R"({"callId":"c","startedAt":"2025-03-03T09:00:00Z","turns":[{"body":"senza ora"}]})",
                                R"({"callId":"c","startedAt":"2025-03-03T09:00:00Z","endedAt":"mai"})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, VoceCallDetail::fromJson(parsed(bad)));
    }

    void callJoin()
    {
        const auto j = VoceCallJoin::fromJson(parsed(R"({"url":"wss:\/\/media.example","token":"t0k","callId":"c9"})"));
        QCOMPARE(j.url(), QStringLiteral("wss://media.example"));
        QCOMPARE(j.token(), QStringLiteral("t0k"));
        QCOMPARE(j.callId(), std::optional<QString>(QStringLiteral("c9")));
        QCOMPARE(VoceCallJoin::fromJson(parsed(R"({"url":"u","token":"t"})")).callId(), std::nullopt);
        // The token is a credential: not handed to QML as a property.
        QCOMPARE(VoceCallJoin::staticMetaObject.indexOfProperty("token"), -1);
        for (const char *bad :
             {R"({"token":"t"})", R"({"url":"u"})", R"({"url":"u","token":7})", R"({"url":"u","token":"t","callId":3})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, VoceCallJoin::fromJson(parsed(bad)));
    }

    void config_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        const QVariantMap defaults{
            {"mode", "ai"}, {"greeting", ""}, {"notifyOwner", true}, {"ringTimeoutSec", 25}, {"ringNoAnswer", "ai"}};
        QTest::newRow("empty object: all defaults") << QByteArray("{}") << defaults;
        QTest::newRow("every value given")
            << QByteArray(
                   R"({"mode":"ivr","greeting":"Buongiorno","notifyOwner":false,"ringTimeoutSec":40.5,"ringNoAnswer":"message"})")
            << QVariantMap{{"mode", "ivr"},
                           {"greeting", "Buongiorno"},
                           {"notifyOwner", false},
                           {"ringTimeoutSec", 40},
                           {"ringNoAnswer", "message"}};
        QTest::newRow("mode ring") << QByteArray(R"({"mode":"ring"})") << QVariantMap{{"mode", "ring"}};
        QTest::newRow("mode in upper case reads as ai") << QByteArray(R"({"mode":"IVR"})") << QVariantMap{{"mode", "ai"}};
        QTest::newRow("mode a number reads as ai") << QByteArray(R"({"mode":3})") << QVariantMap{{"mode", "ai"}};
        QTest::newRow("notifyOwner null") << QByteArray(R"({"notifyOwner":null})") << QVariantMap{{"notifyOwner", true}};
        QTest::newRow("notifyOwner 0") << QByteArray(R"({"notifyOwner":0})") << QVariantMap{{"notifyOwner", true}};
        QTest::newRow("notifyOwner text false") << QByteArray(R"({"notifyOwner":"false"})") << QVariantMap{{"notifyOwner", true}};
        QTest::newRow("ringNoAnswer other word")
            << QByteArray(R"({"ringNoAnswer":"hangup"})") << QVariantMap{{"ringNoAnswer", "ai"}};
        QTest::newRow("ringNoAnswer a list")
            << QByteArray(R"({"ringNoAnswer":["message"]})") << QVariantMap{{"ringNoAnswer", "ai"}};
    }
    void config()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(VoceConfig::fromJson(parsed(json)), fields);
    }

    void configFails()
    {
        for (const char *bad :
             {R"({"greeting":5})", R"({"ringTimeoutSec":"25"})", R"({"departments":{}})", R"({"departments":["d"]})",
              R"({"departments":[{"id":7}]})", R"({"departments":[{"ring":"members"}]})",
              R"({"departments":[{"ring":{"userIds":["u",3]}}]})", R"({"departments":[{"noAnswer":[]}]})",
              R"({"departments":[{"noAnswer":{"timeoutSec":"30"}}]})", R"({"departments":[{"label":1}]})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, VoceConfig::fromJson(parsed(bad)));
    }

    void department_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("members with their ids")
            << QByteArray(
                   R"({"id":"vd_a","label":"Cucina","ring":{"kind":"members","userIds":["u1","u2"]},"noAnswer":{"action":"message","timeoutSec":15}})")
            << QVariantMap{{"id", "vd_a"},
                           {"label", "Cucina"},
                           {"ringKind", "members"},
                           {"ringUserIds", QStringList{"u1", "u2"}},
                           {"noAnswerAction", "message"},
                           {"noAnswerTimeoutSec", 15}}
            << QByteArray(
                   R"({"id":"vd_a","label":"Cucina","ring":{"kind":"members","userIds":["u1","u2"]},"noAnswer":{"action":"message","timeoutSec":15}})");
        QTest::newRow("another ring kind is written as department")
            << QByteArray(
                   R"({"id":"vd_b","ring":{"kind":"everyone","department":"Sala","userIds":["u1"]},"noAnswer":{"action":"voicemail"}})")
            << QVariantMap{{"ringKind", "department"},
                           {"ringDepartment", "Sala"},
                           {"noAnswerAction", "ai"},
                           {"noAnswerTimeoutSec", 25}}
            << QByteArray(
                   R"({"id":"vd_b","label":"","ring":{"kind":"department","department":"Sala"},"noAnswer":{"action":"ai","timeoutSec":25}})");
        QTest::newRow("ring and noAnswer null")
            << QByteArray(R"({"id":"vd_c","ring":null,"noAnswer":null})")
            << QVariantMap{{"ringKind", "department"}, {"ringDepartment", ""}, {"ringUserIds", QStringList()}}
            << QByteArray(
                   R"({"id":"vd_c","label":"","ring":{"kind":"department","department":""},"noAnswer":{"action":"ai","timeoutSec":25}})");
    }
    void department()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QFETCH(QByteArray, written);
        const auto d = VoceDepartment::fromJson(parsed(json));
        QCOMPARE_FIELDS(d, fields);
        QCOMPARE(dumpJson(d.toJson()), written);
    }

    void departmentWithoutIdGetsANewOneAndKeepsIt()
    {
        const auto c = VoceConfig::fromJson(parsed(R"({"departments":[{"label":"Sala"}]})"));
        const QString id = c.departments()[0].id();
        QVERIFY(id.startsWith(QLatin1String("vd_")));
        QCOMPARE(QString::fromStdString(c.toJson()["departments"][0]["id"].get<std::string>()), id);
    }

    void newIds()
    {
        const QRegularExpression shape(QStringLiteral("^vd_[0-9a-z]{2,12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = VoceDepartment::newId();
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            QVERIFY(id.size() >= 5 && id.size() <= 15);
            seen.insert(id);
        }
        QVERIFY(seen.size() > 195);  // random, not a counter stuck on one value
    }

    void configWrittenInOrderAndEditedInPlace()
    {
        const QByteArray text =
            R"({"mode":"ivr","greeting":"Salve","notifyOwner":false,"ringTimeoutSec":30,"ringNoAnswer":"message",)"
            R"("departments":[{"id":"vd_1","label":"Sala","ring":{"kind":"members"},"noAnswer":{"action":"ai","timeoutSec":25}}]})";
        const VoceConfig original = VoceConfig::fromJson(parsed(text));
        VoceConfig copy = VoceConfig::fromJson(original.toJson());
        copy.setMode(QStringLiteral("ring"));
        copy.setRingTimeoutSec(20);
        copy.departments()[0].ringUserIds().append(QStringLiteral("u7"));  // "userIds" was absent: still growable
        copy.departments()[0].setLabel(QStringLiteral("Bar"));
        copy.departments().append(VoceDepartment(QStringLiteral("vd_2"), QString(), QStringLiteral("department")));
        QCOMPARE(
            dumpJson(copy.toJson()),
            QByteArray(
                R"({"mode":"ring","greeting":"Salve","notifyOwner":false,"ringTimeoutSec":20,"ringNoAnswer":"message",)"
                R"("departments":[{"id":"vd_1","label":"Bar","ring":{"kind":"members","userIds":["u7"]},"noAnswer":{"action":"ai","timeoutSec":25}},)"
                R"({"id":"vd_2","label":"","ring":{"kind":"department","department":""},"noAnswer":{"action":"ai","timeoutSec":25}}]})"));
        // The original is untouched by the working copy.
        QCOMPARE(original.mode(), QStringLiteral("ivr"));
        QVERIFY(original.departments()[0].ringUserIds().isEmpty());
    }

    void configView()
    {
        const auto v = VoceConfigView::fromJson(parsed(R"({"config":{"mode":"ring"},"number":"+390612345",
            "members":[{"userId":"u1","name":"Anna","department":"Sala"},{"userId":"u2"}]})"));
        QCOMPARE(v.config().mode(), QStringLiteral("ring"));
        QCOMPARE_FIELDS(v, (QVariantMap{{"number", "+390612345"}}));
        QCOMPARE(v.members().size(), 2);
        QCOMPARE_FIELDS(v.members()[1], (QVariantMap{{"userId", "u2"}, {"name", ""}}));
        const auto empty = VoceConfigView::fromJson(parsed("{}"));
        QCOMPARE_FIELDS(empty, (QVariantMap{{"number", null}}));
        QCOMPARE(empty.config().ringTimeoutSec(), 25);
        for (const char *bad : {R"({"config":[]})", R"({"members":[{"name":"x"}]})", R"({"members":[{"userId":1}]})",
                                R"({"members":[{"userId":"u","department":2}]})", R"({"number":390612345})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, VoceConfigView::fromJson(parsed(bad)));
    }
};

QTEST_GUILESS_MAIN(TestVoceRecords)
#include "tst_voce_records.moc"
