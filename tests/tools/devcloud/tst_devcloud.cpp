// The local stand-in of the cloud: the client signs in to it the way it does to the service.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "session_harness.h"
#include "sync_fixture.h"

using namespace qv;
using namespace qv::test;

const QString kToken = QStringLiteral("demo-prova-ricerca");

class TestDevcloud : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_devcloud;
    QString m_output;
    quint16 m_port = 0;

    // The last e-mailed code `process` printed so far; `output` keeps what was read.
    static QString lastCode(QProcess &process, QString &output)
    {
        output += QString::fromUtf8(process.readAllStandardOutput());
        const auto matches = QRegularExpression(QStringLiteral("codice inviato a \\S+: (\\d{6})")).globalMatch(output);
        QString code;
        for (auto it = matches; it.hasNext();)
            code = it.next().captured(1);
        return code;
    }
    QString lastCode() { return lastCode(m_devcloud, m_output); }

    // Starts devcloud on a free port of its own choosing, told through the port file once it
    // answers; 0 when it did not come up.
    static quint16 start(QProcess &process, const QString &portFile, const QStringList &extra = {})
    {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("../bin/devcloud");
        QFile::remove(portFile);
        process.start(program, QStringList{"--port", "0", "--port-file", portFile, "--password", "prova-demo"} + extra);
        if (!process.waitForStarted(5000) || !QTest::qWaitFor([&] { return QFileInfo(portFile).size() > 0; }, 10000))
            return 0;
        QFile file(portFile);
        return file.open(QIODevice::ReadOnly) ? quint16(file.readAll().trimmed().toUInt()) : 0;
    }
    static void stop(QProcess &process)
    {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
    }

    // The status and body of a request to devcloud on `port`, with `token` as its bearer token.
    static std::pair<int, Json> ask(quint16 port, const QByteArray &method, const QString &path, const QString &token,
                                    const Json &body = nullptr)
    {
        QNetworkAccessManager http;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply =
            http.sendCustomRequest(request, method, body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()));
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
            reply->abort();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray raw = reply->readAll();
        reply->deleteLater();
        return {status, Json::parse(raw.constBegin(), raw.constEnd(), nullptr, false)};
    }

    // A harness whose production cloud is devcloud on `port`.
    static void pointAt(SessionHarness &h, quint16 port)
    {
        h.settings.apiProd = QStringLiteral("http://127.0.0.1:%1").arg(port);
        auto s = h.settings;
        h.c.overrideWith(settingsProvider, [s](state::Ref) { return s; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFileInfo(QDir(QCoreApplication::applicationDirPath()).filePath("../bin/devcloud")).isExecutable())
            QSKIP("devcloud is not built in this tree");
        QVERIFY(m_dir.isValid());
        m_port = start(m_devcloud, m_dir.filePath("port"), {"--token", kToken});
        QVERIFY(m_port != 0);
        QTRY_VERIFY((m_output += QString::fromUtf8(m_devcloud.readAllStandardOutput()))
                        .contains(QStringLiteral("in ascolto su http://127.0.0.1:%1").arg(m_port)));
    }
    void cleanupTestCase() { stop(m_devcloud); }

    void signInWithCodeThenKnownDevice()
    {
        SessionHarness h;
        pointAt(h, m_port);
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
        pointAt(h, m_port);
        QTRY_VERIFY(isSignedOut(h.sessionState()));
        if (await(h.session().loginWithPassword("demo@quorvel.it", "prova-demo"))) {
            QString code;
            QTRY_VERIFY(!(code = lastCode()).isEmpty());
            await(h.session().verifyOtp("demo@quorvel.it", code));
        }
        QVERIFY(isSignedIn(h.sessionState()));
        QTemporaryDir dir;
        auto store = std::make_shared<LocalStore>(dir.path(), h.clock);
        SyncEngine engine(h.http(), store, noHubAnywhere(h.clock));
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

    // The search answers from the demo sites' own data: today's bookings and reservations with
    // their dates as the agenda has them, the menu, the contact requests; one site's data only.
    void searchFindsTheDemoData_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");  // "type: title | subtitle | date", in order

        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QTest::newRow("a client of today's agenda")
            << "demo-parrucchiere"
            << "galli"
            << QStringList{"cliente: Sara Galli | +39 333 222 4455 | ",
                           "prenotazione: Sara Galli | Taglio donna | " + today + "T09:30:00"};
        QTest::newRow("a dish") << "demo-ristorante"
                                << "Carbonara" << QStringList{"piatto: Spaghetti alla carbonara | Primi | "};
        QTest::newRow("a reservation of tonight")
            << "demo-ristorante"
            << "rossi"
            << QStringList{"cliente: Marco Rossi | +39 333 111 2233 | ", "prenotazione: Marco Rossi, 4 persone | Sala | " + today + "T20:30:00"};
        QTest::newRow("a contact request by its text") << "demo-ristorante"
                                                       << "glutine"
                                                       << QStringList{"richiesta: Marco Riva | Fate anche piatti senza glutine? | " +
                                                                      QDate::currentDate().addDays(-1).toString(Qt::ISODate) +
                                                                      "T18:40:00"};
        QTest::newRow("another site's dish") << "demo-parrucchiere"
                                             << "carbonara" << QStringList{};
        QTest::newRow("nothing") << "demo-ristorante"
                                 << "zzz" << QStringList{};
        QTest::newRow("an unknown site") << "altro-sito"
                                         << "galli" << QStringList{};
    }
    void searchFindsTheDemoData()
    {
        QFETCH(QString, site);
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        const auto [status, answer] = ask(m_port, "GET", "/api/me/sites/" + site + "/search?q=" + query, kToken);
        QCOMPARE(status, 200);
        QStringList got;
        for (const Json &hit : answer.at("results"))
            got << QString::fromStdString(hit.value("type", "") + ": " + hit.value("title", "") + " | " +
                                          (hit["subtitle"].is_string() ? hit["subtitle"].get<std::string>() : "") + " | " +
                                          hit.value("date", ""));
        QCOMPARE(got, found);
        QCOMPARE(ask(m_port, "GET", "/api/me/sites/" + site + "/search?q=" + query, {}).first, 401);
    }

    // A booking the client synchronised is found like the others.
    void searchFindsWhatTheClientAdded()
    {
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        const auto [pushed, answer] = ask(m_port, "POST", "/api/me/sites/demo-parrucchiere/sync/ops", kToken,
                                          Json{{"deviceId", "d"},
                                               {"ops",
                                                {{{"opId", "op-lana"},
                                                  {"type", "appuntamento.crea"},
                                                  {"at", "2025-03-10T11:00:00.000Z"},
                                                  {"payload",
                                                   {{"clientId", "c-lana"},
                                                    {"name", "Giorgio Lana"},
                                                    {"phone", "+39 340 000 1111"},
                                                    {"date", tomorrow.toStdString()},
                                                    {"time", "16:00"}}}}}}});
        QCOMPARE(pushed, 200);
        QCOMPARE(answer.at("results").at(0).value("outcome", ""), std::string("applied"));
        const auto [status, found] = ask(m_port, "GET", "/api/me/sites/demo-parrucchiere/search?q=lana", kToken);
        QCOMPARE(status, 200);
        QCOMPARE(found.at("results").size(), std::size_t(2));
        QCOMPARE(found.at("results").at(1).value("date", ""), (tomorrow + "T16:00:00").toStdString());
    }

    // Who is signed in is kept in the state file: the session and the known device still hold
    // when devcloud starts again, and the file keeps neither as it is. An unreadable file is
    // an empty state, not a devcloud that does not start.
    void signInOutlivesARestartWithItsStateFile()
    {
        const QString state = m_dir.filePath("state/devcloud.json");
        QProcess first;
        const quint16 port = start(first, m_dir.filePath("port-first"), {"--state", state});
        QVERIFY(port != 0);
        SessionHarness h;
        pointAt(h, port);
        QTRY_VERIFY(isSignedOut(h.sessionState()));
        QVERIFY(await(h.session().loginWithPassword("demo@quorvel.it", "prova-demo")));
        QString output, code;
        QTRY_VERIFY(!(code = lastCode(first, output)).isEmpty());
        await(h.session().verifyOtp("demo@quorvel.it", code));
        QVERIFY(isSignedIn(h.sessionState()));
        const QString token = h.secure().value("zr_token");
        const QString device = h.secure().value("zr_device_token");
        QVERIFY(!token.isEmpty() && !device.isEmpty());
        stop(first);

        QFile file(state);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray kept = file.readAll();
        QVERIFY(!kept.contains(token.toUtf8()) && !kept.contains(device.toUtf8()));
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        file.close();

        QProcess second;
        const quint16 again = start(second, m_dir.filePath("port-second"), {"--state", state});
        QVERIFY(again != 0);
        QCOMPARE(ask(again, "GET", "/api/me/sites", token).first, 200);
        QCOMPARE(ask(again, "GET", "/api/me/sites", token + "x").first, 401);
        const auto [status, session] =
            ask(again, "POST", "/api/auth/login", {},
                Json{{"email", "demo@quorvel.it"}, {"password", "prova-demo"}, {"deviceToken", device.toStdString()}});
        QCOMPARE(status, 200);
        QVERIFY(session.contains("token"));  // a known device: no code asked
        stop(second);

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{non json");
        file.close();
        QProcess third;
        const quint16 fresh = start(third, m_dir.filePath("port-third"), {"--state", state});
        QVERIFY(fresh != 0);
        QCOMPARE(ask(fresh, "GET", "/api/me/sites", token).first, 401);
        QTRY_VERIFY((output += QString::fromUtf8(third.readAllStandardOutput())).contains("illeggibili"));
        stop(third);
    }
};

QTEST_GUILESS_MAIN(TestDevcloud)
#include "tst_devcloud.moc"
