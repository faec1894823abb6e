#pragma once
// The app's only printer user: the printer setup of each site, the kitchen tickets (on demand,
// automatically as they arrive, and for table orders that could not reach the cloud), the
// pre-bill and the test page.

#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "base/clock.h"
#include "base/stream.h"
#include "printing/print_layout.h"
#include "printing/printer_setup.h"

namespace qv {

class LocalStore;
class TableBill;
class Ticket;

// No usable printer for the job; raised before anything is sent. Its text is the one the
// screens show.
class NoPrinterError : public std::exception {
public:
    explicit NoPrinterError(QString text);
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.c_str(); }

    static QString forDepartment() { return QStringLiteral("Nessuna stampante configurata per questo reparto"); }
    static QString forBills() { return QStringLiteral("Nessuna stampante dei conti configurata"); }

private:
    QString m_text;
    std::string m_what;
};

// One pass of automatic printing has ended; it carries nothing else.
struct AutoPrintPass {
    bool operator==(const AutoPrintPass &) const = default;
};

class PrintService {
public:
    // Marks a kitchen ticket printed (site id, ticket id): the offline action that writes
    // "printedAt" and queues the mark for the cloud.
    using MarkTicketPrinted = std::function<QCoro::Task<void>(QString siteId, QString ticketId)>;

    PrintService(std::shared_ptr<LocalStore> store, MarkTicketPrinted markTicketPrinted, std::shared_ptr<const Clock> clock = {});

    // Blob "printers" of the site; the default setup when there is none.
    QCoro::Task<PrintersSetup> setup(QString siteId) const;
    QCoro::Task<void> saveSetup(QString siteId, PrintersSetup setup) const;

    // On the printer of the ticket's department, or the receipt printer when the department
    // has no profile. Throws NoPrinterError or the transport's PrinterConnectionError.
    QCoro::Task<void> printTicket(QString siteId, Ticket ticket) const;
    // The pre-bill on the receipt printer.
    QCoro::Task<void> printBill(QString siteId, TableBill bill, QString tableLabel) const;
    // The test page on the profile as given, usable or not.
    QCoro::Task<void> printTest(PrinterProfile profile) const;
    // A table order queued while no hub was reachable, on every usable department printer (or
    // the receipt printer when there is none). True when at least one printed it; then its
    // client id is remembered so that its kitchen tickets do not print again here.
    QCoro::Task<bool> printQueuedComanda(QString siteId, QString clientId, std::optional<QString> note, QList<PrintLine> lines,
                                         QString tableLabel) const;
    // One pass of automatic printing: every new, unprinted ticket of a department with a
    // usable printer is printed there and marked printed.
    QCoro::Task<void> autoPrintNew(QString siteId) const;

    // Automatic printing for a site while listened to: a pass at once and one after every
    // change of the site's tickets, one pass at a time. A failed pass is logged and the next
    // change runs a new one. Yields after every pass.
    Stream<AutoPrintPass> autoPrint(QString siteId) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace qv
