// Hub mode and its data sources in a container: the switch, the controller that starts and
// stops the cash desk's server, the screen lock, the fallback, and the status.

#include <QElapsedTimer>

#include "core/wakelock.h"
#include "counting_wake_lock.h"
#include "hub_fixture.h"
#include "state/hub_providers.h"

using namespace qv;
using namespace qv::test;

namespace {

// A container whose offline layer is the fixture's store with a new engine per build.
struct ModeFixture {
    explicit ModeFixture(quint16 port = 0)
    {
        lock = std::make_shared<CountingLock>();
        QvWakelock::setPlatform(lock);
        seed(*f.store);
        auto store = f.store;
        auto clock = f.h.clock;
        auto *h = &f.h;
        c().overrideWith(localStoreProvider, [store](state::Ref) { return store; });
        c().overrideWith(syncEngineProvider, [store, clock, h](state::Ref) {
            return syncEngineWithHub(h->http(), store, noHubAnywhere(clock));
        });
        c().overrideWith(hubSettingsProvider, [port, clock](state::Ref) {
            HubSettings s;
            s.server.address = QHostAddress(loopback);
            s.server.port = port;
            s.server.clock = clock;
            s.addresses = [] { return QList<QHostAddress>{QHostAddress(QStringLiteral("10.1.2.3"))}; };
            return s;
        });
        f.h.cloud.on("POST", cloudOps, CloudReply::dropped());
        f.h.cloud.on("GET", cloudPull, CloudReply::dropped());
    }
    ~ModeFixture() { QvWakelock::setPlatform(nullptr); }

    state::Container &c() { return f.h.c; }
    void setMode(const QString &s, bool on) { await(setHubMode(*f.store, s, on)); }
    void giveKey(const QString &s) { await(f.store->putBlob(s, QStringLiteral("hubKey"), Json(hubKey.toStdString()))); }
    std::shared_ptr<HubServer> server() { return c().read(hubServerProvider); }
    std::shared_ptr<SyncEngine> engine() { return c().read(syncEngineProvider); }

    SyncFixture f;
    std::shared_ptr<CountingLock> lock;
};

}  // namespace

class TestHubMode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    static void initMain() { useRomeTime(); }
    void hubModeReadsExactlyTrue_data();
    void hubModeReadsExactlyTrue();
    void switchingModeMovesTheFallbackAndTheScreenLock();
    void serverStartsWhenTheKeyArrives();
    void rebuiltServerStopsAndTheNextBindsThePort();
    void statusEveryTwoSeconds();
};

void TestHubMode::hubModeReadsExactlyTrue_data()
{
    QTest::addColumn<QByteArray>("blob");  // "-": absent
    QTest::addColumn<bool>("on");
    QTest::newRow("absent") << QByteArray("-") << false;
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("text") << QByteArray(R"("true")") << false;
    QTest::newRow("one") << QByteArray("1") << false;
}

void TestHubMode::hubModeReadsExactlyTrue()
{
    QFETCH(QByteArray, blob);
    QFETCH(bool, on);
    ModeFixture m;
    if (blob != "-")
        await(m.f.store->putBlob(site, QStringLiteral("hubMode"), Json::parse(blob.toStdString())));
    auto sub = m.c().listen(hubModeProvider(site), [] {});
    QTRY_VERIFY(m.c().read(hubModeProvider(site)).hasValue());
    QCOMPARE(m.c().read(hubModeProvider(site)).value(), on);
    if (!on) {  // a change arrives as a new value
        m.setMode(site, true);
        QTRY_VERIFY(m.c().read(hubModeProvider(site)).value());
    }
}

void TestHubMode::switchingModeMovesTheFallbackAndTheScreenLock()
{
    ModeFixture m;
    m.giveKey(site);
    m.setMode(site, true);
    m.setMode(QStringLiteral("T"), true);
    auto s1 = m.c().listen(hubControllerProvider(site), [] {});
    QTRY_VERIFY(m.server()->running());
    QCOMPARE(m.server()->siteId(), std::optional<QString>(site));
    QCOMPARE(m.engine()->activeHub(), nullptr);
    // Another site in hub mode neither restarts the server nor takes the lock again.
    auto s2 = m.c().listen(hubControllerProvider(QStringLiteral("T")), [] {});
    QTest::qWait(100);
    QCOMPARE(m.server()->siteId(), std::optional<QString>(site));
    QCOMPARE(m.lock->on, 1);
    QVERIFY(hubWakeLockHeld());

    // A failing cloud pass on the cash desk ends without looking for a hub.
    await(m.engine()->sync(site));
    QCOMPARE(m.c().read(hubClientProvider)->hubIp(), std::nullopt);

    m.setMode(site, false);
    QTRY_VERIFY(!m.server()->running());
    QCOMPARE(m.engine()->activeHub(), m.engine()->hubClient());
    QTRY_COMPARE(m.lock->off, 1);
    QVERIFY(!hubWakeLockHeld());
    QCOMPARE(QvWakelock::count(), 0);
}

void TestHubMode::serverStartsWhenTheKeyArrives()
{
    ModeFixture m;
    m.setMode(site, true);
    auto sub = m.c().listen(hubControllerProvider(site), [] {});
    QTest::qWait(200);
    QVERIFY(!m.server()->running());  // no key yet: the first start failed
    m.giveKey(site);
    QTRY_VERIFY(m.server()->running());
}

void TestHubMode::rebuiltServerStopsAndTheNextBindsThePort()
{
    const quint16 port = freePort();
    ModeFixture m(port);
    m.giveKey(site);
    m.setMode(site, true);
    auto sub = m.c().listen(hubControllerProvider(site), [] {});
    QTRY_VERIFY(m.server()->running());
    std::weak_ptr<HubServer> first = m.server();
    QCOMPARE(m.server()->port(), port);

    m.c().invalidate(syncEngineProvider);  // a new engine, as after a sign-in or a change of environment
    QTRY_VERIFY(m.server() != first.lock());
    if (auto old = first.lock())
        QVERIFY(!old->running());
    QTRY_VERIFY(m.server()->running());
    QCOMPARE(m.server()->port(), port);
    QCOMPARE(hubRequest(port, "GET", QStringLiteral("/info")).status, 200);
    QTRY_COMPARE(m.lock->off, 1);  // let go with the old server, taken again for the new one
    QCOMPARE(m.lock->on, 2);
    QCOMPARE(QvWakelock::count(), 1);
}

void TestHubMode::statusEveryTwoSeconds()
{
    ModeFixture m;
    m.giveKey(site);
    QList<HubStatus> seen;
    QList<qint64> at;
    QElapsedTimer clock;
    clock.start();
    auto sub = m.c().listen(hubStatusProvider(site), [&] {
        const auto v = m.c().read(hubStatusProvider(site));
        if (v.hasValue() && (seen.isEmpty() || at.last() < clock.elapsed() - 100)) {
            seen << v.value();
            at << clock.elapsed();
        }
    });
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 4000);
    QVERIFY2(at[1] - at[0] >= 1800, qPrintable(QString::number(at[1] - at[0])));
    QCOMPARE(seen[0], HubStatus{});  // stopped: no address, not running

    m.setMode(site, true);
    auto controller = m.c().listen(hubControllerProvider(site), [] {});
    QTRY_VERIFY(m.server()->running());
    QTRY_VERIFY_WITH_TIMEOUT(seen.last().serverRunning, 4000);
    const HubStatus &s = seen.last();
    QVERIFY(s.cassa);
    QCOMPARE(s.serverIp, std::optional<QString>(QStringLiteral("10.1.2.3")));
    QCOMPARE(s.clients, 0);
    QVERIFY(!s.connected);
    QCOMPARE(s.hubIp, std::nullopt);
}

QTEST_GUILESS_MAIN(TestHubMode)
#include "tst_hub_mode.moc"
