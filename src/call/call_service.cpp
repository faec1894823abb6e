#include "call/call_service.h"

#include "base/async.h"

namespace qv {

QCoro::Task<void> CallService::showIncoming(QString callerName, QString subtitle, QString appCallId)
{
    Q_UNUSED(callerName);
    Q_UNUSED(subtitle);
    // No call display on this build yet; the caller's name stays out of the console.
    diagnostic(QStringLiteral("quorvel_call: chiamata in arrivo %1, nessun display di chiamata disponibile").arg(appCallId));
    co_return;
}

}  // namespace qv
