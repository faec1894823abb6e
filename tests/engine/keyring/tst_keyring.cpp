// A keyring that takes the request and never answers must not hold the app: the secure storage
// plug-in gives up with "unavailable" after its own bound, long before D-Bus would.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>

#include <plugin_api.h>
#include <plugin_channels.h>
#include <secure_storage_plugin.h>

#include "test_engine.h"

namespace {

// Takes every request and answers none, unless a test has it refuse what it holds.
class SilentKeyring : public QDBusVirtualObject {
public:
    std::atomic<int> requests = 0;
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        ++requests;
        QMutexLocker lock(&m_mutex);
        if (m_refusing)
            return connection.send(refusal(message));
        message.setDelayedReply(true);  // the reply never comes on its own
        m_held << message;
        return true;
    }
    // Refusing: what it holds is refused, and from then on every request at once.
    void setRefusing(bool refusing)
    {
        QMutexLocker lock(&m_mutex);
        m_refusing = refusing;
        if (!refusing)
            return;
        QDBusConnection connection(QStringLiteral("silent-keyring"));
        for (const QDBusMessage &message : std::as_const(m_held))
            connection.send(refusal(message));
        m_held.clear();
    }

private:
    static QDBusMessage refusal(const QDBusMessage &message)
    {
        return message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("rifiutato"));
    }

    QMutex m_mutex;  // messages arrive on the bus connection's thread
    QList<QDBusMessage> m_held;
    bool m_refusing = false;
};

// The plug-in on channels of its own.
struct Storage {
    Storage() { quorvel_plugin_secure_storage_register(&registrar); }
    QCoro::Task<QVariant> readToken()
    {
        return channels.call(qv::engine::channel::secureStorage, QStringLiteral("read"),
                             QVariantMap{{QStringLiteral("key"), QStringLiteral("zr_token")}});
    }

    qv::engine::Channels channels;
    QvRegistrar registrar{channels, QStringLiteral("secure_storage")};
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

    // A held request keeps the keyring library's only running job, and every later job waits
    // behind it: each test ends with the keyring refusing until a read has come back, which the
    // library runs after all the jobs before it.
    void cleanup()
    {
        m_keyring.setRefusing(true);
        Storage storage;
        const auto error = qv::test::channelErrorOf(storage.readToken());
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("rifiutato"));  // the keyring's word, not the bound's
        m_keyring.setRefusing(false);
    }

    void silentKeyringTimesOut()
    {
        Storage storage;
        QElapsedTimer clock;
        clock.start();
        const auto error = qv::test::channelErrorOf(storage.readToken());
        QVERIFY(error);
        QCOMPARE(error->code(), QStringLiteral("unavailable"));
        QVERIFY(m_keyring.requests > 0);  // it waited on the keyring, not on a missing bus
        QVERIFY2(clock.elapsed() >= 4000 && clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    }

    // The keyring's answer and the end of the plug-in's bound reach the interface thread
    // together: the call ends once, and nothing of it runs after it has ended.
    void answerTogetherWithTheBoundEndsTheCallOnce()
    {
        Storage storage;
        QElapsedTimer clock;
        clock.start();
        const int before = m_keyring.requests;
        QCoro::Task<QVariant> call = storage.readToken();
        QTRY_VERIFY(m_keyring.requests > before);
        QTest::qWait(int(std::max<qint64>(0, 4700 - clock.elapsed())));
        // The refusal's answer reaches the interface thread while it is busy; the first turn of
        // its loop that takes the answer stays busy until the bound has ended.
        m_keyring.setRefusing(true);
        QThread::msleep(200);
        QMetaObject::invokeMethod(this, [] { QThread::msleep(400); }, Qt::QueuedConnection);
        const auto error = qv::test::channelErrorOf(std::move(call));
        QVERIFY(error);
        QCOMPARE(error->code(), QStringLiteral("unavailable"));
        QTest::qWait(200);  // whatever was still posted for the call runs now
    }

private:
    QProcess m_bus;
    SilentKeyring m_keyring;
};

QTEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
