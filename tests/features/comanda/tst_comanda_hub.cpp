// Table 5's comanda from a room device while the cloud is out of reach: through the cash desk's
// hub on loopback (the hub prints the one ticket, the cash desk's map shows the order, the cloud
// gets it once when it returns), and with no hub at all (the room device prints it and sends
// it once).

#include <QSignalSpy>
#include <QTest>

#include "comanda_menu.h"
#include "features/comanda/comanda_page.h"
#include "features/comanda/scelta_sheet.h"
#include "fake_printer.h"
#include "features/tavoli/tavoli_page.h"
#include "hub/hub_client.h"
#include "hub_fixture.h"
#include "printing/printer_setup.h"
#include "state/offline_providers.h"

using namespace qv;

namespace {

using test::await;
using test::CloudReply;
using test::SyncFixture;

const QString kSiteS = QStringLiteral("S");
const QString kRoomOwn = QStringLiteral("127.0.0.3");

UserSite restaurant() { return UserSite::fromJson(Json{{"id", "S"}, {"modules", Json::array({"ordini-tavolo"})}}); }

void usePrinter(LocalStore &store, const FakePrinter &printer)
{
    const PrintersSetup setup({}, PrinterProfile(true, test::loopback, printer.port()));
    await(store.putBlob(kSiteS, QStringLiteral("printers"), setup.toJson()));
}

void restaurantOf(LocalStore &store)
{
    await(store.putBlob(kSiteS, QStringLiteral("catalog"), test::demoMenu()));
    await(store.putBlob(kSiteS, QStringLiteral("rooms"), test::j(R"([{"id":"R1","name":"Sala","sortOrder":1}])")));
    await(store.putBlob(kSiteS, QStringLiteral("tables"), test::j(R"([{"id":"T5","label":"5","roomId":"R1"}])")));
}

// A room device with its own store and engine; the cloud out of reach until `cloudUp`.
class RoomDevice {
public:
    explicit RoomDevice(std::optional<quint16> hubPort) : f(options(hubPort))
    {
        if (hubPort)
            await(f.store->putBlob(kSiteS, QStringLiteral("hubKey"), Json(test::hubKey.toStdString())));
        restaurantOf(*f.store);
        f.h.cloud.on("POST", test::cloudOps, CloudReply::dropped());
        f.h.cloud.on("GET", test::cloudPull, CloudReply::dropped());
        auto store = f.store;
        auto engine = f.engine;
        f.h.c.overrideWith(localStoreProvider, [store](state::Ref) { return store; });
        f.h.c.overrideWith(syncEngineProvider, [engine](state::Ref) { return engine; });
    }
    HubClient::Options options(std::optional<quint16> hubPort)
    {
        HubClient::Options o;
        if (!hubPort)
            return test::noHubAnywhere(nullptr);
        o.port = *hubPort;
        o.ownAddress = [] { return std::optional<QString>(kRoomOwn); };
        o.scanBase = o.ownAddress;
        return o;
    }
    // Table 5: two Margherita Grande with Bufala and without basilico, one Tiramisù, sent.
    void sendTableFive()
    {
        page = std::make_unique<ComandaPageState>(f.h.c, restaurant(), QStringLiteral("T5"), QStringLiteral("5"));
        results = std::make_unique<QSignalSpy>(page.get(), &PageState::resultSet);
        QTRY_VERIFY_WITH_TIMEOUT(page->view() == QLatin1String("list"), 10000);
        for (const MenuOrderableItem &d : page->matchingDishes()) {
            if (d.id() == QLatin1String("menu:m3")) {
                page->add(d);
                QvDialogRequest *sheet = f.h.c.read(dialogsProvider)->top();
                auto *scelta = sheet->props()["sceltaState"].value<SceltaSheetState *>();
                scelta->chooseSize(QStringLiteral("s-g"));
                scelta->setExtra(QStringLiteral("e-buf"), true);
                scelta->setRemoved(QStringLiteral("basilico"), true);
                scelta->raise();
                sheet->finish(true);
            } else if (d.id() == QLatin1String("menu:m9")) {
                page->add(d);
            }
        }
        QCOMPARE(page->totVoci(), 3);
        page->riepilogo();
        page->invia();
        QTRY_VERIFY_WITH_TIMEOUT(!page->sending(), 15000);
    }
    void cloudUp()
    {
        f.h.cloud.onHandler("POST", test::cloudOps, [](const test::RecordedRequest &r) {
            Json results = Json::array();
            const Json body = r.json();
            for (const auto &op : body.at("ops"))
                results.push_back(Json{{"opId", op.at("opId")}, {"outcome", "applied"}, {"reason", nullptr}, {"number", 60}});
            return CloudReply::json(Json{{"results", results}});
        });
        f.h.cloud.on("GET", test::cloudPull, CloudReply::json(Json::object()));
    }
    ~RoomDevice()
    {
        f.h.c.read(dialogsProvider)->closeAll();
        if (page)
            page->pageClosed();
    }

    SyncFixture f;
    std::unique_ptr<ComandaPageState> page;
    std::unique_ptr<QSignalSpy> results;
};

// The comanda operations the cloud was sent, by opId.
QHash<QString, Json> comandeAt(const test::FakeCloud &cloud)
{
    QHash<QString, Json> out;
    for (const test::RecordedRequest &r : cloud.requestsTo("POST", test::cloudOps)) {
        const Json body = r.json();
        for (const Json &op : body.at("ops"))
            if (op.at("type") == "tavolo.comanda")
                out.insert(QString::fromStdString(op.at("opId").get<std::string>()), op);
    }
    return out;
}

int pushedCount(const test::FakeCloud &cloud)
{
    int n = 0;
    for (const test::RecordedRequest &r : cloud.requestsTo("POST", test::cloudOps)) {
        const Json body = r.json();
        for (const Json &op : body.at("ops"))
            n += op.at("type") == "tavolo.comanda" ? 1 : 0;
    }
    return n;
}

void checkTicket(const QByteArray &bytes)
{
    for (const QByteArray &part : {QByteArray("Tavolo 5"), QByteArray("Margherita"), QByteArray("Grande"), QByteArray("Bufala"),
                                   QByteArray("SENZA basilico"), QByteArray("Tiramis")})
        QVERIFY2(bytes.contains(part), part.constData());
}

}  // namespace

class TestComandaHub : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::useRomeTime(); }

    void throughTheCashDesksHub()
    {
        FakePrinter deskPrinter;
        FakePrinter roomPrinter;
        test::HubFixture hub;
        hub.cloudDown();
        restaurantOf(*hub.f.store);
        usePrinter(*hub.f.store, deskPrinter);
        const quint16 port = hub.start();
        QVERIFY(port != 0);

        state::Container &deskContainer = hub.f.h.c;
        auto deskStore = hub.f.store;
        auto deskEngine = hub.f.engine;
        deskContainer.overrideWith(localStoreProvider, [deskStore](state::Ref) { return deskStore; });
        deskContainer.overrideWith(syncEngineProvider, [deskEngine](state::Ref) { return deskEngine; });
        TavoliPageState deskScreen(deskContainer, restaurant());
        QTRY_VERIFY(deskScreen.shownRoom());

        RoomDevice room(port);
        usePrinter(*room.f.store, roomPrinter);
        await(room.f.engine->sync(kSiteS));
        QVERIFY(room.f.hub()->connected(kSiteS));
        room.sendTableFive();
        if (QTest::currentTestFailed())
            return;
        // Handed to the cash desk: queued here, with no number yet, and not printed here.
        QCOMPARE(room.results->size(), 1);
        QCOMPARE(room.results->at(0).at(0).value<TableOrder>().number(), 0);

        // The hub prints the one ticket; the cash desk's map shows the order.
        QTRY_VERIFY_WITH_TIMEOUT(deskPrinter.endedCount() == 1, 15000);
        checkTicket(deskPrinter.connections().constFirst().bytes);
        const auto tableFive = [&deskScreen]() -> const SiteTable * {
            for (const SiteTable &t : deskScreen.shownRoom()->tables())
                if (t.id() == QLatin1String("T5"))
                    return &t;
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(tableFive() && tableFive()->openOrders() == 1, 15000);
        QCOMPARE(tableFive()->openTotalCents(), 2 * 1250 + 500);
        QCOMPARE(roomPrinter.connections().size(), 0);

        // The cloud comes back: the cash desk forwards the order under its one opId.
        const int triedMeanwhile = int(comandeAt(hub.f.h.cloud).size());
        QVERIFY(triedMeanwhile <= 1);  // the same operation, while the cloud was down
        hub.f.h.cloud.clearRequests();
        hub.cloudUp();
        await(hub.f.engine->sync(kSiteS));
        await(hub.f.engine->sync(kSiteS));
        const QHash<QString, Json> sent = comandeAt(hub.f.h.cloud);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(pushedCount(hub.f.h.cloud), 1);
        const Json &item = sent.begin()->at("payload").at("items").at(0);
        QCOMPARE(QString::fromStdString(item.at("productId").get<std::string>()), QStringLiteral("menu:m3"));
        QCOMPARE(QString::fromStdString(item.at("choice").dump()),
                 QStringLiteral(R"({"sizeId":"s-g","extraIds":["e-buf"],"removals":["basilico"]})"));
        QTest::qWait(200);
        QCOMPARE(deskPrinter.connections().size(), 1);
        QCOMPARE(roomPrinter.connections().size(), 0);
    }

    void withoutAHub()
    {
        FakePrinter roomPrinter;
        RoomDevice room(std::nullopt);
        usePrinter(*room.f.store, roomPrinter);
        room.sendTableFive();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(room.results->size(), 1);
        // Printed here before the page closed.
        QCOMPARE(roomPrinter.connections().size(), 1);
        QTRY_COMPARE(roomPrinter.endedCount(), 1);
        checkTicket(roomPrinter.connections().constFirst().bytes);

        QVERIFY(comandeAt(room.f.h.cloud).size() <= 1);
        room.f.h.cloud.clearRequests();
        room.cloudUp();
        await(room.f.engine->sync(kSiteS));
        await(room.f.engine->sync(kSiteS));
        QCOMPARE(comandeAt(room.f.h.cloud).size(), 1);
        QCOMPARE(pushedCount(room.f.h.cloud), 1);
        QVERIFY(await(room.f.store->ops(kSiteS)).isEmpty());
        QCOMPARE(roomPrinter.connections().size(), 1);
    }
};

QTEST_MAIN(TestComandaHub)
#include "tst_comanda_hub.moc"
