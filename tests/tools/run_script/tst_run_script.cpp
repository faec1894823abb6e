// scripts/run with a stand-in client that prints the endpoints it was given: the client only
// ever talks to the devcloud the script started, never to whatever holds the wanted port, and
// an endpoint counts as configured by the client's own check.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "isolated_env.h"
#include "unused_port.h"

namespace {

// Takes connections on a port and answers each with a page that is not the cloud's.
class Stranger {
public:
    Stranger()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

// The status of GET <origin>/api/config/app, or 0 without an answer.
int configStatus(const QString &origin)
{
    QNetworkAccessManager http;
    QNetworkReply *reply = http.get(QNetworkRequest(QUrl(origin + QStringLiteral("/api/config/app"))));
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
        reply->abort();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

// Whether a Secret Service answers on the session bus at `address`.
bool secretServiceOn(const QString &address)
{
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--bus=") + address, QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
               QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
               QStringLiteral("string:org.freedesktop.secrets")});
    return ask.waitForFinished(10000) && ask.readAllStandardOutput().contains("boolean true");
}

}  // namespace

class TestRunScript : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pointsTheClientOnlyAtItsOwnCloud_data()
    {
        QTest::addColumn<QString>("wanted");  // "held": a stranger holds it, "free", or none
        QTest::addColumn<QString>("envProd");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("endpoint");  // "devcloud", or the origin the client gets
        QTest::newRow("wanted port held by another program") << "held" << QString() << QByteArray() << "devcloud";
        QTest::newRow("wanted port free") << "free" << QString() << QByteArray() << "devcloud";
        QTest::newRow("garbage variable") << "free"
                                          << "garbage" << QByteArray() << "devcloud";
        QTest::newRow("garbage in the file") << "free" << QString() << QByteArray("[General]\napiProd=ftp://x\n") << "devcloud";
        QTest::newRow("variable configured") << "held"
                                             << "https://api.bottega.it" << QByteArray() << "https://api.bottega.it";
        QTest::newRow("file configured") << "held" << QString() << QByteArray("[General]\napiDev=https://dev.bottega.it\n")
                                         << "https://api.quorvel.it";
    }
    void pointsTheClientOnlyAtItsOwnCloud()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, envProd);
        QFETCH(QByteArray, file);
        QFETCH(QString, endpoint);
        const QString build = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(".."));
        if (!QFileInfo(QDir(build).filePath("bin/devcloud")).isExecutable() ||
            !QFileInfo(QDir(build).filePath("bin/settings_check")).isExecutable())
            QSKIP("devcloud or settings_check is not built in this tree");

        QTemporaryDir home;
        QProcessEnvironment env = qv::test::isolatedEnvironment(home);
        env.remove(QStringLiteral("QUORVEL_API_PROD"));
        env.remove(QStringLiteral("QUORVEL_API_DEV"));
        if (!envProd.isEmpty())
            env.insert(QStringLiteral("QUORVEL_API_PROD"), envProd);
        if (!file.isEmpty()) {
            QVERIFY(QDir().mkpath(home.filePath("config/quorvel")));
            QFile ini(home.filePath("config/quorvel/quorvel.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(file);
        }
        Stranger stranger;
        const quint16 port = wanted == "held" ? stranger.port() : qv::test::unusedPort();
        env.insert(QStringLiteral("QUORVEL_DEVCLOUD_PORT"), QString::number(port));

        // The client's stand-in prints what it was given and waits for its input to end.
        const QString client = home.filePath("client.sh");
        {
            QFile script(client);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho \"BUS=$DBUS_SESSION_BUS_ADDRESS\"\n"
                         "echo \"API=$QUORVEL_API_PROD DEV=$QUORVEL_API_DEV\"\nexec cat >/dev/null\n");
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        env.insert(QStringLiteral("QUORVEL_CLIENT"), client);
        env.insert(QStringLiteral("QUORVEL_BUILD_DIR"), build);
        env.insert(QStringLiteral("QUORVEL_NO_BUILD"), QStringLiteral("1"));

        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QStringLiteral("bash"), {QStringLiteral(QUORVEL_SOURCE_DIR "/scripts/run")});
        QVERIFY(run.waitForStarted(5000));
        QString out, err;
        const QRegularExpression given(QStringLiteral("API=(\\S*) DEV=(\\S*)"));
        QRegularExpressionMatch match;
        QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromUtf8(run.readAllStandardOutput()),
                                  err += QString::fromUtf8(run.readAllStandardError()),
                                  (match = given.match(out)).hasMatch() || run.state() == QProcess::NotRunning),
                                 20000);
        QVERIFY2(match.hasMatch(), qPrintable(out + err));
        const QString api = match.captured(1);
        QCOMPARE(match.captured(2), endpoint == "devcloud" ? api : QString());

        if (endpoint == "devcloud") {
            QVERIFY2(api.startsWith("http://127.0.0.1:"), qPrintable(api));
            const quint16 used = QUrl(api).port();
            if (wanted == "held") {
                QVERIFY(used != port);
                QVERIFY2(err.contains(QStringLiteral("la porta %1 è occupata").arg(port)), qPrintable(err));
            } else {
                QCOMPARE(used, port);
            }
            QVERIFY2(out.contains(QRegularExpression("account demo: \\S+, password \\S+")), qPrintable(out));
            QCOMPARE(configStatus(api), 200);  // a cloud answers there: the one the script started
        } else {
            QCOMPARE(api, envProd.isEmpty() ? QString() : endpoint);
            QVERIFY(!out.contains("cloud di prova"));
        }
        QCOMPARE(stranger.connections(), 0);

        // The session has no keyring: the client gets one of the script's own, gone with it.
        const QString bus = QRegularExpression(QStringLiteral("BUS=(\\S*)")).match(out).captured(1);
        QVERIFY2(bus != env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), qPrintable(out + err));
        QVERIFY2(secretServiceOn(bus), qPrintable(bus + QLatin1Char('\n') + out + err));

        run.closeWriteChannel();
        QVERIFY(run.waitForFinished(10000));
        QCOMPARE(run.exitCode(), 0);
        // The devcloud went with the script.
        if (endpoint == "devcloud")
            QTRY_COMPARE(configStatus(api), 0);
        QVERIFY(!secretServiceOn(bus));
    }
};

QTEST_GUILESS_MAIN(TestRunScript)
#include "tst_run_script.moc"
