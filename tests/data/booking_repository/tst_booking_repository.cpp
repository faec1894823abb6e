// The booking module's REST client and the table service's image addresses, against FakeCloud:
// what goes over the wire (method, encoded path, query, body in its key order) and how
// answers and failures come back.
#include "data/booking_repository.h"
#include "data/tavoli_repository.h"

#include "await.h"
#include "base/clock.h"
#include "core/api_client.h"
#include "core/session_store.h"
#include "fake_cloud.h"
#include "json_compare.h"
#include "test_engine.h"

#include <QTest>

using namespace qv;
using namespace qv::test;

namespace {

const QString site = QStringLiteral("sede/1");  // "/" must travel encoded
const QString encodedBase = QStringLiteral("/api/me/sites/sede%2F1/booking");

using RepoCall = std::function<QCoro::Task<void>(BookingRepository &)>;

WeeklyHours mornings() { return {{QStringLiteral("mon"), {TimeRange("09:00", "12:30")}}, {QStringLiteral("tue"), {}}}; }

}  // namespace

Q_DECLARE_METATYPE(RepoCall)
Q_DECLARE_METATYPE(qv::test::CloudReply)

class TestBookingRepository : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeCloud> m_cloud;
    std::shared_ptr<FakeChannels> m_channels;
    Http m_http;

private Q_SLOTS:
    void init()
    {
        m_cloud = std::make_unique<FakeCloud>();
        m_channels = std::make_shared<FakeChannels>();
        m_channels->serveSecureStorage();
        auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC));
        auto store = std::make_shared<SessionStore>(m_channels, clock);
        m_http = std::make_shared<ApiClient>(store, m_cloud->apiBase(), ApiClient::OnUnauthorized{});
        for (const char *method : {"PUT", "POST", "DELETE"}) {
            m_cloud->on(method, "/api/me/sites/*/booking/*", CloudReply::status(204));
            m_cloud->on(method, "/api/me/sites/*/booking/*/*", CloudReply::status(204));
        }
    }
    void cleanup()
    {
        m_http.reset();
        m_cloud.reset();
    }

    void requests_data()
    {
        QTest::addColumn<RepoCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");  // empty: no body at all

        QTest::newRow("setConfig: the whole rules object")
            << RepoCall([](BookingRepository &r) {
                   const auto s = BookingSettings::fromJson(Json()).copyWith({.slotMinutes = 45, .weekly = mornings()});
                   return r.setConfig(site, s);
               })
            << QByteArray("PUT") << encodedBase + "/config"
            << QByteArray(R"({"slotMinutes":45,"capacity":1,"weekly":{"mon":[{"from":"09:00","to":"12:30"}],"tue":[]},)"
                          R"("autoConfirm":true,"minNoticeHours":2,"maxAdvanceDays":60,"cancelMinNoticeHours":24,)"
                          R"("reminderHoursBefore":24,"recipients":[],"emailRequired":false})");
        QTest::newRow("createClosure with a note")
            << RepoCall([](BookingRepository &r) { return r.createClosure(site, "2024-08-10", "2024-08-17", "Ferie"); })
            << QByteArray("POST") << encodedBase + "/closures"
            << QByteArray(R"({"startDate":"2024-08-10","endDate":"2024-08-17","note":"Ferie"})");
        QTest::newRow("createClosure, empty note left out")
            << RepoCall([](BookingRepository &r) { return r.createClosure(site, "2024-08-15", "2024-08-15", ""); })
            << QByteArray("POST") << encodedBase + "/closures"
            << QByteArray(R"({"startDate":"2024-08-15","endDate":"2024-08-15"})");
        QTest::newRow("deleteClosure") << RepoCall([](BookingRepository &r) { return r.deleteClosure(site, "c 1"); })
                                       << QByteArray("DELETE") << encodedBase + "/closures/c%201" << QByteArray();
        QTest::newRow("createService with everything")
            << RepoCall([](BookingRepository &r) { return r.createService(site, "Taglio", 30, "Con shampoo", 2500); })
            << QByteArray("POST") << encodedBase + "/services"
            << QByteArray(R"({"name":"Taglio","durationMin":30,"description":"Con shampoo","priceCents":2500})");
        QTest::newRow("createService, no description, no price")
            << RepoCall([](BookingRepository &r) { return r.createService(site, "Piega", 20, "", std::nullopt); })
            << QByteArray("POST") << encodedBase + "/services" << QByteArray(R"({"name":"Piega","durationMin":20})");
        QTest::newRow("updateService, price left out")
            << RepoCall([](BookingRepository &r) { return r.updateService(site, "s1", "Taglio", "", 30, true); })
            << QByteArray("PUT") << encodedBase + "/services/s1"
            << QByteArray(R"({"name":"Taglio","description":"","durationMin":30,"active":true})");
        QTest::newRow("updateService, price null removes it")
            << RepoCall([](BookingRepository &r) {
                   return r.updateService(site, "s1", "Taglio", "x", 30, false, Tri<qint64>::null());
               })
            << QByteArray("PUT") << encodedBase + "/services/s1"
            << QByteArray(R"({"name":"Taglio","description":"x","durationMin":30,"priceCents":null,"active":false})");
        QTest::newRow("updateService, price given")
            << RepoCall([](BookingRepository &r) { return r.updateService(site, "s1", "Taglio", "", 45, true, 1800); })
            << QByteArray("PUT") << encodedBase + "/services/s1"
            << QByteArray(R"({"name":"Taglio","description":"","durationMin":45,"priceCents":1800,"active":true})");
        QTest::newRow("createStaff with own hours")
            << RepoCall([](BookingRepository &r) {
                   return r.createStaff(site, "Gio", {"s1", "s2"}, mornings());
               })
            << QByteArray("POST") << encodedBase + "/staff"
            << QByteArray(R"({"name":"Gio","serviceIds":["s1","s2"],"weekly":{"mon":[{"from":"09:00","to":"12:30"}],"tue":[]}})");
        QTest::newRow("createStaff on the site's hours")
            << RepoCall([](BookingRepository &r) { return r.createStaff(site, "Gio", {}, std::nullopt); }) << QByteArray("POST")
            << encodedBase + "/staff" << QByteArray(R"({"name":"Gio","serviceIds":[]})");
        QTest::newRow("updateStaff, clearWeekly wins over given hours")
            << RepoCall([](BookingRepository &r) { return r.updateStaff(site, "m1", "Gio", true, {"s1"}, mornings(), true); })
            << QByteArray("PUT") << encodedBase + "/staff/m1"
            << QByteArray(R"({"name":"Gio","active":true,"serviceIds":["s1"],"weekly":null})");
        QTest::newRow("updateStaff with own hours")
            << RepoCall([](BookingRepository &r) { return r.updateStaff(site, "m1", "Gio", false, {}, WeeklyHours{}, false); })
            << QByteArray("PUT") << encodedBase + "/staff/m1"
            << QByteArray(R"({"name":"Gio","active":false,"serviceIds":[],"weekly":{}})");
        QTest::newRow("updateStaff, hours untouched")
            << RepoCall([](BookingRepository &r) { return r.updateStaff(site, "m1", "Gio", true, {"s1"}, std::nullopt, false); })
            << QByteArray("PUT") << encodedBase + "/staff/m1"
            << QByteArray(R"({"name":"Gio","active":true,"serviceIds":["s1"]})");
        QTest::newRow("deleteStaff") << RepoCall([](BookingRepository &r) { return r.deleteStaff(site, "m1"); })
                                     << QByteArray("DELETE") << encodedBase + "/staff/m1" << QByteArray();
    }
    void requests()
    {
        QFETCH(RepoCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        BookingRepository repo(m_http);
        await(call(repo));
        const auto sent = m_cloud->requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, method);
        QCOMPARE(QString::fromUtf8(sent[0].rawPath), path);
        QCOMPARE(sent[0].body, body);  // the exact text: keys in their order
    }

    void slots_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("fails");
        QTest::newRow("list") << CloudReply::json(Json{{"slots", {"09:00", "09:30"}}}) << QStringList{"09:00", "09:30"} << false;
        QTest::newRow("empty body") << CloudReply::status(200) << QStringList() << false;
        QTest::newRow("no key") << CloudReply::json(Json::object()) << QStringList() << false;
        QTest::newRow("null key") << CloudReply::json(Json{{"slots", nullptr}}) << QStringList() << false;
        QTest::newRow("not a list") << CloudReply::json(Json{{"slots", "09:00"}}) << QStringList() << true;
        QTest::newRow("an element not text") << CloudReply::json(Json{{"slots", {"09:00", 930}}}) << QStringList() << true;
    }
    void slots()
    {
        QFETCH(CloudReply, reply);
        QFETCH(QStringList, expected);
        QFETCH(bool, fails);
        m_cloud->on("GET", "/api/me/sites/*/booking/slots", reply);
        BookingRepository repo(m_http);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(FormatError, await(repo.slots(site, "s+1", "2024-08-10")));
        } else {
            QCOMPARE(await(repo.slots(site, "s+1", "2024-08-10")), expected);
        }
        const auto sent = m_cloud->requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QString::fromUtf8(sent[0].rawPath), encodedBase + "/slots");
        QCOMPARE(sent[0].rawQuery, QByteArray("service=s%2B1&date=2024-08-10"));
        QVERIFY(sent[0].body.isEmpty());
    }

    void failuresReachTheCaller()
    {
        m_cloud->on("POST", "/api/me/sites/*/booking/services", CloudReply::json(Json{{"message", "Nome già usato"}}, 422));
        BookingRepository repo(m_http);
        try {
            await(repo.createService(site, "Taglio", 30, "", std::nullopt));
            QFAIL("the call should fail");
        } catch (const ApiError &e) {
            QCOMPARE(e.status(), 422);
            QCOMPARE_JSON(e.json(), (Json{{"message", "Nome già usato"}}));
        }
    }

    void imageUrl_data()
    {
        QTest::addColumn<QString>("siteId");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("path");  // after the API base
        QTest::newRow("plain") << "s1"
                               << "sala.png"
                               << "/public/orders/catalog-photo/s1/sala.png";
        QTest::newRow("space and plus") << "s1"
                                        << "sala 1+piano terra.png"
                                        << "/public/orders/catalog-photo/s1/sala%201%2Bpiano%20terra.png";
        QTest::newRow("a slash stays in its segment") << "s/1"
                                                      << "../orders/x.png"
                                                      << "/public/orders/catalog-photo/s%2F1/..%2Forders%2Fx.png";
        QTest::newRow("dot-dot has no address") << "s1"
                                                << ".."
                                                << "";
        QTest::newRow("query and fragment") << "s1"
                                            << "a?b#c.png"
                                            << "/public/orders/catalog-photo/s1/a%3Fb%23c.png";
    }
    void imageUrl()
    {
        QFETCH(QString, siteId);
        QFETCH(QString, file);
        QFETCH(QString, path);
        TavoliRepository repo(m_http);
        QCOMPARE(repo.imageUrl(siteId, file), path.isEmpty() ? QString() : m_cloud->apiBase() + path);
        QVERIFY(m_cloud->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBookingRepository)
#include "tst_booking_repository.moc"
