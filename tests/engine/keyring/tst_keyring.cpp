// A keyring that takes the request and never answers must not hold the app: the secure storage
// plug-in gives up with "unavailable" after its own bound, long before D-Bus would.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <plugin_api.h>
#include <plugin_channels.h>
#include <secure_storage_plugin.h>

#include "test_engine.h"

namespace {

class SilentKeyring : public QDBusVirtualObject {
public:
    int requests = 0;
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        message.setDelayedReply(true);  // and the reply never comes
        ++requests;
        return true;
    }
};

}  // namespace

class TestKeyring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                     QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000))
            QSKIP("dbus-daemon is not installed");
        QVERIFY(m_bus.waitForReadyRead(5000));
        const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
        QDBusConnection keyring = QDBusConnection::connectToBus(address, QStringLiteral("silent-keyring"));
        QVERIFY(keyring.isConnected());
        QVERIFY(keyring.registerService(QStringLiteral("org.freedesktop.secrets")));
        QVERIFY(keyring.registerVirtualObject(QStringLiteral("/"), &m_keyring, QDBusConnection::SubPath));
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("silent-keyring"));
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void silentKeyringTimesOut()
    {
        qv::engine::Channels channels;
        QvRegistrar registrar(channels, QStringLiteral("secure_storage"));
        quorvel_plugin_secure_storage_register(&registrar);
        QElapsedTimer clock;
        clock.start();
        const auto error =
            qv::test::channelErrorOf(channels.call(qv::engine::channel::secureStorage, QStringLiteral("read"),
                                                   QVariantMap{{QStringLiteral("key"), QStringLiteral("zr_token")}}));
        QVERIFY(error);
        QCOMPARE(error->code(), QStringLiteral("unavailable"));
        QVERIFY(m_keyring.requests > 0);  // it waited on the keyring, not on a missing bus
        QVERIFY2(clock.elapsed() >= 4000 && clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    }

private:
    QProcess m_bus;
    SilentKeyring m_keyring;
};

QTEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
