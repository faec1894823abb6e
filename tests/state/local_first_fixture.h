#pragma once
// A signed-in container whose local-first sources use a store in a temporary folder and a
// sync engine that finds no hub; every pull answers with nothing new.

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "state/offline_providers.h"
#include "sync_fixture.h"

namespace qv::test {

class LocalFirstHarness {
public:
    LocalFirstHarness()
    {
        h.storeSession(QStringLiteral("T1"));
        auto path = dir.path();
        auto clock = h.clock;
        h.c.overrideWith(localStoreProvider, [path, clock](state::Ref) { return std::make_shared<LocalStore>(path, clock); });
        h.c.overrideWith(hubClientOptionsProvider, [clock](state::Ref) { return noHubAnywhere(clock); });
        for (FakeCloud *cloud : {&h.cloud, &h.devCloud})
            cloud->on("GET", QStringLiteral("/api/me/sites/*/sync"), CloudReply::json(Json::object()));
    }
    // The passes a test's changes started end before the store goes: one still waiting for the
    // store's answer then would keep its frames (and what they hold) to the end of the process.
    ~LocalFirstHarness()
    {
        if (!h.c.isAlive(&syncEngineProvider))
            return;
        const std::shared_ptr<SyncEngine> engine = h.c.read(syncEngineProvider);
        if (!QTest::qWaitFor([&engine] { return !engine->anyPassRunning(); }, 20000))
            qWarning("a synchronisation pass was still running at the test's end");
    }
    std::shared_ptr<LocalStore> store() { return h.c.read(localStoreProvider); }

    mutable SessionHarness h;
    QTemporaryDir dir;
};

}  // namespace qv::test
