// The app's data sources on a FakeCloud and a local store in a temporary folder: which
// instances are shared, what each kicks and watches, and what a push message reloads.

#include <QTemporaryDir>
#include <QTest>

#include <map>

#include "../local_first_fixture.h"
#include "state/data_providers.h"
#include "state/offline_providers.h"
#include "state/push_wiring.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString S = QStringLiteral("s1");

QString pullPath(const QString &site) { return QStringLiteral("/api/me/sites/%1/sync").arg(site); }

// The local-first harness, with the cloud reads the provider tests watch.
class Fixture : public LocalFirstHarness {
public:
    Fixture()
    {
        for (FakeCloud *cloud : {&h.cloud, &h.devCloud}) {
            cloud->on("GET", QStringLiteral("/api/me/sites/*/contacts"), CloudReply::json(Json::array()));
            cloud->on("GET", QStringLiteral("/api/me/voice/operator/status"),
                      CloudReply::json(Json{{"operator", true}, {"onCall", false}}));
        }
    }
    int pulls(const QString &site = S, FakeCloud *cloud = nullptr) const
    {
        return (cloud ? cloud : &h.cloud)->count("GET", pullPath(site));
    }

    // Waits until the site's synchronisation pass ended: a kick after that starts a new one.
    void idle(const QString &site = S)
    {
        auto engine = h.c.read(syncEngineProvider);
        QTRY_VERIFY(!engine->passRunning(site));
    }

    // Keeps an instance alive and counts the settled values it delivers.
    template<typename T>
    Subscription watch(state::Key<state::AsyncTag, T> key, const QString &name)
    {
        auto *c = &h.c;
        auto *counts = &values;
        return h.c.listen(key, [c, key, counts, name] {
            const auto st = c->read(key);
            if (st.hasValue() && !st.isLoading())
                ++(*counts)[name];
        });
    }

    std::map<QString, int> values;
};

}  // namespace

class TestDataProviders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screensWatchingOneKeyShareOneInstance()
    {
        Fixture f;
        Subscription a = f.watch(tavoliMapProvider(S), "a");
        Subscription b = f.h.c.listen(tavoliMapProvider(S), [] {});
        QTRY_COMPARE(f.values["a"], 1);
        QCOMPARE(f.h.c.liveCount(tavoliMapProvider), 1);
        QTRY_COMPARE(f.pulls(), 1);
        QTest::qWait(50);
        QCOMPARE(f.pulls(), 1);  // one kick

        // Keys compare by value: two statuses are two instances with the same view.
        Subscription o1 = f.watch(ordersProvider({QStringLiteral("2025-03-10"), S, std::nullopt}), "o1");
        Subscription o2 = f.watch(ordersProvider({QStringLiteral("2025-03-10"), S, QStringLiteral("new")}), "o2");
        Subscription o3 = f.h.c.listen(ordersProvider({QStringLiteral("2025-03-10"), S, QStringLiteral("new")}), [] {});
        QCOMPARE(f.h.c.liveCount(ordersProvider), 2);
        await(f.store()->putRow(
            S, "orders",
            Json{{"id", "o1"}, {"name", "Bianchi"}, {"status", "new"}, {"requestedFor", "2025-03-10T10:00:00.000Z"}}));
        QTRY_COMPARE(f.h.c.read(ordersProvider({QStringLiteral("2025-03-10"), S, std::nullopt})).value().orders().size(), 1);
        QTRY_COMPARE(f.h.c.read(ordersProvider({QStringLiteral("2025-03-10"), S, QStringLiteral("new")})).value().orders().size(),
                     1);
    }

    void twoDaysKeysAreTwoInstancesEachWithItsKick()
    {
        Fixture f;
        const AgendaKey today{1, std::nullopt, S};
        const AgendaKey week{7, std::nullopt, S};
        Subscription a = f.watch(agendaProvider(today), "today");
        QTRY_COMPARE(f.values["today"], 1);
        QTRY_COMPARE(f.pulls(), 1);
        f.idle();
        Subscription b = f.watch(agendaProvider(week), "week");
        QTRY_COMPARE(f.values["week"], 1);
        QTRY_COMPARE(f.pulls(), 2);
        QCOMPARE(f.h.c.liveCount(agendaProvider), 2);

        await(f.store()->putRow(S, "bookings",
                                Json{{"id", "b1"},
                                     {"startAt", "2025-03-12T10:00:00.000Z"},
                                     {"endAt", "2025-03-12T11:00:00.000Z"},
                                     {"status", "pending"}}));
        QTRY_COMPARE(f.values["today"], 2);
        QTRY_COMPARE(f.values["week"], 2);
        QCOMPARE(f.h.c.read(agendaProvider(today)).value().bookings().size(), 0);
        QCOMPARE(f.h.c.read(agendaProvider(week)).value().bookings().size(), 1);
        QCOMPARE(f.h.c.read(agendaProvider(today)).value().pendingCount(), 1);
    }

    void eachWriteReloadsTheSourcesWatchingItsKey_data()
    {
        QTest::addColumn<QString>("blob");  // empty: a row of "domain"
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QStringList>("reloaded");
        QTest::newRow("member") << "member"
                                << "" << QStringList{"tickets"};
        QTest::newRow("catalog") << "catalog"
                                 << "" << QStringList{"bookingConfig", "menu", "products"};
        QTest::newRow("config") << "config"
                                << "" << QStringList{"bookingConfig", "map", "orders"};
        QTest::newRow("rooms") << "rooms"
                               << "" << QStringList{"map"};
        QTest::newRow("modules") << "modules"
                                 << "" << QStringList{"bookingConfig"};
        QTest::newRow("orders") << ""
                                << "orders" << QStringList{"map", "orders", "summary", "tableOrders"};
        QTest::newRow("tickets") << ""
                                 << "tickets" << QStringList{"tickets"};
        QTest::newRow("reservations") << ""
                                      << "reservations" << QStringList{"reservations"};
        QTest::newRow("bookings") << ""
                                  << "bookings" << QStringList{"agenda"};
    }
    void eachWriteReloadsTheSourcesWatchingItsKey()
    {
        QFETCH(QString, blob);
        QFETCH(QString, domain);
        QFETCH(QStringList, reloaded);
        Fixture f;
        const QString day = QStringLiteral("2025-03-10");
        std::vector<Subscription> subs;
        subs.push_back(f.watch(tavoliOrdersProvider({std::nullopt, S}), "tableOrders"));
        subs.push_back(f.watch(tavoliMapProvider(S), "map"));
        subs.push_back(f.watch(ticketsProvider(S), "tickets"));
        subs.push_back(f.watch(tavoliMenuProvider(S), "menu"));
        subs.push_back(f.watch(ordersProvider({day, S, std::nullopt}), "orders"));
        subs.push_back(f.watch(ordersSummaryProvider({day, S}), "summary"));
        subs.push_back(f.watch(ordersProductsProvider(S), "products"));
        subs.push_back(f.watch(agendaProvider({1, day, S}), "agenda"));
        subs.push_back(f.watch(reservationAgendaProvider({1, day, S}), "reservations"));
        subs.push_back(f.watch(bookingConfigProvider(S), "bookingConfig"));
        QTRY_COMPARE(f.values.size(), size_t(10));
        for (const auto &[name, n] : f.values)
            QCOMPARE(n, 1);
        QTRY_COMPARE(f.pulls(), 1);  // ten kicks of one site join one synchronisation

        if (!blob.isEmpty())
            await(f.store()->putBlob(S, blob, Json::object()));
        else
            await(f.store()->putRow(S, domain, Json{{"id", "x1"}}));
        // Another site's write reloads nothing.
        await(f.store()->putBlob(QStringLiteral("s2"), QStringLiteral("catalog"), Json::object()));
        for (const QString &name : reloaded)
            QTRY_COMPARE(f.values[name], 2);
        QTest::qWait(100);  // give a wrongly woken source time to show
        QStringList got;
        for (const auto &[name, n] : f.values)
            if (n > 1)
                got << name;
        QCOMPARE(got, reloaded);
    }

    void anInstanceOpenedAgainKicksAFreshSynchronisation()
    {
        Fixture f;
        {
            Subscription s = f.watch(ticketsProvider(S), "first");
            QTRY_COMPARE(f.values["first"], 1);
            QTRY_COMPARE(f.pulls(), 1);
            f.idle();
        }
        QTRY_VERIFY(!f.h.c.isAlive(ticketsProvider(S)));
        await(f.store()->putRow(S, "tickets", Json{{"id", "k1"}, {"createdAt", "2025-03-10T11:00:00.000Z"}}));
        Subscription again = f.watch(ticketsProvider(S), "again");
        QTRY_COMPARE(f.values["again"], 1);
        QCOMPARE(f.h.c.read(ticketsProvider(S)).value().size(), 1);
        QTRY_COMPARE(f.pulls(), 2);
    }

    void aNewApiEnvironmentRebuildsEverySource()
    {
        Fixture f;
        const auto repoBefore = f.h.c.read(contactsRepositoryProvider);
        Subscription contacts = f.watch(contactsProvider(S), "contacts");
        Subscription map = f.watch(tavoliMapProvider(S), "map");
        QTRY_COMPARE(f.values["contacts"], 1);
        QTRY_COMPARE(f.pulls(), 1);
        QCOMPARE(f.h.cloud.count("GET", "/api/me/sites/s1/contacts"), 1);

        f.h.c.notifier(envProvider).restore();  // the dev environment: a new API client
        QVERIFY(f.h.c.read(contactsRepositoryProvider) != repoBefore);
        QTRY_COMPARE(f.h.devCloud.count("GET", "/api/me/sites/s1/contacts"), 1);
        QTRY_COMPARE(f.pulls(S, &f.h.devCloud), 1);
        QTRY_COMPARE(f.values["contacts"], 2);
        QCOMPARE(f.h.cloud.count("GET", "/api/me/sites/s1/contacts"), 1);
    }

    void operatorStatusHasNoSiteKey()
    {
        Fixture f;
        Subscription s = f.watch(operatorStatusProvider.key(), "status");
        QTRY_COMPARE(f.values["status"], 1);
        await(f.h.c.notifier(selectedSiteIdProvider).select(QStringLiteral("s2")));
        await(f.h.c.notifier(selectedSiteIdProvider).select(S));
        QTest::qWait(50);
        QCOMPARE(f.h.c.liveCount(operatorStatusProvider), 1);
        QCOMPARE(f.h.cloud.count("GET", "/api/me/voice/operator/status"), 1);
        QVERIFY(f.h.c.read(operatorStatusProvider).value().isOperator());
    }

    // A data-changed push message of the selected site reloads the sources its kind names.
    void aPushReloadsTheSourcesItNames()
    {
        Fixture f;
        await(f.h.c.notifier(selectedSiteIdProvider).select(S));
        Subscription contacts = f.watch(contactsProvider(S), "contacts");
        Subscription map = f.watch(tavoliMapProvider(S), "map");
        QTRY_COMPARE(f.values["contacts"], 1);
        QTRY_COMPARE(f.values["map"], 1);
        QTRY_COMPARE(f.pulls(), 1);
        f.idle();

        push::onDataChanged(f.h.c, S, QStringLiteral("contact"));
        QTRY_COMPARE(f.h.cloud.count("GET", "/api/me/sites/s1/contacts"), 2);
        QTest::qWait(50);
        QCOMPARE(f.pulls(), 1);

        push::onDataChanged(f.h.c, S, QStringLiteral("table-order"));
        QTRY_COMPARE(f.pulls(), 2);  // the map was built again: a new kick
        QTRY_COMPARE(f.values["map"], 2);
        QCOMPARE(f.h.cloud.count("GET", "/api/me/sites/s1/contacts"), 2);

        push::onDataChanged(f.h.c, QStringLiteral("s2"), QStringLiteral("contact"));
        QTest::qWait(50);
        QCOMPARE(f.h.cloud.count("GET", "/api/me/sites/s1/contacts"), 2);
    }
};

QTEST_GUILESS_MAIN(TestDataProviders)
#include "tst_data_providers.moc"
