#pragma once
// A REST client's world for tests: a FakeCloud, an ApiClient on it with a stored session, and
// the check of the one request a call sent (one assertion, or one table shape for "this call
// sends exactly this request": method, encoded path, raw query, body text).

#include <QTest>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "await.h"
#include "base/clock.h"
#include "core/api_client.h"
#include "core/session_store.h"
#include "fake_cloud.h"
#include "test_engine.h"

namespace qv::test {

inline const QString kBearer = QStringLiteral("sessione-segreta-1234");

// Awaits a task and drops its value, so one table can hold calls of any result type.
template<typename T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}
inline QCoro::Task<void> discard(QCoro::Task<void> task) { return task; }

struct RestFixture {
    std::unique_ptr<FakeCloud> cloud;
    std::shared_ptr<FakeChannels> channels;
    Http http;

    void start()
    {
        cloud = std::make_unique<FakeCloud>();
        channels = std::make_shared<FakeChannels>();
        channels->serveSecureStorage();
        channels->secureValues[QStringLiteral("zr_token")] = kBearer;
        auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC));
        auto store = std::make_shared<SessionStore>(channels, clock);
        http = std::make_shared<ApiClient>(store, cloud->apiBase(), ApiClient::OnUnauthorized{});
    }
    void stop()
    {
        http.reset();
        cloud.reset();
        channels.reset();
    }

    // Every request, of any method and depth, gets this answer from now on.
    void answerAll(const CloudReply &reply)
    {
        cloud->clearRoutes();
        for (const char *method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
            QString path = QStringLiteral("/api");
            for (int depth = 0; depth < 12; ++depth) {
                path += QStringLiteral("/*");
                cloud->on(method, path, reply);
            }
        }
    }
};

// The call sent exactly one request, with this method, raw path (after "/api"), raw query and
// body text (empty: no body at all).
inline bool sentOne(const FakeCloud &cloud, const QByteArray &method, const QString &path, const QByteArray &query,
                    const QByteArray &body, QString *why)
{
    const auto sent = cloud.requests();
    if (sent.size() != 1) {
        *why = QStringLiteral("%1 requests").arg(sent.size());
        return false;
    }
    const RecordedRequest &r = sent[0];
    const QString rawPath = QString::fromUtf8(r.rawPath);
    if (r.method != method || rawPath != QStringLiteral("/api") + path || r.rawQuery != query || r.body != body) {
        *why = QStringLiteral("sent %1 %2 ?%3 %4")
                   .arg(QString::fromUtf8(r.method), rawPath, QString::fromUtf8(r.rawQuery), QString::fromUtf8(r.body));
        return false;
    }
    return true;
}

template<typename Repo>
using WireCall = std::function<QCoro::Task<void>(Repo &)>;

// Columns of a request table: the call, then what must go over the wire. An empty body
// means no body at all.
template<typename Repo>
void wireColumns()
{
    QTest::addColumn<WireCall<Repo>>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");
}

// Runs the current row's call against the fixture and compares the one request it sent.
template<typename Repo>
void checkWire(RestFixture &fixture)
{
    QFETCH(WireCall<Repo>, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    Repo repo(fixture.http);
    await(call(repo));
    const auto sent = fixture.cloud->requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, method);
    QCOMPARE(QString::fromUtf8(sent[0].rawPath), path);
    QCOMPARE(sent[0].rawQuery, query);
    QCOMPARE(sent[0].body, body);  // the exact text: keys in their order
}

}  // namespace qv::test

#define QVERIFY_SENT_ONE(cloud, method, path, query, body)                                                                       \
    do {                                                                                                                         \
        QString why_;                                                                                                            \
        QVERIFY2(qv::test::sentOne(cloud, method, path, query, body, &why_), qPrintable(why_));                                  \
    } while (false)
