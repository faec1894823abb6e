#include "features/agenda/closures_sheet.h"

#include "base/clock.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "data/booking_repository.h"
#include "state/booking_sources.h"

namespace qv {

QString closureDays(const QDate &start, const QDate &end)
{
    const QDateTime from(start, QTime(12, 0));
    const QDateTime to(end, QTime(12, 0));
    return sameDay(from, to) ? dayShortLabel(from) : dayShortLabel(from) + QStringLiteral(" → ") + dayShortLabel(to);
}

ClosuresSheetState::ClosuresSheetState(state::Container &container, QString siteId, std::function<void()> changed,
                                       QObject *parent)
    : qv::AgendaSheetState(container, parent), m_siteId(std::move(siteId)), m_changed(std::move(changed))
{
    m_configWatch = container.listen(bookingConfigProvider(m_siteId), [this] { readConfig(); });
    readConfig();
}

ClosuresSheetState::~ClosuresSheetState() = default;

void ClosuresSheetState::readConfig()
{
    if (!m_container)
        return;
    const state::AsyncValue<BookingConfigView> v = m_container->read(bookingConfigProvider(m_siteId));
    if (!v.hasValue())
        return;
    m_closures = v.value().closures();
    Q_EMIT listChanged();
}

QVariantList ClosuresSheetState::closures() const
{
    QVariantList out;
    for (const BookingClosure &c : m_closures)
        out.append(QVariantMap{{QStringLiteral("id"), c.id()},
                               {QStringLiteral("title"), closureDays(c.startDate().toLocalTime().date(), c.endDate().toLocalTime().date())},
                               {QStringLiteral("note"), c.note().value_or(QString())}});
    return out;
}

void ClosuresSheetState::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT changed();
}

void ClosuresSheetState::remove(const QString &closureId)
{
    // One write at a time: a second tap while one runs is the same tap again.
    if (!isOpen() || m_busy)
        return;
    setBusy(true);
    start(writeSteps(this, m_container->read(bookingRepositoryProvider)->deleteClosure(m_siteId, closureId)),
          QStringLiteral("Eliminazione della chiusura"));
}

QCoro::Task<void> ClosuresSheetState::writeSteps(QPointer<ClosuresSheetState> self, QCoro::Task<void> write)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->m_siteId;
    const std::function<void()> changed = self->m_changed;
    std::exception_ptr failure;
    try {
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->setBusy(false);
    if (failure) {
        if (self && self->isOpen())
            c->read(snackbarProvider)->show(apiErrorMessage(failure));
        co_return;
    }
    if (c)
        c->invalidate(bookingConfigProvider(site));
    if (changed)
        changed();
}

void ClosuresSheetState::add()
{
    if (isOpen() && !m_busy)
        start(addSteps(this), QStringLiteral("Nuova chiusura"));
}

QCoro::Task<void> ClosuresSheetState::addSteps(QPointer<ClosuresSheetState> self)
{
    QPointer<state::Container> c = self->m_container;
    std::shared_ptr<QvDialogs> dialogs = c->read(dialogsProvider);
    const QDate today = c->read(clockProvider)->nowLocal().date();
    QCoro::Task<std::optional<DateRange>> picking = dialogs->pickDateRange(today, today.addDays(365), {}, today);
    const std::optional<DateRange> range = co_await std::move(picking);
    if (!range || !self || !self->isOpen())
        co_return;
    QCoro::Task<QVariant> asking = dialogs->openDialog(
        closureNoteDialogUrl(), {{QStringLiteral("title"), QStringLiteral("Chiusura ") + closureDays(range->start, range->end)}});
    const QVariant note = co_await std::move(asking);
    // "Annulla" or a dismissal adds nothing.
    if (note.isNull() || !note.canConvert<QString>() || !self || !self->isOpen() || self->m_busy)
        co_return;
    self->setBusy(true);
    QCoro::Task<void> write = c->read(bookingRepositoryProvider)
                                  ->createClosure(self->m_siteId, range->start.toString(Qt::ISODate),
                                                  range->end.toString(Qt::ISODate), note.toString().trimmed());
    QCoro::Task<void> steps = writeSteps(self, std::move(write));
    co_await std::move(steps);
}

void ClosuresSheetState::pageClosed()
{
    PageState::pageClosed();
    m_configWatch = {};
}

QUrl closuresSheetUrl() { return moduleFile("features/agenda/ClosuresSheet.qml"); }
QUrl closureNoteDialogUrl() { return moduleFile("features/agenda/ClosureNoteDialog.qml"); }

QCoro::Task<void> showClosuresSheet(state::Container &container, QString siteId, std::function<void()> changed)
{
    // Not a coroutine: the callback is moved into the sheet's state before anything waits.
    auto *sheet = new ClosuresSheetState(container, std::move(siteId), std::move(changed));
    return runAgendaSheet(QPointer<state::Container>(&container), closuresSheetUrl(), sheet);
}

}  // namespace qv
