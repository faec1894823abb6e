// The start-up sequence inside a test engine, and the real program against a FakeCloud.

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include "app.h"
#include "isolated_env.h"
#include "router/router.h"
#include "session_harness.h"

using namespace qv;
using namespace qv::test;

namespace {

// Endpoints and config folder of this process for the app's settings.
class AppEnvironment {
public:
    AppEnvironment(const FakeCloud &prod, const FakeCloud &dev)
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qputenv("QUORVEL_API_PROD", prod.origin().toUtf8());
        qputenv("QUORVEL_API_DEV", dev.origin().toUtf8());
    }
    ~AppEnvironment()
    {
        qunsetenv("QUORVEL_API_PROD");
        qunsetenv("QUORVEL_API_DEV");
        qunsetenv("XDG_CONFIG_HOME");
    }
    QString configPath() const { return m_config.path(); }

private:
    QTemporaryDir m_config;
};

Router *routerOf(TestEngine &engine)
{
    QQuickItem *root = engine.view().rootObject();
    return root ? root->property("router").value<Router *>() : nullptr;
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstRequestIsTheVersionCheck_data()
    {
        QTest::addColumn<QString>("stored");  // "", "dev", "broken"
        QTest::newRow("nothing stored") << "";
        QTest::newRow("development environment") << "dev";
        QTest::newRow("store fails") << "broken";
    }
    void firstRequestIsTheVersionCheck()
    {
        QFETCH(QString, stored);
        FakeCloud prod, dev;
        prod.on("GET", "/api/config/app", CloudReply::json(Json{{"minVersion", "1.0.0"}}));
        dev.on("GET", "/api/config/app", CloudReply::json(Json{{"minVersion", "1.0.0"}}));
        AppEnvironment env(prod, dev);
        TestEngine engine;
        engine.fakeChannels().serveAll();
        if (stored == "dev")
            engine.fakeChannels().secureValues["zr_env"] = QStringLiteral("dev");
        if (stored == "broken")
            engine.fakeChannels().serveMethod(engine::channel::secureStorage, [](QString, QVariant) -> QCoro::Task<QVariant> {
                throw engine::ChannelError(engine::channel::secureStorage, QStringLiteral("error"), QStringLiteral("rotto"));
            });
        LineCounter envLine(QStringLiteral("Ambiente non letto, si usa la produzione: "));

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Push disabilitate: "));
        void *app = startApp(engine);
        QVERIFY(app);
        FakeCloud &used = stored == "dev" ? dev : prod;
        QTRY_VERIFY(!used.requests().isEmpty());
        const RecordedRequest first = used.requests().first();
        QCOMPARE(first.method, QByteArray("GET"));
        QCOMPARE(first.path, QStringLiteral("/api/config/app"));
        QVERIFY(first.header("authorization").isEmpty());
        QCOMPARE((stored == "dev" ? prod : dev).requests().size(), 0);
        QCOMPARE(envLine.count(), stored == "broken" ? 1 : 0);

        QTRY_VERIFY(routerOf(engine));
        QTRY_COMPARE(routerOf(engine)->location(), QStringLiteral("/login"));
        QCOMPARE(routerOf(engine)->history().first(), QStringLiteral("/splash"));
        stopApp(app);
    }

    // The host registers its plug-ins only after the entry point returned: the stored session
    // must still be found, not replaced by an in-memory one.
    void pluginsRegisteredAfterTheEntryPoint()
    {
        FakeCloud prod, dev;
        prod.on("GET", "/api/config/app", CloudReply::json(Json{{"minVersion", "1.0.0"}}));
        prod.on("GET", "/api/me/sites", CloudReply::json(Json::array()));
        AppEnvironment env(prod, dev);
        TestEngine engine;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Push disabilitate: "));
        void *app = startApp(engine);
        QVERIFY(app);
        engine.fakeChannels().serveAll();
        engine.fakeChannels().secureValues["zr_token"] = QStringLiteral("tok");
        engine.fakeChannels().secureValues["zr_email"] = QStringLiteral("a@b.it");
        QTRY_VERIFY(routerOf(engine));
        QTRY_COMPARE(routerOf(engine)->location(), QStringLiteral("/"));
        stopApp(app);
    }

    // The toolkit's own texts (standard buttons and the like) are Italian, and stay so only
    // while the app runs.
    void toolkitTextsAreItalian()
    {
        FakeCloud prod, dev;
        prod.on("GET", "/api/config/app", CloudReply::json(Json{{"minVersion", "1.0.0"}}));
        AppEnvironment env(prod, dev);
        TestEngine engine;
        engine.fakeChannels().serveAll();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Push disabilitate: "));
        void *app = startApp(engine);
        QVERIFY(app);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Salva"));
        QTRY_VERIFY(!prod.requests().isEmpty());
        stopApp(app);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    void realProgramStartsWithTheVersionCheck()
    {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../bin/quorvel");
        if (!QFileInfo(program).isExecutable())
            QSKIP("the desktop host (bin/quorvel) is not built in this tree");
        FakeCloud prod, dev;
        prod.on("GET", "/api/config/app", CloudReply::json(Json{{"minVersion", "1.0.0"}}));
        QTemporaryDir home;
        // No keyring reachable: no stored session can leak in from the machine.
        QProcessEnvironment environment = isolatedEnvironment(home, prod.origin());
        environment.insert("QUORVEL_API_DEV", dev.origin());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess quorvel;
        quorvel.setProcessEnvironment(environment);
        quorvel.setProcessChannelMode(QProcess::MergedChannels);
        quorvel.start(program, {});
        QVERIFY2(quorvel.waitForStarted(10000), qPrintable(quorvel.errorString()));
        QTRY_VERIFY2_WITH_TIMEOUT(!prod.requests().isEmpty(), quorvel.readAll().constData(), 20000);
        const RecordedRequest first = prod.requests().first();
        QCOMPARE(first.method, QByteArray("GET"));
        QCOMPARE(first.path, QStringLiteral("/api/config/app"));
        QVERIFY(first.header("authorization").isEmpty());
        QCOMPARE(dev.requests().size(), 0);
        quorvel.terminate();
        if (!quorvel.waitForFinished(5000)) {
            quorvel.kill();
            quorvel.waitForFinished(5000);
        }
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
