// The road of an order to the kitchen, on three devices and one cloud: a room device without
// internet sends a table order, the cash desk's hub prints it on the kitchen printer; when the
// cloud is back and makes its ticket, the kitchen display shows the card and the cash desk's
// automatic printing marks it printed instead of printing it twice. With the cloud down again,
// the kitchen's three steps go through the hub and reach the cloud once each, in order.

#include <QTest>

#include "fake_printer.h"
#include "features/comande/comande_page.h"
#include "hub_fixture.h"
#include "state/offline_providers.h"

using namespace qv;
using namespace qv::test;

namespace {

// The cloud: it makes a kitchen ticket for every table order it applies (naming the order's
// client id), applies the tickets' marks and steps once per operation id, and answers a repeat
// as the first time. While down it drops every connection.
class Cloud {
public:
    explicit Cloud(FakeCloud &cloud) : m_cloud(cloud)
    {
        cloud.onHandler("POST", cloudOps,
                        [this](const RecordedRequest &r) { return up ? push(r.json()) : CloudReply::dropped(); });
        cloud.onHandler("GET", cloudPull, [this](const RecordedRequest &) { return up ? pull() : CloudReply::dropped(); });
    }

    ~Cloud() { m_cloud.clearRoutes(); }

    bool up = false;
    std::map<std::string, Json> tickets;
    std::map<std::string, Json> orders;
    QStringList steps;  // the statuses of the "comanda.stato" operations applied, in order

private:
    CloudReply push(const Json &body)
    {
        Json results = Json::array();
        for (const Json &op : body.at("ops")) {
            const std::string opId = op.at("opId").get<std::string>();
            if (!m_answers.count(opId))
                m_answers[opId] = apply(opId, op.at("type").get<std::string>(), op.at("payload"));
            results.push_back(m_answers[opId]);
        }
        return CloudReply::json(Json{{"results", results}});
    }
    Json apply(const std::string &opId, const std::string &type, const Json &p)
    {
        Json outcome{{"opId", opId}, {"outcome", "applied"}, {"reason", nullptr}};
        if (type == "tavolo.comanda") {
            const std::string clientId = p.at("clientId").get<std::string>();
            orders["ord-1"] =
                Json{{"id", "ord-1"},          {"clientId", clientId},       {"number", 42},
                     {"fulfillment", "table"}, {"tableId", p.at("tableId")}, {"table", {{"id", p.at("tableId")}, {"label", "1"}}},
                     {"status", "confirmed"},  {"totalCents", 2300},         {"items", Json::array()}};
            Json items = Json::array();
            for (const Json &item : p.at("items"))
                items.push_back(Json{{"name", item.at("name")}, {"quantity", item.at("quantity")}});
            tickets["tk-1"] = Json{{"id", "tk-1"},
                                   {"status", "new"},
                                   {"createdAt", "2025-03-10T11:58:00.000Z"},
                                   {"items", items},
                                   {"departmentId", "cucina"},
                                   {"departmentName", "Cucina"},
                                   {"order", {{"id", "ord-1"}, {"clientId", clientId}, {"number", 42}, {"tableLabel", "1"}}}};
            outcome["number"] = 42;
        } else if (type == "comanda.stampata") {
            tickets.at(p.at("ticketId").get<std::string>())["printedAt"] = "2025-03-10T11:59:00.000Z";
        } else if (type == "comanda.stato") {
            tickets.at(p.at("ticketId").get<std::string>())["status"] = p.at("status");
            steps << QString::fromStdString(p.at("status").get<std::string>());
        }
        return outcome;
    }
    CloudReply pull() const
    {
        const auto domain = [](const std::map<std::string, Json> &rows) {
            Json changed = Json::array(), ids = Json::array();
            for (const auto &[id, row] : rows) {
                changed.push_back(row);
                ids.push_back(id);
            }
            return Json{{"changed", changed}, {"ids", ids}};
        };
        return CloudReply::json(Json{{"orders", domain(orders)}, {"tickets", domain(tickets)}, {"cursor", "c-1"}});
    }

    FakeCloud &m_cloud;
    std::map<std::string, Json> m_answers;
};

// The kitchen display's device: its own store and container, the same cloud, the hub on loopback.
struct Kitchen {
    Kitchen(const QString &cloudOrigin, quint16 hubPort)
    {
        h.storeSession(QStringLiteral("T1"));
        AppSettings settings = h.settings;
        settings.apiProd = settings.apiDev = cloudOrigin;
        h.c.overrideWith(settingsProvider, [settings](state::Ref) { return settings; });
        store = std::make_shared<LocalStore>(dir.path(), h.clock);
        auto s = store;
        h.c.overrideWith(localStoreProvider, [s](state::Ref) { return s; });
        auto clock = h.clock;
        h.c.overrideWith(hubClientOptionsProvider, [hubPort, clock](state::Ref) { return hubOn(hubPort, clock); });
        await(store->putBlob(site, QStringLiteral("hubKey"), Json(hubKey.toStdString())));
        display = std::make_unique<ComandePageState>(
            h.c, UserSite::fromJson(Json{{"id", site.toStdString()}, {"jobRole", "reparto"}, {"capabilities", {"reparto"}}}));
        display->setWidth(1140);
        display->setRefreshIntervalMs(100);  // the page's 30 seconds, shorter
    }
    ~Kitchen() { display->pageClosed(); }

    KeyedListModel::Row card(const QString &id) const
    {
        const int i = display->cards()->indexOf(id);
        return i >= 0 ? display->cards()->rows().at(i) : KeyedListModel::Row();
    }
    QStringList ticketIds() const
    {
        QStringList ids;
        for (const Ticket &t : display->tickets())
            ids << t.id();
        return ids;
    }
    bool orderArrived(const QString &clientId) { return await(store->row(site, QStringLiteral("orders"), clientId)).is_object(); }

    SessionHarness h;
    QTemporaryDir dir;
    std::shared_ptr<LocalStore> store;
    std::unique_ptr<ComandePageState> display;
};

QStringList stepsIn(const QList<OutboxOp> &ops)
{
    QStringList out;
    for (const OutboxOp &op : ops)
        if (op.type() == QLatin1String("comanda.stato"))
            out << QString::fromStdString(op.payload().at("status").get<std::string>());
    return out;
}

}  // namespace

class TestComandeRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    static void initMain() { useRomeTime(); }
    void orderTakenOfflineReachesTheKitchenOnPaperThenAsItsCard();
};

void TestComandeRoad::orderTakenOfflineReachesTheKitchenOnPaperThenAsItsCard()
{
    // The cash desk: its hub, its kitchen printer, its automatic printing.
    HubServer::Options hubOptions;
    hubOptions.cloudWait = std::chrono::milliseconds(300);
    HubFixture desk(hubOptions);
    Cloud cloud(desk.f.h.cloud);
    FakePrinter kitchenPrinter;
    await(desk.f.store->putBlob(
        site, QStringLiteral("printers"),
        Json{{"departments",
              {{"cucina",
                {{"enabled", true}, {"ip", "127.0.0.1"}, {"port", kitchenPrinter.port()}, {"widthMm", 80}, {"copies", 1}}}}}}));
    auto deskActions = std::make_shared<OfflineActions>(desk.f.engine, desk.f.store, desk.f.h.clock);
    desk.printer = std::make_shared<PrintService>(
        desk.f.store, [deskActions](QString s, QString id) { return deskActions->markTicketPrinted(s, id); }, desk.f.h.clock);
    // Another loopback address than the devices' own, which their search for the hub skips.
    hubOptions.address = QHostAddress(QStringLiteral("127.0.0.2"));
    hubOptions.port = 0;
    hubOptions.clock = desk.f.h.clock;
    desk.server = std::make_unique<HubServer>(desk.f.store, desk.f.engine, desk.applier, desk.printer, hubOptions);
    const quint16 hubPort = desk.start();
    Subscription autoPrint = desk.printer->autoPrint(site).listen([](AutoPrintPass) {});

    // A room device without internet sends the order; the hub prints it in the kitchen.
    SyncFixture room(hubOn(hubPort, std::make_shared<SystemClock>()));
    await(room.store->putBlob(site, QStringLiteral("hubKey"), Json(hubKey.toStdString())));
    room.h.cloud.on("POST", QStringLiteral("/api/me/sites/S/sync/ops"), CloudReply::dropped());
    room.h.cloud.on("GET", QStringLiteral("/api/me/sites/S/sync"), CloudReply::dropped());
    seed(*room.store);
    OfflineActions roomActions(room.engine, room.store, room.h.clock);
    const CreateResult sent = await(roomActions.sendTableOrder(
        site, QString(), j(R"([{"productId":"menu:m1","name":"Margherita","quantity":2}])"),
        j(R"([{"id":"L1","menuItemId":"m1","name":"Margherita","quantity":2,"unit":"pezzo","priceCents":800,"note":null,"extras":null}])"),
        QStringLiteral("T1"), QStringLiteral("1"), 1600));
    QVERIFY(sent.queued);
    await(room.engine->sync(site));
    QTRY_COMPARE(kitchenPrinter.endedCount(), 1);
    QVERIFY(kitchenPrinter.connections().first().bytes.contains("2x Margherita"));

    // The kitchen display has the order through the hub, but no ticket: tickets come only from
    // the cloud.
    Kitchen kitchen(desk.f.h.cloud.origin(), hubPort);
    QTRY_VERIFY(kitchen.orderArrived(sent.clientId));
    QCOMPARE(kitchen.ticketIds(), QStringList{"K1"});  // the one the cash desk had before: none for the order

    // The cloud is back: the cash desk forwards the order, the cloud makes its ticket. A pass
    // of the cash desk begun while the cloud was down ends first: one begun now sees it up.
    QTRY_VERIFY(!desk.f.engine->passRunning(site));
    cloud.up = true;
    await(desk.f.engine->sync(site));
    QCOMPARE(cloud.tickets.size(), std::size_t(1));
    QTRY_COMPARE(kitchen.ticketIds(), QStringList{"tk-1"});
    QCOMPARE(kitchen.card("tk-1").value("provenienza").toString(), QString("Tavolo 1"));
    // The cash desk printed the order already: it marks the ticket instead of printing it.
    QTRY_VERIFY(cloud.tickets.at("tk-1").contains("printedAt"));
    QTRY_VERIFY(kitchen.card("tk-1").value("printed").toBool());  // the icon turns grey
    QCOMPARE(kitchenPrinter.connections().size(), 1);

    // The cloud down again: the three steps go through the hub.
    cloud.up = false;
    const struct {
        const char *status;
        const char *nextLabel;
    } steps[] = {{"preparing", "Pronta"}, {"ready", "Consegnata"}, {"served", nullptr}};
    for (const auto &step : steps) {
        kitchen.display->avanza(QStringLiteral("tk-1"), QString::fromLatin1(step.status));
        if (step.nextLabel)
            QTRY_COMPARE(kitchen.card("tk-1").value("nextLabel").toString(), QString::fromLatin1(step.nextLabel));
        else
            QTRY_VERIFY(kitchen.card("tk-1").isEmpty());
        QTRY_VERIFY(stepsIn(await(desk.f.store->ops(site))).contains(QString::fromLatin1(step.status)));
    }
    QCOMPARE(stepsIn(await(desk.f.store->ops(site))), (QStringList{"preparing", "ready", "served"}));
    QVERIFY(cloud.steps.isEmpty());

    // Back up: the hub's outbox reaches the cloud, each step once and in order; the kitchen's
    // own copies, sent later under the same ids, change nothing.
    // The hub began a pass of the cash desk for the last step, with the cloud down: it ends
    // first, and the pass begun once the cloud is up carries the steps.
    QTRY_VERIFY(!desk.f.engine->passRunning(site));
    cloud.up = true;
    await(desk.f.engine->sync(site));
    QCOMPARE(cloud.steps, (QStringList{"preparing", "ready", "served"}));
    QTRY_VERIFY(stepsIn(await(kitchen.store->ops(site))).isEmpty());
    QCOMPARE(cloud.steps, (QStringList{"preparing", "ready", "served"}));
    QVERIFY(cloud.tickets.at("tk-1").at("status") == "served");
    QTRY_VERIFY(kitchen.card("tk-1").isEmpty());  // once the pull's change reaches the list
    QCOMPARE(kitchenPrinter.connections().size(), 1);  // one paper ticket in all

    // The kitchen stops refreshing and every device's pass ends before the devices go: a pass,
    // or the hub's answer to one, still waiting for a store then would keep its frames to the end.
    kitchen.display->pageClosed();
    const auto kitchenEngine = kitchen.h.c.read(syncEngineProvider);
    QTRY_VERIFY_WITH_TIMEOUT(!kitchenEngine->passRunning(site) && !room.engine->passRunning(site) && !desk.f.engine->passRunning(site),
                             20000);
}

QTEST_MAIN(TestComandeRoad)
#include "tst_comande_road.moc"
