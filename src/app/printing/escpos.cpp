#include "printing/escpos.h"

#include <algorithm>

namespace qv {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;
constexpr char kUnprintable = '?';

// The ESC/POS raster command carries its sizes in two bytes each.
constexpr int kMaxRasterDimension = 0xFFFF;

char codePage858(char16_t c)
{
    switch (c) {
    case u'à': return char(0x85);
    case u'è': return char(0x8A);
    case u'é': return char(0x82);
    case u'ì': return char(0x8D);
    case u'ò': return char(0x95);
    case u'ù': return char(0x97);
    case u'À': return char(0xB7);
    case u'È': return char(0xD4);
    case u'É': return char(0x90);
    case u'Ì': return char(0xDE);
    case u'Ò': return char(0xE3);
    case u'Ù': return char(0xEB);
    case u'ç': return char(0x87);
    case u'ü': return char(0x81);
    case u'ö': return char(0x94);
    case u'ä': return char(0x84);
    case u'°': return char(0xF8);
    case u'€': return char(0xD5);
    case u'·': return char(0xFA);
    case u'•': return char(0xFA);  // printed as the middle dot
    default: return kUnprintable;
    }
}

// Text to printer bytes. Typographic marks become their plain forms, the table's letters and
// signs their code page bytes, anything else one "?" per code point. Control characters of the
// text become "?" too: text from outside (dish names, guests' notes) must never reach the
// printer as commands.
void appendEncoded(QByteArray &out, QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.append((c < 0x20 && c != u'\n') || c == 0x7F ? kUnprintable : char(c));
            continue;
        }
        switch (c) {
        case u'\u2013':
        case u'\u2014':
            out.append('-');
            break;
        case u'\u2026':
            out.append("...", 3);
            break;
        case u'\u00A0':
            out.append(' ');
            break;
        case u'\u2018':
        case u'\u2019':
        case u'\u201A':
            out.append('\'');
            break;
        case u'\u201C':
        case u'\u201D':
        case u'\u201E':
            out.append('"');
            break;
        default:
            // A surrogate pair is one code point and so one "?"; a lone surrogate is one too.
            if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
                ++i;
            out.append(codePage858(c));
        }
    }
}

// Greedy word wrap; hands each line to `emit`. Words are split at single blanks, so runs of
// blanks survive inside a line; a word longer than the width keeps only its first `width`
// characters. No line is longer than the width.
template<typename Emit>
void wrap(QStringView text, int width, Emit &&emit)
{
    if (text.size() <= width) {
        emit(text);
        return;
    }
    QString current;
    current.reserve(width);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u' ', start);
        if (end < 0)
            end = text.size();
        const QStringView word = text.sliced(start, end - start);
        if (!current.isEmpty() && current.size() + 1 + word.size() > width) {
            emit(QStringView(current));
            current.clear();
        }
        if (!current.isEmpty())
            current.append(u' ');
        current.append(word.first(std::min<qsizetype>(word.size(), width)));
        start = end + 1;
    }
    if (!current.isEmpty())
        emit(QStringView(current));
}

QString withoutLineBreaks(const QString &text)
{
    if (!text.contains(u'\n'))
        return text;
    QString flat = text;
    flat.replace(u'\n', u' ');
    return flat;
}

}  // namespace

std::optional<EscPosRaster> rasterFromImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return std::nullopt;
    EscPosRaster raster;
    const int width = rgba.width();
    raster.bytesPerRow = (width + 7) / 8;
    raster.rows = rgba.height();
    raster.bits = QByteArray(qsizetype(raster.bytesPerRow) * raster.rows, '\0');
    char *bits = raster.bits.data();
    for (int y = 0; y < raster.rows; ++y) {
        const uchar *pixel = rgba.constScanLine(y);
        char *row = bits + qsizetype(y) * raster.bytesPerRow;
        for (int x = 0; x < width; ++x, pixel += 4) {
            const int luma = (299 * pixel[0] + 587 * pixel[1] + 114 * pixel[2]) / 1000;
            if (pixel[3] > 128 && luma < 160)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        }
    }
    return raster;
}

EscPos::EscPos(int columns)
    : m_columns(std::max(columns, 2))
{
    m_bytes.reserve(2048);
}

EscPos EscPos::forPaperWidth(int widthMm)
{
    return EscPos(widthMm == 58 ? kColumns58mm : kColumns80mm);
}

EscPos &EscPos::init()
{
    m_bytes.append("\x1B\x40\x1B\x74\x13", 5);
    return *this;
}

EscPos &EscPos::feed(int lines)
{
    m_bytes.append(kEsc);
    m_bytes.append('d');
    m_bytes.append(char(std::clamp(lines, 0, 255)));
    return *this;
}

EscPos &EscPos::cut()
{
    feed(3);
    m_bytes.append("\x1D\x56\x42\x00", 4);
    return *this;
}

void EscPos::mode(bool bold, bool doubleHeight, bool doubleWidth)
{
    m_bytes.append(kEsc);
    m_bytes.append('!');
    m_bytes.append(char((bold ? 8 : 0) | (doubleHeight ? 16 : 0) | (doubleWidth ? 32 : 0)));
}

void EscPos::align(int alignment)
{
    m_bytes.append(kEsc);
    m_bytes.append('a');
    m_bytes.append(char(alignment));
}

void EscPos::line(QStringView text)
{
    appendEncoded(m_bytes, text);
    m_bytes.append('\n');
}

EscPos &EscPos::text(const QString &text, TextStyle style)
{
    mode(style.bold, style.big, style.big);
    align(style.center ? 1 : 0);
    const int width = style.big ? m_columns / 2 : m_columns;
    // Each paragraph wraps on its own, so a printed line never runs past the paper's width.
    const QStringView all(text);
    qsizetype start = 0;
    while (true) {
        qsizetype end = all.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = all.size();
        QStringView paragraph = all.sliced(start, end - start);
        if (paragraph.endsWith(u'\r'))
            paragraph.chop(1);
        wrap(paragraph, width, [this](QStringView l) { line(l); });
        if (last)
            break;
        start = end + 1;
    }
    mode(false, false, false);
    align(0);
    return *this;
}

EscPos &EscPos::hr()
{
    return text(QString(m_columns, u'-'));
}

EscPos &EscPos::row(const QString &leftText, const QString &rightText, RowStyle style)
{
    // A row is one printed line; a line break inside would push the right text out of place.
    const QString left = withoutLineBreaks(leftText);
    const QString right = withoutLineBreaks(rightText);
    mode(style.bold, false, false);
    const qsizetype room = m_columns - right.size();
    if (left.size() <= room - 1) {
        appendEncoded(m_bytes, left);
        m_bytes.append(room - left.size(), ' ');
        appendEncoded(m_bytes, right);
        m_bytes.append('\n');
    } else if (room >= 4) {
        // Cut so that the left text with "... " fills exactly its room.
        appendEncoded(m_bytes, QStringView(left).first(room - 4));
        m_bytes.append("... ", 4);
        appendEncoded(m_bytes, right);
        m_bytes.append('\n');
    } else {
        // The right text leaves no room for a cut left text: the left text gets lines of its
        // own and the right text follows flush right, cut when it is wider than the paper.
        if (!left.isEmpty())
            wrap(QStringView(left), m_columns, [this](QStringView l) { line(l); });
        if (right.size() <= m_columns) {
            m_bytes.append(m_columns - right.size(), ' ');
            line(right);
        } else if (m_columns > 3) {
            appendEncoded(m_bytes, QStringView(right).first(m_columns - 3));
            m_bytes.append("...\n", 4);
        } else {
            line(QStringView(right).first(m_columns));  // no room even for "..."
        }
    }
    mode(false, false, false);
    return *this;
}

EscPos &EscPos::image(const QByteArray &raster, int bytesPerRow, int rows)
{
    if (bytesPerRow <= 0 || bytesPerRow > kMaxRasterDimension || rows <= 0)
        return *this;
    // Only whole rows that are present: the printer reads exactly x * y raster bytes, and a
    // short raster would make it swallow the commands that follow (the cut among them).
    rows = int(std::min<qsizetype>(rows, raster.size() / bytesPerRow));
    if (rows == 0)
        return *this;
    align(1);
    // Taller pictures go as several stacked raster commands.
    for (int top = 0; top < rows; top += kMaxRasterDimension) {
        const int height = std::min(rows - top, kMaxRasterDimension);
        m_bytes.append(kGs);
        m_bytes.append("v0", 2);
        m_bytes.append('\0');
        m_bytes.append(char(bytesPerRow & 0xFF));
        m_bytes.append(char(bytesPerRow >> 8));
        m_bytes.append(char(height & 0xFF));
        m_bytes.append(char(height >> 8));
        m_bytes.append(raster.constData() + qsizetype(top) * bytesPerRow, qsizetype(height) * bytesPerRow);
    }
    align(0);
    return *this;
}

}  // namespace qv
