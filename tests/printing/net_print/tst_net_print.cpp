// Sending jobs to a fake printer on 127.0.0.1: whole jobs per connection, and failures that
// reach the caller in time.

#include <QElapsedTimer>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <optional>

#include "await.h"
#include "black_hole.h"
#include "fake_printer.h"
#include "printing/escpos.h"
#include "printing/net_print.h"

using qv::PrinterConnectionError;
using Kind = PrinterConnectionError::Kind;

namespace {

const QByteArray kCut("\x1B\x64\x03\x1D\x56\x42\x00", 7);

QByteArray ticket()
{
    qv::EscPos job(48);
    job.init().text(u"COMANDA"_qs, {.big = true, .center = true}).text(u"Tavolo 7 · 20:41"_qs, {.bold = true}).hr();
    for (int i = 1; i <= 12; ++i)
        job.row(QString::number(i) + u"x Pizza Margherita"_qs, u"8,50\u00A0€"_qs);
    return job.cut().build();
}

// Far more than the system's socket buffers hold, so the end of the job is still on its way
// when the last byte leaves the program.
QByteArray largeJob()
{
    qv::EscPos job(48);
    job.init().image(QByteArray(64 * 32768, '\x55'), 64, 32768).text(u"FINE"_qs);
    return job.cut().build();
}

// The printer failure as a value; any other failure still throws.
QCoro::Task<std::optional<PrinterConnectionError>> failureOf(QCoro::Task<void> print)
{
    try {
        co_await std::move(print);
    } catch (const PrinterConnectionError &error) {
        co_return error;
    }
    co_return std::nullopt;
}

std::optional<PrinterConnectionError> printFailure(const QString &host, int port, const QByteArray &job)
{
    return qv::test::await(failureOf(qv::netPrint(host, port, job)));
}

}  // namespace

class TestNetPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneConnectionPerCopy_data();
    void oneConnectionPerCopy();
    void printerThatTalksBackGetsTheWholeJob_data();
    void printerThatTalksBackGetsTheWholeJob();
    void refusedPortFailsAtOnce();
    void invalidAddressFailsWithoutConnecting_data();
    void invalidAddressFailsWithoutConnecting();
    void droppedConnectionIsAFailure_data();
    void droppedConnectionIsAFailure();
    void silentHostFailsAfterFourSeconds();
};

void TestNetPrint::oneConnectionPerCopy_data()
{
    QTest::addColumn<int>("copies");
    QTest::newRow("one copy") << 1;
    QTest::newRow("three copies") << 3;
}

void TestNetPrint::oneConnectionPerCopy()
{
    QFETCH(int, copies);
    FakePrinter printer;
    QVERIFY(printer.isListening());
    const QByteArray job = ticket();
    for (int i = 0; i < copies; ++i)
        QVERIFY(!printFailure(u"127.0.0.1"_qs, printer.port(), job));
    QTRY_COMPARE(printer.closedCount(), copies);
    QCOMPARE(printer.connections().size(), copies);
    for (const auto &connection : printer.connections())
        QCOMPARE(connection.bytes, job);
}

void TestNetPrint::printerThatTalksBackGetsTheWholeJob_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("holdReadingMs");
    QTest::addColumn<bool>("large");
    const QByteArray status("\x14\x00\x00\x0F", 4);
    QTest::newRow("status on connect, ticket") << status << 0 << false;
    QTest::newRow("status on connect, large job") << status << 0 << true;
    QTest::newRow("status and a busy printer, large job") << status << 300 << true;
    QTest::newRow("busy printer, no status, large job") << QByteArray() << 300 << true;
}

void TestNetPrint::printerThatTalksBackGetsTheWholeJob()
{
    QFETCH(QByteArray, status);
    QFETCH(int, holdReadingMs);
    QFETCH(bool, large);
    FakePrinter printer({.status = status, .holdReadingMs = holdReadingMs});
    QVERIFY(printer.isListening());
    const QByteArray job = large ? largeJob() : ticket();
    QVERIFY(!printFailure(u"127.0.0.1"_qs, printer.port(), job));
    QTRY_COMPARE(printer.closedCount(), 1);
    const QByteArray received = printer.connections().constFirst().bytes;
    QCOMPARE(received.size(), job.size());
    QVERIFY(received == job);
    QVERIFY(received.endsWith(kCut));
}

void TestNetPrint::refusedPortFailsAtOnce()
{
    QElapsedTimer clock;
    clock.start();
    const auto failure = printFailure(u"127.0.0.1"_qs, refusingPort(), ticket());
    QVERIFY(failure);
    QCOMPARE(failure->kind(), Kind::Refused);
    QVERIFY2(clock.elapsed() < 1000, QByteArray::number(clock.elapsed()));
}

void TestNetPrint::invalidAddressFailsWithoutConnecting_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("no host") << QString() << 9100;
    QTest::newRow("blank host") << u"  "_qs << 9100;
    QTest::newRow("port 0") << u"127.0.0.1"_qs << 0;
    QTest::newRow("port out of range") << u"127.0.0.1"_qs << 70000;
}

void TestNetPrint::invalidAddressFailsWithoutConnecting()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    const auto failure = printFailure(host, port, ticket());
    QVERIFY(failure);
    QCOMPARE(failure->kind(), Kind::Other);
}

void TestNetPrint::droppedConnectionIsAFailure_data()
{
    QTest::addColumn<int>("resetAfterMs");
    QTest::addColumn<bool>("large");
    QTest::newRow("reset at once, during the job") << 0 << true;
    // The whole ticket is with the system already; the printer drops it unread.
    QTest::newRow("reset after the job was handed over") << 200 << false;
}

void TestNetPrint::droppedConnectionIsAFailure()
{
    QFETCH(int, resetAfterMs);
    QFETCH(bool, large);
    FakePrinter::Behaviour dropping;
    dropping.resetAfterMs = resetAfterMs;
    FakePrinter printer(dropping);
    QVERIFY(printer.isListening());
    const auto failure = printFailure(u"127.0.0.1"_qs, printer.port(), large ? largeJob() : ticket());
    QVERIFY(failure);
    QCOMPARE(failure->kind(), Kind::Write);
}

void TestNetPrint::silentHostFailsAfterFourSeconds()
{
    BlackHole silent(QHostAddress::LocalHost);
    QVERIFY(silent.isValid());
    QElapsedTimer clock;
    clock.start();
    const auto failure = printFailure(u"127.0.0.1"_qs, silent.port(), ticket());
    const qint64 elapsed = clock.elapsed();
    QVERIFY(failure);
    QCOMPARE(failure->kind(), Kind::ConnectTimeout);
    QVERIFY2(elapsed >= 3900 && elapsed < 5000, QByteArray::number(elapsed));
}

QTEST_GUILESS_MAIN(TestNetPrint)
#include "tst_net_print.moc"
