#pragma once
// A signed-in container whose local-first sources use a store in a temporary folder and a
// sync engine that finds no hub; every pull answers with nothing new.

#include <QTemporaryDir>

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
    std::shared_ptr<LocalStore> store() { return h.c.read(localStoreProvider); }
    // Whether no synchronisation pass of the site runs. A test whose changes started one waits
    // for it before it ends: a pass still waiting for the store's answer then (its first push
    // stores the device's id) keeps its frames to the end of the process.
    bool passEnded(const QString &siteId) { return !h.c.read(syncEngineProvider)->passRunning(siteId); }

    mutable SessionHarness h;
    QTemporaryDir dir;
};

}  // namespace qv::test
