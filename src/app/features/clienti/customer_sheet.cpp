#include "customer_sheet.h"

#include <QQmlEngine>

#include "core/api_client.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "data/clienti_repository.h"
#include "state/data_providers.h"

namespace qv {

CustomerSheetState::CustomerSheetState(state::Container &container, UserSite site, std::optional<ClienteRow> row,
                                       QObject *parent)
    : PageState(container, parent), m_site(std::move(site)), m_row(std::move(row))
{
    if (m_row) {
        m_name = m_row->name();
        const QString phone = m_row->phone().value_or(QString());
        m_phone = phone.isEmpty() ? QString() : withPlus(phone);
        m_email = m_row->email().value_or(QString());
        m_note = m_row->note().value_or(QString());
    }
}

CustomerSheetState::~CustomerSheetState() = default;

void CustomerSheetState::attach(QvDialogRequest *request) { m_request = request; }

QString CustomerSheetState::title() const
{
    return editing() ? QStringLiteral("Modifica cliente") : QStringLiteral("Nuovo cliente");
}

QString CustomerSheetState::saveLabel() const { return editing() ? QStringLiteral("Salva") : QStringLiteral("Crea"); }

void CustomerSheetState::set(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT fieldsChanged();
}

void CustomerSheetState::save()
{
    if (!shown() || m_saving || m_name.trimmed().isEmpty())
        return;
    m_saving = true;
    Q_EMIT savingChanged();
    start(saveSteps(this), QStringLiteral("Scheda del cliente"));
}

QCoro::Task<void> CustomerSheetState::saveSteps(QPointer<CustomerSheetState> self)
{
    QPointer<state::Container> c = self->m_container;
    std::shared_ptr<ClientiRepository> repository = c->read(clientiRepositoryProvider);
    const QString site = self->m_site.id();
    const QString name = self->m_name.trimmed(), phone = self->m_phone.trimmed(), email = self->m_email.trimmed(),
                  note = self->m_note.trimmed();
    std::exception_ptr failure;
    try {
        QCoro::Task<ClienteRow> sent = self->m_row ? repository->update(site, self->m_row->id(), name, phone, email, note)
                                                   : repository->create(site, name, phone, email, note);
        co_await std::move(sent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->shown() || !c)
        co_return;
    if (!failure) {
        // The flag stays set until the sheet has gone.
        if (self->m_request)
            self->m_request->finish(true);
        co_return;
    }
    c->read(snackbarProvider)->show(apiErrorMessage(failure));
    self->m_saving = false;
    Q_EMIT self->savingChanged();
}

QUrl customerSheetUrl() { return moduleFile("features/clienti/CustomerSheet.qml"); }

namespace {

QCoro::Task<bool> customerSheetSteps(QPointer<state::Container> c, CustomerSheetState *sheet)
{
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    QCoro::Task<QVariant> shown =
        dialogs->openSheet(customerSheetUrl(), {{QStringLiteral("sheetState"), QVariant::fromValue(static_cast<QObject *>(sheet))}});
    sheet->attach(dialogs->top());
    const QVariant result = co_await std::move(shown);
    sheet->pageClosed();
    // The sheet's items go with the event loop's next turn; its state must not go before them.
    sheet->deleteLater();
    co_return result.toBool();
}

}  // namespace

QCoro::Task<bool> openCustomerSheet(state::Container &container, UserSite site, std::optional<ClienteRow> row,
                                    PageState *host)
{
    auto *sheet = new CustomerSheetState(container, std::move(site), std::move(row));
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    sheet->openPagesOn(host);
    return customerSheetSteps(&container, sheet);
}

}  // namespace qv
