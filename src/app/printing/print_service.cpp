#include "printing/print_service.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "base/async.h"
#include "models/tavoli.h"
#include "models/ticket.h"
#include "offline/local_store.h"
#include "printing/escpos.h"
#include "printing/net_print.h"
#include "printing/turns.h"

namespace qv {

NoPrinterError::NoPrinterError(QString text) : m_text(std::move(text)), m_what(m_text.toStdString()) {}

struct PrintService::State {
    std::shared_ptr<LocalStore> store;
    MarkTicketPrinted markTicketPrinted;
    std::shared_ptr<const Clock> clock;
    QSet<QString> handled;        // tickets that automatic printing has taken in hand
    printing::KeyedTurns passes;  // one automatic pass at a time per site

    QDateTime nowLocal() const { return clock->nowLocal(); }
};

namespace {

using StatePtr = std::shared_ptr<PrintService::State>;

const QString kPrintersBlob = QStringLiteral("printers");
const QString kPrintedOrdersBlob = QStringLiteral("printedLocalOrders");
const QString kTicketsDomain = QStringLiteral("tickets");
constexpr std::size_t kRememberedOrders = 200;

// The job of one document for the profile's paper: initialise, the document, cut.
template<typename Body>
QByteArray job(const PrinterProfile &profile, Body &&body)
{
    EscPos escpos = EscPos::forPaperWidth(profile.widthMm());
    escpos.init();
    body(escpos);
    escpos.cut();
    return escpos.build();
}

// Every copy of the job to the profile's printer; the first failing copy ends it.
QCoro::Task<void> send(const PrinterProfile &profile, QByteArray bytes)
{
    return printCopies(profile.ip(), profile.port(), std::move(bytes), std::clamp(profile.copies(), 1, 3));
}

print_layout::Comanda ticketComanda(const Ticket &ticket)
{
    print_layout::Comanda comanda;
    const auto &department = ticket.departmentName();
    comanda.title = department && !department->isEmpty() ? *department : QStringLiteral("COMANDA");
    comanda.source = ticket.provenienza();
    comanda.time = ticket.createdAt().toLocalTime();
    for (const TicketItem &item : ticket.items())
        comanda.lines.append(PrintLine{print_layout::qty(item.quantity()), item.name(), std::nullopt, item.note()});
    comanda.note = ticket.note();
    return comanda;
}

QByteArray ticketJob(const PrinterProfile &profile, const Ticket &ticket)
{
    const print_layout::Comanda comanda = ticketComanda(ticket);
    return job(profile, [&](EscPos &escpos) { print_layout::comandaBody(escpos, comanda); });
}

QCoro::Task<PrintersSetup> readSetup(StatePtr s, QString site)
{
    const Json blob = co_await s->store->blob(site, kPrintersBlob);
    co_return PrintersSetup::fromJson(blob);
}

// The text entries of the blob, in stored order, each once.
std::vector<std::string> rememberedOrders(const Json &stored)
{
    std::vector<std::string> ids;
    if (!stored.is_array())
        return ids;
    std::unordered_set<std::string> seen;
    for (const Json &entry : stored)
        if (entry.is_string() && seen.insert(entry.get<std::string>()).second)
            ids.push_back(entry.get<std::string>());
    return ids;
}

QCoro::Task<QSet<QString>> printedLocalOrders(StatePtr s, QString site)
{
    const Json stored = co_await s->store->blob(site, kPrintedOrdersBlob);
    QSet<QString> ids;
    for (const std::string &id : rememberedOrders(stored))
        ids.insert(fromStd(id));
    co_return ids;
}

// The newest id goes last; the oldest fall out beyond the limit.
Json remember(const Json &stored, const std::string &clientId)
{
    std::vector<std::string> ids = rememberedOrders(stored);
    std::erase(ids, clientId);
    ids.push_back(clientId);
    if (ids.size() > kRememberedOrders)
        ids.erase(ids.begin(), ids.end() - kRememberedOrders);
    return Json(ids);
}

// Read and written back in one store transaction, so that orders printed at the same moment
// are all remembered.
QCoro::Task<void> rememberLocalPrint(StatePtr s, QString site, QString clientId)
{
    return s->store->batch(site, [id = toStd(clientId)](LocalStore::Batch &batch) {
        batch.mutateBlob(kPrintedOrdersBlob, [id](Json stored) { return remember(stored, id); });
    });
}

QCoro::Task<void> printTicketWith(StatePtr s, QString site, Ticket ticket)
{
    const PrintersSetup setup = co_await readSetup(s, site);
    const PrinterProfile *department = setup.department(ticket.departmentId().value_or(QString()));
    const PrinterProfile profile = department ? *department : setup.receipt();
    if (!profile.usable())
        throw NoPrinterError(NoPrinterError::forDepartment());
    // Jobs are built before each co_await: GCC 12 mishandles some temporaries in its operand.
    const QByteArray bytes = ticketJob(profile, ticket);
    co_await send(profile, bytes);
}

QCoro::Task<void> printBillWith(StatePtr s, QString site, TableBill bill, QString tableLabel)
{
    const PrintersSetup setup = co_await readSetup(s, site);
    const PrinterProfile &receipt = setup.receipt();
    if (!receipt.usable())
        throw NoPrinterError(NoPrinterError::forBills());
    const QDateTime now = s->nowLocal();
    const QByteArray bytes = job(receipt, [&](EscPos &escpos) { print_layout::preBill(escpos, setup, bill, tableLabel, now); });
    co_await send(receipt, bytes);
}

QCoro::Task<bool> printQueuedWith(StatePtr s, QString site, QString clientId, std::optional<QString> note, QList<PrintLine> lines,
                                  QString tableLabel)
{
    const PrintersSetup setup = co_await readSetup(s, site);
    QList<PrinterProfile> printers;
    for (const auto &entry : setup.departments())
        if (entry.second.usable())
            printers.append(entry.second);
    if (printers.isEmpty() && setup.receipt().usable())
        printers.append(setup.receipt());
    if (printers.isEmpty())
        co_return false;

    // The whole order on every printer: it is not split by department.
    const print_layout::Comanda comanda{QStringLiteral("COMANDA"), QStringLiteral("Tavolo ") + tableLabel, s->nowLocal(),
                                        std::move(lines), std::move(note)};
    bool printed = false;
    for (const PrinterProfile &printer : printers) {
        const QByteArray bytes = job(printer, [&](EscPos &escpos) { print_layout::comandaBody(escpos, comanda); });
        try {
            co_await send(printer, bytes);
            printed = true;
        } catch (const std::exception &error) {
            diagnostic(QStringLiteral("Comanda in coda non stampata su %1:%2: %3")
                           .arg(printer.ip())
                           .arg(printer.port())
                           .arg(QString::fromUtf8(error.what())));
        }
    }
    if (!printed)
        co_return false;
    co_await rememberLocalPrint(s, site, clientId);
    co_return true;
}

QString text(const Json &value) { return value.is_string() ? fromStd(value.get<std::string>()) : QString(); }

// `listening`, when given, turns false once nobody wants automatic printing any more: the
// pass then prints nothing further.
QCoro::Task<void> autoPrintPass(StatePtr s, QString site, std::shared_ptr<const bool> listening)
{
    auto taking = s->passes.take(site);
    const auto turn = co_await std::move(taking);

    const PrintersSetup setup = co_await readSetup(s, site);
    if (!setup.anyDepartmentUsable())
        co_return;  // the receipt printer never prints by itself
    const QSet<QString> printedOrders = co_await printedLocalOrders(s, site);
    const QList<Json> rows = co_await s->store->rows(site, kTicketsDomain);

    for (const Json &row : rows) {
        if (listening && !*listening)
            co_return;
        const Json &id = json::at(row, "id");
        if (!id.is_string())
            continue;
        const QString ticketId = text(id);
        if (s->handled.contains(ticketId))
            continue;
        const Json &status = json::at(row, "status");
        if (!status.is_string() || status.get<std::string>() != "new")
            continue;
        if (!json::at(row, "printedAt").is_null())
            continue;
        const PrinterProfile *printer = setup.department(text(json::at(row, "departmentId")));
        if (!printer || !printer->enabled() || printer->ip().isEmpty())
            continue;

        const QString clientId = text(json::at(json::at(row, "order"), "clientId"));
        if (!clientId.isEmpty() && printedOrders.contains(clientId)) {
            // Already printed here as a queued table order: only marked.
            s->handled.insert(ticketId);
            try {
                co_await s->markTicketPrinted(site, ticketId);
            } catch (...) {
                s->handled.remove(ticketId);  // the next pass marks it again
                throw;
            }
            continue;
        }

        s->handled.insert(ticketId);
        try {
            const Ticket ticket = Ticket::fromJson(row, *s->clock);
            const QByteArray bytes = ticketJob(*printer, ticket);
            co_await send(*printer, bytes);
            co_await s->markTicketPrinted(site, ticketId);
        } catch (...) {
            // Back to the pool of the next pass.
            s->handled.remove(ticketId);
            diagnostic(QStringLiteral("Stampa automatica della comanda %1 non riuscita: %2")
                           .arg(ticketId, describeException(std::current_exception())));
        }
    }
}

// A pass of the automatic printing that never ends its stream: a failure is logged, and the
// next change of the tickets runs a new pass.
QCoro::Task<AutoPrintPass> loggedAutoPrintPass(StatePtr s, QString site, std::shared_ptr<const bool> listening)
{
    try {
        co_await autoPrintPass(s, site, listening);
    } catch (...) {
        diagnostic(
            QStringLiteral("Stampa automatica (sito %1) interrotta: %2").arg(site, describeException(std::current_exception())));
    }
    co_return AutoPrintPass{};
}

}  // namespace

PrintService::PrintService(std::shared_ptr<LocalStore> store, MarkTicketPrinted markTicketPrinted,
                           std::shared_ptr<const Clock> clock)
    : m_state(std::make_shared<State>())
{
    m_state->store = std::move(store);
    m_state->markTicketPrinted = std::move(markTicketPrinted);
    m_state->clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

QCoro::Task<PrintersSetup> PrintService::setup(QString siteId) const { return readSetup(m_state, std::move(siteId)); }

QCoro::Task<void> PrintService::saveSetup(QString siteId, PrintersSetup setup) const
{
    return m_state->store->putBlob(std::move(siteId), kPrintersBlob, setup.toJson());
}

QCoro::Task<void> PrintService::printTicket(QString siteId, Ticket ticket) const
{
    return printTicketWith(m_state, std::move(siteId), std::move(ticket));
}

QCoro::Task<void> PrintService::printBill(QString siteId, TableBill bill, QString tableLabel) const
{
    return printBillWith(m_state, std::move(siteId), std::move(bill), std::move(tableLabel));
}

QCoro::Task<void> PrintService::printTest(PrinterProfile profile) const
{
    const QDateTime now = m_state->nowLocal();
    return send(profile, job(profile, [&](EscPos &escpos) { print_layout::testPage(escpos, profile, now); }));
}

QCoro::Task<bool> PrintService::printQueuedComanda(QString siteId, QString clientId, std::optional<QString> note,
                                                   QList<PrintLine> lines, QString tableLabel) const
{
    return printQueuedWith(m_state, std::move(siteId), std::move(clientId), std::move(note), std::move(lines),
                           std::move(tableLabel));
}

QCoro::Task<void> PrintService::autoPrintNew(QString siteId) const { return autoPrintPass(m_state, std::move(siteId), nullptr); }

Stream<AutoPrintPass> PrintService::autoPrint(QString siteId) const
{
    StatePtr s = m_state;
    using Passes = Stream<AutoPrintPass>;
    return Passes([s, siteId](Passes::OnData onData, Passes::OnError onError) {
        auto listening = std::make_shared<bool>(true);
        const Passes passes = s->store->watch(siteId, QSet<QString>{QStringLiteral("domain:tickets")},
                                              [s, siteId, listening] { return loggedAutoPrintPass(s, siteId, listening); });
        auto inner = std::make_shared<Subscription>(passes.listen(std::move(onData), std::move(onError)));
        // A pass still running when the listener goes prints nothing more.
        return Subscription([listening, inner] {
            *listening = false;
            inner->cancel();
        });
    });
}

}  // namespace qv
