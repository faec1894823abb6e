#pragma once
// Printed times are local times: a test binary sets the zone it assumes itself, so that it
// passes when run on its own too. Call from the test class's initMain(), before Qt starts.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

inline void useRomeTime()
{
    qputenv("TZ", QByteArrayLiteral("Europe/Rome"));
    tzset();
}
