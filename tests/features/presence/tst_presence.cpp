// The presence report and the search statistics against the fake cloud: the colours and words
// of grades and channels, the sources' prefill, the one busy flag over the four actions, the
// words of a failed publish (no answer or the cloud's refusal), the "verifica" link's rule,
// the figures and dates of the statistics, and both pages in QML.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/presence/presence_page.h"
#include "features/presence/search_performance_page.h"
#include "qml_test.h"
#include "session_harness.h"
#include "test_engine.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kPresence = QStringLiteral("/api/me/sites/s1/presence");
const QString kStats = QStringLiteral("/api/me/sites/s1/search-performance");

UserSite site()
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "ristorante"}, {"role", "owner"}, {"modules", Json::array({"presenza-online"})}});
}

Json report(const char *grade = "da-migliorare", int score = 58)
{
    return Json{{"score", score},
                {"grade", grade},
                {"headline", "Ti trovano, ma poco"},
                {"channels", Json::array({Json{{"id", "website"}, {"label", "Sito web"}, {"status", "strong"}, {"url", "https://bottega.it"}},
                                          Json{{"id", "instagram"}, {"label", "Instagram"}, {"status", "weak"},
                                               {"url", "https://www.Instagram.com/bottega.roma/?hl=it"}, {"detail", "120 follower"}},
                                          Json{{"id", "google"}, {"label", "Google"}, {"status", "unknown"}}})},
                {"gaps", Json::array({"Nessun orario su Google"})},
                {"recommendations", Json::array({"Pubblica due post a settimana"})}};
}

Json dashboard(bool withReport = true)
{
    Json d{{"proposals", Json::array({Json{{"id", "p1"}, {"kind", "event"}, {"title", "Serata jazz"}, {"body", "Venerdì"}},
                                      Json{{"id", "p2"}, {"kind", "news"}, {"title", "Nuovo menu"}, {"body", "Da lunedì"}}})},
           {"sources", Json::object()}};
    if (withReport)
        d["latest"] = report();
    return d;
}

struct Fixture {
    Fixture()
    {
        h.storeSession(QStringLiteral("T1"));
        serve("GET", kPresence, CloudReply::json(dashboard()));
        h.c.read(snackbarProvider)->setDurationMs(1);
        QObject::connect(h.c.read(snackbarProvider).get(), &QvSnackbar::currentChanged, [this] {
            const QString t = h.c.read(snackbarProvider)->text();
            if (!t.isEmpty())
                snacks.append(t);
        });
    }
    std::shared_ptr<QvDialogs> dialogs() { return h.c.read(dialogsProvider); }
    // From now on `method path` answers `reply`.
    void serve(const QByteArray &method, const QString &path, CloudReply reply)
    {
        h.cloud.onHandler(method, path, [reply](const RecordedRequest &) { return reply; });
    }
    SessionHarness h;
    QStringList snacks;
};

}  // namespace

class TestPresence : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void palettes_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QColor>("grade");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("statusTone");
        QTest::newRow("ottima / strong") << "ottima" << QColor(0x1D, 0x6B, 0x34) << "Forte" << QColor(0x1D, 0x6B, 0x34);
        QTest::newRow("buona / weak") << "buona" << QColor(0x17, 0x33, 0x7F) << "Da curare" << QColor(0xF0, 0xB1, 0x14);
        QTest::newRow("da-migliorare / missing") << "da-migliorare" << QColor(0xF0, 0xB1, 0x14) << "Assente" << QColor(0xC9, 0x3A, 0x32);
        QTest::newRow("critica / unknown") << "critica" << QColor(0xC9, 0x3A, 0x32) << "Non verificato" << QColor(0x57, 0x60, 0x7E);
        QTest::newRow("other word") << "stellare" << QColor(0xC9, 0x3A, 0x32) << "Non verificato" << QColor(0x57, 0x60, 0x7E);
    }
    void palettes()
    {
        QFETCH(QString, word);
        QFETCH(QColor, grade);
        QFETCH(QString, status);
        QFETCH(QColor, statusTone);
        static const QHash<QString, QString> statusOf{{"ottima", "strong"}, {"buona", "weak"}, {"da-migliorare", "missing"}, {"critica", "unknown"}};
        QCOMPARE(gradeColor(word), grade);
        QCOMPARE(statusLabel(statusOf.value(word, word)), status);
        QCOMPARE(statusColor(statusOf.value(word, word)), statusTone);
    }

    void reportShown()
    {
        Fixture f;
        PresencePageState state(f.h.c, site());
        QCOMPARE(state.view(), QString("progress"));
        QTRY_COMPARE(state.view(), QString("list"));
        QVERIFY(state.hasReport());
        QCOMPARE(state.score(), 58);
        QCOMPARE(state.scoreFraction(), 0.58);
        QCOMPARE(state.grade(), QString("da migliorare"));
        QCOMPARE(state.gradeTone(), QColor(0xF0, 0xB1, 0x14));
        const QVariantList channels = state.channels();
        QCOMPARE(channels.size(), 3);
        QCOMPARE(channels[2].toMap().value("statusLabel").toString(), QString("Non verificato"));
        QCOMPARE(channels[2].toMap().value("hasLink").toBool(), false);
        QCOMPARE(channels[1].toMap().value("detail").toString(), QString("120 follower"));
        QCOMPARE(state.gaps(), QStringList{"Nessun orario su Google"});
        QCOMPARE(state.proposals()[0].toMap().value("kindLabel").toString(), QString("Evento"));
        QCOMPARE(state.proposals()[1].toMap().value("kindLabel").toString(), QString::fromUtf8("Novità"));
        QCOMPARE(state.recomputeLabel(), QString("Ricalcola ora"));
    }

    void scoreKeptWithinTheRing_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<qreal>("fraction");
        QTest::newRow("0") << 0 << 0.0;
        QTest::newRow("100") << 100 << 1.0;
        QTest::newRow("over") << 140 << 1.0;
        QTest::newRow("under") << -5 << 0.0;
    }
    void scoreKeptWithinTheRing()
    {
        QFETCH(int, score);
        QFETCH(qreal, fraction);
        Fixture f;
        f.serve("GET", kPresence, CloudReply::json(Json{{"latest", report("ottima", score)}}));
        PresencePageState state(f.h.c, site());
        QTRY_COMPARE(state.view(), QString("list"));
        QCOMPARE(state.scoreFraction(), fraction);
    }

    void prefill_data()
    {
        QTest::addColumn<QByteArray>("sources");
        QTest::addColumn<QString>("instagram");
        QTest::addColumn<QString>("website");
        QTest::newRow("from the report, query string dropped") << QByteArray("{}") << "@bottega.roma" << "https://bottega.it";
        QTest::newRow("the dashboard's own") << QByteArray("{\"instagram\":\"trattoria\",\"website\":\"https://trattoria.it\"}") << "@trattoria"
                                             << "https://trattoria.it";
        QTest::newRow("present but empty") << QByteArray(R"({"instagram":"","website":""})") << "" << "";
    }
    void prefill()
    {
        QFETCH(QByteArray, sources);
        QFETCH(QString, instagram);
        QFETCH(QString, website);
        Json d = dashboard();
        d["sources"] = Json::parse(sources.toStdString());
        const PresenceSources p = sourcesPrefill(PresenceDashboard::fromJson(d));
        QCOMPARE(p.instagram, instagram);
        QCOMPARE(p.website, website);
    }

    void handles_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("handle");
        QTest::newRow("plain") << "https://instagram.com/bottega" << "@bottega";
        QTest::newRow("fragment") << "https://instagram.com/bottega#top" << "@bottega";
        QTest::newRow("no profile") << "https://instagram.com/" << "";
        QTest::newRow("other host") << "https://facebook.com/bottega" << "";
    }
    void handles()
    {
        QFETCH(QString, url);
        QFETCH(QString, handle);
        const PresenceReport r = PresenceReport::fromJson(Json{{"channels", Json::array({Json{{"id", "instagram"}, {"url", toStd(url)}}})}});
        QCOMPARE(handleFromReport(r), handle);
    }

    // "verifica" opens only web links with a host, the rule of the site's own address.
    void links_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://bottega.it/chi-siamo" << true;
        QTest::newRow("http") << "http://bottega.it" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("user part") << "https://mailto:x@evil.it" << false;
        QTest::newRow("tel") << "tel:+39061234" << false;
    }
    void links()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QCOMPARE(!presenceLink(address).isEmpty(), opens);
        Fixture f;
        Json d{{"latest", Json{{"channels", Json::array({Json{{"id", "x"}, {"label", "X"}, {"url", toStd(address)}}})}}}};
        f.serve("GET", kPresence, CloudReply::json(d));
        PresencePageState state(f.h.c, site());
        QTRY_COMPARE(state.view(), QString("list"));
        state.openChannel("x");
        QTRY_COMPARE(f.h.channels->launchedUrls.size(), opens ? 1 : 0);
    }

    // While the analysis runs, including its reload, nothing else starts.
    void oneBusyFlag()
    {
        Fixture f;
        f.serve("POST", kPresence + "/analyze", CloudReply::held(CloudReply::json(Json{{"report", report()}})));
        PresencePageState state(f.h.c, site());
        QTRY_COMPARE(state.view(), QString("list"));
        state.recompute();
        QVERIFY(state.busy());
        QCOMPARE(state.recomputeLabel(), QString::fromUtf8("Aggiorno…"));
        state.confirm("p1");
        state.dismiss("p1");
        state.recompute();
        state.editSources();
        QCOMPARE(f.dialogs()->count(), 0);
        f.serve("GET", kPresence, CloudReply::held(CloudReply::json(dashboard())));
        QTRY_COMPARE(f.h.cloud.count("POST", kPresence + "/analyze"), 1);
        f.h.cloud.releaseHeld();
        QTRY_COMPARE(f.h.cloud.count("GET", kPresence), 2);
        QVERIFY(state.busy());  // the reload is still on its way
        f.h.cloud.releaseHeld();
        QTRY_VERIFY(!state.busy());
        QCOMPARE(f.h.cloud.count("POST", kPresence + "/proposals/p1/confirm"), 0);
        QCOMPARE(f.h.cloud.count("DELETE", kPresence + "/proposals/p1"), 0);
    }

    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("reply");  // 0: ok, -1: no answer, else the status
        QTest::addColumn<QStringList>("snacks");
        QTest::addColumn<int>("reloads");
        const QString confirm = kPresence + "/proposals/p1/confirm";
        const QString module = "Per pubblicarla serve il modulo News ed eventi attivo.";
        QTest::newRow("analyze") << "analyze" << QByteArray("POST") << kPresence + "/analyze" << 0 << QStringList{} << 1;
        QTest::newRow("analyze fails") << "analyze" << QByteArray("POST") << kPresence + "/analyze" << 500 << QStringList{QString::fromUtf8("Qualcosa è andato storto: riprova tra poco.")} << 0;
        QTest::newRow("confirm") << "confirm" << QByteArray("POST") << confirm << 0 << QStringList{"Pubblicata sul sito."} << 1;
        QTest::newRow("confirm refused") << "confirm" << QByteArray("POST") << confirm << 403 << QStringList{module} << 0;
        QTest::newRow("confirm offline") << "confirm" << QByteArray("POST") << confirm << -1 << QStringList{"offline"} << 0;
        QTest::newRow("dismiss") << "dismiss" << QByteArray("DELETE") << kPresence + "/proposals/p1" << 0 << QStringList{} << 1;
        QTest::newRow("dismiss fails silently") << "dismiss" << QByteArray("DELETE") << kPresence + "/proposals/p1" << 500 << QStringList{} << 0;
    }
    void actions()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, reply);
        QFETCH(QStringList, snacks);
        QFETCH(int, reloads);
        Fixture f;
        f.serve(method, path, reply == 0 ? CloudReply::json(Json{{"report", report()}}) : reply < 0 ? CloudReply::dropped() : CloudReply::status(reply));
        PresencePageState state(f.h.c, site());
        QTRY_COMPARE(state.view(), QString("list"));
        if (action == "analyze")
            state.recompute();
        else if (action == "confirm")
            state.confirm("p1");
        else
            state.dismiss("p1");
        QVERIFY(state.busy());
        QTRY_VERIFY(!state.busy());
        QVERIFY(f.h.cloud.count(method, path) >= 1);  // a dropped connection may be tried again
        QCOMPARE(f.h.cloud.count("GET", kPresence), 1 + reloads);
        if (snacks == QStringList{"offline"}) {
            QTRY_COMPARE(f.snacks.size(), 1);
            QVERIFY(!f.snacks[0].contains("modulo"));
            QVERIFY(!f.snacks[0].isEmpty());
        } else {
            QTRY_COMPARE(f.snacks, snacks);
        }
    }

    void sources_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("dismissed") << false;
    }
    void sources()
    {
        QFETCH(bool, saved);
        Fixture f;
        f.serve("PUT", kPresence + "/identity", CloudReply::json(Json{{"report", report()}}));
        PresencePageState state(f.h.c, site());
        QTRY_COMPARE(state.view(), QString("list"));
        state.editSources();
        QvDialogRequest *sheet = f.dialogs()->top();
        QVERIFY(sheet);
        QCOMPARE(sheet->props().value("instagram").toString(), QString("@bottega.roma"));
        if (saved)
            sheet->finish(QVariantMap{{"instagram", " @bottega "}, {"website", ""}});
        else
            sheet->dismiss();
        QTRY_VERIFY(!state.busy());
        QTest::qWait(0);
        const QList<RecordedRequest> puts = f.h.cloud.requestsTo("PUT", kPresence + "/identity");
        QCOMPARE(puts.size(), saved ? 1 : 0);
        if (saved) {
            QCOMPARE(puts[0].body, QByteArray(R"({"instagram":"@bottega","website":""})"));
            QTRY_COMPARE(f.snacks, QStringList{"Fonti aggiornate, referto ricalcolato."});
            QCOMPARE(f.h.cloud.count("GET", kPresence), 2);
        }
    }

    void noReportYet()
    {
        Fixture f;
        f.serve("GET", kPresence, CloudReply::json(dashboard(false)));
        PresencePageState state(f.h.c, site());
        QTRY_COMPARE(state.view(), QString("list"));
        QVERIFY(!state.hasReport());
        state.editSources();
        QCOMPARE(f.dialogs()->count(), 0);
    }

    // -----------------------------------------------------------------------------------------
    // Search statistics

    void formatting_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1.000";
        QTest::newRow("1234567") << qint64(1234567) << "1.234.567";
        QTest::newRow("negative") << qint64(-12345) << "-12.345";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9.223.372.036.854.775.808";
    }
    void formatting()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(n), text);
    }

    void dates_data()
    {
        QTest::addColumn<QDateTime>("t");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 March") << QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC) << "05/03/2026";
        QTest::newRow("late UTC evening, next day in Rome") << QDateTime(QDate(2026, 7, 14), QTime(22, 30), Qt::UTC) << "15/07/2026";
    }
    void dates()
    {
        QFETCH(QDateTime, t);
        QFETCH(QString, text);
        QCOMPARE(formatDate(t), text);
    }

    void trends_data()
    {
        QTest::addColumn<QVariant>("trend");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QVariant() << false << "" << QColor(0x57, 0x60, 0x7E) << "";
        QTest::newRow("up") << QVariant(qint64(8)) << true << "trending_up" << QColor(0x1D, 0x6B, 0x34) << "8%";
        QTest::newRow("flat") << QVariant(qint64(0)) << true << "trending_flat" << QColor(0x57, 0x60, 0x7E) << "0%";
        QTest::newRow("down") << QVariant(qint64(-12)) << true << "trending_down" << QColor(0xC9, 0x3A, 0x32) << "12%";
        QTest::newRow("plain digits") << QVariant(qint64(1500)) << true << "trending_up" << QColor(0x1D, 0x6B, 0x34) << "1500%";
    }
    void trends()
    {
        QFETCH(QVariant, trend);
        QFETCH(bool, shown);
        QFETCH(QString, icon);
        QFETCH(QColor, color);
        QFETCH(QString, text);
        const QVariantMap badge = trendBadge(trend.isValid() ? std::optional<qint64>(trend.toLongLong()) : std::nullopt);
        QCOMPARE(badge.value("shown").toBool(), shown);
        QCOMPARE(badge.value("icon").toString(), icon);
        QCOMPARE(badge.value("color").value<QColor>(), color);
        QCOMPARE(badge.value("text").toString(), text);
    }

    void statistics_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("indexedLine");
        QTest::addColumn<QString>("updated");
        QTest::newRow("custom domain, whatever the numbers")
            << QByteArray(R"({"status":"custom-domain","totals28d":{"impressions":50,"clicks":3},"indexed":true})") << "custom-domain"
            << QString::fromUtf8("Sì, il tuo sito è su Google") << "";
        QTest::newRow("no data") << QByteArray(R"({"status":"no-data","indexed":false})") << "no-data"
                                 << QString::fromUtf8("Il tuo sito non è ancora su Google") << "";
        QTest::newRow("ready") << QByteArray(R"({"status":"ready","totals28d":{"impressions":0,"clicks":1000},"updatedAt":"2026-03-04T23:30:00Z"})")
                               << "ready" << "Stiamo verificando se sei su Google" << "Aggiornato al 05/03/2026";
    }
    void statistics()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, content);
        QFETCH(QString, indexedLine);
        QFETCH(QString, updated);
        Fixture f;
        f.serve("GET", kStats, CloudReply::json(Json::parse(json.toStdString())));
        SearchPerformancePageState state(f.h.c, site());
        QTRY_COMPARE(state.view(), QString("list"));
        QCOMPARE(state.content(), content);
        QCOMPARE(state.indexed().value("line").toString(), indexedLine);
        QCOMPARE(state.updatedLine(), updated);
        if (content == "ready") {
            QCOMPARE(state.impressions(), QString("0"));
            QCOMPARE(state.clicks(), QString("1.000"));
            QVERIFY(!state.impressionsTrend().value("shown").toBool());
        }
    }

    void statisticsFailThenRetry()
    {
        Fixture f;
        f.serve("GET", kStats, CloudReply::status(502));
        SearchPerformancePageState state(f.h.c, site());
        QTRY_COMPARE(state.view(), QString("error"));
        QVERIFY(!state.errorText().isEmpty());
        f.serve("GET", kStats, CloudReply::json(Json{{"status", "no-data"}}));
        state.reload();
        QTRY_COMPARE(state.view(), QString("list"));
    }

    // -----------------------------------------------------------------------------------------
    // Pages

    void presencePageLoads_data()
    {
        QTest::addColumn<bool>("withReport");
        QTest::newRow("report") << true;
        QTest::newRow("no report") << false;
    }
    void presencePageLoads()
    {
        QFETCH(bool, withReport);
        Fixture f;
        f.serve("GET", kPresence, CloudReply::json(dashboard(withReport)));
        // The test's, as the shell owns a tab's state; it outlives the view below.
        auto owned = std::make_unique<PresencePageState>(f.h.c, site());
        PresencePageState *state = owned.get();
        QmlLoad qml;
        QQuickItem *page = qml.loadPushed("features/presence/PresencePage.qml", state);
        QVERIFY2(page, qPrintable(qml.errorString()));
        QTRY_COMPARE(state->view(), QString("list"));
        QTRY_VERIFY(shownNamed(page, withReport ? "presenceReport" : "presenceEmpty"));
        QCOMPARE(itemNamed(page, "editSources")->isVisible(), withReport);
        QTRY_VERIFY(itemNamed(page, "proposal-p1"));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void sourcesSheetLoads()
    {
        Fixture f;
        QmlLoad qml;
        auto *host = qobject_cast<QQuickItem *>(qml.load("core/QvDialogHost.qml", {{"dialogs", QVariant::fromValue(f.dialogs().get())}}));
        QVERIFY2(host, qPrintable(qml.errorString()));
        f.serve("PUT", kPresence + "/identity", CloudReply::json(Json{{"report", report()}}));
        PresencePageState state(f.h.c, site());
        QTRY_COMPARE(state.view(), QString("list"));
        state.editSources();
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = itemNamed(host, "sourcesInstagram")));
        QCOMPARE(field->property("text").toString(), QString("@bottega.roma"));
        QMetaObject::invokeMethod(itemNamed(host, "sourcesSave"), "clicked");
        QTRY_COMPARE(f.h.cloud.count("PUT", kPresence + "/identity"), 1);
        QTRY_VERIFY(!state.busy());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void statisticsPageLoads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("block");
        QTest::newRow("ready") << QByteArray(R"({"status":"ready","totals28d":{"impressions":1234,"clicks":56},"trend":{"impressions":-12},"indexed":true,"topQueries":[{"query":"pizza roma","impressions":300,"clicks":20}]})")
                               << "statistics";
        QTest::newRow("no data") << QByteArray(R"({"status":"no-data"})") << "noData";
        QTest::newRow("custom domain") << QByteArray(R"({"status":"custom-domain"})") << "customDomain";
    }
    void statisticsPageLoads()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, block);
        Fixture f;
        f.serve("GET", kStats, CloudReply::json(Json::parse(json.toStdString())));
        // The test's, as the shell owns a tab's state; it outlives the view below.
        auto owned = std::make_unique<SearchPerformancePageState>(f.h.c, site());
        SearchPerformancePageState *state = owned.get();
        QmlLoad qml;
        QQuickItem *page = qml.loadPushed("features/presence/SearchPerformancePage.qml", state);
        QVERIFY2(page, qPrintable(qml.errorString()));
        QTRY_COMPARE(state->view(), QString("list"));
        QTRY_VERIFY(shownNamed(page, block));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestPresence)
#include "tst_presence.moc"
