// The native plug-ins through their channels, next to the test fakes that stand in for them:
// both must answer alike, or app tests pass against a plug-in that does not exist.
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <connectivity_plugin.h>
#include <plugin_api.h>
#include <plugin_channels.h>
#include <secure_storage_plugin.h>
#include <url_launcher_plugin.h>

#include "await.h"
#include "test_engine.h"

using qv::engine::ChannelError;
using qv::engine::Channels;
namespace channel = qv::engine::channel;

namespace {

// Stands in for the desktop's handlers, so accepted links open nothing.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url.toString(); }
};

// The fake or the real plug-ins on a channel table.
std::unique_ptr<Channels> makeChannels(bool fake)
{
    if (fake) {
        auto channels = std::make_unique<qv::test::FakeChannels>();
        channels->serveAll();
        return channels;
    }
    auto channels = std::make_unique<Channels>();
    QvRegistrar connectivity(*channels, QStringLiteral("connectivity"));
    QvRegistrar secure(*channels, QStringLiteral("secure_storage"));
    QvRegistrar urls(*channels, QStringLiteral("url_launcher"));
    quorvel_plugin_connectivity_register(&connectivity);
    quorvel_plugin_secure_storage_register(&secure);
    quorvel_plugin_url_launcher_register(&urls);
    return channels;
}

QString errorCode(QCoro::Task<QVariant> task)
{
    const auto error = qv::test::channelErrorOf(std::move(task));
    return error ? error->code() : QString();
}

QVariantMap withKey(const QString &key) { return {{QStringLiteral("key"), key}}; }

}  // namespace

class TestPlugins : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // No keyring may answer these tests, and the developer's own must not be touched.
        QVERIFY(m_dir.isValid());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir.filePath(QStringLiteral("nessun-bus")).toUtf8());
        for (const char *scheme : {"http", "https", "tel", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_links, "open");
    }

    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https", "tel", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    void urlLauncher_data()
    {
        QTest::addColumn<bool>("fake");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("code");  // empty: opened
        const struct {
            const char *name, *url, *code;
        } cases[] = {
            {"https", "https://www.example.com/aiuto?a=1", ""},
            {"http", "http://example.com", ""},
            {"scheme in capitals", "HTTPS://example.com", ""},
            {"tel", "tel:+39021234567", ""},
            {"mailto", "mailto:info@example.com?subject=Ciao%20a%20tutti", ""},
            {"file", "file:///etc/passwd", "rejected"},
            {"javascript", "javascript:alert(1)", "rejected"},
            {"sms", "sms:+39021234567", "rejected"},
            {"web link without host", "https:///percorso", "rejected"},
            {"no scheme", "www.example.com", "rejected"},
            {"empty tel", "tel:", "rejected"},
            {"malformed", "https://exa mple.com", "rejected"},
            {"no url", "", "invalid-argument"},
        };
        for (bool fake : {false, true})
            for (const auto &c : cases)
                QTest::addRow("%s %s", fake ? "fake" : "plug-in", c.name)
                    << fake << QString::fromUtf8(c.url) << QString::fromUtf8(c.code);
    }

    void urlLauncher()
    {
        QFETCH(bool, fake);
        QFETCH(QString, url);
        QFETCH(QString, code);
        auto channels = makeChannels(fake);
        m_links.opened.clear();
        const QVariantMap args{{QStringLiteral("url"), url}};
        if (code.isEmpty()) {
            QCOMPARE(qv::test::await(channels->call(channel::urlLauncher, QStringLiteral("launch"), args)), QVariant(true));
            if (!fake)
                QCOMPARE(m_links.opened.size(), 1);
        } else {
            QCOMPARE(errorCode(channels->call(channel::urlLauncher, QStringLiteral("launch"), args)), code);
            QVERIFY(m_links.opened.isEmpty());
        }
    }

    void unknownMethods_data()
    {
        QTest::addColumn<bool>("fake");
        QTest::addColumn<QString>("channel");
        for (bool fake : {false, true})
            for (QString name : {QString(channel::urlLauncher), QString(channel::secureStorage), QString(channel::connectivity)})
                QTest::addRow("%s %s", fake ? "fake" : "plug-in", qPrintable(name)) << fake << name;
    }

    void unknownMethods()
    {
        QFETCH(bool, fake);
        QFETCH(QString, channel);
        auto channels = makeChannels(fake);
        QCOMPARE(errorCode(channels->call(channel, QStringLiteral("readAll"), withKey(QStringLiteral("k")))),
                 QStringLiteral("not-implemented"));
    }

    // Without a keyring every operation fails soon with "unavailable": never a hang, never a
    // plaintext fallback.
    void secureStorageWithoutKeyring_data()
    {
        QTest::addColumn<bool>("fake");
        QTest::newRow("plug-in") << false;
        QTest::newRow("fake") << true;
    }

    void secureStorageWithoutKeyring()
    {
        QFETCH(bool, fake);
        auto channels = makeChannels(fake);
        if (fake)
            static_cast<qv::test::FakeChannels *>(channels.get())->setSecureStorageUnavailable(true);
        QElapsedTimer clock;
        clock.start();
        QVariantMap write = withKey(QStringLiteral("zr_token"));
        write.insert(QStringLiteral("value"), QStringLiteral("segreto"));
        QCOMPARE(errorCode(channels->call(channel::secureStorage, QStringLiteral("write"), write)),
                 QStringLiteral("unavailable"));
        QCOMPARE(errorCode(channels->call(channel::secureStorage, QStringLiteral("read"), withKey(QStringLiteral("zr_token")))),
                 QStringLiteral("unavailable"));
        QCOMPARE(errorCode(channels->call(channel::secureStorage, QStringLiteral("delete"), withKey(QStringLiteral("zr_token")))),
                 QStringLiteral("unavailable"));
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        // Checked before any keyring is asked.
        QCOMPARE(errorCode(channels->call(channel::secureStorage, QStringLiteral("read"), QVariantMap{})),
                 QStringLiteral("invalid-argument"));
        QCOMPARE(errorCode(channels->call(channel::secureStorage, QStringLiteral("write"), withKey(QStringLiteral("k")))),
                 QStringLiteral("invalid-argument"));
    }

    void fakeSecureStorageRoundTrip()
    {
        qv::test::FakeChannels channels;
        channels.serveSecureStorage();
        const QString name = channel::secureStorage;
        QCOMPARE(qv::test::await(channels.call(name, QStringLiteral("read"), withKey(QStringLiteral("zr_email")))), QVariant());
        QVariantMap write = withKey(QStringLiteral("zr_email"));
        write.insert(QStringLiteral("value"), QStringLiteral("anna@example.com"));
        qv::test::await(channels.call(name, QStringLiteral("write"), write));
        QCOMPARE(channels.secureValues.value(QStringLiteral("zr_email")), QStringLiteral("anna@example.com"));
        QCOMPARE(qv::test::await(channels.call(name, QStringLiteral("read"), withKey(QStringLiteral("zr_email")))).toString(),
                 QStringLiteral("anna@example.com"));
        qv::test::await(channels.call(name, QStringLiteral("delete"), withKey(QStringLiteral("zr_email"))));
        QVERIFY(channels.secureValues.isEmpty());
        QCOMPARE(channels.callsTo(name).size(), 4);
    }

    void connectivityKinds()
    {
        auto channels = makeChannels(false);
        const QStringList kinds = qv::test::await(channels->call(channel::connectivity, QStringLiteral("check"))).toStringList();
        QVERIFY(!kinds.isEmpty());
        const QStringList known{QStringLiteral("wifi"), QStringLiteral("ethernet"), QStringLiteral("other"),
                                QStringLiteral("none")};
        for (const QString &kind : kinds)
            QVERIFY2(known.contains(kind), qPrintable(kind));
        if (kinds.contains(QStringLiteral("none")))
            QCOMPARE(kinds.size(), 1);
        QStringList distinct = kinds;
        QCOMPARE(distinct.removeDuplicates(), 0);
    }

    void fakeConnectivitySendsChangesOnly()
    {
        qv::test::FakeChannels channels;
        channels.serveConnectivity({QStringLiteral("wifi")});
        QObject context;
        QList<QStringList> got;
        channels.listen(channel::connectivityChanges, &context, [&](const QVariant &v) { got << v.toStringList(); });
        channels.setConnectivity({QStringLiteral("wifi")});
        channels.setConnectivity({QStringLiteral("none")});
        QCOMPARE(got, (QList<QStringList>{{QStringLiteral("none")}}));
        QCOMPARE(qv::test::await(channels.call(channel::connectivity, QStringLiteral("check"))).toStringList(),
                 QStringList{QStringLiteral("none")});
    }

private:
    QTemporaryDir m_dir;
    LinkRecorder m_links;
};

QTEST_MAIN(TestPlugins)
#include "tst_plugins.moc"
