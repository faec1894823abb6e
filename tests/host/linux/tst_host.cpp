// The real program, started as a user starts it: with the real app up to its first frame, with
// a stand-in app to see what the host hands over, and without its data folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "isolated_env.h"

namespace {

struct Run {
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out, err;
};

}  // namespace

class TestHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    void firstFrameOfTheRealApp_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::newRow("offscreen") << "offscreen";
        QTest::newRow("xcb") << "xcb";
    }

    void firstFrameOfTheRealApp()
    {
        QFETCH(QString, platform);
        if (platform == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("no X display (scripts/test provides one)");
        QVERIFY(QFile::exists(QStringLiteral(QV_APP_LIBRARY)));
        const Run run = start(QStringLiteral(QV_HOST_PROGRAM), platform);
        QVERIFY2(run.finished, qPrintable(run.err));
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("quorvel: primo frame, VmRSS ")), qPrintable(run.out + run.err));
    }

    // The data folder is found beside the program, the arguments after the program's name reach
    // the app, and the plug-ins are registered by the time the app's first event runs.
    void handsTheAppItsStartUp()
    {
        QTemporaryDir install;
        QVERIFY(QDir(install.path()).mkpath(QStringLiteral("data/assets")));
        const QString program = install.filePath(QStringLiteral("quorvel"));
        QVERIFY(QFile::copy(QStringLiteral(QV_HOST_PROGRAM), program));
        QVERIFY(QFile::copy(QStringLiteral(QV_STUB_APP), install.filePath(QStringLiteral("data/app.so"))));

        const Run run = start(program, QStringLiteral("offscreen"), {QStringLiteral("--prima"), QStringLiteral("è")},
                              {{QStringLiteral("QV_STUB_REPORT"), QStringLiteral("1")}});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.err));
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(QStringLiteral("stub: args=--prima|è")), qPrintable(run.out));
        QVERIFY2(lines.contains(QStringLiteral("stub: assets=") + QDir(install.path()).canonicalPath() +
                                QStringLiteral("/data/assets")),
                 qPrintable(run.out));
        QVERIFY2(lines.contains(QStringLiteral("stub: serves=quorvel/connectivity,quorvel/secure_storage,quorvel/url_launcher")),
                 qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("quorvel: primo frame")));
    }

    // On a display whose OpenGL runs on the processor the window draws with the software
    // renderer, which repaints only what changed; a choice of the user's stands.
    void drawsWithoutOpenGlWhereNoCardDrawsIt_data()
    {
        QTest::addColumn<QString>("backend");  // what the user asked for, if anything
        QTest::addColumn<QString>("drawnWith");
        QTest::newRow("nothing asked") << QString() << "software";
        QTest::newRow("OpenGL asked for") << "opengl" << "opengl";
    }
    void drawsWithoutOpenGlWhereNoCardDrawsIt()
    {
        QFETCH(QString, backend);
        QFETCH(QString, drawnWith);
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("no X display (scripts/test provides one)");
        QTemporaryDir install;
        QVERIFY(QDir(install.path()).mkpath(QStringLiteral("data/assets")));
        const QString program = install.filePath(QStringLiteral("quorvel"));
        QVERIFY(QFile::copy(QStringLiteral(QV_HOST_PROGRAM), program));
        QVERIFY(QFile::copy(QStringLiteral(QV_STUB_APP), install.filePath(QStringLiteral("data/app.so"))));
        // Mesa's own switch to its processor rasteriser, so a machine with a card sees the same.
        QList<QPair<QString, QString>> extra{{QStringLiteral("QV_STUB_REPORT"), QStringLiteral("1")},
                                             {QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1")}};
        if (!backend.isEmpty())
            extra.append({QStringLiteral("QSG_RHI_BACKEND"), backend});
        const Run run = start(program, QStringLiteral("xcb"), {}, extra);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.split(QLatin1Char('\n')).contains(QStringLiteral("stub: graphics=") + drawnWith), qPrintable(run.out + run.err));
    }

    void withoutTheAppExitsWithOne()
    {
        QTemporaryDir install;
        const QString program = install.filePath(QStringLiteral("quorvel"));
        QVERIFY(QFile::copy(QStringLiteral(QV_HOST_PROGRAM), program));
        const Run run = start(program, QStringLiteral("offscreen"));
        QVERIFY(run.finished);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(install.filePath(QStringLiteral("data/app.so"))), qPrintable(run.err));
        QVERIFY(!run.out.contains(QStringLiteral("primo frame")));
    }

private:
    Run start(const QString &program, const QString &platform, const QStringList &arguments = {},
              const QList<QPair<QString, QString>> &extra = {})
    {
        QProcess process;
        // Keep the app off the user's files and keyring, and its cloud on a closed loopback port.
        QProcessEnvironment env = qv::test::isolatedEnvironment(m_home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.insert(QStringLiteral("QUORVEL_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
        for (const auto &[name, value] : extra)
            env.insert(name, value);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_home.path());  // never where the program lies
        process.start(program, arguments);
        Run run;
        run.finished = process.waitForFinished(60000);
        if (!run.finished) {
            process.kill();
            process.waitForFinished();
        }
        run.exitCode = process.exitCode();
        run.status = process.exitStatus();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
