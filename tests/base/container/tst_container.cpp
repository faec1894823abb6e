#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include "base/container.h"
#include "base/json.h"

using namespace qv;
using namespace qv::state;

namespace {

// A hand-driven source: every build counts and waits for the test to answer it.
struct Gate {
    int builds = 0;
    std::vector<std::shared_ptr<qv::detail::Latch>> pending;
    std::vector<std::function<int()>> answers;  // one per build, in order
};

Gate *g_gate = nullptr;

QCoro::Task<int> gatedBuild(Ref, QString key)
{
    Gate *gate = g_gate;
    const int n = gate->builds++;
    auto latch = std::make_shared<qv::detail::Latch>();
    gate->pending.push_back(latch);
    co_await *latch;
    Q_UNUSED(key);
    co_return gate->answers.at(n)();
}

const FutureFamily<QString, int> gatedFamily("gatedFamily", [](Ref r, QString k) { return gatedBuild(r, k); });

void releaseAll()
{
    auto pending = std::move(g_gate->pending);
    g_gate->pending.clear();
    for (auto &l : pending)
        l->set();
}

int g_failBuilds = 0;
QCoro::Task<int> alwaysFails(Ref)
{
    ++g_failBuilds;
    co_await std::suspend_never{};
    throw std::runtime_error("rete giù");
}
const FutureProvider<int> failing("failing", alwaysFails);

int g_formatBuilds = 0;
QCoro::Task<int> badFormat(Ref)
{
    ++g_formatBuilds;
    co_await std::suspend_never{};
    throw FormatError(QStringLiteral("campo sbagliato"));
}
const FutureProvider<int> formatFailing("formatFailing", badFormat);

int g_dependentBuilds = 0;
QCoro::Task<int> dependsOnFailing(Ref ref)
{
    ++g_dependentBuilds;
    const int v = co_await ref.future(failing);
    co_return v + 1;
}
const FutureProvider<int> dependent("dependent", dependsOnFailing);

int g_valueBuilds = 0;
const Provider<int> counterValue("counterValue", [](Ref) { return ++g_valueBuilds; });
const ProviderFamily<int, int> doubled("doubled", [](Ref r, int x) { return r.watch(counterValue) * 100 + x * 2; });

// A stream that yields its values on the next turns of the event loop.
int g_streamStarts = 0;
Stream<int> countingStream(Ref, int upTo)
{
    return Stream<int>([upTo](Stream<int>::OnData onData, Stream<int>::OnError) {
        ++g_streamStarts;
        auto alive = std::make_shared<bool>(true);
        for (int i = 1; i <= upTo; ++i)
            QTimer::singleShot(i, [alive, onData, i] {
                if (*alive)
                    onData(i);
            });
        return Subscription([alive] { *alive = false; });
    });
}
const StreamFamily<int, int> counting("counting", [](Ref r, int n) { return countingStream(r, n); });

// A diamond: `bottom` reads `top` directly and through `middle`, in the order the test picks.
int g_topBuilds = 0;
bool g_topFirst = true;
QList<QPair<int, int>> g_bottomSaw;  // (top, middle) of every build of bottom
const Provider<int> top("top", [](Ref) { return ++g_topBuilds; });
const Provider<int> middle("middle", [](Ref r) { return r.watch(top) * 10; });
const Provider<int> bottom("bottom", [](Ref r) {
    int t = 0, m = 0;
    if (g_topFirst) {
        t = r.watch(top);
        m = r.watch(middle);
    } else {
        m = r.watch(middle);
        t = r.watch(top);
    }
    g_bottomSaw.append({t, m});
    return t + m;
});

// Awaits a source that has not answered yet.
int g_awaitingBuilds = 0;
QCoro::Task<int> awaitsGate(Ref ref)
{
    ++g_awaitingBuilds;
    const int v = co_await ref.future(gatedFamily(QStringLiteral("f")));
    co_return v * 10;
}
const FutureProvider<int> awaitingGate("awaitingGate", awaitsGate);

struct Counter : Notifier<int> {
    int build(Ref) override { return 0; }
    void bump() { setState(state() + 1); }
};
const NotifierProvider<Counter> counterProvider("counterProvider", [](Ref) { return std::make_unique<Counter>(); });

}  // namespace

class TestContainer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        g_gate = new Gate;
        g_failBuilds = g_formatBuilds = g_dependentBuilds = g_valueBuilds = 0;
    }
    void cleanup()
    {
        releaseAll();
        delete g_gate;
        g_gate = nullptr;
    }

    void disposedWithLastWatcherAndRebuiltAfresh()
    {
        Container c;
        g_gate->answers = {[] { return 1; }, [] { return 2; }};
        auto key = gatedFamily(QStringLiteral("s1"));
        {
            Subscription a = c.listen(key, [] {});
            Subscription b = c.listen(key, [] {});  // the same key shares one instance
            QCOMPARE(g_gate->builds, 1);
            releaseAll();
            QTRY_VERIFY(c.read(key).hasValue());
            QCOMPARE(c.read(key).value(), 1);
            a.cancel();
            QCoreApplication::processEvents();
            QVERIFY(c.isAlive(key));  // one watcher left
        }
        QTRY_VERIFY(!c.isAlive(key));
        Subscription again = c.listen(key, [] {});
        QCOMPARE(g_gate->builds, 2);
        QVERIFY(c.read(key).isLoading());
        QVERIFY(!c.read(key).hasValue());  // afresh: nothing kept from the disposed instance
        releaseAll();
        QTRY_COMPARE(c.read(key).hasValue() ? c.read(key).value() : -1, 2);
    }

    void invalidationKeepsLastValueUntilNewAnswer()
    {
        Container c;
        g_gate->answers = {[] { return 1; }, [] { return 2; }};
        auto key = gatedFamily(QStringLiteral("s1"));
        int changes = 0;
        Subscription s = c.listen(key, [&] { ++changes; });
        releaseAll();
        QTRY_VERIFY(c.read(key).hasValue());
        c.invalidate(key);
        QCOMPARE(g_gate->builds, 2);
        auto st = c.read(key);
        QVERIFY(st.isLoading());
        QVERIFY(st.hasValue());
        QCOMPARE(st.value(), 1);
        releaseAll();
        QTRY_VERIFY(!c.read(key).isLoading());
        QCOMPARE(c.read(key).value(), 2);
        QVERIFY(changes >= 3);
    }

    void lateAnswerOfAnOldBuildIsDropped()
    {
        Container c;
        g_gate->answers = {[] { return 1; }, [] { return 2; }};
        auto key = gatedFamily(QStringLiteral("s1"));
        Subscription s = c.listen(key, [] {});
        auto first = g_gate->pending.at(0);
        c.invalidate(key);
        g_gate->pending.at(1)->set();
        QTRY_VERIFY(!c.read(key).isLoading());
        first->set();  // the superseded build answers last
        QCoreApplication::processEvents();
        QCOMPARE(c.read(key).value(), 2);
    }

    void wholeFamilyInvalidationReloadsEveryLiveKey()
    {
        Container c;
        g_gate->answers = {[] { return 1; }, [] { return 1; }, [] { return 2; }, [] { return 2; }};
        Subscription a = c.listen(gatedFamily(QStringLiteral("a")), [] {});
        Subscription b = c.listen(gatedFamily(QStringLiteral("b")), [] {});
        releaseAll();
        QTRY_VERIFY(c.read(gatedFamily(QStringLiteral("b"))).hasValue());
        QCOMPARE(c.liveCount(gatedFamily), 2);
        c.invalidateAll(gatedFamily);
        QCOMPARE(g_gate->builds, 4);
        releaseAll();
        QTRY_VERIFY(!c.read(gatedFamily(QStringLiteral("a"))).isLoading());
        QTRY_VERIFY(!c.read(gatedFamily(QStringLiteral("b"))).isLoading());
        QCOMPARE(c.read(gatedFamily(QStringLiteral("a"))).value(), 2);
        QCOMPARE(c.read(gatedFamily(QStringLiteral("b"))).value(), 2);
    }

    void dependencyChangeRebuildsDependent()
    {
        Container c;
        Subscription s = c.listen(doubled(3), [] {});
        QCOMPARE(c.read(doubled(3)), 106);
        c.invalidate(counterValue);
        QCOMPARE(c.read(doubled(3)), 206);
    }

    void diamondRebuildsOnceFromFreshValues_data()
    {
        QTest::addColumn<bool>("topFirst");
        QTest::newRow("top watched first") << true;
        QTest::newRow("middle watched first") << false;
    }
    void diamondRebuildsOnceFromFreshValues()
    {
        QFETCH(bool, topFirst);
        g_topFirst = topFirst;
        g_topBuilds = 0;
        g_bottomSaw.clear();
        Container c;
        Subscription s = c.listen(bottom, [] {});
        QCOMPARE(g_bottomSaw, (QList<QPair<int, int>>{{1, 10}}));
        c.invalidate(top);
        // Once, after both paths, never from the new top and the old middle.
        QCOMPARE(g_bottomSaw, (QList<QPair<int, int>>{{1, 10}, {2, 20}}));
        QCOMPARE(c.read(bottom), 22);
    }

    void awaitedSettleDoesNotRebuildTheAwaiter()
    {
        Container c;
        g_awaitingBuilds = 0;
        g_gate->answers = {[] { return 1; }, [] { return 2; }};
        Subscription s = c.listen(awaitingGate, [] {});
        releaseAll();
        QTRY_VERIFY(c.read(awaitingGate).hasValue());
        QCOMPARE(c.read(awaitingGate).value(), 10);
        QCOMPARE(g_awaitingBuilds, 1);
        // A later settle of the source rebuilds it, once.
        c.invalidate(gatedFamily(QStringLiteral("f")));
        releaseAll();
        QTRY_COMPARE(c.read(awaitingGate).hasValue() ? c.read(awaitingGate).value() : -1, 20);
        QCOMPARE(g_awaitingBuilds, 2);
        QCOMPARE(g_gate->builds, 2);
    }

    void retrySchedule_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("delay");
        const int expected[] = {200, 400, 800, 1600, 3200, 6400, 6400, 6400, 6400, 6400};
        for (int i = 0; i < 10; ++i)
            QTest::addRow("retry %d", i + 1) << i + 1 << expected[i];
    }
    void retrySchedule()
    {
        QFETCH(int, attempt);
        QFETCH(int, delay);
        QCOMPARE(RetryPolicy().delayFor(attempt), delay);
    }

    void retriesTenTimesThenShowsTheError()
    {
        Container c;
        c.retryPolicy().timeScale = 0.001;
        Subscription s = c.listen(failing, [] {});
        QVERIFY(c.read(failing).isLoading());
        QTRY_VERIFY(!c.read(failing).isLoading());
        QCOMPARE(g_failBuilds, 11);  // the build and ten retries
        auto st = c.read(failing);
        QVERIFY(st.hasError());
        QTest::qWait(50);
        QCOMPARE(g_failBuilds, 11);
    }

    void whilePendingReportsLoadingWithError()
    {
        Container c;
        Subscription s = c.listen(failing, [] {});
        auto st = c.read(failing);
        QVERIFY(st.isLoading());
        QVERIFY(st.hasError());
        QCOMPARE(g_failBuilds, 1);
    }

    void noRetryOfFormatErrorOrDependencyFailure()
    {
        Container c;
        c.retryPolicy().enabled = true;
        c.retryPolicy().timeScale = 0.001;
        Subscription f = c.listen(formatFailing, [] {});
        QTRY_VERIFY(!c.read(formatFailing).isLoading());
        QTest::qWait(30);
        QCOMPARE(g_formatBuilds, 1);

        Subscription d = c.listen(dependent, [] {});
        QTRY_VERIFY(!c.read(failing).isLoading());
        QTRY_VERIFY(c.read(dependent).hasError());
        QVERIFY(!c.read(dependent).isLoading());
        // The dependent built once, then once per settled failure of the source it waits on,
        // never on a timer of its own.
        QCOMPARE(g_failBuilds, 11);
        QVERIFY(g_dependentBuilds <= 2);
        // It shows the original failure.
        try {
            std::rethrow_exception(c.read(dependent).error());
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("rete giù"));
        }
    }

    void streamDeliversInOrderAndStopsWhenDisposed()
    {
        g_streamStarts = 0;
        Container c;
        QList<int> seen;
        auto sub = std::make_unique<Subscription>(c.listen(counting(3), [&] {
            auto st = c.read(counting(3));
            if (st.hasValue() && !st.isLoading())
                seen << st.value();
        }));
        QTRY_COMPARE(seen, (QList<int>{1, 2, 3}));
        QCOMPARE(g_streamStarts, 1);
        sub.reset();
        QTRY_VERIFY(!c.isAlive(counting(3)));
    }

    void notifierStateReachesWatchers()
    {
        Container c;
        int heard = 0;
        Subscription s = c.listen(counterProvider, [&] { ++heard; });
        const int before = heard;
        c.notifier(counterProvider).bump();
        QCOMPARE(c.read(counterProvider), 1);
        QCOMPARE(heard, before + 1);
    }

    void overrideReplacesBuild()
    {
        Container c;
        c.overrideWith(counterValue, [](Ref) { return 7; });
        QCOMPARE(c.read(counterValue), 7);
    }
};

QTEST_GUILESS_MAIN(TestContainer)
#include "tst_container.moc"
