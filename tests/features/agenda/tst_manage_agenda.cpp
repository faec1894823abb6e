// "Gestione agenda": the tabs from the device's copy of the setup; the service, staff and rules
// writes as the cloud receives them (a cleared price as null, a member back to the site's
// hours as "weekly": null, the default weekly hours), an unreadable price refused before
// anything is sent, one write at a time on every sheet, the counters' bounds, the time
// pickers seeded from stored times held within a day; and every page and sheet in QML.

#include <QQuickItem>
#include <QTest>

#include "agenda_fixture.h"
#include "core/qv_pickers.h"
#include "core/theme.h"
#include "features/agenda/manage_agenda_page.h"
#include "features/agenda/manual_booking_sheet.h"
#include "features/agenda/agenda_tab.h"
#include "json_compare.h"
#include "qml_test.h"
#include "state/booking_sources.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kBooking = QStringLiteral("/api/me/sites/aurora/booking");

Json range(const char *from, const char *to) { return Json{{"from", from}, {"to", to}}; }

Json salonConfig(qint64 capacity = 0)
{
    return Json{{"prenotazioni",
                 {{"slotMinutes", 45},
                  {"capacity", capacity},
                  {"weekly", {{"mon", Json::array({range("09:00", "13:00")})}, {"tue", Json::array({range("24:00", "09:75")})}}},
                  {"autoConfirm", false},
                  {"minNoticeHours", 1},
                  {"maxAdvanceDays", 1},
                  {"cancelMinNoticeHours", 12},
                  {"reminderHoursBefore", 1},
                  {"recipients", Json::array({"salone@aurora.example"})},
                  {"emailRequired", true}}}};
}

Json salonCatalog()
{
    return Json{
        {"bookingServices",
         Json::array({{{"id", "taglio"}, {"name", "Taglio donna"}, {"description", "Shampoo e taglio"}, {"durationMin", 45}, {"priceCents", 3500}, {"active", true}},
                      {{"id", "breve"}, {"name", "Frangia"}, {"durationMin", 7}, {"active", true}},
                      {{"id", "lungo"}, {"name", "Sposa"}, {"durationMin", 300}, {"priceCents", 25000}, {"active", true}},
                      {{"id", "spento"}, {"name", "Permanente"}, {"durationMin", 60}, {"active", false}}})},
        {"team",
         Json::array({{{"id", "giulia"}, {"name", "Giulia"}, {"active", true}, {"serviceIds", Json::array()}, {"weekly", nullptr}},
                      {{"id", "marco"},
                       {"name", "Marco"},
                       {"active", true},
                       {"serviceIds", Json::array({"lungo", "taglio"})},
                       {"weekly", {{"mon", Json::array({range("10:00", "18:00")})}}}},
                      {{"id", "ex"}, {"name", "élodie"}, {"active", false}, {"serviceIds", Json::array({"sparito"})}},
                      {{"id", "anon"}, {"name", ""}, {"active", true}}})},
        {"closures", Json::array()}};
}

Json defaultWeeklyJson()
{
    const Json day = Json::array({range("09:00", "13:00"), range("15:00", "19:00")});
    return Json{{"mon", day}, {"tue", day}, {"wed", day}, {"thu", day}, {"fri", day}, {"sat", Json::array({range("09:00", "13:00")})}};
}

class Fixture : public AgendaFixture {
public:
    Fixture()
    {
        put("config", salonConfig());
        put("catalog", salonCatalog());
    }
    ~Fixture()
    {
        dialogs()->closeAll();
        // Every write answered: no coroutine is left waiting.
        if (!QTest::qWaitFor([&] { return held() == 0; }, 5000))
            qWarning("a write was left unanswered");
    }
    void onCloud(const QByteArray &method, const QString &path, const CloudReply &reply)
    {
        AgendaFixture::onCloud(method, kBooking + path, reply);
    }
    QList<RecordedRequest> sent(const QByteArray &method, const QString &path) { return AgendaFixture::sent(method, kBooking + path); }
    int held() { return h.cloud.heldCount() + h.devCloud.heldCount(); }
    // Every write the management sent.
    int writes()
    {
        int n = 0;
        for (const FakeCloud *cloud : {&h.cloud, &h.devCloud})
            for (const RecordedRequest &r : cloud->requests())
                if (r.path.startsWith(kBooking) && r.method != "GET")
                    ++n;
        return n;
    }
    void releaseHeld()
    {
        h.cloud.releaseHeld();
        h.devCloud.releaseHeld();
    }
    ManageAgendaPageState *openPage()
    {
        page = std::make_unique<ManageAgendaPageState>(h.c, salonSite());
        if (!QTest::qWaitFor([&] { return page->hasValue(); }, 10000))
            qWarning("the setup did not come in time");
        return page.get();
    }
    ServiceSheetState *openService(const char *id)
    {
        openPage()->openService(QString::fromLatin1(id));
        return takeSheet<ServiceSheetState>();
    }
    StaffSheetState *openStaff(const char *id)
    {
        openPage()->openStaff(QString::fromLatin1(id));
        return takeSheet<StaffSheetState>();
    }

    std::unique_ptr<ManageAgendaPageState> page;
};

QVariantMap counter(HoursTabState *tab, const QString &key)
{
    for (const QVariant &v : tab->counters())
        if (v.toMap().value(QStringLiteral("key")).toString() == key)
            return v.toMap();
    return {};
}

// Edit steps of a sheet, as the QML would send them: "name=…", "price=…", "desc=…",
// "slider=…", "active=0|1", "chip=id", "own=0|1", "fascia=day", "drop=day/index".
void apply(QObject *sheet, WeeklyEditorState *editor, const QStringList &steps)
{
    for (const QString &step : steps) {
        const QString key = step.section(QLatin1Char('='), 0, 0);
        const QString value = step.section(QLatin1Char('='), 1);
        if (key == QLatin1String("name"))
            sheet->setProperty("name", value);
        else if (key == QLatin1String("price"))
            sheet->setProperty("priceText", value);
        else if (key == QLatin1String("desc"))
            sheet->setProperty("description", value);
        else if (key == QLatin1String("slider"))
            sheet->setProperty("sliderValue", value.toDouble());
        else if (key == QLatin1String("active"))
            sheet->setProperty("active", value == QLatin1String("1"));
        else if (key == QLatin1String("chip"))
            QMetaObject::invokeMethod(sheet, "toggleService", Q_ARG(QString, value));
        else if (key == QLatin1String("own"))
            sheet->setProperty("ownHours", value == QLatin1String("1"));
        else if (key == QLatin1String("fascia"))
            editor->addRange(value);
        else if (key == QLatin1String("drop"))
            editor->removeRange(value.section(QLatin1Char('/'), 0, 0), value.section(QLatin1Char('/'), 1).toInt());
        else
            qFatal("unknown step %s", qPrintable(step));
    }
}

}  // namespace

class TestManageAgenda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseEuroReads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents");  // -1: nothing
        QTest::newRow("whole euros") << "25" << qint64(2500);
        QTest::newRow("decimal comma") << "12,5" << qint64(1250);
        QTest::newRow("decimal point, spaces") << " 7.50 " << qint64(750);
        QTest::newRow("half a cent rounds up") << "0,125" << qint64(13);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("blank") << "   " << qint64(-1);
        QTest::newRow("thousands separator") << "1.250,00" << qint64(-1);
        QTest::newRow("letter O for zero") << "12,5O" << qint64(-1);
        QTest::newRow("nan") << "nan" << qint64(-1);
        QTest::newRow("inf") << "inf" << qint64(-1);
        QTest::newRow("beyond the cents range") << "1e30" << qint64(-1);
        QTest::newRow("words") << "gratis" << qint64(-1);
    }
    void parseEuroReads()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const std::optional<qint64> read = parseEuro(text);
        if (cents < 0)
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
        else
            QCOMPARE(read, std::optional<qint64>(cents));
    }

    void tabsShowTheSetup()
    {
        Fixture f;
        ManageAgendaPageState *page = f.openPage();
        QCOMPARE(fieldOf(page->services(), "title"), (QStringList{"Taglio donna", "Frangia", "Sposa", "Permanente"}));
        const QString nbsp = QString(QChar(0x00A0)) + QChar(0x20AC);
        QCOMPARE(fieldOf(page->services(), "subtitle"),
                 (QStringList{"45 min · 35,00" + nbsp, "7 min", "300 min · 250,00" + nbsp, "60 min · disattivato"}));
        QCOMPARE(fieldOf(page->team(), "subtitle"),
                 (QStringList{"Tutti i servizi", "Taglio donna, Sposa · orari personalizzati",
                              // Limited to a service that is gone: every service.
                              "Tutti i servizi · non attivo", "Tutti i servizi"}));
        QCOMPARE(fieldOf(page->team(), "initial"), (QStringList{"G", "M", "É", "?"}));
        QCOMPARE(page->team()[0].toMap()["avatarFill"].value<QColor>(), QColor::fromRgba(palette::pale));
        QCOMPARE(page->team()[2].toMap()["avatarFill"].value<QColor>(), QColor::fromRgba(palette::cream));
        QVERIFY(page->hours());
        QCOMPARE(page->tabs(), (QStringList{"Servizi", "Team", "Orari"}));
    }

    void failedSetupSaysWhy()
    {
        LocalFirstHarness f;
        QTemporaryDir dir;
        breakStore(f, dir);
        ManageAgendaPageState page(f.h.c, salonSite());
        QTRY_VERIFY(!page.errorText().isEmpty());
        QVERIFY(!page.loading());
        QVERIFY(!page.hasValue());
        QVERIFY(!page.hours());
        QVERIFY(page.services().isEmpty());
    }

    void sheetSends_data()
    {
        QTest::addColumn<QString>("kind");  // "service" or "member"
        QTest::addColumn<QString>("id");  // empty: a new one
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("service: new, price 25, no description key") << "service"
            << "" << QStringList{"name=  Colore ", "price=25", "desc=  "} << QByteArray("POST") << "/services"
            << QByteArray(R"({"name":"Colore","durationMin":30,"priceCents":2500})");
        QTest::newRow("service: new, no price, description trimmed") << "service"
            << "" << QStringList{"name=Piega", "desc= Con phon ", "slider=33"} << QByteArray("POST") << "/services"
            << QByteArray(R"({"name":"Piega","durationMin":35,"description":"Con phon"})");
        QTest::newRow("service: existing, price cleared sends null, empty description sends \"\"") << "service"
            << "taglio" << QStringList{"price= ", "desc="} << QByteArray("PUT") << "/services/taglio"
            << QByteArray(R"({"name":"Taglio donna","description":"","durationMin":45,"priceCents":null,"active":true})");
        QTest::newRow("service: existing 7 minutes, slider untouched") << "service"
            << "breve" << QStringList{"price=12,5", "active=0"} << QByteArray("PUT") << "/services/breve"
            << QByteArray(R"({"name":"Frangia","description":"","durationMin":7,"priceCents":1250,"active":false})");
        QTest::newRow("service: existing beyond 240 minutes keeps its length") << "service"
            << "lungo" << QStringList{} << QByteArray("PUT") << "/services/lungo"
            << QByteArray(R"({"name":"Sposa","description":"","durationMin":300,"priceCents":25000,"active":true})");
        QTest::newRow("service: existing 7 minutes, slider moved") << "service"
            << "breve" << QStringList{"slider=12"} << QByteArray("PUT") << "/services/breve"
            << QByteArray(R"({"name":"Frangia","description":"","durationMin":10,"priceCents":null,"active":true})");
        const QByteArray def = QByteArray::fromStdString(defaultWeeklyJson().dump());
        QTest::newRow("member: new, own hours untouched: the default week") << "member"
            << "" << QStringList{"name=  Anna ", "chip=spento", "chip=taglio", "own=1"} << QByteArray("POST") << "/staff"
            << QByteArray(R"({"name":"Anna","serviceIds":["spento","taglio"],"weekly":)" + def + "}");
        QTest::newRow("member: new, no services, site's hours") << "member"
            << "" << QStringList{"name=Anna", "chip=taglio", "chip=taglio"} << QByteArray("POST") << "/staff"
            << QByteArray(R"({"name":"Anna","serviceIds":[]})");
        QTest::newRow("member: own hours off: weekly null") << "member"
            << "marco" << QStringList{"own=0"} << QByteArray("PUT") << "/staff/marco"
            << QByteArray(R"({"name":"Marco","active":true,"serviceIds":["lungo","taglio"],"weekly":null})");
        QTest::newRow("member: stored ids first, added ones after") << "member"
            << "marco" << QStringList{"chip=breve", "chip=lungo", "chip=spento", "active=0"} << QByteArray("PUT") << "/staff/marco"
            << QByteArray(R"({"name":"Marco","active":false,"serviceIds":["taglio","breve","spento"],"weekly":{"mon":[{"from":"10:00","to":"18:00"}]}})");
        QTest::newRow("member: own hours on, a range added on Sunday") << "member"
            << "giulia" << QStringList{"own=1", "fascia=sun"} << QByteArray("PUT") << "/staff/giulia"
            << QByteArray(R"({"name":"Giulia","active":true,"serviceIds":[],"weekly":)" +
                          QByteArray::fromStdString([] {
                              Json w = defaultWeeklyJson();
                              w["sun"] = Json::array({range("09:00", "13:00")});
                              return w.dump();
                          }()) +
                          "}");
        QTest::newRow("member: switched off and on again: the sheet's ranges") << "member"
            << "marco" << QStringList{"drop=mon/0", "fascia=tue", "own=0", "own=1"} << QByteArray("PUT") << "/staff/marco"
            << QByteArray(R"({"name":"Marco","active":true,"serviceIds":["lungo","taglio"],"weekly":{"tue":[{"from":"09:00","to":"13:00"}]}})");
    }
    void sheetSends()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        Fixture f;
        for (const char *what : {"/services", "/staff"}) {
            f.onCloud("POST", QString::fromLatin1(what), CloudReply::json(Json{{"id", "nuovo"}}, 201));
            f.onCloud("PUT", QString::fromLatin1(what) + QStringLiteral("/*"), CloudReply::status(204));
        }
        const bool service = kind == QLatin1String("service");
        const QByteArray key = id.toLatin1();
        QPointer<ManageSheetState> sheet;
        WeeklyEditorState *editor = nullptr;
        if (service) {
            sheet = f.openService(key.constData());
        } else {
            StaffSheetState *staff = f.openStaff(key.constData());
            editor = staff->weeklyEditor();
            sheet = staff;
        }
        QVERIFY(sheet);
        QCOMPARE(f.request->component(), service ? serviceSheetUrl() : staffSheetUrl());
        const char *titles[] = {"Nuovo servizio", "Modifica servizio", "Nuovo operatore", "Modifica operatore"};
        QCOMPARE(sheet->property("title").toString(), QString::fromLatin1(titles[(service ? 0 : 2) + (id.isEmpty() ? 0 : 1)]));
        QCOMPARE(sheet->saveLabel(), id.isEmpty() ? QStringLiteral("Aggiungi") : QStringLiteral("Salva"));
        apply(sheet, editor, steps);
        const int builds = f.configBuilds();
        QMetaObject::invokeMethod(sheet, "save");
        QTRY_VERIFY(f.sheetClosed());
        const QList<RecordedRequest> sent = f.sent(method, path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(f.writes(), 1);
        QCOMPARE_JSON(sent[0].json(), Json::parse(body.toStdString()));
        QVERIFY(!f.snackbar()->showing());
        // The device's copy is read again.
        QTRY_VERIFY(f.configBuilds() > builds);
    }

    void serviceSheetStartsFromTheService_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("slider");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("price");
        QTest::newRow("new") << "" << 30.0 << "30 min" << "";
        QTest::newRow("7 minutes: the slider at 7") << "breve" << 7.0 << "7 min" << "";
        QTest::newRow("300 minutes: the slider at its end") << "lungo" << 240.0 << "300 min" << "250.00";
        QTest::newRow("with price") << "taglio" << 45.0 << "45 min" << "35.00";
    }
    void serviceSheetStartsFromTheService()
    {
        QFETCH(QString, id);
        QFETCH(double, slider);
        QFETCH(QString, duration);
        QFETCH(QString, price);
        Fixture f;
        ServiceSheetState *sheet = f.openService(id.toLatin1().constData());
        QVERIFY(sheet);
        QCOMPARE(sheet->sliderValue(), slider);
        QCOMPARE(sheet->durationText(), duration);
        QCOMPARE(sheet->priceText(), price);
        // Moving the slider gives multiples of 5 within the slider.
        sheet->setSliderValue(2);
        QCOMPARE(sheet->duration(), qint64(5));
        sheet->setSliderValue(238);
        QCOMPARE(sheet->duration(), qint64(240));
        sheet->setSliderValue(47.4);
        QCOMPARE(sheet->durationText(), QStringLiteral("45 min"));
    }

    void unreadablePriceIsRefused_data()
    {
        QTest::addColumn<QString>("price");
        QTest::newRow("thousands separator") << "1.250,00";
        QTest::newRow("letter O") << "12,5O";
        QTest::newRow("nan") << "nan";
        QTest::newRow("inf") << "inf";
        QTest::newRow("beyond the cents range") << "1e30";
        QTest::newRow("negative") << "-5";
    }
    void unreadablePriceIsRefused()
    {
        QFETCH(QString, price);
        for (const char *id : {"", "taglio"}) {
            Fixture f;
            f.onCloud("POST", QStringLiteral("/services"), CloudReply::json(Json{{"id", "nuovo"}}, 201));
            f.onCloud("PUT", QStringLiteral("/services/*"), CloudReply::status(204));
            QPointer<ServiceSheetState> sheet = f.openService(id);
            sheet->setField("name", QStringLiteral("Taglio donna"));
            sheet->setPriceText(price);
            sheet->save();
            QTest::qWait(50);
            // Nothing sent: the old price stays, the sheet says why.
            QVERIFY(f.sent("POST", QStringLiteral("/services")).isEmpty());
            QVERIFY(f.sent("PUT", QStringLiteral("/services/taglio")).isEmpty());
            QVERIFY(!f.sheetClosed());
            QVERIFY(!sheet->busy());
            QVERIFY(!sheet->priceError().isEmpty());
            // Typing again clears the message; a readable price goes.
            sheet->setPriceText(QStringLiteral("1250"));
            QVERIFY(sheet->priceError().isEmpty());
            sheet->save();
            QTRY_VERIFY(f.sheetClosed());
            const QList<RecordedRequest> sent =
                f.sent(*id ? "PUT" : "POST", *id ? QStringLiteral("/services/taglio") : QStringLiteral("/services"));
            QCOMPARE(sent.size(), 1);
            QCOMPARE_JSON(sent[0].json()["priceCents"], Json(125000));
        }
    }

    void emptyNameDoesNothing_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::newRow("service") << false;
        QTest::newRow("member") << true;
    }
    void emptyNameDoesNothing()
    {
        QFETCH(bool, staff);
        Fixture f;
        ManageSheetState *sheet = staff ? static_cast<ManageSheetState *>(f.openStaff("")) : f.openService("");
        sheet->setProperty("name", QStringLiteral("   "));
        QMetaObject::invokeMethod(sheet, "save");
        QTest::qWait(50);
        QCOMPARE(f.writes(), 0);
        QVERIFY(!f.sheetClosed());
        QVERIFY(!f.snackbar()->showing());
    }

    // A double tap while a write runs makes one service or member; the sheet waits, cannot be
    // left, and closes once the cloud answered, after a refusal too (with its message).
    void oneWriteAtATime_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("new service") << "service" << QByteArray("POST") << "/services" << 201;
        QTest::newRow("service refused") << "service" << QByteArray("POST") << "/services" << 500;
        QTest::newRow("new member") << "member" << QByteArray("POST") << "/staff" << 201;
        QTest::newRow("member saved") << "marco" << QByteArray("PUT") << "/staff/marco" << 204;
        QTest::newRow("member deleted") << "delete" << QByteArray("DELETE") << "/staff/marco" << 204;
        QTest::newRow("delete refused") << "delete" << QByteArray("DELETE") << "/staff/marco" << 500;
    }
    void oneWriteAtATime()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        Fixture f;
        f.onCloud(method, path, CloudReply::held(CloudReply::json(Json{{"message", "Il server rifiuta"}}, status)));
        QPointer<ManageSheetState> sheet;
        std::function<void()> tap;
        if (kind == QLatin1String("service")) {
            ServiceSheetState *s = f.openService("");
            s->setField("name", QStringLiteral("Colore"));
            sheet = s;
            tap = [s] { s->save(); };
        } else {
            StaffSheetState *s = f.openStaff(kind == QLatin1String("member") ? "" : "marco");
            s->setField("name", QStringLiteral("Anna"));
            sheet = s;
            if (kind == QLatin1String("delete"))
                tap = [s] { s->remove(); };
            else
                tap = [s] { s->save(); };
        }
        tap();
        QVERIFY(sheet->busy());
        QTRY_COMPARE(f.held(), 1);
        tap();
        QVERIFY(!sheet->mayLeave());
        // Another kind of tap of the same sheet while the first runs sends nothing either.
        if (auto *staff = qobject_cast<StaffSheetState *>(sheet.data())) {
            staff->remove();
            staff->save();
        }
        QTest::qWait(50);
        QCOMPARE(f.writes(), 1);
        QCOMPARE(f.sent(method, path).size(), 1);
        QVERIFY(!f.sheetClosed());
        f.releaseHeld();
        QTRY_VERIFY(f.sheetClosed());
        if (status >= 400)
            QCOMPARE(f.snacks(), QStringList{"Il server rifiuta"});
        else
            QVERIFY(f.snacks().isEmpty());
    }

    void staffChipsFollowTheChoice()
    {
        Fixture f;
        StaffSheetState *sheet = f.openStaff("marco");
        QCOMPARE(fieldOf(sheet->serviceChips(), "name"), (QStringList{"Taglio donna", "Frangia", "Sposa", "Permanente"}));
        QCOMPARE(fieldOf(sheet->serviceChips(), "selected"), (QStringList{"true", "false", "true", "false"}));
        QVERIFY(sheet->ownHours());
        sheet->toggleService(QStringLiteral("breve"));
        QCOMPARE(fieldOf(sheet->serviceChips(), "selected"), (QStringList{"true", "true", "true", "false"}));
    }

    void hoursTabCounters_data()
    {
        QTest::addColumn<qint64>("capacity");  // loaded
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("taps");
        QTest::addColumn<QString>("value");
        QTest::newRow("notice goes down to 0") << qint64(0) << "minNotice" << -1 << 3 << "0";
        QTest::newRow("notice stops at 72") << qint64(0) << "minNotice" << 1 << 80 << "72";
        QTest::newRow("advance stops at 1") << qint64(0) << "maxAdvance" << -1 << 2 << "1";
        QTest::newRow("advance stops at 180") << qint64(0) << "maxAdvance" << 1 << 200 << "180";
        QTest::newRow("reminder stops at 1") << qint64(0) << "reminder" << -1 << 2 << "1";
        QTest::newRow("reminder stops at 168") << qint64(0) << "reminder" << 1 << 200 << "168";
        QTest::newRow("capacity stops at 20") << qint64(18) << "capacity" << 1 << 5 << "20";
        QTest::newRow("capacity stops at 1") << qint64(2) << "capacity" << -1 << 5 << "1";
        QTest::newRow("capacity 0: hidden, unchanged") << qint64(0) << "capacity" << 1 << 3 << "";
        QTest::newRow("loaded beyond its range: back towards it only") << qint64(40) << "capacity" << 1 << 3 << "40";
        QTest::newRow("loaded beyond its range, down") << qint64(40) << "capacity" << -1 << 3 << "37";
    }
    void hoursTabCounters()
    {
        QFETCH(qint64, capacity);
        QFETCH(QString, key);
        QFETCH(int, delta);
        QFETCH(int, taps);
        QFETCH(QString, value);
        Fixture f;
        f.put("config", salonConfig(capacity));
        HoursTabState *tab = f.openPage()->hours();
        for (int i = 0; i < taps; ++i)
            tab->step(key, delta);
        const QVariantMap row = counter(tab, key);
        QCOMPARE(row.value(QStringLiteral("value")).toString(), value);
        if (value.isEmpty())
            return;
        const qint64 n = value.toLongLong();
        const Counter bounds = key == QLatin1String("minNotice")    ? Counter{0, 72}
            : key == QLatin1String("maxAdvance")                    ? Counter{1, 180}
            : key == QLatin1String("reminder")                      ? Counter{1, 168}
                                                                    : Counter{1, 20};
        QCOMPARE(row.value(QStringLiteral("canDown")).toBool(), n > bounds.min);
        QCOMPARE(row.value(QStringLiteral("canUp")).toBool(), n < bounds.max);
    }

    void hoursTabSaves_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("saved") << 204;
        QTest::newRow("refused") << 500;
    }
    void hoursTabSaves()
    {
        QFETCH(int, status);
        Fixture f;
        f.onCloud("PUT", QStringLiteral("/config"), CloudReply::held(CloudReply::json(Json{{"message", "No"}}, status)));
        ManageAgendaPageState *page = f.openPage();
        HoursTabState *tab = page->hours();
        // A stored 45 shows "15" and is sent unchanged.
        QCOMPARE(tab->slotIndex(), 0);
        tab->setAutoConfirm(true);
        tab->step(QStringLiteral("minNotice"), -1);
        WeeklyEditorState *editor = tab->weeklyEditor();
        editor->addRange(QStringLiteral("mon"));
        editor->addRange(QStringLiteral("wed"));
        editor->addRange(QStringLiteral("wed"));
        // The last range of Tuesday goes: so does its key.
        editor->removeRange(QStringLiteral("tue"), 0);
        tab->save();
        QVERIFY(tab->saving());
        tab->save();
        QTRY_COMPARE(f.held(), 1);
        f.releaseHeld();
        QTRY_VERIFY(!tab->saving());
        const QList<RecordedRequest> sent = f.sent("PUT", QStringLiteral("/config"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE_JSON(sent[0].json(), Json::parse(R"({"slotMinutes":45,"capacity":0,"weekly":{)"
                                                  R"("mon":[{"from":"09:00","to":"13:00"},{"from":"09:00","to":"13:00"}],)"
                                                  R"("wed":[{"from":"09:00","to":"13:00"},{"from":"09:00","to":"13:00"}]},)"
                                                  R"("autoConfirm":true,"minNoticeHours":0,"maxAdvanceDays":1,)"
                                                  R"("cancelMinNoticeHours":12,"reminderHoursBefore":1,)"
                                                  R"("recipients":["salone@aurora.example"],"emailRequired":true})"));
        QCOMPARE(f.snacks(), QStringList{status < 400 ? QStringLiteral("Orari e regole salvati") : QStringLiteral("No")});
        // What the owner edited stays on screen, also after the setup is read again.
        f.put("config", salonConfig());
        f.h.c.invalidate(bookingConfigProvider(kSalon));
        QTest::qWait(50);
        QCOMPARE(page->hours(), tab);
        QVERIFY(tab->autoConfirm());
        QCOMPARE(counter(tab, QStringLiteral("minNotice")).value(QStringLiteral("value")).toString(), QStringLiteral("0"));
    }

    void slotChoice()
    {
        Fixture f;
        HoursTabState *tab = f.openPage()->hours();
        tab->chooseSlot(2);
        QCOMPARE(tab->slotIndex(), 2);
        QCOMPARE(tab->settings().slotMinutes(), qint64(60));
        tab->chooseSlot(7);
        QCOMPARE(tab->settings().slotMinutes(), qint64(60));
    }

    // Stored times that are no time of day seed the picker held within the day.
    void pickerSeeds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("seed");
        QTest::newRow("24:00") << "24:00" << QTime(23, 0);
        QTest::newRow("09:75") << "09:75" << QTime(9, 59);
        QTest::newRow("negative hour") << "-3:10" << QTime(0, 10);
        QTest::newRow("unreadable hour") << "xx:30" << QTime(9, 30);
        QTest::newRow("unreadable minute") << "10:yy" << QTime(10, 0);
        QTest::newRow("empty") << "" << QTime(9, 0);
        QTest::newRow("ordinary") << "15:30" << QTime(15, 30);
    }
    void pickerSeeds()
    {
        QFETCH(QString, text);
        QFETCH(QTime, seed);
        QCOMPARE(weeklySeed(text), seed);
    }

    void editingARange_data()
    {
        QTest::addColumn<bool>("second");  // the end picked too
        QTest::addColumn<QString>("tuesday");
        QTest::newRow("both picked") << true << "07:05–21:30";
        QTest::newRow("second dismissed: unchanged") << false << "24:00–09:75";
    }
    void editingARange()
    {
        QFETCH(bool, second);
        QFETCH(QString, tuesday);
        Fixture f;
        HoursTabState *tab = f.openPage()->hours();
        WeeklyEditorState *editor = tab->weeklyEditor();
        QCOMPARE(fieldOf(editor->days(), "label"), (QStringList{"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"}));
        // The stored "24:00–09:75" of Tuesday: each picker opens on a time of the day.
        editor->editRange(QStringLiteral("tue"), 0);
        QTRY_VERIFY(f.dialogs()->top());
        auto *start = f.dialogs()->top()->props()["model"].value<QvTimePickerModel *>();
        QVERIFY(start);
        QCOMPARE(start->time(), QTime(23, 0));
        f.dialogs()->top()->finish(QTime(7, 5));
        QTRY_VERIFY(f.dialogs()->top() && f.dialogs()->top()->props()["model"].value<QvTimePickerModel *>() != start);
        auto *end = f.dialogs()->top()->props()["model"].value<QvTimePickerModel *>();
        QCOMPARE(end->time(), QTime(9, 59));
        f.dialogs()->top()->finish(second ? QVariant(QTime(21, 30)) : QVariant());
        QTRY_VERIFY(!f.dialogs()->top());
        QCOMPARE(editor->days()[1].toMap()["ranges"].toStringList(), QStringList{tuesday});
        tab->save();
        QTRY_VERIFY(!tab->saving());
        const Json sent = f.sent("PUT", QStringLiteral("/config"))[0].json();
        QCOMPARE(QString::fromStdString(sent["weekly"]["tue"][0]["from"].get<std::string>()), tuesday.section(QChar(0x2013), 0, 0));
    }

    void pageOpensTheSheets()
    {
        Fixture f;
        ManageAgendaPageState *page = f.openPage();
        page->openService(QStringLiteral("nessuno"));
        page->openStaff(QStringLiteral("nessuno"));
        QVERIFY(!f.dialogs()->top());
        page->setTab(1);
        QCOMPARE(page->tab(), 1);
        page->setTab(5);
        QCOMPARE(page->tab(), 1);
    }

    void agendaOpensThePage()
    {
        Fixture f;
        AgendaTabState agenda(f.h.c, salonSite());
        QStringList asked;
        connect(&agenda, &PageState::pageRequested, &agenda, [&](const QUrl &page, const QVariantMap &, int) { asked.append(page.fileName()); });
        agenda.openManage();
        QCOMPARE(asked, QStringList{"ManageAgendaPage.qml"});
    }

    // The manual booking's day picker opens on a day it can show, even when the sheet's day
    // was left behind.
    void dayPickerOpensWithinItsDays()
    {
        Fixture f;
        f.put("catalog", Json{{"bookingServices", Json::array({{{"id", "taglio"}, {"name", "Taglio"}, {"durationMin", 30}, {"active", true}}})}});
        AgendaTabState agenda(f.h.c, salonSite());
        agenda.openNew();
        QPointer<QvDialogRequest> sheetRequest = f.dialogs()->top();
        QVERIFY(sheetRequest);
        auto *sheet = sheetRequest->props()["sheetState"].value<ManualBookingState *>();
        sheet->setDay(QDate(2025, 2, 20));
        sheet->chooseDay();
        QTRY_VERIFY(f.dialogs()->top() != sheetRequest);
        auto *picker = f.dialogs()->top()->props()["model"].value<QvDatePickerModel *>();
        QVERIFY(picker);
        QCOMPARE(picker->selected(), QDate(2025, 3, 9));
        f.dialogs()->top()->finish(QVariant());
        QTRY_VERIFY(f.dialogs()->top() == sheetRequest);
        sheetRequest->finish(QVariant());
    }

    void pageLoads_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("empty");
        QTest::newRow("services, desktop") << 1280 << 0 << false;
        QTest::newRow("team, phone") << 390 << 1 << false;
        QTest::newRow("hours, phone") << 390 << 2 << false;
        QTest::newRow("hours, desktop, capacity shown") << 1280 << 2 << false;
        QTest::newRow("empty services, phone") << 390 << 0 << true;
        QTest::newRow("empty team, desktop") << 1280 << 1 << true;
    }
    void pageLoads()
    {
        QFETCH(int, width);
        QFETCH(int, tab);
        QFETCH(bool, empty);
        Fixture f;
        if (empty)
            f.put("catalog", Json::object());
        if (width > 1000)
            f.put("config", salonConfig(3));
        auto state = std::make_unique<ManageAgendaPageState>(f.h.c, salonSite());
        state->setTab(tab);
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QQuickItem *stack = qml.loadPushed(QStringLiteral("features/agenda/ManageAgendaPage.qml"), state.get());
        QVERIFY2(stack, qPrintable(qml.errorString()));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = itemNamed(stack, "manageAgendaPage")));
        const char *tabs[] = {"servicesTab", "teamTab", "hoursTab"};
        QTRY_VERIFY(itemNamed(page, tabs[tab])->isVisible());
        if (tab == 0) {
            QCOMPARE(itemNamed(page, "noServices")->isVisible(), empty);
            if (!empty)
                QTRY_VERIFY(itemNamed(page, "service_taglio"));
        } else if (tab == 1) {
            QCOMPARE(itemNamed(page, "noTeam")->isVisible(), empty);
            if (!empty)
                QTRY_VERIFY(itemNamed(page, "member_marco"));
        } else {
            QTRY_VERIFY(itemNamed(page, "day_sun"));
            QCOMPARE(itemNamed(page, "counter_capacity") != nullptr, width > 1000);
        }
    }

    void sheetsLoad_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::newRow("new service, phone") << 390 << "service" << "";
        QTest::newRow("service, desktop") << 1280 << "service" << "taglio";
        QTest::newRow("new member, phone") << 390 << "member" << "";
        QTest::newRow("member with own hours, desktop") << 1280 << "member" << "marco";
    }
    void sheetsLoad()
    {
        QFETCH(int, width);
        QFETCH(QString, kind);
        QFETCH(QString, id);
        Fixture f;
        for (const char *what : {"/services", "/staff"}) {
            f.onCloud("POST", QString::fromLatin1(what), CloudReply::held(CloudReply::json(Json{{"id", "nuovo"}}, 201)));
            f.onCloud("PUT", QString::fromLatin1(what) + QStringLiteral("/*"), CloudReply::held(CloudReply::status(204)));
        }
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QObject *frame = f.loadDialogHost(qml);
        QVERIFY2(frame, qPrintable(qml.errorString()));
        auto *root = qobject_cast<QQuickItem *>(frame);
        if (kind == QLatin1String("service")) {
            ServiceSheetState *sheet = f.openService(id.toLatin1().constData());
            QTRY_VERIFY(itemNamed(root, "serviceSheet"));
            QCOMPARE(itemNamed(root, "serviceActive")->isVisible(), !id.isEmpty());
            sheet->setPriceText(QStringLiteral("12,5O"));
            sheet->setField("name", QStringLiteral("Taglio"));
            sheet->save();
            QTRY_VERIFY(itemNamed(root, "priceError")->isVisible());
            QVERIFY(itemNamed(root, "saveService")->isEnabled());
            // While the write runs the button waits.
            sheet->setPriceText(QStringLiteral("12,50"));
            sheet->save();
            QTRY_VERIFY(!itemNamed(root, "saveService")->isEnabled());
            QVERIFY(!itemNamed(root, "serviceName")->isEnabled());
        } else {
            StaffSheetState *sheet = f.openStaff(id.toLatin1().constData());
            QTRY_VERIFY(itemNamed(root, "staffSheet"));
            QCOMPARE(itemNamed(root, "deleteMember")->isVisible(), !id.isEmpty());
            QCOMPARE(itemNamed(root, "memberHours")->isVisible(), !id.isEmpty());
            sheet->setOwnHours(true);
            QTRY_VERIFY(itemNamed(root, "memberHours")->isVisible());
            QVERIFY(itemNamed(root, "chip_taglio"));
            sheet->setField("name", QStringLiteral("Anna"));
            sheet->save();
            QTRY_VERIFY(!itemNamed(root, "saveMember")->isEnabled());
            QVERIFY(!itemNamed(root, "deleteMember")->isEnabled());
            QVERIFY(!itemNamed(root, "chip_taglio")->isEnabled());
        }
        QTRY_COMPARE(f.held(), 1);
        f.releaseHeld();
        QTRY_VERIFY(f.sheetClosed());
        QTRY_VERIFY(!itemNamed(root, "serviceSheet") && !itemNamed(root, "staffSheet"));
    }

private:
    struct Counter {
        qint64 min, max;
    };
};

QTEST_MAIN(TestManageAgenda)
#include "tst_manage_agenda.moc"
