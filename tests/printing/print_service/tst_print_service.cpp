// The print service against fake printers on 127.0.0.1: the bytes of each document, routing
// and its failures, queued table orders and what they remember, automatic printing, and jobs
// to one printer taking turns.

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <vector>

#include "await.h"
#include "black_hole.h"
#include "base/clock.h"
#include "fake_printer.h"
#include "json_compare.h"
#include "models/tavoli.h"
#include "models/ticket.h"
#include "offline/local_store.h"
#include "printing/net_print.h"
#include "printing/print_service.h"

using namespace qv;
using qv::test::await;

Q_DECLARE_METATYPE(Json)

namespace {

const QString kSite = u"trattoria"_qs;

// Invalid characters (the blanks) are skipped.
QByteArray hex(const char *spaced) { return QByteArray::fromHex(spaced); }

const QByteArray kInit = hex("1B 40 1B 74 13");
const QByteArray kCut = hex("1B 64 03 1D 56 42 00");
const QByteArray kFeed = hex("1B 64 01");
// Every text operation ends in normal mode and left alignment.
const QByteArray kTextEnd = hex("1B 21 00 1B 61 00");

constexpr const char *kPlain = "1B 21 00 1B 61 00";
constexpr const char *kCentre = "1B 21 00 1B 61 01";
constexpr const char *kBoldLeft = "1B 21 08 1B 61 00";
constexpr const char *kBoldCentre = "1B 21 08 1B 61 01";
constexpr const char *kBigLeft = "1B 21 30 1B 61 00";
constexpr const char *kBigCentre = "1B 21 30 1B 61 01";

// One text operation of single-line text, already in the printer's code page.
QByteArray text(const char *modeAndAlignment, const QByteArray &line) { return hex(modeAndAlignment) + line + '\n' + kTextEnd; }

QByteArray rule(int columns) { return text(kPlain, QByteArray(columns, '-')); }

QByteArray row(const QByteArray &left, const QByteArray &right, int columns, bool bold = false)
{
    return hex(bold ? "1B 21 08" : "1B 21 00") + left + QByteArray(columns - left.size() - right.size(), ' ') + right + '\n' +
        hex("1B 21 00");
}

QByteArray job(const QByteArray &body) { return kInit + body + kCut; }

Json printerAt(quint16 port, int widthMm = 80, int copies = 1)
{
    return Json{{"enabled", true}, {"ip", "127.0.0.1"}, {"port", port}, {"widthMm", widthMm}, {"copies", copies}};
}

Json disabledPrinter() { return Json{{"enabled", false}, {"ip", "127.0.0.1"}, {"port", 9100}}; }

Json ticketRow(const QString &id, const QString &department, const QString &clientId = u"ordine-1"_qs)
{
    return Json{{"id", toStd(id)},
                {"status", "new"},
                {"createdAt", "2025-03-14T19:05:00"},
                {"departmentId", toStd(department)},
                {"order", {{"clientId", toStd(clientId)}, {"tableLabel", "5"}}},
                {"items",
                 Json::array({{{"name", "Margherita"}, {"quantity", 2}, {"note", "senza basilico"}},
                              {{"name", "Tiramisù"}, {"quantity", 1}}})}};
}

// A picture whose left half is black and right half white (or transparent), as base64 of a
// PNG file.
QString logoOf(int width, int height, bool transparent = false)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::black);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    image.save(&file, "PNG");
    return QString::fromLatin1(file.data().toBase64());
}

// What the offline action does, with a failure on demand.
struct Marks {
    std::shared_ptr<LocalStore> store;
    QStringList marked;
    int failuresLeft = 0;
};

QCoro::Task<void> markPrinted(std::shared_ptr<Marks> marks, QString site, QString ticketId)
{
    if (marks->failuresLeft > 0) {
        --marks->failuresLeft;
        throw std::runtime_error("segno di stampa non scritto");
    }
    marks->marked.append(ticketId);
    std::function<Json(Json)> stamp = [](Json row) {
        row["printedAt"] = "2025-03-14T20:30:00.000Z";
        return row;
    };
    auto write = marks->store->mutateRow(site, u"tickets"_qs, ticketId, stamp);
    co_await std::move(write);
}

// One station: its local store, a clock at 21:30 of 14 March 2025 in Rome, the print service.
struct Station {
    Station()
        : clock(std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 14), QTime(21, 30), Qt::LocalTime))),
          store(std::make_shared<LocalStore>(dir.path(), clock)),
          marks(std::make_shared<Marks>(Marks{store, {}, 0})),
          service(
              store, [m = marks](QString site, QString id) { return markPrinted(m, site, id); }, clock)
    {}

    void printers(const Json &setup) { await(store->putBlob(kSite, u"printers"_qs, setup)); }
    void putTicket(const Json &row) { await(store->putRow(kSite, u"tickets"_qs, row)); }
    Json blob(const QString &key) { return await(store->blob(kSite, key)); }
    Json ticket(const QString &id) { return await(store->row(kSite, u"tickets"_qs, id)); }

    QTemporaryDir dir;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<LocalStore> store;
    std::shared_ptr<Marks> marks;
    PrintService service;
};

// The failure of a task, as its message; empty when it succeeded.
template<typename E, typename T>
std::optional<E> failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const E &error) {
        return error;
    }
    return std::nullopt;
}

QCoro::Task<void> together(std::vector<QCoro::Task<void>> *tasks)
{
    for (auto &task : *tasks)
        co_await std::move(task);
}

}  // namespace

class TestPrintService : public QObject {
    Q_OBJECT

public:

private Q_SLOTS:
    void kitchenTicketBytes_data();
    void kitchenTicketBytes();
    void preBillBytes_data();
    void preBillBytes();
    void preBillLogo_data();
    void preBillLogo();
    void unreadableLogoLeavesThePreBillWithoutIt_data();
    void unreadableLogoLeavesThePreBillWithoutIt();
    void testPageBytes();
    void setupSavedAndReadBack();
    void ticketRouting_data();
    void ticketRouting();
    void billWithoutReceiptPrinter_data();
    void billWithoutReceiptPrinter();
    void copiesAndTransportFailures();
    void malformedSetupFailsEveryOperation_data();
    void malformedSetupFailsEveryOperation();
    void queuedComanda_data();
    void queuedComanda();
    void rememberedOrders_data();
    void rememberedOrders();
    void queuedOrdersPrintedAtOnceAreBothRemembered();
    void autoPrintPass_data();
    void autoPrintPass();
    void autoPrintFailedPrintReturnsToThePool();
    void twoQuickChangesPrintOnce();
    void failingPassIsLoggedAndTheNextChangePrints();
    void jobsToOnePrinterTakeTurns();
    void printerThatKeepsItsSideOpen();
};

void TestPrintService::kitchenTicketBytes_data()
{
    QTest::addColumn<Json>("ticket");
    QTest::addColumn<QByteArray>("body");

    const QByteArray lines =
        text(kBigLeft, "2x Margherita") + text(kPlain, "   senza basilico") + text(kBigLeft, "1x Tiramis\x97");
    const auto header = [](const QByteArray &title, const QByteArray &source) {
        return text(kBigCentre, title) + text(kBoldCentre, source) + rule(48);
    };
    QTest::newRow("table 5 at 19:05, two lines, a note under the first")
        << ticketRow(u"t1"_qs, u"cucina"_qs) << header("COMANDA", "Tavolo 5 \xFA 19:05") + lines;

    Json winter = ticketRow(u"t1"_qs, u"cucina"_qs);
    winter["createdAt"] = "2025-03-14T18:05:00.000Z";
    QTest::newRow("UTC creation time printed in local time") << winter << header("COMANDA", "Tavolo 5 \xFA 19:05") + lines;
    Json summer = ticketRow(u"t1"_qs, u"cucina"_qs);
    summer["createdAt"] = "2025-07-14T17:05:00Z";
    QTest::newRow("UTC creation time in summer time") << summer << header("COMANDA", "Tavolo 5 \xFA 19:05") + lines;

    Json half = ticketRow(u"t1"_qs, u"cucina"_qs);
    half["items"] = Json::array({{{"name", "Pizza al metro"}, {"quantity", 1.5}}, {{"name", "Acqua"}, {"quantity", 0.5}}});
    QTest::newRow("quantity 1.5") << half
                                  << header("COMANDA", "Tavolo 5 \xFA 19:05") + text(kBigLeft, "1.5x Pizza al metro") +
            text(kBigLeft, "0.5x Acqua");

    Json named = ticketRow(u"t1"_qs, u"cucina"_qs);
    named["departmentName"] = "Pizzeria";
    named["order"] = Json{{"number", 42}, {"note", "allergia alle noci"}};
    named["items"] = Json::array({{{"name", "Margherita"}, {"quantity", 2}}});
    QTest::newRow("department name, order number, order note") << named
                                                               << header("Pizzeria", "Ordine #42 \xFA 19:05") +
            text(kBigLeft, "2x Margherita") + rule(48) + text(kBoldLeft, "NOTA: allergia alle noci");
}

void TestPrintService::kitchenTicketBytes()
{
    QFETCH(Json, ticket);
    QFETCH(QByteArray, body);
    Station station;
    FakePrinter printer;
    station.printers(Json{{"departments", {{"cucina", printerAt(printer.port())}}}});
    await(station.service.printTicket(kSite, Ticket::fromJson(ticket)));
    QTRY_COMPARE(printer.closedCount(), 1);
    QCOMPARE(printer.connections().constFirst().bytes.toHex(' '), job(body).toHex(' '));
}

void TestPrintService::preBillBytes_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<Json>("items");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("rows");

    const Json two = Json::array({{{"name", "Margherita"}, {"quantity", 2}, {"priceCents", 850}},
                                  {{"name", "Caffè"}, {"quantity", 1}, {"priceCents", 120}}});
    const QByteArray twoRows = row("2x Margherita", "17,00 \xD5", 48) + row("1x Caff\x8A", "1,20 \xD5", 48);
    QTest::newRow("header with an empty first line, an empty line between and blanks around")
        << u"\n   Trattoria da Gino  \n\n\t Via Roma 12, Roma \n"_qs << two
        << text(kBoldCentre, "Trattoria da Gino") + text(kCentre, "Via Roma 12, Roma") + kFeed << twoRows;
    QTest::newRow("no header: nothing before the title") << u" \n \n"_qs << two << QByteArray() << twoRows;
    QTest::newRow("an item without a price has an empty right side")
        << QString()
        << Json::array({{{"name", "Coperto"}, {"quantity", 2}}, {{"name", "Acqua"}, {"quantity", 1}, {"priceCents", 250}}})
        << QByteArray() << row("2x Coperto", "", 48) + row("1x Acqua", "2,50 \xD5", 48);
    QTest::newRow("extras under their row")
        << QString()
        << Json::array({{{"name", "Margherita"},
                         {"quantity", 1},
                         {"priceCents", 900},
                         {"extras", {{"size", {{"name", "Maxi"}}}, {"removals", Json::array({"basilico"})}}}}})
        << QByteArray() << row("1x Margherita", "9,00 \xD5", 48) + text(kPlain, "   Maxi \xFA SENZA basilico");
}

void TestPrintService::preBillBytes()
{
    QFETCH(QString, header);
    QFETCH(Json, items);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, rows);
    Station station;
    FakePrinter printer;
    station.printers(Json{{"receipt", printerAt(printer.port())}, {"header", toStd(header)}});
    // The total is the bill's own, not the sum of its rows.
    const TableBill bill =
        TableBill::fromJson(Json{{"orders", Json::array({{{"id", "o1"}, {"items", items}}})}, {"totalCents", 1820}});
    await(station.service.printBill(kSite, bill, u"12"_qs));
    QTRY_COMPARE(printer.closedCount(), 1);
    const QByteArray expected = head + text(kBigCentre, "PRE-CONTO") + text(kBoldCentre, "Tavolo 12") +
        text(kCentre, "14/03/2025 21:30") + rule(48) + rows + rule(48) + row("TOTALE", "18,20 \xD5", 48, true) + kFeed +
        text(kCentre, "Documento non fiscale");
    QCOMPARE(printer.connections().constFirst().bytes.toHex(' '), job(expected).toHex(' '));
}

void TestPrintService::preBillLogo_data()
{
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("bytesPerRow");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("58 mm, 1,000 pixels wide: scaled to 384 dots") << 58 << QSize(1000, 250) << 48 << 96 << false;
    QTest::newRow("80 mm, 1,000 pixels wide: scaled to 512 dots") << 80 << QSize(1000, 250) << 64 << 128 << false;
    QTest::newRow("scaled, black on transparent") << 58 << QSize(1000, 250) << 48 << 96 << true;
    QTest::newRow("80 mm, 300 pixels wide: kept") << 80 << QSize(300, 90) << 38 << 90 << false;
    QTest::newRow("kept, black on transparent") << 80 << QSize(300, 90) << 38 << 90 << true;
}

void TestPrintService::preBillLogo()
{
    QFETCH(int, widthMm);
    QFETCH(QSize, picture);
    QFETCH(int, bytesPerRow);
    QFETCH(int, rows);
    QFETCH(bool, transparent);
    Station station;
    FakePrinter printer;
    station.printers(Json{{"receipt", printerAt(printer.port(), widthMm)},
                          {"header", "Da Gino"},
                          {"logoB64", toStd(logoOf(picture.width(), picture.height(), transparent))}});
    await(station.service.printBill(kSite, TableBill::fromJson(Json::object()), u"3"_qs));
    QTRY_COMPARE(printer.closedCount(), 1);
    const QByteArray bytes = printer.connections().constFirst().bytes;

    const QByteArray command = hex("1B 61 01 1D 76 30 00") + char(bytesPerRow) + '\0' + char(rows & 0xFF) + char(rows >> 8);
    QVERIFY2(bytes.startsWith(kInit + command), bytes.left(16).toHex(' ').constData());
    const QByteArray raster = bytes.mid(kInit.size() + command.size(), qsizetype(bytesPerRow) * rows);
    for (int y = 0; y < rows; y += rows / 4) {
        const QByteArray line = raster.mid(qsizetype(y) * bytesPerRow, bytesPerRow);
        QCOMPARE(quint8(line.front()), quint8(0xFF));  // the black half
        QCOMPARE(quint8(line.back()), quint8(0x00));   // the white (or transparent) half
    }
    const QByteArray after = bytes.mid(kInit.size() + command.size() + raster.size());
    QVERIFY(after.startsWith(hex("1B 61 00") + kFeed + text(kBoldCentre, "Da Gino") + kFeed + text(kBigCentre, "PRE-CONTO")));
}

void TestPrintService::unreadableLogoLeavesThePreBillWithoutIt_data()
{
    QTest::addColumn<QString>("logo");
    QTest::newRow("not base64") << u"questo non è base64!"_qs;
    QTest::newRow("base64 of something that is not a picture") << QString::fromLatin1(QByteArray("ciao").toBase64());
    QTest::newRow("a cut picture") << logoOf(200, 40).left(60);
    QTest::newRow("empty") << QString();
}

void TestPrintService::unreadableLogoLeavesThePreBillWithoutIt()
{
    QFETCH(QString, logo);
    Station station;
    FakePrinter printer;
    station.printers(Json{{"receipt", printerAt(printer.port())}, {"logoB64", toStd(logo)}});
    await(station.service.printBill(kSite, TableBill::fromJson(Json::object()), u"3"_qs));
    QTRY_COMPARE(printer.closedCount(), 1);
    QVERIFY(printer.connections().constFirst().bytes.startsWith(kInit + text(kBigCentre, "PRE-CONTO")));
}

void TestPrintService::testPageBytes()
{
    Station station;
    FakePrinter printer;
    // Used as given: a disabled profile prints its test page too.
    const PrinterProfile profile(false, u"127.0.0.1"_qs, printer.port(), 80, 1);
    await(station.service.printTest(profile));
    QTRY_COMPARE(printer.closedCount(), 1);
    const QByteArray address = "127.0.0.1:" + QByteArray::number(printer.port());
    const QByteArray expected = text(kBigCentre, "Quorvel") + text(kCentre, "Prova di stampa") + rule(48) +
        row("Carta", "80 mm", 48) + row("Indirizzo", address, 48) + row("Data", "14/03/2025 21:30", 48) +
        text(kPlain, "Accenti: \x85 \x8A \x82 \x8D \x95 \x97 \xFA - 10,00 \xD5") + rule(48) +
        text(kCentre, "Se leggi tutto, la stampante \x8A pronta.");
    QCOMPARE(printer.connections().constFirst().bytes.toHex(' '), job(expected).toHex(' '));
}

void TestPrintService::setupSavedAndReadBack()
{
    Station station;
    QCOMPARE(await(station.service.setup(kSite)), PrintersSetup());  // an empty store
    const PrintersSetup setup({{u"cucina"_qs, PrinterProfile(true, u"10.0.0.7"_qs, 9100, 58, 2)}},
                              PrinterProfile(true, u"10.0.0.9"_qs), u"Da Gino"_qs, std::nullopt);
    int events = 0;
    const Subscription changes = station.store->changes().listen([&events](ChangeEvent e) {
        events += e == ChangeEvent{kSite, u"blob:printers"_qs} ? 1 : 0;
    });
    await(station.service.saveSetup(kSite, setup));
    QCOMPARE_JSON(station.blob(u"printers"_qs), setup.toJson());
    QCOMPARE(await(station.service.setup(kSite)), setup);
    QTRY_COMPARE(events, 1);
}

void TestPrintService::ticketRouting_data()
{
    QTest::addColumn<QString>("kitchen");    // the profile of department "cucina"
    QTest::addColumn<bool>("noDepartment");  // a profile under the empty id
    QTest::addColumn<bool>("receipt");       // a usable receipt printer
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("printedOn");  // empty: the no-printer failure

    QTest::newRow("the department's printer") << u"usable"_qs << false << true << u"cucina"_qs << u"cucina"_qs;
    QTest::newRow("a department without a profile: the receipt printer")
        << u"none"_qs << false << true << u"cucina"_qs << u"conti"_qs;
    QTest::newRow("a disabled department printer does not fall back")
        << u"disabled"_qs << false << true << u"cucina"_qs << QString();
    QTest::newRow("a department printer without address does not fall back")
        << u"no address"_qs << false << true << u"cucina"_qs << QString();
    QTest::newRow("no department: the profile under the empty id")
        << u"usable"_qs << true << true << QString() << u"senza reparto"_qs;
    QTest::newRow("no department and no such profile: the receipt printer")
        << u"usable"_qs << false << true << QString() << u"conti"_qs;
    QTest::newRow("no profile and no receipt printer") << u"none"_qs << false << false << u"cucina"_qs << QString();
}

void TestPrintService::ticketRouting()
{
    QFETCH(QString, kitchen);
    QFETCH(bool, noDepartment);
    QFETCH(bool, receipt);
    QFETCH(QString, department);
    QFETCH(QString, printedOn);
    Station station;
    FakePrinter kitchenPrinter, noDepartmentPrinter, receiptPrinter;
    Json departments = Json::object();
    if (kitchen == u"usable"_qs)
        departments["cucina"] = printerAt(kitchenPrinter.port());
    else if (kitchen == u"disabled"_qs)
        departments["cucina"] = disabledPrinter();
    else if (kitchen == u"no address"_qs)
        departments["cucina"] = Json{{"enabled", true}, {"ip", ""}};
    if (noDepartment)
        departments[""] = printerAt(noDepartmentPrinter.port());
    station.printers(
        Json{{"departments", departments}, {"receipt", receipt ? printerAt(receiptPrinter.port()) : disabledPrinter()}});

    Json row = ticketRow(u"t1"_qs, department);
    if (department.isEmpty())
        row.erase("departmentId");
    const auto failure = failureOf<NoPrinterError>(station.service.printTicket(kSite, Ticket::fromJson(row)));
    if (printedOn.isEmpty()) {
        QVERIFY(failure);
        QCOMPARE(failure->text(), u"Nessuna stampante configurata per questo reparto"_qs);
    } else {
        QVERIFY(!failure);
        FakePrinter &expected = printedOn == u"cucina"_qs ? kitchenPrinter
            : printedOn == u"conti"_qs                    ? receiptPrinter
                                                          : noDepartmentPrinter;
        QTRY_COMPARE(expected.closedCount(), 1);
    }
    const int sent =
        kitchenPrinter.connections().size() + noDepartmentPrinter.connections().size() + receiptPrinter.connections().size();
    QCOMPARE(sent, printedOn.isEmpty() ? 0 : 1);
}

void TestPrintService::billWithoutReceiptPrinter_data()
{
    QTest::addColumn<Json>("printers");
    QTest::newRow("an empty store") << Json();
    QTest::newRow("a disabled receipt printer") << Json{{"receipt", disabledPrinter()}};
    QTest::newRow("a receipt printer without address") << Json{{"receipt", {{"enabled", true}}}};
}

void TestPrintService::billWithoutReceiptPrinter()
{
    QFETCH(Json, printers);
    Station station;
    if (!printers.is_null())
        station.printers(printers);
    const auto failure =
        failureOf<NoPrinterError>(station.service.printBill(kSite, TableBill::fromJson(Json{{"totalCents", 100}}), u"1"_qs));
    QVERIFY(failure);
    QCOMPARE(failure->text(), u"Nessuna stampante dei conti configurata"_qs);
}

void TestPrintService::copiesAndTransportFailures()
{
    Station station;
    FakePrinter printer;
    station.printers(Json{{"receipt", printerAt(printer.port(), 80, 2)}});
    const TableBill bill = TableBill::fromJson(Json{{"totalCents", 100}});
    await(station.service.printBill(kSite, bill, u"1"_qs));
    QTRY_COMPARE(printer.closedCount(), 2);
    QCOMPARE(printer.connections().at(0).bytes, printer.connections().at(1).bytes);

    // The first failing copy ends the job with the transport's failure.
    FakePrinter::Behaviour dropping;
    dropping.resetAfterMs = 100;  // drops the job unread
    FakePrinter broken(dropping);
    station.printers(Json{{"receipt", printerAt(broken.port(), 80, 3)}});
    QVERIFY(failureOf<PrinterConnectionError>(station.service.printBill(kSite, bill, u"1"_qs)));
    QCOMPARE(broken.connections().size(), 1);

    station.printers(Json{{"departments", {{"cucina", printerAt(refusingPort())}}}});
    const auto refused = failureOf<PrinterConnectionError>(
        station.service.printTicket(kSite, Ticket::fromJson(ticketRow(u"t1"_qs, u"cucina"_qs))));
    QVERIFY(refused);
    QCOMPARE(refused->kind(), PrinterConnectionError::Kind::Refused);
    QVERIFY(failureOf<PrinterConnectionError>(station.service.printTest(PrinterProfile(true, u"127.0.0.1"_qs, refusingPort()))));
}

void TestPrintService::malformedSetupFailsEveryOperation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("setup") << u"setup"_qs;
    QTest::newRow("ticket") << u"ticket"_qs;
    QTest::newRow("bill") << u"bill"_qs;
    QTest::newRow("queued order") << u"queued"_qs;
    QTest::newRow("automatic pass") << u"auto"_qs;
}

void TestPrintService::malformedSetupFailsEveryOperation()
{
    QFETCH(QString, operation);
    Station station;
    station.printers(Json{{"departments", {{"cucina", {{"enabled", true}, {"ip", "127.0.0.1"}, {"port", "9100"}}}}}});
    const Ticket ticket = Ticket::fromJson(ticketRow(u"t1"_qs, u"cucina"_qs));
    bool failed = false;
    if (operation == u"setup"_qs)
        failed = bool(failureOf<FormatError>(station.service.setup(kSite)));
    else if (operation == u"ticket"_qs)
        failed = bool(failureOf<FormatError>(station.service.printTicket(kSite, ticket)));
    else if (operation == u"bill"_qs)
        failed = bool(failureOf<FormatError>(station.service.printBill(kSite, TableBill(), u"1"_qs)));
    else if (operation == u"queued"_qs)
        failed = bool(failureOf<FormatError>(station.service.printQueuedComanda(kSite, u"c1"_qs, {}, {}, u"1"_qs)));
    else
        failed = bool(failureOf<FormatError>(station.service.autoPrintNew(kSite)));
    QVERIFY(failed);
}

void TestPrintService::queuedComanda_data()
{
    QTest::addColumn<bool>("firstReachable");
    QTest::addColumn<bool>("secondReachable");
    QTest::addColumn<bool>("departments");  // false: only the receipt printer is set up
    QTest::addColumn<bool>("printed");
    QTest::newRow("one of two department printers unreachable") << false << true << true << true;
    QTest::newRow("both department printers unreachable") << false << false << true << false;
    QTest::newRow("no department printer: the receipt printer") << true << true << false << true;
}

void TestPrintService::queuedComanda()
{
    QFETCH(bool, firstReachable);
    QFETCH(bool, secondReachable);
    QFETCH(bool, departments);
    QFETCH(bool, printed);
    Station station;
    FakePrinter first, second;
    const quint16 firstPort = firstReachable ? first.port() : refusingPort();
    const quint16 secondPort = secondReachable ? second.port() : refusingPort();
    if (departments)
        station.printers(
            Json{{"departments",
                  {{"pizzeria", printerAt(firstPort)}, {"bar", disabledPrinter()}, {"cucina", printerAt(secondPort, 58)}}},
                 {"receipt", printerAt(first.port())}});
    else
        station.printers(Json{{"departments", {{"bar", disabledPrinter()}}}, {"receipt", printerAt(secondPort, 58)}});

    const QList<PrintLine> lines = {{u"2"_qs, u"Margherita"_qs, u"Maxi · Bufala"_qs, u"ben cotta"_qs},
                                    {u"1"_qs, u"Acqua"_qs, QString(), std::nullopt}};
    const bool answer =
        await(station.service.printQueuedComanda(kSite, u"ordine-7"_qs, u"tavolo vicino alla porta"_qs, lines, u"7"_qs));
    QCOMPARE(answer, printed);
    if (printed) {
        // The whole order, on paper of the printer that took it.
        QTRY_COMPARE(second.closedCount(), 1);
        const QByteArray expected = text(kBigCentre, "COMANDA") + text(kBoldCentre, "Tavolo 7 \xFA 21:30") + rule(32) +
            text(kBigLeft, "2x Margherita") + text(kPlain, "   Maxi \xFA Bufala") + text(kPlain, "   ben cotta") +
            text(kBigLeft, "1x Acqua") + rule(32) + text(kBoldLeft, "NOTA: tavolo vicino alla porta");
        QCOMPARE(second.connections().constFirst().bytes.toHex(' '), job(expected).toHex(' '));
        QCOMPARE_JSON(station.blob(u"printedLocalOrders"_qs), Json::array({"ordine-7"}));
    } else {
        QVERIFY(station.blob(u"printedLocalOrders"_qs).is_null());
    }
    QCOMPARE(first.connections().size(), 0);  // not the receipt printer while a department printer is usable
}

void TestPrintService::rememberedOrders_data()
{
    QTest::addColumn<Json>("stored");
    QTest::addColumn<Json>("remembered");
    Json full = Json::array();
    Json shifted = Json::array();
    for (int i = 1; i <= 200; ++i)
        full.push_back("c" + std::to_string(i));
    for (int i = 2; i <= 201; ++i)
        shifted.push_back("c" + std::to_string(i));
    QTest::newRow("the 201st pushes the oldest out") << full << shifted;
    QTest::newRow("nothing remembered yet") << Json() << Json::array({"c201"});
    QTest::newRow("repeats and entries that are not texts drop out")
        << Json::array({"a", 5, "b", "a", nullptr}) << Json::array({"a", "b", "c201"});
    QTest::newRow("printed again: goes last") << Json::array({"c201", "b"}) << Json::array({"b", "c201"});
    QTest::newRow("a blob that is not a list") << Json{{"c1", true}} << Json::array({"c201"});
}

void TestPrintService::rememberedOrders()
{
    QFETCH(Json, stored);
    QFETCH(Json, remembered);
    Station station;
    FakePrinter printer;
    station.printers(Json{{"departments", {{"cucina", printerAt(printer.port())}}}});
    if (!stored.is_null())
        await(station.store->putBlob(kSite, u"printedLocalOrders"_qs, stored));
    QVERIFY(await(station.service.printQueuedComanda(kSite, u"c201"_qs, {}, {{u"1"_qs, u"Acqua"_qs, {}, {}}}, u"2"_qs)));
    QCOMPARE_JSON(station.blob(u"printedLocalOrders"_qs), remembered);
}

void TestPrintService::queuedOrdersPrintedAtOnceAreBothRemembered()
{
    Station station;
    FakePrinter::Behaviour holding;
    holding.keepOpen = true;
    FakePrinter kitchen(holding), bar(holding);
    const QList<PrintLine> lines = {{u"1"_qs, u"Acqua"_qs, {}, {}}};
    // The first order reads a setup with the kitchen printer only; the setup then changes to the
    // bar printer only, which the second order reads: both print at once, on two printers.
    station.printers(Json{{"departments", {{"cucina", printerAt(kitchen.port())}}}});
    auto first = station.service.printQueuedComanda(kSite, u"ordine-1"_qs, std::nullopt, lines, u"4"_qs);
    auto changed = station.store->putBlob(kSite, u"printers"_qs, Json{{"departments", {{"bar", printerAt(bar.port())}}}});
    auto second = station.service.printQueuedComanda(kSite, u"ordine-2"_qs, std::nullopt, lines, u"5"_qs);
    // Both printers close in the same moment, so both orders are remembered at once.
    QTRY_VERIFY(kitchen.endedCount() == 1 && bar.endedCount() == 1);
    kitchen.closeOpenConnections();
    bar.closeOpenConnections();
    QVERIFY(await(std::move(first)));
    await(std::move(changed));
    QVERIFY(await(std::move(second)));
    const Json remembered = station.blob(u"printedLocalOrders"_qs);
    QCOMPARE(remembered.size(), 2u);
    for (const char *id : {"ordine-1", "ordine-2"})
        QVERIFY2(std::find(remembered.begin(), remembered.end(), id) != remembered.end(), id);
}

void TestPrintService::autoPrintPass_data()
{
    QTest::addColumn<bool>("departmentPrinter");  // else only the receipt printer is set up
    QTest::addColumn<Json>("printedOrders");
    QTest::addColumn<int>("printed");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("a new ticket: printed on its department and marked") << true << Json() << 1 << QStringList{u"t1"_qs};
    QTest::newRow("only the receipt printer: nothing printed") << false << Json() << 0 << QStringList();
    QTest::newRow("its order was printed here while queued: marked, not printed")
        << true << Json::array({"altro", "ordine-1"}) << 0 << QStringList{u"t1"_qs};
}

void TestPrintService::autoPrintPass()
{
    QFETCH(bool, departmentPrinter);
    QFETCH(Json, printedOrders);
    QFETCH(int, printed);
    QFETCH(QStringList, marked);
    Station station;
    FakePrinter printer;
    if (departmentPrinter)
        station.printers(Json{{"departments", {{"cucina", printerAt(printer.port())}}}});
    else
        station.printers(Json{{"receipt", printerAt(printer.port())}});
    if (!printedOrders.is_null())
        await(station.store->putBlob(kSite, u"printedLocalOrders"_qs, printedOrders));
    station.putTicket(ticketRow(u"t1"_qs, u"cucina"_qs));

    await(station.service.autoPrintNew(kSite));
    QCOMPARE(station.marks->marked, marked);
    QTRY_COMPARE(printer.closedCount(), printed);
    QCOMPARE(printer.connections().size(), printed);
    QCOMPARE(station.ticket(u"t1"_qs).contains("printedAt"), !marked.isEmpty());

    // A second pass finds nothing more to do.
    await(station.service.autoPrintNew(kSite));
    QCOMPARE(station.marks->marked, marked);
    QCOMPARE(printer.connections().size(), printed);
}

void TestPrintService::autoPrintFailedPrintReturnsToThePool()
{
    Station station;
    FakePrinter kitchen;
    // Tickets the pass leaves alone, and one it prints.
    Json preparing = ticketRow(u"preparing"_qs, u"cucina"_qs);
    preparing["status"] = "preparing";
    Json printed = ticketRow(u"printed"_qs, u"cucina"_qs);
    printed["printedAt"] = "2025-03-14T20:00:00Z";
    Json noStatus = ticketRow(u"no-status"_qs, u"cucina"_qs);
    noStatus.erase("status");
    for (const Json &row : {preparing, printed, noStatus, ticketRow(u"bar"_qs, u"bar"_qs),
                            ticketRow(u"pizzeria"_qs, u"pizzeria"_qs), ticketRow(u"t1"_qs, u"cucina"_qs)})
        station.putTicket(row);
    const Json pizzeria = disabledPrinter();

    // The kitchen printer is off: the ticket is neither printed nor marked...
    station.printers(Json{{"departments", {{"cucina", printerAt(refusingPort())}, {"pizzeria", pizzeria}}}});
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^Stampa automatica della comanda t1 non riuscita"_qs));
    await(station.service.autoPrintNew(kSite));
    QVERIFY(station.marks->marked.isEmpty());

    // ...and the next pass prints it once the printer answers.
    station.printers(Json{{"departments", {{"cucina", printerAt(kitchen.port())}, {"pizzeria", pizzeria}}}});
    await(station.service.autoPrintNew(kSite));
    QCOMPARE(station.marks->marked, QStringList{u"t1"_qs});
    QTRY_COMPARE(kitchen.closedCount(), 1);

    // A mark that fails returns the ticket too: the next pass prints it again and marks it.
    station.putTicket(ticketRow(u"t2"_qs, u"cucina"_qs));
    station.marks->failuresLeft = 1;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^Stampa automatica della comanda t2 non riuscita"_qs));
    await(station.service.autoPrintNew(kSite));
    await(station.service.autoPrintNew(kSite));
    QCOMPARE(station.marks->marked, (QStringList{u"t1"_qs, u"t2"_qs}));
    QTRY_COMPARE(kitchen.closedCount(), 3);
}

void TestPrintService::twoQuickChangesPrintOnce()
{
    Station station;
    FakePrinter kitchen;
    station.printers(Json{{"departments", {{"cucina", printerAt(kitchen.port())}}}});
    int passes = 0;
    const Subscription running = station.service.autoPrint(kSite).listen([&passes](AutoPrintPass) { ++passes; });
    QTRY_COMPARE(passes, 1);  // the first pass, at once: nothing to print

    // Two change events in a row: a pass each, one after the other; the ticket's mark is one
    // more change and one more pass.
    const Json ticket = ticketRow(u"t1"_qs, u"cucina"_qs);
    auto first = station.store->putRow(kSite, u"tickets"_qs, ticket);
    auto second = station.store->putRow(kSite, u"tickets"_qs, ticket);
    await(std::move(first));
    await(std::move(second));
    QTRY_COMPARE(passes, 4);
    QTRY_COMPARE(kitchen.closedCount(), 1);
    QCOMPARE(kitchen.connections().size(), 1);
    QCOMPARE(station.marks->marked, QStringList{u"t1"_qs});
}

void TestPrintService::failingPassIsLoggedAndTheNextChangePrints()
{
    Station station;
    FakePrinter kitchen;
    // The setup cannot be read: the first pass fails outside printing and marking.
    station.printers(Json{{"departments", {{"cucina", {{"enabled", true}, {"ip", "127.0.0.1"}, {"port", "x"}}}}}});
    station.putTicket(ticketRow(u"t1"_qs, u"cucina"_qs));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(u"^Stampa automatica \\(sito trattoria\\) interrotta: "_qs));
    int passes = 0;
    const Subscription running = station.service.autoPrint(kSite).listen([&passes](AutoPrintPass) { ++passes; });
    QTRY_COMPARE(passes, 1);
    QCOMPARE(kitchen.connections().size(), 0);

    // Mended setup, then the next change of the tickets runs a new pass that prints.
    station.printers(Json{{"departments", {{"cucina", printerAt(kitchen.port())}}}});
    station.putTicket(ticketRow(u"t2"_qs, u"cucina"_qs));
    QTRY_COMPARE(kitchen.closedCount(), 2);
    QTRY_COMPARE(station.marks->marked.size(), 2);
    QVERIFY(running.active());
}

void TestPrintService::jobsToOnePrinterTakeTurns()
{
    Station station;
    FakePrinter kitchen;
    station.printers(Json{{"departments", {{"cucina", printerAt(kitchen.port())}}}});
    std::vector<QCoro::Task<void>> tasks;
    for (const QString &id : {u"t1"_qs, u"t2"_qs})
        tasks.push_back(station.service.printTicket(kSite, Ticket::fromJson(ticketRow(id, u"cucina"_qs))));
    await(together(&tasks));
    QTRY_COMPARE(kitchen.closedCount(), 2);
    const auto &connections = kitchen.connections();
    QVERIFY2(
        connections.at(1).openedMs >= connections.at(0).endedMs,
        qPrintable(
            u"second opened at %1 ms, first ended at %2 ms"_qs.arg(connections.at(1).openedMs).arg(connections.at(0).endedMs)));
    QCOMPARE(connections.at(0).bytes, connections.at(1).bytes);
    QVERIFY(connections.at(1).bytes.endsWith(kCut));
}

void TestPrintService::printerThatKeepsItsSideOpen()
{
    Station station;
    const Ticket ticket = Ticket::fromJson(ticketRow(u"t1"_qs, u"cucina"_qs));

    // One ticket to a printer that closes at once: the transfer time.
    FakePrinter closing;
    station.printers(Json{{"departments", {{"cucina", printerAt(closing.port())}}}});
    QElapsedTimer clock;
    clock.start();
    await(station.service.printTicket(kSite, ticket));
    const qint64 transferMs = clock.elapsed();

    FakePrinter::Behaviour open;
    open.keepOpen = true;
    FakePrinter keeping(open);
    station.printers(Json{{"departments", {{"cucina", printerAt(keeping.port())}}}});
    std::vector<QCoro::Task<void>> tasks;
    clock.restart();
    for (int i = 0; i < 10; ++i)
        tasks.push_back(station.service.printTicket(kSite, ticket));
    await(together(&tasks));
    const qint64 elapsedMs = clock.elapsed();
    QVERIFY2(elapsedMs < 10 * (transferMs + 500),
             qPrintable(u"%1 ms for ten tickets, %2 ms for one transfer"_qs.arg(elapsedMs).arg(transferMs)));

    QTRY_COMPARE(keeping.endedCount(), 10);
    const auto &connections = keeping.connections();
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(connections.at(i).bytes, closing.connections().constFirst().bytes);  // whole, cut included
        if (i > 0)
            QVERIFY(connections.at(i).openedMs >= connections.at(i - 1).endedMs);
    }
}

QTEST_GUILESS_MAIN(TestPrintService)
#include "tst_print_service.moc"
