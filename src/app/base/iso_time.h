#pragma once
// The one strict ISO-8601 reader and the one UTC writer of the app.

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// Accepts "yyyy-MM-ddTHH:mm[:ss[.f{0,6}]]" with "T" or a space, then "Z" or "±HH:mm" / "±HHmm"
// / "±HH"; anything else gives nullopt. The result is a UTC instant (milliseconds kept).
std::optional<QDateTime> parseIso8601(QStringView text);

// Microseconds since the epoch of such a text (keeps all six fraction digits).
std::optional<qint64> parseIso8601Micros(QStringView text);

// "yyyy-MM-ddTHH:mm:ss.mmm[uuu]Z" in UTC: three more digits only when the microseconds are not zero.
QString toIsoUtc(const QDateTime &instant);
QString toIsoUtcMicros(qint64 microsSinceEpoch);

}  // namespace qv
