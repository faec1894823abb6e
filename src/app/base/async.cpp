#include "base/async.h"

#include <qcoro/qcorotimer.h>

#include <iostream>

namespace qv {

QString describeException(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("errore sconosciuto");
    }
    return {};
}

void diagnostic(const QString &line)
{
    // One line on the debug console; there is no log file and no level.
    qDebug().noquote() << line;
}

QCoro::Task<void> sleepMs(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

}  // namespace qv
