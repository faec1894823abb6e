// The agenda on a filled local store: the header's count, the day headers and cards, the
// search, the range, the module-off face, the action sheet's rows by status and time (by the
// injected clock) with the operations they queue, the reason dialog, the failures; and the page
// and the sheet loaded in QML.

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "agenda_fixture.h"
#include "core/format.h"
#include "features/agenda/agenda_tab.h"
#include "features/screens/screen_registry.h"
#include "json_compare.h"
#include "offline/offline_actions.h"
#include "qml_test.h"
#include "state/offline_actions_provider.h"

using namespace qv;
using namespace qv::test;

namespace {

class Fixture : public AgendaFixture {
public:
    std::unique_ptr<AgendaTabState> open(bool owner = true)
    {
        auto state = std::make_unique<AgendaTabState>(h.c, salonSite(owner));
        if (!QTest::qWaitFor([&] { return state->hasValue() || !state->errorText().isEmpty(); }, 10000))
            qWarning("the agenda did not answer in time");
        return state;
    }
    // The action sheet of `id`, opened from the agenda as a tap opens it.
    BookingActionsState *openSheet(AgendaTabState &agenda, const char *id)
    {
        agenda.openBooking(QString::fromLatin1(id));
        request = dialogs()->top();
        return request ? request->props()["sheetState"].value<BookingActionsState *>() : nullptr;
    }
};

QStringList kindsOf(const KeyedListModel *model)
{
    QStringList out;
    for (const KeyedListModel::Row &row : model->rows())
        out.append(row.value(QStringLiteral("kind")) == QLatin1String("day") ? QStringLiteral("day ") + row["dayText"].toString()
                                                                             : row["bookingId"].toString());
    return out;
}

KeyedListModel::Row rowOf(const KeyedListModel *model, const QString &id)
{
    for (const KeyedListModel::Row &row : model->rows())
        if (row.value(QStringLiteral("id")) == id)
            return row;
    return {};
}

QString dayOf(int days) { return dayLabel(QDateTime(QDate(2025, 3, 10).addDays(days), QTime(12, 0))); }

// The synchronisation of a store that cannot be written: every action fails.
class BrokenLink final : public SyncLink {
public:
    explicit BrokenLink(std::shared_ptr<LocalStore> store) : m_store(std::move(store)) {}
    LocalStore &store() override { return *m_store; }
    void kick(const QString &) override {}
    QCoro::Task<void> sync(const QString &) override { co_return; }
    std::optional<Json> result(const QString &) const override { return std::nullopt; }

private:
    std::shared_ptr<LocalStore> m_store;
};

}  // namespace

class TestAgenda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void header_data()
    {
        QTest::addColumn<QByteArray>("statuses");  // one booking per letter: p pending, c confirmed
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<int>("shown");
        QTest::newRow("none pending") << QByteArray("cc") << 7 << "Tutto confermato" << 2;
        QTest::newRow("one pending") << QByteArray("pc") << 7 << "1 prenotazione da confermare" << 2;
        QTest::newRow("five pending") << QByteArray("ppppp") << 7 << "5 prenotazioni da confermare" << 5;
        // The fifth lies 20 days ahead: counted, though not in the week.
        QTest::newRow("one beyond the window") << QByteArray("ppppP") << 7 << "5 prenotazioni da confermare" << 4;
        QTest::newRow("beyond, in 30 days") << QByteArray("ppppP") << 30 << "5 prenotazioni da confermare" << 5;
    }
    void header()
    {
        QFETCH(QByteArray, statuses);
        QFETCH(int, range);
        QFETCH(QString, subtitle);
        QFETCH(int, shown);
        Fixture f;
        Json rows = Json::array();
        for (int i = 0; i < statuses.size(); ++i) {
            const char s = statuses[i];
            const std::string id = "b" + std::to_string(i);
            rows.push_back(bookingRow(id.c_str(), s == 'P' ? 20 : 1 + i % 3, 10 + i, s == 'c' ? "confirmed" : "pending"));
        }
        // A pending booking already started today does not wait for a confirmation any more.
        rows.push_back(bookingRow("earlier", 0, 9, "pending"));
        f.bookings(rows);
        auto s = f.open();
        s->setRange(range);
        QTRY_COMPARE(s->shownBookings().size(), shown + 1);
        QCOMPARE(s->subtitle(), subtitle);
        QCOMPARE(s->key().from, QStringLiteral("2025-03-10"));
        QCOMPARE(s->key().days, range);
    }

    void loadingCountsNothing()
    {
        Fixture f;
        AgendaTabState s(f.h.c, salonSite());
        QVERIFY(s.loading());
        QCOMPARE(s.subtitle(), QStringLiteral("Tutto confermato"));
        QVERIFY(s.emptyText().isEmpty());
        QTRY_VERIFY(s.hasValue());
    }

    void dayHeadersAndCards()
    {
        Fixture f;
        f.bookings(Json::array({bookingRow("late", 1, 17), bookingRow("early", 1, 9, "pending"),
                                bookingRow("next", 2, 9, "cancelled_customer", Json{{"source", "manual"}}),
                                bookingRow("today", 0, 15, "completed")}));
        auto s = f.open();
        QCOMPARE(kindsOf(s->items()), (QStringList{"day " + dayOf(0), "today", "day " + dayOf(1), "early", "late",
                                                   "day " + dayOf(2), "next"}));
        QCOMPARE(dayOf(1), QStringLiteral("Martedì 11 marzo"));

        const KeyedListModel::Row live = rowOf(s->items(), "early");
        QCOMPARE(live["time"].toString(), QStringLiteral("09:00"));
        QCOMPARE(live["duration"].toString(), QStringLiteral("45 min"));
        QCOMPARE(live["name"].toString(), QStringLiteral("Cliente early"));
        QCOMPARE(live["service"].toString(), QStringLiteral("Taglio donna"));
        QCOMPARE(live["statusLabel"].toString(), QStringLiteral("Da confermare"));
        QCOMPARE(live["timeColor"].value<QColor>(), QColor::fromRgba(0xFF17337F));
        QCOMPARE(live["boxColor"].value<QColor>(), QColor::fromRgba(0xFFEDF1FA));
        QCOMPARE(live["nameColor"].value<QColor>(), QColor::fromRgba(0xFF131C36));
        QVERIFY(!live["struck"].toBool());
        QVERIFY(!live["manual"].toBool());

        // Cancelled by the customer: struck through, in grey, its own chip; taken by hand.
        const KeyedListModel::Row gone = rowOf(s->items(), "next");
        QVERIFY(gone["struck"].toBool());
        QVERIFY(gone["manual"].toBool());
        QCOMPARE(gone["statusLabel"].toString(), QStringLiteral("Disdetta dal cliente"));
        QCOMPARE(gone["timeColor"].value<QColor>(), QColor::fromRgba(0xFF57607E));
        QCOMPARE(gone["boxColor"].value<QColor>(), QColor::fromRgba(0xFFFDFBF7));
        QCOMPARE(gone["nameColor"].value<QColor>(), QColor::fromRgba(0xFF57607E));
        // Completed: grey, not struck.
        QVERIFY(!rowOf(s->items(), "today")["struck"].toBool());
        QCOMPARE(rowOf(s->items(), "today")["nameColor"].value<QColor>(), QColor::fromRgba(0xFF57607E));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("empty");
        const QString none = QStringLiteral("Nessuna prenotazione corrisponde alla ricerca.");
        QTest::newRow("empty: all") << "" << QStringList{"anna", "bea", "carla"} << "";
        QTest::newRow("blank: all") << "   " << QStringList{"anna", "bea", "carla"} << "";
        QTest::newRow("customer, any case") << "ROSSI" << QStringList{"anna"} << "";
        QTest::newRow("phone") << "444" << QStringList{"bea"} << "";
        QTest::newRow("service") << "piega" << QStringList{"carla"} << "";
        QTest::newRow("note is not searched") << "allergia" << QStringList{} << none;
        QTest::newRow("nothing") << "zzz" << QStringList{} << none;
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QFETCH(QString, empty);
        Fixture f;
        f.bookings(Json::array({bookingRow("anna", 1, 9, "confirmed", Json{{"name", "Anna Rossi"}, {"note", "allergia"}}),
                                bookingRow("bea", 1, 10, "confirmed", Json{{"phone", "+39 444 000"}}),
                                bookingRow("carla", 2, 9, "confirmed",
                                           Json{{"service", {{"id", "p"}, {"name", "Piega"}, {"durationMin", 30}}}})}));
        auto s = f.open();
        s->setQuery(query);
        QStringList ids;
        for (const BookingRow &b : s->shownBookings())
            ids.append(b.id());
        QCOMPARE(ids, shown);
        QCOMPARE(s->emptyText(), empty);
        // Clearing the text shows the whole window again.
        s->setQuery(QString());
        QCOMPARE(s->shownBookings().size(), 3);
        QVERIFY(s->emptyText().isEmpty());
    }

    void emptyWindow()
    {
        Fixture f;
        f.bookings(Json::array({bookingRow("far", 20, 9)}));
        auto s = f.open();
        QCOMPARE(s->items()->count(), 0);
        QCOMPARE(s->emptyText(), QStringLiteral("Nessuna prenotazione nel periodo. Quelle fatte dal sito compaiono qui da sole."));
        s->setRangeIndex(2);
        QCOMPARE(s->range(), 30);
        QTRY_COMPARE(s->items()->count(), 2);
        s->setRangeIndex(0);
        QCOMPARE(s->range(), 1);
        // An index out of range changes nothing.
        s->setRangeIndex(7);
        QCOMPARE(s->range(), 1);
    }

    void moduleOff_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("owner");
        QTest::newRow("module on") << true << true;
        QTest::newRow("module off, owner") << false << true;
        QTest::newRow("module off, staff") << false << false;
    }
    void moduleOff()
    {
        QFETCH(bool, on);
        QFETCH(bool, owner);
        Fixture f;
        f.moduleOn(on);
        auto s = f.open(owner);
        QTRY_COMPARE(s->moduleOff(), !on);
        QCOMPARE(s->isOwner(), owner);
        // Turned on meanwhile: the agenda comes back by itself.
        f.moduleOn(true);
        QTRY_VERIFY(!s->moduleOff());
    }

    void ownerPagesOnlyForTheOwner_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::newRow("owner") << true;
        QTest::newRow("staff") << false;
    }
    void ownerPagesOnlyForTheOwner()
    {
        QFETCH(bool, owner);
        Fixture f;
        f.moduleOn(false);
        auto s = f.open(owner);
        QStringList asked;
        // The pages asked for are the agenda's own children until their page goes.
        connect(s.get(), &PageState::pageRequested, s.get(),
                [&](const QUrl &page, const QVariantMap &, int) { asked.append(page.fileName()); });
        s->openModules();
        s->openManage();
        QCOMPARE(asked, owner ? (QStringList{"ModulesPage.qml", "ManageAgendaPage.qml"}) : QStringList{});
    }

    void failedAgendaSaysWhy()
    {
        LocalFirstHarness f;
        QTemporaryDir dir;
        breakStore(f, dir);
        AgendaTabState s(f.h.c, salonSite());
        QTRY_VERIFY(!s.errorText().isEmpty());
        QVERIFY(!s.hasValue());
        QVERIFY(!s.loading());
        QCOMPARE(s.subtitle(), QStringLiteral("Tutto confermato"));
        QVERIFY(s.emptyText().isEmpty());
        QCOMPARE(s.items()->count(), 0);
        // "Riprova" asks again and says why again, and opens nothing.
        s.reload();
        QTRY_VERIFY(!s.errorText().isEmpty());
        QVERIFY(!s.hasValue());
        QCOMPARE(f.h.c.read(dialogsProvider)->count(), 0);
    }

    // ---- the action sheet ------------------------------------------------------------------

    void sheetRows_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("hour");  // Rome; the clock reads 13:00 today, each booking lasts 45 min
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("pending, future") << "pending" << 1 << 9 << QStringList{"confirm", "cancel"};
        QTest::newRow("pending, ended") << "pending" << 0 << 9 << QStringList{"confirm", "completed", "no_show"};
        QTest::newRow("confirmed, future") << "confirmed" << 2 << 10 << QStringList{"cancel"};
        QTest::newRow("confirmed, ended") << "confirmed" << 0 << 11 << QStringList{"completed", "no_show"};
        // Started 12:30, ends 13:15: not past yet.
        QTest::newRow("confirmed, under way") << "confirmed" << 0 << 12 << QStringList{"cancel"};
        QTest::newRow("cancelled by the customer") << "cancelled_customer" << 1 << 9 << QStringList{};
        QTest::newRow("completed") << "completed" << 0 << 9 << QStringList{};
        QTest::newRow("no show") << "no_show" << 0 << 9 << QStringList{};
    }
    void sheetRows()
    {
        QFETCH(QString, status);
        QFETCH(int, days);
        QFETCH(int, hour);
        QFETCH(QStringList, actions);
        Fixture f;
        Json row = bookingRow("b", days, hour, status.toUtf8().constData());
        if (hour == 12)
            row["startAt"] = romeAt(days, 12, 30), row["endAt"] = romeAt(days, 13, 15);
        f.bookings(Json::array({row}));
        auto s = f.open();
        BookingActionsState *sheet = f.openSheet(*s, "b");
        QVERIFY(sheet);
        QCOMPARE(sheet->actionKeys(), actions);
        QCOMPARE(sheet->title(), QStringLiteral("Cliente b"));
        f.request->finish(QVariant());
    }

    void sheetHeaderAndContacts_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QVariant>("email");
        QTest::addColumn<QVariant>("note");
        QTest::addColumn<QString>("shownPhone");
        QTest::addColumn<QString>("shownEmail");
        QTest::addColumn<QString>("subtitle");
        const QString line = QStringLiteral("Taglio donna · 11 mar 09:00–09:45");
        QTest::newRow("phone only") << "+39 333 1" << QVariant() << QVariant() << "+39 333 1" << "" << line;
        QTest::newRow("e-mail and note") << "+39 333 1" << QVariant("anna@example.it") << QVariant("frangia corta")
                                         << "+39 333 1" << "anna@example.it" << line + "\nNota del cliente: frangia corta";
        QTest::newRow("empty note") << "+39 333 1" << QVariant() << QVariant("") << "+39 333 1" << "" << line;
        // No digit gives no phone link, so no row; an address without "@" gives no mail link.
        QTest::newRow("no number, no address") << "chiamare" << QVariant("nessuna") << QVariant() << "" << "" << line;
    }
    void sheetHeaderAndContacts()
    {
        QFETCH(QString, phone);
        QFETCH(QVariant, email);
        QFETCH(QVariant, note);
        QFETCH(QString, shownPhone);
        QFETCH(QString, shownEmail);
        QFETCH(QString, subtitle);
        Fixture f;
        Json extra{{"phone", phone.toStdString()}};
        if (email.isValid())
            extra["email"] = email.toString().toStdString();
        if (note.isValid())
            extra["note"] = note.toString().toStdString();
        f.bookings(Json::array({bookingRow("b", 1, 9, "confirmed", extra)}));
        auto s = f.open();
        BookingActionsState *sheet = f.openSheet(*s, "b");
        QVERIFY(sheet);
        QCOMPARE(sheet->phone(), shownPhone);
        QCOMPARE(sheet->email(), shownEmail);
        QCOMPARE(sheet->subtitle(), subtitle);
        f.request->finish(QVariant());
    }

    // The contact rows open links built from encoded values: an address from the public form
    // cannot add recipients or a body, a number keeps only its digits; the sheet stays open.
    void contactRowsOpenEncodedLinks()
    {
        Fixture f;
        f.bookings(Json::array({bookingRow("b", 1, 9, "confirmed",
                                           Json{{"email", "anna@example.it?cc=altro@example.it&body=ciao"},
                                                {"phone", "+39 333 111 2222; rm"}})}));
        auto s = f.open();
        BookingActionsState *sheet = f.openSheet(*s, "b");
        sheet->call();
        sheet->mail();
        QTRY_COMPARE(f.h.channels->launchedUrls.size(), 2);
        QCOMPARE(f.h.channels->launchedUrls[0], QStringLiteral("tel:+393331112222"));
        const QString mail = f.h.channels->launchedUrls[1];
        QVERIFY2(mail.startsWith(QLatin1String("mailto:")) && !mail.contains(QLatin1Char('?')) && !mail.contains(QLatin1Char('&')),
                 qPrintable(mail));
        QVERIFY(!f.sheetClosed());
        f.request->finish(QVariant());
    }

    void actionsQueueTheirOperation_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVariant>("reason");  // the dialog's answer: invalid = the dialog is not asked
        QTest::addColumn<QString>("type");     // empty: nothing queued
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("chip");
        QTest::newRow("confirm") << "pending" << 1 << "confirm" << QVariant() << "appuntamento.conferma"
                                 << QByteArray(R"({"bookingId":"b"})") << "Confermata";
        QTest::newRow("completed") << "confirmed" << 0 << "completed" << QVariant() << "appuntamento.stato"
                                   << QByteArray(R"({"bookingId":"b","status":"completed"})") << "Completata";
        QTest::newRow("no show") << "pending" << 0 << "no_show" << QVariant() << "appuntamento.stato"
                                 << QByteArray(R"({"bookingId":"b","status":"no_show"})") << "Non presentato";
        QTest::newRow("cancel with a reason, trimmed")
            << "confirmed" << 1 << "cancel" << QVariant("  Malattia  ") << "appuntamento.annulla"
            << QByteArray(R"({"bookingId":"b","reason":"Malattia"})") << "Annullata";
        QTest::newRow("cancel without a reason") << "confirmed" << 1 << "cancel" << QVariant("   ") << "appuntamento.annulla"
                                                 << QByteArray(R"({"bookingId":"b"})") << "Annullata";
        QTest::newRow("cancel, Annulla") << "confirmed" << 1 << "cancel" << QVariant(QMetaType::fromType<std::nullptr_t>())
                                         << "" << QByteArray() << "Confermata";
        // An action the status does not offer does nothing.
        QTest::newRow("cancel of a past booking") << "confirmed" << 0 << "cancel" << QVariant() << "" << QByteArray()
                                                  << "Confermata";
    }
    void actionsQueueTheirOperation()
    {
        QFETCH(QString, status);
        QFETCH(int, days);
        QFETCH(QString, action);
        QFETCH(QVariant, reason);
        QFETCH(QString, type);
        QFETCH(QByteArray, payload);
        QFETCH(QString, chip);
        Fixture f;
        f.bookings(Json::array({bookingRow("b", days, 9, status.toUtf8().constData())}));
        auto s = f.open();
        BookingActionsState *sheet = f.openSheet(*s, "b");
        QVERIFY(sheet);
        sheet->act(action);
        if (reason.isValid()) {
            QTRY_VERIFY(f.dialog());
            QCOMPARE(f.dialog()->component(), reasonDialogUrl());
            f.dialog()->finish(reason.isNull() ? QVariant() : reason);
        }
        if (type.isEmpty()) {
            QTRY_VERIFY(!sheet->busy());
            QVERIFY(!f.sheetClosed());
            QVERIFY(f.ops().isEmpty());
            f.request->finish(QVariant());
        } else {
            // Done on the device: the sheet closes and the card shows the new status at once.
            QTRY_VERIFY(f.sheetClosed());
            const QList<OutboxOp> ops = f.ops();
            QCOMPARE(ops.size(), 1);
            QCOMPARE(ops[0].type(), type);
            QCOMPARE_JSON(ops[0].payload(), Json::parse(payload.toStdString()));
        }
        QTRY_COMPARE(rowOf(s->items(), "b")["statusLabel"].toString(), chip);
        QVERIFY(f.snacks().isEmpty());
    }

    void sheetClosedDuringTheReasonQueuesNothing()
    {
        Fixture f;
        f.bookings(Json::array({bookingRow("b", 1, 9)}));
        auto s = f.open();
        BookingActionsState *sheet = f.openSheet(*s, "b");
        sheet->act(QStringLiteral("cancel"));
        QTRY_VERIFY(f.dialog());
        QvDialogRequest *reason = f.dialog();
        f.request->finish(QVariant());
        reason->finish(QStringLiteral("tardi"));
        QTest::qWait(0);
        QVERIFY(f.ops().isEmpty());
    }

    void failedActionKeepsTheSheet()
    {
        Fixture f;
        f.bookings(Json::array({bookingRow("b", 1, 9, "pending")}));
        // A store inside a plain file cannot be opened.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("store")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto broken = std::make_shared<LocalStore>(blocker.fileName() + QStringLiteral("/local"), f.h.clock);
        f.h.c.overrideWith(offlineActionsProvider,
                           [broken](state::Ref) { return std::make_shared<OfflineActions>(std::make_shared<BrokenLink>(broken)); });
        auto s = f.open();
        BookingActionsState *sheet = f.openSheet(*s, "b");
        sheet->act(QStringLiteral("confirm"));
        QTRY_VERIFY(f.snackbar()->showing());
        QVERIFY(!f.snacks().constFirst().isEmpty());
        QVERIFY(!f.sheetClosed());
        QVERIFY(!sheet->busy());
        QCOMPARE(rowOf(s->items(), "b")["statusLabel"].toString(), QStringLiteral("Da confermare"));
        f.request->finish(QVariant());
    }

    // ---- QML ---------------------------------------------------------------------------------

    void pageLoads_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("on");
        QTest::newRow("desktop, owner") << 1280 << true << true;
        QTest::newRow("phone, staff") << 390 << false << true;
        QTest::newRow("module off, owner") << 1280 << true << false;
        QTest::newRow("module off, staff") << 390 << false << false;
    }
    void pageLoads()
    {
        QFETCH(int, width);
        QFETCH(bool, owner);
        QFETCH(bool, on);
        Fixture f;
        f.moduleOn(on);
        f.bookings(Json::array({bookingRow("b1", 0, 9, "pending"), bookingRow("b2", 1, 9, "cancelled_customer"),
                                bookingRow("b3", 1, 10, "confirmed", Json{{"source", "manual"}})}));
        auto owned = f.open(owner);
        AgendaTabState *state = owned.get();
        QTRY_COMPARE(state->moduleOff(), !on);
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QQuickItem *stack = qml.loadPushed(QStringLiteral("features/agenda/AgendaTab.qml"), state);
        QVERIFY2(stack, qPrintable(qml.errorString()));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = itemNamed(stack, "agendaTab")));
        QCOMPARE(itemNamed(page, "moduleOff")->isVisible(), !on);
        QCOMPARE(itemNamed(page, "agendaBody")->isVisible(), on);
        QCOMPARE(itemNamed(page, "newBooking")->isVisible(), on);
        QCOMPARE(itemNamed(page, "closuresButton")->isVisible(), owner && on);
        QCOMPARE(itemNamed(page, "manageButton")->isVisible(), owner && on);
        if (on) {
            QQuickItem *card = nullptr;
            QTRY_VERIFY((card = itemNamed(page, "booking_b3")));
            QVERIFY(itemNamed(card, "manualMark")->isVisible());
            QVERIFY(!itemNamed(page, "agendaEmpty")->isVisible());
            state->setQuery(QStringLiteral("zzz"));
            QTRY_VERIFY(itemNamed(page, "agendaEmpty")->isVisible());
        }
    }

    void sheetLoads_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("status");
        QTest::newRow("pending, desktop") << 1280 << "pending";
        QTest::newRow("cancelled, phone") << 390 << "cancelled_owner";
    }
    void sheetLoads()
    {
        QFETCH(int, width);
        QFETCH(QString, status);
        Fixture f;
        f.bookings(Json::array({bookingRow("b", 1, 9, status.toUtf8().constData(),
                                           Json{{"email", "anna@example.it"}, {"note", "frangia"}})}));
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QObject *frame = f.loadDialogHost(qml);
        QVERIFY2(frame, qPrintable(qml.errorString()));
        auto s = f.open();
        BookingActionsState *sheet = f.openSheet(*s, "b");
        QVERIFY(sheet);
        auto *root = qobject_cast<QQuickItem *>(frame);
        QTRY_VERIFY(itemNamed(root, "bookingActionsSheet"));
        QVERIFY(itemNamed(root, "mailRow")->isVisible());
        QCOMPARE(bool(itemNamed(root, "action_confirm")), status == QLatin1String("pending"));
        if (status == QLatin1String("pending")) {
            sheet->act(QStringLiteral("cancel"));
            QTRY_VERIFY(itemNamed(root, "reasonDialog"));
            f.dialog()->finish(QVariant());
        }
        f.request->finish(QVariant());
        QTRY_VERIFY(!itemNamed(root, "bookingActionsSheet"));
    }
};

QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
