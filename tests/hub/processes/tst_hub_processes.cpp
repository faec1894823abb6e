// The hub as a separate process on its own store and loopback address, the room devices' sync
// engines in the test: with the cloud unreachable a table order reaches the hub and the hub's
// snapshot comes back; and a hub killed at random points applies every operation exactly once.

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>

#include "hub_fixture.h"
#include "hub_process.h"

using namespace qv;
using namespace qv::test;

namespace {

// A room device whose cloud cannot be reached and whose hub is at `address`.
struct Room {
    explicit Room(quint16 port) : f(hubOn(port, std::make_shared<SystemClock>()))
    {
        await(f.store->putBlob(site, QStringLiteral("hubKey"), Json(hubKey.toStdString())));
        f.h.cloud.on("POST", cloudOps, CloudReply::dropped());
        f.h.cloud.on("GET", cloudPull, CloudReply::dropped());
    }
    SyncFixture f;
};

QStringList idsOf(const Json &rows)
{
    QStringList ids;
    for (const Json &row : rows)
        ids << QString::fromStdString(row.at("id").get<std::string>());
    ids.sort();
    return ids;
}

QStringList storedIds(LocalStore &store, const char *domain)
{
    Json rows = Json::array();
    for (const Json &row : await(store.rows(site, QString::fromLatin1(domain))))
        rows.push_back(row);
    return idsOf(rows);
}

}  // namespace

class TestHubProcesses : public QObject {
    Q_OBJECT
private Q_SLOTS:
    static void initMain() { useRomeTime(); }
    void tableOrderReachesTheHubAndComesBack();
    void killedHubAppliesEveryOperationOnce();
};

void TestHubProcesses::tableOrderReachesTheHubAndComesBack()
{
    const QString address = QStringLiteral("127.0.0.2");
    const quint16 port = unusedPort(address);
    QTemporaryDir hubDir;
    HubProcess hub(hubDir.path(), address, port);
    QVERIFY(hub.start());

    Room room(port);
    seed(*room.f.store);
    OfflineActions actions(room.f.engine, room.f.store, room.f.h.clock);
    const CreateResult created = await(actions.sendTableOrder(
        site, QStringLiteral("senza sale"),
        j(R"([{"productId":"menu:m1","name":"Margherita","quantity":2,"choice":{"sizeId":"s1","extraIds":["e1"]}}])"),
        j(R"([{"id":"L1","menuItemId":"m1","name":"Margherita","quantity":2,"unit":"pezzo","priceCents":1150,"note":null,
               "extras":{"size":{"id":"s1","name":"Maxi","priceCents":1000},"extras":[{"id":"e1","name":"Bufala","priceCents":150}]}}])"),
        QStringLiteral("T1"), QStringLiteral("1"), 2300));
    QVERIFY(created.queued);  // the hub's answer is not the cloud's
    await(room.f.engine->sync(site));

    const HttpAnswer pulled = hubRequest(port, "GET", QStringLiteral("/pull"), hubKey, {}, address);
    QCOMPARE(pulled.status, 200);
    const Json snapshot = pulled.json();
    for (const char *domain : {"orders", "tickets", "bookings", "reservations"})
        QCOMPARE(storedIds(*room.f.store, domain), idsOf(snapshot.at(domain).at("changed")));
    const std::string clientId = created.clientId.toStdString();
    Json hubRow;
    for (const Json &row : snapshot.at("orders").at("changed"))
        if (row.at("id") == clientId)
            hubRow = row;
    QVERIFY(hubRow.is_object());
    QCOMPARE_JSON(hubRow.at("totalCents"), Json(2300));  // priced by the hub from its menu
    const Json roomRow = await(room.f.store->row(site, QStringLiteral("orders"), created.clientId));
    QCOMPARE_JSON(roomRow.at("tableId"), hubRow.at("tableId"));
    QCOMPARE(roomRow.at("items").size(), hubRow.at("items").size());
    QCOMPARE_JSON(await(room.f.store->blob(site, QStringLiteral("tables"))), snapshot.at("tables"));

    hub.kill();
    LocalStore hubStore(hubDir.path());
    const QList<OutboxOp> queued = await(hubStore.ops(site));
    QCOMPARE(queued.size(), 1);
    QCOMPARE(queued[0].type(), QStringLiteral("tavolo.comanda"));
    QCOMPARE(queued[0].label(), std::optional<QString>(HubServer::roomLabel));
    QCOMPARE(await(room.f.store->ops(site)).size(), 1);  // kept until the cloud has it
}

void TestHubProcesses::killedHubAppliesEveryOperationOnce()
{
    const QString address = QStringLiteral("127.0.0.3");
    const quint16 port = unusedPort(address);
    QTemporaryDir hubDir;
    HubProcess hub(hubDir.path(), address, port);
    Room a(port), b(port);
    Room *rooms[] = {&a, &b};
    const char *names[] = {"a", "b"};

    const quint32 seedValue = QRandomGenerator::global()->generate();
    qInfo() << "kill times from seed" << seedValue;
    QRandomGenerator random(seedValue);
    constexpr int runs = 20, perRun = 10;
    for (int run = 0; run < runs; ++run) {
        QVERIFY(hub.start());
        for (int r = 0; r < 2; ++r) {
            auto build = [&](LocalStore::Batch &batch) {
                for (int i = run * perRun; i < (run + 1) * perRun; ++i) {
                    const QString id = QStringLiteral("%1-%2").arg(QLatin1String(names[r])).arg(i, 3, 10, QLatin1Char('0'));
                    batch.enqueue(pendingOp(QStringLiteral("op-") + id, site, comandaPayload(QStringLiteral("c-") + id)));
                }
            };
            await(rooms[r]->f.store->batch(site, build));
        }
        auto passA = a.f.engine->sync(site);
        auto passB = b.f.engine->sync(site);
        QTest::qWait(int(random.bounded(250)));
        hub.kill();
        try {
            await(std::move(passA));
        } catch (...) {}
        try {
            await(std::move(passB));
        } catch (...) {}
    }

    // A last run without a kill hands over whatever is still missing. A pass whose answer comes
    // later than the device waits (a slow hub) is followed by another, as on a real device.
    QSet<QString> wanted;
    for (Room *room : rooms)
        for (const OutboxOp &op : await(room->f.store->ops(site)))
            wanted.insert(QString::fromStdString(op.payload().at("clientId").get<std::string>()));
    QVERIFY(hub.start());
    QElapsedTimer handingOver;
    handingOver.start();
    for (QSet<QString> onHub; !onHub.contains(wanted);) {
        QVERIFY2(handingOver.elapsed() < 120000, "the hub never got every operation");
        for (Room *room : rooms)
            await(room->f.engine->sync(site));
        const HttpAnswer pulled = hubRequest(port, "GET", QStringLiteral("/pull"), hubKey, {}, address);
        QCOMPARE(pulled.status, 200);
        const Json snapshot = pulled.json();
        for (const Json &row : snapshot.at("orders").at("changed"))
            if (const Json &c = json::at(row, "clientId"); c.is_string())
                onHub.insert(QString::fromStdString(c.get<std::string>()));
    }
    hub.kill();

    LocalStore hubStore(hubDir.path());
    QSet<QString> expected;
    for (Room *room : rooms) {
        const QList<OutboxOp> mine = await(room->f.store->ops(site));
        QCOMPARE(mine.size(), runs * perRun);  // none lost: still waiting for the cloud
        for (const OutboxOp &op : mine)
            expected.insert(op.opId());
    }
    QSet<QString> queued;
    for (const OutboxOp &op : await(hubStore.ops(site)))
        queued.insert(op.opId());
    QCOMPARE(queued, expected);
    // Applied once each: one order per client id, and only for operations the hub queued.
    QMap<QString, int> orders;
    for (const Json &row : await(hubStore.rows(site, QStringLiteral("orders"))))
        if (const Json &c = json::at(row, "clientId"); c.is_string())
            ++orders[QString::fromStdString(c.get<std::string>())];
    QCOMPARE(orders.size(), expected.size());
    for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
        QCOMPARE(it.value(), 1);
        QVERIFY(expected.contains(QStringLiteral("op-") + it.key().mid(2)));
    }
    const Json memory = await(hubStore.blob(site, QStringLiteral("hubSeenOps")));
    QCOMPARE(memory.size(), size_t(expected.size()));
}

QTEST_GUILESS_MAIN(TestHubProcesses)
#include "tst_hub_processes.moc"
