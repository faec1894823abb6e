// The kitchen display on a local store with a manual clock: which tickets show and in what
// order, the columns, each card's outline, waiting time and next step, status changes and
// printing with their messages, the refresh and the wake lock following the page being seen,
// the printer icon behind the lock, and the page loaded in QML.

#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "core/wakelock.h"
#include "counting_wake_lock.h"
#include "fake_printer.h"
#include "features/comande/comande_page.h"
#include "features/home/home_shell.h"
#include "features/lock/pin_dialog.h"
#include "home_fixture.h"
#include "json_compare.h"
#include "local_first_fixture.h"
#include "local_only_link.h"
#include "qml_test.h"
#include "state/kiosk.h"
#include "state/offline_actions_provider.h"
#include "screen_open.h"
#include "unused_port.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString S = QStringLiteral("s1");

UserSite kitchenSite()
{
    return UserSite::fromJson(Json{{"id", "s1"},
                                   {"businessType", "ristorante"},
                                   {"jobRole", "reparto"},
                                   {"capabilities", Json::array({"reparto"})},
                                   {"modules", Json::array({"ordini-tavolo"})}});
}

QString iso(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")); }

class Kitchen {
public:
    Kitchen()
    {
        QvWakelock::setPlatform(lock);
        store = f.store();
    }
    ~Kitchen() { QvWakelock::setPlatform(nullptr); }

    state::Container &c() { return f.h.c; }
    QDateTime now() const { return f.h.clock->now(); }

    // A ticket created `ageSeconds` before now.
    Json ticket(const char *id, qint64 ageSeconds, const char *status = "new", Json department = "cucina")
    {
        Json t{{"id", id},
               {"status", status},
               {"createdAt", iso(now().addSecs(-ageSeconds)).toStdString()},
               {"items",
                Json::array({Json{{"name", "Margherita"}, {"quantity", 2}, {"note", "ben cotta"}},
                             Json{{"name", "Tiramisù"}, {"quantity", 0.5}}})},
               {"order", Json{{"id", std::string("o-") + id}, {"number", 12}, {"tableLabel", "7"}, {"note", "Allergia"}}}};
        if (!department.is_null())
            t["departmentId"] = department;
        return t;
    }
    void put(const Json &row) { await(store->putRow(S, QStringLiteral("tickets"), row)); }
    Json row(const QString &id) { return await(store->row(S, QStringLiteral("tickets"), id)); }
    QList<OutboxOp> ops() { return await(store->ops(S)); }
    QList<OutboxOp> opsOf(const QString &type)
    {
        QList<OutboxOp> out;
        for (const OutboxOp &op : ops())
            if (op.type() == type)
                out.append(op);
        return out;
    }
    void printerAt(quint16 port, const char *department = "cucina")
    {
        await(store->putBlob(
            S, QStringLiteral("printers"),
            Json{{"departments",
                  Json{{department,
                        Json{{"enabled", true}, {"ip", "127.0.0.1"}, {"port", port}, {"widthMm", 80}, {"copies", 1}}}}}}));
    }
    // Offline actions whose every write fails, as on a broken disk.
    void breakActions()
    {
        brokenFile.open();
        // A store whose folder would sit inside a file cannot open.
        auto link = std::make_shared<LocalOnly>(std::make_shared<LocalStore>(brokenFile.fileName() + QStringLiteral("/store")));
        auto clock = f.h.clock;
        c().overrideWith(offlineActionsProvider,
                         [link, clock](state::Ref) { return std::make_shared<OfflineActions>(link, clock); });
    }
    QString snack() { return c().read(snackbarProvider)->text(); }
    int pulls() { return f.h.cloud.count("GET", QStringLiteral("/api/me/sites/s1/sync")); }

    // The page's state once its first read is in.
    std::unique_ptr<ComandePageState> open(qreal width = 1140)
    {
        auto state = std::make_unique<ComandePageState>(c(), kitchenSite());
        state->setWidth(width);
        [[maybe_unused]] const bool read = QTest::qWaitFor([&] { return state->face() != ComandePageState::Loading; });
        return state;
    }

    // Every test ends once the synchronisation pass the page's refresh or its changes started
    // has ended (`f.passEnded`), while its QML still stands.
    LocalFirstHarness f;
    std::shared_ptr<LocalStore> store;
    std::shared_ptr<CountingLock> lock = std::make_shared<CountingLock>();
    QTemporaryFile brokenFile;
};

QStringList idsOf(const QList<Ticket> &tickets)
{
    QStringList ids;
    for (const Ticket &t : tickets)
        ids << t.id();
    return ids;
}

KeyedListModel::Row card(const ComandePageState &state, const QString &id)
{
    const int i = state.cards()->indexOf(id);
    return i >= 0 ? state.cards()->rows().at(i) : KeyedListModel::Row();
}

QString cardText(const ComandePageState &state, const QString &id, const char *role)
{
    return card(state, id).value(QString::fromLatin1(role)).toString();
}

}  // namespace

class TestComande : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void departmentsAndOrder_data();
    void departmentsAndOrder();
    void columns_data();
    void columns();
    void cardTexts();
    void nextStep_data();
    void nextStep();
    void twoCardsBusyAtOnce();
    void failedStatusChangeFreesTheButton();
    void ageLabels_data();
    void ageLabels();
    void ageMovesAtEachRefreshWithoutARowChange();
    void printing_data();
    void printing();
    void refreshAndWakeLockFollowThePageBeingSeen();
    void shellSetsWhenThePageIsSeen();
    void pullToRefreshEndsWithTheRead();
    void printersIconBehindTheLock_data();
    void printersIconBehindTheLock();
    void pageLoads_data();
    void pageLoads();
    void masonryKeepsTheCardsAndDrawsTheShownBand();
};

void TestComande::departmentsAndOrder_data()
{
    QTest::addColumn<QByteArray>("member");  // "-": no blob
    QTest::addColumn<QStringList>("shown");
    // k2 (bar) is the oldest, then k1 (cucina), then k3 (no department); k4 and k5 are done.
    QTest::newRow("member without departments") << QByteArray("-") << QStringList{"k2", "k1", "k3"};
    QTest::newRow("an empty list of departments") << QByteArray(R"({"departmentIds":[]})") << QStringList{"k2", "k1", "k3"};
    QTest::newRow("the kitchen's member") << QByteArray(R"({"departmentIds":["cucina"]})") << QStringList{"k1"};
    QTest::newRow("kitchen and bar") << QByteArray(R"({"departmentIds":["bar","cucina"]})") << QStringList{"k2", "k1"};
}

void TestComande::departmentsAndOrder()
{
    QFETCH(QByteArray, member);
    QFETCH(QStringList, shown);
    Kitchen k;
    if (member != "-")
        await(k.store->putBlob(S, QStringLiteral("member"), Json::parse(member.toStdString())));
    k.put(k.ticket("k1", 600));
    k.put(k.ticket("k2", 1200, "preparing", "bar"));
    k.put(k.ticket("k3", 300, "ready", nullptr));
    k.put(k.ticket("k4", 2000, "served"));
    k.put(k.ticket("k5", 2400, "canceled"));
    auto state = k.open(379);
    QCOMPARE(idsOf(state->tickets()), shown);
    QCOMPARE(state->columnIds(0), shown);  // one column: the cards in the tickets' order
    QCOMPARE(state->face(), ComandePageState::List);
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::columns_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("tickets");
    QTest::addColumn<QList<QStringList>>("deal");
    QTest::newRow("379 wide: one column") << 379.0 << 4 << QList<QStringList>{{"t0", "t1", "t2", "t3"}};
    QTest::newRow("760 wide: two") << 760.0 << 5 << QList<QStringList>{{"t0", "t2", "t4"}, {"t1", "t3"}};
    QTest::newRow("1140 wide: three") << 1140.0 << 5 << QList<QStringList>{{"t0", "t3"}, {"t1", "t4"}, {"t2"}};
    QTest::newRow("wider still: three") << 2400.0 << 4 << QList<QStringList>{{"t0", "t3"}, {"t1"}, {"t2"}};
    QTest::newRow("one ticket is one plain column") << 1140.0 << 1 << QList<QStringList>{{"t0"}};
}

void TestComande::columns()
{
    QFETCH(qreal, width);
    QFETCH(int, tickets);
    QFETCH(QList<QStringList>, deal);
    Kitchen k;
    for (int i = 0; i < tickets; ++i)
        k.put(k.ticket(qPrintable(QStringLiteral("t%1").arg(i)), 1000 - i));
    auto state = k.open(300);
    QSignalSpy layout(state.get(), &ComandePageState::layoutChanged);
    state->setWidth(width);
    QCOMPARE(state->columnCount(), deal.size());
    for (int c = 0; c < 3; ++c)
        QCOMPARE(state->columnIds(c), c < deal.size() ? deal[c] : QStringList());
    QCOMPARE(layout.isEmpty(), deal.size() == 1);
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::cardTexts()
{
    Kitchen k;
    k.put(k.ticket("k1", 600));
    Json plain = k.ticket("k2", 300);
    plain["order"] = Json{{"number", 34}, {"note", ""}};
    plain["printedAt"] = iso(k.now()).toStdString();
    k.put(plain);
    auto state = k.open();
    const KeyedListModel::Row first = card(*state, "k1");
    QCOMPARE(first.value("provenienza").toString(), QString("Tavolo 7"));
    QCOMPARE(first.value("note").toString(), QString("Allergia"));
    const QVariantList lines = first.value("lines").toList();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].toMap(), (QVariantMap{{"qty", "2×"}, {"name", "Margherita"}, {"note", "ben cotta"}}));
    QCOMPARE(lines[1].toMap(), (QVariantMap{{"qty", "0.5×"}, {"name", "Tiramisù"}, {"note", ""}}));
    QCOMPARE(first.value("printed").toBool(), false);
    QCOMPARE(first.value("printIcon").value<QColor>(), Theme::brandNavy());

    // An order without a table, an empty note, already printed: the icon is grey.
    const KeyedListModel::Row second = card(*state, "k2");
    QCOMPARE(second.value("provenienza").toString(), QString("Ordine #34"));
    QCOMPARE(second.value("note").toString(), QString());
    QCOMPARE(second.value("printed").toBool(), true);
    QCOMPARE(second.value("printIcon").value<QColor>(), Theme::disabledText());
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::nextStep_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("outline");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("nextLabel");  // empty: the card leaves
    const QColor orange = comandaOutline(QStringLiteral("preparing"));
    const QColor green = comandaOutline(QStringLiteral("ready"));
    QVERIFY(orange != green && orange != Theme::line() && green != Theme::line());
    QTest::newRow("new") << "new" << Theme::line() << "Presa in carico"
                         << "preparing"
                         << "Pronta";
    QTest::newRow("preparing") << "preparing" << orange << "Pronta"
                               << "ready"
                               << "Consegnata";
    QTest::newRow("ready leaves at once") << "ready" << green << "Consegnata"
                                          << "served"
                                          << "";
    QTest::newRow("any other word") << "in_attesa" << Theme::line() << "Consegnata"
                                    << "served"
                                    << "";
}

void TestComande::nextStep()
{
    QFETCH(QString, status);
    QFETCH(QColor, outline);
    QFETCH(QString, label);
    QFETCH(QString, next);
    QFETCH(QString, nextLabel);
    Kitchen k;
    k.put(k.ticket("k1", 600, qPrintable(status)));
    k.put(k.ticket("k2", 300));
    auto state = k.open();
    QCOMPARE(card(*state, "k1").value("outline").value<QColor>(), outline);
    QCOMPARE(cardText(*state, "k1", "nextLabel"), label);
    QCOMPARE(cardText(*state, "k1", "nextStatus"), next);

    state->avanza(QStringLiteral("k1"), next);
    QTRY_COMPARE(k.opsOf(QStringLiteral("comanda.stato")).size(), 1);
    const OutboxOp op = k.opsOf(QStringLiteral("comanda.stato")).first();
    QCOMPARE_JSON(op.payload(), (Json{{"ticketId", "k1"}, {"status", next.toStdString()}}));
    QCOMPARE(op.label(), std::optional<QString>(QStringLiteral("Comanda: ") + next));
    QCOMPARE(QString::fromStdString(k.row("k1").at("status").get<std::string>()), next);
    if (nextLabel.isEmpty()) {
        // Served: gone with the local change, long before any refresh.
        QTRY_COMPARE(idsOf(state->tickets()), QStringList{"k2"});
        QVERIFY(card(*state, "k1").isEmpty());
    } else {
        QTRY_COMPARE(cardText(*state, "k1", "nextLabel"), nextLabel);
        QCOMPARE(card(*state, "k1").value("outline").value<QColor>(), comandaOutline(next));
    }
    QTRY_VERIFY(!state->isBusy("k1"));
    QCOMPARE(k.snack(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::twoCardsBusyAtOnce()
{
    Kitchen k;
    k.put(k.ticket("k1", 600));
    k.put(k.ticket("k2", 300));
    auto state = k.open();
    state->avanza("k1", "preparing");
    state->avanza("k2", "preparing");
    state->avanza("k1", "preparing");  // the same card again while it is busy: nothing
    QVERIFY(state->isBusy("k1") && state->isBusy("k2"));
    QCOMPARE(card(*state, "k1").value("busy").toBool(), true);
    QCOMPARE(card(*state, "k2").value("busy").toBool(), true);
    QTRY_VERIFY(!state->isBusy("k1") && !state->isBusy("k2"));
    QCOMPARE(card(*state, "k1").value("busy").toBool(), false);
    QCOMPARE(card(*state, "k2").value("busy").toBool(), false);
    QCOMPARE(k.opsOf("comanda.stato").size(), 2);
    QTRY_COMPARE(cardText(*state, "k1", "nextLabel"), QString("Pronta"));
    QTRY_COMPARE(cardText(*state, "k2", "nextLabel"), QString("Pronta"));
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::failedStatusChangeFreesTheButton()
{
    Kitchen k;
    k.put(k.ticket("k1", 600));
    k.breakActions();
    auto state = k.open();
    state->avanza("k1", "preparing");
    QVERIFY(state->isBusy("k1"));
    QTRY_COMPARE(k.snack(), QString::fromUtf8(ComandePageState::kAdvanceFailed));
    QVERIFY(!state->isBusy("k1"));
    QCOMPARE(card(*state, "k1").value("busy").toBool(), false);
    QCOMPARE(cardText(*state, "k1", "nextLabel"), QString("Presa in carico"));
    QVERIFY(k.ops().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::ageLabels_data()
{
    QTest::addColumn<qint64>("ageSeconds");
    QTest::addColumn<QString>("label");
    QTest::newRow("59 s") << qint64(59) << "adesso";
    QTest::newRow("60 s") << qint64(60) << "1 min";
    QTest::newRow("2 h") << qint64(7200) << "120 min";
    QTest::newRow("1,000 min") << qint64(60'000) << "999 min";
    QTest::newRow("a clock ahead of the cloud's") << qint64(-300) << "adesso";
}

void TestComande::ageLabels()
{
    QFETCH(qint64, ageSeconds);
    QFETCH(QString, label);
    Kitchen k;
    k.put(k.ticket("k1", ageSeconds));
    auto state = k.open();
    QCOMPARE(cardText(*state, "k1", "age"), label);
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::ageMovesAtEachRefreshWithoutARowChange()
{
    Kitchen k;
    k.put(k.ticket("k1", 30));
    const Json stored = k.row("k1");
    auto state = k.open();
    QTRY_VERIFY(state->refreshTimerActive());
    QCOMPARE(cardText(*state, "k1", "age"), QString("adesso"));

    // Nothing about the ticket changes; its label moves with the refresh.
    state->setRefreshIntervalMs(20);
    k.f.h.clock->advanceMs(60'000);
    QTRY_COMPARE(cardText(*state, "k1", "age"), QString("1 min"));
    k.f.h.clock->advanceMs(3600'000);
    QTRY_COMPARE(cardText(*state, "k1", "age"), QString("61 min"));
    QCOMPARE_JSON(k.row("k1"), stored);
    QCOMPARE(state->now(), k.now());
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::printing_data()
{
    QTest::addColumn<QString>("printer");  // "none", "fake", "refused"
    QTest::addColumn<bool>("markFails");
    QTest::addColumn<QString>("snack");
    QTest::addColumn<bool>("marked");
    QTest::newRow("printed and marked") << "fake" << false << "" << true;
    QTest::newRow("no printer for the department") << "none" << false << QString::fromUtf8(ComandePageState::kNoPrinter) << false;
    QTest::newRow("printer unreachable") << "refused" << false << QString::fromUtf8(ComandePageState::kUnreachable) << false;
    // The paper is out: the text must not send the cook to print it again.
    QTest::newRow("printed, mark failed") << "fake" << true << QString::fromUtf8(ComandePageState::kPrintedNotMarked) << false;
}

void TestComande::printing()
{
    QFETCH(QString, printer);
    QFETCH(bool, markFails);
    QFETCH(QString, snack);
    QFETCH(bool, marked);
    Kitchen k;
    FakePrinter fake;
    QVERIFY(fake.isListening());
    if (printer == "fake")
        k.printerAt(fake.port());
    else if (printer == "refused")
        k.printerAt(unusedPort());
    if (markFails)
        k.breakActions();
    k.put(k.ticket("k1", 600));
    auto state = k.open();
    QCOMPARE(card(*state, "k1").value("printed").toBool(), false);

    state->stampa("k1");
    if (printer == "fake") {
        QTRY_COMPARE(fake.endedCount(), 1);
        const QByteArray bytes = fake.connections().first().bytes;
        QVERIFY2(bytes.contains("Tavolo 7") && bytes.contains("2x Margherita") && bytes.contains("0.5x Tiramis"),
                 bytes.constData());
    }
    if (!snack.isEmpty())
        QTRY_COMPARE(k.snack(), snack);
    if (marked) {
        QTRY_VERIFY(card(*state, "k1").value("printed").toBool());
        QCOMPARE(card(*state, "k1").value("printIcon").value<QColor>(), Theme::disabledText());
        QCOMPARE(k.opsOf("comanda.stampata").size(), 1);
        QCOMPARE_JSON(k.opsOf("comanda.stampata").first().payload(), (Json{{"ticketId", "k1"}}));
        QVERIFY(k.row("k1").contains("printedAt"));
        QCOMPARE(k.snack(), QString());

        // Printed cards can be printed again: a second paper ticket.
        state->stampa("k1");
        QTRY_COMPARE(fake.endedCount(), 2);
    } else {
        QTest::qWait(50);  // let a stray mark land, if any
        QVERIFY(!k.row("k1").contains("printedAt"));
        QVERIFY(k.opsOf("comanda.stampata").isEmpty());
        QCOMPARE(card(*state, "k1").value("printed").toBool(), false);
    }
    if (printer == "none")
        QCOMPARE(fake.connections().size(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::refreshAndWakeLockFollowThePageBeingSeen()
{
    Kitchen k;
    // The cash desk's hub already holds the screen awake.
    await(QvWakelock::acquire());
    const int before = QvWakelock::count();
    QCOMPARE(k.lock->on, 1);
    k.put(k.ticket("k1", 30));
    {
        auto state = k.open();
        QTRY_VERIFY(state->holdsWakeLock());
        QCOMPARE(QvWakelock::count(), before + 1);
        QVERIFY(state->refreshTimerActive());

        // Another tab, a page over it, or the app in the background.
        const int pulls = k.pulls();
        state->setActive(false);
        QVERIFY(!state->refreshTimerActive());
        QCOMPARE(QvWakelock::count(), before);
        QCOMPARE(k.lock->off, 0);  // the hub still holds it
        // Local changes still reach the cards meanwhile.
        k.put(k.ticket("k2", 10));
        QTRY_COMPARE(idsOf(state->tickets()), (QStringList{"k1", "k2"}));
        k.f.h.clock->advanceMs(120'000);

        // Back: read again at once, labels moved, the timer running again.
        state->setActive(true);
        QVERIFY(state->refreshTimerActive());
        QCOMPARE(QvWakelock::count(), before + 1);
        QCOMPARE(cardText(*state, "k1", "age"), QString("2 min"));
        QTRY_VERIFY(k.pulls() > pulls);

        state->pageClosed();
        QVERIFY(!state->refreshTimerActive());
        QCOMPARE(QvWakelock::count(), before);
        QCOMPARE(k.lock->off, 0);
    }
    QCOMPARE(QvWakelock::count(), before);
    await(QvWakelock::release());
    QCOMPARE(QvWakelock::count(), 0);
    QCOMPARE(k.lock->on, 1);
    QCOMPARE(k.lock->off, 1);
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::shellSetsWhenThePageIsSeen()
{
    auto lock = std::make_shared<CountingLock>();
    QvWakelock::setPlatform(lock);
    HomeFixture f;
    HomeShellState shell(f.c(), kitchenSite());
    ComandePageState *state = nullptr;
    for (const KeyedListModel::Row &r : shell.pages()->rows())
        if (r.value("key") == "comande")
            state = qobject_cast<ComandePageState *>(r.value("properties").toMap().value("pageState").value<QObject *>());
    QVERIFY(state);
    QCOMPARE(shell.shownKey(), QString("home"));
    QTest::qWait(0);
    QVERIFY(!state->active());
    QVERIFY(!state->refreshTimerActive());
    QCOMPARE(lock->on, 0);  // made hidden: the screen was never held

    shell.select("comande");
    QVERIFY(state->active() && state->refreshTimerActive() && state->holdsWakeLock());
    shell.setDepth(2);  // a page over the tab
    QVERIFY(!state->active() && !state->refreshTimerActive() && !state->holdsWakeLock());
    shell.setDepth(1);
    QVERIFY(state->refreshTimerActive());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!state->refreshTimerActive() && !state->holdsWakeLock());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(state->refreshTimerActive() && state->holdsWakeLock());
    shell.select("mail");
    QVERIFY(!state->refreshTimerActive() && !state->holdsWakeLock());
    QCOMPARE(QvWakelock::count(), 0);
    state->pageClosed();
    delete state;
    QvWakelock::setPlatform(nullptr);
}

void TestComande::pullToRefreshEndsWithTheRead()
{
    Kitchen k;
    k.put(k.ticket("k1", 30));
    auto state = k.open();
    QSignalSpy refreshing(state.get(), &ComandePageState::refreshingChanged);
    const int pulls = k.pulls();
    state->refresh();
    QVERIFY(state->refreshing());
    QTRY_VERIFY(!state->refreshing());
    QCOMPARE(refreshing.size(), 2);
    QTRY_VERIFY(k.pulls() > pulls);  // the rebuilt source started a synchronisation
    QCOMPARE(idsOf(state->tickets()), QStringList{"k1"});
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::printersIconBehindTheLock_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("pin");  // empty: cancelled
    QTest::addColumn<bool>("opens");
    QTest::newRow("no lock") << false << "" << true;
    QTest::newRow("locked, right PIN") << true << "2468" << true;
    QTest::newRow("locked, wrong PIN, cancelled") << true << "1111" << false;
    QTest::newRow("locked, cancelled") << true << "" << false;
}

void TestComande::printersIconBehindTheLock()
{
    QFETCH(bool, locked);
    QFETCH(QString, pin);
    QFETCH(bool, opens);
    Kitchen k;
    if (locked)
        await(saveKioskConfig(k.store, S, kioskWithPin({"comande"}, "2468")));
    auto state = k.open();
    QSignalSpy pages(state.get(), &PageState::pageRequested);
    QvDialogs &dialogs = *k.c().read(dialogsProvider);
    state->openPrinters();
    state->openPrinters();  // a second tap while the gate is open asks nothing more
    if (locked) {
        QTRY_COMPARE(dialogs.count(), 1);
        auto *dialog = qobject_cast<PinDialogState *>(dialogs.top()->props().value("model").value<QObject *>());
        QVERIFY(dialog);
        for (QChar d : pin)
            dialog->pressDigit(d.digitValue());
        if (!opens)
            dialog->cancel();
        QTRY_COMPARE(dialogs.count(), 0);
    }
    if (opens) {
        QTRY_COMPARE(pages.size(), 1);
        QCOMPARE(pages.first().first().toUrl(), screenOpen(Screen::Printers, k.c(), kitchenSite()).page);
    } else {
        QTest::qWait(20);
        QCOMPARE(pages.size(), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::pageLoads_data()
{
    QTest::addColumn<QString>("data");  // "failed", "empty", "list"
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("block");
    QTest::addColumn<int>("columns");
    QTest::newRow("failed read") << "failed" << QSize(1280, 720) << "comandeMessage" << 0;
    QTest::newRow("nothing to do") << "empty" << QSize(390, 844) << "comandeMessage" << 0;
    QTest::newRow("three columns") << "list" << QSize(1280, 720) << "comandeList" << 3;
    QTest::newRow("one column") << "list" << QSize(390, 844) << "comandeList" << 1;
}

void TestComande::pageLoads()
{
    QFETCH(QString, data);
    QFETCH(QSize, window);
    QFETCH(QString, block);
    QFETCH(int, columns);
    Kitchen k;
    if (data == "failed")
        k.c().overrideWith(ticketsProvider, [](state::Ref, QString) {
            return Stream<QList<Ticket>>([](auto, Stream<QList<Ticket>>::OnError onError) {
                QTimer::singleShot(0, [onError] { onError(std::make_exception_ptr(std::runtime_error("disco rotto"))); });
                return Subscription();
            });
        });
    if (data == "list")
        for (int i = 0; i < 4; ++i)
            k.put(k.ticket(qPrintable(QStringLiteral("k%1").arg(i)), 600 - i * 60, i % 2 ? "preparing" : "new"));
    auto owned = std::make_unique<ComandePageState>(k.c(), kitchenSite());  // outlives the page
    ComandePageState *state = owned.get();
    QmlLoad qml(QmlLoad::Warnings::Fail, window);
    QObject *page =
        qml.load("features/comande/ComandePage.qml", {{"pageState", QVariant::fromValue(state)}, {"animated", false}});
    QVERIFY2(page, qPrintable(qml.errorString()));
    auto *root = qobject_cast<QQuickItem *>(page);
    QTRY_VERIFY(shownNamed(root, block));
    if (data == "failed")
        QCOMPARE(state->message(), QString::fromUtf8(ComandePageState::kReadFailed));
    if (data == "empty")
        QCOMPARE(state->message(), QString::fromUtf8(ComandePageState::kNothingToDo));
    if (data != "list") {
        QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
        return;
    }
    QCOMPARE(state->columnCount(), columns);
    QQuickItem *cardItem = nullptr;
    QTRY_VERIFY((cardItem = itemNamed(root, "comanda_k0")));
    QTRY_VERIFY(cardItem->width() > 0);
    QVERIFY(cardItem->width() <= qreal(window.width()) / columns);
    // Its next-step button moves the ticket on.
    auto *next = itemNamed(cardItem, "comandaNext");
    QVERIFY(next);
    QMetaObject::invokeMethod(next, "clicked");
    QTRY_COMPARE(k.opsOf("comanda.stato").size(), 1);
    QTRY_COMPARE(cardText(*state, "k0", "nextLabel"), QString("Pronta"));
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

void TestComande::masonryKeepsTheCardsAndDrawsTheShownBand()
{
    Kitchen k;
    for (int i = 0; i < 24; ++i)
        k.put(
            k.ticket(qPrintable(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0'))), 2400 - i * 60, i == 0 ? "ready" : "new"));
    auto owned = std::make_unique<ComandePageState>(k.c(), kitchenSite());
    ComandePageState *state = owned.get();
    QmlLoad qml(QmlLoad::Warnings::Fail, QSize(1280, 720));
    auto *root = qobject_cast<QQuickItem *>(
        qml.load("features/comande/ComandePage.qml", {{"pageState", QVariant::fromValue(state)}, {"animated", false}}));
    QVERIFY2(root, qPrintable(qml.errorString()));
    QCOMPARE(state->columnCount(), 3);
    const auto item = [&](const char *id) { return itemNamed(root, QStringLiteral("comanda_") + QLatin1String(id)); };
    // Laid out: a card's new width changes its height, which lays the masonry out again; only
    // once nothing waits for a polish do the places hold.
    QQuickWindow *window = qml.window();
    const auto settled = [window] { return !QQuickTest::qIsPolishScheduled(window); };
    QTRY_VERIFY(item("k23") && item("k01")->width() > 0 && settled());
    // Dealt in turn: k01 heads the second column, k03 sits under k00 in the first.
    QPointer<QQuickItem> k01 = item("k01"), k03 = item("k03"), k04 = item("k04");
    QCOMPARE(item("k00")->x(), 0.0);
    QVERIFY(k01->x() > item("k00")->x() + item("k00")->width());
    QCOMPARE(k03->x(), 0.0);
    QCOMPARE(k03->y(), item("k00")->y() + item("k00")->height() + 12);
    // Far below the window: not drawn until scrolled to.
    auto *flick = itemNamed(root, "comandeFlick");
    QVERIFY(!item("k23")->isVisible());
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
    QTRY_VERIFY(settled());
    QTRY_VERIFY(item("k23")->isVisible());
    QVERIFY(!item("k01")->isVisible());
    flick->setProperty("contentY", 0);
    QTRY_VERIFY(item("k01")->isVisible());

    // The first ticket served: every other card moves one column on, and keeps its item.
    state->avanza("k00", "served");
    QTRY_VERIFY(!item("k00") && settled());
    QCOMPARE(item("k01"), k01.data());
    QCOMPARE(k01->x(), 0.0);
    QCOMPARE(k01->y(), 0.0);
    QCOMPARE(item("k04"), k04.data());
    QCOMPARE(k04->x(), 0.0);
    QVERIFY(k03->x() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(k.f.passEnded(kitchenSite().id()), 20000);
}

QTEST_MAIN(TestComande)
#include "tst_comande.moc"
