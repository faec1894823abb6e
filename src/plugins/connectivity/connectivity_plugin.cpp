// Network connectivity: the system's network information when a backend answers, otherwise the
// local interfaces, watched by polling while somebody listens.
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QPointer>
#include <QTimer>

#include "connectivity_plugin.h"

#include <plugin_api.h>
#include <plugin_channels.h>

namespace {

using qv::engine::ChannelError;
using qv::engine::EventStream;
namespace channel = qv::engine::channel;

constexpr int kPollMs = 3000;

const QString kWifi = QStringLiteral("wifi");
const QString kEthernet = QStringLiteral("ethernet");
const QString kOther = QStringLiteral("other");
const QString kNone = QStringLiteral("none");

QStringList fromInterfaces()
{
    bool wifi = false, ethernet = false, other = false;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack) || iface.addressEntries().isEmpty())
            continue;
        switch (iface.type()) {
        case QNetworkInterface::Wifi: wifi = true; break;
        case QNetworkInterface::Ethernet: ethernet = true; break;
        default: other = true;
        }
    }
    QStringList kinds;
    if (wifi)
        kinds << kWifi;
    if (ethernet)
        kinds << kEthernet;
    if (other)
        kinds << kOther;
    if (kinds.isEmpty())
        kinds << kNone;
    return kinds;
}

QCoro::Task<QVariant> ready(QVariant value) { co_return value; }

class Connectivity : public QObject {
public:
    Connectivity(EventStream *stream, QObject *parent) : QObject(parent), m_stream(stream)
    {
        m_poll.setInterval(kPollMs);
        QObject::connect(&m_poll, &QTimer::timeout, this, &Connectivity::refresh);
        QObject::connect(stream, &EventStream::activeChanged, this, &Connectivity::setWatching);
    }

    QStringList current()
    {
        loadBackend();
        using R = QNetworkInformation::Reachability;
        using T = QNetworkInformation::TransportMedium;
        if (m_info && m_info->supports(QNetworkInformation::Feature::Reachability)) {
            if (m_info->reachability() == R::Disconnected)
                return {kNone};
            if (m_info->reachability() != R::Unknown && m_info->supports(QNetworkInformation::Feature::TransportMedium)) {
                switch (m_info->transportMedium()) {
                case T::Ethernet: return {kEthernet};
                case T::WiFi: return {kWifi};
                case T::Cellular:
                case T::Bluetooth: return {kOther};
                case T::Unknown: break;
                }
            }
        }
        return fromInterfaces();
    }

private:
    // Loaded on first use: the backend may talk to the system bus, which start-up need not wait for.
    void loadBackend()
    {
        if (m_loaded)
            return;
        m_loaded = true;
        if (QNetworkInformation::loadDefaultBackend())
            m_info = QNetworkInformation::instance();
    }

    void setWatching(bool active)
    {
        if (active) {
            m_last = current();
            if (m_info) {
                QObject::connect(m_info, &QNetworkInformation::reachabilityChanged, this, &Connectivity::refresh,
                                 Qt::UniqueConnection);
                QObject::connect(m_info, &QNetworkInformation::transportMediumChanged, this, &Connectivity::refresh,
                                 Qt::UniqueConnection);
            }
            // A backend without the medium leaves the interfaces as the only source of changes.
            if (!m_info || !m_info->supports(QNetworkInformation::Feature::TransportMedium))
                m_poll.start();
        } else {
            m_poll.stop();
            if (m_info)
                QObject::disconnect(m_info, nullptr, this, nullptr);
        }
    }

    void refresh()
    {
        const QStringList now = current();
        if (now == m_last)
            return;
        m_last = now;
        if (m_stream)
            m_stream->send(now);
    }

    QPointer<EventStream> m_stream;
    QPointer<QNetworkInformation> m_info;
    QTimer m_poll;
    QStringList m_last;
    bool m_loaded = false;
};

}  // namespace

void quorvel_plugin_connectivity_register(QvRegistrar *registrar)
{
    EventStream *stream = registrar->eventStream(channel::connectivityChanges);
    QPointer<Connectivity> watcher = new Connectivity(stream, &registrar->channels());
    registrar->serveMethod(channel::connectivity, [watcher](QString method, QVariant) -> QCoro::Task<QVariant> {
        if (method != QLatin1String("check"))
            throw ChannelError::notImplemented(channel::connectivity, method);
        return ready(watcher ? watcher->current() : QStringList{kNone});
    });
}
