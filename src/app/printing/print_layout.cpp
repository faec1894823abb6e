#include "printing/print_layout.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringBuilder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/format.h"
#include "models/tavoli.h"

namespace qv::print_layout {

namespace {

constexpr int kLogoDots58mm = 384;
constexpr int kLogoDots = 512;

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

const QString kIndent = QStringLiteral("   ");

}  // namespace

QString time(const QDateTime &at)
{
    const QTime t = at.time();
    return twoDigits(t.hour()) % u':' % twoDigits(t.minute());
}

QString dateTime(const QDateTime &at)
{
    const QDate d = at.date();
    return twoDigits(d.day()) % u'/' % twoDigits(d.month()) % u'/' % QString::number(d.year()) % u' ' % time(at);
}

QString qty(double quantity)
{
    if (quantity == 0)
        return QStringLiteral("0");  // never "-0"
    // The shortest text that reads back as the same number, never in exponent form.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, quantity, std::chars_format::fixed);
    if (written.ec != std::errc())
        return QString::number(quantity);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

void comandaBody(EscPos &job, const Comanda &comanda)
{
    job.text(comanda.title, {.big = true, .center = true});
    job.text(comanda.source % u" · " % time(comanda.time), {.bold = true, .center = true});
    job.hr();
    for (const PrintLine &line : comanda.lines) {
        job.text(line.qty % u"x " % line.name, {.big = true});
        if (line.extra && !line.extra->isEmpty())
            job.text(kIndent % *line.extra);
        if (line.note && !line.note->isEmpty())
            job.text(kIndent % *line.note);
    }
    if (comanda.note && !comanda.note->isEmpty()) {
        job.hr();
        job.text(u"NOTA: " % *comanda.note, {.bold = true});
    }
}

namespace {

// The picture scaled down to `width` x `height` dots and rastered in one go: each dot averages
// the pixels it covers (colour weighted by opacity), then the threshold of rasterFromImage
// applies. Much quicker than a smooth QImage::scaled, which would be thrown away at once.
EscPosRaster scaledRaster(const QImage &picture, int width, int height)
{
    const bool opaque = picture.format() == QImage::Format_RGB32;
    const QImage pixels =
        opaque || picture.format() == QImage::Format_ARGB32 ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    const int sourceWidth = pixels.width();
    const int sourceHeight = pixels.height();
    // The dot each source column falls in, and how many columns each dot covers.
    std::vector<int> dotOf(sourceWidth);
    std::vector<quint32> columns(width, 0);
    for (int sx = 0; sx < sourceWidth; ++sx) {
        dotOf[sx] = int(qint64(sx) * width / sourceWidth);
        ++columns[dotOf[sx]];
    }

    EscPosRaster raster;
    raster.bytesPerRow = (width + 7) / 8;
    raster.rows = height;
    raster.bits = QByteArray(qsizetype(raster.bytesPerRow) * height, '\0');
    std::vector<quint64> luma(width);  // sums of (299 R + 587 G + 114 B) x alpha
    std::vector<quint64> alpha(width);
    for (int y = 0; y < height; ++y) {
        const int top = int(qint64(y) * sourceHeight / height);
        const int bottom = std::max(top + 1, int(qint64(y + 1) * sourceHeight / height));
        std::fill(luma.begin(), luma.end(), 0);
        std::fill(alpha.begin(), alpha.end(), 0);
        for (int sy = top; sy < bottom; ++sy) {
            const QRgb *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(sy));
            for (int sx = 0; sx < sourceWidth; ++sx) {
                const QRgb p = line[sx];
                const quint32 a = opaque ? 255u : quint32(qAlpha(p));
                luma[dotOf[sx]] += quint64(299u * qRed(p) + 587u * qGreen(p) + 114u * qBlue(p)) * a;
                alpha[dotOf[sx]] += a;
            }
        }
        const quint64 lines = quint64(bottom - top);
        char *row = raster.bits.data() + qsizetype(y) * raster.bytesPerRow;
        for (int x = 0; x < width; ++x) {
            // Mean alpha above 128, and the opacity-weighted mean luma below 160.
            const bool black = alpha[x] > 128u * columns[x] * lines && luma[x] < 160000u * alpha[x];
            if (black)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        }
    }
    return raster;
}

}  // namespace

std::optional<EscPosRaster> rasterLogo(const QString &base64, int maxDots)
{
    // Line breaks and blanks are how some encoders wrap base64; any other stray character
    // makes the text unreadable.
    QByteArray text = base64.toLatin1();
    text.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    QBuffer buffer(&decoded.decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();  // the first frame
    if (image.isNull())
        return std::nullopt;
    if (image.width() <= maxDots)
        return rasterFromImage(image);
    // Wider than the paper: exactly `maxDots` wide, the height in proportion.
    const int height = std::max(1, int(std::lround(double(image.height()) * maxDots / image.width())));
    return scaledRaster(image, maxDots, height);
}

void receiptHead(EscPos &job, const PrintersSetup &setup)
{
    if (const auto &logo = setup.logoB64(); logo && !logo->isEmpty()) {
        const int maxDots = setup.receipt().widthMm() == 58 ? kLogoDots58mm : kLogoDots;
        if (const auto raster = rasterLogo(*logo, maxDots)) {
            job.image(*raster);
            job.feed(1);
        }
    }
    const QString header = setup.header().trimmed();
    if (header.isEmpty())
        return;
    bool first = true;
    for (const QStringView line : QStringView(header).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        job.text(trimmed.toString(), {.bold = first, .center = true});
        first = false;
    }
    job.feed(1);
}

void preBill(EscPos &job, const PrintersSetup &setup, const TableBill &bill, const QString &tableLabel, const QDateTime &now)
{
    receiptHead(job, setup);
    job.text(QStringLiteral("PRE-CONTO"), {.big = true, .center = true});
    job.text(u"Tavolo " % tableLabel, {.bold = true, .center = true});
    job.text(dateTime(now), {.center = true});
    job.hr();
    for (const TableOrder &order : bill.orders()) {
        for (const TableOrderItem &item : order.items()) {
            const QString amount = item.priceCents() ? euro(item.quantity() * *item.priceCents()) : QString();
            job.row(QString::number(item.quantity()) % u"x " % item.name(), amount);
            if (const auto &extras = item.extrasLabel())
                job.text(kIndent % *extras);
        }
    }
    job.hr();
    job.row(QStringLiteral("TOTALE"), euro(bill.totalCents()), {.bold = true});
    job.feed(1);
    job.text(QStringLiteral("Documento non fiscale"), {.center = true});
}

void testPage(EscPos &job, const PrinterProfile &profile, const QDateTime &now)
{
    job.text(QStringLiteral("Quorvel"), {.big = true, .center = true});
    job.text(QStringLiteral("Prova di stampa"), {.center = true});
    job.hr();
    job.row(QStringLiteral("Carta"), QString::number(profile.widthMm()) % u" mm");
    job.row(QStringLiteral("Indirizzo"), profile.ip() % u':' % QString::number(profile.port()));
    job.row(QStringLiteral("Data"), dateTime(now));
    job.text(QStringLiteral("Accenti: à è é ì ò ù · — 10,00 €"));
    job.hr();
    job.text(QStringLiteral("Se leggi tutto, la stampante è pronta."), {.center = true});
}

}  // namespace qv::print_layout
