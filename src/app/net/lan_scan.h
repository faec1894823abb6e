#pragma once
// This machine's address on the local network and the probing of its /24 network.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace qv {

// The machine's IPv4 addresses, interface by interface in the order the system lists them.
using AddressSource = std::function<QList<QHostAddress>()>;

// IPv4 addresses of the interfaces that are up and running, from the operating system.
QList<QHostAddress> systemIPv4Addresses();

// The first IPv4 address that is neither loopback nor link-local (169.254.0.0/16).
std::optional<QString> firstLanIPv4(const QList<QHostAddress> &addresses);

// This machine's IPv4 address on the local network, as dotted text; none without one.
QCoro::Task<std::optional<QString>> localIPv4(AddressSource source = systemIPv4Addresses);

// The address whose /24 network a scan probes; by default localIPv4 of the system's addresses.
using ScanBase = std::function<std::optional<QString>()>;

// The hosts .1 to .254 of the /24 network of the base address that accept a TCP connection on
// the port, sorted as text. Probes 32 hosts at a time, 400 ms each. Never fails; empty without
// a base address.
QCoro::Task<QStringList> scanLanPort(int port, ScanBase base = {});

// The hosts of the local network with the usual printer port 9100 open.
QCoro::Task<QStringList> scanForPrinters();

}  // namespace qv
