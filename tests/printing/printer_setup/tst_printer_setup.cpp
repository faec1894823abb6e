// The stored form of a station's printer setup: defaults, the read rules of each field, the
// key order written, and values of the wrong type.

#include <QTest>

#include <cmath>
#include <limits>

#include "json_compare.h"
#include "printing/printer_setup.h"

using qv::Json;
using qv::PrinterProfile;
using qv::PrintersSetup;

Q_DECLARE_METATYPE(Json)

class TestPrinterSetup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void profileFields_data();
    void profileFields();
    void wrongTypesFailTheWholeRead_data();
    void wrongTypesFailTheWholeRead();
    void setupThatIsNotAnObjectReadsAsDefault_data();
    void setupThatIsNotAnObjectReadsAsDefault();
    void writtenInKeyOrderAndReadBack();
    void copiesChangeOnlyWhatIsGiven();
    void usableNeedsEnabledAndAnAddress_data();
    void usableNeedsEnabledAndAnAddress();
};

void TestPrinterSetup::profileFields_data()
{
    QTest::addColumn<Json>("stored");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<int>("copies");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("empty object: defaults") << Json::object() << 9100 << 80 << 1;
    QTest::newRow("nulls: defaults") << Json{{"port", nullptr}, {"widthMm", nullptr}, {"copies", nullptr}} << 9100 << 80 << 1;
    QTest::newRow("as stored") << Json{{"port", 515}, {"widthMm", 58}, {"copies", 2}} << 515 << 58 << 2;
    QTest::newRow("copies 7 reads as 3") << Json{{"copies", 7}} << 9100 << 80 << 3;
    QTest::newRow("copies 0 reads as 1") << Json{{"copies", 0}} << 9100 << 80 << 1;
    QTest::newRow("copies 2.9 truncated") << Json{{"copies", 2.9}} << 9100 << 80 << 2;
    QTest::newRow("copies 1e300 reads as 3") << Json{{"copies", 1e300}} << 9100 << 80 << 3;
    QTest::newRow("copies nan reads as 1") << Json{{"copies", nan}} << 9100 << 80 << 1;
    QTest::newRow("width 57 reads as 80") << Json{{"widthMm", 57}} << 9100 << 80 << 1;
    QTest::newRow("width 100 reads as 80") << Json{{"widthMm", 100}} << 9100 << 80 << 1;
    QTest::newRow("width 58.7 truncated to 58") << Json{{"widthMm", 58.7}} << 9100 << 58 << 1;
    QTest::newRow("port 9100.9 truncated") << Json{{"port", 9100.9}} << 9100 << 80 << 1;
    QTest::newRow("port 65535 kept") << Json{{"port", 65535}} << 65535 << 80 << 1;
    QTest::newRow("port 1 kept") << Json{{"port", 1}} << 1 << 80 << 1;
    QTest::newRow("port 0 reads as 9100") << Json{{"port", 0}} << 9100 << 80 << 1;
    QTest::newRow("port -1 reads as 9100") << Json{{"port", -1}} << 9100 << 80 << 1;
    QTest::newRow("port 65536 reads as 9100") << Json{{"port", 65536}} << 9100 << 80 << 1;
    QTest::newRow("port 1e300 reads as 9100") << Json{{"port", 1e300}} << 9100 << 80 << 1;
    QTest::newRow("port inf reads as 9100") << Json{{"port", inf}} << 9100 << 80 << 1;
    QTest::newRow("port -inf reads as 9100") << Json{{"port", -inf}} << 9100 << 80 << 1;
    QTest::newRow("port nan reads as 9100") << Json{{"port", nan}} << 9100 << 80 << 1;
    QTest::newRow("port beyond 64 bits reads as 9100") << Json{{"port", 18446744073709551615ull}} << 9100 << 80 << 1;
}

void TestPrinterSetup::profileFields()
{
    QFETCH(Json, stored);
    QFETCH(int, port);
    QFETCH(int, widthMm);
    QFETCH(int, copies);
    const PrinterProfile profile = PrinterProfile::fromJson(stored);
    QCOMPARE(profile.port(), port);
    QCOMPARE(profile.widthMm(), widthMm);
    QCOMPARE(profile.copies(), copies);
    QCOMPARE(profile.enabled(), false);
    QCOMPARE(profile.ip(), QString());
}

void TestPrinterSetup::wrongTypesFailTheWholeRead_data()
{
    QTest::addColumn<Json>("stored");
    const Json good = {{"enabled", true}, {"ip", "10.0.0.5"}};
    QTest::newRow("port as text") << Json{{"receipt", {{"port", "9100"}}}};
    QTest::newRow("enabled as a number") << Json{{"receipt", {{"enabled", 1}}}};
    QTest::newRow("ip as a number") << Json{{"receipt", {{"ip", 10}}}};
    QTest::newRow("copies as a flag") << Json{{"receipt", {{"copies", true}}}};
    QTest::newRow("department entry not an object") << Json{{"departments", {{"cucina", good}, {"bar", "10.0.0.6"}}}};
    QTest::newRow("department entry null") << Json{{"departments", {{"bar", nullptr}}}};
    QTest::newRow("departments as a list") << Json{{"departments", Json::array({good})}};
    QTest::newRow("receipt as a list") << Json{{"receipt", Json::array()}};
    QTest::newRow("header as a number") << Json{{"header", 3}};
    QTest::newRow("logo as an object") << Json{{"logoB64", Json::object()}};
}

void TestPrinterSetup::wrongTypesFailTheWholeRead()
{
    QFETCH(Json, stored);
    QVERIFY_THROWS_EXCEPTION(qv::FormatError, PrintersSetup::fromJson(stored));
}

void TestPrinterSetup::setupThatIsNotAnObjectReadsAsDefault_data()
{
    QTest::addColumn<Json>("stored");
    QTest::newRow("missing blob") << Json();
    QTest::newRow("a list") << Json::array({1, 2});
    QTest::newRow("a text") << Json("stampanti");
    QTest::newRow("empty object") << Json::object();
    QTest::newRow("null members") << Json{
        {"departments", nullptr}, {"receipt", nullptr}, {"header", nullptr}, {"logoB64", nullptr}};
}

void TestPrinterSetup::setupThatIsNotAnObjectReadsAsDefault()
{
    QFETCH(Json, stored);
    const PrintersSetup setup = PrintersSetup::fromJson(stored);
    QCOMPARE(setup, PrintersSetup());
    QVERIFY(setup.departments().isEmpty());
    QCOMPARE(setup.receipt(), PrinterProfile());
    QCOMPARE(setup.header(), QString());
    QVERIFY(!setup.logoB64());
    QVERIFY(!setup.anyDepartmentUsable());
}

void TestPrinterSetup::writtenInKeyOrderAndReadBack()
{
    const PrintersSetup setup({{u"pizzeria"_qs, PrinterProfile(true, u"10.0.0.7"_qs, 9100, 58, 2)},
                               {u"bar"_qs, PrinterProfile(false, u"10.0.0.8"_qs)},
                               {QString(), PrinterProfile(true, u"cucina.local"_qs, 515)}},
                              PrinterProfile(true, u"10.0.0.9"_qs, 9100, 80, 1), u"Trattoria\nVia Roma 1"_qs, u"iVBORw0KGgo="_qs);
    const Json written = setup.toJson();
    QCOMPARE_JSON(written, qv::parseJson(R"({
        "departments": {
            "pizzeria": {"enabled": true, "ip": "10.0.0.7", "port": 9100, "widthMm": 58, "copies": 2},
            "bar": {"enabled": false, "ip": "10.0.0.8", "port": 9100, "widthMm": 80, "copies": 1},
            "": {"enabled": true, "ip": "cucina.local", "port": 515, "widthMm": 80, "copies": 1}
        },
        "receipt": {"enabled": true, "ip": "10.0.0.9", "port": 9100, "widthMm": 80, "copies": 1},
        "header": "Trattoria\nVia Roma 1",
        "logoB64": "iVBORw0KGgo="
    })"));
    const PrintersSetup read = PrintersSetup::fromJson(qv::parseJson(qv::dumpJson(written)));
    QCOMPARE(read, setup);
    // The map keeps its stored order: queued orders print department by department in it.
    QCOMPARE(read.departments().at(0).first, u"pizzeria"_qs);
    QCOMPARE(read.departments().at(2).first, QString());
    QVERIFY(read.anyDepartmentUsable());

    // Without a logo the key is not written at all.
    const Json withoutLogo = setup.copyWith({}, {}, {}, [] { return std::optional<QString>(); }).toJson();
    QVERIFY(!withoutLogo.contains("logoB64"));
    QCOMPARE(withoutLogo.size(), 3u);
}

void TestPrinterSetup::copiesChangeOnlyWhatIsGiven()
{
    const PrinterProfile profile(true, u"10.0.0.5"_qs, 9101, 58, 3);
    QCOMPARE(profile.copyWith(false), PrinterProfile(false, u"10.0.0.5"_qs, 9101, 58, 3));
    QCOMPARE(profile.copyWith(true, u"10.0.0.6"_qs, {}, 80), PrinterProfile(true, u"10.0.0.6"_qs, 9101, 80, 3));

    const PrintersSetup setup({{u"bar"_qs, profile}}, PrinterProfile(), u"Intestazione"_qs, u"bG9nbw=="_qs);
    const PrintersSetup header = setup.copyWith({}, {}, u"Nuova"_qs);
    QCOMPARE(header.header(), u"Nuova"_qs);
    QCOMPARE(header.logoB64(), std::optional<QString>(u"bG9nbw=="_qs));
    QCOMPARE(header.departments(), setup.departments());
    const PrintersSetup noLogo = setup.copyWith({}, {}, {}, [] { return std::optional<QString>(); });
    QVERIFY(!noLogo.logoB64());
    QCOMPARE(noLogo.header(), u"Intestazione"_qs);
}

void TestPrinterSetup::usableNeedsEnabledAndAnAddress_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("usable");
    QTest::newRow("enabled with an address") << true << u"10.0.0.5"_qs << true;
    QTest::newRow("disabled") << false << u"10.0.0.5"_qs << false;
    QTest::newRow("enabled without an address") << true << QString() << false;
}

void TestPrinterSetup::usableNeedsEnabledAndAnAddress()
{
    QFETCH(bool, enabled);
    QFETCH(QString, ip);
    QFETCH(bool, usable);
    QCOMPARE(PrinterProfile(enabled, ip).usable(), usable);
    const PrintersSetup setup({{u"bar"_qs, PrinterProfile(enabled, ip)}}, PrinterProfile(true, u"10.0.0.9"_qs));
    QCOMPARE(setup.anyDepartmentUsable(), usable);  // the receipt printer does not count
}

QTEST_GUILESS_MAIN(TestPrinterSetup)
#include "tst_printer_setup.moc"
