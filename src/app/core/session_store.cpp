#include "core/session_store.h"

#include <QHash>
#include <QVariantMap>

#include <deque>

#include <channels.h>
#include <plugin_channels.h>

#include "base/async.h"
#include "base/clock.h"
#include "base/iso_time.h"

namespace qv {

struct SessionStore::Impl {
    std::shared_ptr<engine::Channels> channels;
    std::shared_ptr<const Clock> clock;
    bool memoryOnly = false;
    QHash<QString, QString> memory;
    // What the keyring last said or was told for a key (none: not stored), so that every request
    // does not ask it for the token again. A read stores its answer only when no write began
    // meanwhile; a failed write forgets the key, since its state in the keyring is unknown.
    QHash<QString, std::optional<QString>> known;
    quint64 writesBegun = 0;
    // Reads on their way, so a second reader of a key waits for the same answer; a write that
    // begins detaches them all, so a reader after it asks again.
    QHash<QString, SharedTask<std::optional<QString>>> reading;
    quint64 generation = 0;
    // Writes run one after the other, so a logout never interleaves with a token save.
    bool writing = false;
    std::deque<std::shared_ptr<detail::Latch>> writers;
};

namespace {

using Impl = SessionStore::Impl;
const QString kIssuedAtFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

bool fallsBackToMemory(const engine::ChannelError &e)
{
    return e.code() == QLatin1String("unavailable") || e.code() == QLatin1String("unserved");
}

void switchToMemory(Impl &impl, const engine::ChannelError &e)
{
    if (impl.memoryOnly)
        return;
    impl.memoryOnly = true;
    diagnostic(QStringLiteral("Archivio sicuro non disponibile, la sessione resta in memoria: ") + e.message());
}

QCoro::Task<std::optional<QString>> fetchKey(std::shared_ptr<Impl> impl, QString key)
{
    if (!impl->memoryOnly) {
        const quint64 writesBefore = impl->writesBegun;
        try {
            // Arguments built apart from the co_await: GCC 12 mishandles initializer lists there.
            QVariantMap args;
            args.insert(QStringLiteral("key"), key);
            const QString channel = engine::channel::secureStorage;
            const QString method = QStringLiteral("read");
            const QVariant v = co_await impl->channels->call(channel, method, args);
            if (!impl->memoryOnly) {
                std::optional<QString> value;
                if (!v.isNull() && v.isValid())
                    value = v.toString();
                if (impl->writesBegun == writesBefore)
                    impl->known.insert(key, value);
                co_return value;
            }
        } catch (const engine::ChannelError &e) {
            if (!fallsBackToMemory(e))
                throw;
            switchToMemory(*impl, e);
        }
    }
    auto it = impl->memory.constFind(key);
    if (it == impl->memory.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<std::optional<QString>> readKey(std::shared_ptr<Impl> impl, QString key)
{
    if (!impl->memoryOnly)
        if (auto it = impl->known.constFind(key); it != impl->known.constEnd())
            co_return *it;
    // Not a temporary in the co_await (GCC 12).
    QCoro::Task<std::optional<QString>> read = impl->reading[key].run([impl, key] { return fetchKey(impl, key); });
    co_return co_await std::move(read);
}

// `value` none deletes the key.
QCoro::Task<void> writeKey(std::shared_ptr<Impl> impl, QString key, std::optional<QString> value)
{
    if (!impl->memoryOnly) {
        ++impl->writesBegun;
        impl->known.remove(key);
        for (SharedTask<std::optional<QString>> &flight : impl->reading)
            flight.detach();
        try {
            QVariantMap args;
            args.insert(QStringLiteral("key"), key);
            if (value)
                args.insert(QStringLiteral("value"), *value);
            const QString channel = engine::channel::secureStorage;
            const QString method = value ? QStringLiteral("write") : QStringLiteral("delete");
            co_await impl->channels->call(channel, method, args);
            if (!impl->memoryOnly) {
                impl->known.insert(key, value);
                co_return;
            }
        } catch (const engine::ChannelError &e) {
            if (!fallsBackToMemory(e))
                throw;
            switchToMemory(*impl, e);
        }
    }
    if (value)
        impl->memory.insert(key, *value);
    else
        impl->memory.remove(key);
}

// Holds the write turn for one operation; hands it to the next writer when it goes.
class WriteTurn {
public:
    explicit WriteTurn(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}
    WriteTurn(const WriteTurn &) = delete;
    ~WriteTurn()
    {
        if (m_impl->writers.empty()) {
            m_impl->writing = false;
            return;
        }
        auto next = m_impl->writers.front();
        m_impl->writers.pop_front();
        next->set();  // the turn passes on without `writing` going false in between
    }

private:
    std::shared_ptr<Impl> m_impl;
};

QCoro::Task<void> waitTurn(std::shared_ptr<Impl> impl)
{
    if (!impl->writing) {
        impl->writing = true;
        co_return;
    }
    auto latch = std::make_shared<detail::Latch>();
    impl->writers.push_back(latch);
    co_await *latch;
}

QString issuedNow(const Impl &impl) { return impl.clock->nowLocal().toString(kIssuedAtFormat); }

std::optional<QDateTime> parseLocal(const QString &text)
{
    // Written without a zone: read the fields as the local clock's.
    if (auto zoned = parseIso8601(text))
        return zoned;
    auto asUtc = parseIso8601(text + QLatin1Char('Z'));
    if (!asUtc)
        return std::nullopt;
    return QDateTime(asUtc->date(), asUtc->time(), Qt::LocalTime);
}

QCoro::Task<bool> saveTokenTask(std::shared_ptr<Impl> impl, QString token, std::optional<quint64> ifGeneration)
{
    co_await waitTurn(impl);
    WriteTurn turn(impl);
    if (ifGeneration && *ifGeneration != impl->generation)
        co_return false;
    co_await writeKey(impl, QString::fromLatin1(SessionStore::kToken), token);
    if (ifGeneration && *ifGeneration != impl->generation)
        co_return false;  // a logout is queued behind us and removes it again
    co_await writeKey(impl, QString::fromLatin1(SessionStore::kTokenIssuedAt), issuedNow(*impl));
    co_return !ifGeneration || *ifGeneration == impl->generation;
}

QCoro::Task<void> saveSessionTask(std::shared_ptr<Impl> impl, QString token, QString email, std::optional<QString> name,
                                  std::optional<QString> deviceToken)
{
    co_await waitTurn(impl);
    WriteTurn turn(impl);
    co_await writeKey(impl, QString::fromLatin1(SessionStore::kToken), token);
    co_await writeKey(impl, QString::fromLatin1(SessionStore::kTokenIssuedAt), issuedNow(*impl));
    if (deviceToken)
        co_await writeKey(impl, QString::fromLatin1(SessionStore::kDeviceToken), *deviceToken);
    co_await writeKey(impl, QString::fromLatin1(SessionStore::kEmail), email);
    if (name)
        co_await writeKey(impl, QString::fromLatin1(SessionStore::kName), *name);
}

QCoro::Task<void> writeOne(std::shared_ptr<Impl> impl, QString key, std::optional<QString> value)
{
    co_await waitTurn(impl);
    WriteTurn turn(impl);
    co_await writeKey(impl, key, value);
}

QCoro::Task<void> clearTask(std::shared_ptr<Impl> impl)
{
    co_await waitTurn(impl);
    WriteTurn turn(impl);
    static const char *const keys[] = {SessionStore::kToken, SessionStore::kTokenIssuedAt, SessionStore::kEmail,
                                       SessionStore::kName, SessionStore::kSelectedSite};
    for (const char *key : keys) {
        const QString name = QString::fromLatin1(key);
        co_await writeKey(impl, name, std::nullopt);
    }
}

QCoro::Task<std::optional<QDateTime>> issuedAtTask(std::shared_ptr<Impl> impl)
{
    const auto text = co_await readKey(impl, QString::fromLatin1(SessionStore::kTokenIssuedAt));
    if (!text)
        co_return std::nullopt;
    co_return parseLocal(*text);
}

}  // namespace

SessionStore::SessionStore(std::shared_ptr<engine::Channels> channels, std::shared_ptr<const Clock> clock)
    : m_impl(std::make_shared<Impl>())
{
    m_impl->channels = std::move(channels);
    m_impl->clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

QCoro::Task<std::optional<QString>> SessionStore::token() const { return readKey(m_impl, QString::fromLatin1(kToken)); }
QCoro::Task<std::optional<QDateTime>> SessionStore::tokenIssuedAt() const { return issuedAtTask(m_impl); }
QCoro::Task<std::optional<QString>> SessionStore::email() const { return readKey(m_impl, QString::fromLatin1(kEmail)); }
QCoro::Task<std::optional<QString>> SessionStore::name() const { return readKey(m_impl, QString::fromLatin1(kName)); }
QCoro::Task<std::optional<QString>> SessionStore::selectedSiteId() const
{
    return readKey(m_impl, QString::fromLatin1(kSelectedSite));
}
QCoro::Task<std::optional<QString>> SessionStore::environment() const { return readKey(m_impl, QString::fromLatin1(kEnv)); }
QCoro::Task<std::optional<QString>> SessionStore::deviceToken() const
{
    return readKey(m_impl, QString::fromLatin1(kDeviceToken));
}

QCoro::Task<bool> SessionStore::saveToken(QString token, std::optional<quint64> ifGeneration)
{
    return saveTokenTask(m_impl, std::move(token), ifGeneration);
}

QCoro::Task<void> SessionStore::saveSession(QString token, QString email, std::optional<QString> name,
                                            std::optional<QString> deviceToken)
{
    ++m_impl->generation;
    return saveSessionTask(m_impl, std::move(token), std::move(email), std::move(name), std::move(deviceToken));
}

QCoro::Task<void> SessionStore::saveSelectedSite(std::optional<QString> id)
{
    return writeOne(m_impl, QString::fromLatin1(kSelectedSite), std::move(id));
}

QCoro::Task<void> SessionStore::saveEnvironment(std::optional<QString> env)
{
    return writeOne(m_impl, QString::fromLatin1(kEnv), std::move(env));
}

QCoro::Task<void> SessionStore::clearSession()
{
    ++m_impl->generation;
    return clearTask(m_impl);
}

void SessionStore::prefetch()
{
    static const char *const keys[] = {kEnv, kToken, kTokenIssuedAt, kEmail, kName, kSelectedSite};
    if (m_impl->memoryOnly)
        return;
    for (const char *key : keys)
        fireAndForget(readKey(m_impl, QString::fromLatin1(key)), QStringLiteral("Lettura anticipata della sessione"));
}

quint64 SessionStore::generation() const { return m_impl->generation; }
bool SessionStore::inMemory() const { return m_impl->memoryOnly; }

}  // namespace qv
