#pragma once
// A port for a test to listen on later, or to find refused. A port taken with listen(…, 0) and
// closed again is back in the kernel's ephemeral range, where any other process's listen(0) or
// outgoing connection can take it before the test uses it (seen under a parallel ctest). This
// one lies below that range, where the kernel hands out nothing by itself, and each process
// starts its search elsewhere, so two tests picking at once do not meet.

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <atomic>

namespace qv::test {

inline quint16 unusedPort(const QHostAddress &address = QHostAddress::LocalHost)
{
    int ephemeralLow = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int low = QString::fromLatin1(range.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toInt(&ok);
        if (ok && low > 2048)
            ephemeralLow = low;
    }
    const int first = qMax(1024, ephemeralLow - 16000);
    const int span = ephemeralLow - first;
    static std::atomic<int> picked{0};
    const qint64 pid = QCoreApplication::applicationPid();
    for (int tries = 0; tries < span; ++tries) {
        const auto port = quint16(first + (pid * 211 + picked++) % span);
        QTcpServer probe;
        if (probe.listen(address, port))
            return port;
    }
    qFatal("no unused port below the ephemeral range");
}

inline quint16 unusedPort(const QString &address) { return unusedPort(QHostAddress(address)); }

}  // namespace qv::test
