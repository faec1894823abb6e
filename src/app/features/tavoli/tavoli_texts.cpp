#include "features/tavoli/tavoli_texts.h"

namespace qv {

TableState tableState(const SiteTable &table)
{
    if (table.billRequestedAt())
        return TableState::BillRequested;
    if (table.openOrders() <= 0)
        return TableState::Free;
    return TableState::Occupied;
}

TableLook tableLook(TableState state)
{
    using namespace tavoli_palette;
    switch (state) {
    case TableState::BillRequested:
        return {QColor::fromRgba(billBorder), QColor::fromRgba(billFill), QStringLiteral("Conto richiesto")};
    case TableState::Free:
        return {QColor::fromRgba(freeBorder), QColor(Qt::white), QStringLiteral("Libero")};
    case TableState::Occupied:
        break;
    }
    return {QColor::fromRgba(occupiedBorder), QColor::fromRgba(occupiedFill), QStringLiteral("Occupato")};
}

QList<TableState> legendStates() { return {TableState::Free, TableState::Occupied, TableState::BillRequested}; }

OrderStatusLook orderStatusLook(const QString &status)
{
    using namespace tavoli_palette;
    struct Row {
        const char *word;
        const char *label;
        QRgb color;
        const char *nextLabel;
        const char *nextStatus;
    };
    static const Row rows[] = {
        {"new", "Ricevuta", amber, "Conferma", "confirmed"},
        {"confirmed", "Confermata", navy, "In preparazione", "preparing"},
        {"preparing", "In preparazione", orange, "Pronta", "ready"},
        {"ready", "Pronta", green, nullptr, nullptr},
        {"completed", "Chiusa", grey, nullptr, nullptr},
        {"canceled", "Annullata", red, nullptr, nullptr},
    };
    for (const Row &r : rows) {
        if (status != QLatin1String(r.word))
            continue;
        OrderStatusLook look{QString::fromUtf8(r.label), QColor::fromRgba(r.color), std::nullopt, std::nullopt};
        if (r.nextLabel) {
            look.nextLabel = QString::fromUtf8(r.nextLabel);
            look.nextStatus = QString::fromUtf8(r.nextStatus);
        }
        return look;
    }
    return {status, QColor::fromRgba(grey), std::nullopt, std::nullopt};
}

QString orderStatusLabel(const QString &status) { return orderStatusLook(status).label; }

QString orderLineText(const TableOrderItem &item)
{
    QString text = QString::number(item.quantity()) + QStringLiteral("× ") + item.name();
    if (item.extrasLabel())
        text += QStringLiteral(" — ") + *item.extrasLabel();
    if (item.note() && !item.note()->isEmpty())
        text += QStringLiteral(" (") + *item.note() + QLatin1Char(')');
    return text;
}

QString counted(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}

}  // namespace qv
