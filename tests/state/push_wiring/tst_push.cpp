// The push wiring: what a data change reloads, what an opened notification asks the shell for,
// how a call message rings, and push staying off on this platform.

#include <QQuickItem>
#include <QTest>

#include "call/call_service.h"
#include "core/push_service.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "qml_test.h"
#include "router/root_navigator.h"
#include "session_harness.h"
#include "state/push_wiring.h"

using namespace qv;
using namespace qv::test;

namespace {

// Stand-ins for the site-keyed sources of other areas: each build counts.
QHash<QString, int> g_builds;
QCoro::Task<int> countBuild(state::Ref, QString name, QString site)
{
    ++g_builds[name + QLatin1Char('@') + site];
    co_return 1;
}
#define FAKE_FAMILY(id)                                                                                                          \
    const state::FutureFamily<QString, int> id{#id, [](state::Ref r, QString site) { return countBuild(r, #id, site); }};
FAKE_FAMILY(ordersProvider)
FAKE_FAMILY(ordersSummaryProvider)
FAKE_FAMILY(ticketsProvider)
FAKE_FAMILY(tavoliOrdersProvider)
FAKE_FAMILY(tavoliMapProvider)
FAKE_FAMILY(agendaProvider)
FAKE_FAMILY(reservationAgendaProvider)
FAKE_FAMILY(contactsProvider)
FAKE_FAMILY(waConversationsProvider)

const QList<const state::FutureFamily<QString, int> *> kFamilies{
    &ordersProvider, &ordersSummaryProvider,     &ticketsProvider,  &tavoliOrdersProvider,   &tavoliMapProvider,
    &agendaProvider, &reservationAgendaProvider, &contactsProvider, &waConversationsProvider};

struct Call {
    QString name, subtitle, appCallId;
};
QList<Call> g_rung;
QCoro::Task<void> recordRing(QString name, QString subtitle, QString appCallId)
{
    g_rung.append({name, subtitle, appCallId});
    co_return;
}

}  // namespace

class TestPush : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dataChangeReloadsTheKindsSources_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("reloaded");
        QTest::newRow("order") << "s1"
                               << "order" << QStringList{"ordersProvider", "ordersSummaryProvider"};
        QTest::newRow("ticket") << "s1"
                                << "ticket" << QStringList{"ticketsProvider", "tavoliOrdersProvider"};
        QTest::newRow("table-order") << "s1"
                                     << "table-order"
                                     << QStringList{"ticketsProvider", "tavoliOrdersProvider", "tavoliMapProvider"};
        QTest::newRow("table-bill") << "s1"
                                    << "table-bill"
                                    << QStringList{"ticketsProvider", "tavoliOrdersProvider", "tavoliMapProvider"};
        QTest::newRow("booking") << "s1"
                                 << "booking" << QStringList{"agendaProvider"};
        QTest::newRow("reservation") << "s1"
                                     << "reservation" << QStringList{"reservationAgendaProvider"};
        QTest::newRow("waitlist") << "s1"
                                  << "reservation-waitlist" << QStringList{"reservationAgendaProvider"};
        QTest::newRow("contact") << "s1"
                                 << "contact" << QStringList{"contactsProvider"};
        QTest::newRow("wa") << "s1"
                            << "wa" << QStringList{"waConversationsProvider"};
        QTest::newRow("unknown kind") << "s1"
                                      << "news" << QStringList{};
        QTest::newRow("another site") << "s2"
                                      << "order" << QStringList{};
    }
    void dataChangeReloadsTheKindsSources()
    {
        QFETCH(QString, site);
        QFETCH(QString, kind);
        QFETCH(QStringList, reloaded);
        SessionHarness h;
        auto sources = std::make_shared<PushRefreshSources>();
        for (auto *f : kFamilies)
            sources->add(*f);
        h.c.overrideWith(pushRefreshSourcesProvider, [sources](state::Ref) { return sources; });
        await(h.c.notifier(selectedSiteIdProvider).select(QStringLiteral("s1")));

        g_builds.clear();
        std::vector<Subscription> watching;
        for (auto *f : kFamilies) {
            // Two live instances each: the whole family reloads, whatever its key.
            watching.push_back(h.c.listen((*f)(QStringLiteral("s1")), [] {}));
            watching.push_back(h.c.listen((*f)(QStringLiteral("s9")), [] {}));
        }
        QTRY_COMPARE(g_builds.size(), 2 * kFamilies.size());
        g_builds.clear();

        push::onDataChanged(h.c, site, kind);
        QStringList got;
        for (auto it = g_builds.cbegin(); it != g_builds.cend(); ++it)
            got.append(it.key());
        got.sort();
        QStringList expected;
        for (const QString &name : reloaded)
            expected << name + "@s1" << name + "@s9";
        expected.sort();
        QCOMPARE(got, expected);
    }

    void dataChangeWithoutSelectedSiteReloadsNothing()
    {
        SessionHarness h;
        auto sources = std::make_shared<PushRefreshSources>();
        sources->add(ordersProvider);
        h.c.overrideWith(pushRefreshSourcesProvider, [sources](state::Ref) { return sources; });
        Subscription watch = h.c.listen(ordersProvider(QStringLiteral("s1")), [] {});
        QTRY_COMPARE(g_builds.value("ordersProvider@s1") > 0, true);
        g_builds.clear();
        push::onDataChanged(h.c, QStringLiteral("s1"), QStringLiteral("order"));
        QTest::qWait(10);
        QVERIFY(g_builds.isEmpty());
        // A source of the table nobody registered is skipped.
        await(h.c.notifier(selectedSiteIdProvider).select(QStringLiteral("s1")));
        push::onDataChanged(h.c, QStringLiteral("s1"), QStringLiteral("booking"));
    }

    void openedNotificationAsksForATab_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("tab");  // "" means the assistant
        QTest::newRow("assist") << "assist"
                                << "";
        QTest::newRow("presence") << "presence"
                                  << "";
        QTest::newRow("presence-harvest") << "presence-harvest"
                                          << "";
        QTest::newRow("booking") << "booking"
                                 << "agenda";
        QTest::newRow("table-order") << "table-order"
                                     << "tavoli";
        QTest::newRow("table-bill") << "table-bill"
                                    << "tavoli";
        QTest::newRow("ticket") << "ticket"
                                << "tavoli";
        QTest::newRow("order") << "order"
                               << "ordini";
        QTest::newRow("wa") << "wa"
                            << "whatsapp";
        QTest::newRow("reservation") << "reservation"
                                     << "ristorante";
        QTest::newRow("waitlist") << "reservation-waitlist"
                                  << "ristorante";
        QTest::newRow("contact") << "contact"
                                 << "richieste";
        QTest::newRow("unknown") << "qualcosa"
                                 << "richieste";
    }
    void openedNotificationAsksForATab()
    {
        QFETCH(QString, kind);
        QFETCH(QString, tab);
        SessionHarness h;
        push::onOpened(h.c, QStringLiteral("s7"), kind);
        // The site is chosen at once; storing it is not waited for.
        QCOMPARE(h.c.read(selectedSiteIdProvider), std::optional<QString>("s7"));
        if (tab.isEmpty()) {
            QVERIFY(h.c.read(pushAssistProvider));
            QCOMPARE(h.c.read(pushTabProvider), std::nullopt);
        } else {
            QVERIFY(!h.c.read(pushAssistProvider));
            QCOMPARE(h.c.read(pushTabProvider), std::optional<QString>(tab));
        }
        QTRY_COMPARE(h.secure().value("zr_selected_site"), QStringLiteral("s7"));
        h.c.notifier(pushTabProvider).clear();
        h.c.notifier(pushAssistProvider).clear();
        QCOMPARE(h.c.read(pushTabProvider), std::nullopt);
        QVERIFY(!h.c.read(pushAssistProvider));
    }

    void incomingCallOpensTheCallPage()
    {
        SessionHarness h;
        RootNavigator navigator;
        // Without a root page nothing is pushed, but the site is chosen.
        push::onIncomingCall(h.c, callPageOpener(navigator, h.c), QStringLiteral("s3"), QStringLiteral("c1"));
        QCOMPARE(h.c.read(selectedSiteIdProvider), std::optional<QString>("s3"));

        QvDialogs dialogs;  // outlive the page that binds to them
        QvSnackbar snackbar;
        QmlLoad qml;
        auto *root = qobject_cast<QQuickItem *>(
            qml.load("RootPage.qml", {{"dialogs", QVariant::fromValue(&dialogs)}, {"snackbar", QVariant::fromValue(&snackbar)}}));
        QVERIFY2(root, qPrintable(qml.errorString()));
        navigator.attach(root);
        h.storeSession(QStringLiteral("T1"));
        h.cloud.on("GET", "/api/me/sites/s4/voce/calls/c2",
                   CloudReply::json(Json{{"callId", "c2"}, {"caller", "+39021234"}, {"startedAt", "2025-03-10T09:05:00"},
                                         {"live", false}, {"outcome", "missed"}, {"turns", Json::array()}}));
        push::onIncomingCall(h.c, callPageOpener(navigator, h.c), QStringLiteral("s4"), QStringLiteral("c2"));
        auto *stack = root->findChild<QQuickItem *>("rootStack");
        QVERIFY(stack);
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        auto *page = stack->property("currentItem").value<QQuickItem *>();
        QVERIFY(page);
        // The call page itself, reading the call: no caller until the detail names one.
        QCOMPARE(page->objectName(), QStringLiteral("voceCallPage"));
        QCOMPARE(page->property("siteId").toString(), QStringLiteral("s4"));
        QCOMPARE(page->property("callId").toString(), QStringLiteral("c2"));
        QVERIFY(page->property("caller").isNull());
        auto *state = page->property("pageState").value<QObject *>();
        QVERIFY(state);
        QTRY_COMPARE(state->property("title").toString(), QStringLiteral("+39021234"));
        QCOMPARE(state->property("status").toString(), QStringLiteral("Persa"));
        QCOMPARE(h.c.read(selectedSiteIdProvider), std::optional<QString>("s4"));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void installedCallbacksWorkOnTheContainer()
    {
        SessionHarness h;
        PushService service;
        RootNavigator navigator;
        push::installCallbacks(service, h.c, callPageOpener(navigator, h.c));
        QVERIFY(service.onOpened && service.onDataChanged && service.onIncomingCall);
        service.onOpened(QStringLiteral("s5"), QStringLiteral("wa"));
        QCOMPARE(h.c.read(pushTabProvider), std::optional<QString>("whatsapp"));
        QCOMPARE(h.c.read(selectedSiteIdProvider), std::optional<QString>("s5"));
    }

    void ringFromCallData_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QStringList>("rung");  // name, subtitle, app call id; empty: nothing rings
        QTest::newRow("support call") << QVariantMap{{"kind", "support-call"}, {"callId", "c1"}, {"callerName", "Mario"}}
                                      << QStringList{"Mario", "Assistenza Quorvel", "c1"};
        QTest::newRow("support call, caller number")
            << QVariantMap{{"kind", "support-call"}, {"callId", "c1"}, {"caller", "+39 333"}, {"callerName", ""}}
            << QStringList{"+39 333", "Assistenza Quorvel", "c1"};
        QTest::newRow("site call") << QVariantMap{{"kind", "site-call"},
                                                  {"callId", "c2"},
                                                  {"siteId", "s1"},
                                                  {"caller", "+39 02"},
                                                  {"businessName", "Bar Centrale"}}
                                   << QStringList{"+39 02", "Bar Centrale", "site::s1::c2"};
        QTest::newRow("site call, nobody known, department")
            << QVariantMap{{"kind", "site-call"}, {"callId", "c3"}, {"siteId", "s1"}, {"department", "Cucina"}}
            << QStringList{"Numero sconosciuto", "Chiamata dal sito — Cucina", "site::s1::c3"};
        QTest::newRow("business and department") << QVariantMap{{"kind", "site-call"},
                                                                {"callId", "c4"},
                                                                {"siteId", "s1"},
                                                                {"businessName", "Bar"},
                                                                {"department", "Sala"}}
                                                 << QStringList{"Numero sconosciuto", "Bar — Sala", "site::s1::c4"};
        QTest::newRow("numbers as text") << QVariantMap{{"kind", "site-call"}, {"callId", 42}, {"siteId", 7}}
                                         << QStringList{"Numero sconosciuto", "Chiamata dal sito", "site::7::42"};
        QTest::newRow("no call id") << QVariantMap{{"kind", "support-call"}, {"callerName", "Mario"}} << QStringList{};
        QTest::newRow("empty call id") << QVariantMap{{"kind", "support-call"}, {"callId", ""}} << QStringList{};
        QTest::newRow("null call id") << QVariantMap{{"kind", "site-call"},
                                                     {"callId", QVariant::fromValue(nullptr)},
                                                     {"siteId", "s1"}}
                                      << QStringList{};
        QTest::newRow("site call without site") << QVariantMap{{"kind", "site-call"}, {"callId", "c5"}} << QStringList{};
    }
    void ringFromCallData()
    {
        QFETCH(QVariantMap, data);
        QFETCH(QStringList, rung);
        g_rung.clear();
        await(qv::ringFromCallData(data, recordRing));
        if (rung.isEmpty()) {
            QVERIFY(g_rung.isEmpty());
            return;
        }
        QCOMPARE(g_rung.size(), 1);
        QCOMPARE((QStringList{g_rung[0].name, g_rung[0].subtitle, g_rung[0].appCallId}), rung);
    }

    void backgroundHandlerRingsOnlyCalls()
    {
        g_rung.clear();
        await(pushBackgroundHandler(QVariantMap{{"data", QVariantMap{{"kind", "order"}, {"callId", "c1"}}}}, recordRing));
        QVERIFY(g_rung.isEmpty());
        await(pushBackgroundHandler(QVariantMap{{"data", QVariantMap{{"kind", "support-call"}, {"callId", "c1"}}}}, recordRing));
        QCOMPARE(g_rung.size(), 1);
        // The call layer's entry point, as the composition root hands it in.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^quorvel_call: chiamata in arrivo c9"));
        await(qv::ringFromCallData(QVariantMap{{"kind", "support-call"}, {"callId", "c9"}}, &CallService::showIncoming));
    }

    void pushStaysOffHere()
    {
        SessionHarness h;
        std::shared_ptr<PushService> push = h.c.read(pushServiceProvider);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Push disabilitate: .+"));
        QVERIFY(!await(push->init()));
        QVERIFY(!push->enabled());
        // Register and unregister return at once and send nothing.
        await(push->registerDevice(h.http()));
        await(push->unregisterDevice(h.http()));
        QCOMPARE(h.cloud.requests().size(), 0);
    }
};

QTEST_MAIN(TestPush)
#include "tst_push.moc"
