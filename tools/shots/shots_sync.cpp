// The sync badge in each state and its sheet.

#include "await.h"
#include "features/sync/sync_badge.h"
#include "shooter.h"

using namespace qv;
using namespace qv::shots;

namespace {

// A badge of a store with `pending` queued operations and `problems` refused ones.
QVariantMap syncBadgeWith(Fixture &f, int pending, int problems)
{
    auto store = useStore(f);
    const QString site = QStringLiteral("demo-ristorante");
    const char *labels[] = {"Comanda tavolo 4", "Ordine: ready", "Conto richiesto", "Comanda tavolo 7"};
    for (int i = 0; i < pending + problems; ++i) {
        const QString opId = QStringLiteral("op-%1").arg(i);
        test::await(store->enqueue(OutboxOp(opId, site, QStringLiteral("tavolo.comanda"), Json::object(),
                                            QStringLiteral("2025-03-03T09:00:00.000Z"), QStringLiteral("pending"), std::nullopt,
                                            QString::fromUtf8(labels[i % 4]))));
        if (i >= pending)
            test::await(store->markIssue(site, opId, QStringLiteral("conflict"),
                                         QStringLiteral("Il tavolo 7 è stato chiuso dalla cassa nel frattempo.")));
    }
    auto *state = new SyncBadgeState(f.c, site);
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(100);
    return {{QStringLiteral("badgeState"), QVariant::fromValue(state)}};
}

}  // namespace

QV_SHOTS(sync)
{
    const QUrl badgeFrame = shotsFile("SyncBadgeFrame.qml");
    shooter.shoot(QStringLiteral("sync-badge-hidden"), badgeFrame, [](Fixture &f) { return syncBadgeWith(f, 0, 0); });
    shooter.shoot(QStringLiteral("sync-badge-amber"), badgeFrame, [](Fixture &f) { return syncBadgeWith(f, 3, 0); });
    shooter.shoot(QStringLiteral("sync-badge-red"), badgeFrame, [](Fixture &f) { return syncBadgeWith(f, 3, 1); });
    shooter.shoot(
        QStringLiteral("sync-sheet"), badgeFrame, [](Fixture &f) { return syncBadgeWith(f, 2, 1); },
        [](Fixture &f) { showSyncSheet(f.c, QStringLiteral("demo-ristorante")); });
}
