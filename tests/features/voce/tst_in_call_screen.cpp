// The in-call screen over scripted media: the status line and its counter on the harness's
// clock (past an hour too), which updates close it and which do not, the hang-up when it is
// taken away any other way than its own close, the round actions, and the page on the root
// stack: loaded without a warning, its own "Riaggancia", a page opened over it, a new location.

#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../../call/call_service/fake_call_media.h"
#include "fake_root_stack.h"
#include "await.h"
#include "core/qv.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/voce/in_call_screen.h"
#include "qml_test.h"
#include "router/root_navigator.h"
#include "session_harness.h"

using namespace qv;
using namespace qv::test;

namespace {

struct Fixture {
    Fixture()
    {
        h.c.overrideWith(callMediaProvider, [this](state::Ref) { return CallMedia{client, display}; });
        service = h.c.read(callServiceProvider);
    }
    std::unique_ptr<InCallScreenState> screen()
    {
        return std::make_unique<InCallScreenState>(h.c, service, QStringLiteral("Mario Rossi"), QStringLiteral("+393331234567"),
                                                   QStringLiteral("Chiamata dal numero del sito"));
    }
    void join() { await(service->join(QStringLiteral("wss://lk"), QStringLiteral("tk"))); }
    int count(const QString &call) const { return int(log->calls.count(call)); }

    std::shared_ptr<MediaLog> log = std::make_shared<MediaLog>();
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>(log);
    std::shared_ptr<FakeDisplay> display = std::make_shared<FakeDisplay>(log);
    SessionHarness h;
    std::shared_ptr<CallService> service;
};

// The root page of the app with the in-call screen's way onto it.
// The router's page under the pages the root stack shows over it: its back shortcut counts, and
// gives way as the shell's pops its own pages.
QUrl underPage(const QTemporaryDir &dir)
{
    return writeQml(dir, QStringLiteral("Under.qml"),
                    "import QtQuick\nimport Quorvel\nItem { id: under; property int backs: 0\n"
                    "  Shortcut { sequences: [\"Esc\", \"Alt+Left\"]; enabled: !Qv.rootPageShown && !Qv.dialogShown;"
                    " onActivated: under.backs++ } }\n");
}

struct RootFixture : Fixture {
    explicit RootFixture(QmlLoad::Warnings warnings = QmlLoad::Warnings::Fail) : qml(warnings)
    {
        root = qobject_cast<QQuickItem *>(
            qml.load("RootPage.qml", {{"dialogs", QVariant::fromValue(&dialogs)}, {"snackbar", QVariant::fromValue(&snackbar)}}));
        if (!root)
            return;
        navigator.attach(root);
        h.c.overrideWith(rootPagePushProvider, [this](state::Ref) { return rootPagePusher(navigator); });
        stack = root->findChild<QQuickItem *>("rootStack");
    }
    int depth() const { return stack->property("depth").toInt(); }
    // The router's page of underPage(), shown; null when it does not come.
    QQuickItem *showUnder(const QTemporaryDir &dir)
    {
        navigator.push(underPage(dir));
        return QTest::qWaitFor([this] { return depth() == 1; }) ? top() : nullptr;
    }
    QQuickItem *top() const { return stack->property("currentItem").value<QQuickItem *>(); }
    QPointer<InCallScreenState> show()
    {
        return showInCallScreen(h.c, service, QStringLiteral("Mario Rossi"), QString(), QStringLiteral("Chiamata dal tuo numero"));
    }

    QvDialogs dialogs;  // outlive the pages that bind to them
    QvSnackbar snackbar;
    RootNavigator navigator;
    QmlLoad qml;
    QQuickItem *root = nullptr;
    QQuickItem *stack = nullptr;
};

// A page's leave guard that keeps it.
class RefusingGuard : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE bool mayLeave() const { return false; }
};

}  // namespace

class TstInCallScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void durationLabel_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("label");
        QTest::newRow("start") << qint64(0) << "00:00";
        QTest::newRow("under a second") << qint64(999) << "00:00";
        QTest::newRow("59 s") << qint64(59'000) << "00:59";
        QTest::newRow("one minute") << qint64(60'000) << "01:00";
        QTest::newRow("61 min 5 s, not wrapped into hours") << qint64((61 * 60 + 5) * 1000) << "61:05";
        QTest::newRow("three digits of minutes") << qint64(100 * 60 * 1000) << "100:00";
    }
    void durationLabel()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, label);
        QCOMPARE(InCallScreenState::durationLabel(ms), label);
    }

    void statusLineCountsFromTheFirstConnection()
    {
        Fixture f;
        auto s = f.screen();
        QCOMPARE(s->statusLine(), QStringLiteral("In collegamento…"));
        QVERIFY(!s->ticking());
        QCOMPARE(s->title(), QStringLiteral("Mario Rossi"));
        QCOMPARE(s->subtitle(), QStringLiteral("+393331234567"));

        f.join();
        QCOMPARE(s->statusLine(), QStringLiteral("00:00"));
        QVERIFY(s->ticking());
        f.h.clock->advanceMs((61 * 60 + 5) * 1000);
        s->tick();
        QCOMPARE(s->statusLine(), QStringLiteral("61:05"));

        // A new room (the service leaves the first one): the counter goes on from the first
        // connection, and reads "In collegamento…" while no room is connected.
        QSignalSpy status(s.get(), &InCallScreenState::statusChanged);
        f.join();
        QVERIFY(status.count() >= 2);
        QCOMPARE(f.count("disconnect 1"), 1);
        f.h.clock->advanceMs(10'000);
        s->tick();
        QCOMPARE(s->statusLine(), QStringLiteral("61:15"));
        QVERIFY(!s->closing());
    }

    void closesOnEndAndRefusal_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<bool>("closes");
        QTest::newRow("hung up elsewhere") << "hangup" << true;
        QTest::newRow("declined on the display") << "decline" << true;
        QTest::newRow("ended on the display") << "ended" << true;
        QTest::newRow("room dropped by the other side") << "dropped" << true;
        QTest::newRow("accepted on the display") << "accept" << false;
        QTest::newRow("time-out on the display") << "timeout" << false;
    }
    void closesOnEndAndRefusal()
    {
        QFETCH(QString, update);
        QFETCH(bool, closes);
        Fixture f;
        FakeRootStack root;
        f.h.c.overrideWith(rootPagePushProvider, [&root](state::Ref) { return root.pusher(); });
        QPointer<InCallScreenState> s =
            showInCallScreen(f.h.c, f.service, QStringLiteral("Mario"), QString(), QStringLiteral("Chiamata dal tuo numero"));
        QVERIFY(s);
        f.join();
        const QString uuid = CallService::uuidFor(QStringLiteral("c1"));
        if (update == QLatin1String("hangup"))
            await(f.service->hangup());
        else if (update == QLatin1String("decline"))
            f.display->send(CallDisplayEvent::Decline, uuid);
        else if (update == QLatin1String("ended"))
            f.display->send(CallDisplayEvent::Ended, uuid);
        else if (update == QLatin1String("dropped"))
            f.client->last->listener->fire();
        else if (update == QLatin1String("accept"))
            f.display->send(CallDisplayEvent::Accept, uuid);
        else
            f.display->send(CallDisplayEvent::Timeout, uuid);
        const int hangups = f.count(QStringLiteral("endAll"));
        QCOMPARE(s->closing(), closes);
        if (closes) {
            QTRY_COMPARE(root.gone, 1);
            // Its own close hangs nothing up again.
            QCOMPARE(f.count(QStringLiteral("endAll")), hangups);
        } else {
            QTest::qWait(0);
            QCOMPARE(root.gone, 0);
            QVERIFY(f.service->connected());
        }
    }

    void takenAwayItHangsUp_data()
    {
        QTest::addColumn<bool>("ownHangup");
        QTest::newRow("its own Riaggancia") << true;
        QTest::newRow("removed from outside (sign-out, new location)") << false;
    }
    void takenAwayItHangsUp()
    {
        QFETCH(bool, ownHangup);
        Fixture f;
        auto s = f.screen();
        f.join();
        if (ownHangup) {
            s->hangup();
            QVERIFY(s->closing());
        }
        s->pageClosed();
        QVERIFY(!s->ticking());
        QTRY_COMPARE(f.count(QStringLiteral("endAll")), 1);
        QCOMPARE(f.count(QStringLiteral("disconnect 1")), 1);
        QVERIFY(!f.service->connected());
        QVERIFY(!s->mayLeave());
    }

    void roundActionsFollowTheService()
    {
        Fixture f;
        auto s = f.screen();
        f.join();
        QCOMPARE(s->muteLabel(), QStringLiteral("Silenzia"));
        QCOMPARE(s->muteIcon(), QStringLiteral("mic"));
        QCOMPARE(s->speakerIcon(), QStringLiteral("volume_down"));
        s->toggleMute();
        QTRY_VERIFY(s->muted());
        QCOMPARE(s->muteLabel(), QStringLiteral("Riattiva"));
        QCOMPARE(s->muteIcon(), QStringLiteral("mic_off"));
        QVERIFY(f.log->calls.contains(QStringLiteral("mic 1 off")));
        s->toggleSpeaker();
        QTRY_VERIFY(s->speaker());
        QCOMPARE(s->speakerIcon(), QStringLiteral("volume_up"));
        // A microphone that refuses: the value stays.
        f.log->failing << QStringLiteral("mic");
        s->toggleMute();
        QTest::qWait(0);
        QVERIFY(s->muted());
    }

    void noRootPageShowsNothing()
    {
        Fixture f;
        // The default way onto the root stack pushes nothing: the screen is not made.
        QVERIFY(!showInCallScreen(f.h.c, f.service, QStringLiteral("Mario"), QString(), QString()));
        QCOMPARE(f.log->calls, QStringList());
    }

    void onTheRootStack()
    {
        RootFixture f;
        QVERIFY2(f.root, qPrintable(f.qml.errorString()));
        f.navigator.push(moduleUrl("router/SplashPage.qml"));  // the location's page
        QTRY_COMPARE(f.depth(), 1);
        QPointer<InCallScreenState> s = f.show();
        QVERIFY(s);
        QTRY_COMPARE(f.depth(), 2);
        QTRY_COMPARE(f.stack->property("busy").toBool(), false);
        QQuickItem *page = f.top();
        QCOMPARE(page->objectName(), QStringLiteral("inCallScreen"));
        QVERIFY(!pageMayLeave(page));
        QCOMPARE(itemNamed(page, "inCallStatus")->property("text").toString(), QStringLiteral("In collegamento…"));
        f.join();
        QCOMPARE(itemNamed(page, "inCallStatus")->property("text").toString(), QStringLiteral("00:00"));
        QMetaObject::invokeMethod(itemNamed(page, "inCallMuteButton"), "clicked");
        QTRY_VERIFY(f.service->muted());
        QCOMPARE(itemNamed(page, "inCallMute")->property("label").toString(), QStringLiteral("Riattiva"));

        QMetaObject::invokeMethod(itemNamed(page, "inCallHangupButton"), "clicked");
        QTRY_COMPARE(f.depth(), 1);
        QTRY_VERIFY(!s);  // its state went with it
        QCOMPARE(f.count(QStringLiteral("endAll")), 1);
        QVERIFY(!f.service->connected());
        QVERIFY2(f.qml.clean(), qPrintable(f.qml.errorString()));
    }

    void aPageOverItStays()
    {
        RootFixture f;
        QVERIFY2(f.root, qPrintable(f.qml.errorString()));
        f.navigator.push(moduleUrl("router/SplashPage.qml"));
        QPointer<InCallScreenState> s = f.show();
        QVERIFY(s);
        f.join();
        // A call notification opens a page over the running call; the call ends meanwhile.
        f.navigator.push(moduleUrl("router/SplashPage.qml"));
        QTRY_COMPARE(f.depth(), 3);
        QTRY_COMPARE(f.stack->property("busy").toBool(), false);
        f.display->send(CallDisplayEvent::Decline, CallService::uuidFor(QStringLiteral("c1")));
        QVERIFY(s->closing());
        QTest::qWait(0);
        QCOMPARE(f.depth(), 3);
        QQmlExpression(qmlContext(f.stack), f.stack, QStringLiteral("pop()")).evaluate();
        // Seen again, the in-call screen leaves at once.
        QTRY_COMPARE(f.depth(), 1);
        QTRY_VERIFY(!s);
        QCOMPARE(f.count(QStringLiteral("endAll")), 0);
        QVERIFY2(f.qml.clean(), qPrintable(f.qml.errorString()));
    }

    void backReachesNothingUnderTheCall()
    {
        RootFixture f;
        QVERIFY2(f.root, qPrintable(f.qml.errorString()));
        QTemporaryDir dir;
        QQuickItem *under = f.showUnder(dir);
        QVERIFY(under);
        QTest::keyClick(f.qml.window(), Qt::Key_Escape);
        QTRY_COMPARE(under->property("backs").toInt(), 1);
        QPointer<InCallScreenState> s = f.show();
        QTRY_COMPARE(f.depth(), 2);
        QTRY_COMPARE(f.stack->property("busy").toBool(), false);
        QTest::keyClick(f.qml.window(), Qt::Key_Escape);
        QTest::qWait(0);
        QCOMPARE(under->property("backs").toInt(), 1);
        QCOMPARE(f.depth(), 2);
        // A dialog over the call still closes with Esc.
        QCoro::Task<void> alert = f.dialogs.alert(QStringLiteral("Microfono"), QStringLiteral("Non disponibile"), QStringLiteral("Ok"));
        QTRY_COMPARE(f.dialogs.count(), 1);
        QTRY_VERIFY(f.qml.window()->activeFocusItem());
        QTest::keyClick(f.qml.window(), Qt::Key_Escape);
        QTRY_COMPARE(f.dialogs.count(), 0);
        await(std::move(alert));
        QCOMPARE(under->property("backs").toInt(), 1);
        s->hangup();
        QTRY_COMPARE(f.depth(), 1);
        QTest::keyClick(f.qml.window(), Qt::Key_Escape);
        QTRY_COMPARE(under->property("backs").toInt(), 2);
        QVERIFY2(f.qml.clean(), qPrintable(f.qml.errorString()));
    }

    // A page pushed over the router's page (a call page opened from a notification) closes with
    // the back keys, as its back button does, unless it refuses; the shell beneath never hears them.
    void backClosesThePageOverTheShell_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("refuses");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier) << false;
        QTest::newRow("a page that refuses to be left") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
    }
    void backClosesThePageOverTheShell()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, refuses);
        RootFixture f;
        QVERIFY2(f.root, qPrintable(f.qml.errorString()));
        QTemporaryDir dir;
        QQuickItem *under = f.showUnder(dir);
        QVERIFY(under);
        RefusingGuard guard;
        QVariantMap properties;
        if (refuses)
            properties.insert(QStringLiteral("leaveGuard"), QVariant::fromValue(static_cast<QObject *>(&guard)));
        QVERIFY(rootPagePusher(f.navigator)(
            PageOpen{writeQml(dir, QStringLiteral("Over.qml"), "import QtQuick\nItem { property QtObject leaveGuard: null }\n"),
                     properties}));
        QTRY_COMPARE(f.depth(), 2);
        QTRY_COMPARE(f.stack->property("busy").toBool(), false);
        QTest::keyClick(f.qml.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(f.depth(), refuses ? 2 : 1);
        QTest::qWait(0);
        QCOMPARE(f.depth(), refuses ? 2 : 1);
        QCOMPARE(under->property("backs").toInt(), 0);
        QVERIFY2(f.qml.clean(), qPrintable(f.qml.errorString()));
    }

    void aPageThatCannotBeMadeIsNotShown()
    {
        RootFixture f(QmlLoad::Warnings::Collect);
        QVERIFY2(f.root, qPrintable(f.qml.errorString()));
        auto *state = new InCallScreenState(f.h.c, f.service, QStringLiteral("Mario"), QString(), QString());
        QPointer<InCallScreenState> watched(state);
        // The caller then hangs up: no call may go on without its screen.
        QVERIFY(!f.navigator.open({QUrl(QStringLiteral("qrc:/Quorvel/features/voce/Missing.qml")), pageStateProperties(state)}));
        QVERIFY(!watched);
        QVERIFY(!f.qml.clean());  // the stack said why
    }

    void aNewLocationHangsUp()
    {
        RootFixture f;
        QVERIFY2(f.root, qPrintable(f.qml.errorString()));
        QPointer<InCallScreenState> s = f.show();
        QVERIFY(s);
        f.join();
        QVERIFY(f.service->connected());
        // What the root page does on a sign-out or any new location.
        QMetaObject::invokeMethod(f.stack, "clear");
        QTRY_VERIFY(!s);
        QCOMPARE(f.count(QStringLiteral("endAll")), 1);
        QVERIFY(!f.service->connected());
        QVERIFY2(f.qml.clean(), qPrintable(f.qml.errorString()));
    }
};

QTEST_MAIN(TstInCallScreen)
#include "tst_in_call_screen.moc"
