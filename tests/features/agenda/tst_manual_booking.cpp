// The manual booking sheet, opened from the agenda's "Nuova": the services held by id, the
// free times from the cloud or from the device, a late older answer dropped, the day picker's
// bounds, the form's checks ("9:30", "25:99"), the three outcomes of the create, no dismissal
// while it waits and the outcome of a sheet closed meanwhile; the sheet loaded in QML; and the
// offline path end to end, with the cloud's row replacing the placeholder once it is back.

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include "agenda_fixture.h"
#include "core/format.h"
#include "core/qv_pickers.h"
#include "features/agenda/agenda_tab.h"
#include "features/agenda/manual_booking_sheet.h"
#include "json_compare.h"
#include "offline/offline_actions.h"
#include "offline/sync_engine.h"
#include "offline_fixture.h"
#include "qml_test.h"
#include "state/offline_actions_provider.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kSlots = QStringLiteral("/api/me/sites/aurora/booking/slots");

// Open Monday to Saturday 09:00-12:00 in 30-minute steps; a closure on Wednesday 12 March.
Json salonConfig() { return Json{{"prenotazioni", {{"slotMinutes", 30}, {"capacity", 1}, {"weekly", {{"mon", {{{"from", "09:00"}, {"to", "12:00"}}}}, {"tue", {{{"from", "09:00"}, {"to", "12:00"}}}}, {"wed", {{{"from", "09:00"}, {"to", "12:00"}}}}}}}}}; }

Json salonCatalog(Json services)
{
    return Json{{"bookingServices", std::move(services)},
                {"closures", Json::array({{{"id", "c1"}, {"startDate", "2025-03-12"}, {"endDate", "2025-03-12"}}})},
                {"team", Json::array()}};
}

Json service(const char *id, const char *name, int minutes, bool active = true)
{
    return Json{{"id", id}, {"name", name}, {"durationMin", minutes}, {"active", active}};
}

class Fixture : public AgendaFixture {
public:
    Fixture()
    {
        put("config", salonConfig());
        put("catalog", salonCatalog(Json::array({service("taglio", "Taglio", 30), service("colore", "Colore", 90),
                                                 service("vecchio", "Permanente", 60, false)})));
    }
    // Both clouds: the harness signs in to one of them.
    void onSlots(const CloudReply &reply)
    {
        for (FakeCloud *cloud : {&h.cloud, &h.devCloud})
            cloud->on("GET", kSlots, reply);
    }
    int slotRequests() { return h.cloud.count("GET", kSlots) + h.devCloud.count("GET", kSlots); }
    // The writes go through a scripted synchronisation instead of the engine.
    FakeSync &scriptedSync()
    {
        auto store = this->store;
        sync = std::make_shared<FakeSync>(*store);
        auto link = sync;
        auto clock = h.clock;
        h.c.overrideWith(offlineActionsProvider, [link, clock](state::Ref) {
            return std::make_shared<OfflineActions>(link, clock);
        });
        return *sync;
    }
    // The sheet opened from the agenda's "Nuova".
    ManualBookingState *openSheet()
    {
        if (!agenda) {
            agenda = std::make_unique<AgendaTabState>(h.c, salonSite());
            if (!QTest::qWaitFor([&] { return agenda->hasValue(); }, 10000))
                qWarning("the agenda did not answer in time");
        }
        agenda->openNew();
        request = dialogs()->top();
        if (!request)
            return nullptr;
        auto *sheet = request->props()["sheetState"].value<ManualBookingState *>();
        if (!QTest::qWaitFor([&] { return sheet->services().size() > 0; }, 10000))
            qWarning("the services did not come in time");
        return sheet;
    }
    void fill(ManualBookingState *sheet, const char *name = "Anna Rossi", const char *phone = "333 1112222")
    {
        sheet->setField("name", QString::fromUtf8(name));
        sheet->setField("phone", QString::fromUtf8(phone));
    }
    QList<Json> bookingsStored() { return await(store->rows(kSalon, QStringLiteral("bookings"))); }

    std::shared_ptr<FakeSync> sync;
    std::unique_ptr<AgendaTabState> agenda;
};

QStringList labels(const QVariantList &list, const char *key)
{
    QStringList out;
    for (const QVariant &v : list)
        out.append(v.toMap().value(QString::fromLatin1(key)).toString());
    return out;
}

}  // namespace

class TestManualBooking : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void servicesAreHeldById()
    {
        Fixture f;
        ManualBookingState *sheet = f.openSheet();
        QVERIFY(sheet);
        QCOMPARE(labels(sheet->services(), "label"), (QStringList{"Taglio (30 min)", "Colore (90 min)"}));
        QCOMPARE(sheet->serviceIndex(), -1);
        QCOMPARE(sheet->slotsFace(), QStringLiteral("none"));
        // No service: picking a day loads nothing.
        sheet->setDay(QDate(2025, 3, 11));
        QCOMPARE(sheet->slotsFace(), QStringLiteral("none"));
        QCOMPARE(f.slotRequests(), 0);

        f.onSlots(CloudReply::json(Json{{"slots", {"09:00", "09:30"}}}));
        sheet->chooseServiceAt(1);
        QCOMPARE(sheet->service()->id(), QStringLiteral("colore"));
        // A service put before it does not swap the choice: the index follows the id.
        f.put("catalog", salonCatalog(Json::array({service("nuovo", "Piega", 20), service("taglio", "Taglio", 30),
                                                   service("colore", "Colore", 90)})));
        QTRY_COMPARE(sheet->services().size(), 3);
        QCOMPARE(sheet->serviceIndex(), 2);
        QCOMPARE(sheet->service()->id(), QStringLiteral("colore"));
        QTRY_COMPARE(sheet->slotsFace(), QStringLiteral("chips"));
        f.request->finish(QVariant());
    }

    void cloudSlots()
    {
        Fixture f;
        f.onSlots(CloudReply::json(Json{{"slots", {"09:00", "09:30", "15:00"}}}));
        ManualBookingState *sheet = f.openSheet();
        sheet->setDay(QDate(2025, 3, 11));
        sheet->chooseService(QStringLiteral("taglio"));
        QCOMPARE(sheet->slotsFace(), QStringLiteral("loading"));
        QTRY_COMPARE(sheet->slotsFace(), QStringLiteral("chips"));
        QCOMPARE(labels(sheet->slotChips(), "time"), (QStringList{"09:00", "09:30", "15:00"}));
        const QList<RecordedRequest> asked = f.h.cloud.requestsTo("GET", kSlots) + f.h.devCloud.requestsTo("GET", kSlots);
        QCOMPARE(asked.size(), 1);
        const QUrlQuery &query = asked[0].query;
        QCOMPARE(query.queryItemValue(QStringLiteral("service")), QStringLiteral("taglio"));
        QCOMPARE(query.queryItemValue(QStringLiteral("date")), QStringLiteral("2025-03-11"));
        // A chip chosen, chosen again: still chosen; a time not offered changes nothing.
        sheet->chooseSlot(QStringLiteral("09:30"));
        sheet->chooseSlot(QStringLiteral("09:30"));
        sheet->chooseSlot(QStringLiteral("10:00"));
        QCOMPARE(sheet->chosenSlot(), QStringLiteral("09:30"));
        // Another day loads again and forgets the chosen time.
        sheet->setDay(QDate(2025, 3, 13));
        QCOMPARE(sheet->chosenSlot(), QString());
        QTRY_COMPARE(sheet->slotsFace(), QStringLiteral("chips"));
        f.request->finish(QVariant());
    }

    void localSlotsWhenTheCloudFails_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("slots");
        QTest::addColumn<QString>("face");
        // Today is Monday 10 March, 13:00: the morning is over.
        QTest::newRow("today, past hours") << QDate(2025, 3, 10) << QStringList{} << "empty";
        // Tuesday, with a booking at 10:00-10:45 taking 10:00 and 10:30.
        QTest::newRow("tomorrow") << QDate(2025, 3, 11) << QStringList{"09:00", "09:30", "11:00", "11:30"} << "chips";
        QTest::newRow("closed day") << QDate(2025, 3, 12) << QStringList{} << "empty";
        QTest::newRow("no hours on Thursday") << QDate(2025, 3, 13) << QStringList{} << "empty";
    }
    void localSlotsWhenTheCloudFails()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, slots);
        QFETCH(QString, face);
        Fixture f;
        f.onSlots(CloudReply::status(503));
        f.bookings(Json::array({bookingRow("b", 1, 10)}));
        ManualBookingState *sheet = f.openSheet();
        sheet->setDay(day);
        sheet->chooseService(QStringLiteral("taglio"));
        QTRY_COMPARE(sheet->slotsFace(), face);
        QCOMPARE(sheet->slots().value_or(QStringList{QStringLiteral("?")}), slots);
        QVERIFY(sheet->errorText().isEmpty());
        f.request->finish(QVariant());
    }

    void lateOlderAnswerIsDropped()
    {
        Fixture f;
        // The first question is held; the second answers at once.
        for (FakeCloud *cloud : {&f.h.cloud, &f.h.devCloud}) {
            cloud->onHandler("GET", kSlots, [](const RecordedRequest &r) {
                const QString service = r.query.queryItemValue(QStringLiteral("service"));
                return service == QLatin1String("taglio") ? CloudReply::held(CloudReply::json(Json{{"slots", {"09:00"}}}))
                                                          : CloudReply::json(Json{{"slots", {"10:00"}}});
            });
        }
        ManualBookingState *sheet = f.openSheet();
        sheet->chooseService(QStringLiteral("taglio"));
        QTRY_COMPARE(f.h.cloud.heldCount() + f.h.devCloud.heldCount(), 1);
        sheet->chooseService(QStringLiteral("colore"));
        QTRY_COMPARE(sheet->slotsFace(), QStringLiteral("chips"));
        QCOMPARE(*sheet->slots(), QStringList{QStringLiteral("10:00")});
        f.h.cloud.releaseHeld();
        f.h.devCloud.releaseHeld();
        QTRY_COMPARE(f.h.cloud.heldCount() + f.h.devCloud.heldCount(), 0);
        QTest::qWait(50);
        QCOMPARE(*sheet->slots(), QStringList{QStringLiteral("10:00")});
        f.request->finish(QVariant());
    }

    void dayPickerBounds_data()
    {
        QTest::addColumn<QDate>("chosen");
        QTest::addColumn<QDate>("selected");
        QTest::newRow("today") << QDate(2025, 3, 10) << QDate(2025, 3, 10);
        QTest::newRow("yesterday, the first day") << QDate(2025, 3, 9) << QDate(2025, 3, 9);
        // A chosen day outside the picker's days opens it on the nearest one.
        QTest::newRow("two years ahead") << QDate(2027, 3, 1) << QDate(2026, 3, 10);
        QTest::newRow("last month") << QDate(2025, 2, 1) << QDate(2025, 3, 9);
    }
    void dayPickerBounds()
    {
        QFETCH(QDate, chosen);
        QFETCH(QDate, selected);
        Fixture f;
        ManualBookingState *sheet = f.openSheet();
        sheet->setDay(chosen);
        sheet->chooseDay();
        QTRY_VERIFY(f.dialog());
        auto *picker = f.dialog()->props()["model"].value<QvDatePickerModel *>();
        QVERIFY(picker);
        QCOMPARE(picker->first(), QDate(2025, 3, 9));
        QCOMPARE(picker->last(), QDate(2026, 3, 10));
        QCOMPARE(picker->selected(), selected);
        // Dismissing changes nothing; a picked day is kept.
        f.dialog()->finish(QVariant());
        QTest::qWait(0);
        QCOMPARE(sheet->day(), chosen);
        sheet->chooseDay();
        QTRY_VERIFY(f.dialog());
        f.dialog()->finish(QDate(2025, 3, 20));
        QTRY_COMPARE(sheet->day(), QDate(2025, 3, 20));
        QCOMPARE(sheet->dayText(), QStringLiteral("Giovedì 20 marzo"));
        f.request->finish(QVariant());
    }

    void timeChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("09:30") << "09:30" << true;
        QTest::newRow(" 18:30 , trimmed") << " 18:30 " << true;
        QTest::newRow("00:00") << "00:00" << true;
        QTest::newRow("23:59") << "23:59" << true;
        QTest::newRow("9:30, one-digit hour") << "9:30" << false;
        QTest::newRow("25:99") << "25:99" << false;
        QTest::newRow("24:00") << "24:00" << false;
        QTest::newRow("12:60") << "12:60" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("09.30") << "09.30" << false;
    }
    void timeChecks()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        Fixture f;
        FakeSync &sync = f.scriptedSync();
        sync.answers = {Json{{"outcome", "applied"}, {"number", 1}}};
        f.onSlots(CloudReply::json(Json{{"slots", {"09:00"}}}));
        ManualBookingState *sheet = f.openSheet();
        sheet->chooseService(QStringLiteral("taglio"));
        QTRY_COMPARE(sheet->slotsFace(), QStringLiteral("chips"));
        // A chosen slot is ignored out of hours: the typed time is used.
        sheet->chooseSlot(QStringLiteral("09:00"));
        sheet->setOutOfHours(true);
        f.fill(sheet);
        sheet->setField("freeTime", typed);
        sheet->submit();
        if (!accepted) {
            QCOMPARE(sheet->errorText(), QStringLiteral("Servizio, orario, nome e telefono sono obbligatori"));
            QVERIFY(!sheet->busy());
            QVERIFY(f.ops().isEmpty());
            QVERIFY(f.bookingsStored().isEmpty());
            f.request->finish(QVariant());
            return;
        }
        QTRY_VERIFY(f.sheetClosed());
        QCOMPARE(sync.passes, 1);
        const QList<Json> rows = f.bookingsStored();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(QString::fromStdString(rows[0]["startAt"].get<std::string>()),
                 toIsoUtc(QDateTime(QDate(2025, 3, 10), *bookingTime(typed.trimmed()))));
    }

    void incompleteForms_data()
    {
        QTest::addColumn<bool>("withService");
        QTest::addColumn<bool>("withSlot");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::newRow("no service") << false << false << "Anna" << "333";
        QTest::newRow("no slot") << true << false << "Anna" << "333";
        QTest::newRow("blank name") << true << true << "  " << "333";
        QTest::newRow("blank phone") << true << true << "Anna" << " ";
    }
    void incompleteForms()
    {
        QFETCH(bool, withService);
        QFETCH(bool, withSlot);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        Fixture f;
        f.onSlots(CloudReply::json(Json{{"slots", {"09:00"}}}));
        ManualBookingState *sheet = f.openSheet();
        if (withService) {
            sheet->chooseService(QStringLiteral("taglio"));
            QTRY_COMPARE(sheet->slotsFace(), QStringLiteral("chips"));
        }
        if (withSlot)
            sheet->chooseSlot(QStringLiteral("09:00"));
        sheet->setField("name", name);
        sheet->setField("phone", phone);
        sheet->submit();
        QCOMPARE(sheet->errorText(), QStringLiteral("Servizio, orario, nome e telefono sono obbligatori"));
        QVERIFY(f.ops().isEmpty());
        f.request->finish(QVariant());
    }

    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("answer");  // the cloud's verdict; "null" = none in time
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("applied") << QByteArray(R"({"outcome":"applied","number":7})") << true << "" << "" << 1;
        QTest::newRow("refused with a reason") << QByteArray(R"({"outcome":"rejected","reason":"Orario non disponibile"})")
                                               << false << "Orario non disponibile" << "" << 0;
        QTest::newRow("refused without one") << QByteArray(R"({"outcome":"rejected"})") << false << "Operazione non riuscita."
                                             << "" << 0;
    }
    void outcomes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, closed);
        QFETCH(QString, error);
        QFETCH(QString, snack);
        QFETCH(int, rowsLeft);
        Fixture f;
        FakeSync &sync = f.scriptedSync();
        sync.answers = {Json::parse(answer.toStdString())};
        f.onSlots(CloudReply::json(Json{{"slots", {"09:00"}}}));
        ManualBookingState *sheet = f.openSheet();
        sheet->setDay(QDate(2025, 3, 11));
        sheet->chooseService(QStringLiteral("taglio"));
        QTRY_COMPARE(sheet->slotsFace(), QStringLiteral("chips"));
        sheet->chooseSlot(QStringLiteral("09:00"));
        f.fill(sheet);
        sheet->setField("email", QStringLiteral(" anna@example.it "));
        sheet->submit();
        QVERIFY(sheet->busy());
        // No dismissal while the verdict is awaited.
        f.request->dismiss();
        QVERIFY(!f.sheetClosed());
        if (closed) {
            QTRY_VERIFY(f.sheetClosed());
        } else {
            QTRY_VERIFY(!sheet->busy());
            QCOMPARE(sheet->errorText(), error);
            // Everything typed stays; the sheet may be dismissed again.
            QCOMPARE(sheet->property("name").toString(), QStringLiteral("Anna Rossi"));
            QVERIFY(!f.sheetClosed());
            f.request->dismiss();
            QVERIFY(f.sheetClosed());
        }
        QCOMPARE(f.snacks(), snack.isEmpty() ? QStringList{} : QStringList{snack});
        QCOMPARE(f.bookingsStored().size(), rowsLeft);
        const QList<OutboxOp> sent = f.ops();
        if (rowsLeft == 0)
            QVERIFY(sent.isEmpty());
    }

    // The payload of the create: the chosen service, trimmed texts, force only out of hours.
    void createPayload()
    {
        Fixture f;
        FakeSync &sync = f.scriptedSync();
        Q_UNUSED(sync);  // no verdict: the operation stays queued
        ManualBookingState *sheet = f.openSheet();
        f.onSlots(CloudReply::json(Json{{"slots", {"09:00"}}}));
        sheet->chooseService(QStringLiteral("colore"));
        QTRY_COMPARE(sheet->slotsFace(), QStringLiteral("chips"));
        sheet->setOutOfHours(true);
        sheet->setField("freeTime", QStringLiteral("19:00"));
        f.fill(sheet, " Anna Rossi ", " 333 1 ");
        sheet->setField("note", QStringLiteral(" frangia "));
        sheet->submit();
        QList<OutboxOp> ops;
        QTRY_VERIFY(!(ops = f.ops()).isEmpty());
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type(), QStringLiteral("appuntamento.crea"));
        Json payload = ops[0].payload();
        payload.erase("clientId");
        QCOMPARE_JSON(payload, Json::parse(R"({"serviceId":"colore","date":"2025-03-10","time":"19:00","name":"Anna Rossi",)"
                                           R"("phone":"333 1","note":"frangia","force":true})"));
        // The 8 s wait ends without a verdict: saved on the device.
        QTRY_VERIFY_WITH_TIMEOUT(f.sheetClosed(), 12000);
        QCOMPARE(f.snacks(), QStringList{QStringLiteral("Prenotazione salvata sul dispositivo: si sincronizza appena c'è rete.")});
    }

    // A sheet closed under the wait (a change of site, sign-out) still tells the outcome.
    void closedDuringTheWaitTellsTheOutcome_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("snack");
        QTest::newRow("refused") << QByteArray(R"({"outcome":"rejected","reason":"Giorno pieno"})")
                                 << "Prenotazione di Anna Rossi rifiutata: Giorno pieno";
        QTest::newRow("applied") << QByteArray(R"({"outcome":"applied","number":3})") << "Prenotazione di Anna Rossi salvata.";
    }
    void closedDuringTheWaitTellsTheOutcome()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, snack);
        Fixture f;
        FakeSync &sync = f.scriptedSync();
        sync.answers = {Json::parse(answer.toStdString())};
        f.onSlots(CloudReply::json(Json{{"slots", {"09:00"}}}));
        ManualBookingState *sheet = f.openSheet();
        sheet->chooseService(QStringLiteral("taglio"));
        QTRY_COMPARE(sheet->slotsFace(), QStringLiteral("chips"));
        sheet->setOutOfHours(true);
        sheet->setField("freeTime", QStringLiteral("18:30"));
        f.fill(sheet);
        sheet->submit();
        f.dialogs()->closeAll();
        QVERIFY(f.sheetClosed());
        QTRY_VERIFY(f.snackbar()->showing());
        QCOMPARE(f.snacks(), QStringList{snack});
    }

    // ---- end to end --------------------------------------------------------------------------

    // No internet: the booking is on the device at once, the sheet closes within the wait with
    // the saved-on-the-device line; once the cloud is back the booking goes out and the cloud's
    // row takes the placeholder's place, one card.
    void offlineBookingSyncsWhenTheCloudReturns()
    {
        Fixture f;
        const QString ops = QStringLiteral("/api/me/sites/aurora/sync/ops");
        // The harness's pull route, answered from now on by this test.
        const QString pull = QStringLiteral("/api/me/sites/*/sync");
        for (FakeCloud *cloud : {&f.h.cloud, &f.h.devCloud}) {
            cloud->on("POST", ops, CloudReply::dropped());
            cloud->on("GET", kSlots, CloudReply::dropped());
        }
        ManualBookingState *sheet = f.openSheet();
        sheet->setDay(QDate(2025, 3, 11));
        sheet->chooseService(QStringLiteral("taglio"));
        QTRY_COMPARE(sheet->slotsFace(), QStringLiteral("chips"));  // from the device
        sheet->chooseSlot(QStringLiteral("10:00"));
        f.fill(sheet);
        QElapsedTimer waited;
        waited.start();
        sheet->submit();
        // On the agenda before any answer: confirmed, taken by hand.
        QTRY_COMPARE(f.agenda->items()->count(), 2);
        const KeyedListModel::Row card = f.agenda->items()->rows().at(1);
        QCOMPARE(card["statusLabel"].toString(), QStringLiteral("Confermata"));
        QVERIFY(card["manual"].toBool());
        QCOMPARE(card["time"].toString(), QStringLiteral("10:00"));
        QVERIFY(!f.sheetClosed());
        QTRY_VERIFY_WITH_TIMEOUT(f.sheetClosed(), 12000);
        QVERIFY(waited.elapsed() < 8000 + 1500);
        QCOMPARE(f.snacks(), QStringList{QStringLiteral("Prenotazione salvata sul dispositivo: si sincronizza appena c'è rete.")});
        const QString clientId = card["bookingId"].toString();
        QCOMPARE(f.ops().size(), 1);

        // The cloud is back: it applies the operation and its pull brings its own row.
        Json cloudRow = bookingRow("bk-900", 1, 10, "confirmed", Json{{"source", "manual"}, {"name", "Anna Rossi"}});
        cloudRow["clientId"] = clientId.toStdString();
        cloudRow["endAt"] = romeAt(1, 10, 30);
        for (FakeCloud *cloud : {&f.h.cloud, &f.h.devCloud}) {
            cloud->onHandler("POST", ops, [](const RecordedRequest &r) { return CloudReply::json(resultsFor(r.json())); });
            const Json pulled{{"bookings", {{"changed", Json::array({cloudRow})}, {"ids", Json::array({"bk-900"})}}}, {"cursor", "c-2"}};
            cloud->onHandler("GET", pull, [pulled](const RecordedRequest &) { return CloudReply::json(pulled); });
        }
        // A pass that began while the cloud was away ends first; the next one reaches it.
        std::shared_ptr<SyncEngine> engine = f.h.c.read(syncEngineProvider);
        await(engine->sync(kSalon));
        f.agenda->reload();
        await(engine->sync(kSalon));
        QTRY_VERIFY(f.ops().isEmpty());
        QTRY_COMPARE(f.agenda->items()->rows().at(1)["bookingId"].toString(), QStringLiteral("bk-900"));
        QCOMPARE(f.agenda->items()->count(), 2);
        QCOMPARE(f.bookingsStored().size(), 1);
    }

    // ---- QML ---------------------------------------------------------------------------------

    void sheetLoads_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("outOfHours");
        QTest::newRow("desktop, slots") << 1280 << false;
        QTest::newRow("phone, out of hours") << 390 << true;
    }
    void sheetLoads()
    {
        QFETCH(int, width);
        QFETCH(bool, outOfHours);
        Fixture f;
        f.onSlots(CloudReply::json(Json{{"slots", {"09:00", "09:30"}}}));
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QObject *frame = f.loadDialogHost(qml);
        QVERIFY2(frame, qPrintable(qml.errorString()));
        ManualBookingState *sheet = f.openSheet();
        auto *root = qobject_cast<QQuickItem *>(frame);
        QTRY_VERIFY(itemNamed(root, "manualBookingSheet"));
        sheet->chooseService(QStringLiteral("taglio"));
        QTRY_VERIFY(itemNamed(root, "slot_09:30"));
        sheet->setOutOfHours(outOfHours);
        QTRY_COMPARE(itemNamed(root, "freeTime")->isVisible(), outOfHours);
        QCOMPARE(itemNamed(root, "slotChips")->isVisible(), !outOfHours);
        sheet->submit();
        QTRY_VERIFY(itemNamed(root, "formError")->isVisible());
        f.request->finish(QVariant());
        QTRY_VERIFY(!itemNamed(root, "manualBookingSheet"));
    }
};

QTEST_MAIN(TestManualBooking)
#include "tst_manual_booking.moc"
