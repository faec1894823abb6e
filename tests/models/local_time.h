#pragma once
// Expected local times of the record and REST client tests, in the zone every test executable
// sets for itself (Rome's).

#include <QDateTime>

namespace qv::test {

inline QDateTime local(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

}  // namespace qv::test
