#include "offline/op_applier.h"

#include "offline/op_catalog.h"
#include "offline_fixture.h"

#include <functional>

#include <sqlite3.h>

using namespace qv;
using namespace qv::test;

using Action = std::function<QCoro::Task<void>(OfflineActions &)>;
Q_DECLARE_METATYPE(Action)

namespace {

// Change events seen while it lives, as keys.
class Events {
public:
    explicit Events(LocalStore &store)
    {
        m_sub = store.changes().listen([this](ChangeEvent e) { keys << e.key; });
    }
    QStringList keys;

private:
    Subscription m_sub;
};

// `value` without the keys named by `paths` ("a.b", "items.*.id"), its keys sorted.
QString compared(Json value, const QStringList &paths)
{
    std::function<void(Json &, QStringList)> drop = [&](Json &v, QStringList path) {
        if (path.isEmpty())
            return;
        const QString head = path.takeFirst();
        if (head == QLatin1String("*") && v.is_array()) {
            for (Json &e : v)
                drop(e, path);
        } else if (v.is_object()) {
            if (path.isEmpty())
                v.erase(head.toStdString());
            else if (v.contains(head.toStdString()))
                drop(v[head.toStdString()], path);
        }
    };
    for (const QString &p : paths)
        drop(value, p.split(QLatin1Char('.')));
    return QString::fromStdString(nlohmann::json::parse(value.dump()).dump());
}

QCoro::Task<void> ordering(OfflineActions &a)
{
    co_await a.sendTableOrder(
        site, "senza sale",
        j(R"([{"productId":"menu:m1","name":"Margherita","quantity":2,"choice":{"sizeId":"s1","extraIds":["e2","e1"]}}])"),
        j(R"([{"id":"L1","menuItemId":"m1","name":"Margherita","quantity":2,"unit":"pezzo","priceCents":1200,"note":null,
                                     "extras":{"size":{"id":"s1","name":"Maxi","priceCents":1000},
                                               "extras":[{"id":"e1","name":"Bufala","priceCents":150},{"id":"e2","name":"Basilico","priceCents":50}]}}])"),
        "T1", "1", 2400);
}
QCoro::Task<void> pickup(OfflineActions &a)
{
    co_await a.createManualOrder(
        site, "2025-06-14", j(R"([{"productId":"p1","name":"Pane","quantity":1.5,"unit":"kg"},{"name":"Olio","quantity":1}])"),
        "Bianchi", QString("al forno"), QString("333"));
}
QCoro::Task<void> booking(OfflineActions &a)
{
    co_await a.createBooking(site, "2025-06-13", "r@x.it", true, "Rossi", "", "333",
                             BookingServiceItem::fromJson(j(R"({"id":"svc","name":"Taglio","durationMin":45})")), "09:30");
}

const QString shape = QStringLiteral("Dati dell'operazione non validi: ");

}  // namespace

class TestOpApplier : public QObject {
    Q_OBJECT
public:
    static void initMain() { useRomeTime(); }

private Q_SLOTS:
    void applies_data();
    void applies();
    void createIsAppliedOnce();
    void storeFailureIsARefusal();
    void clientIdIndexReachesAnOlderStore();
    void roundTrip_data();
    void roundTrip();
    void undoneOperationLeavesNoTrace_data();
    void undoneOperationLeavesNoTrace();
};

void TestOpApplier::applies_data()
{
    QTest::addColumn<QString>("setup");  // {"domain:id": row} stored first
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reason");  // "-": none; ending in ": " only the start is compared
    QTest::addColumn<QString>("after");   // {"domain:id" or "blob:key": value}
    QTest::addColumn<QStringList>("events");

    const QStringList none;
    const QStringList orders{"domain:orders"};
    const QString o1 =
        R"({"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"confirmed","totalCents":1250})";
    const QString tablesCleared1 =
        R"([{"id":"T1","label":"1","roomId":"R1","billRequestedAt":null},{"id":"T2","label":"2","roomId":"R1","billRequestedAt":null},{"id":"T3","label":"3","roomId":"R2","billRequestedAt":"2025-06-12T09:30:00.000Z"}])";

    // Ranked statuses.
    QTest::newRow("order never steps back") << R"({"orders:R":{"id":"R","status":"ready"}})"
                                            << "ordine.stato"
                                            << R"({"orderId":"R","status":"preparing"})" << true << "-"
                                            << R"({"orders:R":{"id":"R","status":"ready"}})" << none;
    QTest::newRow("order steps forward")
        << "{}"
        << "ordine.stato"
        << R"({"orderId":"O1","status":"ready"})" << true << "-"
        << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"ready","totalCents":1250}})"
        << orders;
    QTest::newRow("same word writes nothing") << "{}"
                                              << "ordine.stato"
                                              << R"({"orderId":"O1","status":"confirmed"})" << true << "-"
                                              << "{\"orders:O1\":" + o1 + "}" << none;
    QTest::newRow("completed order cannot be cancelled") << R"({"orders:C":{"id":"C","status":"completed"}})"
                                                         << "ordine.stato"
                                                         << R"({"orderId":"C","status":"canceled"})" << false << "Già completato"
                                                         << R"({"orders:C":{"id":"C","status":"completed"}})" << none;
    QTest::newRow("open order can be cancelled")
        << "{}"
        << "ordine.stato"
        << R"({"orderId":"O1","status":"canceled"})" << true << "-"
        << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"canceled","totalCents":1250}})"
        << orders;
    QTest::newRow("served ticket cannot be cancelled") << R"({"tickets:SV":{"id":"SV","status":"served"}})"
                                                       << "comanda.stato"
                                                       << R"({"ticketId":"SV","status":"canceled"})" << false << "Già completato"
                                                       << R"({"tickets:SV":{"id":"SV","status":"served"}})" << none;
    QTest::newRow("cancelled ticket stays cancelled")
        << R"({"tickets:X":{"id":"X","status":"canceled"}})"
        << "comanda.stato"
        << R"({"ticketId":"X","status":"ready"})" << false << "Annullato nel frattempo"
        << R"({"tickets:X":{"id":"X","status":"canceled"}})" << none;
    QTest::newRow("word without rank is written") << R"({"orders:R":{"id":"R","status":"ready"}})"
                                                  << "ordine.stato"
                                                  << R"({"orderId":"R","status":"on_hold"})" << true << "-"
                                                  << R"({"orders:R":{"id":"R","status":"on_hold"}})" << orders;
    QTest::newRow("no status counts as new") << R"({"orders:N":{"id":"N","status":null}})"
                                             << "ordine.stato"
                                             << R"({"orderId":"N","status":"new"})" << true << "-"
                                             << R"({"orders:N":{"id":"N","status":null}})" << none;
    QTest::newRow("found through its client id")
        << R"({"orders:srv":{"id":"srv","clientId":"cid","status":"confirmed"}})"
        << "ordine.stato"
        << R"({"orderId":"cid","status":"ready"})" << true << "-"
        << R"({"orders:srv":{"id":"srv","clientId":"cid","status":"ready"},"orders:cid":null})" << orders;
    QTest::newRow("own id before another row's client id")
        << R"({"orders:a":{"id":"a","clientId":"b","status":"confirmed"},"orders:b":{"id":"b","status":"confirmed"}})"
        << "ordine.stato"
        << R"({"orderId":"b","status":"ready"})" << true << "-"
        << R"({"orders:a":{"id":"a","clientId":"b","status":"confirmed"},"orders:b":{"id":"b","status":"ready"}})" << orders;
    QTest::newRow("a client id that is a number is not its text")
        << R"({"orders:srv":{"id":"srv","clientId":5,"status":"confirmed"}})"
        << "ordine.stato"
        << R"({"orderId":"5","status":"ready"})" << false << "Non trovato in locale"
        << R"({"orders:srv":{"id":"srv","clientId":5,"status":"confirmed"}})" << none;
    QTest::newRow("unknown order") << "{}"
                                   << "ordine.stato"
                                   << R"({"orderId":"nope","status":"ready"})" << false << "Non trovato in locale"
                                   << "{}" << none;
    QTest::newRow("id that is not text finds nothing") << "{}"
                                                       << "comanda.stato"
                                                       << R"({"ticketId":5,"status":"ready"})" << false << "Non trovato in locale"
                                                       << "{}" << none;
    QTest::newRow("missing status is refused, never written as text")
        << "{}"
        << "ordine.stato"
        << R"({"orderId":"O1"})" << false << "Stato mancante o non valido"
        << "{\"orders:O1\":" + o1 + "}" << none;
    QTest::newRow("status that is not text is refused")
        << "{}"
        << "appuntamento.stato"
        << R"({"bookingId":"B1","status":3})" << false << "Stato mancante o non valido"
        << R"({"bookings:B1":{"id":"B1","status":"pending","name":"Rossi"}})" << none;

    // Plain statuses.
    QTest::newRow("booking may go back") << R"({"bookings:D":{"id":"D","status":"completed"}})"
                                         << "appuntamento.stato"
                                         << R"({"bookingId":"D","status":"pending"})" << true << "-"
                                         << R"({"bookings:D":{"id":"D","status":"pending"}})" << QStringList{"domain:bookings"};
    QTest::newRow("booking confirmed") << "{}"
                                       << "appuntamento.conferma"
                                       << R"({"bookingId":"B1"})" << true << "-"
                                       << R"({"bookings:B1":{"id":"B1","status":"confirmed","name":"Rossi"}})"
                                       << QStringList{"domain:bookings"};
    QTest::newRow("booking cancelled") << "{}"
                                       << "appuntamento.annulla"
                                       << R"({"bookingId":"B1","reason":"x"})" << true << "-"
                                       << R"({"bookings:B1":{"id":"B1","status":"cancelled_owner","name":"Rossi"}})"
                                       << QStringList{"domain:bookings"};
    QTest::newRow("reservation status") << "{}"
                                        << "prenotazione.stato"
                                        << R"({"reservationId":"P1","status":"seated"})" << true << "-"
                                        << R"({"reservations:P1":{"id":"P1","status":"seated"}})"
                                        << QStringList{"domain:reservations"};
    QTest::newRow("reservation confirmed") << "{}"
                                           << "prenotazione.conferma"
                                           << R"({"reservationId":"P1"})" << true << "-"
                                           << R"({"reservations:P1":{"id":"P1","status":"confirmed"}})"
                                           << QStringList{"domain:reservations"};
    QTest::newRow("unknown reservation") << "{}"
                                         << "prenotazione.annulla"
                                         << R"({"reservationId":"P9"})" << false << "Non trovato in locale"
                                         << "{}" << none;

    // Paid flag, printed ticket, bill request.
    QTest::newRow("paid without flag completes")
        << "{}"
        << "ordine.pagato"
        << R"({"orderId":"O1"})" << true << "-"
        << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"completed","totalCents":1250,"paidAt":"2025-06-12T10:00:00.000Z","paid":true}})"
        << orders;
    QTest::newRow("paid cancelled order stays cancelled")
        << "{}"
        << "ordine.pagato"
        << R"({"orderId":"O3","paid":true})" << true << "-"
        << R"({"orders:O3":{"id":"O3","fulfillment":"pickup","status":"canceled","paid":true,"paidAt":"2025-06-12T10:00:00.000Z"}})"
        << orders;
    QTest::newRow("not paid")
        << "{}"
        << "ordine.pagato"
        << R"({"orderId":"O1","paid":false})" << true << "-"
        << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"confirmed","totalCents":1250,"paidAt":null,"paid":false}})"
        << orders;
    QTest::newRow("paid unknown order") << "{}"
                                        << "ordine.pagato"
                                        << R"({"orderId":"O9"})" << false << "Ordine non trovato in locale"
                                        << "{}" << none;
    QTest::newRow("ticket printed") << "{}"
                                    << "comanda.stampata"
                                    << R"({"ticketId":"K1"})" << true << "-"
                                    << R"({"tickets:K1":{"id":"K1","status":"new","printedAt":"2025-06-12T10:00:00.000Z"}})"
                                    << QStringList{"domain:tickets"};
    QTest::newRow("unknown ticket printed") << "{}"
                                            << "comanda.stampata"
                                            << R"({"ticketId":"K9"})" << true << "-"
                                            << R"({"tickets:K9":null})" << none;
    QTest::newRow("bill requested without flag")
        << "{}"
        << "tavolo.conto"
        << R"({"tableId":"T2"})" << true << "-"
        << R"({"blob:tables":[{"id":"T1","label":"1","roomId":"R1","billRequestedAt":"2025-06-12T09:00:00.000Z"},{"id":"T2","label":"2","roomId":"R1","billRequestedAt":"2025-06-12T10:00:00.000Z"},{"id":"T3","label":"3","roomId":"R2","billRequestedAt":"2025-06-12T09:30:00.000Z"}]})"
        << QStringList{"blob:tables"};
    QTest::newRow("bill request withdrawn") << "{}"
                                            << "tavolo.conto"
                                            << R"({"tableId":"T1","requested":false})" << true << "-"
                                            << "{\"blob:tables\":" + tablesCleared1 + "}" << QStringList{"blob:tables"};
    QTest::newRow("bill of an unknown table")
        << "{}"
        << "tavolo.conto"
        << R"({"tableId":"T9","requested":true})" << true << "-"
        << R"({"blob:tables":[{"id":"T1","label":"1","roomId":"R1","billRequestedAt":"2025-06-12T09:00:00.000Z"},{"id":"T2","label":"2","roomId":"R1","billRequestedAt":null},{"id":"T3","label":"3","roomId":"R2","billRequestedAt":"2025-06-12T09:30:00.000Z"}]})"
        << QStringList{"blob:tables"};
    QTest::newRow("tables blob that is not a list")
        << R"({"blob:tables":{"T1":{}}})"
        << "tavolo.conto"
        << R"({"tableId":"T1"})" << false << shape << R"({"blob:tables":{"T1":{}}})" << none;

    // Closing and moving.
    QTest::newRow("close unpaid cancels, leaves payment alone")
        << R"({"orders:Q":{"id":"Q","fulfillment":"table","table":{"id":"T1"},"tableId":"T7","status":"ready","paid":false,"paidAt":null}})"
        << "tavolo.chiudi"
        << R"({"tableId":"T1","paid":false})" << true << "-"
        << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"canceled","totalCents":1250},
               "orders:Q":{"id":"Q","fulfillment":"table","table":{"id":"T1"},"tableId":"T7","status":"canceled","paid":false,"paidAt":null},
               "orders:O4":{"id":"O4","fulfillment":"table","tableId":"T1","status":"completed","totalCents":999},
               "blob:tables":)" +
            tablesCleared1 + "}"
        << QStringList{"domain:orders", "blob:tables"};
    QTest::newRow("close without flag is paid")
        << "{}"
        << "tavolo.chiudi"
        << R"({"tableId":"T1"})" << true << "-"
        << R"({"orders:O2":{"id":"O2","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"completed","totalCents":800,"paidAt":"2025-06-12T10:00:00.000Z","paid":true}})"
        << QStringList{"domain:orders", "blob:tables"};
    QTest::newRow("close an unknown table") << "{}"
                                            << "tavolo.chiudi"
                                            << R"({"tableId":"T9"})" << true << "-"
                                            << "{\"orders:O1\":" + o1 + "}" << QStringList{"blob:tables"};
    QTest::newRow("close every table") << R"({"orders:Z":{"id":"Z","fulfillment":"table","tableId":"T3","status":"new"}})"
                                       << "tavolo.chiudi-tutti"
                                       << R"({"paid":false})" << true << "-"
                                       << R"({"orders:Z":{"id":"Z","fulfillment":"table","tableId":"T3","status":"canceled"},
               "orders:O3":{"id":"O3","fulfillment":"pickup","status":"canceled","paid":false,"paidAt":null},
               "blob:tables":[{"id":"T1","label":"1","roomId":"R1","billRequestedAt":null},{"id":"T2","label":"2","roomId":"R1","billRequestedAt":null},{"id":"T3","label":"3","roomId":"R2","billRequestedAt":null}]})"
                                       << QStringList{"domain:orders", "blob:tables"};
    QTest::newRow("move to a missing table")
        << "{}"
        << "tavolo.sposta"
        << R"({"fromTableId":"T1","toTableId":"T9"})" << false << "Tavolo di destinazione non trovato"
        << "{\"orders:O1\":" + o1 + "}" << none;
    QTest::newRow("move takes label and room from the hub, not the bill request")
        << "{}"
        << "tavolo.sposta"
        << R"({"fromTableId":"T1","toTableId":"T2"})" << true << "-"
        << R"({"orders:O1":{"id":"O1","fulfillment":"table","tableId":"T2","table":{"id":"T2","label":"2","roomId":"R1"},"status":"confirmed","totalCents":1250},
               "orders:O4":{"id":"O4","fulfillment":"table","tableId":"T1","status":"completed","totalCents":999},
               "blob:tables":)" +
            tablesCleared1 + "}"
        << QStringList{"domain:orders", "blob:tables"};

    // Creates.
    QTest::newRow("priced table order")
        << "{}"
        << "tavolo.comanda"
        << R"({"clientId":"c1","tableId":"T1","items":[{"productId":"menu:m1","name":"x","quantity":2,"choice":{"sizeId":"s1","extraIds":["e2","e1"]}}]})"
        << true << "-"
        << R"({"orders:c1":{"id":"c1","clientId":"c1","number":0,"name":"Tavolo 1","phone":"","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"requestedFor":"2025-06-12T10:00:00.000Z","status":"confirmed","source":"waiter","note":null,"totalCents":2400,"createdAt":"2025-06-12T10:00:00.000Z",
               "items":[{"id":"UUID","menuItemId":"m1","name":"Margherita","quantity":2,"unit":"pezzo","priceCents":1200,"note":null,"extras":{"size":{"id":"s1","name":"Maxi","priceCents":1000},"extras":[{"id":"e1","name":"Bufala","priceCents":150},{"id":"e2","name":"Basilico","priceCents":50}]}}]}})"
        << orders;
    QTest::newRow("table order: skipped lines, rounding, removals, its own name")
        << "{}"
        << "tavolo.comanda"
        << R"({"clientId":"c1","tableId":"T2","name":"Festa","note":"veloce","items":[7,{"productId":"menu:zz"},
               {"productId":"m1","quantity":1.6,"note":"ben cotta","choice":{"sizeId":"s9","removals":["cipolla",3]}}]})"
        << true << "-"
        << R"({"orders:c1":{"id":"c1","clientId":"c1","number":0,"name":"Festa","phone":"","fulfillment":"table","tableId":"T2","table":{"id":"T2","label":"2","roomId":"R1"},"requestedFor":"2025-06-12T10:00:00.000Z","status":"confirmed","source":"waiter","note":"veloce","totalCents":1600,"createdAt":"2025-06-12T10:00:00.000Z",
               "items":[{"id":"UUID","menuItemId":"m1","name":"Margherita","quantity":2,"unit":"pezzo","priceCents":800,"note":"ben cotta","extras":{"removals":["cipolla"]}}]}})"
        << orders;
    for (const char *name : {"\"  \"", "42"}) {
        QTest::addRow("table order: name %s", name)
            << "{}"
            << "tavolo.comanda"
            << QString(R"({"clientId":"c1","tableId":"T3","name":%1,"items":[{"productId":"menu:m1"}]})").arg(name) << true << "-"
            << R"({"orders:c1":{"id":"c1","clientId":"c1","number":0,"name":"Tavolo 3","phone":"","fulfillment":"table","tableId":"T3","table":{"id":"T3","label":"3","roomId":"R2"},"requestedFor":"2025-06-12T10:00:00.000Z","status":"confirmed","source":"waiter","note":null,"totalCents":800,"createdAt":"2025-06-12T10:00:00.000Z","items":[{"id":"UUID","menuItemId":"m1","name":"Margherita","quantity":1,"unit":"pezzo","priceCents":800,"note":null,"extras":null}]}})"
            << orders;
    }
    QTest::newRow("no dish known") << "{}"
                                   << "tavolo.comanda"
                                   << R"({"clientId":"c1","tableId":"T1","items":[{"productId":"menu:zz"},{"name":"x"}]})"
                                   << false << "Nessuna voce del menù riconosciuta"
                                   << R"({"orders:c1":null})" << none;
    QTest::newRow("unknown table") << "{}"
                                   << "tavolo.comanda"
                                   << R"({"clientId":"c1","tableId":"T9","items":[{"productId":"menu:m1"}]})" << false
                                   << "Tavolo non trovato"
                                   << R"({"orders:c1":null})" << none;
    QTest::newRow("create without client id") << "{}"
                                              << "tavolo.comanda"
                                              << R"({"tableId":"T1","items":[]})" << false << "clientId mancante"
                                              << "{}" << none;
    QTest::newRow("client id that is not text")
        << "{}"
        << "tavolo.comanda"
        << R"({"clientId":12,"tableId":"T1","items":[]})" << false << shape << "{}" << none;
    QTest::newRow("items that are not a list")
        << "{}"
        << "ordine.crea"
        << R"({"clientId":"c2","items":{"a":1}})" << false << shape << R"({"orders:c2":null})" << none;
    QTest::newRow("quantity that is not a number")
        << "{}"
        << "tavolo.comanda"
        << R"({"clientId":"c1","tableId":"T1","items":[{"productId":"menu:m1","quantity":"due"}]})" << false << shape
        << R"({"orders:c1":null})" << none;
    QTest::newRow("pickup order")
        << "{}"
        << "ordine.crea"
        << R"({"clientId":"c2","requestedForDate":"2025-06-14","requestedForTime":"11:30","note":"x",
                                         "items":[{"productId":"p1","name":"Pane","quantity":2,"unit":"kg","note":"a fette"},5,{"name":"Olio"}]})"
        << true << "-"
        << R"({"orders:c2":{"id":"c2","clientId":"c2","number":0,"name":"Cliente","phone":"","fulfillment":"pickup","requestedFor":"2025-06-14T09:30:00.000Z","status":"confirmed","source":"manual","note":"x","totalCents":null,"createdAt":"2025-06-12T10:00:00.000Z",
                                         "items":[{"id":"UUID","productId":"p1","name":"Pane","quantity":2,"unit":"kg","priceCents":null,"extras":null,"note":"a fette"},
                                                  {"id":"UUID","productId":null,"name":"Olio","quantity":1,"unit":"pezzo","priceCents":null,"extras":null,"note":null}]}})"
        << orders;
    QTest::newRow("pickup order without a date is for now")
        << "{}"
        << "ordine.crea"
        << R"({"clientId":"c2","name":"Bianchi","phone":"333"})" << true << "-"
        << R"({"orders:c2":{"id":"c2","clientId":"c2","number":0,"name":"Bianchi","phone":"333","fulfillment":"pickup","requestedFor":"2025-06-12T10:00:00.000Z","status":"confirmed","source":"manual","note":null,"totalCents":null,"createdAt":"2025-06-12T10:00:00.000Z","items":[]}})"
        << orders;
    QTest::newRow("reservation for two, 90 minutes")
        << "{}"
        << "prenotazione.crea"
        << R"({"clientId":"c3","date":"2025-06-13","time":"20:00","name":"Verdi","areaId":"a1"})" << true << "-"
        << R"({"reservations:c3":{"id":"c3","clientId":"c3","startAt":"2025-06-13T18:00:00.000Z","endAt":"2025-06-13T19:30:00.000Z","partySize":2,"serviceId":null,"serviceLabel":"","areaId":"a1","name":"Verdi","phone":"","email":null,"note":null,"status":"confirmed","source":"manual","createdAt":"2025-06-12T10:00:00.000Z"}})"
        << QStringList{"domain:reservations"};
    QTest::newRow("reservation with a bad date")
        << "{}"
        << "prenotazione.crea"
        << R"({"clientId":"c3","date":"13/06/2025","time":"20:00"})" << false << "Data non valida"
        << R"({"reservations:c3":null})" << none;
    QTest::newRow("reservation without a time") << "{}"
                                                << "prenotazione.crea"
                                                << R"({"clientId":"c3","date":"2025-06-13"})" << false << "Data non valida"
                                                << R"({"reservations:c3":null})" << none;
    QTest::newRow("booking of a known service")
        << "{}"
        << "appuntamento.crea"
        << R"({"clientId":"c4","serviceId":"svc","date":"2025-03-30","time":"09:00","name":"Rossi","phone":"333","email":"r@x.it","force":true})"
        << true << "-"
        << R"({"bookings:c4":{"id":"c4","clientId":"c4","startAt":"2025-03-30T07:00:00.000Z","endAt":"2025-03-30T07:45:00.000Z","name":"Rossi","phone":"333","email":"r@x.it","note":null,"status":"confirmed","source":"manual","service":{"id":"svc","name":"Taglio","durationMin":45},"createdAt":"2025-06-12T10:00:00.000Z"}})"
        << QStringList{"domain:bookings"};
    QTest::newRow("booking of a service missing from the catalogue")
        << "{}"
        << "appuntamento.crea"
        << R"({"clientId":"c4","serviceId":"gone","date":"2025-06-13","time":"09:00"})" << true << "-"
        << R"({"bookings:c4":{"id":"c4","clientId":"c4","startAt":"2025-06-13T07:00:00.000Z","endAt":"2025-06-13T07:30:00.000Z","name":"","phone":"","email":null,"note":null,"status":"confirmed","source":"manual","service":{"id":"gone","name":"","durationMin":30},"createdAt":"2025-06-12T10:00:00.000Z"}})"
        << QStringList{"domain:bookings"};
    QTest::newRow("booking with a bad time")
        << "{}"
        << "appuntamento.crea"
        << R"({"clientId":"c4","date":"2025-06-13","time":"25:00"})" << false << "Data non valida"
        << R"({"bookings:c4":null})" << none;

    // Outside the catalogue, and payloads of the wrong shape.
    QTest::newRow("unknown type is only forwarded") << "{}"
                                                    << "magazzino.carico"
                                                    << R"({"orderId":"O1","status":"x"})" << true << "solo inoltro"
                                                    << "{\"orders:O1\":" + o1 + "}" << none;
    QTest::newRow("type words are exact") << "{}"
                                          << "Ordine.stato"
                                          << R"({"orderId":"O1","status":"ready"})" << true << "solo inoltro"
                                          << "{\"orders:O1\":" + o1 + "}" << none;
    QTest::newRow("payload that is not an object")
        << "{}"
        << "ordine.stato"
        << R"(["O1","ready"])" << false << shape << "{\"orders:O1\":" + o1 + "}" << none;
    QTest::newRow("null payload counts as empty")
        << "{}"
        << "tavolo.chiudi-tutti"
        << "null" << true << "-"
        << R"({"orders:O2":{"id":"O2","fulfillment":"table","tableId":"T1","table":{"id":"T1","label":"1","roomId":"R1"},"status":"completed","totalCents":800,"paidAt":"2025-06-12T10:00:00.000Z","paid":true}})"
        << QStringList{"domain:orders", "blob:tables"};
}

void TestOpApplier::applies()
{
    QFETCH(QString, setup);
    QFETCH(QString, type);
    QFETCH(QString, payload);
    QFETCH(bool, ok);
    QFETCH(QString, reason);
    QFETCH(QString, after);
    QFETCH(QStringList, events);

    Device hub;
    const Json given = Json::parse(setup.toStdString());
    for (auto it = given.begin(); it != given.end(); ++it) {
        const QString target = QString::fromStdString(it.key());
        const QString name = target.section(':', 1);
        if (target.startsWith("blob:"))
            await(hub.store->putBlob(site, name, it.value()));
        else
            await(hub.store->putRow(site, target.section(':', 0, 0), it.value()));
    }
    OpApplier applier(*hub.store, hub.clock);
    Events seen(*hub.store);
    const ApplyResult result = await(applier.apply(site, type, Json::parse(payload.toStdString())));

    QCOMPARE(result.ok, ok);
    if (reason == "-")
        QCOMPARE(result.reason, std::nullopt);
    else if (reason.endsWith(": "))
        QVERIFY2(result.reason && result.reason->startsWith(reason), qPrintable(result.reason.value_or("<none>")));
    else
        QCOMPARE(result.reason, std::optional<QString>(reason));
    const Json expected = Json::parse(after.toStdString());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(masked(text(current(*hub.store, QString::fromStdString(it.key())))), text(it.value()));
    QCOMPARE(seen.keys, events);                                           // a refusal, or nothing to do, writes nothing
    QCOMPARE(await(hub.store->outboxCounts(site)), (OutboxCounts{0, 0}));  // queuing is the hub server's
}

// The same create reaching the hub again, or after the cloud's row replaced the placeholder,
// makes no second order.
void TestOpApplier::createIsAppliedOnce()
{
    Device hub;
    OpApplier applier(*hub.store, hub.clock);
    const Json payload = j(R"({"clientId":"c1","tableId":"T1","items":[{"productId":"menu:m1","quantity":1}]})");
    QCOMPARE(await(applier.apply(site, "tavolo.comanda", payload)), ApplyResult::success());
    const QString first = text(await(hub.store->row(site, "orders", "c1")));
    hub.clock->advanceMs(60000);
    QCOMPARE(await(applier.apply(site, "tavolo.comanda", payload)), ApplyResult::success());
    QCOMPARE(text(await(hub.store->row(site, "orders", "c1"))), first);

    await(hub.store->upsertRows(
        site, "orders",
        j(R"([{"id":"srv-9","clientId":"c1","number":17,"fulfillment":"table","tableId":"T1","status":"confirmed"}])")));
    QCOMPARE(await(applier.apply(site, "tavolo.comanda", payload)), ApplyResult::success());
    QVERIFY(await(hub.store->row(site, "orders", "c1")).is_null());
    QCOMPARE(await(hub.store->rows(site, "orders")).size(), 5);
}

// The hub server gets an answer for every operation, also when its own store fails.
void TestOpApplier::storeFailureIsARefusal()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    LocalStore broken(dir.filePath("file/below/a/file.db"));  // cannot be made
    OpApplier applier(broken);
    const ApplyResult r = await(applier.apply(site, "ordine.stato", j(R"({"orderId":"O1","status":"ready"})")));
    QCOMPARE(r.ok, false);
    QVERIFY2(r.reason && r.reason->startsWith("Errore locale: "), qPrintable(r.reason.value_or("<none>")));
}

// The look-up by client id goes through an index, also in a store made before the index was:
// without it every create on the hub reads all the site's orders.
void TestOpApplier::clientIdIndexReachesAnOlderStore()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QLatin1String(LocalStore::fileName));
    auto sql = [&](const char *statement) {
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, statement, -1, &st, nullptr) != SQLITE_OK) {
            const QString error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            return QStringLiteral("error: ") + error;
        }
        QStringList out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, sqlite3_column_count(st) - 1)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out.join(QLatin1Char('\n'));
    };
    {
        LocalStore store(dir.path());
        await(store.upsertRows(site, "orders", j(R"([{"id":"srv","clientId":"c1","status":"confirmed"}])")));
    }
    sql("DROP INDEX rows_clientId");
    QCOMPARE(sql("SELECT name FROM sqlite_master WHERE name = 'rows_clientId'"), QString());

    LocalStore store(dir.path());
    OpApplier applier(store);
    QCOMPARE(await(applier.apply(site, "ordine.stato", j(R"({"orderId":"c1","status":"ready"})"))), ApplyResult::success());
    QCOMPARE(json::text(await(store.row(site, "orders", "srv")), "status"), QStringLiteral("ready"));
    const QString plan = sql("EXPLAIN QUERY PLAN SELECT id FROM rows WHERE site = 'S' AND domain = 'orders' AND clientId = 'c1' LIMIT 1");
    QVERIFY2(plan.contains(QLatin1String("rows_clientId")), qPrintable(plan));
}

// An action on device A, its queued operation applied on hub B: B's data agree with A's own
// change wherever both sides make the same change (`ignored` names where they differ by design).
void TestOpApplier::roundTrip_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("targets");  // "domain:id", "domain:*" (the new row), "blob:key"
    QTest::addColumn<QStringList>("ignored");

    auto act = [](const char *name, Action a, const char *type, QStringList targets, QStringList ignored = {}) {
        QTest::newRow(name) << a << type << targets << ignored;
    };
    act("ticket status", [](OfflineActions &a) { return a.advanceTicket(site, "K1", "preparing"); }, "comanda.stato",
        {"tickets:K1"});
    act("ticket printed", [](OfflineActions &a) { return a.markTicketPrinted(site, "K1"); }, "comanda.stampata", {"tickets:K1"});
    act("order status", [](OfflineActions &a) { return a.setOrderStatus(site, "O2", "ready"); }, "ordine.stato", {"orders:O2"});
    act("order paid", [](OfflineActions &a) { return a.setOrderPaid(site, "O1", true); }, "ordine.pagato", {"orders:O1"});
    act("order not paid", [](OfflineActions &a) { return a.setOrderPaid(site, "O3", false); }, "ordine.pagato", {"orders:O3"});
    act("reservation status", [](OfflineActions &a) { return a.setReservationStatus(site, "P1", "seated"); },
        "prenotazione.stato", {"reservations:P1"});
    act("reservation confirmed", [](OfflineActions &a) { return a.confirmReservation(site, "P1"); }, "prenotazione.conferma",
        {"reservations:P1"});
    act("reservation cancelled", [](OfflineActions &a) { return a.cancelReservation(site, "P1"); }, "prenotazione.annulla",
        {"reservations:P1"});
    act("booking status", [](OfflineActions &a) { return a.setBookingStatus(site, "B1", "no_show"); }, "appuntamento.stato",
        {"bookings:B1"});
    act("booking confirmed", [](OfflineActions &a) { return a.confirmBooking(site, "B1"); }, "appuntamento.conferma",
        {"bookings:B1"});
    act("booking cancelled", [](OfflineActions &a) { return a.cancelBooking(site, "B1", "Malattia"); }, "appuntamento.annulla",
        {"bookings:B1"});
    act("bill requested", [](OfflineActions &a) { return a.setBillRequested(site, "T2", true); }, "tavolo.conto",
        {"blob:tables"});
    act("bill withdrawn", [](OfflineActions &a) { return a.setBillRequested(site, "T1", false); }, "tavolo.conto",
        {"blob:tables"});
    act("table closed", [](OfflineActions &a) { return closing(a, "T1", true); }, "tavolo.chiudi",
        {"orders:O1", "orders:O2", "orders:O4", "blob:tables"});
    act("table closed unpaid", [](OfflineActions &a) { return closing(a, "T1", false); }, "tavolo.chiudi",
        {"orders:O1", "orders:O2", "blob:tables"});
    // The device does not know the destination's room; a destination with its own request
    // keeps it on both sides.
    act("table moved", [](OfflineActions &a) { return moving(a, "T1", "3", "T3"); }, "tavolo.sposta",
        {"orders:O1", "orders:O2", "blob:tables"}, {"table.roomId"});
    // The device keeps "paidAt" null on its placeholders and gives its own line ids; the hub
    // prices the lines from its menu, which must agree with what the waiter saw.
    act("table order", [](OfflineActions &a) { return ordering(a); }, "tavolo.comanda", {"orders:*"},
        {"paidAt", "items.*.id", "table.roomId"});
    act("pickup order", [](OfflineActions &a) { return pickup(a); }, "ordine.crea", {"orders:*"}, {"paidAt", "items.*.id"});
    act("booking", [](OfflineActions &a) { return booking(a); }, "appuntamento.crea", {"bookings:*"});
}

void TestOpApplier::roundTrip()
{
    QFETCH(Action, action);
    QFETCH(QString, type);
    QFETCH(QStringList, targets);
    QFETCH(QStringList, ignored);

    Device device;
    Device hub;
    OpApplier applier(*hub.store, hub.clock);
    await(action(device.actions));
    const QList<OutboxOp> ops = await(device.store->ops(site));
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0].type(), type);
    QCOMPARE(await(applier.apply(site, ops[0].type(), ops[0].payload())), ApplyResult::success());

    for (QString target : targets) {
        if (target.endsWith(":*"))  // the created record, under its client id
            target = target.left(target.size() - 1) + QString::fromStdString(ops[0].payload()["clientId"].get<std::string>());
        const Json mine = current(*device.store, target);
        QVERIFY2(!mine.is_null(), qPrintable(target));
        QCOMPARE(compared(current(*hub.store, target), ignored), compared(mine, ignored));
    }
}

// An operation undone inside a transaction that goes on (as the hub does with a failing one):
// what it wrote is gone from the file and from the store's cached reads, it tells nobody, and
// the operation after it commits.
void TestOpApplier::undoneOperationLeavesNoTrace_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("row changed") << "change";
    QTest::newRow("row added") << "add";
    QTest::newRow("row deleted") << "delete";
    QTest::newRow("blob written") << "blob";
}

void TestOpApplier::undoneOperationLeavesNoTrace()
{
    QFETCH(QString, write);
    Device hub;
    OpApplier applier(*hub.store, hub.clock);
    const QList<Json> ordersBefore = await(hub.store->rows(site, "orders"));  // fills the cache
    const Json tablesBefore = await(hub.store->blob(site, "tables"));
    Events seen(*hub.store);
    auto result = std::make_shared<ApplyResult>();
    std::function<void(LocalStore::Tx &)> work = [write, result, &applier](LocalStore::Tx &tx) {
        try {
            tx.savepoint([&] {
                tx.write([&](LocalStore::Batch &b) {
                    if (write == "change")
                        b.mutateRow("orders", "O1", [](Json row) { return ops::withStatus(std::move(row), "ready"); });
                    else if (write == "add")
                        b.putRow("orders", j(R"({"id":"N1","status":"new"})"));
                    else if (write == "delete")
                        b.deleteRow("orders", "O3");
                    else
                        b.putBlob("tables", Json::array());
                });
                QVERIFY(!tx.rows("orders").isEmpty());  // read between the write and the undo
                throw std::runtime_error("undone");
            });
        } catch (const std::runtime_error &) {}
        *result = applier.applyIn(tx, "ordine.stato", j(R"({"orderId":"O2","status":"ready"})"), "2025-06-12T10:00:00.000Z");
    };
    await(hub.store->transact(site, work));
    QCOMPARE(*result, ApplyResult::success());
    QCOMPARE(seen.keys, QStringList{"domain:orders"});  // the second operation's only

    QList<Json> expected = ordersBefore;
    for (Json &row : expected)
        if (row.at("id") == "O2")
            row = ops::withStatus(row, "ready");
    LocalStore file(hub.dir.path());
    for (const QList<Json> &rows : {await(hub.store->rows(site, "orders")), await(file.rows(site, "orders"))}) {
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(text(rows[i]), text(expected[i]));
    }
    QCOMPARE(text(await(hub.store->blob(site, "tables"))), text(tablesBefore));
}

QTEST_GUILESS_MAIN(TestOpApplier)
#include "tst_op_applier.moc"
