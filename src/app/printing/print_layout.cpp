#include "printing/print_layout.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringBuilder>

#include <charconv>
#include <cmath>

#include "core/format.h"
#include "models/tavoli.h"

namespace qv::print_layout {

namespace {

constexpr int kLogoDots58mm = 384;
constexpr int kLogoDots = 512;

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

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
    const auto scaledHeight = [maxDots](QSize size) {
        return std::max(1, int(std::lround(double(size.height()) * maxDots / size.width())));
    };
    const QSize size = reader.size();
    if (size.isValid() && size.width() > maxDots)
        reader.setScaledSize(QSize(maxDots, scaledHeight(size)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // A format that tells no size ahead is scaled once decoded.
    if (image.width() > maxDots)
        image = image.scaled(maxDots, scaledHeight(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return rasterFromImage(image);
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

void preBill(EscPos &job, const PrintersSetup &setup, const TableBill &bill, const QString &tableLabel,
             const QDateTime &now)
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
