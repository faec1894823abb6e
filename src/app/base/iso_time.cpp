#include "base/iso_time.h"

namespace qv {

namespace {

constexpr qint64 kMicrosPerSecond = 1000000;
constexpr qint64 kMicrosPerDay = 86400 * kMicrosPerSecond;

class Reader {
public:
    explicit Reader(QStringView s) : m_s(s) {}

    bool atEnd() const { return m_i >= m_s.size(); }
    QChar peek(qsizetype ahead = 0) const { return m_i + ahead < m_s.size() ? m_s[m_i + ahead] : QChar(); }
    bool take(char16_t c)
    {
        if (peek() != c)
            return false;
        ++m_i;
        return true;
    }
    bool takeAnyOf(std::u16string_view set)
    {
        if (atEnd() || set.find(m_s[m_i].unicode()) == std::u16string_view::npos)
            return false;
        ++m_i;
        return true;
    }
    // Exactly `count` digits.
    bool number(int count, int &out)
    {
        if (digitRun() < count)
            return false;
        int v = 0;
        for (int k = 0; k < count; ++k)
            v = v * 10 + (m_s[m_i++].unicode() - u'0');
        out = v;
        return true;
    }
    // How many digits follow from here.
    qsizetype digitRun() const
    {
        qsizetype n = 0;
        while (m_i + n < m_s.size() && m_s[m_i + n] >= u'0' && m_s[m_i + n] <= u'9')
            ++n;
        return n;
    }
    // After "." or ",": the fraction of one `unit` (in microseconds), truncated.
    bool fraction(qint64 unit, qint64 &out)
    {
        if (!takeAnyOf(u".,"))
            return true;
        const qsizetype n = digitRun();
        if (n == 0)
            return false;
        // unit × 0.d1…dn, multiplied from the last digit up: each step's carry is the whole part
        // of unit × 0.dk…dn (below `unit`, so it fits), and the last one is the truncated value.
        // Every digit counts: digits far down can still tip the value over a microsecond.
        qint64 carry = 0;
        for (qsizetype k = n - 1; k >= 0; --k)
            carry = ((m_s[m_i + k].unicode() - u'0') * unit + carry) / 10;
        m_i += n;
        out = carry;
        return true;
    }

private:
    QStringView m_s;
    qsizetype m_i = 0;
};

QDate weekDate(int year, int week, int weekday)
{
    if (week < 1 || week > 53 || weekday < 1 || weekday > 7)
        return {};
    const QDate jan4(year, 1, 4);
    const QDate date = jan4.addDays(-(jan4.dayOfWeek() - 1) + qint64(week - 1) * 7 + (weekday - 1));
    int weekYear = 0;
    if (date.weekNumber(&weekYear) != week || weekYear != year)
        return {};  // week 53 of a year that has 52
    return date;
}

QDate ordinalDate(int year, int dayOfYear)
{
    const QDate first(year, 1, 1);
    if (dayOfYear < 1 || dayOfYear > first.daysInYear())
        return {};
    return first.addDays(dayOfYear - 1);
}

QDate readDate(Reader &r)
{
    int year = 0;
    if (!r.number(4, year))
        return {};
    const bool extended = r.take(u'-');
    int a = 0, b = 0;
    if (r.take(u'W')) {
        if (!r.number(2, a))
            return {};
        if (extended && !r.take(u'-'))
            return {};
        return r.number(1, b) ? weekDate(year, a, b) : QDate();
    }
    const qsizetype run = r.digitRun();
    if (extended) {
        if (run == 3)
            return r.number(3, a) ? ordinalDate(year, a) : QDate();
        if (run == 2 && r.number(2, a) && r.take(u'-') && r.digitRun() == 2 && r.number(2, b))
            return QDate(year, a, b);
        return {};
    }
    if (run == 3)
        return r.number(3, a) ? ordinalDate(year, a) : QDate();
    if (run == 4 && r.number(2, a) && r.number(2, b))
        return QDate(year, a, b);
    return {};
}

// The time of day in microseconds; -1 when it does not read.
qint64 readTime(Reader &r)
{
    int hour = 0, minute = 0, second = 0;
    if (!r.number(2, hour) || hour > 23)
        return -1;
    qint64 micros = hour * 3600 * kMicrosPerSecond;
    const bool extended = r.take(u':');
    if (!extended && r.digitRun() < 2) {
        qint64 part = 0;
        return r.fraction(3600 * kMicrosPerSecond, part) ? micros + part : -1;
    }
    if (!r.number(2, minute) || minute > 59)
        return -1;
    micros += minute * 60 * kMicrosPerSecond;
    const bool hasSeconds = extended ? r.take(u':') : r.digitRun() >= 2;
    if (!hasSeconds) {
        qint64 part = 0;
        return r.fraction(60 * kMicrosPerSecond, part) ? micros + part : -1;
    }
    if (!r.number(2, second) || second > 59)
        return -1;
    qint64 part = 0;
    return r.fraction(kMicrosPerSecond, part) ? micros + second * kMicrosPerSecond + part : -1;
}

// The zone's offset in seconds; nullopt without a zone, false in `ok` when it does not read.
std::optional<int> readZone(Reader &r, bool &ok)
{
    ok = true;
    if (r.takeAnyOf(u"Zz"))
        return 0;
    const QChar sign = r.peek();
    if (sign != u'+' && sign != u'-')
        return std::nullopt;
    r.take(sign.unicode());
    int hours = 0, minutes = 0;
    if (!r.number(2, hours)) {
        ok = false;
        return std::nullopt;
    }
    if (r.take(u':') ? !r.number(2, minutes) : (r.digitRun() > 0 && !r.number(2, minutes))) {
        ok = false;
        return std::nullopt;
    }
    if (hours > 23 || minutes > 59) {
        ok = false;
        return std::nullopt;
    }
    return (sign == u'-' ? -1 : 1) * (hours * 3600 + minutes * 60);
}

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The instant of a local wall time, in microseconds; nullopt when the date lies out of range.
std::optional<qint64> localInstant(const QDate &date, qint64 microsOfDay)
{
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(microsOfDay / 1000));
    const qint64 subMillis = microsOfDay % 1000;
    const QDateTime local(date, time, Qt::LocalTime);
    const qint64 wallSecs = (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86400 + microsOfDay / kMicrosPerSecond;
    if (local.isValid() && local.date() == date && local.time() == time)
        return local.toMSecsSinceEpoch() * 1000 + subMillis;
    // Skipped by the clock going forward: the offset in force before the gap moves it past it.
    const QDateTime before(date.addDays(-1), time, Qt::LocalTime);
    if (!before.isValid())
        return std::nullopt;
    return (wallSecs - before.offsetFromUtc()) * kMicrosPerSecond + microsOfDay % kMicrosPerSecond;
}

struct Parsed {
    qint64 micros = 0;
    bool zoned = false;
};

std::optional<Parsed> parse(QStringView s)
{
    Reader r(s);
    const QDate date = readDate(r);
    if (!date.isValid())
        return std::nullopt;
    qint64 microsOfDay = 0;
    std::optional<int> offset;
    if (!r.atEnd()) {
        if (!r.takeAnyOf(u"Tt "))
            return std::nullopt;
        microsOfDay = readTime(r);
        if (microsOfDay < 0)
            return std::nullopt;
        bool ok = true;
        offset = readZone(r, ok);
        if (!ok)
            return std::nullopt;
    }
    if (!r.atEnd())
        return std::nullopt;
    if (!offset) {
        const auto local = localInstant(date, microsOfDay);
        if (!local)
            return std::nullopt;
        return Parsed{*local, false};
    }
    const qint64 days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    return Parsed{days * kMicrosPerDay + microsOfDay - qint64(*offset) * kMicrosPerSecond, true};
}

}  // namespace

std::optional<qint64> parseIso8601Micros(QStringView text)
{
    const auto parsed = parse(text);
    return parsed ? std::optional<qint64>(parsed->micros) : std::nullopt;
}

std::optional<QDateTime> parseIso8601(QStringView text)
{
    const auto parsed = parse(text);
    if (!parsed)
        return std::nullopt;
    // Floor division keeps instants before 1970 right.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(floorDiv(parsed->micros, 1000), parsed->zoned ? Qt::UTC : Qt::LocalTime);
    if (!t.isValid())
        return std::nullopt;
    return t;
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
