#pragma once
// The three printed documents laid out on a job: the kitchen ticket, the pre-bill and the test
// page, and the texts they print (times, quantities) and the receipt logo's raster.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "printing/escpos.h"
#include "printing/printer_setup.h"

namespace qv {

class TableBill;

// One line of a printed kitchen ticket.
struct PrintLine {
    QString qty;                   // the quantity as printed
    QString name;                  // the dish
    std::optional<QString> extra;  // size, extras and removals, printed under the line
    std::optional<QString> note;   // the line's note, printed under the extras
    bool operator==(const PrintLine &other) const = default;
};

namespace print_layout {

// "HH:mm" and "dd/MM/yyyy HH:mm" of the time as given.
QString time(const QDateTime &at);
QString dateTime(const QDateTime &at);
// A whole quantity without decimals ("2"), any other as its shortest decimal text ("1.5").
QString qty(double quantity);

struct Comanda {
    QString title;
    QString source;  // "Tavolo 5", "Ordine #12"
    QDateTime time;  // local time
    QList<PrintLine> lines;
    std::optional<QString> note;
};
void comandaBody(EscPos &job, const Comanda &comanda);

// The logo as a raster at most `maxDots` wide (a wider picture is scaled down in proportion);
// none when the text is not base64 of a readable picture.
std::optional<EscPosRaster> rasterLogo(const QString &base64, int maxDots);

// The logo (384 dots at most on 58 mm paper, else 512) and the header of the pre-bill.
void receiptHead(EscPos &job, const PrintersSetup &setup);
// `now` in local time.
void preBill(EscPos &job, const PrintersSetup &setup, const TableBill &bill, const QString &tableLabel, const QDateTime &now);
void testPage(EscPos &job, const PrinterProfile &profile, const QDateTime &now);

}  // namespace print_layout

}  // namespace qv
