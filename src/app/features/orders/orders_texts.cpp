#include "features/orders/orders_texts.h"

#include <QStringList>

#include <cmath>

namespace qv {

ShopStatusLook shopStatusLook(const QString &status)
{
    using namespace orders_palette;
    auto look = [](const char *label, QRgb color, const char *nextLabel, const char *next) {
        return ShopStatusLook{QString::fromUtf8(label), QColor::fromRgba(color), QString::fromUtf8(nextLabel),
                              QString::fromLatin1(next)};
    };
    if (status == QLatin1String("new"))
        return look("Nuovo", amber, "Conferma", "confirmed");
    if (status == QLatin1String("confirmed"))
        return look("Confermato", blue, "In preparazione", "preparing");
    if (status == QLatin1String("preparing"))
        return look("In preparazione", orange, "Pronto", "ready");
    if (status == QLatin1String("ready"))
        return look("Pronto", green, "Ritirato", "completed");
    if (status == QLatin1String("completed"))
        return {QStringLiteral("Ritirato"), QColor::fromRgba(grey), std::nullopt, std::nullopt};
    if (status == QLatin1String("canceled"))
        return {QStringLiteral("Annullato"), QColor::fromRgba(red), std::nullopt, std::nullopt};
    return {status, QColor::fromRgba(grey), std::nullopt, std::nullopt};
}

QString shopLineText(const OrderItemRow &item)
{
    QString text = QStringLiteral("\u2022 ") + item.qtyLabel() + QStringLiteral(" \u2014 ") + item.name();
    if (item.extrasLabel() && !item.extrasLabel()->isEmpty())
        text += QStringLiteral(" \u2014 ") + *item.extrasLabel();
    if (item.note() && !item.note()->isEmpty())
        text += QStringLiteral(" (") + *item.note() + QLatin1Char(')');
    return text;
}

double initialQty(const ProductRow &product)
{
    if (product.minQuantity() > 0)
        return product.minQuantity();
    if (product.quantityStep() > 0)
        return product.quantityStep();
    return 1;
}

QStringList productUnits()
{
    return {QStringLiteral("pezzo"), QStringLiteral("kg"), QStringLiteral("etto"), QStringLiteral("confezione"),
            QStringLiteral("litro")};
}

std::optional<double> steppedQty(int direction, const std::optional<ProductRow> &product, double quantity)
{
    const double next = stepQty(direction, product, quantity);
    if (direction > 0 ? next <= quantity : next >= quantity)
        return std::nullopt;
    return next;
}

std::optional<double> typedDecimal(const QString &typed)
{
    QString text = typed.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    // QString::toDouble reads "inf" and "nan" as numbers.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace qv
