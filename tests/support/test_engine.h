#pragma once
// In-memory stand-ins for the native plug-ins, and a test engine that hands the app what the
// real engine hands it.
//
//   qv::test::FakeChannels channels;          // a qv::engine::Channels
//   channels.serveAll();                      // secure storage, url launcher, connectivity
//   channels.secureValues["zr_token"] = "t";  // pre-store a session
//   channels.setSecureStorageUnavailable(true);   // every secure call fails "unavailable"
//   channels.setConnectivity({"none"});       // check() answers it; the stream sends it
//   QCOMPARE(channels.launchedUrls, QStringList{"tel:+39021234"});
//   QCOMPARE(channels.callsTo(qv::engine::channel::secureStorage).size(), 2);
//
//   qv::test::TestEngine engine;              // an AppContext with a real QQuickView
//   void *app = qv::startApp(engine);         // channels: engine.fakeChannels()
//
// The fakes answer exactly as the plug-ins do (see src/engine/plugin_channels.h): same channel
// names, QVariantMap arguments, results and error codes ("unavailable", "rejected",
// "invalid-argument", "not-implemented"). They answer at once, without an event loop turn.

#include <QHash>
#include <QList>
#include <QQmlEngine>
#include <QQuickView>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

#include <app_context.h>
#include <channels.h>
#include <plugin_channels.h>

namespace qv::test {

// Runs a channel call to its end and gives its ChannelError, or nothing when it succeeded.
std::optional<engine::ChannelError> channelErrorOf(QCoro::Task<QVariant> task);

class FakeChannels : public engine::Channels {
    Q_OBJECT
public:
    explicit FakeChannels(QObject *parent = nullptr);

    struct Call {
        QString channel;
        QString method;
        QVariant arguments;
    };
    // Every call a fake answered, in order, failed ones included.
    QList<Call> calls;
    QList<Call> callsTo(const QString &channel) const;

    void serveAll();

    // Secure storage, backed by secureValues.
    void serveSecureStorage();
    QHash<QString, QString> secureValues;
    void setSecureStorageUnavailable(bool unavailable) { m_secureUnavailable = unavailable; }

    // URL launcher: records what it was asked to open; answers launchResult for links the
    // rule accepts (nothing is recorded for a rejected one).
    void serveUrlLauncher();
    QStringList launchedUrls;
    bool launchResult = true;

    // Connectivity: check() answers the state; setConnectivity sends it on the stream when it
    // differs from the current one.
    void serveConnectivity(const QStringList &initial = {QStringLiteral("wifi")});
    void setConnectivity(const QStringList &kinds);
    QStringList connectivity() const { return m_connectivity; }

private:
    QCoro::Task<QVariant> secureStorage(QString method, QVariant arguments);
    QCoro::Task<QVariant> urlLauncher(QString method, QVariant arguments);
    QCoro::Task<QVariant> connectivityCheck(QString method, QVariant arguments);

    bool m_secureUnavailable = false;
    QStringList m_connectivity;
};

// What the engine hands the app's entry point, for tests that start the app (or a part of it)
// without loading app.so. The view is created on first use and not shown.
class TestEngine : public engine::AppContext {
public:
    explicit TestEngine(QStringList arguments = {}, QString assetsPath = {});
    ~TestEngine() override;

    QQmlEngine &qmlEngine() override { return *view().engine(); }
    QQuickView &view() override;
    engine::Channels &channels() override { return m_channels; }
    QStringList arguments() const override { return m_arguments; }
    QString assetsPath() const override { return m_assetsPath; }

    FakeChannels &fakeChannels() { return m_channels; }

private:
    FakeChannels m_channels;
    std::unique_ptr<QQuickView> m_view;
    QStringList m_arguments;
    QString m_assetsPath;
};

}  // namespace qv::test
