#include "content_editor.h"

#include <QQmlEngine>

#include "core/api_client.h"
#include "core/qv_snackbar.h"

namespace qv {

ContentEditorState::ContentEditorState(state::Container &container, QString siteId, std::shared_ptr<const Hooks> hooks,
                                       QObject *parent)
    : PageState(container, parent), m_siteId(std::move(siteId)), m_hooks(std::move(hooks))
{}

void ContentEditorState::saveWrite(const std::optional<QString> &id, const QString &status, Json content, bool publish)
{
    ContentWrite write;
    write.siteId = m_siteId;
    write.content = std::move(content);
    write.kind = id ? ContentWrite::Update : ContentWrite::Create;
    write.id = id.value_or(QString());
    write.publish = publish && (!id || status != QLatin1String("published"));
    runWrite(std::move(write));
}

void ContentEditorState::statusWrite(const QString &id, const QString &status)
{
    ContentWrite write;
    write.kind = ContentWrite::Status;
    write.siteId = m_siteId;
    write.id = id;
    write.status = status;
    runWrite(std::move(write));
}

void ContentEditorState::snack(const QString &text) const
{
    if (m_container)
        m_container->read(snackbarProvider)->show(text);
}

void ContentEditorState::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT changed();
}

void ContentEditorState::runWrite(ContentWrite write)
{
    if (!shown() || m_busy)
        return;
    start(writeSteps(this, std::move(write)), QStringLiteral("Salvataggio del contenuto"));
}

QCoro::Task<void> ContentEditorState::writeSteps(QPointer<ContentEditorState> self, ContentWrite write)
{
    self->setBusy(true);
    QPointer<state::Container> c = self->m_container;
    const std::shared_ptr<const Hooks> hooks = self->m_hooks;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> sent = hooks->perform(*c, write);
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    // The cloud holds the write: the list reloads whether or not the sheet is still there.
    if (!failure && c)
        hooks->reload(*c);
    if (!self || !self->shown())
        co_return;
    if (failure) {
        self->snack(apiErrorMessage(failure));
        self->setBusy(false);
        co_return;
    }
    if (self->m_request)
        self->m_request->finish(true);
}

void ContentEditorState::deleteWrite(const QString &id, QString title, QString text)
{
    if (!shown() || m_busy)
        return;
    ContentWrite write;
    write.kind = ContentWrite::Delete;
    write.siteId = m_siteId;
    write.id = id;
    start(confirmSteps(this, std::move(title), std::move(text), std::move(write)), QStringLiteral("Eliminazione"));
}

QCoro::Task<void> ContentEditorState::confirmSteps(QPointer<ContentEditorState> self, QString title, QString text,
                                                   ContentWrite write)
{
    std::shared_ptr<QvDialogs> dialogs = self->m_container->read(dialogsProvider);
    QCoro::Task<bool> asked =
        dialogs->confirmFilled(std::move(title), std::move(text), QStringLiteral("Elimina"), QStringLiteral("Annulla"), deleteColor());
    const bool confirmed = co_await std::move(asked);
    if (confirmed && self && self->shown())
        self->runWrite(std::move(write));
}

QCoro::Task<void> showEditorSheet(QPointer<PageState> host, ContentEditorState *sheet, QUrl url)
{
    std::shared_ptr<QvDialogs> dialogs = sheet->container()->read(dialogsProvider);
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    sheet->openPagesOn(host);
    QCoro::Task<QVariant> shown = dialogs->openSheet(url, {{QStringLiteral("sheetState"), QVariant::fromValue(static_cast<QObject *>(sheet))}});
    sheet->attach(dialogs->top());
    // The list reloads from the sheet's own write, also one that lands after a dismissal.
    co_await std::move(shown);
    sheet->pageClosed();
    // The sheet's items go with the event loop's next turn; its state must not go before them.
    sheet->deleteLater();
}

}  // namespace qv
