// The workstation lock as the shell applies it: one answer for what the rail shows and what
// opens, settings that cannot be read failing closed with the password unlock, and settings
// that are read only after the shell is made.

#include "features/home/shell_lock.h"

#include <QSignalSpy>
#include <QTest>

#include "core/qv_dialogs.h"
#include "features/home/home_shell.h"
#include "features/lock/pin_dialog.h"
#include "features/station/printers_page.h"
#include "home_fixture.h"
#include "state/kiosk.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString S = QStringLiteral("s1");

// A lock in force that leaves the tables open; its PIN is never typed here.
const QByteArray kInForce =
    R"({"enabled":true,"pinHash":"78ed420d711e00e7ac40a1be6a24204dc3c1e94b6675a733c5db6734de879e39",)"
    R"("pinSalt":"0123456789abcdef0123456789abcdef","pinLen":4,"allowedKeys":["tavoli"]})";
// Values of the wrong type: the settings cannot be read.
const QByteArray kUnreadable = R"({"enabled":"si","pinHash":"x","allowedKeys":["tavoli"]})";

const QByteArray kRestaurant = R"({"id":"s1","businessName":"Gino","modules":["prenotazioni","ordini-tavolo"]})";

void putSettings(HomeFixture &f, const QByteArray &blob)
{
    await(f.store->putBlob(S, kKioskBlob, Json::parse(blob.toStdString())));
}

QStringList keysOf(const QVariantList &destinations)
{
    QStringList keys;
    for (const QVariant &d : destinations)
        keys << d.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

PinDialogState *pinDialog(HomeFixture &f)
{
    QvDialogRequest *top = f.c().read(dialogsProvider)->top();
    return top ? qobject_cast<PinDialogState *>(top->props().value(QStringLiteral("model")).value<QObject *>()) : nullptr;
}

}  // namespace

class TestShellLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneAnswerForTheRailAndWhatOpens_data();
    void oneAnswerForTheRailAndWhatOpens();
    void unreadableSettingsLockTheRailUntilThePassword();
    void settingsReadAfterTheShellStillLockIt();
};

void TestShellLock::oneAnswerForTheRailAndWhatOpens_data()
{
    QTest::addColumn<QByteArray>("blob");  // "" for none stored
    QTest::addColumn<bool>("unlocked");    // the device's unlock is running
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("button");    // the rail's lock button
    QTest::addColumn<bool>("letsHome");  // the dashboard, its buttons, a notification's tab
    QTest::addColumn<bool>("letsTables");
    QTest::newRow("nothing stored") << QByteArray() << false << false << false << true << true;
    QTest::newRow("not an object: no lock") << QByteArray("[1,2]") << false << false << false << true << true;
    QTest::newRow("PIN without open sections: no lock")
        << QByteArray(R"({"enabled":true,"pinHash":"ab","allowedKeys":[]})") << false << false << false << true << true;
    QTest::newRow("in force") << kInForce << false << true << true << false << true;
    QTest::newRow("in force, unlocked") << kInForce << true << false << true << true << true;
    QTest::newRow("unreadable: locked, nothing open") << kUnreadable << false << true << true << false << false;
    QTest::newRow("unreadable, unlocked with the password") << kUnreadable << true << false << true << true << true;
}

void TestShellLock::oneAnswerForTheRailAndWhatOpens()
{
    QFETCH(QByteArray, blob);
    QFETCH(bool, unlocked);
    QFETCH(bool, locked);
    QFETCH(bool, button);
    QFETCH(bool, letsHome);
    QFETCH(bool, letsTables);
    HomeFixture f;
    if (!blob.isEmpty())
        putSettings(f, blob);
    if (unlocked)
        f.c().notifier(kioskUnlockProvider).unlock();
    ShellLock lock(f.c(), S);
    int changes = 0;
    lock.watch([&changes] { ++changes; });
    // Not read yet: the shell draws its first frame open, as every device without a lock
    // should see it.
    QVERIFY(!lock.locked());
    QVERIFY(!lock.config());
    QVERIFY(lock.lets(QStringLiteral("home")));

    QTRY_VERIFY(f.c().read(kioskConfigProvider(S)).isSettled());
    QVERIFY(changes > 0);
    const auto shows = [&] { return lock.config() && lock.config()->usable; };
    QCOMPARE(lock.locked(), locked);
    QCOMPARE(shows(), button);
    QCOMPARE(lock.lets(QStringLiteral("home")), letsHome);
    QCOMPARE(lock.lets(QStringLiteral("tavoli")), letsTables);
    // What the rail shows is what opens: locked, only the allowed sections.
    if (lock.locked())
        QCOMPARE(lock.lets(QStringLiteral("tavoli")), lock.config()->allows(QStringLiteral("tavoli")));
}

void TestShellLock::unreadableSettingsLockTheRailUntilThePassword()
{
    HomeFixture f;
    putSettings(f, kUnreadable);
    f.h.cloud.on("POST", "/api/auth/login", CloudReply::json(Json{{"token", "T9"}}));
    HomeShellState shell(f.c(), UserSite::fromJson(Json::parse(kRestaurant.toStdString())));
    QTRY_VERIFY(f.c().read(kioskConfigProvider(S)).hasError());
    // The locked rail: no Home, no Sito, no assistant or station; the unlock button.
    QVERIFY(shell.locked());
    QVERIFY(shell.lockButtonShown());
    QCOMPARE(shell.lockButtonTooltip(), u"Sblocca la postazione (PIN)"_qs);
    const QStringList rail = keysOf(shell.destinations());
    QVERIFY2(!rail.contains(u"home"_qs) && !rail.contains(u"sito"_qs), qPrintable(rail.join(u',')));
    QCOMPARE(rail, (QStringList{"mail", "agenda", "tavoli"}));  // none known to be open: every tab, as for stale keys
    const QString shown = shell.shownKey();
    shell.openTab(QStringLiteral("home"));
    QCOMPARE(shell.shownKey(), shown);

    // Only the account's password unlocks.
    shell.pressLock();
    QTRY_VERIFY(pinDialog(f));
    QCOMPARE(pinDialog(f)->mode(), PinDialogState::Password);
    QCOMPARE(pinDialog(f)->error(), QString::fromUtf8(PinDialogState::kUnreadableLock));
    pinDialog(f)->setPasswordText(QStringLiteral("segreta"));
    pinDialog(f)->submitPassword();
    QTRY_VERIFY(!shell.locked());
    QCOMPARE(keysOf(shell.destinations()), (QStringList{"home", "mail", "agenda", "tavoli", "sito"}));
    QCOMPARE(shell.lockButtonTooltip(), u"Riblinda la postazione"_qs);
    shell.openTab(QStringLiteral("home"));
    QCOMPARE(shell.shownKey(), u"home"_qs);
    // "Riblinda" locks again.
    shell.pressLock();
    QVERIFY(shell.locked());
}

void TestShellLock::settingsReadAfterTheShellStillLockIt()
{
    QTemporaryDir device;
    {
        // Stored by an earlier run: the new run reads it only once the shell is there.
        HomeFixture earlier({}, device.path());
        putSettings(earlier, kInForce);
    }
    HomeFixture f(Json::array({siteJson("s1", "Gino")}), device.path());
    HomeShellState shell(f.c(), UserSite::fromJson(Json::parse(kRestaurant.toStdString())));
    QSignalSpy pushed(&shell, &HomeShellState::pushRequested);
    QSignalSpy popped(&shell, &HomeShellState::popToRootRequested);
    // Made open, as every shell is before its settings are read ...
    QVERIFY(!shell.locked());
    QCOMPARE(shell.shownKey(), u"home"_qs);
    shell.openStation();
    QCOMPARE(pushed.count(), 1);
    // ... and locked once they are: the page opened meanwhile closes, the rail narrows.
    QTRY_VERIFY(shell.locked());
    QCOMPARE(popped.count(), 1);
    QCOMPARE(keysOf(shell.destinations()), QStringList{"tavoli"});
    QCOMPARE(shell.shownKey(), u"tavoli"_qs);
    // The station page's reading ends before the test does (no view here takes it away).
    auto *station = qobject_cast<PrintersPageState *>(pushed.at(0).at(1).toMap().value(u"pageState"_qs).value<QObject *>());
    QVERIFY(station);
    QTRY_VERIFY(!station->loading());
}

QTEST_MAIN(TestShellLock)
#include "tst_shell_lock.moc"
