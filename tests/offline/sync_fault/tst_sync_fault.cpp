// A lossy network: the cloud applies every operation it receives but one answer in ten to
// POST .../sync/ops never reaches the device. Once the network is back, every operation must
// be applied in the cloud exactly once and the outbox must be empty.

#include "offline/sync_engine.h"

#include "sync_fixture.h"

#include <QHash>
#include <QTest>

#include <random>

using namespace qv;
using namespace qv::test;

namespace {

const QString S = QStringLiteral("site-1");
const QString kOps = QStringLiteral("/api/me/sites/site-1/sync/ops");

// The cloud's side: it remembers every operation id and answers a repeat as the first time.
struct Ledger {
    QHash<QString, Json> answers;
    QHash<QString, int> applications;
    std::mt19937 random{20251219};
    bool offline = false;
    int lostAnswers = 0;
    int nextNumber = 1;

    CloudReply handle(const RecordedRequest &request)
    {
        if (offline)
            return CloudReply::dropped();  // nothing reached the cloud
        Json results = Json::array();
        const Json body = request.json();
        for (const auto &op : body.at("ops")) {
            const QString id = QString::fromStdString(op.at("opId").get<std::string>());
            if (!answers.contains(id)) {
                ++applications[id];
                answers.insert(
                    id, Json{{"opId", id.toStdString()}, {"outcome", "applied"}, {"reason", nullptr}, {"number", nextNumber++}});
            }
            results.push_back(answers.value(id));
        }
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
            ++lostAnswers;
            return CloudReply::dropped();  // applied, but the answer is lost
        }
        return CloudReply::json(Json{{"results", results}});
    }
};

}  // namespace

class TestSyncFault : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyOperationAppliedOnceAfterLostAnswers();
};

void TestSyncFault::everyOperationAppliedOnceAfterLostAnswers()
{
    SyncFixture f;
    auto ledger = std::make_shared<Ledger>();
    f.h.cloud.onHandler("POST", kOps, [ledger](const RecordedRequest &r) { return ledger->handle(r); });
    f.h.cloud.on("GET", QStringLiteral("/api/me/sites/site-1/sync"), CloudReply::json(Json::object()));

    // The network is down while the room works.
    ledger->offline = true;
    f.enqueue(S, 300, QStringLiteral("a-"));
    await(f.engine->sync(S));
    QCOMPARE(f.pendingIds(S).size(), 300);
    QVERIFY(ledger->applications.isEmpty());

    // Back online, with more work queued while the passes run.
    ledger->offline = false;
    int batch = 0;
    for (int pass = 0; pass < 200 && (!f.pendingIds(S).isEmpty() || batch < 5); ++pass) {
        auto running = f.engine->sync(S);
        if (batch < 5)
            f.enqueue(S, 60, QStringLiteral("b%1-").arg(batch++));
        await(std::move(running));
    }

    QVERIFY(f.pendingIds(S).isEmpty());
    QVERIFY(await(f.store->issues(S)).isEmpty());
    QCOMPARE(ledger->applications.size(), 600);
    for (auto it = ledger->applications.cbegin(); it != ledger->applications.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
    QVERIFY2(ledger->lostAnswers > 0, "no answer was lost: the test proved nothing");
    // Operations are sent again only after a lost answer: the resends stay few.
    QVERIFY(f.h.cloud.count("POST", kOps) < 60);
}

QTEST_GUILESS_MAIN(TestSyncFault)
#include "tst_sync_fault.moc"
