#pragma once
// A container wired to a FakeCloud and in-memory platform channels, as the app wires it.

#include <QDateTime>
#include <QTest>

#include <memory>

#include <qcoro/qcorotask.h>

#include "await.h"
#include "base/clock.h"
#include "base/container.h"
#include "core/config.h"
#include "core/session_store.h"
#include "fake_cloud.h"
#include "state/session.h"
#include "test_engine.h"

namespace qv::test {

class SessionHarness {
public:
    SessionHarness()
        : channels(std::make_shared<FakeChannels>()),
          clock(std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC)))
    {
        channels->serveSecureStorage();
        channels->serveUrlLauncher();
        settings = AppSettings::defaults();
        settings.apiProd = cloud.origin();
        settings.apiDev = devCloud.origin();
        auto ch = channels;
        auto cl = clock;
        auto s = settings;
        c.overrideWith(channelsProvider, [ch](state::Ref) { return std::shared_ptr<engine::Channels>(ch); });
        c.overrideWith(clockProvider, [cl](state::Ref) -> std::shared_ptr<const Clock> { return cl; });
        c.overrideWith(settingsProvider, [s](state::Ref) { return s; });
        c.retryPolicy().enabled = false;
    }

    // A stored session whose token was issued `ageSeconds` ago by the local clock.
    void storeSession(const QString &token, qint64 ageSeconds = 3600)
    {
        secure()[QStringLiteral("zr_token")] = token;
        secure()[QStringLiteral("zr_token_issued_at")] = issuedText(ageSeconds);
        secure()[QStringLiteral("zr_email")] = QStringLiteral("anna@bottega.it");
        secure()[QStringLiteral("zr_name")] = QStringLiteral("Anna");
    }
    QString issuedText(qint64 ageSeconds) const
    {
        return clock->nowLocal().addSecs(-ageSeconds).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }

    QHash<QString, QString> &secure() { return channels->secureValues; }
    Http http() { return c.read(apiClientProvider); }
    SessionNotifier &session() { return c.notifier(sessionProvider); }
    const SessionState &sessionState() { return c.read(sessionProvider); }

    FakeCloud cloud;
    FakeCloud devCloud;
    std::shared_ptr<FakeChannels> channels;
    std::shared_ptr<ManualClock> clock;
    AppSettings settings;
    state::Container c;
};

// Runs a task to its end and gives its exception, if any.
template<typename T>
std::exception_ptr failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Counts console lines that start with `prefix` while it lives.
class LineCounter {
public:
    explicit LineCounter(QString prefix) : m_prefix(std::move(prefix))
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LineCounter::handle);
    }
    ~LineCounter()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    int count() const { return m_lines.size(); }
    QStringList lines() const { return m_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current && message.startsWith(s_current->m_prefix))
            s_current->m_lines.append(message);
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }
    static inline LineCounter *s_current = nullptr;
    QString m_prefix;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

}  // namespace qv::test
