// Booking and reservation records, their status colours and labels, and the booking rules'
// round trip.
#include "models/booking.h"
#include "models/reservation.h"

#include "../local_time.h"
#include "../record_fields.h"

#include <QTest>

using namespace qv;
using qv::test::local;
using qv::test::parsed;

namespace {

const QVariant null;

const QByteArray booking = R"({"id":"b1","startAt":"2024-01-15T09:00:00Z","endAt":"2024-01-15T09:30:00Z")";

}  // namespace

class TestBookingRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusUi_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<uint>("bookingColor");
        QTest::addColumn<QString>("bookingLabel");
        QTest::addColumn<uint>("reservationColor");
        QTest::addColumn<QString>("reservationLabel");
        QTest::newRow("pending") << "pending" << 0xFFF0B114u << "Da confermare" << 0xFFF0B114u << "Da confermare";
        QTest::newRow("waitlisted") << "waitlisted" << 0xFF57607Eu << "waitlisted" << 0xFFF0B114u << "Lista d'attesa";
        QTest::newRow("confirmed") << "confirmed" << 0xFF1D6B34u << "Confermata" << 0xFF1D6B34u << "Confermata";
        QTest::newRow("cancelled_customer") << "cancelled_customer" << 0xFFC93A32u << "Disdetta dal cliente" << 0xFFC93A32u
                                            << "Disdetta dal cliente";
        QTest::newRow("cancelled_owner") << "cancelled_owner" << 0xFFC93A32u << "Annullata" << 0xFFC93A32u << "Annullata";
        QTest::newRow("completed") << "completed" << 0xFF57607Eu << "Completata" << 0xFF57607Eu << "Arrivati";
        QTest::newRow("no_show") << "no_show" << 0xFFC93A32u << "Non presentato" << 0xFFC93A32u << "Non presentato";
        QTest::newRow("other case is another word") << "Pending" << 0xFF57607Eu << "Pending" << 0xFF57607Eu << "Pending";
        QTest::newRow("unknown word") << "sospesa" << 0xFF57607Eu << "sospesa" << 0xFF57607Eu << "sospesa";
    }
    void statusUi()
    {
        QFETCH(QString, status);
        QFETCH(uint, bookingColor);
        QFETCH(QString, bookingLabel);
        QFETCH(uint, reservationColor);
        QFETCH(QString, reservationLabel);
        QCOMPARE(bookingStatusUi(status), StatusUi(bookingColor, bookingLabel));
        QCOMPARE(reservationStatusUi(status), StatusUi(reservationColor, reservationLabel));
    }

    void bookingRow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("required only: defaults")
            << QByteArray(booking + "}")
            << QVariantMap{{"id", "b1"},
                           {"startAt", local(2024, 1, 15, 10, 0)},
                           {"endAt", local(2024, 1, 15, 10, 30)},
                           {"name", ""},
                           {"phone", ""},
                           {"email", null},
                           {"note", null},
                           {"status", "pending"},
                           {"source", "site"},
                           {"serviceName", ""},
                           {"durationMin", 0},
                           {"isOpen", true},
                           {"statusUi", QVariant::fromValue(StatusUi(0xFFF0B114, "Da confermare"))}};
        QTest::newRow("full") << QByteArray(booking + R"(,"name":"Anna","phone":"333","email":"a@b.it","note":"prima volta",
                          "internalNote":"vip","status":"confirmed","source":"manual",
                          "service":{"name":"Taglio","durationMin":45.8}})")
                              << QVariantMap{{"name", "Anna"},          {"phone", "333"},        {"email", "a@b.it"},
                                             {"note", "prima volta"},   {"status", "confirmed"}, {"source", "manual"},
                                             {"serviceName", "Taglio"}, {"durationMin", 45},     {"isOpen", true}};
        QTest::newRow("closed status") << QByteArray(booking + R"(,"status":"no_show"})") << QVariantMap{{"isOpen", false}};
        QTest::newRow("unknown source stays")
            << QByteArray(booking + R"(,"source":"telefono"})") << QVariantMap{{"source", "telefono"}};
    }
    void bookingRow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        const auto row = BookingRow::fromJson(parsed(json));
        QCOMPARE_FIELDS(row, fields);
        QCOMPARE(row.startAt().timeSpec(), Qt::LocalTime);
    }

    void bookingRowFails_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no endAt") << QByteArray(R"({"id":"b","startAt":"2024-01-15T09:00:00Z"})");
        QTest::newRow("endAt not ISO") << QByteArray(R"({"id":"b","startAt":"2024-01-15T09:00:00Z","endAt":"15/01/2024"})");
        QTest::newRow("no id") << QByteArray(R"({"startAt":"2024-01-15T09:00:00Z","endAt":"2024-01-15T09:30:00Z"})");
        QTest::newRow("null id") << QByteArray(R"({"id":null,"startAt":"2024-01-15T09:00:00Z","endAt":"2024-01-15T09:30:00Z"})");
        QTest::newRow("service a text") << QByteArray(booking + R"(,"service":"Taglio"})");
        QTest::newRow("email a number") << QByteArray(booking + R"(,"email":5})");
        QTest::newRow("internalNote a list") << QByteArray(booking + R"(,"internalNote":[]})");
        QTest::newRow("id a number") << QByteArray(
            R"({"id":12,"startAt":"2024-01-15T09:00:00Z","endAt":"2024-01-15T09:30:00Z"})");
    }
    void bookingRowFails()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, BookingRow::fromJson(parsed(json)));
    }

    void pastLooksAtEndForBookingsAndStartForReservations()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        auto iso = [](const QDateTime &t) { return toStd(t.toUTC().toString(Qt::ISODateWithMs)); };
        const auto running =
            BookingRow::fromJson(Json{{"id", "b"}, {"startAt", iso(now.addSecs(-3600))}, {"endAt", iso(now.addSecs(600))}});
        QVERIFY(!running.isPast(now));
        const auto ended =
            BookingRow::fromJson(Json{{"id", "b"}, {"startAt", iso(now.addSecs(-3600))}, {"endAt", iso(now.addSecs(-1))}});
        QVERIFY(ended.isPast(now));
        const auto started =
            ReservationRow::fromJson(Json{{"id", "r"}, {"startAt", iso(now.addSecs(-60))}, {"endAt", iso(now.addSecs(5400))}});
        QVERIFY(started.isPast(now));
        const auto coming =
            ReservationRow::fromJson(Json{{"id", "r"}, {"startAt", iso(now.addSecs(60))}, {"endAt", iso(now.addSecs(5400))}});
        QVERIFY(!coming.isPast(now));
    }

    void reservationRow_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariantMap>("fields");
        const QByteArray base = R"({"id":"r1","startAt":"2024-07-01T18:30:00Z","endAt":"2024-07-01T20:30:00Z")";
        QTest::newRow("defaults") << QByteArray(base + "}")
                                  << QVariantMap{{"id", "r1"},          {"startAt", local(2024, 7, 1, 20, 30)},
                                                 {"partySize", 1},      {"serviceLabel", ""},
                                                 {"areaLabel", null},   {"name", ""},
                                                 {"phone", ""},         {"note", null},
                                                 {"status", "pending"}, {"source", "site"},
                                                 {"isOpen", true},      {"isPending", true}};
        QTest::newRow("full, ignored keys read")
            << QByteArray(base + R"(,"partySize":4.6,"serviceLabel":"Cena","areaLabel":"Veranda","name":"Rossi",
                          "phone":"06","note":"seggiolone","status":"confirmed","source":"manual","serviceId":"s",
                          "areaId":"a","email":"r@x.it","internalNote":"habitué"})")
            << QVariantMap{{"partySize", 4}, {"serviceLabel", "Cena"}, {"areaLabel", "Veranda"}, {"name", "Rossi"},
                           {"phone", "06"},  {"note", "seggiolone"},   {"status", "confirmed"},  {"source", "manual"},
                           {"isOpen", true}, {"isPending", false}};
        QTest::newRow("waitlisted") << QByteArray(base + R"(,"status":"waitlisted"})")
                                    << QVariantMap{{"isOpen", true},
                                                   {"isPending", true},
                                                   {"statusUi", QVariant::fromValue(StatusUi(0xFFF0B114, "Lista d'attesa"))}};
        QTest::newRow("completed") << QByteArray(base + R"(,"status":"completed"})")
                                   << QVariantMap{{"isOpen", false}, {"isPending", false}};
    }
    void reservationRow()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariantMap, fields);
        QCOMPARE_FIELDS(ReservationRow::fromJson(parsed(json)), fields);
    }

    void reservationRowFails()
    {
        for (const char *bad :
             {R"({"id":"r","startAt":"2024-07-01T18:30:00Z"})", R"({"id":"r","startAt":"2024-07-01T18:30:00Z","endAt":"domani"})",
              R"({"id":"r","startAt":"2024-07-01T18:30:00Z","endAt":"2024-07-01T20:30:00Z","areaId":3})",
              R"({"id":"r","startAt":"2024-07-01T18:30:00Z","endAt":"2024-07-01T20:30:00Z","partySize":"4"})",
              R"({"id":7,"startAt":"2024-07-01T18:30:00Z","endAt":"2024-07-01T20:30:00Z"})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, ReservationRow::fromJson(parsed(bad)));
    }

    // Every ISO-8601 form reads, and a local time the clock skips is never an invalid value.
    void timesWithoutZone()
    {
        const auto b =
            BookingRow::fromJson(parsed(R"({"id":"b","startAt":"2025-03-03T10:00:00","endAt":"2025-03-03 10:30:00.1234567"})"));
        QCOMPARE(b.startAt(), QDateTime(QDate(2025, 3, 3), QTime(10, 0), Qt::LocalTime));
        QCOMPARE(b.endAt(), QDateTime(QDate(2025, 3, 3), QTime(10, 30, 0, 123), Qt::LocalTime));
        const auto day = BookingRow::fromJson(parsed(R"({"id":"b","startAt":"2025-03-03","endAt":"2025-03-04"})"));
        QCOMPARE(day.startAt(), QDate(2025, 3, 3).startOfDay(Qt::LocalTime));

        const auto c =
            BookingClosure::fromJson(parsed(R"({"id":"c","startDate":"2024-03-31T02:30","endDate":"2024-03-31T02:45:00"})"));
        QVERIFY(c.startDate().isValid());
        QVERIFY(c.endDate().isValid());
        QCOMPARE(c.startDate(), QDateTime(QDate(2024, 3, 31), QTime(3, 30), Qt::LocalTime));  // moved past the gap
        QVERIFY(c.covers(QDate(2024, 3, 31)));
        QVERIFY(!c.covers(QDate(2024, 3, 30)));
    }

    void views()
    {
        const auto agenda = AgendaView::fromJson(parsed("{\"bookings\":[" + booking + "}],\"pendingCount\":3.9}"));
        QCOMPARE(agenda.bookings().size(), 1);
        QCOMPARE(agenda.pendingCount(), 3);
        QCOMPARE(AgendaView::fromJson(parsed("{}")).bookings().size(), 0);
        // One bad element fails the whole view; non-objects are not skipped here.
        QVERIFY_THROWS_EXCEPTION(FormatError, AgendaView::fromJson(parsed("{\"bookings\":[" + booking + "},3]}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, AgendaView::fromJson(parsed(R"({"bookings":[{"id":"x"}]})")));

        const auto reservations = ReservationAgendaView::fromJson(parsed(R"({"pendingCount":2,"waitlistCount":1.5,
            "reservations":[{"id":"r","startAt":"2024-07-01T18:30:00Z","endAt":"2024-07-01T20:30:00Z"}]})"));
        QCOMPARE_FIELDS(reservations, (QVariantMap{{"pendingCount", 2}, {"waitlistCount", 1}}));
        QCOMPARE(reservations.reservations().size(), 1);
        QVERIFY_THROWS_EXCEPTION(FormatError, ReservationAgendaView::fromJson(parsed(R"({"reservations":["r"]})")));
    }

    void settingsDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("nulls") << QByteArray(R"({"slotMinutes":null,"weekly":null,"recipients":null,"autoConfirm":null})");
    }
    void settingsDefaults()
    {
        QFETCH(QByteArray, json);
        const auto s = BookingSettings::fromJson(parsed(json));
        QCOMPARE(s.toJson().dump(),
                 std::string(R"({"slotMinutes":30,"capacity":1,"weekly":{},"autoConfirm":true,)"
                             R"("minNoticeHours":2,"maxAdvanceDays":60,"cancelMinNoticeHours":24,)"
                             R"("reminderHoursBefore":24,"recipients":[],"emailRequired":false})"));
    }

    void settingsRoundTrip()
    {
        // Keys in another order, numbers as floats, days in their own order: written back in the
        // fixed key order, integers as integers, days as they came.
        const auto s = BookingSettings::fromJson(parsed(R"({"emailRequired":true,"recipients":["a@b.it"],
            "weekly":{"sun":[],"mon":null,"tue":[{"from":"09:00"}],"fri":[{"from":"09:00","to":"13:00"},{"from":"15:00","to":"19:00"}]},
            "slotMinutes":45.0,"capacity":2.7,"autoConfirm":false,"minNoticeHours":1,"maxAdvanceDays":90,
            "cancelMinNoticeHours":12,"reminderHoursBefore":6,"unknown":1})"));
        QCOMPARE(s.weekly().size(), 4);
        QCOMPARE(rangesOf(s.weekly(), "mon"), QList<TimeRange>());
        QCOMPARE(rangesOf(s.weekly(), "tue"), QList<TimeRange>{TimeRange("09:00", "")});
        QCOMPARE(rangesOf(s.weekly(), "wed"), QList<TimeRange>());
        QCOMPARE(s.toJson().dump(),
                 std::string(R"({"slotMinutes":45,"capacity":2,"weekly":{"sun":[],"mon":[],"tue":[{"from":"09:00","to":""}],)"
                             R"("fri":[{"from":"09:00","to":"13:00"},{"from":"15:00","to":"19:00"}]},"autoConfirm":false,)"
                             R"("minNoticeHours":1,"maxAdvanceDays":90,"cancelMinNoticeHours":12,"reminderHoursBefore":6,)"
                             R"("recipients":["a@b.it"],"emailRequired":true})"));
        QCOMPARE(BookingSettings::fromJson(s.toJson()).toJson().dump(), s.toJson().dump());
    }

    void settingsCopyWith()
    {
        const auto s = BookingSettings::fromJson(parsed(R"({"recipients":["a@b.it"],"emailRequired":true,
            "cancelMinNoticeHours":12,"weekly":{"mon":[{"from":"09:00","to":"12:00"}]}})"));
        const auto slot = s.copyWith({.slotMinutes = 45});
        Json expected = s.toJson();
        expected["slotMinutes"] = 45;
        QCOMPARE(slot.toJson().dump(), expected.dump());

        const auto all = s.copyWith({.autoConfirm = false,
                                     .capacity = 3,
                                     .maxAdvanceDays = 10,
                                     .minNoticeHours = 0,
                                     .reminderHoursBefore = 1,
                                     .slotMinutes = 15,
                                     .weekly = WeeklyHours{}});
        QCOMPARE(all.toJson().dump(),
                 std::string(R"({"slotMinutes":15,"capacity":3,"weekly":{},"autoConfirm":false,"minNoticeHours":0,)"
                             R"("maxAdvanceDays":10,"cancelMinNoticeHours":12,"reminderHoursBefore":1,)"
                             R"("recipients":["a@b.it"],"emailRequired":true})"));
    }

    void settingsWrongTypes()
    {
        for (const char *bad : {R"("x")", R"({"weekly":[]})", R"({"weekly":{"mon":{}}})", R"({"weekly":{"mon":["09:00"]}})",
                                R"({"recipients":["a",1]})", R"({"autoConfirm":"si"})", R"({"slotMinutes":"30"})",
                                R"({"weekly":{"mon":[{"from":9}]}})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, BookingSettings::fromJson(parsed(bad)));
    }

    void closures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("one day") << QByteArray(R"({"id":"c","startDate":"2024-08-15","endDate":"2024-08-15"})")
                                 << QDate(2024, 8, 15) << QDate(2024, 8, 15);
        QTest::newRow("a week") << QByteArray(R"({"id":"c","startDate":"2024-08-10","endDate":"2024-08-17","note":"ferie"})")
                                << QDate(2024, 8, 10) << QDate(2024, 8, 17);
        QTest::newRow("timestamps") << QByteArray(
                                           R"({"id":"c","startDate":"2024-08-09T22:00:00Z","endDate":"2024-08-10T21:59:00Z"})")
                                    << QDate(2024, 8, 10) << QDate(2024, 8, 10);
    }
    void closures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const auto c = BookingClosure::fromJson(parsed(json));
        QCOMPARE(c.startDate(), first.startOfDay(Qt::LocalTime));
        QVERIFY(c.covers(first));
        QVERIFY(c.covers(last));
        QVERIFY(!c.covers(first.addDays(-1)));
        QVERIFY(!c.covers(last.addDays(1)));
    }

    void closureFails()
    {
        for (const char *bad : {R"({"id":"c","startDate":"2024-08-15"})", R"({"startDate":"2024-08-15","endDate":"2024-08-15"})",
                                R"({"id":"c","startDate":"15 agosto","endDate":"2024-08-15"})",
                                R"({"id":"c","startDate":"2024-02-30","endDate":"2024-08-15"})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, BookingClosure::fromJson(parsed(bad)));
    }

    void configView()
    {
        const auto v = BookingConfigView::fromJson(parsed(R"({"active":true,
            "services":[{"id":"s1","name":"Taglio","priceCents":2500.5},{"id":"s2","durationMin":60,"active":false,"description":"lungo"}],
            "closures":[{"id":"c","startDate":"2024-08-15","endDate":"2024-08-15"}],
            "team":[{"id":"m1","name":"Gio","serviceIds":["s1"],"weekly":null},{"id":"m2","weekly":{}},
                    {"id":"m3","weekly":{"mon":[{"from":"10:00","to":"18:00"}]},"active":false}],
            "config":{"slotMinutes":15}})"));
        QVERIFY(v.active());
        QCOMPARE_FIELDS(v.services()[0],
                        (QVariantMap{{"id", "s1"},
                                     {"name", "Taglio"},
                                     {"description", null},
                                     {"durationMin", 30},
                                     {"priceCents", 2500},
                                     {"active", true}}));
        QCOMPARE_FIELDS(v.services()[1],
                        (QVariantMap{{"durationMin", 60}, {"active", false}, {"description", "lungo"}, {"priceCents", null}}));
        QCOMPARE(v.closures().size(), 1);
        QCOMPARE_FIELDS(v.team()[0], (QVariantMap{{"name", "Gio"}, {"serviceIds", QStringList{"s1"}}, {"hasOwnHours", false}}));
        QVERIFY(v.team()[1].weekly() && v.team()[1].weekly()->isEmpty());  // own hours, every day closed
        QCOMPARE(rangesOf(*v.team()[2].weekly(), "mon"), QList<TimeRange>{TimeRange("10:00", "18:00")});
        QCOMPARE_FIELDS(v.team()[2], (QVariantMap{{"active", false}, {"serviceIds", QStringList()}}));
        QCOMPARE(v.config().slotMinutes(), 15);

        const auto empty = BookingConfigView::fromJson(parsed("{}"));
        QVERIFY(!empty.active());
        QCOMPARE(empty.config().toJson().dump(), BookingSettings::fromJson(Json()).toJson().dump());

        for (const char *bad :
             {R"({"services":[{"name":"x"}]})", R"({"team":[{"id":"m","serviceIds":[1]}]})",
              R"({"team":[{"id":"m","weekly":[]}]})", R"({"closures":[7]})", R"({"config":[]})", R"({"active":"si"})"})
            QVERIFY_THROWS_EXCEPTION(FormatError, BookingConfigView::fromJson(parsed(bad)));
    }
};

QTEST_GUILESS_MAIN(TestBookingRecords)
#include "tst_booking_records.moc"
