#pragma once
// The one source of "now". Tests inject a ManualClock.

#include <QDateTime>
#include <QTimeZone>

#include <atomic>

namespace qv {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;  // UTC
    QDateTime nowLocal() const { return now().toLocalTime(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

// Read from any thread (views are computed on the store's worker), set from the test's.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime::currentDateTimeUtc()) : m_ms(start.toMSecsSinceEpoch()) {}
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(m_ms.load(), Qt::UTC); }
    void set(const QDateTime &t) { m_ms.store(t.toMSecsSinceEpoch()); }
    void advanceMs(qint64 ms) { m_ms.fetch_add(ms); }

private:
    std::atomic<qint64> m_ms;
};

}  // namespace qv
