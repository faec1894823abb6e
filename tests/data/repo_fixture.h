#pragma once
// Shared by the REST client tests: a FakeCloud with an API client on it, and one table shape
// for "this call sends exactly this request" (method, encoded path, raw query, body text).

#include <QTest>

#include <functional>
#include <memory>

#include "../models/local_time.h"
#include "await.h"
#include "base/clock.h"
#include "core/api_client.h"
#include "core/session_store.h"
#include "fake_cloud.h"
#include "test_engine.h"

namespace qv::test {

// Runs a call for its request only.
template<typename T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

class RepoFixture {
public:
    std::unique_ptr<FakeCloud> cloud;
    Http http;

    void start()
    {
        cloud = std::make_unique<FakeCloud>();
        m_channels = std::make_shared<FakeChannels>();
        m_channels->serveSecureStorage();
        auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC));
        auto store = std::make_shared<SessionStore>(m_channels, clock);
        http = std::make_shared<ApiClient>(store, cloud->apiBase(), ApiClient::OnUnauthorized{});
        answerAll(CloudReply::status(204));
    }
    void stop()
    {
        http.reset();
        cloud.reset();
        m_channels.reset();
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

private:
    std::shared_ptr<FakeChannels> m_channels;
};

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
void checkWire(RepoFixture &fixture)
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
