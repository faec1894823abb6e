// The kit's decisions: formatters, markdown runs, masonry, matching, the wake-lock counter and
// its D-Bus inhibit, the dialogs' awaited results, the pickers' clamping, the snack bar queue,
// pull-to-refresh and the bundled fonts.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

#include <qcoro/qcorotask.h>

#include "await.h"
#include "core/format.h"
#include "core/markdown_text.h"
#include "core/mascot_motion.h"
#include "core/qv.h"
#include "core/qv_dialogs.h"
#include "core/qv_pickers.h"
#include "core/qv_refresh.h"
#include "core/qv_snackbar.h"
#include "core/qv_soft_shapes.h"
#include "core/theme.h"
#include "core/wakelock.h"

using namespace qv;

namespace {

QDateTime local(int y, int mo, int d, int h = 12, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

// Records what the wake lock asks of the platform.
class FakeWakeLock final : public ScreenWakeLock {
public:
    QStringList calls;
    bool fail = false;
    QCoro::Task<void> enable() override
    {
        calls.append(QStringLiteral("on"));
        if (fail)
            throw std::runtime_error("no screen");
        co_return;
    }
    QCoro::Task<void> disable() override
    {
        calls.append(QStringLiteral("off"));
        co_return;
    }
};

// A stand-in for the session's screen saver on a private bus. Inhibit replies are held until
// `answer()` so a test can release the lock while the call is out.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QDBusConnection bus;
    QList<QDBusMessage> heldInhibits;
    QList<uint> active;
    bool hold = false;
    uint nextCookie = 41;

    explicit FakeScreenSaver(QDBusConnection c) : bus(std::move(c)) {}

    void answer()
    {
        const auto held = std::move(heldInhibits);
        for (const QDBusMessage &m : held) {
            active.append(++nextCookie);
            bus.send(m.createReply(QVariant::fromValue(nextCookie)));
        }
    }

public Q_SLOTS:
    uint Inhibit(const QString &, const QString &, const QDBusMessage &message)
    {
        if (hold) {
            message.setDelayedReply(true);
            heldInhibits.append(message);
            return 0;
        }
        active.append(++nextCookie);
        return nextCookie;
    }
    void UnInhibit(uint cookie) { active.removeOne(cookie); }
};

// A page's guard that agrees or refuses to let the page go.
class LeaveGuard : public QObject {
    Q_OBJECT
public:
    explicit LeaveGuard(bool may) : m_may(may) {}
    Q_INVOKABLE bool mayLeave() const { return m_may; }

private:
    bool m_may;
};

}  // namespace

class TstKit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { loadAppFonts(QStringLiteral(QUORVEL_SOURCE_ASSETS "/fonts")); }

    // ---- formatters ------------------------------------------------------------------------

    void typedPrice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("cents");  // -1: no price
        QTest::newRow("comma") << "12,50" << qint64(1250);
        QTest::newRow("point, one decimal") << "12.5" << qint64(1250);
        QTest::newRow("spaces around") << " 7 " << qint64(700);
        QTest::newRow("rounded to the cent") << "3,456" << qint64(346);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("words") << "dodici" << qint64(-1);
        QTest::newRow("inf") << "inf" << qint64(-1);
        QTest::newRow("-inf") << "-inf" << qint64(-1);
        QTest::newRow("nan") << "nan" << qint64(-1);
        QTest::newRow("cents beyond qint64") << "1e17" << qint64(-1);
        QTest::newRow("huge") << "1e300" << qint64(-1);
        QTest::newRow("large but fits") << "9e16" << qint64(9000000000000000000LL);
    }
    void typedPrice()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        const std::optional<qint64> read = typedPriceCents(typed);
        QCOMPARE(read.value_or(-1), cents);
    }

    void euroText_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        const QString nb = QString(QChar(0x00A0)) + QChar(0x20AC);
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0,00") + nb;
        QTest::newRow("negative") << qint64(-250) << QStringLiteral("-2,50") + nb;
        QTest::newRow("thousand") << qint64(100000) << QStringLiteral("1.000,00") + nb;
        QTest::newRow("grouped with cents") << qint64(123450) << QStringLiteral("1.234,50") + nb;
        QTest::newRow("one cent") << qint64(1) << QStringLiteral("0,01") + nb;
        QTest::newRow("negative below a euro") << qint64(-5) << QStringLiteral("-0,05") + nb;
        QTest::newRow("millions") << qint64(123456789) << QStringLiteral("1.234.567,89") + nb;
        QTest::newRow("beyond a double's exact range")
            << qint64(9007199254740993) << QStringLiteral("90.071.992.547.409,93") + nb;
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << QStringLiteral("-92.233.720.368.547.758,08") + nb;
    }
    void euroText()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(euro(cents), text);
    }

    void dayTexts_data()
    {
        QTest::addColumn<QDateTime>("dt");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("dayShort");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("time");
        QTest::newRow("monday in March") << local(2025, 3, 3, 9, 5) << QStringLiteral("Lunedì 3 marzo") << QStringLiteral("3 mar")
                                         << QStringLiteral("2025-03-03") << QStringLiteral("09:05");
        QTest::newRow("late evening") << local(2025, 12, 31, 23, 59) << QStringLiteral("Mercoledì 31 dicembre")
                                      << QStringLiteral("31 dic") << QStringLiteral("2025-12-31") << QStringLiteral("23:59");
        QTest::newRow("midnight, one-digit day")
            << local(2024, 2, 9, 0, 0) << QStringLiteral("Venerdì 9 febbraio") << QStringLiteral("9 feb")
            << QStringLiteral("2024-02-09") << QStringLiteral("00:00");
        // UTC stays UTC: no conversion to local time (Rome is an hour ahead in January).
        QTest::newRow("utc as given") << QDateTime(QDate(2025, 1, 5), QTime(23, 30), Qt::UTC)
                                      << QStringLiteral("Domenica 5 gennaio") << QStringLiteral("5 gen")
                                      << QStringLiteral("2025-01-05") << QStringLiteral("23:30");
        QTest::newRow("year below 1000") << local(987, 6, 1, 7, 0) << QString() << QString() << QStringLiteral("0987-06-01")
                                         << QStringLiteral("07:00");
    }
    void dayTexts()
    {
        QFETCH(QDateTime, dt);
        QFETCH(QString, day);
        QFETCH(QString, dayShort);
        QFETCH(QString, iso);
        QFETCH(QString, time);
        if (!day.isEmpty())
            QCOMPARE(dayLabel(dt), day);
        if (!dayShort.isEmpty())
            QCOMPARE(dayShortLabel(dt), dayShort);
        QCOMPARE(isoDay(dt), iso);
        QCOMPARE(timeLabel(dt), time);
    }

    void sameDayReadsEachInItsOwnZone_data()
    {
        QTest::addColumn<QDateTime>("a");
        QTest::addColumn<QDateTime>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("morning and evening") << local(2025, 3, 3, 0, 1) << local(2025, 3, 3, 23, 59) << true;
        QTest::newRow("across midnight") << local(2025, 3, 3, 23, 59) << local(2025, 3, 4, 0, 0) << false;
        QTest::newRow("same month, other year") << local(2024, 3, 3) << local(2025, 3, 3) << false;
        // 23:30 UTC on the 3rd is already the 4th in Rome; each is read in its own zone.
        QTest::newRow("utc against local") << QDateTime(QDate(2025, 3, 3), QTime(23, 30), Qt::UTC) << local(2025, 3, 3, 8, 0)
                                           << true;
    }
    void sameDayReadsEachInItsOwnZone()
    {
        QFETCH(QDateTime, a);
        QFETCH(QDateTime, b);
        QFETCH(bool, same);
        QCOMPARE(sameDay(a, b), same);
        QCOMPARE(sameDay(b, a), same);
    }

    // ---- markdown --------------------------------------------------------------------------

    void markdownRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<MdLine>>("lines");
        using R = MdRun;
        auto plain = [](const char *t) { return MdLine{false, {R{R::Plain, QString::fromUtf8(t)}}}; };

        QTest::newRow("dash bullet") << QStringLiteral("- pane") << QList<MdLine>{{true, {{R::Plain, "pane"}}}};
        QTest::newRow("indented star bullet") << QStringLiteral("  * latte") << QList<MdLine>{{true, {{R::Plain, "latte"}}}};
        QTest::newRow("no-break space after the dash")
            << QStringLiteral("-\u00A0pane") << QList<MdLine>{{true, {{R::Plain, "pane"}}}};
        QTest::newRow("italic word, not a bullet")
            << QStringLiteral("*caffè*") << QList<MdLine>{{false, {{R::Italic, QStringLiteral("caffè")}}}};
        QTest::newRow("bold, plain, italic")
            << QStringLiteral("**Uno** due _tre_")
            << QList<MdLine>{{false, {{R::Bold, "Uno"}, {R::Plain, " due "}, {R::Italic, "tre"}}}};
        QTest::newRow("double underscore and code")
            << QStringLiteral("__a__ `b*c`") << QList<MdLine>{{false, {{R::Bold, "a"}, {R::Plain, " "}, {R::Code, "b*c"}}}};
        QTest::newRow("2 * 3 * 4") << QStringLiteral("2 * 3 * 4")
                                   << QList<MdLine>{{false, {{R::Plain, "2 "}, {R::Italic, " 3 "}, {R::Plain, " 4"}}}};
        QTest::newRow("unclosed bold stays literal") << QStringLiteral("**x") << QList<MdLine>{plain("**x")};
        QTest::newRow("marks do not nest") << QStringLiteral("**a *b* c**") << QList<MdLine>{{false, {{R::Bold, "a *b* c"}}}};
        QTest::newRow("shortest inside, leftmost first")
            << QStringLiteral("****") << QList<MdLine>{{false, {{R::Italic, "*"}, {R::Plain, "*"}}}};
        QTest::newRow("lone markers stay") << QStringLiteral("a * b _ c `") << QList<MdLine>{plain("a * b _ c `")};
        QTest::newRow("tags are text") << QStringLiteral("<b>x</b>") << QList<MdLine>{plain("<b>x</b>")};
        QTest::newRow("image tag is text") << QStringLiteral("<img src=\"http://127.0.0.1/x.png\">")
                                           << QList<MdLine>{plain("<img src=\"http://127.0.0.1/x.png\">")};
        QTest::newRow("lines, empty one kept, CR and trailing blanks dropped")
            << QStringLiteral("Ciao  \r\n\r\n- uno\t\n-\n-   ")
            << QList<MdLine>{plain("Ciao"), {false, {}}, {true, {{R::Plain, "uno"}}}, plain("-"), plain("-")};
        QTest::newRow("bullet with marks inside")
            << QStringLiteral("* **Totale**: 3") << QList<MdLine>{{true, {{R::Bold, "Totale"}, {R::Plain, ": 3"}}}};
    }
    void markdownRuns()
    {
        QFETCH(QString, text);
        QFETCH(QList<MdLine>, lines);
        const QList<MdLine> got = parseMarkdown(text);
        QCOMPARE(got.size(), lines.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].bullet, lines[i].bullet);
            QCOMPARE(got[i].runs.size(), lines[i].runs.size());
            for (qsizetype j = 0; j < got[i].runs.size(); ++j) {
                QCOMPARE(got[i].runs[j].text, lines[i].runs[j].text);
                QCOMPARE(int(got[i].runs[j].style), int(lines[i].runs[j].style));
            }
        }
    }

    void markupEscapesEveryRun_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("inner");
        QTest::newRow("tags") << QStringLiteral("<b>x</b> & \"y\"") << QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;");
        QTest::newRow("image inside bold") << QStringLiteral("**<img src=x>**") << QStringLiteral("<b>&lt;img src=x&gt;</b>");
        QTest::newRow("link markup") << QStringLiteral("[a](http://127.0.0.1/)") << QStringLiteral("[a](http://127.0.0.1/)");
        QTest::newRow("style sheet") << QStringLiteral("<link rel=stylesheet href=x><style>*{}</style>")
                                     << QStringLiteral("&lt;link rel=stylesheet href=x&gt;&lt;style&gt;*{}&lt;/style&gt;");
        QTest::newRow("entity stays literal") << QStringLiteral("&lt;") << QStringLiteral("&amp;lt;");
        QTest::newRow("code") << QStringLiteral("`<i>`")
                              << QStringLiteral("<span style=\"font-family:monospace; letter-spacing:-0.2px\">&lt;i&gt;</span>");
        QTest::newRow("italic") << QStringLiteral("2 * 3 * 4") << QStringLiteral("2 <i> 3 </i> 4");
    }
    void markupEscapesEveryRun()
    {
        QFETCH(QString, line);
        QFETCH(QString, inner);
        QCOMPARE(markupLine(parseInline(line)),
                 QStringLiteral("<span style=\"white-space:pre-wrap\">") + inner + QStringLiteral("</span>"));
    }

    // ---- layout helpers --------------------------------------------------------------------

    // The ring's triangles: inside the stroke's band, inked along the sweep (caps included)
    // and nowhere else, every index a vertex.
    void arcMeshFollowsItsSweep_data()
    {
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("start");
        QTest::addColumn<qreal>("sweep");
        QTest::addColumn<qreal>("fringe");
        QTest::newRow("spinner") << 16.25 << 3.5 << -90.0 << 270.0 << 1.0;
        QTest::newRow("closed ring") << 10.0 << 2.5 << -90.0 << 360.0 << 1.0;
        QTest::newRow("more than a turn") << 10.0 << 2.5 << -90.0 << 400.0 << 0.5;
        QTest::newRow("counter-clockwise") << 20.0 << 4.0 << 0.0 << -120.0 << 1.0;
        QTest::newRow("a sliver") << 10.0 << 2.5 << -90.0 << 7.2 << 1.0;
        QTest::newRow("thinner than the fringe") << 10.0 << 0.5 << 45.0 << 90.0 << 1.0;
    }
    void arcMeshFollowsItsSweep()
    {
        QFETCH(qreal, radius);
        QFETCH(qreal, width);
        QFETCH(qreal, start);
        QFETCH(qreal, sweep);
        QFETCH(qreal, fringe);
        const QPointF centre(30, 30);
        const SoftMesh mesh = arcMesh(centre, radius, width, start, sweep, fringe);
        QVERIFY(!mesh.indices.isEmpty());
        QCOMPARE(mesh.indices.size() % 3, 0);
        for (const quint16 i : mesh.indices)
            QVERIFY(i < mesh.vertices.size());
        const qreal outer = radius + width / 2 + fringe / 2, inner = radius - width / 2 - fringe / 2;
        // how far past each end a round cap reaches, as an angle at the inner edge
        const qreal cap = qRadiansToDegrees((width / 2 + fringe / 2) / std::max<qreal>(inner, 0.1)) + 0.01;
        const qreal covered = std::min<qreal>(std::abs(sweep), 360);
        QList<bool> inked(360, false);
        bool pastEnd = false, beforeStart = false;  // the round caps
        for (const SoftMesh::Vertex &v : mesh.vertices) {
            const qreal distance = std::hypot(v.x - centre.x(), v.y - centre.y());
            QVERIFY2(distance <= outer + 1e-3 && distance >= inner - 1e-3, qPrintable(QString::number(distance)));
            QVERIFY(v.coverage >= 0 && v.coverage <= 1);
            if (v.coverage == 0)
                continue;
            // degrees along the sweep from its start, in the sweep's direction
            qreal along = qRadiansToDegrees(std::atan2(v.y - centre.y(), v.x - centre.x())) - start;
            along = std::fmod(std::fmod((sweep < 0 ? -along : along), 360) + 360, 360);
            if (covered < 360)
                QVERIFY2(along <= covered + cap || along >= 360 - cap, qPrintable(QString::number(along)));
            pastEnd = pastEnd || (along > covered + 0.5 && along <= covered + cap);
            beforeStart = beforeStart || (along < 359.5 && along >= 360 - cap);
            inked[int(along) % 360] = true;
        }
        for (int degree = 0; degree + 4 < covered; degree += 4)
            QVERIFY2(inked.mid(degree, 5).contains(true), qPrintable(QString::number(degree)));
        if (covered < 360 && width > fringe)  // a hairline's cap is its fringe alone
            QVERIFY(pastEnd && beforeStart);
    }

    // The shadow's triangles: full under the box, fading out to nothing, within the margin the
    // shadow was given around its box.
    void shadowMeshFadesOut_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<qreal>("offsetY");
        QTest::newRow("card") << QSizeF(760, 72) << 18.0 << 6.0 << 1.5;
        QTest::newRow("round button") << QSizeF(40, 40) << 20.0 << 8.0 << 2.0;
        QTest::newRow("radius larger than the box") << QSizeF(30, 10) << 40.0 << 8.0 << -2.0;
        QTest::newRow("no blur") << QSizeF(100, 50) << 10.0 << 0.0 << 0.0;
    }
    void shadowMeshFadesOut()
    {
        QFETCH(QSizeF, box);
        QFETCH(qreal, radius);
        QFETCH(qreal, blur);
        QFETCH(qreal, offsetY);
        const SoftMesh mesh = shadowMesh(box, radius, blur, offsetY);
        QVERIFY(!mesh.indices.isEmpty());
        for (const quint16 i : mesh.indices)
            QVERIFY(i < mesh.vertices.size());
        const qreal margin = std::max<qreal>(blur * 1.5, 0.5);
        const QRectF area = QRectF(QPointF(0, offsetY), box).adjusted(-margin, -margin, margin, margin);
        const QRectF shadowed = QRectF(QPointF(0, offsetY), box);
        qreal farthest = -1, farthestCoverage = -1, inside = 0;
        for (const SoftMesh::Vertex &v : mesh.vertices) {
            QVERIFY2(area.adjusted(-1e-3, -1e-3, 1e-3, 1e-3).contains(QPointF(v.x, v.y)), qPrintable(QStringLiteral("%1, %2").arg(v.x).arg(v.y)));
            const qreal dx = std::max({shadowed.left() - v.x, qreal(0), v.x - shadowed.right()});
            const qreal dy = std::max({shadowed.top() - v.y, qreal(0), v.y - shadowed.bottom()});
            const qreal out = std::hypot(dx, dy);
            if (out > farthest)
                farthest = out, farthestCoverage = v.coverage;
            if (out == 0)
                inside = std::max<qreal>(inside, v.coverage);
        }
        QCOMPARE(farthestCoverage, 0.0);
        QVERIFY2(inside > 0.95, qPrintable(QString::number(inside)));
        QVERIFY(shadowMesh(QSizeF(0, 20), radius, blur, offsetY).vertices.isEmpty());
    }

    void columnsFor_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<int>("columns");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("1000 / 430") << 1000.0 << 430.0 << 2;
        QTest::newRow("200 / 430") << 200.0 << 430.0 << 1;
        QTest::newRow("5000 / 380") << 5000.0 << 380.0 << 3;
        QTest::newRow("exactly two") << 860.0 << 430.0 << 2;
        QTest::newRow("just under two") << 859.9 << 430.0 << 1;
        QTest::newRow("zero width") << 0.0 << 430.0 << 1;
        QTest::newRow("infinite width") << inf << 430.0 << 3;
        QTest::newRow("zero minimum") << 800.0 << 0.0 << 3;
        QTest::newRow("zero over zero") << 0.0 << 0.0 << 1;
        QTest::newRow("negative minimum") << 800.0 << -10.0 << 1;
        QTest::newRow("nan width") << nan << 430.0 << 1;
        QTest::newRow("huge quotient") << 1e300 << 1e-300 << 3;
    }
    void columnsFor()
    {
        QFETCH(double, width);
        QFETCH(double, minimum);
        QFETCH(int, columns);
        QCOMPARE(qvColumnsFor(width, minimum), columns);
    }

    void masonryDeal_data()
    {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<QList<int>>>("deal");
        QTest::newRow("5 into 2") << 5 << 2 << QList<QList<int>>{{0, 2, 4}, {1, 3}};
        QTest::newRow("5 into 3") << 5 << 3 << QList<QList<int>>{{0, 3}, {1, 4}, {2}};
        QTest::newRow("one child") << 1 << 3 << QList<QList<int>>{{0}};
        QTest::newRow("one column") << 4 << 1 << QList<QList<int>>{{0, 1, 2, 3}};
        QTest::newRow("no children") << 0 << 2 << QList<QList<int>>{{}};
        QTest::newRow("zero columns") << 3 << 0 << QList<QList<int>>{{0, 1, 2}};
        QTest::newRow("more columns than children") << 2 << 3 << QList<QList<int>>{{0}, {1}, {}};
    }
    void masonryDeal()
    {
        QFETCH(int, children);
        QFETCH(int, columns);
        QFETCH(QList<QList<int>>, deal);
        QCOMPARE(qvMasonryDeal(children, columns), deal);
        QCOMPARE(QvKit::masonryColumnCount(children, columns), deal.size());
    }

    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<std::optional<QString>>>("fields");
        QTest::addColumn<bool>("match");
        using F = QList<std::optional<QString>>;
        QTest::newRow("blank query matches anything") << QStringLiteral("   ") << F{std::nullopt} << true;
        QTest::newRow("empty query, no fields") << QString() << F{} << true;
        QTest::newRow("Ros in rossi") << QStringLiteral("Ros") << F{QStringLiteral("rossi")} << true;
        QTest::newRow("query trimmed") << QStringLiteral("  ROSSI ") << F{QStringLiteral("Mario Rossi")} << true;
        QTest::newRow("absent field never matches") << QStringLiteral("a") << F{std::nullopt} << false;
        QTest::newRow("second field") << QStringLiteral("333") << F{QStringLiteral("Bar"), QStringLiteral("+39 333")} << true;
        QTest::newRow("fields not trimmed") << QStringLiteral("a b") << F{QStringLiteral("a  b")} << false;
        QTest::newRow("accented letters") << QStringLiteral("CAFFÈ") << F{QStringLiteral("caffè bar")} << true;
    }
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(QList<std::optional<QString>>, fields);
        QFETCH(bool, match);
        QCOMPARE(qvMatches(query, fields), match);
        // The QML entry point reads null and undefined as absent.
        QVariantList variants;
        for (const auto &f : fields)
            variants.append(f ? QVariant(*f) : QVariant::fromValue(nullptr));
        QCOMPARE(QvKit::matches(query, variants), match);
    }

    void mascotBlink_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("openness");
        QTest::newRow("start") << 0.0 << 1.0;
        QTest::newRow("just before") << 0.879 << 1.0;
        QTest::newRow("window opens") << 0.88 << 1.0;
        QTest::newRow("closed") << 0.92 << 0.15;
        QTest::newRow("half way down") << 0.90 << 0.575;
        QTest::newRow("window closes") << 0.96 << 1.0;
        QTest::newRow("after") << 0.97 << 1.0;
    }
    void mascotBlink()
    {
        QFETCH(double, v);
        QFETCH(double, openness);
        QVERIFY2(qAbs(mascotEyeOpenness(v) - openness) < 1e-9, qPrintable(QString::number(mascotEyeOpenness(v))));
    }

    // The pose over time: float up for 3200 ms, down for 3200 ms, eased; a blink every 3800 ms,
    // shown in steps that hold the eyes' openness at v = 0.90, 0.92, 0.94 and 0.96 for 76 ms each.
    void mascotPose_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("lift");
        QTest::addColumn<double>("openness");
        QTest::newRow("start") << 0 << 0.0 << 1.0;
        QTest::newRow("half way up") << 1600 << -3.0 << 1.0;
        QTest::newRow("top") << 3200 << -6.0 << 1.0;
        QTest::newRow("blink window opens, eyes still open") << 3344 << -6.0 << 1.0;
        QTest::newRow("half shut") << 3420 << -6.0 << 0.575;
        QTest::newRow("shut") << 3496 << -6.0 << 0.15;
        QTest::newRow("still shut") << 3571 << -6.0 << 0.15;
        QTest::newRow("half open") << 3572 << -6.0 << 0.575;
        QTest::newRow("open again") << 3648 << -6.0 << 1.0;
        QTest::newRow("half way down") << 4800 << -3.0 << 1.0;
        QTest::newRow("down again") << 6400 << 0.0 << 1.0;
        QTest::newRow("second blink") << 7296 << -1.0 << 0.15;
        QTest::newRow("top of the second float") << 9600 << -6.0 << 1.0;
    }
    void mascotPose()
    {
        QFETCH(int, ms);
        QFETCH(double, lift);
        QFETCH(double, openness);
        const MascotPose pose = mascotPoseAt(ms);
        QCOMPARE(pose.lift, lift);
        QVERIFY2(qAbs(pose.openness - openness) < 1e-9, qPrintable(QString::number(pose.openness)));
    }

    // The motion sleeps until its next change, so that change must be the first one: walked a
    // millisecond at a time over a common period of both cycles (19 floats, 32 blinks), every change
    // is announced, none early or late. The lift moves a whole pixel at a time, six steps each way,
    // and a blink takes four steps; while the eyes move, the lift moves only with them, so a
    // frame of the window shows both.
    void mascotChangesAreScheduledExactly()
    {
        constexpr int period = 121600;
        int liftSteps = 0, blinkSteps = 0, frames = 0;
        MascotPose pose = mascotPoseAt(0);
        qint64 next = mascotNextChange(0);
        for (int ms = 1; ms <= period; ++ms) {
            const MascotPose now = mascotPoseAt(ms);
            if (now == pose) {
                QVERIFY2(ms < next, qPrintable(QStringLiteral("announced at %1, nothing changed").arg(ms)));
                continue;
            }
            QVERIFY2(ms == next, qPrintable(QStringLiteral("changed at %1, announced for %2").arg(ms).arg(next)));
            QCOMPARE(now.lift, std::round(now.lift));
            QVERIFY(qAbs(now.lift - pose.lift) <= 1);
            const int inBlink = ms % 3800;
            if (inBlink > 3344 && inBlink <= 3648 && now.lift != pose.lift)
                QVERIFY2(now.openness != pose.openness, qPrintable(QStringLiteral("a frame of its own at %1").arg(ms)));
            liftSteps += now.lift != pose.lift;
            blinkSteps += now.openness != pose.openness;
            ++frames;
            pose = now;
            next = mascotNextChange(ms);
        }
        QCOMPARE(liftSteps, 19 * 12);
        QCOMPARE(blinkSteps, 32 * 4);
        QCOMPARE(frames, 336);  // 356 changes
        QCOMPARE(mascotPoseAt(period), mascotPoseAt(0));
    }

    void headerBackAndDataFaces()
    {
        QCOMPARE(headerShowsBack(std::nullopt, false), false);  // first route, field absent
        QCOMPARE(headerShowsBack(true, false), true);           // forced on the first route
        QCOMPARE(headerShowsBack(std::nullopt, true), true);
        QCOMPARE(headerShowsBack(false, true), false);
        QCOMPARE(QvKit::showsBack(QVariant(), false), false);
        QCOMPARE(QvKit::showsBack(QVariant::fromValue(nullptr), true), true);
        QCOMPARE(QvKit::showsBack(true, false), true);

        // Progress only before the first answer; a reload keeps the value or the error.
        QCOMPARE(asyncFace(true, false, false), AsyncFace::Progress);
        QCOMPARE(asyncFace(false, true, false), AsyncFace::Content);
        QCOMPARE(asyncFace(true, true, false), AsyncFace::Content);
        QCOMPARE(asyncFace(false, false, true), AsyncFace::Error);
        QCOMPARE(asyncFace(true, false, true), AsyncFace::Error);
    }

    void fabKeepsClearOfTheSnackBar_data()
    {
        QTest::addColumn<QRectF>("fab");
        QTest::addColumn<QRectF>("bar");
        QTest::addColumn<double>("lift");
        // A phone: the bar spans the width, 16 above the bottom; the button sits 16 above it too.
        const QRectF phoneFab(214, 772, 160, 56), phoneBar(16, 764, 358, 64);
        QTest::newRow("no bar") << phoneFab << QRectF() << 0.0;
        QTest::newRow("bar over the button") << phoneFab << phoneBar << 72.0;  // 828 - (764 - 8)
        QTest::newRow("desktop: the bar is beside it") << QRectF(1100, 648, 160, 56) << QRectF(430, 640, 420, 64) << 0.0;
        QTest::newRow("touching edges do not overlap") << QRectF(850, 648, 160, 56) << QRectF(430, 640, 420, 64) << 0.0;
        QTest::newRow("button already above the bar") << QRectF(214, 600, 160, 56) << phoneBar << 0.0;
        QTest::newRow("an empty button moves nothing") << QRectF(214, 772, 0, 0) << phoneBar << 0.0;
    }
    void fabKeepsClearOfTheSnackBar()
    {
        QFETCH(QRectF, fab);
        QFETCH(QRectF, bar);
        QFETCH(double, lift);
        QCOMPARE(fabLift(fab, bar), lift);
    }

    // The block that opened spans [top, bottom] of the content; 16 of margin under it.
    void revealBringsTheOpenedBlockIntoView_data()
    {
        QTest::addColumn<double>("contentY");
        QTest::addColumn<double>("view");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("wanted");
        QTest::newRow("rows below the fold: up to its bottom and the margin") << 1000.0 << 600.0 << 1400.0 << 1700.0 << 1116.0;
        QTest::newRow("already in view: stays") << 1000.0 << 600.0 << 1100.0 << 1500.0 << 1000.0;
        QTest::newRow("bottom just in, the margin not") << 1000.0 << 600.0 << 1100.0 << 1590.0 << 1006.0;
        QTest::newRow("taller than the view: shows from its top") << 1000.0 << 600.0 << 1400.0 << 2400.0 << 1400.0;
        QTest::newRow("top above the view: back to it") << 1000.0 << 600.0 << 900.0 << 1100.0 << 900.0;
        QTest::newRow("no view yet: stays") << 1000.0 << 0.0 << 1400.0 << 1700.0 << 1000.0;
    }
    void revealBringsTheOpenedBlockIntoView()
    {
        QFETCH(double, contentY);
        QFETCH(double, view);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, wanted);
        QCOMPARE(revealContentY(contentY, view, top, bottom, 16), wanted);
    }

    void pageLeaveGuard_data()
    {
        QTest::addColumn<int>("guard");  // 0 none, 1 agrees, 2 refuses, 3 an object without mayLeave
        QTest::addColumn<bool>("may");
        QTest::newRow("no guard") << 0 << true;
        QTest::newRow("guard agrees") << 1 << true;
        QTest::newRow("guard refuses") << 2 << false;
        QTest::newRow("object without the check") << 3 << true;
    }
    void pageLeaveGuard()
    {
        QFETCH(int, guard);
        QFETCH(bool, may);
        QObject page;
        LeaveGuard agrees(true), refuses(false);
        QObject plain;
        QObject *objects[] = {nullptr, &agrees, &refuses, &plain};
        if (guard)
            page.setProperty("leaveGuard", QVariant::fromValue(objects[guard]));
        QCOMPARE(pageMayLeave(&page), may);
        QCOMPARE(pageMayLeave(nullptr), true);
    }

    void keysThatActivate_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("activates");
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << false << true;
        QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true;
        QTest::newRow("a held Return repeats nothing") << int(Qt::Key_Return) << 0 << true << false;
        QTest::newRow("Ctrl+Return is another shortcut") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << false;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier) << false << false;
        QTest::newRow("Space is the control's own") << int(Qt::Key_Space) << 0 << false << false;
    }
    void keysThatActivate()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(bool, activates);
        QCOMPARE(keyActivates(key, Qt::KeyboardModifiers(modifiers), repeat), activates);
    }

    // ---- wake lock -------------------------------------------------------------------------

    void wakelockCounts()
    {
        auto fake = std::make_shared<FakeWakeLock>();
        QvWakelock::setPlatform(fake);
        while (QvWakelock::count() > 0)
            qv::test::await(QvWakelock::release());
        fake->calls.clear();

        qv::test::await(QvWakelock::acquire());
        qv::test::await(QvWakelock::acquire());
        QCOMPARE(QvWakelock::count(), 2);
        QCOMPARE(fake->calls, QStringList{"on"});
        qv::test::await(QvWakelock::release());
        QCOMPARE(fake->calls, QStringList{"on"});  // still held by one
        qv::test::await(QvWakelock::release());
        QCOMPARE(fake->calls, (QStringList{"on", "off"}));
        qv::test::await(QvWakelock::release());  // extra: off again, count stays 0
        QCOMPARE(QvWakelock::count(), 0);
        QCOMPARE(fake->calls, (QStringList{"on", "off", "off"}));

        // A failing platform call is swallowed and the count stays as counted.
        fake->fail = true;
        qv::test::await(QvWakelock::acquire());
        QCOMPARE(QvWakelock::count(), 1);
        qv::test::await(QvWakelock::release());
        QCOMPARE(QvWakelock::count(), 0);
        QvWakelock::setPlatform(nullptr);
    }

    void screenSaverInhibitOverDBus()
    {
        QTemporaryDir dir;
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                      QStringLiteral("--address=unix:path=") + dir.filePath(QStringLiteral("bus"))});
        if (!daemon.waitForStarted(3000))
            QSKIP("dbus-daemon is not available");
        QVERIFY(daemon.waitForReadyRead(5000));
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();

        QDBusConnection serviceBus = QDBusConnection::connectToBus(address, QStringLiteral("kit-service"));
        QDBusConnection clientBus = QDBusConnection::connectToBus(address, QStringLiteral("kit-client"));
        QVERIFY(serviceBus.isConnected() && clientBus.isConnected());
        FakeScreenSaver saver(serviceBus);
        QVERIFY(
            serviceBus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver, QDBusConnection::ExportAllSlots));
        QVERIFY(serviceBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        {
            ScreenSaverInhibitor lock(QStringLiteral("kit-client"));
            qv::test::await(lock.enable());
            QCOMPARE(saver.active.size(), 1);
            qv::test::await(lock.enable());  // already on
            QCOMPARE(saver.active.size(), 1);
            qv::test::await(lock.disable());
            QTRY_COMPARE(saver.active.size(), 0);

            // Released before the inhibit answered: the inhibit still ends.
            saver.hold = true;
            auto pending = lock.enable();
            QTRY_COMPARE(saver.heldInhibits.size(), 1);
            qv::test::await(lock.disable());
            QVERIFY(!lock.inhibited());
            saver.answer();
            qv::test::await(std::move(pending));
            QTRY_COMPARE(saver.active.size(), 0);
            QVERIFY(!lock.inhibited());

            // Off and on again while the call is out: it stays on.
            pending = lock.enable();
            QTRY_COMPARE(saver.heldInhibits.size(), 1);
            qv::test::await(lock.disable());
            qv::test::await(lock.enable());
            saver.answer();
            qv::test::await(std::move(pending));
            QVERIFY(lock.inhibited());
            QCOMPARE(saver.active.size(), 1);
        }
        {
            // No such service on the bus: nothing fails.
            serviceBus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
            ScreenSaverInhibitor lock(QStringLiteral("kit-client"));
            qv::test::await(lock.enable());
            QVERIFY(!lock.inhibited());
            qv::test::await(lock.disable());
        }
        {
            // Not connected: nothing at all.
            ScreenSaverInhibitor lock(QStringLiteral("no-such-connection"));
            qv::test::await(lock.enable());
            QVERIFY(!lock.inhibited());
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("kit-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("kit-service"));
        daemon.terminate();
        daemon.waitForFinished(3000);
    }

    // ---- dialogs ---------------------------------------------------------------------------

    void dialogResultsReachTheAwaiter()
    {
        QvDialogs dialogs;
        QSignalSpy changed(&dialogs, &QvDialogs::requestsChanged);
        auto sheet = dialogs.openSheet(QUrl(QStringLiteral("qrc:/x/Sheet.qml")), {{QStringLiteral("site"), "s1"}});
        QCOMPARE(dialogs.count(), 1);
        QvDialogRequest *request = dialogs.top();
        QCOMPARE(request->kind(), QvDialogRequest::Sheet);
        QCOMPARE(request->props().value("site").toString(), QStringLiteral("s1"));

        // A dialog over the sheet; closing it leaves the sheet.
        auto dialog = dialogs.openDialog(QUrl(QStringLiteral("qrc:/x/Dialog.qml")));
        QCOMPARE(dialogs.count(), 2);
        dialogs.top()->finish(42);
        QCOMPARE(qv::test::await(std::move(dialog)).toInt(), 42);
        QCOMPARE(dialogs.top(), request);

        request->finish(QStringLiteral("fatto"));
        request->finish(QStringLiteral("again"));  // ignored
        QCOMPARE(qv::test::await(std::move(sheet)).toString(), QStringLiteral("fatto"));
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(changed.count(), 4);

        // Dismissal gives null unless the request refuses it.
        auto dismissed = dialogs.openSheet(QUrl(QStringLiteral("qrc:/x/Sheet.qml")));
        dialogs.top()->dismiss();
        QVERIFY(qv::test::await(std::move(dismissed)).isNull());
        auto kept = dialogs.openSheet(QUrl(QStringLiteral("qrc:/x/Sheet.qml")), {}, false);
        dialogs.top()->dismiss();
        QCOMPARE(dialogs.count(), 1);
        dialogs.closeAll();
        QVERIFY(qv::test::await(std::move(kept)).isNull());

        // A sheet's leave guard decides as a page's does; the app can still close it.
        LeaveGuard refuses(false), agrees(true);
        auto guarded = dialogs.openSheet(QUrl(QStringLiteral("qrc:/x/Sheet.qml")),
                                         {{QStringLiteral("leaveGuard"), QVariant::fromValue(static_cast<QObject *>(&refuses))}});
        dialogs.top()->dismiss();
        QCOMPARE(dialogs.count(), 1);
        dialogs.closeAll();
        QVERIFY(qv::test::await(std::move(guarded)).isNull());
        guarded = dialogs.openSheet(QUrl(QStringLiteral("qrc:/x/Sheet.qml")),
                                    {{QStringLiteral("leaveGuard"), QVariant::fromValue(static_cast<QObject *>(&agrees))}});
        dialogs.top()->dismiss();
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(qv::test::await(std::move(guarded)).isNull());
    }

    void dialogsGoneReleaseTheirAwaiters()
    {
        auto dialogs = std::make_unique<QvDialogs>();
        auto pending = dialogs->openDialog(QUrl(QStringLiteral("qrc:/x/Dialog.qml")));
        dialogs.reset();
        QVERIFY(qv::test::await(std::move(pending)).isNull());
    }

    void alertAndConfirm()
    {
        QvDialogs dialogs;
        auto alert = dialogs.alert(QStringLiteral("Ambiente cambiato"), QStringLiteral("Testo"), QStringLiteral("Ok"));
        QCOMPARE(dialogs.top()->component(), alertDialogUrl());
        QCOMPARE(dialogs.top()->props().value("title").toString(), QStringLiteral("Ambiente cambiato"));
        const QVariantList buttons = dialogs.top()->props().value("buttons").toList();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0].toMap().value("label").toString(), QStringLiteral("Ok"));
        dialogs.top()->finish(true);
        qv::test::await(std::move(alert));

        auto confirm =
            dialogs.confirm(QStringLiteral("Eliminare?"), QString(), QStringLiteral("Elimina"), QStringLiteral("Annulla"), true);
        dialogs.top()->dismiss();
        QCOMPARE(qv::test::await(std::move(confirm)), false);
        confirm = dialogs.confirm(QStringLiteral("Eliminare?"), QString(), QStringLiteral("Elimina"), QStringLiteral("Annulla"));
        dialogs.top()->finish(true);
        QCOMPARE(qv::test::await(std::move(confirm)), true);

        // The filled form: the cancel button as before, the confirming one filled in its colour.
        confirm = dialogs.confirmFilled(QStringLiteral("Chiudere?"), QString(), QStringLiteral("Chiudi"), QStringLiteral("Annulla"),
                                        QColor(0xFF1D6B34));
        const QVariantList two = dialogs.top()->props().value("buttons").toList();
        QCOMPARE(two.size(), 2);
        QCOMPARE(two[0].toMap().value("filled").toBool(), false);
        QCOMPARE(two[1].toMap().value("label").toString(), QStringLiteral("Chiudi"));
        QCOMPARE(two[1].toMap().value("filled").toBool(), true);
        QCOMPARE(two[1].toMap().value("fill").value<QColor>(), QColor(0xFF1D6B34));
        dialogs.top()->dismiss();
        QCOMPARE(qv::test::await(std::move(confirm)), false);
    }

    // ---- pickers ---------------------------------------------------------------------------

    void datePickerClamps_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("selected");
        QTest::newRow("inside") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QDate(2025, 3, 3) << QDate(2025, 3, 3);
        QTest::newRow("before first") << QDate(2025, 1, 10) << QDate(2025, 12, 31) << QDate(2024, 5, 5) << QDate(2025, 1, 10);
        QTest::newRow("after last") << QDate(2025, 1, 1) << QDate(2025, 2, 28) << QDate(2026, 1, 1) << QDate(2025, 2, 28);
        QTest::newRow("last before first") << QDate(2025, 6, 1) << QDate(2025, 1, 1) << QDate(2025, 3, 1) << QDate(2025, 6, 1);
        QTest::newRow("no initial") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QDate() << QDate(2025, 1, 1);
        QTest::newRow("open bounds") << QDate() << QDate() << QDate(2030, 7, 7) << QDate(2030, 7, 7);
    }
    void datePickerClamps()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDate, initial);
        QFETCH(QDate, selected);
        QvDatePickerModel model;
        model.setup(first, last, initial);
        QCOMPARE(model.selected(), selected);
        QCOMPARE(model.month(), QDate(selected.year(), selected.month(), 1));
        QVERIFY(model.first() <= model.last());
    }

    void datePickerGrid()
    {
        QvDatePickerModel model;
        model.setup(QDate(2025, 2, 10), QDate(2025, 4, 5), QDate(2025, 3, 3), QDate(2025, 3, 4));
        QCOMPARE(model.monthLabel(), QStringLiteral("Marzo 2025"));
        QCOMPARE(model.headline(), QStringLiteral("Lunedì 3 marzo"));
        QCOMPARE(QvMonthGrid::weekdays(), (QStringList{"L", "M", "M", "G", "V", "S", "D"}));
        // 1 March 2025 is a Saturday: five blanks first.
        QVariantList cells = model.cells();
        QCOMPARE(cells.size(), 5 + 31);
        QCOMPARE(cells[4].toMap().value("day").toInt(), 0);
        QCOMPARE(cells[5].toMap().value("day").toInt(), 1);
        QVERIFY(cells[5 + 2].toMap().value("selected").toBool());
        QVERIFY(cells[5 + 3].toMap().value("today").toBool());
        QVERIFY(cells[5 + 3].toMap().value("ring").toBool());
        QVERIFY(!cells[5 + 2].toMap().value("ring").toBool());
        model.pick(4);  // today selected: the fill marks it, no ring
        QVERIFY(!model.cells()[5 + 3].toMap().value("ring").toBool());
        model.pick(3);
        QVERIFY(model.canPrev());
        QVERIFY(model.canNext());

        model.prevMonth();
        cells = model.cells();
        QVERIFY(!model.canPrev());                             // February holds the first day
        QVERIFY(!cells[5].toMap().value("enabled").toBool());  // 1 February, before the first day
        model.pick(9);                                         // before first: refused
        QCOMPARE(model.selected(), QDate(2025, 3, 3));
        model.pick(10);
        QCOMPARE(model.selected(), QDate(2025, 2, 10));
        model.prevMonth();  // stays
        QCOMPARE(model.month(), QDate(2025, 2, 1));
        model.nextMonth();
        model.nextMonth();
        QVERIFY(!model.canNext());
        model.pick(6);  // after last
        QCOMPARE(model.selected(), QDate(2025, 2, 10));

        QvDialogs dialogs;
        auto picked = dialogs.pickDate(QDate(2025, 1, 1), QDate(2025, 1, 31), QDate(2025, 2, 15));
        auto *m = dialogs.top()->props().value("model").value<QvDatePickerModel *>();
        QVERIFY(m);
        QCOMPARE(m->selected(), QDate(2025, 1, 31));
        m->pick(20);
        m->accept(dialogs.top());
        QCOMPARE(qv::test::await(std::move(picked)), std::optional<QDate>(QDate(2025, 1, 20)));
        picked = dialogs.pickDate(QDate(2025, 1, 1), QDate(2025, 1, 31), QDate(2025, 1, 2));
        dialogs.top()->dismiss();
        QCOMPARE(qv::test::await(std::move(picked)), std::nullopt);
    }

    void dateRangePicker()
    {
        QvDateRangePickerModel model;
        model.setup(QDate(2025, 3, 1), QDate(2025, 3, 31), QDate(2025, 2, 1), QDate(2025, 3, 5));
        QCOMPARE(model.start(), QDate(2025, 3, 1));  // clamped
        QCOMPARE(model.end(), QDate(2025, 3, 5));
        QCOMPARE(model.headline(), QStringLiteral("1 mar – 5 mar"));
        model.pick(10);  // a closed range: a new one starts
        QCOMPARE(model.start(), QDate(2025, 3, 10));
        QVERIFY(!model.end().isValid());
        model.pick(8);  // before the start: starts again there
        QCOMPARE(model.start(), QDate(2025, 3, 8));
        model.pick(12);
        QCOMPARE(model.end(), QDate(2025, 3, 12));
        const QVariantList cells = model.cells();  // 1 March is a Saturday: five blanks
        QVERIFY(cells[5 + 9].toMap().value("inRange").toBool());
        QVERIFY(cells[5 + 7].toMap().value("selected").toBool());
        QVERIFY(!cells[5 + 7].toMap().value("inRange").toBool());
        // The band runs from the middle of the first day to the middle of the last.
        QVERIFY(cells[5 + 7].toMap().value("bandRight").toBool());
        QVERIFY(!cells[5 + 7].toMap().value("bandLeft").toBool());
        QVERIFY(cells[5 + 11].toMap().value("bandLeft").toBool());
        QVERIFY(!cells[5 + 9].toMap().value("bandLeft").toBool());

        QvDateRangePickerModel reversed;
        reversed.setup({}, {}, QDate(2025, 3, 9), QDate(2025, 3, 2));
        QVERIFY(!reversed.end().isValid());

        QvDialogs dialogs;
        auto range = dialogs.pickDateRange(QDate(2025, 3, 1), QDate(2025, 3, 31));
        auto *m = dialogs.top()->props().value("model").value<QvDateRangePickerModel *>();
        QVERIFY(!m->canAccept());
        m->accept(dialogs.top());  // nothing chosen: stays open
        QCOMPARE(dialogs.count(), 1);
        m->pick(4);
        m->accept(dialogs.top());  // one tap: a one-day range
        QCOMPARE(qv::test::await(std::move(range)), std::optional<DateRange>(DateRange{QDate(2025, 3, 4), QDate(2025, 3, 4)}));
    }

    void pickersWithoutTodayUseTheClock()
    {
        // Half past midnight in Rome: still 7 March in UTC, 8 March here.
        QvDialogs dialogs;
        dialogs.setClock(std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 8), QTime(0, 30))));

        auto range = dialogs.pickDateRange({}, {});
        auto *r = dialogs.top()->props().value("model").value<QvDateRangePickerModel *>();
        QCOMPARE(r->month(), QDate(2025, 3, 1));  // not January 1900
        QVERIFY(r->cells()[5 + 7].toMap().value("today").toBool());
        dialogs.top()->dismiss();
        QCOMPARE(qv::test::await(std::move(range)), std::nullopt);

        auto date = dialogs.pickDate(QDate(2025, 1, 1), QDate(2025, 12, 31), {});
        auto *d = dialogs.top()->props().value("model").value<QvDatePickerModel *>();
        QCOMPARE(d->selected(), QDate(2025, 3, 8));
        d->accept(dialogs.top());
        QCOMPARE(qv::test::await(std::move(date)), std::optional<QDate>(QDate(2025, 3, 8)));

        // A today given by the caller wins.
        auto given = dialogs.pickDate({}, {}, {}, QDate(2024, 6, 2));
        QCOMPARE(dialogs.top()->props().value("model").value<QvDatePickerModel *>()->selected(), QDate(2024, 6, 2));
        dialogs.closeAll();
        QCOMPARE(qv::test::await(std::move(given)), std::nullopt);
    }

    void timePicker()
    {
        QvTimePickerModel model;
        model.setup(QTime(9, 47), 15);
        QCOMPARE(model.minutes(), (QStringList{"00", "15", "30", "45"}));
        QCOMPARE(model.time(), QTime(9, 45));
        model.setHourIndex(30);
        model.setMinuteIndex(-1);
        QCOMPARE(model.headline(), QStringLiteral("23:00"));
        model.setup(QTime(), 0);
        QCOMPARE(model.minutes().size(), 60);
        QCOMPARE(model.time(), QTime(0, 0));

        QvDialogs dialogs;
        auto picked = dialogs.pickTime(QTime(18, 30), 5);
        auto *m = dialogs.top()->props().value("model").value<QvTimePickerModel *>();
        m->setMinuteIndex(m->minuteIndex() + 1);
        m->accept(dialogs.top());
        QCOMPARE(qv::test::await(std::move(picked)), std::optional<QTime>(QTime(18, 35)));
    }

    // ---- snack bar, refresh ----------------------------------------------------------------

    void snackbarShowsOneAtATime()
    {
        QvSnackbar bar;
        QCOMPARE(QvSnackbar::kDurationMs, 4000);
        bar.setDurationMs(60);
        bar.show(QStringLiteral("Salvato"));
        bar.show(QStringLiteral("Inviato"));
        bar.show(QString());  // ignored
        QCOMPARE(bar.text(), QStringLiteral("Salvato"));
        QCOMPARE(bar.queued(), 1);
        QTRY_COMPARE(bar.text(), QStringLiteral("Inviato"));
        QTRY_VERIFY(!bar.showing());
        bar.show(QStringLiteral("Uno"));
        bar.show(QStringLiteral("Due"));
        bar.dismiss();
        QCOMPARE(bar.text(), QStringLiteral("Due"));
    }

    void pullToRefresh()
    {
        QvRefreshGesture gesture;
        QSignalSpy refresh(&gesture, &QvRefreshGesture::refresh);
        gesture.drag(30);
        QCOMPARE(gesture.progress(), 30.0 / 72.0);
        gesture.release();  // not far enough
        QCOMPARE(refresh.count(), 0);
        QCOMPARE(gesture.pull(), 0.0);
        gesture.drag(200);
        QVERIFY(gesture.armed());
        QCOMPARE(gesture.progress(), 1.0);
        gesture.release();
        QCOMPARE(refresh.count(), 1);
        gesture.setRefreshing(true);
        gesture.drag(200);
        gesture.release();  // one at a time
        gesture.request();
        QCOMPARE(refresh.count(), 1);
        gesture.setRefreshing(false);
        gesture.request();  // F5
        QCOMPARE(refresh.count(), 2);
        gesture.drag(-50);
        gesture.drag(std::numeric_limits<qreal>::quiet_NaN());
        QCOMPARE(gesture.pull(), 0.0);
        gesture.setThreshold(0);
        gesture.drag(5);
        QVERIFY(gesture.armed());
    }

    // ---- theme -----------------------------------------------------------------------------

    void bundledFontsAreUsed_data()
    {
        QTest::addColumn<QvTextStyle>("style");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::newRow("body") << Theme::bodyMedium() << QStringLiteral("Figtree") << 400;
        QTest::newRow("filled button") << Theme::filledButtonText() << QStringLiteral("Figtree") << 800;
        QTest::newRow("subtitle") << textStyle(13.5, 500) << QStringLiteral("Figtree") << 500;
        QTest::newRow("error line") << textStyle(14, 600) << QStringLiteral("Figtree") << 600;
        QTest::newRow("title large") << Theme::titleLarge() << QStringLiteral("Bricolage Grotesque") << 800;
        QTest::newRow("title medium") << Theme::titleMedium() << QStringLiteral("Bricolage Grotesque") << 700;
    }
    void bundledFontsAreUsed()
    {
        QFETCH(QvTextStyle, style);
        QFETCH(QString, family);
        QFETCH(int, weight);
        const QFontInfo info(style.font);
        QCOMPARE(info.family(), family);
        QCOMPARE(int(info.weight()), weight);
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("Material Icons")));
    }

    void stateColours()
    {
        QCOMPARE(Theme::chipFill(true), QColor(0xFF17337F));
        QCOMPARE(Theme::chipText(true), QColor(Qt::white));
        QCOMPARE(Theme::chipText(false), QColor(0xFF131C36));
        QCOMPARE(Theme::chipBorder(true), QColor(0xFF17337F));
        QCOMPARE(Theme::chipBorder(false), QColor(0xFFD8DFEF));
        QVERIFY(Theme::chipShowsSelected(QStringLiteral("filter"), true));
        QVERIFY(!Theme::chipShowsSelected(QStringLiteral("action"), true));  // an action never stays on
        QVERIFY(!Theme::chipShowsSelected(QStringLiteral("choice"), false));
        QCOMPARE(Theme::dayText(false, false), Theme::disabledText());
        QCOMPARE(Theme::segmentFill(true), QColor(0xFFFFC53D));
        QVERIFY(qAbs(Theme::badgeFill(false).alphaF() - 0.12f) < 0.01f);
        QCOMPARE(Theme::buttonFill(QStringLiteral("filled"), true), QColor(0xFFFFC53D));
        QCOMPARE(Theme::buttonText(QStringLiteral("filled"), true), QColor(0xFF131C36));
        QCOMPARE(Theme::buttonText(QStringLiteral("text"), true), QColor(0xFF17337F));
        QCOMPARE(Theme::buttonText(QStringLiteral("text"), true, true), QColor(0xFFC93A32));
        QVERIFY(Theme::buttonText(QStringLiteral("filled"), false).alphaF() < 0.5f);
        // An accent fills a filled button with white text and colours the others' text.
        const QColor green(0xFF1D6B34);
        QCOMPARE(Theme::buttonFill(QStringLiteral("filled"), true, green), green);
        QCOMPARE(Theme::buttonText(QStringLiteral("filled"), true, false, green), QColor(Qt::white));
        QCOMPARE(Theme::buttonFill(QStringLiteral("filled"), false, green), Theme::disabledFill());
        QCOMPARE(Theme::buttonText(QStringLiteral("text"), true, true, green), green);
        QCOMPARE(Theme::buttonFill(QStringLiteral("filled"), true, QColor(Qt::transparent)), QColor(0xFFFFC53D));
        QCOMPARE(Theme::buttonFill(QStringLiteral("tonal"), true).rgb(), QColor(0xFF17337F).rgb());
        QVERIFY(Theme::buttonFill(QStringLiteral("tonal"), true).alphaF() < 0.2f);
        QCOMPARE(Theme::buttonText(QStringLiteral("tonal"), true), QColor(0xFF17337F));
        QCOMPARE(Theme::inputBorder(true, false), QColor(0xFF17337F));
        QCOMPARE(Theme::inputBorder(false, false), QColor(0xFFD8DFEF));
        QCOMPARE(Theme::qvBtnCompact(), QSizeF(64, 44));
        QCOMPARE(qvDisplay(24).color, QColor(0xFF131C36));
        QCOMPARE(int(qvDisplay(24, Qt::white, 700).font.weight()), 700);
    }
};

QTEST_MAIN(TstKit)
#include "tst_kit.moc"
