// The machine's LAN address and the probing of a /24 network. Only loopback is ever probed:
// every scan here gets a 127.0.0.x base address injected.

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

#include "await.h"
#include "black_hole.h"
#include "loopback_listeners.h"
#include "net/lan_scan.h"

namespace {

using Addresses = QList<QHostAddress>;

qv::ScanBase baseAt(QString address)
{
    return [address] { return std::optional<QString>(address); };
}

}  // namespace

class TestLanScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstLanAddress_data();
    void firstLanAddress();
    void scanFindsOpenHostsSortedAsText_data();
    void scanFindsOpenHostsSortedAsText();
    void scanOfSilentHostsTakesEightRounds();
    void scanWithoutUsableBaseProbesNothing_data();
    void scanWithoutUsableBaseProbesNothing();
};

void TestLanScan::firstLanAddress_data()
{
    QTest::addColumn<Addresses>("addresses");
    QTest::addColumn<QString>("expected");  // empty: none
    const QHostAddress ipv6(u"fe80::1"_qs);
    QTest::newRow("nothing listed") << Addresses{} << QString();
    QTest::newRow("only loopback and link-local")
        << Addresses{QHostAddress::LocalHost, QHostAddress(u"169.254.7.9"_qs), ipv6} << QString();
    QTest::newRow("loopback and link-local are skipped")
        << Addresses{QHostAddress::LocalHost, QHostAddress(u"169.254.0.1"_qs), QHostAddress(u"192.168.1.37"_qs)}
        << u"192.168.1.37"_qs;
    QTest::newRow("the first qualifying address in system order")
        << Addresses{QHostAddress(u"10.0.0.5"_qs), QHostAddress(u"192.168.1.37"_qs)} << u"10.0.0.5"_qs;
    QTest::newRow("the whole of 127/8 is loopback")
        << Addresses{QHostAddress(u"127.1.2.3"_qs), QHostAddress(u"172.16.0.4"_qs)} << u"172.16.0.4"_qs;
    QTest::newRow("IPv6 is never the answer") << Addresses{ipv6, QHostAddress(u"2001:db8::5"_qs)} << QString();
    QTest::newRow("link-local edge addresses")
        << Addresses{QHostAddress(u"169.254.255.255"_qs), QHostAddress(u"169.253.1.1"_qs)} << u"169.253.1.1"_qs;
}

void TestLanScan::firstLanAddress()
{
    QFETCH(Addresses, addresses);
    QFETCH(QString, expected);
    const auto address = qv::firstLanIPv4(addresses);
    QCOMPARE(address.value_or(QString()), expected);
    const auto source = [addresses] { return addresses; };
    QCOMPARE(qv::test::await(qv::localIPv4(source)).value_or(QString()), expected);
}

void TestLanScan::scanFindsOpenHostsSortedAsText_data()
{
    QTest::addColumn<QString>("base");
    QTest::newRow("base .1") << u"127.0.0.1"_qs;
    QTest::newRow("base .200, itself among the open hosts") << u"127.0.0.200"_qs;
}

void TestLanScan::scanFindsOpenHostsSortedAsText()
{
    QFETCH(QString, base);
    // .0 and .255 are outside the probed hosts 1 to 254.
    LoopbackListeners open({9, 10, 2, 200, 254, 33, 0, 255});
    QVERIFY(open.ok());
    const QStringList found = qv::test::await(qv::scanLanPort(open.port(), baseAt(base)));
    QCOMPARE(found,
             (QStringList{u"127.0.0.10"_qs, u"127.0.0.2"_qs, u"127.0.0.200"_qs, u"127.0.0.254"_qs, u"127.0.0.33"_qs,
                          u"127.0.0.9"_qs}));
}

void TestLanScan::scanOfSilentHostsTakesEightRounds()
{
    // One host that never answers in each batch of 32: every round waits out its 400 ms.
    QList<int> silentHosts;
    for (int host = 5; host <= 254; host += 32)
        silentHosts << host;
    LoopbackListeners open({50}, silentHosts);
    QVERIFY(open.ok());
    std::vector<std::unique_ptr<BlackHole>> silent;
    for (int host : silentHosts) {
        silent.push_back(std::make_unique<BlackHole>(loopbackHost(host), open.port()));
        QVERIFY(silent.back()->isValid());
    }
    QCOMPARE(silent.size(), std::size_t(8));
    QElapsedTimer clock;
    clock.start();
    const QStringList found = qv::test::await(qv::scanLanPort(open.port(), baseAt(u"127.0.0.1"_qs)));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(found, QStringList{u"127.0.0.50"_qs});
    // Eight rounds one after the other, none longer than its probe limit.
    QVERIFY2(elapsed >= 8 * 390 && elapsed < 3800, QByteArray::number(elapsed));
}

void TestLanScan::scanWithoutUsableBaseProbesNothing_data()
{
    QTest::addColumn<qv::ScanBase>("base");
    // Should the filter ever let one of these through, the scan probes loopback instead of
    // 169.254.7.x, and the listeners there notice.
    QTest::newRow("only loopback and link-local addresses") << qv::ScanBase([] {
        const Addresses noLan = {QHostAddress::LocalHost, QHostAddress(u"169.254.7.9"_qs)};
        return qv::firstLanIPv4(noLan) ? std::optional<QString>(u"127.0.0.1"_qs) : std::nullopt;
    });
    QTest::newRow("not four parts") << baseAt(u"127.0.1"_qs);
    QTest::newRow("a name, not an address") << baseAt(u"printer.local.lan"_qs);
    QTest::newRow("four parts, not numbers") << baseAt(u"a.b.c.d"_qs);
    QTest::newRow("empty") << baseAt(QString());
}

void TestLanScan::scanWithoutUsableBaseProbesNothing()
{
    QFETCH(qv::ScanBase, base);
    LoopbackListeners open({1, 2});
    QVERIFY(open.ok());
    QElapsedTimer clock;
    clock.start();
    const QStringList found = qv::test::await(qv::scanLanPort(open.port(), base));
    QVERIFY(found.isEmpty());
    QVERIFY2(clock.elapsed() < 100, QByteArray::number(clock.elapsed()));
    QCOMPARE(open.accepted(), 0);
}

QTEST_GUILESS_MAIN(TestLanScan)
#include "tst_lan_scan.moc"
