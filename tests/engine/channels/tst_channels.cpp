// The channel table: calls, their failures, and the listener count that tells plug-ins when to
// watch the system.
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <channels.h>

#include "await.h"
#include "test_engine.h"

using qv::engine::ChannelError;
using qv::engine::Channels;
using qv::engine::EventStream;

namespace {

QCoro::Task<QVariant> echo(QString method, QVariant arguments)
{
    co_return QVariantMap{{QStringLiteral("method"), method}, {QStringLiteral("arguments"), arguments}};
}

QCoro::Task<QVariant> failingAfterWait(QString kind, QVariant)
{
    QTimer timer;
    timer.start(5);
    co_await timer;
    if (kind == QLatin1String("std"))
        throw std::runtime_error("disco pieno");
    if (kind == QLatin1String("other"))
        throw 42;
    if (kind == QLatin1String("unknown"))
        throw ChannelError::notImplemented(QStringLiteral("prova"), kind);
    throw ChannelError(QStringLiteral("prova"), QStringLiteral("unavailable"), QStringLiteral("spento"));
}

QCoro::Task<QVariant> throwsBeforeItsTask(QString, QVariant) { throw std::logic_error("subito"); }

// The ChannelError of a call; a call that succeeds gives a code no case expects.
ChannelError errorOf(QCoro::Task<QVariant> task)
{
    return qv::test::channelErrorOf(std::move(task)).value_or(ChannelError({}, QStringLiteral("(riuscita)"), {}));
}

}  // namespace

class TestChannels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void callRoundTrip()
    {
        Channels channels;
        qv::engine::Registrar registrar(channels, QStringLiteral("prova"));
        registrar.serveMethod(QStringLiteral("prova"), echo);
        QVERIFY(channels.serves(QStringLiteral("prova")));
        const QVariantMap args{{QStringLiteral("key"), QStringLiteral("zr_token")}};
        const QVariantMap reply = qv::test::await(channels.call(QStringLiteral("prova"), QStringLiteral("read"), args)).toMap();
        QCOMPARE(reply.value(QStringLiteral("method")).toString(), QStringLiteral("read"));
        QCOMPARE(reply.value(QStringLiteral("arguments")).toMap(), args);
    }

    void unservedFailsAtOnce()
    {
        Channels channels;
        auto task = channels.call(QStringLiteral("quorvel/nessuno"), QStringLiteral("read"));
        // Settled before any event loop turn: a caller never waits on a missing plug-in.
        QVERIFY(task.isReady());
        const ChannelError e = errorOf(std::move(task));
        QCOMPARE(e.code(), QStringLiteral("unserved"));
        QCOMPARE(e.channel(), QStringLiteral("quorvel/nessuno"));
    }

    void handlerFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("std exception") << "std"
                                       << "error"
                                       << "disco pieno";
        QTest::newRow("non-std throw") << "other"
                                       << "error"
                                       << "";
        QTest::newRow("unknown method") << "unknown"
                                        << "not-implemented"
                                        << "";
        QTest::newRow("plug-in code passes through") << "plugin"
                                                     << "unavailable"
                                                     << "spento";
    }

    void handlerFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Channels channels;
        channels.serveMethod(QStringLiteral("prova"), failingAfterWait);
        const ChannelError e = errorOf(channels.call(QStringLiteral("prova"), kind));
        QCOMPARE(e.code(), code);
        QCOMPARE(e.channel(), QStringLiteral("prova"));
        if (!message.isEmpty())
            QCOMPARE(e.message(), message);
    }

    void handlerThrowingBeforeItsTask()
    {
        Channels channels;
        channels.serveMethod(QStringLiteral("prova"), throwsBeforeItsTask);
        const ChannelError e = errorOf(channels.call(QStringLiteral("prova"), QStringLiteral("x")));
        QCOMPARE(e.code(), QStringLiteral("error"));
        QCOMPARE(e.message(), QStringLiteral("subito"));
    }

    // Each way a listener goes counts it out once, whatever the order.
    void listenerCounting()
    {
        Channels channels;
        EventStream *stream = channels.eventStream(QStringLiteral("s"));
        QSignalSpy active(stream, &EventStream::activeChanged);
        auto a = std::make_unique<QObject>();
        auto b = std::make_unique<QObject>();
        int gotA = 0, gotB = 0;
        auto connA = channels.listen(QStringLiteral("s"), a.get(), [&](const QVariant &) { ++gotA; });
        channels.listen(QStringLiteral("s"), b.get(), [&](const QVariant &) { ++gotB; });
        QCOMPARE(stream->listenerCount(), 2);
        QCOMPARE(active.size(), 1);
        QCOMPARE(active.at(0).at(0).toBool(), true);

        // Unlisten and then the context's end must not count A out twice.
        channels.unlisten(QStringLiteral("s"), connA);
        QVERIFY(!connA);
        channels.unlisten(QStringLiteral("s"), connA);
        a.reset();
        QCOMPARE(stream->listenerCount(), 1);
        QCOMPARE(active.size(), 1);

        stream->send(7);
        QCOMPARE(gotA, 0);
        QCOMPARE(gotB, 1);

        b.reset();
        QCOMPARE(stream->listenerCount(), 0);
        QCOMPARE(active.size(), 2);
        QCOMPARE(active.at(1).at(0).toBool(), false);

        // A new first listener makes the stream active again.
        QObject c;
        channels.listen(QStringLiteral("s"), &c, [](const QVariant &) {});
        QCOMPARE(active.size(), 3);
        QCOMPARE(active.at(2).at(0).toBool(), true);
    }

    // A handle disconnected by hand is counted out at the next send.
    void directDisconnectCountsOut()
    {
        Channels channels;
        EventStream *stream = channels.eventStream(QStringLiteral("s"));
        QObject context;
        auto conn = channels.listen(QStringLiteral("s"), &context, [](const QVariant &) {});
        QObject::disconnect(conn);
        QSignalSpy active(stream, &EventStream::activeChanged);
        stream->send(1);
        QCOMPARE(stream->listenerCount(), 0);
        QCOMPARE(active.size(), 1);
    }

    // A plug-in that sends as soon as it turns active reaches the listener that woke it.
    void sendOnActivationReachesFirstListener()
    {
        Channels channels;
        EventStream *stream = channels.eventStream(QStringLiteral("s"));
        QObject::connect(stream, &EventStream::activeChanged, stream, [stream](bool on) {
            if (on)
                stream->send(QStringLiteral("subito"));
        });
        QObject context;
        QStringList got;
        channels.listen(QStringLiteral("s"), &context, [&](const QVariant &v) { got << v.toString(); });
        QCOMPARE(got, QStringList{QStringLiteral("subito")});
        QCOMPARE(stream->listenerCount(), 1);
    }

    void listenerLeavingInsideItsEvent()
    {
        Channels channels;
        EventStream *stream = channels.eventStream(QStringLiteral("s"));
        QObject a, b;
        QMetaObject::Connection connA;
        int gotB = 0;
        connA =
            channels.listen(QStringLiteral("s"), &a, [&](const QVariant &) { channels.unlisten(QStringLiteral("s"), connA); });
        channels.listen(QStringLiteral("s"), &b, [&](const QVariant &) { ++gotB; });
        stream->send(1);
        stream->send(2);
        QCOMPARE(gotB, 2);
        QCOMPARE(stream->listenerCount(), 1);
    }

    void contextsOutliveTheTable()
    {
        auto context = std::make_unique<QObject>();
        auto channels = std::make_unique<Channels>();
        channels->listen(QStringLiteral("s"), context.get(), [](const QVariant &) {});
        channels.reset();
        context.reset();  // must not touch the gone stream
    }
};

QTEST_GUILESS_MAIN(TestChannels)
#include "tst_channels.moc"
