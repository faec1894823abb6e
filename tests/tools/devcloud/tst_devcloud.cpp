// The local stand-in of the cloud: the client signs in to it the way it does to the service.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "session_harness.h"
#include "sync_fixture.h"

using namespace qv;
using namespace qv::test;

class TestDevcloud : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_devcloud;
    QString m_output;
    quint16 m_port = 0;

    QString lastCode()
    {
        m_output += QString::fromUtf8(m_devcloud.readAllStandardOutput());
        const auto matches = QRegularExpression(QStringLiteral("codice inviato a \\S+: (\\d{6})")).globalMatch(m_output);
        QString code;
        for (auto it = matches; it.hasNext();)
            code = it.next().captured(1);
        return code;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../bin/devcloud");
        if (!QFileInfo(program).isExecutable())
            QSKIP("devcloud is not built in this tree");
        // A free port of its own choosing, told through the port file once it answers.
        QVERIFY(m_dir.isValid());
        const QString portFile = m_dir.filePath("port");
        m_devcloud.start(program, {"--port", "0", "--port-file", portFile, "--password", "prova-demo"});
        QVERIFY(m_devcloud.waitForStarted(5000));
        QTRY_VERIFY(QFileInfo(portFile).size() > 0);
        QFile file(portFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_port = quint16(file.readAll().trimmed().toUInt());
        QVERIFY(m_port != 0);
        QTRY_VERIFY((m_output += QString::fromUtf8(m_devcloud.readAllStandardOutput()))
                        .contains(QStringLiteral("in ascolto su http://127.0.0.1:%1").arg(m_port)));
    }
    void cleanupTestCase()
    {
        m_devcloud.terminate();
        if (!m_devcloud.waitForFinished(3000))
            m_devcloud.kill();
    }

    void signInWithCodeThenKnownDevice()
    {
        SessionHarness h;
        h.settings.apiProd = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
        auto s = h.settings;
        h.c.overrideWith(settingsProvider, [s](state::Ref) { return s; });
        QTRY_VERIFY(isSignedOut(h.sessionState()));

        QCOMPARE(apiErrorMessage(failureOf(h.session().loginWithPassword("demo@quorvel.it", "sbagliata"))),
                 QStringLiteral("Email o password non corretti."));
        QVERIFY(await(h.session().loginWithPassword("demo@quorvel.it", "prova-demo")));  // new device: a code
        QString code;
        QTRY_VERIFY(!(code = lastCode()).isEmpty());
        await(h.session().verifyOtp("demo@quorvel.it", code));
        QVERIFY(isSignedIn(h.sessionState()));

        Subscription watch = h.c.listen(sitesProvider, [] {});
        QTRY_VERIFY(h.c.read(sitesProvider).hasValue() && !h.c.read(sitesProvider).value().isEmpty());
        QCOMPARE(h.c.read(sitesProvider).value().size(), 2);

        await(h.session().logout());
        QVERIFY(!await(h.session().loginWithPassword("demo@quorvel.it", "prova-demo")));  // known device
        QVERIFY(isSignedIn(h.sessionState()));
    }

    void syncsTheDemoRestaurant()
    {
        SessionHarness h;
        h.settings.apiProd = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
        auto s = h.settings;
        h.c.overrideWith(settingsProvider, [s](state::Ref) { return s; });
        QTRY_VERIFY(isSignedOut(h.sessionState()));
        if (await(h.session().loginWithPassword("demo@quorvel.it", "prova-demo"))) {
            QString code;
            QTRY_VERIFY(!(code = lastCode()).isEmpty());
            await(h.session().verifyOtp("demo@quorvel.it", code));
        }
        QVERIFY(isSignedIn(h.sessionState()));
        QTemporaryDir dir;
        auto store = std::make_shared<LocalStore>(dir.path(), h.clock);
        SyncEngine engine(h.http(), store, std::make_unique<HubClient>(store.get(), noHubAnywhere(h.clock)));
        const QString site = QStringLiteral("demo-ristorante");
        await(engine.sync(site));
        QCOMPARE(await(store->rows(site, QStringLiteral("orders"))).size(), 3);
        QCOMPARE(await(store->rows(site, QStringLiteral("tickets"))).size(), 3);
        QCOMPARE(await(store->rows(site, QStringLiteral("reservations"))).size(), 3);
        QVERIFY(!await(store->blob(site, QStringLiteral("hubKey"))).get<std::string>().empty());
        QCOMPARE(await(store->blob(site, QStringLiteral("catalog"))).at("menu").size(), std::size_t(10));

        // A table order made offline replaces its placeholder once the cloud has it.
        await(store->putRow(site, QStringLiteral("orders"), Json{{"id", "c-new"}, {"clientId", "c-new"}}));
        await(store->enqueue(pendingOp(
            QStringLiteral("op-new"), site,
            Json{{"clientId", "c-new"}, {"tableId", "t1"}, {"items", {{{"menuItemId", "menu:m3"}, {"quantity", 2}}}}})));
        await(engine.sync(site));
        QVERIFY(await(store->ops(site)).isEmpty());
        QVERIFY(await(store->issues(site)).isEmpty());
        const auto orders = await(store->rows(site, QStringLiteral("orders")));
        QCOMPARE(orders.size(), 4);
        QVERIFY(!await(store->row(site, QStringLiteral("orders"), QStringLiteral("c-new"))).is_object());
        QCOMPARE(await(store->rows(site, QStringLiteral("tickets"))).size(), 4);
        const Json first = *engine.finalResult(QStringLiteral("op-new"));
        QVERIFY(first.at("number").get<int>() > 0);

        // The same operation again is answered as the first time and applied once.
        const Json again = await(h.http()->post(QStringLiteral("/me/sites/demo-ristorante/sync/ops"),
                                                Json{{"deviceId", "d"},
                                                     {"ops",
                                                      {{{"opId", "op-new"},
                                                        {"type", "tavolo.comanda"},
                                                        {"at", "2025-03-10T11:00:00.000Z"},
                                                        {"payload", Json::object()}}}}}));
        QCOMPARE(QString::fromStdString(again.at("results").at(0).dump()), QString::fromStdString(first.dump()));
        await(engine.sync(site));
        QCOMPARE(await(store->rows(site, QStringLiteral("orders"))).size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestDevcloud)
#include "tst_devcloud.moc"
