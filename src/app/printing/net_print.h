#pragma once
// Sending a finished job to a receipt printer over a raw TCP connection.

#include <QByteArray>
#include <QString>

#include <exception>
#include <string>

#include <qcoro/qcorotask.h>

namespace qv {

// The printer could not be reached or did not take the whole job. Screens word it as
// "Non raggiungo la stampante: è accesa e sulla stessa rete?".
class PrinterConnectionError : public std::exception {
public:
    enum class Kind {
        ConnectTimeout,  // no connection within the time limit
        Refused,         // nothing listens on the port
        HostNotFound,
        Write,  // the connection failed or stalled while sending
        Other,
    };
    PrinterConnectionError(Kind kind, QString host, int port, QString detail);
    Kind kind() const { return m_kind; }
    const QString &host() const { return m_host; }
    int port() const { return m_port; }
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_host;
    int m_port;
    QString m_detail;
    std::string m_what;
};

// Opens one connection to host (an IPv4 address or a name) and port, sends the whole job and
// closes the connection once the printer has it. Gives up after 4 seconds without a connection.
// Throws PrinterConnectionError on any failure.
QCoro::Task<void> netPrint(QString host, int port, QByteArray job);

// Sends `copies` copies of the job with netPrint, one after another, and stops at the first
// copy that fails. Jobs to one printer (the same host and port) take turns, in the order they
// came: the next starts once the one before has ended, since many receipt printers serve one
// connection at a time and drop or stall a second one.
QCoro::Task<void> printCopies(QString host, int port, QByteArray job, int copies);

}  // namespace qv
