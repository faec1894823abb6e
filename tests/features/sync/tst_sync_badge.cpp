// The sync badge and the synchronisation sheet: what they show for the outbox of a site, how
// they follow it, and their QML loading without a warning.

#include "features/sync/sync_badge.h"

#include "core/qv_dialogs.h"
#include "qml_test.h"
#include "state/offline_providers.h"
#include "sync_fixture.h"

#include <QQuickItem>
#include <QTest>

using namespace qv;
using namespace qv::test;

using OptCount = std::optional<qint64>;
Q_DECLARE_METATYPE(OptCount)

namespace {

const QString S = QStringLiteral("site-1");

// A container whose store and engine are the fixture's.
class Wired : public SyncFixture {
public:
    Wired()
    {
        auto s = store;
        auto e = engine;
        h.c.overrideWith(localStoreProvider, [s](state::Ref) { return s; });
        h.c.overrideWith(syncEngineProvider, [e](state::Ref) { return e; });
    }
    void problem(const QString &opId, std::optional<QString> label, const QString &status, std::optional<QString> reason)
    {
        await(
            store->enqueue(OutboxOp(opId, S, QStringLiteral("ordine.stato"), Json::object(),
                                    QStringLiteral("2025-03-10T11:00:00.000Z"), QStringLiteral("pending"), std::nullopt, label)));
        await(store->markIssue(S, opId, status, reason));
    }
};

}  // namespace

class TestSyncBadge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badgeLook_data();
    void badgeLook();
    void pendingSentence_data();
    void pendingSentence();
    void badgeFollowsTheOutbox();
    void sheetListsProblemsAndDiscards();
    void qmlLoadsAndOpensTheSheet();
};

void TestSyncBadge::badgeLook_data()
{
    QTest::addColumn<qint64>("pending");
    QTest::addColumn<qint64>("issues");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("tooltip");
    const QColor amber(0xF0, 0xB1, 0x14), red(0xC9, 0x3A, 0x32);
    QTest::newRow("nothing") << qint64(0) << qint64(0) << false << QString() << QColor() << QString() << QString();
    QTest::newRow("3 pending") << qint64(3) << qint64(0) << true << u"3"_qs << amber << u"cloud_upload"_qs
                               << u"In attesa di rete"_qs;
    QTest::newRow("3 pending, 1 problem") << qint64(3) << qint64(1) << true << u"4"_qs << red << u"sync_problem"_qs
                                          << u"Operazioni da sistemare"_qs;
    QTest::newRow("problems only") << qint64(0) << qint64(2) << true << u"2"_qs << red << u"sync_problem"_qs
                                   << u"Operazioni da sistemare"_qs;
}

void TestSyncBadge::badgeLook()
{
    QFETCH(qint64, pending);
    QFETCH(qint64, issues);
    QFETCH(bool, shown);
    QFETCH(QString, count);
    QFETCH(QColor, color);
    QFETCH(QString, icon);
    QFETCH(QString, tooltip);
    const auto look = SyncBadgeLook::of(OutboxCounts{issues, pending});
    QCOMPARE(look.shown, shown);
    QCOMPARE(look.count, count);
    QCOMPARE(look.color, color);
    QCOMPARE(look.iconName, icon);
    QCOMPARE(look.tooltip, tooltip);
}

void TestSyncBadge::pendingSentence_data()
{
    QTest::addColumn<OptCount>("pending");
    QTest::addColumn<QString>("text");
    QTest::newRow("loading") << OptCount() << u"Niente in attesa di invio."_qs;
    QTest::newRow("none") << OptCount(0) << u"Niente in attesa di invio."_qs;
    QTest::newRow("one") << OptCount(1) << u"1 operazione in attesa: partiranno da sole appena torna la rete."_qs;
    QTest::newRow("two") << OptCount(2) << u"2 operazioni in attesa: partiranno da sole appena torna la rete."_qs;
}

void TestSyncBadge::pendingSentence()
{
    QFETCH(OptCount, pending);
    QFETCH(QString, text);
    QCOMPARE(qv::pendingSentence(pending), text);
}

void TestSyncBadge::badgeFollowsTheOutbox()
{
    Wired w;
    SyncBadgeState badge(w.h.c, S);
    QVERIFY(!badge.shown());  // loading counts as nothing
    w.enqueue(S, 3);
    QTRY_COMPARE(badge.count(), u"3"_qs);
    QCOMPARE(badge.iconName(), u"cloud_upload"_qs);
    w.problem(u"bad"_qs, u"Ordine pronto"_qs, u"rejected"_qs, u"Ordine già consegnato"_qs);
    QTRY_COMPARE(badge.count(), u"4"_qs);
    // The count and the problems are two sources: the second may land a moment later.
    QTRY_COMPARE(badge.tooltip(), u"Operazioni da sistemare"_qs);
    // Another site's outbox is not this badge's.
    w.enqueue(QStringLiteral("site-2"), 5, QStringLiteral("other-"));
    QTest::qWait(50);
    QCOMPARE(badge.count(), u"4"_qs);
}

void TestSyncBadge::sheetListsProblemsAndDiscards()
{
    Wired w;
    w.enqueue(S, 1);
    w.problem(u"c1"_qs, u"Tavolo 4 spostato"_qs, u"conflict"_qs, u"Il tavolo 9 è occupato"_qs);
    w.problem(u"r1"_qs, std::nullopt, u"rejected"_qs, std::nullopt);
    SyncSheetState sheet(w.h.c, S);
    QTRY_COMPARE(sheet.issues().size(), 2);
    QTRY_COMPARE(sheet.pendingText(), u"1 operazione in attesa: partiranno da sole appena torna la rete."_qs);
    const QVariantMap conflict = sheet.issues().at(0).toMap();
    QCOMPARE(conflict.value(u"title"_qs).toString(), u"Tavolo 4 spostato"_qs);
    QCOMPARE(conflict.value(u"subtitle"_qs).toString(), u"Il tavolo 9 è occupato"_qs);
    QCOMPARE(conflict.value(u"iconName"_qs).toString(), u"sync_problem"_qs);
    const QVariantMap rejected = sheet.issues().at(1).toMap();
    QCOMPARE(rejected.value(u"title"_qs).toString(), u"ordine.stato"_qs);  // no label: the type
    QCOMPARE(rejected.value(u"subtitle"_qs).toString(), u"Operazione non riuscita."_qs);
    QCOMPARE(rejected.value(u"iconName"_qs).toString(), u"block"_qs);

    sheet.discard(u"c1"_qs);
    QTRY_COMPARE(sheet.issues().size(), 1);
    QCOMPARE(await(w.store->issues(S)).size(), 1);

    w.h.cloud.onHandler("POST", QStringLiteral("/api/me/sites/site-1/sync/ops"),
                        [](const RecordedRequest &r) { return CloudReply::json(resultsFor(r.json())); });
    w.h.cloud.on("GET", QStringLiteral("/api/me/sites/site-1/sync"), CloudReply::json(Json::object()));
    sheet.syncNow();
    QTRY_COMPARE(sheet.pendingText(), u"Niente in attesa di invio."_qs);
    QCOMPARE(w.h.cloud.count("POST", QStringLiteral("/api/me/sites/site-1/sync/ops")), 1);
    QCOMPARE(sheet.issues().size(), 1);  // a problem waits for the user, not for the network
}

void TestSyncBadge::qmlLoadsAndOpensTheSheet()
{
    Wired w;
    SyncBadgeState hidden(w.h.c, S);
    {
        QmlLoad qml;
        auto *item =
            qobject_cast<QQuickItem *>(qml.load("features/sync/SyncBadge.qml", {{"badgeState", QVariant::fromValue(&hidden)}}));
        QVERIFY2(item, qPrintable(qml.errorString()));
        QCOMPARE(item->implicitWidth(), 0.0);
    }
    w.enqueue(S, 3);
    w.problem(u"c1"_qs, u"Tavolo 4 spostato"_qs, u"conflict"_qs, u"Il tavolo 9 è occupato"_qs);
    SyncBadgeState badge(w.h.c, S);
    QTRY_VERIFY(badge.shown());
    QmlLoad qml;
    auto *item =
        qobject_cast<QQuickItem *>(qml.load("features/sync/SyncBadge.qml", {{"badgeState", QVariant::fromValue(&badge)}}));
    QVERIFY2(item, qPrintable(qml.errorString()));
    QVERIFY(item->implicitWidth() > 0);

    auto dialogs = w.h.c.read(dialogsProvider);
    badge.open();
    QTRY_COMPARE(dialogs->count(), 1);
    // The sheet itself, drawn by the host with its state.
    QmlLoad host;
    QVERIFY2(host.load("core/QvDialogHost.qml", {{"dialogs", QVariant::fromValue(dialogs.get())}}),
             qPrintable(host.errorString()));
    auto *root = qobject_cast<QQuickItem *>(host.object());
    QTRY_VERIFY(itemNamed(root, u"syncNowButton"_qs));
    // The problems come with the sheet's own read of the store, which may answer after it shows.
    QTRY_VERIFY(shownNamed(root, u"issueList"_qs));
    QCOMPARE(itemNamed(root, u"pendingText"_qs)->property("text").toString(),
             u"3 operazioni in attesa: partiranno da sole appena torna la rete."_qs);
    dialogs->closeAll();
    QTRY_COMPARE(dialogs->count(), 0);
}

QTEST_MAIN(TestSyncBadge)
#include "tst_sync_badge.moc"
