#pragma once
// A signed-in container on a FakeCloud, a local store in a temporary folder and a sync engine
// whose hub client finds no hub unless a test points it at one on loopback.

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "await.h"
#include "hub/hub_client.h"
#include "offline/local_store.h"
#include "offline/sync_engine.h"
#include "session_harness.h"

namespace qv::test {

// Hub options that look nowhere: no own address, nothing to scan.
inline HubClient::Options noHubAnywhere(std::shared_ptr<const Clock> clock)
{
    HubClient::Options options;
    options.clock = std::move(clock);
    options.ownAddress = [] { return std::optional<QString>(); };
    options.scanBase = [] { return std::optional<QString>(); };
    return options;
}

inline OutboxOp pendingOp(const QString &opId, const QString &site, Json payload = Json::object(),
                          const QString &type = QStringLiteral("tavolo.comanda"))
{
    return OutboxOp(opId, site, type, std::move(payload), QStringLiteral("2025-03-10T11:00:00.000Z"), QStringLiteral("pending"),
                    std::nullopt, QStringLiteral("Comanda"));
}

// Results of a sync/ops body: every operation with the same outcome.
inline Json resultsFor(const Json &body, const char *outcome = "applied")
{
    Json results = Json::array();
    for (const auto &op : body.at("ops"))
        results.push_back(Json{{"opId", op.at("opId")}, {"outcome", outcome}, {"reason", nullptr}});
    return Json{{"results", results}};
}

class SyncFixture {
public:
    explicit SyncFixture(HubClient::Options hubOptions = {})
    {
        h.storeSession(QStringLiteral("T1"));
        store = std::make_shared<LocalStore>(dir.path(), h.clock);
        if (!hubOptions.ownAddress && !hubOptions.scanBase)
            hubOptions = noHubAnywhere(h.clock);
        engine = syncEngineWithHub(h.http(), store, std::move(hubOptions));
    }

    // Queues `count` operations "op-000", "op-001" ... in one transaction.
    void enqueue(const QString &site, int count, const QString &prefix = QStringLiteral("op-"))
    {
        auto build = [&](LocalStore::Batch &b) {
            for (int i = 0; i < count; ++i)
                b.enqueue(pendingOp(prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), site));
        };
        await(store->batch(site, build));
    }
    QStringList pendingIds(const QString &site)
    {
        QStringList ids;
        for (const auto &op : await(store->ops(site)))
            ids << op.opId();
        return ids;
    }

    // The engine's own hub link, the client syncEngineWithHub gave it.
    HubClient *hub() const { return qobject_cast<HubClient *>(engine->hubClient()); }

    SessionHarness h;
    QTemporaryDir dir;
    std::shared_ptr<LocalStore> store;
    std::shared_ptr<SyncEngine> engine;
};

}  // namespace qv::test
