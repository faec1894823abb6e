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
    QCoro::Task<QVariant> open = dialogs->openSheet(url, {{QStringLiteral("sheetState"), QVariant::fromValue(static_cast<QObject *>(sheet))}});
    sheet->attach(dialogs->top());
    co_await std::move(open);
    sheet->pageClosed();
    sheet->deleteLater();
}

}  // namespace qv
