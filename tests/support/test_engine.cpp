#include "test_engine.h"
#include "await.h"

namespace qv::test {

using engine::ChannelError;
namespace channel = engine::channel;

namespace {

QCoro::Task<std::optional<ChannelError>> settle(QCoro::Task<QVariant> task)
{
    try {
        co_await task;
    } catch (const ChannelError &e) {
        co_return e;
    }
    co_return std::nullopt;
}

}  // namespace

std::optional<ChannelError> channelErrorOf(QCoro::Task<QVariant> task) { return qv::test::await(settle(std::move(task))); }

FakeChannels::FakeChannels(QObject *parent) : Channels(parent) {}

QList<FakeChannels::Call> FakeChannels::callsTo(const QString &name) const
{
    QList<Call> out;
    for (const Call &c : calls)
        if (c.channel == name)
            out.append(c);
    return out;
}

void FakeChannels::serveAll()
{
    serveConnectivity();
    serveSecureStorage();
    serveUrlLauncher();
}

void FakeChannels::serveSecureStorage()
{
    serveMethod(channel::secureStorage,
                [this](QString method, QVariant arguments) { return secureStorage(std::move(method), std::move(arguments)); });
}

void FakeChannels::serveUrlLauncher()
{
    serveMethod(channel::urlLauncher,
                [this](QString method, QVariant arguments) { return urlLauncher(std::move(method), std::move(arguments)); });
}

void FakeChannels::serveConnectivity(const QStringList &initial)
{
    m_connectivity = initial;
    eventStream(channel::connectivityChanges);
    serveMethod(channel::connectivity, [this](QString method, QVariant arguments) {
        return connectivityCheck(std::move(method), std::move(arguments));
    });
}

void FakeChannels::setConnectivity(const QStringList &kinds)
{
    if (kinds == m_connectivity)
        return;
    m_connectivity = kinds;
    eventStream(channel::connectivityChanges)->send(kinds);
}

QCoro::Task<QVariant> FakeChannels::secureStorage(QString method, QVariant arguments)
{
    const QString name = channel::secureStorage;
    calls.append({name, method, arguments});
    if (method != QLatin1String("read") && method != QLatin1String("write") && method != QLatin1String("delete"))
        throw ChannelError::notImplemented(name, method);
    const QString key = channel::requiredText(name, arguments, QStringLiteral("key"));
    const QVariantMap map = arguments.toMap();
    if (method == QLatin1String("write") && !map.contains(QStringLiteral("value")))
        throw ChannelError(name, QStringLiteral("invalid-argument"), QStringLiteral("manca l'argomento value"));
    if (m_secureUnavailable)
        throw ChannelError(name, QStringLiteral("unavailable"), QStringLiteral("nessun portachiavi di sistema (finto)"));
    if (method == QLatin1String("read")) {
        auto it = secureValues.constFind(key);
        co_return it == secureValues.constEnd() ? QVariant() : QVariant(*it);
    }
    if (method == QLatin1String("write")) {
        secureValues.insert(key, map.value(QStringLiteral("value")).toString());
        co_return QVariant();
    }
    secureValues.remove(key);
    co_return QVariant();
}

QCoro::Task<QVariant> FakeChannels::urlLauncher(QString method, QVariant arguments)
{
    const QString name = channel::urlLauncher;
    calls.append({name, method, arguments});
    if (method != QLatin1String("launch"))
        throw ChannelError::notImplemented(name, method);
    const QString url = channel::requiredText(name, arguments, QStringLiteral("url"));
    if (!channel::isLaunchableUrl(url))
        throw ChannelError(name, QStringLiteral("rejected"), QStringLiteral("collegamento non ammesso: ") + url);
    launchedUrls.append(url);
    co_return launchResult;
}

QCoro::Task<QVariant> FakeChannels::connectivityCheck(QString method, QVariant arguments)
{
    const QString name = channel::connectivity;
    calls.append({name, method, arguments});
    if (method != QLatin1String("check"))
        throw ChannelError::notImplemented(name, method);
    co_return m_connectivity;
}

TestEngine::TestEngine(QStringList arguments, QString assetsPath)
    : m_arguments(std::move(arguments)), m_assetsPath(std::move(assetsPath))
{}

TestEngine::~TestEngine() = default;

QQuickView &TestEngine::view()
{
    if (!m_view) {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->resize(1280, 720);
    }
    return *m_view;
}

}  // namespace qv::test
