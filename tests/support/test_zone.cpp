// Linked into every test executable: the tests assume Rome's clock (a zone with summer time)
// and, unless told otherwise, the offscreen platform CTest gives them, so a binary run directly
// sees what CI sees.
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace {

void useRomeTime()
{
    qputenv("TZ", QByteArrayLiteral("Europe/Rome"));
    tzset();
}

void offscreenUnlessTold()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

}  // namespace

Q_CONSTRUCTOR_FUNCTION(useRomeTime)
Q_CONSTRUCTOR_FUNCTION(offscreenUnlessTold)
