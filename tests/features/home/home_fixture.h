#pragma once
// A signed-in container on a FakeCloud with a local store in a folder of the test's choosing
// (a restart reuses it), a sync engine that finds no hub, and a hub server on loopback.

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "await.h"
#include "base/json.h"
#include "loopback_hub.h"
#include "offline/local_store.h"
#include "offline/sync_engine.h"
#include "session_harness.h"
#include "state/home_sites.h"
#include "state/hub_providers.h"
#include "state/offline_providers.h"
#include "state/session.h"
#include "sync_fixture.h"

namespace qv::test {

inline const QString kSitesPath = QStringLiteral("/api/me/sites");

inline Json siteJson(const char *id, const char *name, Json modules = Json::array(), Json extra = Json::object())
{
    Json s{{"id", id},
           {"status", "attivo"},
           {"businessType", "ristorante"},
           {"businessName", name},
           {"modules", std::move(modules)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s[it.key()] = it.value();
    return s;
}

class HomeFixture {
public:
    // `storeDir`: the store's folder, shared by the runs of one device; a new one when empty.
    // `prepare` runs before the session is restored (the secure store's contents).
    explicit HomeFixture(Json sites = Json::array({siteJson("s1", "Trattoria da Gino")}), QString storeDir = {},
                         const std::function<void(SessionHarness &)> &prepare = {})
    {
        h.storeSession(QStringLiteral("T1"));
        if (prepare)
            prepare(h);
        if (storeDir.isEmpty())
            storeDir = ownDir.path();
        store = std::make_shared<LocalStore>(storeDir, h.clock);
        engine = syncEngineWithHub(h.http(), store, noHubAnywhere(h.clock));
        auto s = store;
        auto e = engine;
        auto clock = h.clock;
        h.c.overrideWith(localStoreProvider, [s](state::Ref) { return s; });
        h.c.overrideWith(syncEngineProvider, [e](state::Ref) { return e; });
        h.c.overrideWith(hubSettingsProvider, [clock](state::Ref) { return loopbackHubSettings(clock); });
        h.cloud.on("GET", kSitesPath, CloudReply::json(std::move(sites)));
        session = c().listen(sessionProvider, [] {});
        QTRY_VERIFY(isSignedIn(h.sessionState()));
    }

    state::Container &c() { return h.c; }
    void serveSites(Json sites)
    {
        h.cloud.clearRoutes();
        h.cloud.on("GET", kSitesPath, CloudReply::json(std::move(sites)));
    }
    void failSites(CloudReply reply)
    {
        h.cloud.clearRoutes();
        h.cloud.on("GET", kSitesPath, std::move(reply));
    }

    SessionHarness h;
    QTemporaryDir ownDir;
    std::shared_ptr<LocalStore> store;
    std::shared_ptr<SyncEngine> engine;
    Subscription session;
};

}  // namespace qv::test
