#pragma once
// The words and colours of the shop's orders that the orders screen and its sheets share: the
// status of an order with its next step, an order line, a product's row and its first quantity.

#include <QColor>
#include <QString>

#include <optional>

#include "models/order.h"

namespace qv {

// A shop-order status word: its chip's label (the word itself outside the known ones) and
// colour (the dark shade drawn on its light tint), and the next step the board offers.
struct ShopStatusLook {
    QString label;
    QColor color;
    std::optional<QString> nextLabel;
    std::optional<QString> nextStatus;
};
ShopStatusLook shopStatusLook(const QString &status);

// "• 1.5 kg — Pane di segale — Semi (a fette)": quantity, name, extras and a non-empty note.
QString shopLineText(const OrderItemRow &item);

// The quantity a product starts at: its minimum when above 0, else its step when above 0, else 1.
double initialQty(const ProductRow &product);

// The units a product may be sold in, in the order the sheet offers them.
QStringList productUnits();

// A step of a quantity on `product`'s grid that goes the way of the button, or none: a quantity
// off the grid can snap against the button (minus on 0.3 with minimum 0.5 gives 0.5).
std::optional<double> steppedQty(int direction, const std::optional<ProductRow> &product, double quantity);

// A decimal number as typed, with "," or "."; none for text that is no finite number.
std::optional<double> typedDecimal(const QString &typed);

namespace orders_palette {
inline constexpr QRgb amber = 0xFF9A6700;
inline constexpr QRgb blue = 0xFF1B5EC4;
inline constexpr QRgb orange = 0xFFC25100;
inline constexpr QRgb green = 0xFF1D6B34;
inline constexpr QRgb grey = 0xFF5F6470;
inline constexpr QRgb red = 0xFFC93A32;
inline constexpr QRgb deepPurple = 0xFF5E35B1;
}  // namespace orders_palette

}  // namespace qv
