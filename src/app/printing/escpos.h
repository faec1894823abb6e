#pragma once
// One print job for an ESC/POS thermal receipt printer, built in memory as bytes.
//
// Lengths and widths of text are counted in UTF-16 code units of the text as given, before
// the conversion to the printer's code page (858), which prints only ASCII and the accented
// letters, signs and marks of Italian texts; anything else prints as "?".

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace qv {

// A picture in the printer's raster form: `rows` rows of `bytesPerRow` bytes, top row first;
// the most significant bit of a byte is its leftmost dot, a set bit prints black.
struct EscPosRaster {
    QByteArray bits;
    int bytesPerRow = 0;
    int rows = 0;
};

// A picture as a raster of the same size: a pixel prints black when its alpha is above 128 and
// its luma (299 R + 587 G + 114 B) / 1000 is below 160. None for a null image.
std::optional<EscPosRaster> rasterFromImage(const QImage &image);

class EscPos {
public:
    static constexpr int kColumns58mm = 32;
    static constexpr int kColumns80mm = 48;

    struct TextStyle {
        bool bold = false;
        bool big = false;  // double width and height: half as many characters per line
        bool center = false;
    };
    struct RowStyle {
        bool bold = false;
    };

    explicit EscPos(int columns = kColumns80mm);
    // 58 mm paper has 32 columns, every other width is treated as 80 mm (48).
    static EscPos forPaperWidth(int widthMm);

    int columns() const { return m_columns; }

    EscPos &init();
    EscPos &feed(int lines = 1);
    EscPos &cut();
    // Wrapped to the line width; line breaks in the text start new lines. Leaves the printer
    // in normal mode and left alignment.
    EscPos &text(const QString &text, TextStyle style);
    EscPos &text(const QString &text) { return this->text(text, TextStyle{}); }
    EscPos &hr();
    // Left text flush left, right text flush right, exactly `columns` wide together.
    EscPos &row(const QString &left, const QString &right, RowStyle style);
    EscPos &row(const QString &left, const QString &right) { return row(left, right, RowStyle{}); }
    EscPos &image(const QByteArray &raster, int bytesPerRow, int rows);
    EscPos &image(const EscPosRaster &raster) { return image(raster.bits, raster.bytesPerRow, raster.rows); }

    QByteArray build() const;

private:
    void mode(bool bold, bool doubleHeight, bool doubleWidth);
    void align(int alignment);
    void line(QStringView text);
    // Room for `bytes` more at the end of the job; commit() then ends the job where the
    // writing stopped. Lines are encoded straight into the buffer, never a byte at a time.
    char *room(qsizetype bytes);
    void commit(const char *end);
    void append(const char *bytes, qsizetype count);

    int m_columns;
    QByteArray m_bytes;  // its size is the room reserved; the job is the first m_size bytes
    qsizetype m_size = 0;
};

}  // namespace qv
