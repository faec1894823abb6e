// Linked into every test executable: the tests assume Rome's clock (a zone with summer time),
// so a binary run directly on a UTC machine sees what CI sees.
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace {

void useRomeTime()
{
    qputenv("TZ", QByteArrayLiteral("Europe/Rome"));
    tzset();
}

}  // namespace

Q_CONSTRUCTOR_FUNCTION(useRomeTime)
