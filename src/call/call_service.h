#pragma once
// Entry point of the call layer that the push wiring rings. The call layer itself (conference
// room, system call display) comes later; until then a call is only written to the console.

#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

class CallService {
public:
    // Shows the system's incoming-call display for `appCallId`. Completes once the display
    // was asked to show the call.
    static QCoro::Task<void> showIncoming(QString callerName, QString subtitle, QString appCallId);
};

}  // namespace qv
