#pragma once
// The zone that the expected local times of the record and REST client tests are written in.
// Each test binary sets it itself in initMain(), so it passes run on its own as under CTest.

#include <QByteArray>
#include <QDateTime>

#include <time.h>

namespace qv::test {

inline void useRomeTime()
{
    qputenv("TZ", "Europe/Rome");
    tzset();
}

inline QDateTime local(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

}  // namespace qv::test
