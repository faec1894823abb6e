#pragma once
// The words and colours of table service that the tables screen and the table sheet share: the
// state of a table on the map, the status of a table order with its next step, and the line of
// an order.

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

#include "models/tavoli.h"

namespace qv {

// A table on the map: the first that holds wins.
enum class TableState { BillRequested, Free, Occupied };

TableState tableState(const SiteTable &table);

struct TableLook {
    QColor border;
    QColor fill;
    QString legend;  // the legend's label
};
TableLook tableLook(TableState state);
// The legend's swatches in their order: free, occupied, bill requested.
QList<TableState> legendStates();

// A table-order status word: its label (the word itself outside the known ones), the status
// chip's colour, and the next step of an open order (the button and the status it sends).
struct OrderStatusLook {
    QString label;
    QColor color;
    std::optional<QString> nextLabel;
    std::optional<QString> nextStatus;
};
OrderStatusLook orderStatusLook(const QString &status);
QString orderStatusLabel(const QString &status);

// "2× Margherita — Grande · Bufala (ben cotta)": quantity, name, choices and a non-empty note.
QString orderLineText(const TableOrderItem &item);

// The counted noun, "1 comanda" or "3 comande".
QString counted(qint64 n, const char *one, const char *many);

namespace tavoli_palette {
inline constexpr QRgb billBorder = 0xFFE6A700;
inline constexpr QRgb billFill = 0xFFFFF4D6;
inline constexpr QRgb freeBorder = 0xFF9AA3BA;
inline constexpr QRgb occupiedBorder = 0xFF2B6EF2;
inline constexpr QRgb occupiedFill = 0xFFE2ECFF;
inline constexpr QRgb red = 0xFFC93A32;
inline constexpr QRgb green = 0xFF1D6B34;
inline constexpr QRgb navy = 0xFF17337F;
inline constexpr QRgb grey = 0xFF57607E;
inline constexpr QRgb orange = 0xFFEF6C00;
inline constexpr QRgb amber = 0xFFF0B114;
inline constexpr QRgb deepPurple = 0xFF673AB7;
inline constexpr QRgb planBackground = 0xFFFBFCFE;
inline constexpr QRgb planLine = 0xFFEEF1F8;
}  // namespace tavoli_palette

}  // namespace qv
