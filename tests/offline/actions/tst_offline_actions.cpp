#include "offline/offline_actions.h"

#include "offline/op_catalog.h"
#include "offline_fixture.h"

#include <QElapsedTimer>

#include <functional>

using namespace qv;
using namespace qv::test;

using Action = std::function<QCoro::Task<void>(OfflineActions &)>;
using Create = std::function<QCoro::Task<CreateResult>(OfflineActions &)>;
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Create)

namespace {

BookingServiceItem taglio() { return BookingServiceItem::fromJson(j(R"({"id":"svc","name":"Taglio","durationMin":45})")); }

Json weekly(const Json &sunday)
{
    Json days = Json::object();
    days["sun"] = sunday;
    return Json{{"weekly", days}};
}

const char *const tablesAfterT2Requested =
    R"([{"id":"T1","label":"1","roomId":"R1","billRequestedAt":"2025-06-12T09:00:00.000Z"},)"
    R"({"id":"T2","label":"2","roomId":"R1","billRequestedAt":"2025-06-12T10:00:00.000Z"},)"
    R"({"id":"T3","label":"3","roomId":"R2","billRequestedAt":"2025-06-12T09:30:00.000Z"}])";

}  // namespace

class TestOfflineActions : public QObject {
    Q_OBJECT
public:
    static void initMain() { useRomeTime(); }

private Q_SLOTS:
    void actionChangesDataAndQueuesOneOperation_data();
    void actionChangesDataAndQueuesOneOperation();
    void closeAndMoveCountTheOrdersReadBefore();
    void unreadableTablesBlobWritesNothing();
    void interleavedActionsLoseNothing();
    void createWritesPlaceholderAndOperation_data();
    void createWritesPlaceholderAndOperation();
    void createWithUnparsableDateWritesNothing();
    void createOutcome_data();
    void createOutcome();
    void failingPassAfterTheWriteLeavesTheCreateQueued_data();
    void failingPassAfterTheWriteLeavesTheCreateQueued();
    void bookingSlots_data();
    void bookingSlots();
    void bookingSlotsRejectMalformedRangeTimes();
};

// --- plain actions -----------------------------------------------------------------------

void TestOfflineActions::actionChangesDataAndQueuesOneOperation_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("after");  // {"domain:id" or "blob:key": value after the action}
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("label");

    QTest::newRow("ticket status") << Action([](OfflineActions &a) { return a.advanceTicket(site, "K1", "ready"); })
                                   << R"({"tickets:K1":{"id":"K1","status":"ready"}})"
                                   << "comanda.stato"
                                   << R"({"ticketId":"K1","status":"ready"})"
                                   << "Comanda: ready";
    QTest::newRow("ticket printed") << Action([](OfflineActions &a) { return a.markTicketPrinted(site, "K1"); })
                                    << R"({"tickets:K1":{"id":"K1","status":"new","printedAt":"2025-06-12T10:00:00.000Z"}})"
                                    << "comanda.stampata"
                                    << R"({"ticketId":"K1"})"
                                    << "Comanda stampata";
    QTest::newRow("missing ticket: nothing local, queued all the same")
        << Action([](OfflineActions &a) { return a.advanceTicket(site, "K9", "ready"); })
        << R"({"tickets:K9":null,"tickets:K1":{"id":"K1","status":"new"}})"
        << "comanda.stato"
        << R"({"ticketId":"K9","status":"ready"})"
        << "Comanda: ready";
    QTest::newRow("order status") << Action([](OfflineActions &a) {
        return a.setOrderStatus(site, "O1", "ready");
    }) << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"ready","totalCents":1250}})"
                                  << "ordine.stato"
                                  << R"({"orderId":"O1","status":"ready"})"
                                  << "Ordine: ready";
    QTest::newRow("order paid completes it") << Action([](OfflineActions &a) {
        return a.setOrderPaid(site, "O1", true);
    }) << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"completed","totalCents":1250,"paidAt":"2025-06-12T10:00:00.000Z","paid":true}})"
                                             << "ordine.pagato"
                                             << R"({"orderId":"O1","paid":true})"
                                             << "Ordine pagato";
    QTest::newRow("cancelled order paid stays cancelled") << Action([](OfflineActions &a) {
        return a.setOrderPaid(site, "O3", true);
    }) << R"({"orders:O3":{"id":"O3","fulfillment":"pickup","status":"canceled","paid":true,"paidAt":"2025-06-12T10:00:00.000Z"}})"
                                                          << "ordine.pagato"
                                                          << R"({"orderId":"O3","paid":true})"
                                                          << "Ordine pagato";
    QTest::newRow("order not paid keeps its status") << Action([](OfflineActions &a) {
        return a.setOrderPaid(site, "O1", false);
    }) << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"confirmed","totalCents":1250,"paidAt":null,"paid":false}})"
                                                     << "ordine.pagato"
                                                     << R"({"orderId":"O1","paid":false})"
                                                     << "Ordine non pagato";
    QTest::newRow("reservation status") << Action([](OfflineActions &a) { return a.setReservationStatus(site, "P1", "seated"); })
                                        << R"({"reservations:P1":{"id":"P1","status":"seated"}})"
                                        << "prenotazione.stato"
                                        << R"({"reservationId":"P1","status":"seated"})"
                                        << "Tavolo: seated";
    QTest::newRow("reservation confirmed") << Action([](OfflineActions &a) { return a.confirmReservation(site, "P1"); })
                                           << R"({"reservations:P1":{"id":"P1","status":"confirmed"}})"
                                           << "prenotazione.conferma"
                                           << R"({"reservationId":"P1"})"
                                           << "Conferma tavolo";
    QTest::newRow("reservation cancelled") << Action([](OfflineActions &a) { return a.cancelReservation(site, "P1"); })
                                           << R"({"reservations:P1":{"id":"P1","status":"cancelled_owner"}})"
                                           << "prenotazione.annulla"
                                           << R"({"reservationId":"P1"})"
                                           << "Disdetta tavolo";
    QTest::newRow("booking status") << Action([](OfflineActions &a) { return a.setBookingStatus(site, "B1", "no_show"); })
                                    << R"({"bookings:B1":{"id":"B1","status":"no_show","name":"Rossi"}})"
                                    << "appuntamento.stato"
                                    << R"({"bookingId":"B1","status":"no_show"})"
                                    << "Prenotazione: no_show";
    QTest::newRow("booking confirmed") << Action([](OfflineActions &a) { return a.confirmBooking(site, "B1"); })
                                       << R"({"bookings:B1":{"id":"B1","status":"confirmed","name":"Rossi"}})"
                                       << "appuntamento.conferma"
                                       << R"({"bookingId":"B1"})"
                                       << "Conferma prenotazione";
    QTest::newRow("booking cancelled without a reason")
        << Action([](OfflineActions &a) { return a.cancelBooking(site, "B1", ""); })
        << R"({"bookings:B1":{"id":"B1","status":"cancelled_owner","name":"Rossi"}})"
        << "appuntamento.annulla"
        << R"({"bookingId":"B1"})"
        << "Disdetta prenotazione";
    QTest::newRow("booking cancelled with a reason")
        << Action([](OfflineActions &a) { return a.cancelBooking(site, "B1", "Malattia"); })
        << R"({"bookings:B1":{"id":"B1","status":"cancelled_owner","name":"Rossi"}})"
        << "appuntamento.annulla"
        << R"({"bookingId":"B1","reason":"Malattia"})"
        << "Disdetta prenotazione";
    QTest::newRow("bill requested") << Action([](OfflineActions &a) { return a.setBillRequested(site, "T2", true); })
                                    << QString(R"({"blob:tables":)") + tablesAfterT2Requested + "}"
                                    << "tavolo.conto"
                                    << R"({"tableId":"T2","requested":true})"
                                    << "Conto richiesto";
    QTest::newRow("bill request withdrawn") << Action([](OfflineActions &a) {
        return a.setBillRequested(site, "T1", false);
    }) << R"({"blob:tables":[{"id":"T1","label":"1","roomId":"R1","billRequestedAt":null},{"id":"T2","label":"2","roomId":"R1","billRequestedAt":null},{"id":"T3","label":"3","roomId":"R2","billRequestedAt":"2025-06-12T09:30:00.000Z"}]})"
                                            << "tavolo.conto"
                                            << R"({"tableId":"T1","requested":false})"
                                            << "Conto annullato";
    QTest::newRow("table closed paid") << Action([](OfflineActions &a) {
        return closing(a, "T1", true);
    }) << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"completed","totalCents":1250,"paidAt":"2025-06-12T10:00:00.000Z","paid":true},
               "orders:O2":{"id":"O2","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"completed","totalCents":800,"paidAt":"2025-06-12T10:00:00.000Z","paid":true},
               "orders:O4":{"id":"O4","fulfillment":"table","tableId":"T1","status":"completed","totalCents":999},
               "blob:tables":[{"id":"T1","label":"1","roomId":"R1","billRequestedAt":null},{"id":"T2","label":"2","roomId":"R1","billRequestedAt":null},{"id":"T3","label":"3","roomId":"R2","billRequestedAt":"2025-06-12T09:30:00.000Z"}]})"
                                       << "tavolo.chiudi"
                                       << R"({"tableId":"T1","paid":true})"
                                       << "Chiusura tavolo";
    QTest::newRow("table closed unpaid cancels") << Action([](OfflineActions &a) {
        return closing(a, "T1", false);
    }) << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"canceled","totalCents":1250},
               "orders:O2":{"id":"O2","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"canceled","totalCents":800}})"
                                                 << "tavolo.chiudi"
                                                 << R"({"tableId":"T1","paid":false})"
                                                 << "Chiusura tavolo";
    QTest::newRow("move carries the bill request to a table without one") << Action([](OfflineActions &a) {
        return moving(a, "T1", "2", "T2");
    }) << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T2","table":{"id":"T2","label":"2","roomId":null},"status":"confirmed","totalCents":1250},
               "orders:O4":{"id":"O4","fulfillment":"table","tableId":"T1","status":"completed","totalCents":999},
               "blob:tables":[{"id":"T1","label":"1","roomId":"R1","billRequestedAt":null},{"id":"T2","label":"2","roomId":"R1","billRequestedAt":"2025-06-12T09:00:00.000Z"},{"id":"T3","label":"3","roomId":"R2","billRequestedAt":"2025-06-12T09:30:00.000Z"}]})"
                                                                          << "tavolo.sposta"
                                                                          << R"({"fromTableId":"T1","toTableId":"T2"})"
                                                                          << "Sposta conto";
    QTest::newRow("move to a table with its own request keeps it") << Action([](OfflineActions &a) {
        return moving(a, "T1", "3", "T3");
    }) << R"({"blob:tables":[{"id":"T1","label":"1","roomId":"R1","billRequestedAt":null},{"id":"T2","label":"2","roomId":"R1","billRequestedAt":null},{"id":"T3","label":"3","roomId":"R2","billRequestedAt":"2025-06-12T09:30:00.000Z"}]})"
                                                                   << "tavolo.sposta"
                                                                   << R"({"fromTableId":"T1","toTableId":"T3"})"
                                                                   << "Sposta conto";
    QTest::newRow("move from a table without a request leaves the destination alone")
        << Action([](OfflineActions &a) { return moving(a, "T2", "1", "T1"); })
        << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"confirmed","totalCents":1250},
               "blob:tables":[{"id":"T1","label":"1","roomId":"R1","billRequestedAt":"2025-06-12T09:00:00.000Z"},{"id":"T2","label":"2","roomId":"R1","billRequestedAt":null},{"id":"T3","label":"3","roomId":"R2","billRequestedAt":"2025-06-12T09:30:00.000Z"}]})"
        << "tavolo.sposta"
        << R"({"fromTableId":"T2","toTableId":"T1"})"
        << "Sposta conto";
}

void TestOfflineActions::actionChangesDataAndQueuesOneOperation()
{
    QFETCH(Action, action);
    QFETCH(QString, after);
    QFETCH(QString, type);
    QFETCH(QString, payload);
    QFETCH(QString, label);

    Device d;
    await(action(d.actions));

    const Json expected = Json::parse(after.toStdString());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(text(current(*d.store, QString::fromStdString(it.key()))), text(it.value()));
    const QList<OutboxOp> ops = await(d.store->ops(site));
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0].type(), type);
    QCOMPARE(text(ops[0].payload()), payload);  // keys in the catalogue's order
    QCOMPARE(ops[0].label(), std::optional<QString>(label));
    QCOMPARE(ops[0].at(), nowText);
    QCOMPARE(ops[0].status(), QStringLiteral("pending"));
    QCOMPARE(d.sync->kicks, QStringList{site});
}

void TestOfflineActions::closeAndMoveCountTheOrdersReadBefore()
{
    Device d;
    QCOMPARE(await(d.actions.moveTable(site, "T1", "2", "T2")), (MoveResult{2, 2050}));
    // T1 is now empty: closing it still clears its request and queues the operation.
    await(d.actions.setBillRequested(site, "T1", true));
    QCOMPARE(await(d.actions.closeTable(site, "T1", true)), (CloseResult{0, 0}));
    QCOMPARE(text(json::at(ops::findTable(await(d.store->blob(site, "tables")), "T1"), "billRequestedAt")), "null");
    QStringList types;
    for (const OutboxOp &op : await(d.store->ops(site)))
        types << op.type();
    QCOMPARE(types, (QStringList{"tavolo.sposta", "tavolo.conto", "tavolo.chiudi"}));
    QCOMPARE(await(d.actions.closeTable(site, "T2", false)), (CloseResult{2, 2050}));
}

// A change and its operation are one transaction: when the change cannot be made, neither is stored.
void TestOfflineActions::unreadableTablesBlobWritesNothing()
{
    Device d;
    await(d.store->putBlob(site, "tables", j(R"({"T1":"not a list"})")));
    QVERIFY_THROWS_EXCEPTION(FormatError, await(d.actions.setBillRequested(site, "T1", true)));
    QVERIFY_THROWS_EXCEPTION(FormatError, await(d.actions.closeTable(site, "T1", true)));
    QVERIFY_THROWS_EXCEPTION(FormatError, await(d.actions.moveTable(site, "T1", "2", "T2")));
    QCOMPARE(text(await(d.store->blob(site, "tables"))), R"({"T1":"not a list"})");
    QCOMPARE(text(json::at(await(d.store->row(site, "orders", "O1")), "status")), R"("confirmed")");
    QCOMPARE(text(json::at(await(d.store->row(site, "orders", "O1")), "tableId")), R"("T1")");
    QCOMPARE(await(d.store->outboxCounts(site)), (OutboxCounts{0, 0}));
    QVERIFY(d.sync->kicks.isEmpty());
}

// 50 actions started together, all on table T1's orders and the tables blob: every change and
// every operation is there afterwards, in the order the actions were made.
void TestOfflineActions::interleavedActionsLoseNothing()
{
    Device d;
    Json tables = Json::array();
    for (int i = 0; i < 25; ++i)
        tables.push_back(Json{{"id", "X" + std::to_string(i)}, {"label", std::to_string(i)}, {"billRequestedAt", nullptr}});
    await(d.store->putBlob(site, "tables", tables));

    std::vector<QCoro::Task<void>> running;
    QStringList expectedLabels;
    for (int i = 0; i < 50; ++i) {
        if (i % 2 == 0) {
            running.push_back(d.actions.setBillRequested(site, QStringLiteral("X%1").arg(i / 2), true));
            expectedLabels << "Conto richiesto";
        } else if (i % 4 == 1) {
            running.push_back(d.actions.setOrderPaid(site, "O1", true));
            expectedLabels << "Ordine pagato";
        } else {
            const QString word = i == 47 ? "ready" : "preparing";
            running.push_back(d.actions.setOrderStatus(site, "O2", word));
            expectedLabels << "Ordine: " + word;
        }
    }
    for (auto &t : running)
        await(std::move(t));

    for (const Json &t : await(d.store->blob(site, "tables")))
        QCOMPARE(text(t["billRequestedAt"]), QString("\"" + nowText + "\""));
    const Json o1 = await(d.store->row(site, "orders", "O1"));
    QCOMPARE(text(o1["paid"]), "true");
    QCOMPARE(text(o1["status"]), R"("completed")");
    QCOMPARE(text(await(d.store->row(site, "orders", "O2"))["status"]), R"("ready")");  // the last one wins
    QStringList labels;
    for (const OutboxOp &op : await(d.store->ops(site)))
        labels << op.label().value_or(QString());
    QCOMPARE(labels, expectedLabels);
    QCOMPARE(d.sync->kicks.size(), 50);
}

// --- creates -----------------------------------------------------------------------------

void TestOfflineActions::createWritesPlaceholderAndOperation_data()
{
    QTest::addColumn<Create>("create");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("label");

    QTest::newRow("table order")
        << Create([](OfflineActions &a) {
               return a.sendTableOrder(
                   site, "senza sale",
                   j(R"([{"productId":"menu:m1","name":"Margherita","quantity":2,"choice":{"sizeId":"s1"}}])"),
                   j(R"([{"id":"L1","menuItemId":"m1","name":"Margherita","quantity":2,"unit":"pezzo","priceCents":1000,"note":null,"extras":{"size":{"id":"s1","name":"Maxi","priceCents":1000}}}])"),
                   "T1", "1", 2000);
           })
        << "orders"
        << R"({"id":"CID","clientId":"CID","number":0,"name":"Tavolo 1","phone":"","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":null},"requestedFor":"2025-06-12T10:00:00.000Z","status":"confirmed","source":"waiter","note":"senza sale","totalCents":2000,"paidAt":null,"createdAt":"2025-06-12T10:00:00.000Z","items":[{"id":"L1","menuItemId":"m1","name":"Margherita","quantity":2,"unit":"pezzo","priceCents":1000,"note":null,"extras":{"size":{"id":"s1","name":"Maxi","priceCents":1000}}}]})"
        << "tavolo.comanda"
        << R"({"clientId":"CID","tableId":"T1","items":[{"productId":"menu:m1","name":"Margherita","quantity":2,"choice":{"sizeId":"s1"}}],"note":"senza sale"})"
        << "Comanda tavolo 1";
    QTest::newRow("table order without a note")
        << Create([](OfflineActions &a) { return a.sendTableOrder(site, "", j("[]"), j("[]"), "T2", "2", 0); }) << "orders"
        << R"({"id":"CID","clientId":"CID","number":0,"name":"Tavolo 2","phone":"","fulfillment":"table","tableId":"T2","table":{"id":"T2","label":"2","roomId":null},"requestedFor":"2025-06-12T10:00:00.000Z","status":"confirmed","source":"waiter","note":"","totalCents":0,"paidAt":null,"createdAt":"2025-06-12T10:00:00.000Z","items":[]})"
        << "tavolo.comanda"
        << R"({"clientId":"CID","tableId":"T2","items":[]})"
        << "Comanda tavolo 2";
    QTest::newRow("manual order without phone and note")
        << Create([](OfflineActions &a) {
               return a.createManualOrder(
                   site, "2025-06-14",
                   j(R"([{"name":"Pane","quantity":1.5,"unit":"kg"},{"productId":"p2","name":"Olio","quantity":1,"unit":null}])"),
                   "Bianchi", std::nullopt, std::nullopt);
           })
        << "orders"
        << R"({"id":"CID","clientId":"CID","number":0,"name":"Bianchi","phone":"","fulfillment":"pickup","requestedFor":"2025-06-14T07:00:00.000Z","status":"confirmed","source":"manual","note":null,"totalCents":null,"paidAt":null,"createdAt":"2025-06-12T10:00:00.000Z","items":[{"id":"UUID","productId":null,"name":"Pane","quantity":1.5,"unit":"kg","priceCents":null,"extras":null,"note":null},{"id":"UUID","productId":"p2","name":"Olio","quantity":1,"unit":"pezzo","priceCents":null,"extras":null,"note":null}]})"
        << "ordine.crea"
        << R"({"clientId":"CID","name":"Bianchi","requestedForDate":"2025-06-14","items":[{"name":"Pane","quantity":1.5,"unit":"kg"},{"productId":"p2","name":"Olio","quantity":1,"unit":null}]})"
        << "Nuovo ordine \u2014 Bianchi";
    QTest::newRow("manual order with phone and note")
        << Create([](OfflineActions &a) {
               return a.createManualOrder(site, "2025-12-14", j("[]"), "Bianchi", QString("al forno"), QString("333"));
           })
        << "orders"
        << R"({"id":"CID","clientId":"CID","number":0,"name":"Bianchi","phone":"333","fulfillment":"pickup","requestedFor":"2025-12-14T08:00:00.000Z","status":"confirmed","source":"manual","note":"al forno","totalCents":null,"paidAt":null,"createdAt":"2025-06-12T10:00:00.000Z","items":[]})"
        << "ordine.crea"
        << R"({"clientId":"CID","name":"Bianchi","phone":"333","requestedForDate":"2025-12-14","note":"al forno","items":[]})"
        << "Nuovo ordine \u2014 Bianchi";
    QTest::newRow("booking forced, no e-mail or note")
        << Create([](OfflineActions &a) {
               return a.createBooking(site, "2025-06-13", "", true, "Rossi", "", "333", taglio(), "09:30");
           })
        << "bookings"
        << R"({"id":"CID","clientId":"CID","startAt":"2025-06-13T07:30:00.000Z","endAt":"2025-06-13T08:15:00.000Z","name":"Rossi","phone":"333","email":null,"note":null,"status":"confirmed","source":"manual","service":{"id":"svc","name":"Taglio","durationMin":45},"createdAt":"2025-06-12T10:00:00.000Z"})"
        << "appuntamento.crea"
        << R"({"clientId":"CID","serviceId":"svc","date":"2025-06-13","time":"09:30","name":"Rossi","phone":"333","force":true})"
        << "Prenotazione \u2014 Rossi";
    QTest::newRow("booking with e-mail and note")
        << Create([](OfflineActions &a) {
               return a.createBooking(site, "2025-06-13", "r@x.it", false, "Rossi", "prima volta", "333", taglio(), "18:00");
           })
        << "bookings"
        << R"({"id":"CID","clientId":"CID","startAt":"2025-06-13T16:00:00.000Z","endAt":"2025-06-13T16:45:00.000Z","name":"Rossi","phone":"333","email":"r@x.it","note":"prima volta","status":"confirmed","source":"manual","service":{"id":"svc","name":"Taglio","durationMin":45},"createdAt":"2025-06-12T10:00:00.000Z"})"
        << "appuntamento.crea"
        << R"({"clientId":"CID","serviceId":"svc","date":"2025-06-13","time":"18:00","name":"Rossi","phone":"333","email":"r@x.it","note":"prima volta"})"
        << "Prenotazione \u2014 Rossi";
}

void TestOfflineActions::createWritesPlaceholderAndOperation()
{
    QFETCH(Create, create);
    QFETCH(QString, domain);
    QFETCH(QString, row);
    QFETCH(QString, type);
    QFETCH(QString, payload);
    QFETCH(QString, label);

    Device d;
    const CreateResult result = await(create(d.actions));
    // No outcome: the placeholder stays and the operation waits in the outbox.
    QCOMPARE(result, (CreateResult{result.clientId, std::nullopt, 0, true, true}));
    QCOMPARE(masked(text(await(d.store->row(site, domain, result.clientId))), result.clientId), row);
    const QList<OutboxOp> ops = await(d.store->ops(site));
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0].type(), type);
    QCOMPARE(masked(text(ops[0].payload()), result.clientId), payload);
    QCOMPARE(ops[0].label(), std::optional<QString>(label));
    QCOMPARE(d.sync->passes, 2);  // waited through two passes, started none without waiting
    QVERIFY(d.sync->kicks.isEmpty());
}

void TestOfflineActions::createWithUnparsableDateWritesNothing()
{
    Device d;
    QVERIFY_THROWS_EXCEPTION(FormatError, await(d.actions.createManualOrder(site, "14/06/2025", j("[]"), "B", {}, {})));
    QVERIFY_THROWS_EXCEPTION(FormatError,
                             await(d.actions.createBooking(site, "2025-06-13", "", false, "R", "", "3", taglio(), "9.30")));
    QVERIFY_THROWS_EXCEPTION(FormatError,
                             await(d.actions.createBooking(site, "2025-02-30", "", false, "R", "", "3", taglio(), "09:30")));
    QCOMPARE(await(d.store->rows(site, "bookings")).size(), 1);
    QCOMPARE(await(d.store->rows(site, "orders")).size(), 4);
    QCOMPARE(await(d.store->outboxCounts(site)), (OutboxCounts{0, 0}));
    QCOMPARE(d.sync->passes, 0);
}

void TestOfflineActions::createOutcome_data()
{
    QTest::addColumn<QString>("answers");  // the result each pass gives the operation (null: none)
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("errore");  // "-" for none
    QTest::addColumn<bool>("rowKept");
    QTest::addColumn<qint64>("opsLeft");
    QTest::addColumn<int>("passes");

    QTest::newRow("applied at the second pass")
        << R"([null,{"outcome":"applied","number":17}])" << true << false << qint64(17) << "-" << true << qint64(0) << 2;
    QTest::newRow("applied at once, number truncated")
        << R"([{"outcome":"applied","number":4.9}])" << true << false << qint64(4) << "-" << true << qint64(0) << 1;
    QTest::newRow("applied without number") << R"([{"outcome":"applied","number":null}])" << true << false << qint64(0) << "-"
                                            << true << qint64(0) << 1;
    QTest::newRow("a pending result is not final") << R"([{"outcome":"pending"},{"outcome":"applied","number":17}])" << true
                                                   << false << qint64(17) << "-" << true << qint64(0) << 2;
    QTest::newRow("rejected without reason")
        << R"([{"outcome":"rejected"}])" << false << false << qint64(0) << "Operazione non riuscita." << false << qint64(0) << 1;
    QTest::newRow("conflict with reason") << R"([null,{"outcome":"conflict","reason":"Tavolo chiuso"}])" << false << false
                                          << qint64(0) << "Tavolo chiuso" << false << qint64(0) << 2;
    QTest::newRow("no final word after two passes stays queued")
        << R"([{"outcome":"pending"},{"outcome":"later"}])" << true << true << qint64(0) << "-" << true << qint64(1) << 2;
}

void TestOfflineActions::createOutcome()
{
    QFETCH(QString, answers);
    QFETCH(bool, ok);
    QFETCH(bool, queued);
    QFETCH(qint64, number);
    QFETCH(QString, errore);
    QFETCH(bool, rowKept);
    QFETCH(qint64, opsLeft);
    QFETCH(int, passes);

    Device d;
    for (const Json &a : Json::parse(answers.toStdString()))
        d.sync->answers.push_back(a);
    // An older refused operation of another record stays in the sheet.
    await(d.store->enqueue(
        OutboxOp("old", site, "ordine.stato", j(R"({"clientId":"other"})"), nowText, "rejected", QString("no"), QString("x"))));

    const CreateResult r = await(d.actions.sendTableOrder(site, "", j("[]"), j("[]"), "T1", "1", 0));
    const CreateResult expected{r.clientId, errore == "-" ? std::nullopt : std::optional<QString>(errore), number, ok, queued};
    QCOMPARE(r, expected);
    QCOMPARE(!await(d.store->row(site, "orders", r.clientId)).is_null(), rowKept);
    const OutboxCounts counts = await(d.store->outboxCounts(site));
    QCOMPARE(counts.pending + counts.issues - 1, opsLeft);
    QCOMPARE(await(d.store->issues(site)).first().opId(), QStringLiteral("old"));
    QCOMPARE(d.sync->passes, passes);
}

void TestOfflineActions::failingPassAfterTheWriteLeavesTheCreateQueued_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("domain");
    QTest::newRow("table order") << "table" << "orders";
    QTest::newRow("manual order") << "manual" << "orders";
    QTest::newRow("booking") << "booking" << "bookings";
}

// The record and its operation are stored: a pass that fails afterwards is no outcome. Reported
// as a failure, the waiter would send again and the kitchen get the order twice.
void TestOfflineActions::failingPassAfterTheWriteLeavesTheCreateQueued()
{
    QFETCH(QString, create);
    QFETCH(QString, domain);
    Device d;
    const int before = int(await(d.store->rows(site, domain)).size());
    d.sync->failPasses = true;
    CreateResult r;
    if (create == "table")
        r = await(d.actions.sendTableOrder(site, "", j("[]"), j("[]"), "T1", "1", 0));
    else if (create == "manual")
        r = await(d.actions.createManualOrder(site, "2025-06-13", j(R"([{"name":"Pane","quantity":1}])"), "Bianchi", {}, {}));
    else
        r = await(d.actions.createBooking(site, "2025-06-13", "", false, "Rossi", "", "3", taglio(), "09:30"));
    QCOMPARE(r, (CreateResult{r.clientId, std::nullopt, 0, true, true}));
    QCOMPARE(int(await(d.store->rows(site, domain)).size()), before + 1);
    QVERIFY(!await(d.store->row(site, domain, r.clientId)).is_null());
    QCOMPARE(await(d.store->outboxCounts(site)).pending, 1);
}

// --- free booking times ------------------------------------------------------------------

void TestOfflineActions::bookingSlots_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("ranges");  // the Sunday ranges
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<QString>("bookings");
    QTest::addColumn<QString>("closures");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QStringList>("expected");

    const QString hour = R"([{"from":"09:00","to":"10:00"}])";
    const QString past = "2025-01-01T00:00:00Z";
    QTest::newRow("a slot may end at the range's end") << "2025-06-15" << hour << qint64(30) << qint64(30) << "[]"
                                                       << "[]" << past << QStringList{"09:00", "09:30"};
    QTest::newRow("a pending booking takes both")
        << "2025-06-15" << hour << qint64(30) << qint64(30)
        << R"([{"id":"b","status":"pending","startAt":"2025-06-15T09:15:00+02:00","endAt":"2025-06-15T09:45:00+02:00"}])"
        << "[]" << past << QStringList{};
    QTest::newRow("a cancelled booking takes none")
        << "2025-06-15" << hour << qint64(30) << qint64(30)
        << R"([{"id":"b","status":"cancelled_owner","startAt":"2025-06-15T09:15:00+02:00","endAt":"2025-06-15T09:45:00+02:00"}])"
        << "[]" << past << QStringList{"09:00", "09:30"};
    QTest::newRow("a booking ending at the start takes nothing")
        << "2025-06-15" << hour << qint64(30) << qint64(30)
        << R"([{"id":"b","status":"confirmed","startAt":"2025-06-15T08:30:00+02:00","endAt":"2025-06-15T09:00:00+02:00"}])"
        << "[]" << past << QStringList{"09:00", "09:30"};
    QTest::newRow("times not after now are left out") << "2025-06-15" << hour << qint64(30) << qint64(30) << "[]"
                                                      << "[]"
                                                      << "2025-06-15T07:00:00Z" << QStringList{"09:30"};
    QTest::newRow("closed day") << "2025-06-15" << hour << qint64(30) << qint64(30) << "[]"
                                << R"([{"id":"c","startDate":"2025-06-14","endDate":"2025-06-15"}])" << past << QStringList{};
    QTest::newRow("closure of other days") << "2025-06-15" << hour << qint64(30) << qint64(30) << "[]"
                                           << R"([{"id":"c","startDate":"2025-06-16","endDate":"2025-06-20"}])" << past
                                           << QStringList{"09:00", "09:30"};
    QTest::newRow("ranges in stored order, empty ends skipped")
        << "2025-06-15"
        << R"([{"from":"15:00","to":"16:00"},{"from":"","to":"12:00"},{"from":"09:00","to":"09:45"}])" << qint64(45) << qint64(15)
        << "[]"
        << "[]" << past << QStringList{"15:00", "15:15", "09:00"};
    QTest::newRow("clocks forward: nine is nine") << "2025-03-30" << hour << qint64(30) << qint64(30) << "[]"
                                                  << "[]" << past << QStringList{"09:00", "09:30"};
    QTest::newRow("clocks back: nine is nine") << "2025-10-26" << hour << qint64(30) << qint64(30) << "[]"
                                               << "[]" << past << QStringList{"09:00", "09:30"};
    QTest::newRow("clocks back inside the range: the repeated hour counts twice")
        << "2025-10-26"
        << R"([{"from":"01:00","to":"04:00"}])" << qint64(60) << qint64(60) << "[]"
        << "[]" << past << QStringList{"01:00", "02:00", "02:00", "03:00"};
    QTest::newRow("clocks forward inside the range: the missing hour is skipped")
        << "2025-03-30"
        << R"([{"from":"01:00","to":"04:00"}])" << qint64(60) << qint64(60) << "[]"
        << "[]" << past << QStringList{"01:00", "03:00"};
    QTest::newRow("a range to midnight") << "2025-06-15"
                                         << R"([{"from":"23:00","to":"24:00"}])" << qint64(30) << qint64(30) << "[]"
                                         << "[]" << past << QStringList{"23:00", "23:30"};
    QTest::newRow("step 0 gives nothing") << "2025-06-15" << hour << qint64(30) << qint64(0) << "[]"
                                          << "[]" << past << QStringList{};
    QTest::newRow("negative step gives nothing") << "2025-06-15" << hour << qint64(30) << qint64(-15) << "[]"
                                                 << "[]" << past << QStringList{};
    QTest::newRow("another weekday has no ranges") << "2025-06-16" << hour << qint64(30) << qint64(30) << "[]"
                                                   << "[]" << past << QStringList{};
}

void TestOfflineActions::bookingSlots()
{
    QFETCH(QString, day);
    QFETCH(QString, ranges);
    QFETCH(qint64, duration);
    QFETCH(qint64, step);
    QFETCH(QString, bookings);
    QFETCH(QString, closures);
    QFETCH(QString, now);
    QFETCH(QStringList, expected);

    Json settings = weekly(Json::parse(ranges.toStdString()));
    settings["slotMinutes"] = step;
    settings["capacity"] = 1;
    QList<BookingRow> rows;
    for (const Json &b : Json::parse(bookings.toStdString()))
        rows << BookingRow::fromJson(b);
    QList<BookingClosure> closed;
    for (const Json &c : Json::parse(closures.toStdString()))
        closed << BookingClosure::fromJson(c);
    QCOMPARE(localBookingSlots(closed, QDate::fromString(day, Qt::ISODate), duration, rows, BookingSettings::fromJson(settings),
                               QDateTime::fromString(now, Qt::ISODate)),
             expected);
}

void TestOfflineActions::bookingSlotsRejectMalformedRangeTimes()
{
    for (const char *bad : {"9", "09:60", "nove", "09:00:00"}) {
        const Json settings = weekly(Json::array({Json{{"from", bad}, {"to", "12:00"}}}));
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 localBookingSlots({}, QDate(2025, 6, 15), 30, {}, BookingSettings::fromJson(settings)));
    }
}

QTEST_GUILESS_MAIN(TestOfflineActions)
#include "tst_offline_actions.moc"
