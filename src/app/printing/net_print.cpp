#include "printing/net_print.h"

#include "net/socket_wait.h"

#include <QTcpSocket>

#include "printing/turns.h"

namespace qv {

namespace {

using namespace std::chrono_literals;
using net::SocketEvent;
using net::SocketOutcome;

constexpr auto kConnectLimit = 4s;
// A printer that takes no byte for this long while the job is being sent has stalled.
constexpr auto kStallLimit = 10s;
// How long the printer may take to close its side after reading the end of the job.
constexpr auto kCloseLimit = 3s;
// Once the printer has acknowledged the whole job and sends nothing more, its close is waited
// for this long only: many printers keep their side open, and jobs to one printer queue.
constexpr auto kCloseQuiet = 400ms;

PrinterConnectionError::Kind connectFailureKind(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return PrinterConnectionError::Kind::Refused;
    case QAbstractSocket::HostNotFoundError: return PrinterConnectionError::Kind::HostNotFound;
    case QAbstractSocket::SocketTimeoutError: return PrinterConnectionError::Kind::ConnectTimeout;
    default: return PrinterConnectionError::Kind::Other;
    }
}

}  // namespace

PrinterConnectionError::PrinterConnectionError(Kind kind, QString host, int port, QString detail)
    : m_kind(kind),
      m_host(std::move(host)),
      m_port(port),
      m_detail(std::move(detail)),
      m_what(QStringLiteral("stampante %1:%2: %3").arg(m_host).arg(m_port).arg(m_detail).toStdString())
{}

QCoro::Task<void> netPrint(QString host, int port, QByteArray job)
{
    using Kind = PrinterConnectionError::Kind;
    if (host.trimmed().isEmpty() || port < 1 || port > 65535)
        throw PrinterConnectionError(Kind::Other, host, port, QStringLiteral("indirizzo non valido"));

    QTcpSocket socket;
    QObject::connect(&socket, &QIODevice::readyRead, &socket, [&socket] { socket.readAll(); });

    const auto connected = co_await net::connectWithin(&socket, host, quint16(port), kConnectLimit);
    if (connected != SocketOutcome::Happened) {
        const auto kind = connected == SocketOutcome::TimedOut ? Kind::ConnectTimeout : connectFailureKind(socket.error());
        const QString detail =
            connected == SocketOutcome::TimedOut ? QStringLiteral("nessuna connessione entro 4 secondi") : socket.errorString();
        socket.abort();
        throw PrinterConnectionError(kind, host, port, detail);
    }

    // Counted here: on a closed connection Qt drops what it still had to send.
    qint64 handedOver = 0;
    QObject::connect(&socket, &QIODevice::bytesWritten, &socket, [&handedOver](qint64 n) { handedOver += n; });
    if (socket.write(job) != job.size()) {
        const QString detail = socket.errorString();
        socket.abort();
        throw PrinterConnectionError(Kind::Write, host, port, detail);
    }
    while (handedOver < job.size()) {
        const auto progress = co_await net::waitFor(&socket, SocketEvent::BytesWritten, kStallLimit);
        if (progress != SocketOutcome::Happened && handedOver < job.size()) {
            const QString detail = progress == SocketOutcome::TimedOut ? QStringLiteral("la stampante non riceve i dati")
                                                                       : QStringLiteral("connessione chiusa durante l'invio");
            socket.abort();
            throw PrinterConnectionError(Kind::Write, host, port, detail);
        }
    }

    // Every byte is with the system now; the printer ends its side once it has read them all.
    const auto ending = co_await net::closeAfterPeer(&socket, kCloseLimit, kCloseQuiet);
    if (ending == net::PeerEnding::Reset)
        throw PrinterConnectionError(Kind::Write, host, port, QStringLiteral("la stampante ha interrotto la connessione"));
}

QCoro::Task<void> printCopies(QString host, int port, QByteArray job, int copies)
{
    // Every printer this process prints to, by host and port.
    static printing::KeyedTurns printers;
    auto taking = printers.take(host.trimmed().toLower() + u'\n' + QString::number(port));
    const auto turn = co_await std::move(taking);
    for (int copy = 0; copy < copies; ++copy) {
        auto sent = netPrint(host, port, job);
        co_await std::move(sent);
    }
}

}  // namespace qv
