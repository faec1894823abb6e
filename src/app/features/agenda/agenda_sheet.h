#pragma once
// What the agenda's sheets share: the request that shows the sheet, whether it is still open,
// and the one way to open one and let its state go once it has closed.

#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "features/page/page_state.h"

namespace qv {

class QvDialogRequest;

class AgendaSheetState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the agenda's sheets")
public:
    using qv::PageState::PageState;

    // The request that shows the sheet: closing the sheet finishes it.
    void attach(QvDialogRequest *request);
    // Shown and not closed yet.
    bool isOpen() const;

protected:
    QPointer<QvDialogRequest> m_request;
};

// Opens `sheet` as the sheet `url` ({"sheetState": sheet, "leaveGuard": sheet}, so its mayLeave
// decides on a dismissal); completes when it closes, after which
// the state ends and goes with the event loop's next turn (its items go first).
QCoro::Task<void> runAgendaSheet(QPointer<state::Container> container, QUrl url, AgendaSheetState *sheet);

}  // namespace qv
