// The home shell: the site's tabs in the rail's order, the badge over the content, the lock
// that narrows the tabs and refuses the others, pages pushed over the tabs, the tab and
// assistant requests of notifications, and the shell driven from the keyboard.

#include "features/home/home_shell.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/qv_dialogs.h"
#include "home_fixture.h"
#include "qml_test.h"
#include "state/kiosk.h"
#include "screen_open.h"

using namespace qv;
using namespace qv::test;

namespace {

UserSite siteWith(const QByteArray &json) { return UserSite::fromJson(Json::parse(json.toStdString())); }

QStringList keysOf(const QVariantList &destinations)
{
    QStringList keys;
    for (const QVariant &d : destinations)
        keys << d.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

const QByteArray kRestaurant =
    R"({"id":"s1","businessName":"Gino","modules":["prenotazioni","ordini-tavolo","ordini","form-contatto"]})";

// Writes the site's workstation lock as the station page stores it.
void lockWith(HomeFixture &f, const QString &site, const QStringList &allowed)
{
    Json keys = Json::array();
    for (const QString &k : allowed)
        keys.push_back(k.toStdString());
    await(f.store->putBlob(site, QStringLiteral("supervisione"),
                           Json{{"enabled", true},
                                {"pinHash", std::string(64, 'a')},
                                {"pinSalt", std::string(32, 'b')},
                                {"pinLen", 4},
                                {"allowedKeys", keys}}));
}

QString pushedTitle(const QSignalSpy &spy, int i) { return spy.at(i).at(1).toMap().value(QStringLiteral("title")).toString(); }
// A placeholder by its title, a screen's own page by its file.
QString pushedPage(const QSignalSpy &spy, int i)
{
    const QString title = pushedTitle(spy, i);
    return title.isEmpty() ? spy.at(i).at(0).toUrl().fileName() : title;
}

// A page's guard whose answer the test sets; counts how often it was asked.
class Guard : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE bool mayLeave()
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

}  // namespace

class TestHomeShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tabsFollowTheSite_data();
    void tabsFollowTheSite();
    void lockNarrowsTheTabs_data();
    void lockNarrowsTheTabs();
    void unlockOpensTheShellAndRelockClosesItsPages();
    void railChoicePopsPushedPagesATabRequestDoesNot();
    void notificationRequests_data();
    void notificationRequests();
    void shellShowsTheBadgeOverTheContent();
    void keyboard_data();
    void keyboard();
    void railScrollsToDestinationsBelowItsButtons();
};

void TestHomeShell::tabsFollowTheSite_data()
{
    QTest::addColumn<QByteArray>("site");
    QTest::addColumn<QStringList>("tabs");
    QTest::newRow("no modules") << QByteArray(R"({"id":"s"})") << QStringList{"mail"};
    QTest::newRow("department user") << QByteArray(R"({"id":"s","capabilities":["reparto"],"jobRole":"reparto"})")
                                     << QStringList{"comande", "mail"};
    QTest::newRow("capability without the job role")
        << QByteArray(R"({"id":"s","capabilities":["reparto"]})") << QStringList{"mail"};
    QTest::newRow("whatsapp-pro only") << QByteArray(R"({"id":"s","modules":["whatsapp-pro"]})")
                                       << QStringList{"mail", "whatsapp"};
    QTest::newRow("voice line has no tab") << QByteArray(R"({"id":"s","modules":["voce","form-contatto"]})")
                                           << QStringList{"mail"};
    QTest::newRow("every module, given backwards")
        << QByteArray(R"({"id":"s","capabilities":["reparto"],"jobRole":"reparto","modules":["clienti","viaggi",)"
                      R"("news-eventi","whatsapp-plus","prenota-ristorante","ordini","ordini-tavolo","prenotazioni"]})")
        << QStringList{"comande", "mail", "agenda", "tavoli", "ordini", "ristorante", "whatsapp", "news", "viaggi", "clienti"};
}

void TestHomeShell::tabsFollowTheSite()
{
    QFETCH(QByteArray, site);
    QFETCH(QStringList, tabs);
    const UserSite s = siteWith(site);
    QStringList operative;
    for (const OperativeTab &t : operativeTabsFor(s))
        operative << t.key;
    QCOMPARE(operative, tabs);
    HomeFixture f;
    HomeShellState shell(f.c(), s);
    // Home first, Sito last, the feature tabs between, each with its page.
    QCOMPARE(keysOf(shell.destinations()), QStringList{"home"} + tabs + QStringList{"sito"});
    QCOMPARE(shell.pages()->count(), tabs.size() + 2);
    QCOMPARE(shell.shownKey(), u"home"_qs);
}

void TestHomeShell::lockNarrowsTheTabs_data()
{
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<QStringList>("rail");
    QTest::addColumn<QString>("shown");  // "agenda" was chosen before the lock
    QTest::newRow("only the tables") << QStringList{"tavoli"} << QStringList{"tavoli"} << "tavoli";
    QTest::newRow("tables and orders, in the rail's order")
        << QStringList{"ordini", "tavoli"} << QStringList{"tavoli", "ordini"} << "tavoli";
    QTest::newRow("keys the site lacks: every feature tab")
        << QStringList{"viaggi"} << QStringList{"mail", "agenda", "tavoli", "ordini"} << "agenda";
}

void TestHomeShell::lockNarrowsTheTabs()
{
    QFETCH(QStringList, allowed);
    QFETCH(QStringList, rail);
    QFETCH(QString, shown);
    HomeFixture f;
    HomeShellState shell(f.c(), siteWith(kRestaurant));
    QTRY_VERIFY(!shell.lockButtonShown());  // settings loaded: not locked
    shell.openTab(QStringLiteral("agenda"));
    lockWith(f, QStringLiteral("s1"), allowed);
    QTRY_VERIFY(shell.locked());
    QCOMPARE(keysOf(shell.destinations()), rail);
    QCOMPARE(shell.shownKey(), shown);
    QCOMPARE(shell.lockButtonTooltip(), u"Sblocca la postazione (PIN)"_qs);
    QCOMPARE(shell.lockButtonColor(), QColor(0xFF57607E));
    // The pages follow the rail: no dashboard, no site tab.
    QCOMPARE(shell.pages()->count(), rail.size());
    // Every other tab is refused, and so is the requests page.
    QSignalSpy pushed(&shell, &HomeShellState::pushRequested);
    for (const char *key : {"home", "sito", "richieste", "clienti"}) {
        shell.openTab(QLatin1String(key));
        QCOMPARE(shell.shownKey(), shown);
    }
    QCOMPARE(pushed.count(), 0);
    // The lock switched off: the tab chosen before the lock shows again.
    await(f.store->putBlob(QStringLiteral("s1"), QStringLiteral("supervisione"), Json::object()));
    QTRY_VERIFY(!shell.locked());
    QCOMPARE(shell.shownKey(), u"agenda"_qs);
    QVERIFY(!shell.lockButtonShown());
}

void TestHomeShell::unlockOpensTheShellAndRelockClosesItsPages()
{
    HomeFixture f;
    lockWith(f, QStringLiteral("s1"), {QStringLiteral("tavoli")});
    HomeShellState shell(f.c(), siteWith(kRestaurant));
    QTRY_VERIFY(shell.locked());
    // The device unlock of the PIN dialog is the shell's too.
    f.c().notifier(kioskUnlockProvider).unlock();
    QTRY_VERIFY(!shell.locked());
    QVERIFY(keysOf(shell.destinations()).contains(u"home"_qs));
    QSignalSpy popped(&shell, &HomeShellState::popToRootRequested);
    shell.openStation();
    // "Riblinda": the pages opened while unlocked close, the rail narrows again.
    shell.pressLock();
    QTRY_VERIFY(shell.locked());
    QCOMPARE(popped.count(), 1);
    QCOMPARE(keysOf(shell.destinations()), QStringList{u"tavoli"_qs});

    // Settings that cannot be read open nothing, not even a tab the site has.
    f.c().notifier(kioskUnlockProvider).unlock();
    await(f.store->putBlob(QStringLiteral("s1"), QStringLiteral("supervisione"), Json{{"enabled", "sì"}}));
    f.c().notifier(kioskUnlockProvider).lock();
    QTest::qWait(50);
    shell.openTab(QStringLiteral("agenda"));
    QVERIFY(shell.shownKey() != u"agenda"_qs);
}

void TestHomeShell::railChoicePopsPushedPagesATabRequestDoesNot()
{
    HomeFixture f;
    HomeShellState shell(f.c(), siteWith(kRestaurant));
    QSignalSpy pushed(&shell, &HomeShellState::pushRequested);
    QSignalSpy popped(&shell, &HomeShellState::popToRootRequested);
    shell.openAssistant();
    shell.openStation();
    QCOMPARE(pushed.count(), 2);
    QCOMPARE(pushed.at(0).at(0).toUrl(), screenOpen(Screen::Assistant, f.c(), shell.site()).page);
    QCOMPARE(pushed.at(1).at(0).toUrl(), screenOpen(Screen::Printers, f.c(), shell.site()).page);
    shell.openTab(QStringLiteral("tavoli"));
    QCOMPARE(popped.count(), 0);
    QCOMPARE(shell.shownKey(), u"tavoli"_qs);
    shell.select(QStringLiteral("mail"));
    QCOMPARE(popped.count(), 1);
    QCOMPARE(shell.shownKey(), u"mail"_qs);
    // A request for a tab the site lacks changes nothing.
    shell.openTab(QStringLiteral("viaggi"));
    QCOMPARE(shell.shownKey(), u"mail"_qs);
}

void TestHomeShell::notificationRequests_data()
{
    QTest::addColumn<QString>("tab");  // "" : an assistant request
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("pushed");  // the page pushed (pushedPage), "" for none
    QTest::newRow("agenda") << "agenda" << false << "agenda"
                            << "";
    QTest::newRow("requests page") << "richieste" << false << "home"
                                   << "ContactsTab.qml";
    QTest::newRow("a tab the site lacks") << "viaggi" << false << "home"
                                          << "";
    QTest::newRow("refused by the lock") << "agenda" << true << "tavoli"
                                         << "";
    QTest::newRow("assistant") << "" << false << "home"
                               << "AssistantPage.qml";
    QTest::newRow("assistant while locked") << "" << true << "tavoli"
                                            << "AssistantPage.qml";
}

void TestHomeShell::notificationRequests()
{
    QFETCH(QString, tab);
    QFETCH(bool, locked);
    QFETCH(QString, shown);
    QFETCH(QString, pushed);
    HomeFixture f;
    if (locked)
        lockWith(f, QStringLiteral("s1"), {QStringLiteral("tavoli")});
    HomeShellState shell(f.c(), siteWith(kRestaurant));
    QTRY_COMPARE(shell.locked(), locked);
    QSignalSpy pages(&shell, &HomeShellState::pushRequested);
    if (tab.isEmpty())
        f.c().notifier(pushAssistProvider).request();
    else
        f.c().notifier(pushTabProvider).set(tab);
    QTRY_VERIFY(!f.c().read(pushTabProvider) && !f.c().read(pushAssistProvider));  // taken, whatever came of it
    QCOMPARE(shell.shownKey(), shown);
    QCOMPARE(pages.count(), pushed.isEmpty() ? 0 : 1);
    if (!pushed.isEmpty())
        QCOMPARE(pushedPage(pages, 0), pushed);
    // Nothing is carried out later, when the lock goes.
    if (locked) {
        await(f.store->putBlob(QStringLiteral("s1"), QStringLiteral("supervisione"), Json::object()));
        QTRY_VERIFY(!shell.locked());
        QCOMPARE(shell.shownKey(), u"home"_qs);
    }
}

void TestHomeShell::shellShowsTheBadgeOverTheContent()
{
    HomeFixture f;
    await(f.store->enqueue(pendingOp(QStringLiteral("op-1"), QStringLiteral("s1"))));
    auto shell = std::make_unique<HomeShellState>(f.c(), siteWith(kRestaurant));
    QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
    QObject *page =
        qml.load("features/home/HomeShell.qml", {{"pageState", QVariant::fromValue(shell.get())}, {"animated", false}});
    QVERIFY2(page, qPrintable(qml.errorString()));
    auto *root = qobject_cast<QQuickItem *>(page);
    QQuickItem *content = itemNamed(root, QStringLiteral("shellContent"));
    QQuickItem *badge = itemNamed(root, QStringLiteral("syncBadge"));
    QQuickItem *navigator = itemNamed(root, QStringLiteral("contentNavigator"));
    QVERIFY(content && badge && navigator);
    QTRY_VERIFY(badge->isVisible());
    // Over the top right corner of the content, not of the window, and above its pages.
    QCOMPARE(badge->parentItem(), content);
    QVERIFY(content->x() > 0);
    QCOMPARE(badge->y(), 0.0);
    QCOMPARE(badge->x() + badge->width(), content->width() - 2);
    QVERIFY(badge->z() > navigator->z());
    // Every tab page is made at once; only the shown one is visible.
    for (const char *key : {"home", "sito", "mail", "agenda", "tavoli", "ordini"})
        QVERIFY2(itemNamed(root, QStringLiteral("tab_") + QLatin1String(key)), key);
    QTRY_VERIFY(shownNamed(root, QStringLiteral("tab_home")));
    QVERIFY(!itemNamed(root, QStringLiteral("tab_mail"))->isVisible());
    // The hidden ones are finished after the shown one and stay mounted.
    for (const char *key : {"home", "sito", "mail", "agenda", "tavoli", "ordini"})
        QTRY_VERIFY2(itemNamed(root, QStringLiteral("tab_") + QLatin1String(key))->property("item").value<QObject *>(), key);
    // A pushed page goes on the content navigator, a rail choice takes it off.
    shell->openStation();
    QTRY_COMPARE(navigator->property("depth").toInt(), 2);
    shell->select(QStringLiteral("mail"));
    QTRY_COMPARE(navigator->property("depth").toInt(), 1);
    QTRY_VERIFY(shownNamed(root, QStringLiteral("tab_mail")));
    // One click, one page: a double click on a rail button, and a later click while its page is
    // still on top, open it once; another button opens its own page.
    for (const char *button : {"assistantButton", "stationButton"}) {
        QQuickItem *b = itemNamed(root, QLatin1String(button));
        QVERIFY(b);
        const QPoint centre = b->mapToScene(QPointF(b->width() / 2, b->height() / 2)).toPoint();
        const int before = navigator->property("depth").toInt();
        QTRY_VERIFY(!navigator->property("busy").toBool());
        QTest::mouseDClick(qml.window(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(navigator->property("depth").toInt(), before + 1);
        QTRY_VERIFY(!navigator->property("busy").toBool());
        QTest::mouseClick(qml.window(), Qt::LeftButton, {}, centre);
        QTest::qWait(50);
        QCOMPARE(navigator->property("depth").toInt(), before + 1);
    }
    shell->select(QStringLiteral("mail"));
    QTRY_COMPARE(navigator->property("depth").toInt(), 1);
    QTest::qWait(50);
    QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
}

void TestHomeShell::keyboard_data()
{
    QTest::addColumn<QString>("setup");    // "": the tabs; "pushed", "search", "dialog", "guarded"
    QTest::addColumn<QString>("focused");  // the control the keyboard is on, "" as the setup left it
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("depth");      // the content navigator's pages afterwards
    QTest::addColumn<QString>("shown");  // the shown tab afterwards
    QTest::addColumn<QString>("focus");  // the control with the focus afterwards, "" unchecked
    QTest::addColumn<bool>("ring");      // whether that control shows the focus ring
    QTest::addColumn<int>("dialogs");    // dialogs still open afterwards
    const int none = Qt::NoModifier;
    QTest::newRow("Return on a rail destination") << ""
                                                  << "rail_agenda" << int(Qt::Key_Return) << none << 1 << "agenda"
                                                  << "rail_agenda" << true << 0;
    QTest::newRow("Enter on the station button")
        << ""
        << "stationButton" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 2 << "home"
        << "" << false << 0;
    QTest::newRow("Return on a dashboard card") << ""
                                                << "card_tavoli" << int(Qt::Key_Return) << none << 2 << "home"
                                                << "" << false << 0;
    QTest::newRow("Return on a dashboard row: the site tab") << ""
                                                             << "shortcut_orari" << int(Qt::Key_Return) << none << 1 << "sito"
                                                             << "" << false << 0;
    QTest::newRow("Return on the search button: the field has the focus")
        << ""
        << "searchButton" << int(Qt::Key_Return) << none << 2 << "home"
        << "searchField" << false << 0;
    QTest::newRow("Backtab from the station button: the assistant, ringed")
        << ""
        << "stationButton" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 1 << "home"
        << "assistantButton" << true << 0;
    QTest::newRow("Esc on a pushed page") << "pushed"
                                          << "" << int(Qt::Key_Escape) << none << 1 << "home"
                                          << "" << false << 0;
    QTest::newRow("Esc while typing in the search field") << "search"
                                                          << "" << int(Qt::Key_Escape) << none << 1 << "home"
                                                          << "" << false << 0;
    QTest::newRow("Alt+Left on a pushed page") << "pushed"
                                               << "" << int(Qt::Key_Left) << int(Qt::AltModifier) << 1 << "home"
                                               << "" << false << 0;
    QTest::newRow("Esc under a dialog closes the dialog only") << "dialog"
                                                               << "" << int(Qt::Key_Escape) << none << 2 << "home"
                                                               << "" << false << 0;
    QTest::newRow("Alt+Left under a dialog leaves the page") << "dialog"
                                                             << "" << int(Qt::Key_Left) << int(Qt::AltModifier) << 2 << "home"
                                                             << "" << false << 1;
    QTest::newRow("Esc with a page over the whole shell: that page's") << "covered"
                                                                        << "" << int(Qt::Key_Escape) << none << 2 << "home"
                                                                        << "" << false << 0;
    QTest::newRow("Esc on a page that refuses to be left") << "guarded"
                                                           << "" << int(Qt::Key_Escape) << none << 2 << "home"
                                                           << "" << false << 0;
}

void TestHomeShell::keyboard()
{
    QFETCH(QString, setup);
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, depth);
    QFETCH(QString, shown);
    QFETCH(QString, focus);
    QFETCH(bool, ring);
    QFETCH(int, dialogs);
    HomeFixture f;
    auto shell = std::make_unique<HomeShellState>(f.c(), siteWith(kRestaurant));
    std::shared_ptr<QvDialogs> openDialogs = f.c().read(dialogsProvider);
    QTemporaryDir dir;
    const QUrl frameUrl = writeQml(dir, "Frame.qml", R"(
import QtQuick
import Quorvel
Item {
    id: frame
    required property HomeShellState shellState
    required property QvDialogs dialogs
    HomeShell { anchors.fill: parent; pageState: frame.shellState; animated: false }
    QvDialogHost { anchors.fill: parent; dialogs: frame.dialogs }
}
)");
    const QUrl guardedUrl = writeQml(dir, "Guarded.qml", "import QtQuick\nItem { property QtObject leaveGuard: null }\n");
    QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
    QObject *frame = qml.load(
        frameUrl, {{"shellState", QVariant::fromValue(shell.get())}, {"dialogs", QVariant::fromValue(openDialogs.get())}});
    QVERIFY2(frame, qPrintable(qml.errorString()));
    QQuickWindow *window = qml.window();
    auto *root = qobject_cast<QQuickItem *>(frame);
    QQuickItem *navigator = itemNamed(root, QStringLiteral("contentNavigator"));
    QTRY_VERIFY(itemNamed(root, QStringLiteral("card_tavoli")));
    const auto settled = [navigator] { return !navigator->property("busy").toBool(); };

    Guard guard;
    std::optional<QCoro::Task<void>> alert;
    if (setup == u"pushed" || setup == u"dialog" || setup == u"covered")
        shell->openStation();
    if (setup == u"search") {
        QObject *dashboard = itemNamed(root, QStringLiteral("homeTab"))->property("pageState").value<QObject *>();
        QMetaObject::invokeMethod(dashboard, "openSearch");
    }
    if (setup == u"guarded")
        shell->pushPage(PageOpen{guardedUrl, {{"leaveGuard", QVariant::fromValue(static_cast<QObject *>(&guard))}}});
    if (!setup.isEmpty()) {
        QTRY_COMPARE(navigator->property("depth").toInt(), 2);
        QTRY_VERIFY(settled());
    }
    if (setup == u"search")  // the page opens with the focus in its field
        QTRY_VERIFY(holdsFocus(itemNamed(root, QStringLiteral("searchField"))));
    if (setup == u"covered")  // as the root page says while it shows a page of its own
        QQmlExpression(qmlContext(frame), frame, QStringLiteral("Qv.rootPageShown = true")).evaluate();
    if (setup == u"dialog") {
        alert = openDialogs->alert(QStringLiteral("Stampante"), QStringLiteral("Carta finita"), QStringLiteral("Ok"));
        QTRY_COMPARE(openDialogs->count(), 1);
    }
    if (!focused.isEmpty()) {
        QQuickItem *control = itemNamed(root, focused);
        QVERIFY2(control, qPrintable(focused));
        control->forceActiveFocus(Qt::TabFocusReason);  // where Tab brought the keyboard
        QVERIFY(control->hasActiveFocus());
    }

    QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(navigator->property("depth").toInt(), depth);
    QTRY_VERIFY(settled());
    QCOMPARE(shell->shownKey(), shown);
    QTRY_COMPARE(openDialogs->count(), dialogs);
    if (setup == u"guarded")
        QCOMPARE(guard.asked, 1);
    if (!focus.isEmpty())
        QVERIFY2(focusReaches(root, focus, ring), qPrintable(focus));
    if (QvDialogRequest *left = openDialogs->top())
        left->finish({});
    QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
}

void TestHomeShell::railScrollsToDestinationsBelowItsButtons()
{
    HomeFixture f;
    const UserSite every =
        siteWith(R"({"id":"s1","capabilities":["reparto"],"jobRole":"reparto","modules":["clienti",)"
                 R"("viaggi","news-eventi","whatsapp-plus","prenota-ristorante","ordini","ordini-tavolo","prenotazioni"]})");
    auto shell = std::make_unique<HomeShellState>(f.c(), every);
    QmlLoad qml(QmlLoad::Warnings::Fail, {800, 600});
    QObject *page =
        qml.load("features/home/HomeShell.qml", {{"pageState", QVariant::fromValue(shell.get())}, {"animated", false}});
    QVERIFY2(page, qPrintable(qml.errorString()));
    auto *root = qobject_cast<QQuickItem *>(page);
    QQuickItem *assistant = itemNamed(root, QStringLiteral("assistantButton"));
    const qreal buttonsTop = assistant->mapToScene(QPointF()).y();
    const auto bottomOf = [root](const QString &name) {
        QQuickItem *item = itemNamed(root, name);
        return item->mapToScene(QPointF(0, item->height())).y();
    };
    // The rail lays out from the top; the last destination is reached by the keyboard (or a
    // wheel) and then shows above the buttons, never under them.
    QVERIFY(bottomOf(QStringLiteral("rail_home")) < buttonsTop);
    QQuickItem *last = itemNamed(root, QStringLiteral("rail_sito"));
    last->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY2(bottomOf(QStringLiteral("rail_sito")) <= buttonsTop,
                 qPrintable(QString::number(bottomOf(QStringLiteral("rail_sito")))));
    QVERIFY(last->mapToScene(QPointF()).y() >= 0);
    QTest::keyClick(qml.window(), Qt::Key_Return);
    QCOMPARE(shell->shownKey(), u"sito"_qs);
    QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
}

QTEST_MAIN(TestHomeShell)
#include "tst_home_shell.moc"
