#include "features/agenda/agenda_sheet.h"

#include <QQmlEngine>

#include "core/qv_dialogs.h"

namespace qv {

void AgendaSheetState::attach(QvDialogRequest *request) { m_request = request; }

bool AgendaSheetState::isOpen() const { return shown() && m_request && !m_request->isFinished(); }

QCoro::Task<void> runAgendaSheet(QPointer<state::Container> container, QUrl url, AgendaSheetState *sheet)
{
    std::shared_ptr<QvDialogs> dialogs = container->read(dialogsProvider);
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    // The state is also the sheet's leave guard: a sheet at work says no to a dismissal.
    const QVariant state = QVariant::fromValue(static_cast<QObject *>(sheet));
    QCoro::Task<QVariant> open = dialogs->openSheet(url, {{QStringLiteral("sheetState"), state}, {QStringLiteral("leaveGuard"), state}});
    sheet->attach(dialogs->top());
    co_await std::move(open);
    sheet->pageClosed();
    sheet->deleteLater();
}

}  // namespace qv
