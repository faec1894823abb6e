// The call detail against the fake cloud: the first load and its 410, polling while live and
// its stop, a later lost answer that must not stop it, the take-over with and without a media
// stack, the header and the turns, and the page loaded in QML.

#include <QQuickItem>
#include <QTest>

#include <memory>

#include "../../call/call_service/fake_call_media.h"
#include "fake_root_stack.h"
#include "core/qv_snackbar.h"
#include "features/voce/voce_call_page.h"
#include "qml_test.h"
#include "session_harness.h"
#include "state/data_providers.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kCall = QStringLiteral("/api/me/sites/s1/voce/calls/c1");
const QString kJoin = QStringLiteral("/api/me/sites/s1/voce/calls/c1/join");

Json callDetail(bool live, Json extra = Json::object())
{
    Json d{{"callId", "c1"},
           {"caller", "+393331112233"},
           {"mode", "ai"},
           {"startedAt", "2025-03-10T09:05:00"},
           {"live", live},
           {"turns", Json::array({Json{{"role", "assistant"}, {"author", "owner"}, {"body", "Buongiorno"}, {"at", "2025-03-10T09:05:10"}},
                                  Json{{"role", "assistant"}, {"author", "ai"}, {"body", "Come posso aiutarla?"}, {"at", "2025-03-10T09:05:12"}},
                                  Json{{"role", "user"}, {"body", "<b>Vorrei</b> prenotare"}, {"at", "2025-03-10T09:05:20"}}})}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d[it.key()] = it.value();
    return d;
}

struct Fixture {
    explicit Fixture(bool media = true)
    {
        if (media)
            h.c.overrideWith(callMediaProvider, [this](state::Ref) { return CallMedia{client, display}; });
        h.c.overrideWith(rootPagePushProvider, [this](state::Ref) { return root.pusher(); });
        h.storeSession(QStringLiteral("T1"));
    }
    std::unique_ptr<VoceCallPageState> page(std::optional<QString> caller = std::nullopt)
    {
        return std::make_unique<VoceCallPageState>(h.c, QStringLiteral("s1"), QStringLiteral("c1"), caller);
    }
    int loads() const { return h.cloud.count("GET", kCall); }
    QString snack() { return h.c.read(snackbarProvider)->text(); }
    std::shared_ptr<MediaLog> log = std::make_shared<MediaLog>();
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>(log);
    std::shared_ptr<FakeDisplay> display = std::make_shared<FakeDisplay>(log);
    SessionHarness h;
    FakeRootStack root;  // its pages go before the container
};

}  // namespace

class TstVoceCallPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstLoadGone()
    {
        Fixture f;
        f.h.cloud.on("GET", kCall, CloudReply::status(410, R"({"message":"gone"})"));
        f.h.cloud.on("GET", kCall, CloudReply::json(callDetail(false)));
        auto p = f.page();
        QCOMPARE(p->callerLabel(), QStringLiteral("Numero sconosciuto"));
        QTRY_COMPARE(p->view(), QStringLiteral("error"));
        QCOMPARE(p->loadError(), QStringLiteral("Chiamata terminata"));
        QVERIFY(!p->polling());
        p->load();
        QTRY_COMPARE(p->view(), QStringLiteral("detail"));
        QCOMPARE(p->callerLabel(), QStringLiteral("+393331112233"));
    }

    void pollsWhileLiveAndStopsWhenOver()
    {
        Fixture f;
        f.h.cloud.on("GET", kCall, CloudReply::json(callDetail(true)));
        auto p = f.page(QStringLiteral("+39 333"));
        QCOMPARE(p->callerLabel(), QStringLiteral("+39 333"));
        QTRY_VERIFY(p->live());
        QVERIFY(p->polling());
        // A lost answer while live: the detail stays and the page keeps polling.
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kCall, CloudReply::status(503, R"({"message":"giù"})"));
        p->load();  // a tick
        QTRY_COMPARE(f.loads(), 2);
        QTRY_VERIFY(p->loadError().isEmpty() && p->view() == QStringLiteral("detail"));
        QTest::qWait(0);
        QVERIFY(p->polling());
        QVERIFY(p->live());
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kCall, CloudReply::json(callDetail(false, {{"outcome", "answered"}, {"durationSec", 75}, {"mode", "ivr"}})));
        p->load();
        QTRY_VERIFY(!p->live());
        QVERIFY(!p->polling());
        QCOMPARE(p->status(), QStringLiteral("Risposta"));
        QCOMPARE(p->statusColor(), QStringLiteral("#17337F"));
        QCOMPARE(p->modeLabel(), QStringLiteral("Centralino"));
        QCOMPARE(p->when(), QStringLiteral("10 mar 09:05 · 1m 15s"));
        p->pageClosed();
    }

    void turns()
    {
        Fixture f;
        f.h.cloud.on("GET", kCall, CloudReply::json(callDetail(false)));
        auto p = f.page();
        QTRY_COMPARE(p->view(), QStringLiteral("detail"));
        const QVariantList t = p->turns();
        QCOMPARE(t.size(), 3);
        const QStringList speakers{t[0].toMap()["speaker"].toString(), t[1].toMap()["speaker"].toString(), t[2].toMap()["speaker"].toString()};
        QCOMPARE(speakers, (QStringList{"Tu", "Assistente", "Chiamante"}));
        QCOMPARE(t[0].toMap()["speakerColor"].toString(), QStringLiteral("#1D6B34"));
        QCOMPARE(t[1].toMap()["speakerColor"].toString(), QStringLiteral("#57607E"));
        QVERIFY(t[1].toMap()["mine"].toBool());
        QVERIFY(!t[2].toMap()["mine"].toBool());
        QCOMPARE(p->modeLabel(), QStringLiteral("Assistente AI"));
    }

    void twoQuickTakeOversSendOneJoin()
    {
        Fixture f;
        f.h.cloud.on("GET", kCall, CloudReply::json(callDetail(true)));
        f.h.cloud.on("POST", kJoin, CloudReply::held(CloudReply::json(Json{{"url", "wss://lk"}, {"token", "tk"}})));
        auto p = f.page();
        QTRY_VERIFY(p->live());
        p->joinCall();
        p->joinCall();
        QTRY_COMPARE(f.h.cloud.heldCount(), 1);
        QVERIFY(p->joining());
        f.h.cloud.releaseHeld();
        QTRY_VERIFY(!p->joining());
        QCOMPARE(f.h.cloud.count("POST", kJoin), 1);
        QVERIFY(f.log->calls.contains(QStringLiteral("connect 1 wss://lk")));
        // The caller is on the in-call screen; once it goes, in whatever way, the page reads
        // the call again.
        InCallScreenState *screen = f.root.top();
        QVERIFY(screen);
        QCOMPARE(screen->title(), QStringLiteral("+393331112233"));
        QCOMPARE(screen->subtitle(), QStringLiteral("+393331112233"));
        QCOMPARE(screen->note(), QStringLiteral("Chiamata dal tuo numero"));
        f.h.cloud.clearRoutes();
        f.h.cloud.on("GET", kCall, CloudReply::json(callDetail(false, {{"outcome", "answered"}})));
        screen->pageClosed();
        QTRY_VERIFY(!p->live());
        QVERIFY(!p->polling());
        // Taken away from outside, the screen left the room.
        QVERIFY(f.log->calls.contains(QStringLiteral("disconnect 1")));
        p->pageClosed();
    }

    void takeOverGone()
    {
        Fixture f;
        f.h.cloud.on("GET", kCall, CloudReply::json(callDetail(true)));
        f.h.cloud.on("POST", kJoin, CloudReply::status(410, R"({"message":"gone"})"));
        auto p = f.page();
        QTRY_VERIFY(p->live());
        p->joinCall();
        QTRY_COMPARE(f.snack(), QStringLiteral("Chiamata terminata"));
        QVERIFY(f.log->calls.contains(QStringLiteral("endAll")));
        QTRY_VERIFY(!p->joining());
        QTRY_COMPARE(f.loads(), 2);  // loaded again
        p->pageClosed();
    }

    void withoutAudioTheCallerStaysWithTheAssistant()
    {
        Fixture f(false);
        f.h.cloud.on("GET", kCall, CloudReply::json(callDetail(true)));
        auto p = f.page();
        QTRY_VERIFY(p->live());
        p->joinCall();
        QTRY_COMPARE(f.snack(), QStringLiteral("Rispondere dall'app sarà presto disponibile."));
        QVERIFY(!p->joining());
        QCOMPARE(f.h.cloud.count("POST", kJoin), 0);
        p->pageClosed();
    }

    void pageLoads()
    {
        Fixture f;
        f.h.cloud.on("GET", kCall, CloudReply::json(callDetail(true)));
        auto owned = f.page();
        QmlLoad qml;
        QQuickItem *root = qml.loadPushed("features/voce/VoceCallPage.qml", owned.get());
        QVERIFY(root);
        QTRY_VERIFY(owned->live());
        QTRY_VERIFY(itemNamed(root, "voceTakeOver") && itemNamed(root, "voceTakeOver")->isVisible());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
        owned->pageClosed();
    }
};

QTEST_MAIN(TstVoceCallPage)
#include "tst_voce_call_page.moc"
