#include "base/iso_time.h"

#include <QTimeZone>

namespace qv {

namespace {

bool digits(QStringView s, qsizetype from, qsizetype count, int &out)
{
    if (from + count > s.size())
        return false;
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = s[i];
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    out = v;
    return true;
}

}  // namespace

std::optional<qint64> parseIso8601Micros(QStringView s)
{
    int year, month, day, hour, minute, second = 0;
    if (!digits(s, 0, 4, year) || s.size() < 16 || s[4] != u'-' || !digits(s, 5, 2, month) || s[7] != u'-'
        || !digits(s, 8, 2, day) || (s[10] != u'T' && s[10] != u' ') || !digits(s, 11, 2, hour) || s[13] != u':'
        || !digits(s, 14, 2, minute))
        return std::nullopt;
    qsizetype i = 16;
    qint64 micros = 0;
    if (i < s.size() && s[i] == u':') {
        if (!digits(s, i + 1, 2, second))
            return std::nullopt;
        i += 3;
        if (i < s.size() && s[i] == u'.') {
            ++i;
            int n = 0;
            while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
                if (++n > 6)
                    return std::nullopt;
                micros = micros * 10 + (s[i].unicode() - u'0');
                ++i;
            }
            if (n == 0)
                return std::nullopt;
            for (int k = n; k < 6; ++k)
                micros *= 10;
        }
    }
    int offsetSeconds = 0;
    if (i >= s.size())
        return std::nullopt;  // a zone is required: local wall time would be ambiguous
    if (s[i] == u'Z' || s[i] == u'z') {
        ++i;
    } else if (s[i] == u'+' || s[i] == u'-') {
        const int sign = s[i] == u'-' ? -1 : 1;
        int oh, om = 0;
        if (!digits(s, i + 1, 2, oh))
            return std::nullopt;
        i += 3;
        if (i < s.size() && s[i] == u':') {
            if (!digits(s, i + 1, 2, om))
                return std::nullopt;
            i += 3;
        } else if (i < s.size()) {
            if (!digits(s, i, 2, om))
                return std::nullopt;
            i += 2;
        }
        if (oh > 23 || om > 59)
            return std::nullopt;
        offsetSeconds = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    const qint64 days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    const qint64 secs = days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return secs * 1000000 + micros;
}

std::optional<QDateTime> parseIso8601(QStringView text)
{
    const auto micros = parseIso8601Micros(text);
    if (!micros)
        return std::nullopt;
    // Floor division keeps instants before 1970 right.
    qint64 ms = *micros / 1000;
    if (*micros % 1000 < 0)
        --ms;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QString toIsoUtcMicros(qint64 micros)
{
    qint64 ms = micros / 1000;
    qint64 rest = micros % 1000;
    if (rest < 0) {
        rest += 1000;
        --ms;
    }
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    QString out = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (rest != 0)
        out += QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
    out += QLatin1Char('Z');
    return out;
}

QString toIsoUtc(const QDateTime &instant) { return toIsoUtcMicros(instant.toMSecsSinceEpoch() * 1000); }

}  // namespace qv
