#include "features/station/printer_sheet.h"

#include <QVariantMap>

#include "base/async.h"
#include "core/qv_dialogs.h"
#include "features/page/page_state.h"
#include "state/print_sources.h"

namespace qv {

namespace {

QVariantMap choiceProps(const QStringList &addresses)
{
    return {{QStringLiteral("addresses"), addresses}};
}

}  // namespace

const state::Provider<PrinterScan> printerScanProvider{"printerScanProvider", [](state::Ref) { return PrinterScan{}; }};

int printerPortFrom(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok, 10);
    return ok && port >= 1 && port <= 65535 ? port : PrinterProfile::kDefaultPort;
}

PrinterSheetState::PrinterSheetState(state::Container &container, QString title, PrinterProfile profile, QObject *parent)
    : QObject(parent),
      m_container(&container),
      m_title(std::move(title)),
      m_profile(std::move(profile)),
      m_ip(m_profile.ip()),
      m_port(QString::number(m_profile.port())),
      m_widthMm(m_profile.widthMm()),
      m_copies(m_profile.copies())
{}

PrinterSheetState::~PrinterSheetState() = default;

void PrinterSheetState::setIp(const QString &ip)
{
    if (ip == m_ip)
        return;
    m_ip = ip;
    Q_EMIT changed();
}

void PrinterSheetState::setPort(const QString &port)
{
    if (port == m_port)
        return;
    m_port = port;
    Q_EMIT changed();
}

QStringList PrinterSheetState::widthOptions() { return {QStringLiteral("58 mm"), QStringLiteral("80 mm")}; }

void PrinterSheetState::setWidthIndex(int index)
{
    const int width = index == 0 ? 58 : 80;
    if (width == m_widthMm)
        return;
    m_widthMm = width;
    Q_EMIT changed();
}

QString PrinterSheetState::copiesText() const
{
    return QString::number(m_copies) + (m_copies == 1 ? QStringLiteral(" copia") : QStringLiteral(" copie"));
}

QString PrinterSheetState::scanLabel() const
{
    return m_scanning ? QStringLiteral("Cerco sulla rete…") : QStringLiteral("Cerca stampanti sulla rete");
}

QString PrinterSheetState::testLabel() const { return m_testing ? QStringLiteral("Invio…") : QStringLiteral("Prova di stampa"); }

PrinterProfile PrinterSheetState::current() const
{
    return m_profile.copyWith(true, m_ip.trimmed(), printerPortFrom(m_port), m_widthMm, m_copies);
}

void PrinterSheetState::lessCopies()
{
    if (!canLessCopies())
        return;
    --m_copies;
    Q_EMIT changed();
}

void PrinterSheetState::moreCopies()
{
    if (!canMoreCopies())
        return;
    ++m_copies;
    Q_EMIT changed();
}

void PrinterSheetState::setMessage(QString message)
{
    m_message = std::move(message);
    Q_EMIT changed();
}

void PrinterSheetState::scan()
{
    if (m_closed || m_scanning || !m_container)
        return;
    fireAndForget(runScan(m_container->read(printerScanProvider)), QStringLiteral("ricerca delle stampanti"));
}

QCoro::Task<void> PrinterSheetState::runScan(PrinterScan where)
{
    QPointer<PrinterSheetState> self(this);
    m_scanning = true;
    setMessage({});
    auto probing = scanLanPort(where.port, where.base);
    const QStringList found = co_await std::move(probing);
    if (!self || m_closed)
        co_return;
    m_scanning = false;
    if (found.isEmpty()) {
        setMessage(QStringLiteral("Nessuna stampante trovata sulla rete: controlla che sia accesa e sulla stessa Wi-Fi."));
        co_return;
    }
    Q_EMIT changed();
    if (found.size() == 1) {
        setIp(found.first());
        co_return;
    }
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    const QVariantMap props = choiceProps(found);
    auto choosing = dialogs->openSheet(moduleFile("features/station/PrinterChoiceSheet.qml"), props);
    const QVariant chosen = co_await std::move(choosing);
    if (!self || m_closed)
        co_return;
    const QString address = chosen.toString();
    if (found.contains(address))
        setIp(address);
}

void PrinterSheetState::test()
{
    if (m_closed || !canTest())
        return;
    fireAndForget(runTest(current()), QStringLiteral("prova di stampa"));
}

QCoro::Task<void> PrinterSheetState::runTest(PrinterProfile profile)
{
    QPointer<PrinterSheetState> self(this);
    QPointer<state::Container> c = m_container;
    if (!c)
        co_return;
    m_testing = true;
    setMessage({});
    std::shared_ptr<PrintService> printer = c->read(printServiceProvider);
    bool sent = false;
    try {
        auto printing = printer->printTest(profile);
        co_await std::move(printing);
        sent = true;
    } catch (...) {
    }
    if (!self || m_closed)
        co_return;
    m_testing = false;
    setMessage(sent ? QStringLiteral("Prova inviata: controlla la stampante.")
                    : QStringLiteral("Non raggiungo la stampante a ") + profile.ip() +
                          QStringLiteral(": indirizzo giusto? Stessa rete?"));
}

void PrinterSheetState::save()
{
    if (!m_closed && canSave())
        Q_EMIT closeRequested();
}

}  // namespace qv
