#include <QTest>
#include <QTimeZone>

#include <limits>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include "await.h"
#include "base/async.h"
#include "base/iso_time.h"
#include "base/json.h"
#include "core/url_path.h"

using namespace qv;

namespace {

int g_runs = 0;

QCoro::Task<int> slowFailure(std::shared_ptr<qv::detail::Latch> gate)
{
    ++g_runs;
    co_await *gate;
    throw std::runtime_error("refresh fallito");
}

QCoro::Task<int> slowValue(std::shared_ptr<qv::detail::Latch> gate, int v)
{
    ++g_runs;
    co_await *gate;
    co_return v;
}

QCoro::Task<void> awaitInto(SharedTask<int> &shared, std::shared_ptr<qv::detail::Latch> gate, QStringList *out)
{
    // The factory is named, not a temporary in the co_await operand: GCC 12 destroys such a
    // lambda twice.
    const std::function<QCoro::Task<int>()> start = [gate] { return slowFailure(gate); };
    try {
        const int v = co_await shared.run(start);
        *out << QString::number(v);
    } catch (const std::exception &e) {
        *out << QString::fromUtf8(e.what());
    }
}

int g_finishedAfterMs = 0;

QCoro::Task<int> afterMs(int ms, int v)
{
    co_await sleepMs(ms);
    ++g_finishedAfterMs;
    co_return v;
}

}  // namespace

class TestCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseIso_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("micros");          // -1: not a timestamp
        QTest::addColumn<bool>("zoned");             // a UTC instant; otherwise local time
        const qint64 base = 1741003200LL * 1000000;  // 2025-03-03T12:00:00Z
        const qint64 hour = 3600LL * 1000000;
        const qint64 no = -1;
        QTest::newRow("Z") << "2025-03-03T12:00:00Z" << base << true;
        QTest::newRow("lower z") << "2025-03-03T12:00:00z" << base << true;
        QTest::newRow("+02:00") << "2025-03-03T14:00:00+02:00" << base << true;
        QTest::newRow("-0130") << "2025-03-03T10:30:00-0130" << base << true;
        QTest::newRow("+01") << "2025-03-03T13:00:00+01" << base << true;
        QTest::newRow("space") << "2025-03-03 12:00:00Z" << base << true;
        QTest::newRow("lower t") << "2025-03-03t12:00:00Z" << base << true;
        QTest::newRow("no seconds") << "2025-03-03T12:00Z" << base << true;
        QTest::newRow("hour alone") << "2025-03-03T12Z" << base << true;
        QTest::newRow("1 digit") << "2025-03-03T12:00:00.5Z" << base + 500000 << true;
        QTest::newRow("3 digits") << "2025-03-03T12:00:00.123Z" << base + 123000 << true;
        QTest::newRow("6 digits") << "2025-03-03T12:00:00.123456Z" << base + 123456 << true;
        QTest::newRow("7 digits: microseconds kept, the rest dropped") << "2025-03-03T12:00:00.1234567Z" << base + 123456 << true;
        QTest::newRow("9 digits") << "2025-03-03T12:00:00.999999999Z" << base + 999999 << true;
        QTest::newRow("fraction of an hour past 18 digits")
            << "2025-03-03T12.0000000002777777778Z" << base + 1 << true;  // 1.00000000008 µs
        QTest::newRow("fraction of a minute past 18 digits") << "2025-03-03T12:00.0000000166666666667Z" << base + 1 << true;
        QTest::newRow("200 nines: truncated") << QStringLiteral("2025-03-03T12:00:00.%1Z").arg(QString(200, u'9')) << base + 999999
                                             << true;
        QTest::newRow("comma") << "2025-03-03T12:00:00,25Z" << base + 250000 << true;
        QTest::newRow("fraction of a minute") << "2025-03-03T12:00.5Z" << base + 30000000 << true;
        QTest::newRow("fraction of an hour") << "2025-03-03T12.25Z" << base + hour / 4 << true;
        QTest::newRow("basic format") << "20250303T120000Z" << base << true;
        QTest::newRow("basic with fraction and offset") << "20250303T130000.5+0100" << base + 500000 << true;
        QTest::newRow("ordinal date") << "2025-062T12:00Z" << base << true;
        QTest::newRow("basic ordinal") << "2025062T1200Z" << base << true;
        QTest::newRow("week date") << "2025-W10-1T12:00Z" << base << true;
        QTest::newRow("basic week date") << "2025W101T12:00Z" << base << true;
        QTest::newRow("no zone: local wall time") << "2025-03-03T12:00:00" << base - hour << false;
        QTest::newRow("no zone, summer") << "2025-07-01T10:00" << 1751356800LL * 1000000 << false;
        QTest::newRow("date only: local midnight") << "2025-03-03" << base - 13 * hour << false;
        QTest::newRow("basic date only") << "20250303" << base - 13 * hour << false;
        QTest::newRow("leap day 366") << "2024-366" << 1735599600LL * 1000000 << false;
        QTest::newRow("in the skipped hour: moved past it") << "2024-03-31T02:30" << 1711848600LL * 1000000 << false;
        QTest::newRow("skipped hour with fraction") << "2024-03-31T02:30:00.000250" << 1711848600LL * 1000000 + 250 << false;
        QTest::newRow("with a zone the gap does not matter") << "2024-03-31T02:30Z" << 1711852200LL * 1000000 << true;
        QTest::newRow("dot only") << "2025-03-03T12:00:00.Z" << no << true;
        QTest::newRow("bad month") << "2025-13-03T12:00:00Z" << no << true;
        QTest::newRow("feb 30") << "2025-02-30T12:00:00Z" << no << true;
        QTest::newRow("hour 24") << "2025-03-03T24:00:00Z" << no << true;
        QTest::newRow("minute 60") << "2025-03-03T12:60Z" << no << true;
        QTest::newRow("leap second") << "2025-03-03T12:00:60Z" << no << true;
        QTest::newRow("offset 24 hours") << "2025-03-03T12:00+24:00" << no << true;
        QTest::newRow("offset of three digits") << "2025-03-03T12:00+013" << no << true;
        QTest::newRow("day 366 of a common year") << "2025-366" << no << true;
        QTest::newRow("week 53 of a year with 52") << "2025-W53-1" << no << true;
        QTest::newRow("week day 8") << "2025-W10-8" << no << true;
        QTest::newRow("month alone") << "2025-03" << no << true;
        QTest::newRow("T and nothing") << "2025-03-03T" << no << true;
        QTest::newRow("one-digit day") << "2025-03-3" << no << true;
        QTest::newRow("trailing") << "2025-03-03T12:00:00Zx" << no << true;
        QTest::newRow("trailing space") << "2025-03-03 " << no << true;
        QTest::newRow("garbage") << "domani" << no << true;
        QTest::newRow("empty") << "" << no << true;
    }
    void parseIso()
    {
        QFETCH(QString, text);
        QFETCH(qint64, micros);
        QFETCH(bool, zoned);
        const auto got = parseIso8601Micros(text);
        if (micros < 0) {
            QVERIFY(!got);
            QVERIFY(!parseIso8601(text));
        } else {
            QVERIFY(got);
            QCOMPARE(*got, micros);
            const auto time = parseIso8601(text);
            QVERIFY(time && time->isValid());
            QCOMPARE(time->toMSecsSinceEpoch(), micros / 1000);
            QCOMPARE(time->timeSpec(), zoned ? Qt::UTC : Qt::LocalTime);
        }
    }

    // Set by the test executable itself, whatever zone the machine or the caller has.
    void runsOnRomeTime()
    {
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Rome"));
        QCOMPARE(QDateTime(QDate(2025, 7, 1), QTime(10, 0), Qt::LocalTime).offsetFromUtc(), 7200);
        QCOMPARE(QDateTime(QDate(2025, 1, 1), QTime(10, 0), Qt::LocalTime).offsetFromUtc(), 3600);
    }

    void writeUtc_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        const qint64 base = 1741003200LL * 1000000;
        QTest::newRow("whole second") << base << "2025-03-03T12:00:00.000Z";
        QTest::newRow("millis") << base + 7000 << "2025-03-03T12:00:00.007Z";
        QTest::newRow("micros") << base + 7001 << "2025-03-03T12:00:00.007001Z";
        QTest::newRow("before 1970") << qint64(-1) << "1969-12-31T23:59:59.999999Z";
    }
    void writeUtc()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        QCOMPARE(toIsoUtcMicros(micros), text);
        QCOMPARE(parseIso8601Micros(text), std::optional<qint64>(micros));
    }

    void writeUtcFromLocalTime()
    {
        const QDateTime rome(QDate(2025, 7, 1), QTime(10, 0), Qt::LocalTime);
        QCOMPARE(toIsoUtc(rome), QStringLiteral("2025-07-01T08:00:00.000Z"));
    }

    void sharedTaskOneRunManyAwaiters()
    {
        g_runs = 0;
        SharedTask<int> shared;
        auto gate = std::make_shared<qv::detail::Latch>();
        QStringList seen;
        for (int i = 0; i < 5; ++i)
            awaitInto(shared, gate, &seen);
        QCOMPARE(g_runs, 1);
        QVERIFY(shared.running());
        gate->set();
        QTRY_COMPARE(seen.size(), 5);
        for (const QString &s : seen)
            QCOMPARE(s, QStringLiteral("refresh fallito"));
        QVERIFY(!shared.running());
        // The next call after the end starts a new run.
        auto gate2 = std::make_shared<qv::detail::Latch>();
        auto t = shared.run([gate2] { return slowValue(gate2, 42); });
        QCOMPARE(g_runs, 2);
        gate2->set();
        QCOMPARE(qv::test::await(std::move(t)), 42);
    }

    void sharedTaskThatFinishesAtOnce()
    {
        SharedTask<int> shared;
        auto ready = std::make_shared<qv::detail::Latch>();
        ready->set();
        QCOMPARE(qv::test::await(shared.run([ready] { return slowValue(ready, 7); })), 7);
        QVERIFY(!shared.running());
    }

    void timeoutStopsWaitingNotTheWork()
    {
        g_finishedAfterMs = 0;
        auto late = qv::test::await(withTimeout(afterMs(200, 1), std::chrono::milliseconds(20)));
        QVERIFY(!late.has_value());
        auto inTime = qv::test::await(withTimeout(afterMs(5, 2), std::chrono::milliseconds(500)));
        QCOMPARE(inTime.value(), 2);
        // The late work still ends by itself (and frees its frame) after its waiter gave up.
        QTRY_COMPARE(g_finishedAfterMs, 2);
    }

    void awaitRethrows()
    {
        auto gate = std::make_shared<qv::detail::Latch>();
        QTimer::singleShot(1, [gate] { gate->set(); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, qv::test::await(slowFailure(gate)));
    }

    void requestGeneration()
    {
        RequestGeneration g;
        const auto first = g.next();
        const auto second = g.next();
        QVERIFY(!g.isCurrent(first));
        QVERIFY(g.isCurrent(second));
        g.invalidate();
        QVERIFY(!g.isCurrent(second));
    }

    void pathSegments_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "abc-1_2.x~"
                               << "/me/abc-1_2.x~";
        QTest::newRow("slash") << "a/b"
                               << "/me/a%2Fb";
        QTest::newRow("query") << "a?b#c"
                               << "/me/a%3Fb%23c";
        QTest::newRow("space plus") << "a b+c"
                                    << "/me/a%20b%2Bc";
        QTest::newRow("accent") << "caffè"
                                << "/me/caff%C3%A8";
    }
    void pathSegments()
    {
        QFETCH(QString, segment);
        QFETCH(QString, path);
        QCOMPARE(apiPath({QStringLiteral("me"), segment}), path);
    }

    void dotSegmentsRefused()
    {
        // QUrl turns %2E back into "."; sent, "/me/a/.." would address "/me".
        for (const char *dots : {".", ".."})
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, apiPath({QStringLiteral("me"), QString::fromLatin1(dots)}));
        QCOMPARE(apiPath({QStringLiteral("me"), QStringLiteral("...")}), QStringLiteral("/me/..."));
    }

    void queryEncodesPlus()
    {
        QCOMPARE(buildQuery({{QStringLiteral("q"), QStringLiteral("a+b c&d")}}), QStringLiteral("q=a%2Bb%20c%26d"));
    }

    void jsonReaders_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("expected");  // "!" = FormatError
        QTest::newRow("text") << QByteArray(R"({"k":"x"})") << "text"
                              << "x";
        QTest::newRow("text null") << QByteArray(R"({"k":null})") << "text"
                                   << "def";
        QTest::newRow("text absent") << QByteArray(R"({})") << "text"
                                     << "def";
        QTest::newRow("text number") << QByteArray(R"({"k":5})") << "text"
                                     << "!";
        QTest::newRow("int truncates") << QByteArray(R"({"k":12.9})") << "integer"
                                       << "12";
        QTest::newRow("int negative") << QByteArray(R"({"k":-12.9})") << "integer"
                                      << "-12";
        QTest::newRow("int clamps") << QByteArray(R"({"k":1e300})") << "integer"
                                    << "9223372036854775807";
        QTest::newRow("int clamps low") << QByteArray(R"({"k":-1e300})") << "integer"
                                        << "-9223372036854775808";
        QTest::newRow("int huge unsigned") << QByteArray(R"({"k":18446744073709551615})") << "integer"
                                           << "9223372036854775807";
        QTest::newRow("int text") << QByteArray(R"({"k":"5"})") << "integer"
                                  << "!";
        QTest::newRow("flag typed") << QByteArray(R"({"k":1})") << "flag"
                                    << "!";
        QTest::newRow("flag strict") << QByteArray(R"({"k":1})") << "strict"
                                     << "false";
        QTest::newRow("flag strict true") << QByteArray(R"({"k":true})") << "strict"
                                          << "true";
        QTest::newRow("id text") << QByteArray(R"({"k":"42"})") << "id"
                                 << "42";
        QTest::newRow("id absent") << QByteArray(R"({})") << "id"
                                   << "";
        QTest::newRow("id number fails") << QByteArray(R"({"k":42})") << "id"
                                         << "!";
        QTest::newRow("id huge unsigned fails") << QByteArray(R"({"k":18446744073709551615})") << "id"
                                                << "!";
        QTest::newRow("lenient text of a huge unsigned") << QByteArray(R"({"k":18446744073709551615})") << "lenient"
                                                         << "18446744073709551615";
        QTest::newRow("lenient text of a negative") << QByteArray(R"({"k":-9223372036854775808})") << "lenient"
                                                    << "-9223372036854775808";
        QTest::newRow("lenient text of a real") << QByteArray(R"({"k":2.5})") << "lenient"
                                                << "2.5";
        QTest::newRow("lenient text of a flag") << QByteArray(R"({"k":true})") << "lenient"
                                                << "def";
        QTest::newRow("array wrong") << QByteArray(R"({"k":{}})") << "array"
                                     << "!";
        QTest::newRow("array null") << QByteArray(R"({"k":null})") << "array"
                                    << "0";
    }
    void jsonReaders()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, reader);
        QFETCH(QString, expected);
        const Json j = parseJson(doc);
        QString got;
        try {
            if (reader == u"text")
                got = json::text(j, "k", QStringLiteral("def"));
            else if (reader == u"integer")
                got = QString::number(json::integer(j, "k"));
            else if (reader == u"flag")
                got = json::flag(j, "k") ? "true" : "false";
            else if (reader == u"strict")
                got = json::strictFlag(j, "k") ? "true" : "false";
            else if (reader == u"id")
                got = json::id(j, "k");
            else if (reader == u"lenient")
                got = json::lenientText(j, "k", QStringLiteral("def"));
            else if (reader == u"array")
                got = QString::number(json::array(j, "k").size());
        } catch (const FormatError &) {
            got = QStringLiteral("!");
        }
        QCOMPARE(got, expected);
    }

    void malformedJsonIsFormatError_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("cut short") << QByteArray("{\"a\":");
        QTest::newRow("a bad literal after a secret") << QByteArray("{\"token\":\"sk-segreto-42\",\"x\":tru}");
        QTest::newRow("a secret left unquoted") << QByteArray("{\"token\":sk-segreto-42}");
    }
    void malformedJsonIsFormatError()
    {
        QFETCH(QByteArray, text);
        try {
            parseJson(text);
            QFAIL("malformed JSON was read");
        } catch (const FormatError &e) {
            // The message says where, never what: the bytes may be a credential.
            QVERIFY2(!e.message().contains(QLatin1String("segreto")), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QLatin1String("tru")), qPrintable(e.message()));
        }
    }

    void centsSaturate_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<qint64>("sum");
        constexpr qint64 max = std::numeric_limits<qint64>::max(), min = std::numeric_limits<qint64>::min();
        QTest::newRow("plain") << qint64(250) << qint64(-50) << qint64(200);
        QTest::newRow("over the top") << max << qint64(1) << max;
        QTest::newRow("under the bottom") << min << qint64(-1) << min;
        QTest::newRow("extremes cancel") << max << min << qint64(-1);
    }
    void centsSaturate()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, sum);
        QCOMPARE(json::saturatingAdd(a, b), sum);
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
