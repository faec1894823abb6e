// The reservations screen on a filled local store: the cards' chips and buttons by status and
// time, the counters, the day groups, each action's operation and snack text, the cancellation
// dialog, the day picker and the range, a failing store; and the page loaded in QML.

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "core/format.h"
#include "core/qv_pickers.h"
#include "features/reservations/reservations_page.h"
#include "features/screens/screen_registry.h"
#include "json_compare.h"
#include "qml_test.h"
#include "state/offline_actions_provider.h"
#include "tavoli_fixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// 2025-03-10 13:00 in Rome, shifted by `minutes`.
QDateTime atMinutes(int minutes) { return QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC).addSecs(60 * minutes); }

Json reservation(const char *id, int minutesFromNow, const char *status = "pending", Json extra = Json::object())
{
    const QDateTime start = atMinutes(minutesFromNow);
    Json r{{"id", id},
           {"startAt", toIsoUtc(start).toStdString()},
           {"endAt", toIsoUtc(start.addSecs(7200)).toStdString()},
           {"partySize", 4},
           {"serviceLabel", "Cena"},
           {"name", "Rossi"},
           {"phone", "+39 333 1234567"},
           {"status", status},
           {"source", "site"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r[it.key()] = it.value();
    return r;
}

UserSite restaurant()
{
    return UserSite::fromJson(Json{{"id", "s1"}, {"businessType", "ristorante"}, {"modules", Json::array({"prenota-ristorante"})}});
}

// Every job of this store fails: its folder lies inside a plain file.
class BrokenLink : public SyncLink {
public:
    explicit BrokenLink(const QString &dir)
    {
        QFile file(dir + QStringLiteral("/plain"));
        file.open(QIODevice::WriteOnly);
        m_store = std::make_shared<LocalStore>(dir + QStringLiteral("/plain/store"));
    }
    LocalStore &store() override { return *m_store; }
    void kick(const QString &) override {}
    QCoro::Task<void> sync(const QString &) override { co_return; }
    std::optional<Json> result(const QString &) const override { return std::nullopt; }

private:
    std::shared_ptr<LocalStore> m_store;
};

class Fixture : public TavoliFixture {
public:
    void reservations(Json rows) { await(store->upsertRows(kSite, QStringLiteral("reservations"), std::move(rows))); }
    std::unique_ptr<ReservationsPageState> open()
    {
        auto state = std::make_unique<ReservationsPageState>(h.c, restaurant());
        if (!QTest::qWaitFor([&] { return state->view() != QLatin1String("progress"); }, 10000))
            qWarning("the reservations did not answer in time");
        return state;
    }
    // Waits until no action of `s` is on its way: the snack bar said how it went.
    void settle() { QTRY_VERIFY(snackbar()->showing()); }
};

// A store whose every job fails, in place before anything reads it.
class BrokenStore : public LocalFirstHarness {
public:
    BrokenStore()
    {
        QFile(broken.path() + QStringLiteral("/plain")).open(QIODevice::WriteOnly);
        const QString path = broken.path() + QStringLiteral("/plain/store");
        h.c.overrideWith(localStoreProvider, [path](state::Ref) { return std::make_shared<LocalStore>(path); });
    }
    std::unique_ptr<ReservationsPageState> open()
    {
        auto state = std::make_unique<ReservationsPageState>(h.c, restaurant());
        if (!QTest::qWaitFor([&] { return state->view() != QLatin1String("progress"); }, 10000))
            qWarning("the reservations did not answer in time");
        return state;
    }
    QTemporaryDir broken;
};

KeyedListModel::Row rowOf(const KeyedListModel *model, const QString &id)
{
    for (const KeyedListModel::Row &row : model->rows())
        if (row.value(QStringLiteral("id")) == id)
            return row;
    return {};
}

}  // namespace

class TestReservations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("TZ", "Europe/Rome"); }

    // The chip and the buttons of a card by status and by whether its time has passed.
    void cards_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("mark");
        const QColor amber = rgb(0xFFF0B114), green = rgb(0xFF1D6B34), red = rgb(0xFFC93A32), grey = rgb(0xFF57607E);
        QTest::newRow("pending, future") << "pending" << 120 << "Da confermare" << amber << true << true << false;
        QTest::newRow("pending, past: no arrival") << "pending" << -30 << "Da confermare" << amber << true << true << false;
        QTest::newRow("waiting list") << "waitlisted" << 120 << "Lista d'attesa" << amber << true << true << false;
        QTest::newRow("confirmed, future") << "confirmed" << 120 << "Confermata" << green << false << true << false;
        QTest::newRow("confirmed, past") << "confirmed" << -30 << "Confermata" << green << false << true << true;
        QTest::newRow("completed") << "completed" << -30 << "Arrivati" << grey << false << false << false;
        QTest::newRow("no-show") << "no_show" << -30 << "Non presentato" << red << false << false << false;
        QTest::newRow("cancelled by the owner") << "cancelled_owner" << 60 << "Annullata" << red << false << false << false;
        QTest::newRow("cancelled by the customer") << "cancelled_customer" << 60 << "Disdetta dal cliente" << red << false << false
                                                   << false;
    }
    void cards()
    {
        QFETCH(QString, status);
        QFETCH(int, minutes);
        QFETCH(QString, chip);
        QFETCH(QColor, color);
        QFETCH(bool, confirm);
        QFETCH(bool, cancel);
        QFETCH(bool, mark);
        Fixture f;
        f.reservations(Json::array({reservation("r1", minutes, status.toUtf8().constData())}));
        auto s = f.open();
        const KeyedListModel::Row row = rowOf(s->reservations(), "r1");
        QCOMPARE(row["statusLabel"].toString(), chip);
        QCOMPARE(row["statusColor"].value<QColor>(), color);
        QCOMPARE(row["canConfirm"].toBool(), confirm);
        QCOMPARE(row["canCancel"].toBool(), cancel);
        QCOMPARE(row["canMark"].toBool(), mark);
        QCOMPARE(row["heading"].toString(), timeLabel(atMinutes(minutes).toLocalTime()) + QStringLiteral(" · 4 cop."));
    }

    // A confirmed reservation gains "Arrivati" once its time passes, on a page left open.
    void buttonsFollowTheClock()
    {
        Fixture f;
        f.reservations(Json::array({reservation("r1", 10, "confirmed")}));
        auto s = f.open();
        QVERIFY(!rowOf(s->reservations(), "r1")["canMark"].toBool());
        f.h.clock->set(atMinutes(11));
        s->setActive(false);
        s->setActive(true);
        QVERIFY(rowOf(s->reservations(), "r1")["canMark"].toBool());
    }

    void tags_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("note");
        QTest::newRow("from the site") << "{}" << QStringList{"Cena"} << "";
        QTest::newRow("area, WhatsApp, note")
            << R"({"areaLabel":"Veranda","source":"whatsapp","note":"Seggiolone"})" << QStringList{"Cena", "Veranda", "WhatsApp"}
            << "Seggiolone";
        QTest::newRow("manual, no service") << R"({"serviceLabel":"","source":"manual"})" << QStringList{"manuale"} << "";
    }
    void tags()
    {
        QFETCH(QString, extra);
        QFETCH(QStringList, tags);
        QFETCH(QString, note);
        Fixture f;
        f.reservations(Json::array({reservation("r1", 60, "pending", Json::parse(extra.toStdString()))}));
        auto s = f.open();
        const KeyedListModel::Row row = rowOf(s->reservations(), "r1");
        QCOMPARE(row["tags"].toStringList(), tags);
        QCOMPARE(row["note"].toString(), note);
        QCOMPARE(row["phone"].toString(), QStringLiteral("+39 333 1234567"));
    }

    // The counters look at every future reservation of the site, inside the window or not.
    void counters_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("none") << QStringList{"confirmed"} << QStringList{};
        QTest::newRow("two pending only") << QStringList{"pending", "pending", "confirmed"} << QStringList{"2 da confermare"};
        QTest::newRow("both") << QStringList{"pending", "waitlisted", "waitlisted"}
                              << QStringList{"1 da confermare", "2 in lista d'attesa"};
        QTest::newRow("waiting only") << QStringList{"waitlisted"} << QStringList{"1 in lista d'attesa"};
    }
    void counters()
    {
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, chips);
        Fixture f;
        Json rows = Json::array();
        for (int i = 0; i < statuses.size(); ++i)
            // Forty days on: outside the window of seven, still counted.
            rows.push_back(reservation(qPrintable(QStringLiteral("r%1").arg(i)), 60 * 24 * 40 + i, qPrintable(statuses[i])));
        rows.push_back(reservation("past", -60 * 24, "pending"));  // past: not counted
        f.reservations(rows);
        auto s = f.open();
        QCOMPARE(s->chips(), chips);
        QVERIFY(s->empty());
    }

    // Two reservations of a day share one header, in the order of their start.
    void dayGroups()
    {
        Fixture f;
        f.reservations(Json::array({reservation("late", 60 * 24 + 120), reservation("today", 60),
                                    reservation("early", 60 * 24 + 30), reservation("far", 60 * 24 * 3)}));
        auto s = f.open();
        const QList<ReservationDay> days = s->byDay();
        QCOMPARE(days.size(), 3);
        QCOMPARE(days[0].day, QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
        QCOMPARE(days[1].day, QDateTime(QDate(2025, 3, 11), QTime(0, 0)));
        QCOMPARE(days[1].rows.size(), 2);
        QCOMPARE(days[1].rows[0].id(), QStringLiteral("early"));
        QCOMPARE(days[1].rows[1].id(), QStringLiteral("late"));
        QStringList headers;
        for (const KeyedListModel::Row &row : s->reservations()->rows())
            headers.append(row["dayHeader"].toString());
        QCOMPARE(headers, (QStringList{"Lunedì 10 marzo", "Martedì 11 marzo", "", "Giovedì 13 marzo"}));
    }

    // One stored change reaches the list as the cards it touches: the card itself, and the
    // day headings that move with it; the other cards are not looked at.
    void oneChangeTouchesItsCards_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("signals_");
        QTest::newRow("one confirmed") << "confirm b" << QStringList{"a", "b", "c", "d"}
                                       << QStringList{"Lunedì 10 marzo", "", "Martedì 11 marzo", ""}
                                       << "change 1-1 statusLabel,statusColor,canConfirm";
        QTest::newRow("the first of a day moves after the next") << "move c" << QStringList{"a", "b", "d", "c"}
                                                                 << QStringList{"Lunedì 10 marzo", "", "Martedì 11 marzo", ""}
                                                                 << "move 3-3 to 2; change 2-2 dayHeader; change 3-3 dayHeader,heading";
        QTest::newRow("a new first of the day") << "add e" << QStringList{"e", "a", "b", "c", "d"}
                                                << QStringList{"Lunedì 10 marzo", "", "", "Martedì 11 marzo", ""}
                                                << "insert 0-0; change 1-1 dayHeader";
        QTest::newRow("the last of a day removed") << "remove d" << QStringList{"a", "b", "c"}
                                                   << QStringList{"Lunedì 10 marzo", "", "Martedì 11 marzo"} << "remove 3-3";
    }
    void oneChangeTouchesItsCards()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, headers);
        QFETCH(QString, signals_);
        Fixture f;
        f.reservations(Json::array({reservation("a", 60), reservation("b", 120), reservation("c", 60 * 24 + 30),
                                    reservation("d", 60 * 24 + 90)}));
        auto s = f.open();
        KeyedListModel *model = s->reservations();
        QStringList log;
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex &, int first, int last) { log << QStringLiteral("remove %1-%2").arg(first).arg(last); });
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int last) { log << QStringLiteral("insert %1-%2").arg(first).arg(last); });
        connect(model, &QAbstractItemModel::rowsMoved, this, [&](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
            log << QStringLiteral("move %1-%2 to %3").arg(first).arg(last).arg(to);
        });
        connect(model, &QAbstractItemModel::modelReset, this, [&] { log << QStringLiteral("reset"); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &tl, const QModelIndex &br, const QList<int> &roles) {
                    QStringList names;
                    for (int role : roles)
                        names << QString::fromUtf8(model->roleNames().value(role));
                    log << QStringLiteral("change %1-%2 %3").arg(tl.row()).arg(br.row()).arg(names.join(','));
                });
        if (change == QLatin1String("confirm b"))
            f.reservations(Json::array({reservation("b", 120, "confirmed")}));
        else if (change == QLatin1String("move c"))
            f.reservations(Json::array({reservation("c", 60 * 24 + 120)}));
        else if (change == QLatin1String("add e"))
            f.reservations(Json::array({reservation("e", 30)}));
        else
            await(f.store->deleteRow(kSite, QStringLiteral("reservations"), QStringLiteral("d")));
        const auto shownIds = [&] {
            QStringList out;
            for (const KeyedListModel::Row &row : model->rows())
                out << row["id"].toString();
            return out;
        };
        QTRY_COMPARE(shownIds(), ids);
        QTRY_COMPARE(log.join(QStringLiteral("; ")), signals_);
        QStringList shownHeaders;
        for (const KeyedListModel::Row &row : model->rows())
            shownHeaders << row["dayHeader"].toString();
        QCOMPARE(shownHeaders, headers);
    }

    // Each action writes the card's row at once, queues one operation and says so.
    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("snack");
        QTest::newRow("confirm") << "confirm" << "pending" << 60 << "prenotazione.conferma" << R"({"reservationId":"r1"})"
                                 << "Confermata" << "Confermata: il cliente riceve l'email";
        QTest::newRow("confirm from the waiting list")
            << "confirm" << "waitlisted" << 60 << "prenotazione.conferma" << R"({"reservationId":"r1"})" << "Confermata"
            << "Confermata: il cliente riceve l'email";
        QTest::newRow("cancel") << "cancel" << "confirmed" << 60 << "prenotazione.annulla" << R"({"reservationId":"r1"})"
                                << "Annullata" << "Annullata: il cliente è stato avvisato";
        QTest::newRow("arrived") << "arrived" << "confirmed" << -30 << "prenotazione.stato"
                                 << R"({"reservationId":"r1","status":"completed"})" << "Arrivati" << "Segnati come arrivati";
        QTest::newRow("no-show") << "noShow" << "confirmed" << -30 << "prenotazione.stato"
                                 << R"({"reservationId":"r1","status":"no_show"})" << "Non presentato"
                                 << "Segnata come no-show";
    }
    void actions()
    {
        QFETCH(QString, action);
        QFETCH(QString, status);
        QFETCH(int, minutes);
        QFETCH(QString, type);
        QFETCH(QString, payload);
        QFETCH(QString, chip);
        QFETCH(QString, snack);
        Fixture f;
        f.reservations(Json::array({reservation("r1", minutes, qPrintable(status))}));
        auto s = f.open();
        QMetaObject::invokeMethod(s.get(), qPrintable(action), Q_ARG(QString, QStringLiteral("r1")));
        if (action == QLatin1String("cancel")) {
            QvDialogRequest *dialog = f.dialogs()->top();
            QVERIFY(dialog);
            dialog->finish(true);
        }
        QTRY_COMPARE(rowOf(s->reservations(), "r1")["statusLabel"].toString(), chip);
        f.settle();
        QCOMPARE(f.snacks(), QStringList{snack});
        const QList<OutboxOp> ops = f.ops();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type(), type);
        QCOMPARE_JSON(ops[0].payload(), Json::parse(payload.toStdString()));
    }

    void cancelDialog_data()
    {
        QTest::addColumn<int>("answer");  // 0 "No", 1 "Disdici", 2 dismissed
        QTest::newRow("no") << 0;
        QTest::newRow("dismissed") << 2;
    }
    void cancelDialog()
    {
        QFETCH(int, answer);
        Fixture f;
        f.reservations(Json::array({reservation("r1", 60, "confirmed", Json{{"name", "Bianchi"}})}));
        auto s = f.open();
        s->cancel(QStringLiteral("r1"));
        QvDialogRequest *dialog = f.dialogs()->top();
        QVERIFY(dialog);
        QCOMPARE(dialog->props()["title"].toString(), QStringLiteral("Disdire la prenotazione di Bianchi?"));
        QCOMPARE(dialog->props()["text"].toString(), QStringLiteral("Il cliente riceverà un'email di annullamento."));
        const QVariantList buttons = dialog->props()["buttons"].toList();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0].toMap()["label"].toString(), QStringLiteral("No"));
        QCOMPARE(buttons[1].toMap()["label"].toString(), QStringLiteral("Disdici"));
        if (answer == 2)
            dialog->dismiss();
        else
            dialog->finish(false);
        QTRY_VERIFY(!f.dialogs()->top());
        QTest::qWait(50);  // nothing is to come: give a wrong write its chance
        QVERIFY(f.ops().isEmpty());
        QVERIFY(f.snacks().isEmpty());
        QCOMPARE(rowOf(s->reservations(), "r1")["statusLabel"].toString(), QStringLiteral("Confermata"));
    }

    // A reservation whose row is gone is still queued; a store that fails says so and
    // changes nothing.
    void missingRowIsQueued()
    {
        Fixture f;
        auto s = f.open();
        s->confirm(QStringLiteral("gone"));
        f.settle();
        QCOMPARE(f.snacks(), QStringList{"Confermata: il cliente riceve l'email"});
        QCOMPARE(f.ops().size(), 1);
    }

    void failingStore()
    {
        Fixture f;
        f.reservations(Json::array({reservation("r1", 60, "pending")}));
        QTemporaryDir broken;
        auto link = std::make_shared<BrokenLink>(broken.path());
        f.h.c.overrideWith(offlineActionsProvider, [link](state::Ref) { return std::make_shared<OfflineActions>(link); });
        auto s = f.open();
        s->confirm(QStringLiteral("r1"));
        f.settle();
        const QStringList snacks = f.snacks();
        QCOMPARE(snacks.size(), 1);
        QVERIFY2(snacks[0].startsWith(QStringLiteral("Operazione non riuscita: ")), qPrintable(snacks[0]));
        QVERIFY(snacks[0].size() > QStringLiteral("Operazione non riuscita: ").size());
        QCOMPARE(rowOf(s->reservations(), "r1")["statusLabel"].toString(), QStringLiteral("Da confermare"));
        QVERIFY(f.ops().isEmpty());
    }

    void loadFailure()
    {
        BrokenStore f;
        auto s = f.open();
        QCOMPARE(s->view(), QStringLiteral("error"));
        QVERIFY2(s->errorText().startsWith(QStringLiteral("Errore nel caricamento: ")), qPrintable(s->errorText()));
    }

    void range_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("days");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("30") << 30 << 30;
        QTest::newRow("none given") << 0 << 7;
        QTest::newRow("another number") << 14 << 7;
    }
    void range()
    {
        QFETCH(int, asked);
        QFETCH(int, days);
        Fixture f;
        f.reservations(Json::array({reservation("tomorrow", 60 * 24), reservation("in20", 60 * 24 * 20)}));
        auto s = f.open();
        QCOMPARE(s->key(), (AgendaKey{7, QStringLiteral("2025-03-10"), kSite}));
        s->setRange(30);
        s->setRange(asked);
        QCOMPARE(s->key(), (AgendaKey{days, QStringLiteral("2025-03-10"), kSite}));
        QTRY_COMPARE(s->shownReservations().size(), days == 30 ? 2 : days == 7 ? 1 : 0);
    }

    // The picker offers 7 days back to a year ahead and opens on the first day shown, kept
    // within them also when the page was left open for a week; a past day picked shows its
    // reservations for the range.
    void dayPicker_data()
    {
        QTest::addColumn<int>("daysLater");  // the clock moves on after the page opened
        QTest::addColumn<QDate>("opens");
        QTest::newRow("today") << 0 << QDate(2025, 3, 10);
        QTest::newRow("left open for 9 days") << 9 << QDate(2025, 3, 12);
    }
    void dayPicker()
    {
        QFETCH(int, daysLater);
        QFETCH(QDate, opens);
        Fixture f;
        f.reservations(Json::array({reservation("before", -60 * 24 * 5), reservation("now", 60)}));
        auto s = f.open();
        QCOMPARE(s->fromLabel(), QStringLiteral("Dal Lunedì 10 marzo"));
        f.h.clock->set(atMinutes(60 * 24 * daysLater));
        const QDate today = QDate(2025, 3, 10).addDays(daysLater);
        s->pickFrom();
        QvDialogRequest *dialog = f.dialogs()->top();
        QVERIFY(dialog);
        QCOMPARE(dialog->component(), datePickerUrl());
        auto *picker = dialog->props()["model"].value<QvDatePickerModel *>();
        QVERIFY(picker);
        QCOMPARE(picker->first(), today.addDays(-7));
        QCOMPARE(picker->last(), today.addDays(365));
        QCOMPARE(picker->selected(), opens);
        if (daysLater > 0) {
            dialog->dismiss();
            QTest::qWait(20);
            QCOMPARE(s->key().from, std::optional<QString>(QStringLiteral("2025-03-10")));
            return;
        }
        picker->showMonthOf(QDate(2025, 3, 1));
        picker->pick(2);  // 8 days back: refused
        QCOMPARE(picker->selected(), opens);
        picker->pick(5);
        picker->accept(dialog);
        QTRY_COMPARE(s->key().from, std::optional<QString>(QStringLiteral("2025-03-05")));
        QCOMPARE(s->fromLabel(), QStringLiteral("Dal Mercoledì 5 marzo"));
        QTRY_COMPARE(s->shownReservations().size(), 2);
        QCOMPARE(s->shownReservations()[0].id(), QStringLiteral("before"));
    }

    void registryRowOpensThePage()
    {
        Fixture f;
        const PageOpen open = openScreen(Screen::Reservations, f.h.c, restaurant());
        std::unique_ptr<QObject> owned(pageStateOf(open));
        QVERIFY(qobject_cast<ReservationsPageState *>(owned.get()));
        QCOMPARE(open.page, moduleFile("features/reservations/ReservationsPage.qml"));
    }

    // ---- the page ----------------------------------------------------------------------------
    void pageLoads_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fill");  // "list", "empty", "error"
        QTest::newRow("wide list") << 1280 << "list";
        QTest::newRow("phone list") << 390 << "list";
        QTest::newRow("empty") << 390 << "empty";
        QTest::newRow("error") << 1280 << "error";
    }
    void pageLoads()
    {
        QFETCH(int, width);
        QFETCH(QString, fill);
        const bool failing = fill == QLatin1String("error");
        std::unique_ptr<Fixture> f = failing ? nullptr : std::make_unique<Fixture>();
        std::unique_ptr<BrokenStore> b = failing ? std::make_unique<BrokenStore>() : nullptr;
        if (fill == QLatin1String("list")) {
            f->reservations(Json::array({reservation("r1", 60, "pending", Json{{"note", "<b>Allergia</b>"}, {"areaLabel", "Sala"}}),
                                        reservation("r2", -60, "confirmed"), reservation("r3", 60 * 24, "waitlisted")}));
        }
        auto owned = failing ? b->open() : f->open();
        ReservationsPageState *state = owned.get();
        QmlLoad qml(QmlLoad::Warnings::Fail, QSize(width, 800));
        QQuickItem *root = qml.loadPushed(QStringLiteral("features/reservations/ReservationsPage.qml"), state);
        QVERIFY2(root, qPrintable(qml.errorString()));
        if (fill == QLatin1String("error")) {
            QQuickItem *error = nullptr;
            QTRY_VERIFY((error = itemNamed(root, "reservationsError")));
            QVERIFY(error->isVisible());
        } else if (fill == QLatin1String("empty")) {
            QQuickItem *empty = nullptr;
            QTRY_VERIFY((empty = itemNamed(root, "reservationsEmpty")));
            QVERIFY(empty->isVisible());
            QVERIFY(!itemNamed(root, "counterChips")->isVisible());
        } else {
            QQuickItem *card = nullptr;
            QTRY_VERIFY((card = itemNamed(root, "reservation_r1")));
            QVERIFY(itemNamed(card, "confirmButton")->isVisible());
            QVERIFY(!itemNamed(card, "arrivedButton")->isVisible());
            QQuickItem *past = itemNamed(root, "reservation_r2");
            QVERIFY(itemNamed(past, "arrivedButton")->isVisible());
            QVERIFY(!itemNamed(past, "confirmButton")->isVisible());
            QVERIFY(itemNamed(root, "counterChips")->isVisible());
            QVERIFY(!itemNamed(root, "reservationsEmpty")->isVisible());
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestReservations)
#include "tst_reservations.moc"
