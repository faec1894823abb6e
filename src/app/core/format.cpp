#include "format.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <cmath>

namespace qv {

namespace {

const QLocale &italian()
{
    static const QLocale locale(QLocale::Italian, QLocale::Italy);
    return locale;
}

}  // namespace

QString timeLabel(const QDateTime &dt) { return dt.time().toString(QStringLiteral("HH:mm")); }

QString dayLabel(const QDateTime &dt)
{
    QString text = italian().toString(dt.date(), QStringLiteral("dddd d MMMM"));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString dayShortLabel(const QDateTime &dt) { return italian().toString(dt.date(), QStringLiteral("d MMM")); }

QString isoDay(const QDateTime &dt) { return dt.date().toString(QStringLiteral("yyyy-MM-dd")); }

std::optional<qint64> typedPriceCents(const QString &typed)
{
    QString text = typed.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double cents = std::round(value * 100);
    // 2^63 is exact as a double; the cast is defined only strictly inside the range.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(cents) || cents >= kLimit || cents < -kLimit)
        return std::nullopt;
    return qint64(cents);
}

QString euro(qint64 cents)
{
    // Through the integer parts, so amounts beyond a double's exact range stay exact.
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    const QLocale &it = italian();
    QString text = it.toString(qulonglong(magnitude / 100)) + it.decimalPoint() +
        QStringLiteral("%1").arg(uint(magnitude % 100), 2, 10, QLatin1Char('0'));
    text += QChar(0x00A0);
    text += QChar(0x20AC);
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool sameDay(const QDateTime &a, const QDateTime &b) { return a.date() == b.date(); }

QString firstCharacter(const QString &text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : 1);
}

}  // namespace qv
