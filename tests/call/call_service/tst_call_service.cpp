// The call layer over scripted fakes of the conferencing client and the call display.
#include <QSignalSpy>
#include <QtTest>

#include "await.h"
#include "fake_call_media.h"

using namespace qv;
using namespace qv::test;

namespace {

// Collects the console lines written while it lives.
class ConsoleLines {
public:
    ConsoleLines()
    {
        s_lines = &lines;
        m_previous = qInstallMessageHandler(&handle);
    }
    ~ConsoleLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        if (s_lines)
            s_lines->append(text);
    }
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous;
};

struct Rig {
    std::shared_ptr<MediaLog> log = std::make_shared<MediaLog>();
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>(log);
    std::shared_ptr<FakeDisplay> display = std::make_shared<FakeDisplay>(log);
    CallService service{client, display};
    QList<CallUpdateKind> updates;
    Rig()
    {
        QObject::connect(&service, &CallService::updated, [this](CallUpdate u) { updates.append(u.kind); });
    }
};

}  // namespace

class TstCallService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { CallService::forgetAllRungCalls(); }

    void joinRunsTheRoomOperationsInOrder()
    {
        Rig rig;
        QSignalSpy connected(&rig.service, &CallService::connectedChanged);
        await(rig.service.join(QStringLiteral("wss://lk"), QStringLiteral("secret-token")));
        QCOMPARE(rig.log->calls, (QStringList{"createRoom 1", "listen 1", "connect 1 wss://lk", "mic 1 on", "speaker off"}));
        QVERIFY(rig.service.connected());
        QVERIFY(!rig.service.muted());
        QCOMPARE(connected.count(), 1);
        QVERIFY(rig.updates.isEmpty());
    }

    void joinWithoutLocalParticipantSkipsTheMicrophone()
    {
        Rig rig;
        rig.log->localParticipant = false;
        await(rig.service.join(QStringLiteral("u"), QStringLiteral("t")));
        QCOMPARE(rig.log->calls, (QStringList{"createRoom 1", "listen 1", "connect 1 u", "speaker off"}));
    }

    void secondJoinLeavesTheFirstRoom()
    {
        Rig rig;
        await(rig.service.join(QStringLiteral("a"), QStringLiteral("t")));
        rig.log->calls.clear();
        await(rig.service.join(QStringLiteral("b"), QStringLiteral("t")));
        QCOMPARE(rig.log->calls, (QStringList{"disposeListener 1", "disconnect 1", "disposeRoom 1", "createRoom 2",
                                              "listen 2", "connect 2 b", "mic 2 on", "speaker off"}));
        // Our own disconnect is not taken for the other side's.
        QVERIFY(rig.updates.isEmpty());
        QVERIFY(rig.service.connected());
    }

    void failedConnectReachesTheCallerAndHangupCleansUp()
    {
        Rig rig;
        rig.log->failing << QStringLiteral("connect");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(rig.service.join(QStringLiteral("u"), QStringLiteral("t"))));
        QVERIFY(!rig.service.connected());
        rig.log->calls.clear();
        await(rig.service.hangup());
        QCOMPARE(rig.log->calls, (QStringList{"disposeListener 1", "disconnect 1", "disposeRoom 1", "endAll"}));
        QCOMPARE(rig.updates, QList<CallUpdateKind>{CallUpdateKind::ended});
    }

    void hangupWithoutDisplayCallEndsAllAndEmitsEnded()
    {
        Rig rig;
        await(rig.service.join(QStringLiteral("u"), QStringLiteral("t")));
        rig.log->calls.clear();
        await(rig.service.hangup());
        QCOMPARE(rig.log->calls, (QStringList{"disposeListener 1", "disconnect 1", "disposeRoom 1", "endAll"}));
        QVERIFY(!rig.service.connected());
        QCOMPARE(rig.updates, QList<CallUpdateKind>{CallUpdateKind::ended});
    }

    void hangupOfAnAcceptedCallEndsThatCall()
    {
        Rig rig;
        const QString uuid = CallService::uuidFor(QStringLiteral("site::s1::c1"));
        rig.display->send(CallDisplayEvent::Accept, uuid, {{"callId", "site::s1::c1"}});
        QCOMPARE(rig.service.activeAppCallId(), std::optional<QString>(QStringLiteral("site::s1::c1")));
        await(rig.service.join(QStringLiteral("u"), QStringLiteral("t")));
        rig.log->calls.clear();
        await(rig.service.hangup());
        QCOMPARE(rig.log->calls.last(), QStringLiteral("end ") + uuid);
        QVERIFY(!rig.service.activeUuid());
        QCOMPARE(rig.updates, (QList<CallUpdateKind>{CallUpdateKind::accepted, CallUpdateKind::ended}));
    }

    void displayFailureOnHangupIsLoggedAndEndedStillEmitted()
    {
        Rig rig;
        rig.log->failing << QStringLiteral("end");
        ConsoleLines console;
        await(rig.service.hangup());
        QCOMPARE(rig.updates, QList<CallUpdateKind>{CallUpdateKind::ended});
        QCOMPARE(console.lines.size(), 1);
        QVERIFY(console.lines[0].startsWith(QStringLiteral("quorvel_call: chiusura CallKit fallita: ")));
        QVERIFY(console.lines[0].endsWith(QStringLiteral("end rifiutato")));
    }

    void diagnosticsNeverCarryTheToken()
    {
        Rig rig;
        rig.log->failing << QStringLiteral("disconnect") << QStringLiteral("speaker");
        ConsoleLines console;
        await(rig.service.join(QStringLiteral("wss://lk"), QStringLiteral("secret-token")));
        QVERIFY(!rig.service.speaker());
        await(rig.service.hangup());
        QCOMPARE(console.lines.size(), 2);
        QVERIFY(console.lines[0].startsWith(QStringLiteral("quorvel_call: vivavoce non disponibile: ")));
        QVERIFY(console.lines[1].startsWith(QStringLiteral("quorvel_call: disconnessione stanza fallita: ")));
        QVERIFY(!rig.service.connected());
        for (const QString &line : console.lines)
            QVERIFY2(!line.contains(QStringLiteral("secret-token")), qPrintable(line));
    }

    void speakerAndMute()
    {
        Rig rig;
        await(rig.service.setSpeaker(true));  // works without a room
        QVERIFY(rig.service.speaker());
        await(rig.service.setMuted(true));
        QVERIFY(rig.service.muted());
        await(rig.service.join(QStringLiteral("u"), QStringLiteral("t")));
        QVERIFY(!rig.service.muted());
        QVERIFY(!rig.service.speaker());
        rig.log->calls.clear();
        await(rig.service.setMuted(true));
        QCOMPARE(rig.log->calls, QStringList{"mic 1 off"});
        rig.log->failing << QStringLiteral("mic");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(rig.service.setMuted(false)));
        QVERIFY(rig.service.muted());
    }

    void remoteDropWithoutDisplayCallEmitsEnded()
    {
        Rig rig;
        await(rig.service.join(QStringLiteral("u"), QStringLiteral("t")));
        rig.log->calls.clear();
        rig.client->last->listener->fire();
        QVERIFY(!rig.service.connected());
        // The call is over: the in-call screen must close rather than read "In collegamento…".
        QCOMPARE(rig.updates, QList<CallUpdateKind>{CallUpdateKind::ended});
        QTRY_COMPARE(rig.log->calls, QStringList{"disposeListener 1"});
        rig.log->calls.clear();
        await(rig.service.hangup());
        QCOMPARE(rig.log->calls, QStringList{"endAll"});  // no room left to leave
    }

    void remoteDropOfAnAcceptedCallEndsItOnTheDisplay()
    {
        Rig rig;
        const QString uuid = CallService::uuidFor(QStringLiteral("c9"));
        rig.display->send(CallDisplayEvent::Accept, uuid, {{"callId", "c9"}});
        await(rig.service.join(QStringLiteral("u"), QStringLiteral("t")));
        rig.log->calls.clear();
        rig.client->last->listener->fire();
        QTRY_VERIFY(rig.log->calls.contains(QStringLiteral("end ") + uuid));
        QVERIFY(!rig.service.activeUuid());
        QCOMPARE(rig.updates, (QList<CallUpdateKind>{CallUpdateKind::accepted, CallUpdateKind::ended}));
    }

    void displayEvents()
    {
        Rig rig;
        CallService::setDisplay(rig.display);
        await(CallService::showIncoming(QStringLiteral("Mario"), QStringLiteral("+39 333"), QStringLiteral("site::s::a")));
        const QString a = CallService::uuidFor(QStringLiteral("site::s::a"));
        QCOMPARE(CallService::appCallIdFor(a), QStringLiteral("site::s::a"));

        // Accept without extra data: the map names the call; no room is joined.
        rig.display->send(CallDisplayEvent::Accept, a);
        QCOMPARE(rig.service.activeAppCallId(), std::optional<QString>(QStringLiteral("site::s::a")));
        QVERIFY(!rig.log->calls.contains(QStringLiteral("createRoom 1")));
        // Neither in the extra nor in the map: the display id itself.
        rig.display->send(CallDisplayEvent::Accept, QStringLiteral("x-uuid"));
        QCOMPARE(rig.service.activeAppCallId(), std::optional<QString>(QStringLiteral("x-uuid")));
        rig.display->send(CallDisplayEvent::Accept, a);

        rig.display->send(CallDisplayEvent::Other, a);
        rig.display->send(CallDisplayEvent::Ended, a);
        QVERIFY(!rig.service.activeUuid());
        QCOMPARE(CallService::appCallIdFor(a), QString());

        const QString b = CallService::uuidFor(QStringLiteral("b"));
        const QString c = CallService::uuidFor(QStringLiteral("c"));
        await(CallService::showIncoming(QString(), QString(), QStringLiteral("b")));
        await(CallService::showIncoming(QString(), QString(), QStringLiteral("c")));
        rig.display->send(CallDisplayEvent::Decline, b);
        rig.display->send(CallDisplayEvent::Timeout, c);
        QCOMPARE(CallService::appCallIdFor(b), QString());
        QCOMPARE(CallService::appCallIdFor(c), QString());
        QCOMPARE(rig.updates, (QList<CallUpdateKind>{CallUpdateKind::accepted, CallUpdateKind::accepted,
                                                     CallUpdateKind::accepted, CallUpdateKind::ended,
                                                     CallUpdateKind::declined, CallUpdateKind::timedOut}));
        CallService::setDisplay(nullptr);
    }

    void endedOnTheDisplayLeavesTheActiveRoom()
    {
        Rig rig;
        const QString uuid = CallService::uuidFor(QStringLiteral("c1"));
        rig.display->send(CallDisplayEvent::Accept, uuid);
        await(rig.service.join(QStringLiteral("u"), QStringLiteral("t")));
        rig.display->send(CallDisplayEvent::Ended, uuid);
        QTRY_VERIFY(!rig.service.connected());
        QVERIFY(rig.log->calls.contains(QStringLiteral("disposeRoom 1")));
        QCOMPARE(rig.updates.count(CallUpdateKind::ended), 1);
    }

    void showIncomingAsksTheDisplay()
    {
        auto log = std::make_shared<MediaLog>();
        auto display = std::make_shared<FakeDisplay>(log);
        CallService::setDisplay(display);
        await(CallService::showIncoming(QStringLiteral("Mario Rossi"), QStringLiteral("+39 333 1234567"), QStringLiteral("abc")));
        QCOMPARE(display->shown.size(), 1);
        const IncomingCallRequest &r = display->shown[0];
        QCOMPARE(r.uuid, QStringLiteral("e71fa219-0541-474b-bbab-84f7414251ac"));
        QCOMPARE(r.callerName, QStringLiteral("Mario Rossi"));
        QCOMPARE(r.appName, QStringLiteral("Quorvel"));
        QCOMPARE(r.handle, QStringLiteral("+39 333 1234567"));
        QCOMPARE(r.durationMs, 45000);
        QCOMPARE(r.missedSubtitle, QStringLiteral("Chiamata persa"));
        QCOMPARE(r.extra, (QVariantMap{{"callId", "abc"}}));
        // A refusal reaches the caller with the entry already kept.
        log->failing << QStringLiteral("show");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, await(CallService::showIncoming(QString(), QString(), QStringLiteral("z"))));
        QCOMPARE(CallService::appCallIdFor(CallService::uuidFor(QStringLiteral("z"))), QStringLiteral("z"));
        CallService::setDisplay(nullptr);
    }

    void uuidFor_data()
    {
        QTest::addColumn<QString>("appCallId");
        QTest::addColumn<QString>("uuid");
        QTest::newRow("abc") << "abc" << "e71fa219-0541-474b-bbab-84f7414251ac";
        QTest::newRow("empty") << "" << "cbf29ce4-8422-4325-8422-2325cbf29ce4";
        QTest::newRow("upper-case uuid") << "E71FA219-0541-474B-BBAB-84F7414251AC"
                                         << "e71fa219-0541-474b-bbab-84f7414251ac";
    }
    void uuidFor()
    {
        QFETCH(QString, appCallId);
        QFETCH(QString, uuid);
        QCOMPARE(CallService::uuidFor(appCallId), uuid);
    }

    void uuidForHashesUtf16Units()
    {
        // Two surrogate units, each hashed: the same as hashing the pair by hand.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x9E");  // U+1F4DE
        QCOMPARE(emoji.size(), 2);
        quint64 h = 0xcbf29ce484222325ULL;
        for (QChar u : emoji)
            h = (h ^ u.unicode()) * 0x100000001b3ULL;
        const QString id = CallService::uuidFor(emoji);
        QCOMPARE(id.left(8), QString::number(h >> 32, 16).rightJustified(8, u'0'));
        QVERIFY(id != CallService::uuidFor(QString(QChar(0xFFFD))));
        QString site = CallService::uuidFor(QStringLiteral("site::s1::c1"));
        QCOMPARE(site.size(), 36);
        QCOMPARE(site.remove(u'-').at(12), u'4');
        QVERIFY(QStringLiteral("89ab").contains(site.at(16)));
    }

    void standInHasNoAudio()
    {
        CallService service(standInConferenceClient(), standInCallDisplay());
        QVERIFY(!service.mediaAvailable());
        QVERIFY_THROWS_EXCEPTION(std::exception, await(service.join(QStringLiteral("u"), QStringLiteral("t"))));
        ConsoleLines console;
        await(service.hangup());
        QVERIFY(!service.connected());
        await(service.dispose());
    }

    void providerKeepsOneService()
    {
        Rig rig;
        state::Container c;
        c.overrideWith(callMediaProvider, [&](state::Ref) { return CallMedia{rig.client, rig.display}; });
        auto a = c.read(callServiceProvider);
        auto b = c.read(callServiceProvider);
        QCOMPARE(a.get(), b.get());
        rig.display->send(CallDisplayEvent::Decline, QStringLiteral("u"));
        QSignalSpy spy(a.get(), &CallService::updated);
        rig.display->send(CallDisplayEvent::Decline, QStringLiteral("u"));
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TstCallService)
#include "tst_call_service.moc"
