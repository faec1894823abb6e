// The bytes of print jobs: frame, code page, wrapping, rows, modes and raster pictures.

#include <QImage>
#include <QTest>

#include "printing/escpos.h"

using qv::EscPos;

namespace {

const QByteArray kNormal("\x1B\x21\x00", 3);
const QByteArray kLeft("\x1B\x61\x00", 3);
const QByteArray kCentre("\x1B\x61\x01", 3);

QByteArray modeByte(int n) { return QByteArray("\x1B\x21", 2) + char(n); }

// What EscPos::text sends around its lines.
QByteArray framedText(const QByteArray &mode, const QByteArray &alignment, const QList<QByteArray> &lines)
{
    QByteArray out = mode + alignment;
    for (const auto &line : lines)
        out += line + '\n';
    return out + kNormal + kLeft;
}

QByteArray repeated(char c, int count) { return QByteArray(count, c); }

QString letters(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

}  // namespace

class TestEscPos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paperWidths_data();
    void paperWidths();
    void frame_data();
    void frame();
    void encoding_data();
    void encoding();
    void wrapping_data();
    void wrapping();
    void rows_data();
    void rows();
    void modes_data();
    void modes();
    void rule_data();
    void rule();
    void rasterHeader();
    void rasterFromImage();
    void rasterKeepsTheJobFramed_data();
    void rasterKeepsTheJobFramed();
};

void TestEscPos::paperWidths_data()
{
    QTest::addColumn<int>("widthMm");
    QTest::addColumn<int>("columns");
    QTest::newRow("58 mm") << 58 << 32;
    QTest::newRow("80 mm") << 80 << 48;
    QTest::newRow("any other width reads as 80 mm") << 76 << 48;
}

void TestEscPos::paperWidths()
{
    QFETCH(int, widthMm);
    QFETCH(int, columns);
    QCOMPARE(EscPos::forPaperWidth(widthMm).columns(), columns);
}

void TestEscPos::frame_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("feedLines");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray init("\x1B\x40\x1B\x74\x13", 5);
    const QByteArray cut("\x1B\x64\x03\x1D\x56\x42\x00", 7);
    for (int columns : {32, 48}) {
        const QByteArray width = QByteArray::number(columns);
        QTest::newRow(width + ": init then cut") << columns << -1 << init + cut;
        QTest::newRow(width + ": one fed line") << columns << 1 << init + QByteArray("\x1B\x64\x01", 3) + cut;
        QTest::newRow(width + ": five fed lines") << columns << 5 << init + QByteArray("\x1B\x64\x05", 3) + cut;
    }
}

void TestEscPos::frame()
{
    QFETCH(int, columns);
    QFETCH(int, feedLines);
    QFETCH(QByteArray, expected);
    EscPos job(columns);
    job.init();
    if (feedLines >= 0)
        job.feed(feedLines);
    job.cut();
    QCOMPARE(job.build(), expected);
}

void TestEscPos::encoding_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    struct Case {
        const char *name;
        QString text;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {"ASCII", u"Tavolo 12: 2x Pizza!"_qs, "Tavolo 12: 2x Pizza!"},
        {"à", u"à"_qs, "\x85"},
        {"è", u"è"_qs, "\x8A"},
        {"é", u"é"_qs, "\x82"},
        {"ì", u"ì"_qs, "\x8D"},
        {"ò", u"ò"_qs, "\x95"},
        {"ù", u"ù"_qs, "\x97"},
        {"À", u"À"_qs, "\xB7"},
        {"È", u"È"_qs, "\xD4"},
        {"É", u"É"_qs, "\x90"},
        {"Ì", u"Ì"_qs, "\xDE"},
        {"Ò", u"Ò"_qs, "\xE3"},
        {"Ù", u"Ù"_qs, "\xEB"},
        {"ç", u"ç"_qs, "\x87"},
        {"ü", u"ü"_qs, "\x81"},
        {"ö", u"ö"_qs, "\x94"},
        {"ä", u"ä"_qs, "\x84"},
        {"°", u"°"_qs, "\xF8"},
        {"€", u"€"_qs, "\xD5"},
        {"middle dot", u"·"_qs, "\xFA"},
        {"vowels with blanks", u"à è é ì ò ù"_qs, "\x85\x20\x8A\x20\x82\x20\x8D\x20\x95\x20\x97"},
        {"amount with no-break space", u"10,00\u00A0€"_qs, "10,00 \xD5"},
        {"en and em dash", u"a\u2013b\u2014c"_qs, "a-b-c"},
        {"ellipsis is three stops", u"Attendere\u2026"_qs, "Attendere..."},
        {"single quotes", u"\u2018l\u2019\u201A"_qs, "'l''"},
        {"double quotes", u"\u201Cx\u201D\u201E"_qs, "\"x\"\""},
        {"bullet as middle dot", u"\u2022 nota"_qs, "\xFA nota"},
        {"Greek letter", u"α"_qs, "?"},
        {"emoji is one ?", u"ok 🍕!"_qs, "ok ?!"},
        {"lone high surrogate", QString(QChar(0xD83C)) + u"x"_qs, "?x"},
        {"lone low surrogate", QString(QChar(0xDF55)) + u"x"_qs, "?x"},
        {"other Latin-1 letter", u"ñ"_qs, "?"},
        // Text from outside must not reach the printer as commands.
        {"escape sequence", u"\x1B@\x1B!\x30Pizza"_qs, "?@?!0Pizza"},
        {"group separator cut", u"\x1DVB"_qs, "?VB"},
        {"tab", u"a\tb"_qs, "a?b"},
        {"NUL", QString(QChar(0)) + u"x"_qs, "?x"},
        {"DEL", u"a\x7F"_qs, "a?"},
        {"bell and carriage return", u"\x07x\ry"_qs, "?x?y"},
    };
    for (int columns : {32, 48}) {
        for (const auto &c : cases)
            QTest::newRow(QByteArray::number(columns) + ": " + c.name) << columns << c.text << c.bytes;
    }
}

void TestEscPos::encoding()
{
    QFETCH(int, columns);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(EscPos(columns).text(text).build(), framedText(kNormal, kLeft, {expected}));
}

void TestEscPos::wrapping_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("big");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    using Lines = QList<QByteArray>;

    const QString text32 = u"Spaghetti alla carbonara con pepe"_qs;  // 33 characters
    QTest::newRow("32: empty text is one empty line") << 32 << false << QString() << Lines{""};
    QTest::newRow("48: empty text is one empty line") << 48 << false << QString() << Lines{""};
    QTest::newRow("32: exactly the width stays whole") << 32 << false << letters(32) << Lines{letters(32).toLatin1()};
    QTest::newRow("48: exactly the width stays whole") << 48 << false << letters(48) << Lines{letters(48).toLatin1()};
    QTest::newRow("32: fitting text keeps its blanks") << 32 << false << u"  due   spazi  "_qs << Lines{"  due   spazi  "};
    QTest::newRow("32: one character over wraps at a word")
        << 32 << false << text32 << Lines{"Spaghetti alla carbonara con", "pepe"};
    QTest::newRow("48: same text fits") << 48 << false << text32 << Lines{text32.toLatin1()};
    QTest::newRow("32: runs of blanks survive inside a line")
        << 32 << false << u"Pizza  Margherita   doppia mozzarella"_qs << Lines{"Pizza  Margherita   doppia", "mozzarella"};
    QTest::newRow("32: blank after a full line is lost")
        << 32 << false << letters(32) + u"  bb"_qs << Lines{letters(32).toLatin1(), "bb"};
    QTest::newRow("32: blank before a wrapped word stays at the line's end")
        << 32 << false << letters(30) + u"  bb"_qs << Lines{letters(30).toLatin1() + " ", "bb"};
    QTest::newRow("48: leading blanks are lost on wrap")
        << 48 << false << u"  "_qs + letters(44) + u" fine"_qs << Lines{letters(44).toLatin1(), "fine"};
    QTest::newRow("32: over-long word keeps its first 32 letters") << 32 << false << letters(40) << Lines{letters(32).toLatin1()};
    QTest::newRow("48: over-long word keeps its first 48 letters") << 48 << false << letters(60) << Lines{letters(48).toLatin1()};
    QTest::newRow("32: over-long word between words")
        << 32 << false << u"al "_qs + letters(40) + u" fine"_qs << Lines{"al", letters(32).toLatin1(), "fine"};
    QTest::newRow("32: big text wraps at 16") << 32 << true << u"PRE-CONTO TAVOLO 12"_qs << Lines{"PRE-CONTO TAVOLO", "12"};
    QTest::newRow("48: big text wraps at 24")
        << 48 << true << u"PRE-CONTO DEL TAVOLO 12 SALA"_qs << Lines{"PRE-CONTO DEL TAVOLO 12", "SALA"};
    QTest::newRow("32: big text of 16 fits") << 32 << true << letters(16) << Lines{letters(16).toLatin1()};
    // A guest's note with its own line breaks: each part wraps on its own width.
    QTest::newRow("32: line breaks start new lines") << 32 << false << u"Senza glutine\nallergia alle noci e ai crostacei\n"_qs
                                                     << Lines{"Senza glutine", "allergia alle noci e ai", "crostacei", ""};
    QTest::newRow("48: Windows line breaks") << 48 << false << u"uno\r\ndue"_qs << Lines{"uno", "due"};
    QTest::newRow("32: width counted before the code page")
        << 32 << false << u"Caffè… macchiato e cornetto alla"_qs << Lines{"Caff\x8A... macchiato e cornetto alla"};
}

void TestEscPos::wrapping()
{
    QFETCH(int, columns);
    QFETCH(bool, big);
    QFETCH(QString, text);
    QFETCH(QList<QByteArray>, lines);
    const QByteArray job = EscPos(columns).text(text, {.big = big}).build();
    QCOMPARE(job, framedText(modeByte(big ? 0x30 : 0), kLeft, lines));
}

void TestEscPos::rows_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QList<QByteArray>>("lines");
    using Lines = QList<QByteArray>;
    const QString amount = u"12,00\u00A0€"_qs;  // 7 characters
    const QByteArray amountBytes = "12,00 \xD5";

    QTest::newRow("32: padded to the full width")
        << 32 << u"2x Pizza"_qs << amount << false << Lines{"2x Pizza" + repeated(' ', 17) + amountBytes};
    QTest::newRow("48: padded to the full width")
        << 48 << u"2x Pizza"_qs << amount << false << Lines{"2x Pizza" + repeated(' ', 33) + amountBytes};
    QTest::newRow("32: long left text is cut with ... and a blank")
        << 32 << letters(30) << amount << false << Lines{letters(21).toLatin1() + "... " + amountBytes};
    QTest::newRow("48: long left text is cut with ... and a blank")
        << 48 << letters(45) << amount << false << Lines{letters(37).toLatin1() + "... " + amountBytes};
    QTest::newRow("32: left text of room - 1 gets one blank")
        << 32 << letters(24) << amount << false << Lines{letters(24).toLatin1() + " " + amountBytes};
    QTest::newRow("48: left text of room - 1 gets one blank")
        << 48 << letters(40) << amount << false << Lines{letters(40).toLatin1() + " " + amountBytes};
    QTest::newRow("32: left text filling its room is cut")
        << 32 << letters(25) << amount << false << Lines{letters(21).toLatin1() + "... " + amountBytes};
    QTest::newRow("48: empty right text") << 48 << u"Coperto"_qs << QString() << false << Lines{"Coperto" + repeated(' ', 41)};
    QTest::newRow("32: bold total") << 32 << u"TOTALE"_qs << u"45,50\u00A0€"_qs << true
                                    << Lines{"TOTALE" + repeated(' ', 19) + "45,50 \xD5"};
    QTest::newRow("32: accented left text counts its letters")
        << 32 << u"1x Caffè"_qs << amount << false << Lines{"1x Caff\x8A" + repeated(' ', 17) + amountBytes};
    QTest::newRow("48: line breaks inside a row become blanks")
        << 48 << u"1x Pizza\nsenza olive"_qs << amount << false
        << Lines{"1x Pizza senza olive" + repeated(' ', 21) + amountBytes};
    QTest::newRow("32: control characters in a row")
        << 32 << u"1x \x1B@Pizza"_qs << amount << false << Lines{"1x ?@Pizza" + repeated(' ', 15) + amountBytes};
    // A right text that leaves no room for a cut left text.
    QTest::newRow("32: right text of columns - 3: left text on its own line")
        << 32 << u"Consegna"_qs << letters(29) << false << Lines{"Consegna", "   " + letters(29).toLatin1()};
    QTest::newRow("48: right text of columns: left text on its own line")
        << 48 << u"Consegna"_qs << letters(48) << false << Lines{"Consegna", letters(48).toLatin1()};
    QTest::newRow("32: right text wider than the paper is cut")
        << 32 << u"Consegna"_qs << letters(40) << false << Lines{"Consegna", letters(29).toLatin1() + "..."};
    QTest::newRow("48: empty left and right text wider than the paper")
        << 48 << QString() << letters(50) << false << Lines{letters(45).toLatin1() + "..."};
    QTest::newRow("32: short left text still fits beside a wide right text")
        << 32 << u"A"_qs << letters(29) << false << Lines{"A  " + letters(29).toLatin1()};
    QTest::newRow("32: long left text on its own lines, wrapped")
        << 32 << u"Via Garibaldi 12, scala B, citofono Rossi"_qs << letters(30) << true
        << Lines{"Via Garibaldi 12, scala B,", "citofono Rossi", "  " + letters(30).toLatin1()};
    // Paper too narrow for "...": the right text is cut to the width, never to a negative length.
    QTest::newRow("3: right text wider than a tiny paper")
        << 3 << u"ab"_qs << letters(5) << false << Lines{"ab", letters(3).toLatin1()};
    QTest::newRow("2: right text wider than a tiny paper")
        << 2 << QString() << letters(4) << false << Lines{letters(2).toLatin1()};
}

void TestEscPos::rows()
{
    QFETCH(int, columns);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, bold);
    QFETCH(QList<QByteArray>, lines);
    QByteArray expected = modeByte(bold ? 8 : 0);
    for (const auto &line : lines) {
        QVERIFY2(line.size() <= columns, line.constData());
        expected += line + '\n';
    }
    expected += kNormal;
    QCOMPARE(EscPos(columns).row(left, right, {.bold = bold}).build(), expected);
}

void TestEscPos::modes_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("big");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray ciao = "Ciao\n";
    for (int columns : {32, 48}) {
        const QByteArray w = QByteArray::number(columns) + ": ";
        QTest::newRow(w + "plain") << columns << false << false << false << kNormal + kLeft + ciao + kNormal + kLeft;
        QTest::newRow(w + "bold centred") << columns << true << false << true
                                          << QByteArray("\x1B\x21\x08\x1B\x61\x01\x43\x69\x61\x6F\x0A\x1B\x21\x00\x1B\x61\x00",
                                                        17);
        QTest::newRow(w + "big") << columns << false << true << false << modeByte(0x30) + kLeft + ciao + kNormal + kLeft;
        QTest::newRow(w + "big bold centred")
            << columns << true << true << true << modeByte(0x38) + kCentre + ciao + kNormal + kLeft;
    }
}

void TestEscPos::modes()
{
    QFETCH(int, columns);
    QFETCH(bool, bold);
    QFETCH(bool, big);
    QFETCH(bool, center);
    QFETCH(QByteArray, expected);
    QCOMPARE(EscPos(columns).text(u"Ciao"_qs, {.bold = bold, .big = big, .center = center}).build(), expected);
}

void TestEscPos::rule_data()
{
    QTest::addColumn<int>("columns");
    QTest::newRow("32") << 32;
    QTest::newRow("48") << 48;
}

void TestEscPos::rule()
{
    QFETCH(int, columns);
    QCOMPARE(EscPos(columns).hr().build(), framedText(kNormal, kLeft, {repeated('-', columns)}));
}

void TestEscPos::rasterHeader()
{
    const QByteArray raster(4800, '\x5A');
    const QByteArray job = EscPos(48).image(raster, 48, 100).build();
    QCOMPARE(job, kCentre + QByteArray("\x1D\x76\x30\x00\x30\x00\x64\x00", 8) + raster + kLeft);
}

void TestEscPos::rasterFromImage()
{
    // One row per rule: 10 pixels wide, so two bytes per row and the last 6 bits unused.
    QImage image(10, 3, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    const QList<QColor> row0 = {
        QColor(0, 0, 0, 255),        // black
        QColor(255, 255, 255, 255),  // white
        QColor(0, 0, 0, 128),        // half transparent: not above 128
        QColor(0, 0, 0, 129),        // just opaque enough
        QColor(159, 159, 159),       // luma 159: dark
        QColor(160, 160, 160),       // luma 160: light
        QColor(0, 0, 0, 0),          // transparent
        QColor(255, 0, 0),           // red, luma 76
        QColor(255, 255, 0),         // yellow, luma 225
        QColor(0, 0, 255),           // blue, luma 29 (second byte, first bit)
    };
    for (int x = 0; x < row0.size(); ++x)
        image.setPixelColor(x, 0, row0[x]);
    image.setPixelColor(7, 1, Qt::black);
    image.setPixelColor(8, 1, Qt::black);
    for (int x = 0; x < 10; ++x)
        image.setPixelColor(x, 2, Qt::black);

    const auto raster = qv::rasterFromImage(image);
    QVERIFY(raster);
    QCOMPARE(raster->bytesPerRow, 2);
    QCOMPARE(raster->rows, 3);
    QCOMPARE(raster->bits, QByteArray("\x99\x40\x01\x80\xFF\xC0", 6));

    // The same picture with premultiplied alpha reads the same.
    const auto premultiplied = qv::rasterFromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QVERIFY(premultiplied);
    QCOMPARE(premultiplied->bits, raster->bits);

    QCOMPARE(EscPos(32).image(*raster).build(),
             kCentre + QByteArray("\x1D\x76\x30\x00\x02\x00\x03\x00", 8) + raster->bits + kLeft);
    QVERIFY(!qv::rasterFromImage(QImage()));
}

void TestEscPos::rasterKeepsTheJobFramed_data()
{
    QTest::addColumn<QByteArray>("raster");
    QTest::addColumn<int>("bytesPerRow");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray header("\x1D\x76\x30\x00", 4);
    QTest::newRow("short raster: only whole rows")
        << QByteArray(7, '\x01') << 2 << 5
        << kCentre + header + QByteArray("\x02\x00\x03\x00", 4) + QByteArray(6, '\x01') + kLeft;
    QTest::newRow("no whole row: nothing") << QByteArray(1, '\x01') << 2 << 5 << QByteArray();
    QTest::newRow("no rows") << QByteArray() << 48 << 0 << QByteArray();
    QTest::newRow("zero width") << QByteArray(4, '\x01') << 0 << 4 << QByteArray();
    QTest::newRow("taller than one command") << QByteArray(65537, '\x7E') << 1 << 65537
                                             << kCentre + header + QByteArray("\x01\x00\xFF\xFF", 4) + QByteArray(65535, '\x7E') +
            header + QByteArray("\x01\x00\x02\x00", 4) + QByteArray(2, '\x7E') + kLeft;
}

void TestEscPos::rasterKeepsTheJobFramed()
{
    QFETCH(QByteArray, raster);
    QFETCH(int, bytesPerRow);
    QFETCH(int, rows);
    QFETCH(QByteArray, expected);
    const QByteArray cut("\x1B\x64\x03\x1D\x56\x42\x00", 7);
    QCOMPARE(EscPos(48).image(raster, bytesPerRow, rows).cut().build(), expected + cut);
}

QTEST_GUILESS_MAIN(TestEscPos)
#include "tst_escpos.moc"
