#pragma once
// The one ISO-8601 reader and the one UTC writer of the app.

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// Reads a date or a date and time in ISO-8601, extended or basic format:
//   date: "yyyy-MM-dd", "yyyyMMdd", ordinal "yyyy-DDD" / "yyyyDDD", week "yyyy-Www-D" / "yyyyWwwD";
//   then optionally "T" (or a space) and a time "HH", "HH:mm", "HH:mm:ss", "HHmm", "HHmmss", whose
//   last part may carry a fraction of any length after "." or "," (microseconds kept, the rest
//   dropped), then "Z", "±HH:mm", "±HHmm" or "±HH".
// With a zone the result is that instant in UTC. Without one it is local wall time (a date alone:
// local midnight); a wall time that the local clock skips when it goes forward is read as the
// same time moved past the gap ("02:30" on the night clocks go from 02:00 to 03:00 is 03:30).
// Anything else gives nullopt; a returned value is always valid.
std::optional<QDateTime> parseIso8601(QStringView text);

// Microseconds since the epoch of such a text.
std::optional<qint64> parseIso8601Micros(QStringView text);

// "yyyy-MM-ddTHH:mm:ss.mmm[uuu]Z" in UTC: three more digits only when the microseconds are not zero.
QString toIsoUtc(const QDateTime &instant);
QString toIsoUtcMicros(qint64 microsSinceEpoch);

}  // namespace qv
