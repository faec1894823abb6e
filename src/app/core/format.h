#pragma once
// Italian formatting of times, days and amounts, shared by every screen.

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// "HH:mm" of the date-time as given (no time-zone conversion).
QString timeLabel(const QDateTime &dt);
// "Lunedì 3 marzo": weekday, day and month in Italian, first letter upper case.
QString dayLabel(const QDateTime &dt);
// "3 mar": day and short Italian month.
QString dayShortLabel(const QDateTime &dt);
// "yyyy-MM-dd" of the date-time as given.
QString isoDay(const QDateTime &dt);
// Integer cents as Italian currency text: "1.234,50 €" (no-break space before the sign).
QString euro(qint64 cents);
// A price as a user typed it, "," or "." as the decimal separator, in cents rounded to the
// nearest; none for text that is no number, and for infinities, NaN and amounts whose cents do
// not fit in a qint64 (QString::toDouble reads "inf" and "nan" as numbers).
std::optional<qint64> typedPriceCents(const QString &typed);
// Same calendar day, each date-time read in its own time zone.
bool sameDay(const QDateTime &a, const QDateTime &b);
// The first whole character of `text` (a letter with its accents, an emoji with its joiners);
// empty for empty text. Badges show it.
QString firstCharacter(const QString &text);

}  // namespace qv
