// The local stand-in of the cloud: the client signs in to it the way it does to the service.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "core/links.h"
#include "features/clienti/cliente_detail_page.h"
#include "data/clienti_repository.h"
#include "data/contacts_repository.h"
#include "data/wa_repository.h"
#include "features/assistant/assistant_page.h"
#include "models/tavoli.h"
#include "offline/views.h"
#include "session_harness.h"
#include "state/data_providers.h"
#include "state/postazione_backup.h"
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

    // Signs `h` in to devcloud as `email`, with the code when this device is new to it.
    void signIn(SessionHarness &h, const char *email)
    {
        pointAt(h, m_port);
        QTRY_VERIFY(isSignedOut(h.sessionState()));
        if (await(h.session().loginWithPassword(email, "prova-demo"))) {
            QString code;
            QTRY_VERIFY(!(code = lastCode()).isEmpty());
            await(h.session().verifyOtp(email, code));
        }
        QVERIFY(isSignedIn(h.sessionState()));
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
        QCOMPARE(h.c.read(sitesProvider).value().size(), 4);

        await(h.session().logout());
        QVERIFY(!await(h.session().loginWithPassword("demo@quorvel.it", "prova-demo")));  // known device
        QVERIFY(isSignedIn(h.sessionState()));
    }

    // Signs the harness in to devcloud, with the e-mailed code when the device is new to it.
    void signIn(SessionHarness &h)
    {
        signIn(h, "demo@quorvel.it");
    }

    void syncsTheDemoRestaurant()
    {
        SessionHarness h;
        signIn(h);
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir dir;
        auto store = std::make_shared<LocalStore>(dir.path(), h.clock);
        SyncEngine engine(h.http(), store, std::make_unique<HubClient>(store.get(), noHubAnywhere(h.clock)));
        const QString site = QStringLiteral("demo-ristorante");
        await(engine.sync(site));
        // Tonight's three orders and the kitchen's four of the last half hour.
        QCOMPARE(await(store->rows(site, QStringLiteral("orders"))).size(), 7);
        // One ticket per department an order reaches: three orders have drinks for the bar.
        const auto tickets = await(store->rows(site, QStringLiteral("tickets")));
        QCOMPARE(tickets.size(), 10);
        QStringList departments;
        const Json catalog = await(store->blob(site, QStringLiteral("catalog")));
        for (const Json &d : catalog.at("departments"))
            departments.append(QString::fromStdString(d.at("id").get<std::string>()));
        QCOMPARE(departments, (QStringList{"cucina", "bar"}));
        for (const Json &ticket : tickets)
            QVERIFY(departments.contains(QString::fromStdString(ticket.at("departmentId").get<std::string>())));
        // Tonight's three and the week around them.
        QCOMPARE(await(store->rows(site, QStringLiteral("reservations"))).size(), 11);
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
        QCOMPARE(orders.size(), 8);
        QVERIFY(!await(store->row(site, QStringLiteral("orders"), QStringLiteral("c-new"))).is_object());
        const auto withNew = await(store->rows(site, QStringLiteral("tickets")));
        QCOMPARE(withNew.size(), 11);
        // Its ticket names the order's client id, by which a cash desk that printed it offline
        // knows not to print it again.
        QVERIFY(std::any_of(withNew.begin(), withNew.end(),
                            [](const Json &t) { return t.at("order").value("clientId", std::string()) == "c-new"; }));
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
        QCOMPARE(await(store->rows(site, QStringLiteral("orders"))).size(), 8);
    }

    // The kitchen's account: the restaurant as a department user, whose member works for the
    // kitchen; the owner's member is left as it was.
    void kitchenAccountIsADepartmentUser()
    {
        SessionHarness h;
        signIn(h, "cucina@quorvel.it");
        Subscription watch = h.c.listen(sitesProvider, [] {});
        QTRY_VERIFY(h.c.read(sitesProvider).hasValue());
        const QList<UserSite> sites = h.c.read(sitesProvider).value();
        QCOMPARE(sites.size(), 1);
        QCOMPARE(sites[0].id(), QString("demo-ristorante"));
        QVERIFY(sites[0].isReparto() && sites[0].can("reparto") && !sites[0].isOwner());

        QTemporaryDir dir;
        auto store = std::make_shared<LocalStore>(dir.path(), h.clock);
        SyncEngine engine(h.http(), store, std::make_unique<HubClient>(store.get(), noHubAnywhere(h.clock)));
        await(engine.sync(sites[0].id()));
        QVERIFY(await(store->blob(sites[0].id(), QStringLiteral("member"))).at("departmentIds") == Json::array({"cucina"}));
        const auto owner = ask(m_port, "GET", "/api/me/sites/demo-ristorante/sync", kToken).second;
        QVERIFY(owner.at("member").at("departmentIds") == Json::array({"cucina", "bar"}));
        QCOMPARE(ask(m_port, "POST", "/api/auth/login", {}, Json{{"email", "cucina@quorvel.it"}, {"password", "no"}}).first, 401);
    }

    // A comanda as the order entry sends it: the dish by "productId" with its "menu:" prefix
    // and its choice, priced as the hub prices it, the choice kept and on the kitchen ticket.
    void takesTheOrderEntrysComanda()
    {
        SessionHarness h;
        signIn(h);
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir dir;
        auto store = std::make_shared<LocalStore>(dir.path(), h.clock);
        SyncEngine engine(h.http(), store, std::make_unique<HubClient>(store.get(), noHubAnywhere(h.clock)));
        const QString site = QStringLiteral("demo-ristorante");
        await(engine.sync(site));
        await(store->enqueue(pendingOp(QStringLiteral("op-c"), site, Json::parse(R"({"clientId":"c-1","tableId":"t2","items":[
            {"productId":"menu:m3","name":"Margherita","quantity":2,"note":"ben cotta",
             "choice":{"sizeId":"s-gr","extraIds":["e-buf"],"removals":["basilico"]}},
            {"productId":"menu:m3","name":"Margherita","quantity":1,"choice":{"sizeId":"s-norm"}},
            {"productId":"menu:m8","name":"Tiramisù","quantity":1}],"note":""})"))));
        await(engine.sync(site));
        QCOMPARE(QString::fromStdString(engine.finalResult(QStringLiteral("op-c"))->at("outcome").get<std::string>()),
                 QStringLiteral("applied"));
        Json order;
        for (const Json &o : await(store->rows(site, QStringLiteral("orders"))))
            if (o.value("clientId", Json()) == "c-1")
                order = o;
        QVERIFY(order.is_object());
        const Json &items = order.at("items");
        QCOMPARE(items.size(), std::size_t(3));
        QCOMPARE(items[0].at("priceCents").get<int>(), 950 + 200);  // the size's full price, the extra on top
        QCOMPARE(items[1].at("priceCents").get<int>(), 700);        // "Normale" is not free
        QCOMPARE(items[2].at("priceCents").get<int>(), 550);
        QCOMPARE(order.at("totalCents").get<int>(), 2 * 1150 + 700 + 550);
        QCOMPARE(TableOrderItem::extrasLabel(items[0].at("extras")), std::optional<QString>("Grande · Bufala · SENZA basilico"));
        QVERIFY(items[2].at("extras").is_null());
        bool shown = false;
        for (const Json &t : await(store->rows(site, QStringLiteral("tickets"))))
            if (t.at("order").value("id", Json()) == order.at("id"))
                for (const Json &line : t.at("items"))
                    shown = shown || line.value("note", Json()) == "Grande · Bufala · SENZA basilico — ben cotta";
        QVERIFY(shown);
    }

    // The room map of the demo restaurant: every table on its plan, the hall's floor plan served
    // where catalogue photos are, table 5 waiting for its bill.
    void demoRestaurantPlan()
    {
        SessionHarness h;
        signIn(h);
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir dir;
        auto store = std::make_shared<LocalStore>(dir.path(), h.clock);
        SyncEngine engine(h.http(), store, std::make_unique<HubClient>(store.get(), noHubAnywhere(h.clock)));
        const QString site = QStringLiteral("demo-ristorante");
        await(engine.sync(site));
        const TablesMapView map = await(buildTablesMap(store, site));
        QCOMPARE(map.rooms().size(), 2);
        int tables = 0;
        for (const SiteRoom &room : map.rooms())
            for (const SiteTable &t : room.tables()) {
                ++tables;
                QVERIFY2(t.x() >= 5 && t.x() <= 95 && t.y() >= 5 && t.y() <= 95, qPrintable(t.label()));
                if (t.id() == QLatin1String("t5")) {
                    QVERIFY(t.billRequestedAt());
                    QVERIFY(t.openOrders() > 0);
                }
            }
        QCOMPARE(tables, 12);
        const SiteRoom &hall = map.rooms().constFirst();
        QVERIFY(hall.floorplanUrl());
        QVERIFY(!map.rooms().constLast().floorplanUrl());

        QNetworkAccessManager http;
        const QString address = h.c.read(tavoliRepositoryProvider)->imageUrl(site, *hall.floorplanUrl());
        QNetworkReply *reply = http.get(QNetworkRequest(QUrl(address)));  // public: no token
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), QByteArray("image/svg+xml"));
        QByteArray bytes = reply->readAll();
        QBuffer drawing(&bytes);
        QImageReader plan(&drawing);
        QVERIFY2(plan.canRead(), qPrintable(plan.errorString()));
        QCOMPARE(plan.size(), QSize(1200, 800));  // the map's 3 to 2
        reply->deleteLater();
        QCOMPARE(ask(m_port, "GET", "/api/public/orders/catalog-photo/demo-ristorante/altro.png", QString()).first, 404);
        QCOMPARE(ask(m_port, "GET", "/api/public/orders/catalog-photo/nessuno/" + *hall.floorplanUrl(), QString()).first, 404);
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
            << QStringList{"cliente: Marco Rossi | +39 333 111 2233 | ",
                           "prenotazione: Marco Rossi, 4 persone | Sala | " + today + "T20:30:00"};
        QTest::newRow("a contact request by its text")
            << "demo-ristorante"
            << "glutine"
            << QStringList{"richiesta: Marco Riva | Fate anche piatti senza glutine? | " +
                           QDate::currentDate().addDays(-1).toString(Qt::ISODate) + "T18:40:00"};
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

    // The catalogue has each kind of row; a tracking id saved is read back, a null removes it.
    void keepsTrackingIds()
    {
        const auto [status, catalogue] = ask(m_port, "GET", "/api/me/sites/demo-ristorante/modules", kToken);
        QCOMPARE(status, 200);
        QStringList kinds;
        for (const Json &m : catalogue.at("modules"))
            kinds << QString(m.value("comingSoon", false) ? "soon" : m.value("active", false) ? "active" : "inactive");
        QVERIFY(kinds.contains("soon") && kinds.contains("active") && kinds.contains("inactive"));
        const QString path = "/api/me/sites/demo-ristorante/modules/facebook-pixel/config";
        QVERIFY(ask(m_port, "GET", path, kToken).second == Json({{"value", nullptr}}));
        QCOMPARE(ask(m_port, "PUT", path, kToken, Json{{"value", "123456789012345"}}).first, 200);
        QVERIFY(ask(m_port, "GET", path, kToken).second == Json({{"value", "123456789012345"}}));
        QCOMPARE(ask(m_port, "PUT", path, kToken, Json{{"value", nullptr}}).first, 200);
        QVERIFY(ask(m_port, "GET", path, kToken).second == Json({{"value", nullptr}}));
        QCOMPARE(ask(m_port, "GET", path, {}).first, 401);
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
                                                    {"serviceId", "taglio"},
                                                    {"force", true},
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

    // The salon's free times come from its hours; a booking by hand outside them is refused
    // unless forced, and one taken lands with its service in the next pull.
    void salonSlotsAndManualBookings()
    {
        // The next Monday at least two days ahead: open 09:00-13:00 and 14:30-19:00.
        QDate monday = QDate::currentDate().addDays(2);
        while (monday.dayOfWeek() != 1)
            monday = monday.addDays(1);
        const std::string day = monday.toString(Qt::ISODate).toStdString();
        const QString slots = "/api/me/sites/demo-parrucchiere/booking/slots?service=piega&date=" + QString::fromStdString(day);
        const auto [status, free] = ask(m_port, "GET", slots, kToken);
        QCOMPARE(status, 200);
        const Json &times = free.at("slots");
        QVERIFY(!times.empty() && times.at(0) == "09:00");
        QVERIFY(std::find(times.begin(), times.end(), Json("13:30")) == times.end());
        QCOMPARE(ask(m_port, "GET", slots, {}).first, 401);
        const auto book = [this, day](const char *opId, const char *time, bool force) {
            const auto [pushed, answer] =
                ask(m_port, "POST", "/api/me/sites/demo-parrucchiere/sync/ops", kToken,
                    Json{{"deviceId", "d"},
                         {"ops",
                          {{{"opId", opId},
                            {"type", "appuntamento.crea"},
                            {"at", "2025-03-10T11:00:00.000Z"},
                            {"payload",
                             {{"clientId", std::string("c-") + opId}, {"serviceId", "piega"}, {"name", "Rita Sole"},
                              {"phone", "+39 340 000 2222"}, {"date", day}, {"time", time}, {"force", force}}}}}}});
            return pushed == 200 ? answer.at("results").at(0).value("outcome", "") : std::string("http error");
        };
        QCOMPARE(book("op-late", "21:00", false), std::string("rejected"));
        QCOMPARE(book("op-forced", "21:00", true), std::string("applied"));
        QCOMPARE(book("op-slot", "09:00", false), std::string("applied"));
        const auto [pulled, changes] = ask(m_port, "GET", "/api/me/sites/demo-parrucchiere/sync", kToken);
        QCOMPARE(pulled, 200);
        int found = 0;
        for (const Json &row : changes.at("bookings").at("changed"))
            if (row.value("name", "") == "Rita Sole") {
                ++found;
                QCOMPARE(row.at("service").value("name", ""), std::string("Piega"));
                QCOMPARE(row.value("source", ""), std::string("manual"));
            }
        QCOMPARE(found, 2);

        // A closure added lands in the catalogue the next pull brings, and goes when deleted.
        const QString closures = QStringLiteral("/api/me/sites/demo-parrucchiere/booking/closures");
        const auto [added, closure] = ask(m_port, "POST", closures, kToken, Json{{"startDate", day}, {"endDate", day}});
        QCOMPARE(added, 201);
        const auto closedDay = ask(m_port, "GET", slots, kToken);
        QVERIFY(closedDay.second.at("slots").empty());
        const auto listed = [this] {
            const Json pulledNow = ask(m_port, "GET", "/api/me/sites/demo-parrucchiere/sync", kToken).second;
            return pulledNow.at("catalog").at("closures").size();
        };
        const std::size_t with = listed();
        QCOMPARE(ask(m_port, "DELETE", closures + "/" + QString::fromStdString(closure.value("id", "")), kToken).first, 204);
        QCOMPARE(listed(), with - 1);
        QCOMPARE(ask(m_port, "POST", closures, {}, Json::object()).first, 401);
    }

    // The agenda's management writes land in the blobs the next pull brings: the rules, a
    // service added and its price cleared, a member added, back to the site's hours, deleted.
    void salonManagementWrites()
    {
        const QString base = QStringLiteral("/api/me/sites/demo-parrucchiere/booking");
        const auto pulled = [this] { return ask(m_port, "GET", "/api/me/sites/demo-parrucchiere/sync", kToken).second; };
        const auto byName = [](const Json &list, const char *name) {
            for (const Json &item : list)
                if (item.value("name", "") == name)
                    return item;
            return Json();
        };
        const Json weekly{{"mon", Json::array({{{"from", "08:00"}, {"to", "12:00"}}})}};
        QCOMPARE(ask(m_port, "PUT", base + "/config", kToken, Json{{"slotMinutes", 60}, {"weekly", weekly}}).first, 204);
        const Json rules = pulled().at("config").at("prenotazioni");
        QCOMPARE(rules.value("slotMinutes", 0), 60);
        QVERIFY(rules.at("weekly") == weekly);
        QCOMPARE(rules.value("cancelMinNoticeHours", 0), 24);

        QCOMPARE(ask(m_port, "POST", base + "/services", kToken, Json{{"name", "Barba"}, {"durationMin", 15}, {"priceCents", 1200}}).first, 201);
        Json service = byName(pulled().at("catalog").at("bookingServices"), "Barba");
        QCOMPARE(service.value("priceCents", 0), 1200);
        const QString servicePath = base + "/services/" + QString::fromStdString(service.value("id", ""));
        QCOMPARE(ask(m_port, "PUT", servicePath, kToken,
                     Json{{"name", "Barba"}, {"description", ""}, {"durationMin", 20}, {"priceCents", nullptr}, {"active", false}})
                     .first,
                 204);
        service = byName(pulled().at("catalog").at("bookingServices"), "Barba");
        QVERIFY(service.at("priceCents").is_null());
        QCOMPARE(service.value("durationMin", 0), 20);
        QCOMPARE(service.value("active", true), false);
        QCOMPARE(ask(m_port, "POST", base + "/services", kToken, Json{{"name", "Senza durata"}}).first, 400);

        QCOMPARE(ask(m_port, "POST", base + "/staff", kToken, Json{{"name", "Sofia"}, {"serviceIds", {"piega"}}, {"weekly", weekly}}).first, 201);
        Json member = byName(pulled().at("catalog").at("team"), "Sofia");
        QVERIFY(member.at("weekly") == weekly);
        const QString memberPath = base + "/staff/" + QString::fromStdString(member.value("id", ""));
        QCOMPARE(ask(m_port, "PUT", memberPath, kToken, Json{{"name", "Sofia"}, {"active", true}, {"serviceIds", Json::array()}, {"weekly", nullptr}}).first,
                 204);
        member = byName(pulled().at("catalog").at("team"), "Sofia");
        QVERIFY(member.at("weekly").is_null());
        QCOMPARE(ask(m_port, "DELETE", memberPath, kToken).first, 204);
        QVERIFY(byName(pulled().at("catalog").at("team"), "Sofia").is_null());
        QCOMPARE(ask(m_port, "DELETE", memberPath, kToken).first, 404);
        QCOMPARE(ask(m_port, "POST", base + "/staff", {}, Json{{"name", "X"}}).first, 401);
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

    // The salon's WhatsApp inbox through the client's own REST client: one conversation of each
    // kind, newest first; a read marks a chat read, a reply adds an "out" message at its end
    // and makes it the newest, last week's chat refuses a reply with a message.
    void salonWhatsapp()
    {
        SessionHarness h;
        pointAt(h, m_port);
        h.storeSession(kToken);
        Subscription session = h.c.listen(sessionProvider, [] {});
        QTRY_VERIFY(isSignedIn(h.sessionState()));
        WaRepository wa(h.http());
        const QString salon = QStringLiteral("demo-parrucchiere");
        QHash<QString, WaConversation> byId;
        QStringList order;
        for (const WaConversation &c : await(wa.conversations(salon))) {
            byId.insert(c.id(), c);
            order << c.id();
        }
        QCOMPARE(order.size(), 6);
        QCOMPARE(order.last(), QString("wa-5"));  // last week's comes last
        QCOMPARE(byId["wa-1"].unread(), 3);
        QCOMPARE(byId["wa-2"].title(), QString("+393401234567"));
        QCOMPARE(byId["wa-3"].lastMessageDirection(), std::optional<QString>("out"));
        QVERIFY(!byId["wa-4"].lastMessageBody());
        QVERIFY(byId["wa-5"].lastMessageAt().daysTo(QDateTime::currentDateTime()) >= 6);
        QVERIFY(await(wa.conversations(QStringLiteral("demo-ristorante"))).isEmpty());
        QCOMPARE(byId["wa-6"].contactPhone(), QString());
        // The salon's cards find their chats: Sara's number without "39" finds hers, a card
        // without a phone finds none, and the chat without a number is nobody's.
        QList<WaConversation> conversations;
        for (const QString &id : std::as_const(order))
            conversations << byId[id];
        for (const ClienteRow &card : await(ClientiRepository(h.http()).list(salon))) {
            const std::optional<WaConversation> chat = findWaConversation(card.phone().value_or(QString()), conversations);
            if (card.name() == QLatin1String("Sara Galli"))
                QCOMPARE(chat ? chat->id() : QString(), QString("wa-1"));
            else if (card.name() == QLatin1String("Marta Conti"))
                QCOMPARE(chat ? chat->id() : QString(), QString("wa-3"));
            else
                QVERIFY2(!chat || chat->id() != QLatin1String("wa-6"), qPrintable(card.name()));
            if (!card.phone())
                QVERIFY(!chat);
        }

        const QList<WaMessage> messages = await(wa.messages(salon, "wa-1"));
        QCOMPARE(messages.size(), 4);
        QVERIFY(messages.first().outgoing() && !messages.last().outgoing());
        await(wa.send(salon, "wa-3", QStringLiteral("A sabato!")));
        const QList<WaMessage> after = await(wa.messages(salon, "wa-3"));
        QCOMPARE(after.last().body(), QString("A sabato!"));
        QVERIFY(after.last().outgoing());
        const QList<WaConversation> inbox = await(wa.conversations(salon));
        QCOMPARE(inbox.first().id(), QString("wa-3"));
        QCOMPARE(inbox.first().lastMessageBody(), std::optional<QString>("A sabato!"));
        for (const WaConversation &c : inbox)
            if (c.id() == "wa-1")
                QCOMPARE(c.unread(), 0);  // read above

        const QString refused = apiErrorMessage(failureOf(wa.send(salon, "wa-5", QStringLiteral("Ciao"))));
        QVERIFY2(refused.contains("24 ore"), qPrintable(refused));
        QCOMPARE(await(wa.messages(salon, "wa-5")).size(), 3);
        QCOMPARE(apiErrorMessage(failureOf(wa.messages(salon, "nessuna"))), QString("Conversazione non trovata."));
        QCOMPARE(ask(m_port, "GET", "/api/me/sites/demo-parrucchiere/wa/conversations", {}).first, 401);
    }

    // The restaurant's requests: every status and a word outside them, a phone written with
    // blanks, a long message, one with markup; a status or a note changes only its own key.
    void restaurantRequests()
    {
        SessionHarness h;
        pointAt(h, m_port);
        h.storeSession(kToken);
        Subscription session = h.c.listen(sessionProvider, [] {});
        QTRY_VERIFY(isSignedIn(h.sessionState()));
        ContactsRepository contacts(h.http());
        const QString site = QStringLiteral("demo-ristorante");
        const QList<ContactRow> rows = await(contacts.list(site));
        QSet<QString> statuses;
        bool blanks = false, longMessage = false, markup = false;
        for (const ContactRow &r : rows) {
            statuses.insert(r.status());
            blanks |= r.phone() && r.phone()->contains(' ') && !telLink(*r.phone()).isEmpty();
            longMessage |= r.message().size() > 300;
            markup |= r.message().contains("<img") && r.name().contains("<b>");
        }
        QCOMPARE(statuses, (QSet<QString>{"new", "in_progress", "replied", "closed", "read"}));
        QVERIFY(blanks && longMessage && markup);
        QVERIFY(await(contacts.list(QStringLiteral("demo-parrucchiere"))).isEmpty());

        const auto find = [&](const QString &id) {
            for (const ContactRow &r : await(contacts.list(site)))
                if (r.id() == id)
                    return r;
            return ContactRow();
        };
        await(contacts.update("c-4", ContactChanges{QStringLiteral("replied"), std::nullopt}));
        ContactRow changed = find("c-4");
        QCOMPARE(changed.status(), QString("replied"));
        QVERIFY(changed.note() && changed.note()->startsWith("Proposta"));
        await(contacts.update("c-4", ContactChanges{std::nullopt, QString()}));
        changed = find("c-4");
        QCOMPARE(changed.status(), QString("replied"));
        QCOMPARE(changed.note(), std::optional<QString>(QString()));

        QCOMPARE(apiErrorMessage(failureOf(contacts.update("c-99", ContactChanges{QStringLiteral("closed")}))),
                 QString("Richiesta non trovata."));
        QCOMPARE(ask(m_port, "PATCH", "/api/me/contacts/c-4", kToken, Json{{"status", 5}}).first, 400);
        QCOMPARE(ask(m_port, "PATCH", "/api/me/contacts/c-4", {}, Json{{"status", "new"}}).first, 401);
        QCOMPARE(find("c-4").status(), QString("replied"));
    }

    // A station saved by one client is taken over by another of the same account.
    void keepsStationBackups()
    {
        SessionHarness h;
        h.storeSession(kToken);
        pointAt(h, m_port);
        const QString site = QStringLiteral("demo-ristorante");
        QTemporaryDir first;
        auto saving = std::make_shared<LocalStore>(first.path(), h.clock);
        await(saving->putBlob(site, QStringLiteral("hubMode"), true));
        await(saving->putBlob(site, QStringLiteral("printers"), Json{{"receipt", Json{{"enabled", true}, {"ip", "10.0.0.9"}}}}));
        PostazioneBackup backup(saving, h.http(), [] { return QStringLiteral("Cassa / sala"); });
        await(backup.push(site));
        const QList<PostazioneEntry> saved = await(backup.saved(site));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].name, QString("Cassa / sala"));

        QTemporaryDir second;
        auto taking = std::make_shared<LocalStore>(second.path(), h.clock);
        PostazioneBackup other(taking, h.http(), [] { return QStringLiteral("nuovo"); });
        QVERIFY(await(other.applica(site, "Cassa / sala")));
        QCOMPARE(QString::fromStdString(await(taking->blob(site, QStringLiteral("printers"))).dump()),
                 QString::fromStdString(await(saving->blob(site, QStringLiteral("printers"))).dump()));
        QVERIFY(await(taking->blob(site, QStringLiteral("hubMode"))) == Json(true));
        QCOMPARE(await(other.name(site)), QString("Cassa / sala"));
        QVERIFY(!await(other.applica(site, "Mai salvata")));
        QVERIFY(await(other.saved(QStringLiteral("demo-parrucchiere"))).isEmpty());
        QCOMPARE(ask(m_port, "GET", "/api/me/sites/demo-ristorante/postazioni", QString()).first, 401);
    }
    // The site content round trip: a published news item reaches the list, a confirmed
    // proposal becomes a news item, the statistics answer per site.
    void servesTheSiteContent()
    {
        const QString news = QStringLiteral("/api/me/sites/demo-ristorante/news");
        const auto [created, item] = ask(m_port, "POST", news, kToken,
                                         Json{{"kind", "news"}, {"title", "Nuova"}, {"body", ""}, {"expiresAt", nullptr}, {"publish", true}});
        QCOMPARE(created, 200);
        QCOMPARE(item["status"].get<std::string>(), std::string("published"));
        const QString id = QString::fromStdString(item["id"].get<std::string>());
        QCOMPARE(ask(m_port, "PUT", news + "/" + id + "/status", kToken, Json{{"status", "archived"}}).first, 200);
        QCOMPARE(ask(m_port, "DELETE", news + "/" + id, kToken).first, 200);
        const Json listed = ask(m_port, "GET", news, kToken).second["items"];
        QCOMPARE(int(listed.size()), 3);

        const QString presence = QStringLiteral("/api/me/sites/demo-ristorante/presence");
        QCOMPARE(int(ask(m_port, "GET", presence, kToken).second["proposals"].size()), 2);
        QCOMPARE(ask(m_port, "POST", presence + "/proposals/prop-2/confirm", kToken).first, 200);
        QCOMPARE(int(ask(m_port, "GET", presence, kToken).second["proposals"].size()), 1);
        QCOMPARE(ask(m_port, "GET", news, kToken).second["items"][0]["title"].get<std::string>(),
                 std::string("Torna la pasta fatta in casa la domenica"));

        const QString trips = QStringLiteral("/api/me/sites/demo-agenzia/viaggi");
        QCOMPARE(ask(m_port, "GET", trips, kToken).second["trips"][1]["priceFromCents"].get<int>(), 129950);
        QCOMPARE(ask(m_port, "GET", "/api/me/sites/demo-agenzia/search-performance", kToken).second["status"].get<std::string>(),
                 std::string("custom-domain"));
        QCOMPARE(ask(m_port, "GET", news, {}).first, 401);
    }

    // The demo chat answers: the client's own polling brings in the assistant's answer to a
    // message sent with a picture it uploaded, the picture is served back, and the request for
    // an operator is answered by one.
    void assistantChatAnswers()
    {
        const QString parrucchiere = QStringLiteral("/api/me/assist/demo-parrucchiere");
        const char *const operatorRequest = "Non ho risolto, puoi passarmi un operatore?";
        const auto [posted, thread] = ask(m_port, "POST", parrucchiere + "/message", kToken, Json{{"body", operatorRequest}});
        QCOMPARE(posted, 200);
        QCOMPARE(thread["messages"].back()["body"].get<std::string>(), std::string(operatorRequest));

        SessionHarness h;
        signIn(h);
        if (QTest::currentTestFailed())
            return;
        auto page = std::make_unique<AssistantPageState>(
            h.c, UserSite::fromJson(Json{{"id", "demo-ristorante"}, {"businessType", "ristorante"}, {"role", "owner"}, {"modules", Json::array()}}));
        page->load();
        QTRY_VERIFY(page->loaded() && page->idle());
        QVERIFY(!page->awaitingReply());
        const qsizetype before = page->thread()->messages().size();

        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = m_dir.filePath("sala.png");
        QVERIFY(picture.save(path));
        page->uploadPath(path, "sala.png", "image/png");
        QTRY_VERIFY(page->idle());
        QCOMPARE(page->pending().size(), 1);
        const QString stored = page->pending().first().name();

        page->setText("Metti questa foto in galleria");
        page->send();
        QTRY_VERIFY(page->idle());
        QVERIFY2(page->error().isEmpty(), qPrintable(page->error()));
        QVERIFY(page->awaitingReply());
        QVERIFY(page->polling());
        QTRY_VERIFY_WITH_TIMEOUT(!page->awaitingReply(), 15000);
        const QList<AssistMessage> messages = page->thread()->messages();
        QCOMPARE(messages.size(), before + 2);
        QCOMPARE(messages[before].attachments().value(0).name(), stored);
        QCOMPARE(messages.last().author(), QString("ai"));
        QVERIFY(!page->polling());

        // The uploaded picture and the demo's own are served under the names the thread holds.
        QNetworkAccessManager http;
        for (const auto &[name, size] : {std::pair{stored, picture.size()}, std::pair{QString("assist/sala.svg"), QSize(800, 600)}}) {
            std::unique_ptr<QNetworkReply> served(http.get(QNetworkRequest(QUrl(page->imageUrl(name)))));
            QTRY_VERIFY(served->isFinished());
            QCOMPARE(served->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            QCOMPARE(QImage::fromData(served->readAll()).size(), size);
        }
        page->pageClosed();
        QTRY_VERIFY(page->idle());

        // The operator's answer came due meanwhile.
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(ask(m_port, "GET", parrucchiere, kToken).second["messages"].back().value("author", "")),
                                  QString("admin"), 15000);
    }

    void servesTheRestaurantMenu()
    {
        const QString base = QStringLiteral("/api/me/sites/demo-ristorante/modules/menu-ristorante/");
        const auto [status, config] = ask(m_port, "GET", base + "config", kToken);
        QCOMPARE(status, 200);
        QCOMPARE(config["menus"].size(), std::size_t(3));
        QCOMPARE(QString::fromStdString(config["soldOut"].dump()), QString("[\"m4\"]"));
        QCOMPARE(ask(m_port, "POST", base + "availability", kToken, Json{{"itemId", "m5"}, {"scope", "lunch"}}).first, 200);
        QCOMPARE(ask(m_port, "POST", base + "availability", kToken, Json{{"itemId", "m4"}, {"scope", "off"}}).first, 200);
        const auto [missing, refusal] = ask(m_port, "POST", base + "availability", kToken, Json{{"itemId", "zz"}, {"scope", "today"}});
        QCOMPARE(missing, 404);
        QVERIFY(refusal.contains("message"));
        Json menus = config["menus"];
        menus.erase(2);
        QCOMPARE(ask(m_port, "PUT", base + "config", kToken, Json{{"menus", menus}}).first, 200);
        const Json after = ask(m_port, "GET", base + "config", kToken).second;
        QCOMPARE(QString::fromStdString(after["menus"].dump()), QString::fromStdString(menus.dump()));
        QCOMPARE(QString::fromStdString(after["soldOut"].dump()), QString("[\"m5\"]"));
        QCOMPARE(ask(m_port, "GET", base + "config", QString()).first, 401);
    }
};

QTEST_GUILESS_MAIN(TestDevcloud)
#include "tst_devcloud.moc"
