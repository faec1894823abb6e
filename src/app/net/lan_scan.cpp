#include "net/lan_scan.h"

#include "net/socket_wait.h"

#include <QNetworkInterface>
#include <QTcpSocket>

#include <algorithm>
#include <exception>
#include <vector>

namespace qv {

namespace {

using namespace std::chrono_literals;

constexpr auto kProbeLimit = 400ms;
constexpr int kBatchSize = 32;
constexpr int kPrinterPort = 9100;

bool isLinkLocalIPv4(const QHostAddress &address) { return (address.toIPv4Address() >> 16) == 0xA9FE; }

QCoro::Task<bool> probe(QString host, quint16 port)
{
    QTcpSocket socket;
    const auto outcome = co_await net::connectWithin(&socket, host, port, kProbeLimit);
    socket.abort();
    co_return outcome == net::SocketOutcome::Happened;
}

std::optional<QString> systemLocalIPv4() { return firstLanIPv4(systemIPv4Addresses()); }

}  // namespace

QList<QHostAddress> systemIPv4Addresses()
{
    QList<QHostAddress> addresses;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const auto &iface : interfaces) {
        // An address left on an unplugged or disabled interface is not on any network.
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        const auto entries = iface.addressEntries();
        for (const auto &entry : entries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses.append(entry.ip());
        }
    }
    return addresses;
}

std::optional<QString> firstLanIPv4(const QList<QHostAddress> &addresses)
{
    for (const auto &address : addresses) {
        // The system lists link-local addresses too; they are no local network to probe.
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback() || isLinkLocalIPv4(address))
            continue;
        return address.toString();
    }
    return std::nullopt;
}

// The public functions below are plain functions that call these coroutines with plain values:
// a std::function parameter of a coroutine is where GCC 12 destroys a caller's temporary twice.
namespace {

QCoro::Task<std::optional<QString>> readyAddress(std::optional<QString> address) { co_return address; }

QCoro::Task<std::optional<QString>> failedAddress(std::exception_ptr error)
{
    std::rethrow_exception(error);
    co_return std::nullopt;
}

QCoro::Task<QStringList> scanNetwork(int port, std::optional<QString> own)
{
    QStringList found;
    if (port < 1 || port > 65535)
        co_return found;
    if (!own || own->split(u'.').size() != 4)
        co_return found;
    // Only a real IPv4 address gives a network: a name here would turn probes into look-ups.
    bool isIPv4 = false;
    const QHostAddress address(*own);
    const quint32 ip = address.toIPv4Address(&isIPv4);
    if (!isIPv4)
        co_return found;
    const quint32 network = ip & 0xFFFFFF00u;

    for (int first = 1; first <= 254; first += kBatchSize) {
        const int last = std::min(first + kBatchSize - 1, 254);
        std::vector<QString> hosts;
        std::vector<QCoro::Task<bool>> probes;
        for (int host = first; host <= last; ++host) {
            hosts.push_back(QHostAddress(network | quint32(host)).toString());
            probes.push_back(probe(hosts.back(), quint16(port)));
        }
        for (std::size_t i = 0; i < probes.size(); ++i) {
            if (co_await std::move(probes[i]))
                found.append(hosts[i]);
        }
    }
    found.sort();
    co_return found;
}

}  // namespace

QCoro::Task<std::optional<QString>> localIPv4(AddressSource source)
{
    // A failing interface listing reaches the caller through the task.
    try {
        return readyAddress(firstLanIPv4(source ? source() : systemIPv4Addresses()));
    } catch (...) {
        return failedAddress(std::current_exception());
    }
}

QCoro::Task<QStringList> scanLanPort(int port, ScanBase base)
{
    // The base address is taken at the call, as before the first probe starts.
    return scanNetwork(port, base ? base() : systemLocalIPv4());
}

QCoro::Task<QStringList> scanForPrinters() { return scanLanPort(kPrinterPort); }

}  // namespace qv
