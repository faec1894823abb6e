#include "printing/escpos.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Text to printer bytes, written at `out`; gives the end. Typographic marks become their
// plain forms, the table's letters and signs their code page bytes, anything else one "?" per
// code point. Control characters of the text become "?" too: text from outside (dish names,
// guests' notes) must never reach the printer as commands. At most 3 bytes per UTF-16 unit.
// `lineBreak` is what a line break of the text becomes.
char *encodeInto(char *out, QStringView text, char lineBreak = '\n')
{
    const char16_t *c = text.utf16();
    const char16_t *const end = c + text.size();
    for (; c < end; ++c) {
        // Runs of printable ASCII, the bulk of every job, go eight characters at a time.
#if defined(__SSE2__)
        const __m128i below = _mm_set1_epi16(0x20);
        const __m128i above = _mm_set1_epi16(0x7E);
        while (end - c >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
            // Signed compares: units of 0x8000 and up count as negative, so they fail too.
            const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(units, below), _mm_cmpgt_epi16(units, above));
            if (_mm_movemask_epi8(outside) != 0)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
            out += 8;
            c += 8;
        }
#endif
        if (c == end)
            break;
        const char16_t u = *c;
        if (u >= 0x20 && u < 0x7F) {
            *out++ = char(u);
            continue;
        }
        if (u < 0x80) {
            *out++ = u == u'\n' ? lineBreak : kUnprintable;
            continue;
        }
        switch (u) {
        case u'\u2013':
        case u'\u2014': *out++ = '-'; break;
        case u'\u2026':
            *out++ = '.';
            *out++ = '.';
            *out++ = '.';
            break;
        case u'\u00A0': *out++ = ' '; break;
        case u'\u2018':
        case u'\u2019':
        case u'\u201A': *out++ = '\''; break;
        case u'\u201C':
        case u'\u201D':
        case u'\u201E': *out++ = '"'; break;
        default:
            // A surrogate pair is one code point and so one "?"; a lone surrogate is one too.
            if (QChar::isHighSurrogate(u) && c + 1 < end && QChar::isLowSurrogate(c[1]))
                ++c;
            *out++ = codePage858(u);
        }
    }
    return out;
}

constexpr qsizetype kMaxBytesPerUnit = 3;

// The index of the first `unit` at or after `from`, or the text's size.
qsizetype findUnit(QStringView text, qsizetype from, char16_t unit)
{
    const char16_t *chars = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(unit));
    for (; n - i >= 8; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)))
            return i + __builtin_ctz(unsigned(hits)) / 2;
    }
#endif
    while (i < n && chars[i] != unit)
        ++i;
    return i;
}

// Greedy word wrap; hands each line to `lineOut` as a slice of the text. Words are split at
// single blanks, so runs of blanks survive inside a line; a word longer than the width keeps
// only its first `width` characters. No line is longer than the width. A line is always one
// stretch of the text: the blanks between its words are the text's own.
template<typename LineOut>
void wrap(QStringView text, int width, LineOut &&lineOut)
{
    if (text.size() <= width) {
        lineOut(text);
        return;
    }
    const qsizetype n = text.size();
    qsizetype lineStart = 0;
    qsizetype lineLength = 0;
    for (qsizetype start = 0; start <= n;) {
        const qsizetype end = findUnit(text, start, u' ');
        const qsizetype wordLength = end - start;
        if (lineLength > 0 && lineLength + 1 + wordLength > width) {
            lineOut(text.sliced(lineStart, lineLength));
            lineLength = 0;
        }
        if (lineLength > 0) {
            lineLength += 1 + wordLength;
        } else if (wordLength > 0) {
            lineStart = start;
            lineLength = std::min<qsizetype>(wordLength, width);
        }
        start = end + 1;
    }
    if (lineLength > 0)
        lineOut(text.sliced(lineStart, lineLength));
}

char *putCommand(char *out, char command, char n)
{
    out[0] = kEsc;
    out[1] = command;
    out[2] = n;
    return out + 3;
}

char modeBits(bool bold, bool doubleHeight, bool doubleWidth)
{
    return char((bold ? 8 : 0) | (doubleHeight ? 16 : 0) | (doubleWidth ? 32 : 0));
}

// The command pair that ends every text operation: normal mode, left alignment.
char *putReset(char *out) { return putCommand(putCommand(out, '!', 0), 'a', 0); }

QString withoutLineBreaks(QStringView text)
{
    QString flat = text.toString();
    flat.replace(u'\n', u' ');
    return flat;
}

}  // namespace

std::optional<EscPosRaster> rasterFromImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    // Pictures decode as 32-bit ARGB or RGB mostly: read as they are, anything else converted.
    const bool direct = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage pixels = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull())
        return std::nullopt;
    const bool opaque = pixels.format() == QImage::Format_RGB32;
    EscPosRaster raster;
    const int width = pixels.width();
    raster.bytesPerRow = (width + 7) / 8;
    raster.rows = pixels.height();
    raster.bits = QByteArray(qsizetype(raster.bytesPerRow) * raster.rows, '\0');
    char *bits = raster.bits.data();
    for (int y = 0; y < raster.rows; ++y) {
        const QRgb *pixel = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        char *row = bits + qsizetype(y) * raster.bytesPerRow;
        for (int x0 = 0; x0 < width; x0 += 8) {
            unsigned byte = 0;
            const int end = std::min(width, x0 + 8);
            for (int x = x0; x < end; ++x) {
                const QRgb p = pixel[x];
                // (299 R + 587 G + 114 B) / 1000 below 160, without the division.
                const unsigned luma = 299u * qRed(p) + 587u * qGreen(p) + 114u * qBlue(p);
                const bool black = (opaque || qAlpha(p) > 128) && luma < 160000u;
                byte |= unsigned(black) << (7 - (x - x0));
            }
            row[x0 / 8] = char(byte);
        }
    }
    return raster;
}

EscPos::EscPos(int columns) : m_columns(std::max(columns, 2)) { m_bytes.resize(4096); }

EscPos EscPos::forPaperWidth(int widthMm) { return EscPos(widthMm == 58 ? kColumns58mm : kColumns80mm); }

char *EscPos::room(qsizetype bytes)
{
    if (m_size + bytes > m_bytes.size())
        m_bytes.resize(std::max(2 * m_bytes.size(), m_size + bytes));
    return m_bytes.data() + m_size;
}

void EscPos::commit(const char *end) { m_size = end - m_bytes.constData(); }

void EscPos::append(const char *bytes, qsizetype count) { commit(std::copy_n(bytes, count, room(count))); }

QByteArray EscPos::build() const { return QByteArray(m_bytes.constData(), m_size); }

EscPos &EscPos::init()
{
    append("\x1B\x40\x1B\x74\x13", 5);
    return *this;
}

EscPos &EscPos::feed(int lines)
{
    commit(putCommand(room(3), 'd', char(std::clamp(lines, 0, 255))));
    return *this;
}

EscPos &EscPos::cut()
{
    append("\x1B\x64\x03\x1D\x56\x42\x00", 7);
    return *this;
}

void EscPos::mode(bool bold, bool doubleHeight, bool doubleWidth)
{
    commit(putCommand(room(3), '!', modeBits(bold, doubleHeight, doubleWidth)));
}

void EscPos::align(int alignment) { commit(putCommand(room(3), 'a', char(alignment))); }

void EscPos::line(QStringView text)
{
    char *out = encodeInto(room(kMaxBytesPerUnit * text.size() + 1), text);
    *out++ = '\n';
    commit(out);
}

EscPos &EscPos::text(const QString &text, TextStyle style)
{
    const int width = style.big ? m_columns / 2 : m_columns;
    // Room for every line: the encoded characters plus a line end per line, and a line holds
    // at least one character unless it is a whole (possibly empty) paragraph.
    // (at most one paragraph per character, plus one).
    char *out = room(13 + (kMaxBytesPerUnit + 2) * text.size());
    out = putCommand(out, '!', modeBits(style.bold, style.big, style.big));
    out = putCommand(out, 'a', style.center ? 1 : 0);
    const auto lineOut = [&out](QStringView l) {
        out = encodeInto(out, l);
        *out++ = '\n';
    };
    // Each paragraph wraps on its own, so a printed line never runs past the paper's width.
    const QStringView all(text);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = findUnit(all, start, u'\n');
        const bool last = end == all.size();
        QStringView paragraph = all.sliced(start, end - start);
        if (paragraph.endsWith(u'\r'))
            paragraph.chop(1);
        wrap(paragraph, width, lineOut);
        if (last)
            break;
        start = end + 1;
    }
    commit(putReset(out));
    return *this;
}

EscPos &EscPos::hr()
{
    // The bytes of text() of a full line of "-".
    char *out = putReset(room(13 + m_columns));
    out = std::fill_n(out, m_columns, '-');
    *out++ = '\n';
    commit(putReset(out));
    return *this;
}

EscPos &EscPos::row(const QString &leftText, const QString &rightText, RowStyle style)
{
    // A row is one printed line; a line break inside would push the right text out of place,
    // so line breaks print as blanks.
    const QStringView left(leftText);
    const QStringView right(rightText);
    const qsizetype space = m_columns - right.size();
    if (left.size() <= space - 1 || space >= 4) {
        char *out = room(7 + kMaxBytesPerUnit * (left.size() + right.size()) + space);
        out = putCommand(out, '!', style.bold ? 8 : 0);
        if (left.size() <= space - 1) {
            out = encodeInto(out, left, ' ');
            out = std::fill_n(out, space - left.size(), ' ');
        } else {
            // Cut so that the left text with "... " fills exactly its room.
            out = encodeInto(out, left.first(space - 4), ' ');
            out = std::copy_n("... ", 4, out);
        }
        out = encodeInto(out, right, ' ');
        *out++ = '\n';
        commit(putCommand(out, '!', 0));
        return *this;
    }
    // The right text leaves no room for a cut left text: the left text gets lines of its own
    // and the right text follows flush right, cut when it is wider than the paper.
    const QString flatLeft = withoutLineBreaks(left);
    mode(style.bold, false, false);
    if (!flatLeft.isEmpty())
        wrap(QStringView(flatLeft), m_columns, [this](QStringView l) { line(l); });
    if (right.size() <= m_columns) {
        commit(std::fill_n(room(m_columns - right.size()), m_columns - right.size(), ' '));
        line(withoutLineBreaks(right));
    } else if (m_columns > 3) {
        char *out = encodeInto(room(kMaxBytesPerUnit * (m_columns - 3) + 4), right.first(m_columns - 3), ' ');
        commit(std::copy_n("...\n", 4, out));
    } else {
        line(withoutLineBreaks(right.first(m_columns)));  // no room even for "..."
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
        const qsizetype bytes = qsizetype(height) * bytesPerRow;
        char *out = room(8 + bytes);
        const char header[] = {
            kGs, 'v', '0', '\0', char(bytesPerRow & 0xFF), char(bytesPerRow >> 8), char(height & 0xFF), char(height >> 8)};
        out = std::copy_n(header, 8, out);
        commit(std::copy_n(raster.constData() + qsizetype(top) * bytesPerRow, bytes, out));
    }
    align(0);
    return *this;
}

}  // namespace qv
