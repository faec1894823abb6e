// Which top-level page is shown: the redirect over session and update state, and the
// minimum-version check.

#include <QTest>

#include "router/router.h"
#include "session_harness.h"
#include "state/app_update.h"

using namespace qv;
using namespace qv::test;

class TestRouter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void older_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("isOlder");
        QTest::newRow("numbers, not text") << "1.0.8"
                                           << "1.0.10" << true;
        QTest::newRow("same") << "1.0.8"
                              << "1.0.8" << false;
        QTest::newRow("newer") << "1.1.0"
                               << "1.0.10" << false;
        QTest::newRow("missing part is 0") << "1.2"
                                           << "1.2.0" << false;
        QTest::newRow("fourth part ignored") << "1.0.8"
                                             << "1.0.8.1" << false;
        QTest::newRow("major decides") << "2.0.0"
                                       << "10.0.0" << true;
        QTest::newRow("non-numeric part is 0") << "1.x.8"
                                               << "1.0.9" << true;
        QTest::newRow("non-numeric minimum") << "1.0.8"
                                             << "1.beta" << false;
        QTest::newRow("no minimum") << "1.0.8"
                                    << "0.0.0" << false;
        QTest::newRow("empty installed") << ""
                                         << "0.0.1" << true;
    }
    void older()
    {
        QFETCH(QString, installed);
        QFETCH(QString, minimum);
        QFETCH(bool, isOlder);
        QCOMPARE(qv::older(installed, minimum), isOlder);
    }

    void startsOnSplashThenFollowsTheSession_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("then");
        QTest::newRow("stored session") << true << "/";
        QTest::newRow("no session") << false << "/login";
    }
    void startsOnSplashThenFollowsTheSession()
    {
        QFETCH(bool, stored);
        QFETCH(QString, then);
        SessionHarness h;
        if (stored)
            h.storeSession("T1");
        std::shared_ptr<Router> router = h.c.read(routerProvider);
        QCOMPARE(router->location(), QStringLiteral("/splash"));
        QTRY_COMPARE(router->location(), then);
        QCOMPARE(router->history(), (QStringList{"/splash", then}));
    }

    void signInAndForcedLogoutMove()
    {
        SessionHarness h;
        h.cloud.on("POST", "/api/auth/login", CloudReply::json(Json{{"token", "T1"}}));
        h.cloud.on("GET", "/api/me/x", CloudReply::json(Json{{"message", "no"}}, 401));
        h.cloud.on("POST", "/api/auth/refresh", CloudReply::json(Json{{"message", "no"}}, 401));
        std::shared_ptr<Router> router = h.c.read(routerProvider);
        QTRY_COMPARE(router->location(), QStringLiteral("/login"));
        await(h.session().loginWithPassword("anna@bottega.it", "x"));
        QCOMPARE(router->location(), QStringLiteral("/"));
        router->go("/login");  // signed in: the login screen is not shown
        QCOMPARE(router->location(), QStringLiteral("/"));
        failureOf(h.http()->get("/me/x"));  // a 401 nothing cures
        QCOMPARE(router->location(), QStringLiteral("/login"));
    }

    void updateRequiredWinsForGood()
    {
        SessionHarness h;
        h.storeSession("T1");
        h.cloud.on("GET", "/api/config/app",
                   CloudReply::json(Json{{"minVersion", "1.0.10"}, {"androidStoreUrl", "https://store.example.it/q"}}));
        h.c.overrideWith(appVersionProvider, [](state::Ref) { return QStringLiteral("1.0.8"); });
        std::shared_ptr<Router> router = h.c.read(routerProvider);
        QTRY_COMPARE(router->location(), QStringLiteral("/"));

        await(h.c.notifier(updateRequiredProvider).check());
        QCOMPARE(router->location(), QStringLiteral("/aggiorna"));
        QCOMPARE(h.c.read(updateRequiredProvider)->storeUrl, QStringLiteral("https://store.example.it/q"));
        // The check carries the session's token like every request.
        QCOMPARE(h.cloud.requestsTo("GET", "/api/config/app").first().header("authorization"), QByteArray("Bearer T1"));

        await(h.session().forceLogout());
        QCOMPARE(router->location(), QStringLiteral("/aggiorna"));
        router->go("/");
        QCOMPARE(router->location(), QStringLiteral("/aggiorna"));
        h.cloud.on("POST", "/api/auth/login", CloudReply::json(Json{{"token", "T2"}}));
        await(h.session().loginWithPassword("anna@bottega.it", "x"));
        QCOMPARE(router->location(), QStringLiteral("/aggiorna"));
    }

    void versionCheck_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("storeUrl");  // empty: no update required
        QTest::addColumn<bool>("skipped");      // a "Controllo versione saltato" line
        const QString site = QStringLiteral("https://quorvel.it");
        QTest::newRow("no minVersion") << QByteArray("{\"androidStoreUrl\":\"https://s.it\"}") << QString() << false;
        QTest::newRow("empty body") << QByteArray() << QString() << false;
        QTest::newRow("minimum met") << QByteArray(R"({"minVersion":"1.0.8"})") << QString() << false;
        QTest::newRow("no store address") << QByteArray(R"({"minVersion":"2.0.0"})") << site << false;
        QTest::newRow("store address not web")
            << QByteArray("{\"minVersion\":\"2\",\"androidStoreUrl\":\"javascript:alert(1)\"}") << site << false;
        QTest::newRow("store address a file")
            << QByteArray("{\"minVersion\":\"2\",\"androidStoreUrl\":\"file:///etc/passwd\"}") << site << false;
        QTest::newRow("minVersion a number") << QByteArray(R"({"minVersion":2})") << QString() << true;
        QTest::newRow("not JSON") << QByteArray("<html>") << QString() << true;
    }
    void versionCheck()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, storeUrl);
        QFETCH(bool, skipped);
        SessionHarness h;
        h.c.overrideWith(appVersionProvider, [](state::Ref) { return QStringLiteral("1.0.8"); });
        h.cloud.on("GET", "/api/config/app", CloudReply::status(200, answer));
        LineCounter lines(QStringLiteral("Controllo versione saltato: "));
        await(h.c.notifier(updateRequiredProvider).check());
        const auto &info = h.c.read(updateRequiredProvider);
        QCOMPARE(info.has_value(), !storeUrl.isEmpty());
        if (info)
            QCOMPARE(info->storeUrl, storeUrl);
        QCOMPARE(lines.count(), skipped ? 1 : 0);
    }

    void versionCheckOfflineChangesNothing()
    {
        SessionHarness h;
        h.settings.apiProd = QStringLiteral("http://127.0.0.1:9");
        auto s = h.settings;
        h.c.overrideWith(settingsProvider, [s](state::Ref) { return s; });
        LineCounter lines(QStringLiteral("Controllo versione saltato: "));
        await(h.c.notifier(updateRequiredProvider).check());
        QVERIFY(!h.c.read(updateRequiredProvider));
        QCOMPARE(lines.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
