// The offline wiring in the container: the connectivity listener kicks the selected site, and
// the engine is made again, with a new hub client, when the API client is.

#include "offline/offline_providers.h"

#include "sync_fixture.h"

#include <QTest>

using namespace qv;
using namespace qv::test;

namespace {

const QString kPull = QStringLiteral("/api/me/sites/site-1/sync");

}  // namespace

class TestOfflineProviders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void connectivityKicksTheSelectedSite();
    void engineFollowsTheApiClient();
};

void TestOfflineProviders::connectivityKicksTheSelectedSite()
{
    SessionHarness h;
    h.storeSession(QStringLiteral("T1"));
    h.channels->serveConnectivity({QStringLiteral("none")});
    QTemporaryDir dir;
    auto store = std::make_shared<LocalStore>(dir.path(), h.clock);
    auto clock = h.clock;
    h.c.overrideWith(localStoreProvider, [store](state::Ref) { return store; });
    h.c.overrideWith(hubClientOptionsProvider, [clock](state::Ref) { return noHubAnywhere(clock); });
    h.cloud.on("GET", kPull, CloudReply::json(Json::object()));
    Subscription keep = h.c.listen(connectivitySyncProvider, [] {});

    // No site chosen yet: nothing to kick.
    h.channels->setConnectivity({QStringLiteral("wifi")});
    QTest::qWait(50);
    QCOMPARE(h.cloud.requests().size(), 0);

    await(h.c.notifier(selectedSiteIdProvider).select(QStringLiteral("site-1")));
    h.channels->setConnectivity({QStringLiteral("none")});
    QTest::qWait(50);
    QCOMPARE(h.cloud.count("GET", kPull), 0);
    h.channels->setConnectivity({QStringLiteral("ethernet")});
    QTRY_COMPARE(h.cloud.count("GET", kPull), 1);

    // Disposed with its last watcher: no more kicks.
    keep.cancel();
    QTest::qWait(20);
    h.channels->setConnectivity({QStringLiteral("none")});
    h.channels->setConnectivity({QStringLiteral("wifi")});
    QTest::qWait(50);
    QCOMPARE(h.cloud.count("GET", kPull), 1);
}

void TestOfflineProviders::engineFollowsTheApiClient()
{
    SessionHarness h;
    QTemporaryDir dir;
    auto store = std::make_shared<LocalStore>(dir.path(), h.clock);
    h.c.overrideWith(localStoreProvider, [store](state::Ref) { return store; });
    Subscription keep = h.c.listen(syncEngineProvider, [] {});
    const auto first = h.c.read(syncEngineProvider);
    QCOMPARE(first->activeHub(), first->hubClient());
    QCOMPARE(h.c.read(localStoreProvider), store);
    h.c.invalidate(apiClientProvider);
    const auto second = h.c.read(syncEngineProvider);
    QVERIFY(second != first);
    QVERIFY(second->hubClient() != first->hubClient());
    QVERIFY(second->finals().isEmpty());
}

QTEST_GUILESS_MAIN(TestOfflineProviders)
#include "tst_offline_providers.moc"
