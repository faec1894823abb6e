// The print service's data sources: the one service on the app's store and offline actions,
// and automatic printing that runs exactly while its site's entry is watched.

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "await.h"
#include "fake_printer.h"
#include "local_only_link.h"
#include "offline/local_store.h"
#include "offline/offline_actions.h"
#include "state/print_sources.h"

using namespace qv;
using qv::test::LocalOnly;
using qv::test::await;

namespace {

const QString kSite = u"trattoria"_qs;

Json ticketRow(const QString &id)
{
    return Json{{"id", toStd(id)},
                {"status", "new"},
                {"createdAt", "2025-03-14T19:05:00"},
                {"departmentId", "cucina"},
                {"order", {{"tableLabel", "5"}}},
                {"items", Json::array({{{"name", "Margherita"}, {"quantity", 2}}})}};
}

}  // namespace

class TestPrintSources : public QObject {
    Q_OBJECT

public:

private Q_SLOTS:
    void init();
    void cleanup();
    void autoPrintRunsWhileWatched();
    void rebuiltWithTheOfflineActions();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<LocalStore> m_store;
    std::unique_ptr<state::Container> m_container;
    int m_actionsBuilt = 0;
};

void TestPrintSources::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_shared<LocalStore>(m_dir->path());
    m_container = std::make_unique<state::Container>();
    m_actionsBuilt = 0;
    std::shared_ptr<LocalStore> store = m_store;
    m_container->overrideWith(localStoreProvider, [store](state::Ref) { return store; });
    m_container->overrideWith(offlineActionsProvider, [store, this](state::Ref) {
        ++m_actionsBuilt;
        return std::make_shared<OfflineActions>(std::make_shared<LocalOnly>(store));
    });
}

void TestPrintSources::cleanup()
{
    m_container.reset();
    m_store.reset();
    m_dir.reset();
}

void TestPrintSources::autoPrintRunsWhileWatched()
{
    FakePrinter kitchen;
    const Json printer = {{"enabled", true}, {"ip", "127.0.0.1"}, {"port", kitchen.port()}};
    await(m_store->putBlob(kSite, u"printers"_qs, Json{{"departments", {{"cucina", printer}}}}));
    await(m_store->putRow(kSite, u"tickets"_qs, ticketRow(u"t1"_qs)));

    {
        const Subscription watching = m_container->listen(autoPrintProvider(kSite), [] {});
        // Printed at once, then marked by the offline action: "printedAt" and its operation.
        QTRY_COMPARE(kitchen.closedCount(), 1);
        QTRY_VERIFY(await(m_store->row(kSite, u"tickets"_qs, u"t1"_qs)).contains("printedAt"));
        const QList<OutboxOp> ops = await(m_store->ops(kSite));
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops.first().type(), u"comanda.stampata"_qs);

        await(m_store->putRow(kSite, u"tickets"_qs, ticketRow(u"t2"_qs)));
        QTRY_COMPARE(kitchen.closedCount(), 2);
    }
    // Nobody watches: the entry goes, and a new ticket stays unprinted (also by a pass that
    // was still running).
    QTRY_VERIFY(!m_container->isAlive(autoPrintProvider(kSite)));
    await(m_store->putRow(kSite, u"tickets"_qs, ticketRow(u"t3"_qs)));
    QTest::qWait(300);  // a pass, were one still running, would have printed by now
    QCOMPARE(kitchen.connections().size(), 2);
}

void TestPrintSources::rebuiltWithTheOfflineActions()
{
    const Subscription watching = m_container->listen(printServiceProvider, [] {});
    const std::shared_ptr<PrintService> first = m_container->read(printServiceProvider);
    QCOMPARE(m_container->read(printServiceProvider), first);  // one service
    m_container->invalidate(offlineActionsProvider);
    QTRY_COMPARE(m_actionsBuilt, 2);
    QVERIFY(m_container->read(printServiceProvider) != first);
}

QTEST_GUILESS_MAIN(TestPrintSources)
#include "tst_print_sources.moc"
