#include "features/agenda/manual_booking_sheet.h"

#include <QRegularExpression>

#include "base/clock.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "data/booking_repository.h"
#include "offline/offline_actions.h"
#include "offline/views.h"
#include "state/booking_sources.h"
#include "state/offline_actions_provider.h"
#include "state/offline_providers.h"

namespace qv {

namespace {

const QString kIncomplete = QStringLiteral("Servizio, orario, nome e telefono sono obbligatori");
const QString kQueued = QStringLiteral("Prenotazione salvata sul dispositivo: si sincronizza appena c'è rete.");

QString dayKey(const QDate &day) { return day.toString(Qt::ISODate); }

}  // namespace

std::optional<QTime> bookingTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

ManualBookingState::ManualBookingState(state::Container &container, QString siteId, std::function<void()> done, QObject *parent)
    : qv::AgendaSheetState(container, parent),
      m_siteId(std::move(siteId)),
      m_done(std::move(done)),
      m_day(container.read(clockProvider)->nowLocal().date())
{
    m_configWatch = container.listen(bookingConfigProvider(m_siteId), [this] { readConfig(); });
    readConfig();
}

ManualBookingState::~ManualBookingState() = default;

void ManualBookingState::readConfig()
{
    if (!m_container)
        return;
    const state::AsyncValue<BookingConfigView> v = m_container->read(bookingConfigProvider(m_siteId));
    if (!v.hasValue())
        return;
    m_services.clear();
    for (const BookingServiceItem &s : v.value().services())
        if (s.active())
            m_services.append(s);
    Q_EMIT formChanged();
}

QVariantList ManualBookingState::services() const
{
    QVariantList out;
    for (const BookingServiceItem &s : m_services)
        out.append(QVariantMap{{QStringLiteral("id"), s.id()},
                               {QStringLiteral("label"), s.name() + QStringLiteral(" (") + QString::number(s.durationMin()) +
                                    QStringLiteral(" min)")}});
    return out;
}

int ManualBookingState::serviceIndex() const
{
    if (m_service)
        for (qsizetype i = 0; i < m_services.size(); ++i)
            if (m_services[i].id() == m_service->id())
                return int(i);
    return -1;
}

QString ManualBookingState::dayText() const { return dayLabel(QDateTime(m_day, QTime(12, 0))); }

QString ManualBookingState::slotsFace() const
{
    if (!m_service)
        return QStringLiteral("none");
    if (!m_slots)
        return QStringLiteral("loading");
    return m_slots->isEmpty() ? QStringLiteral("empty") : QStringLiteral("chips");
}

QVariantList ManualBookingState::slotChips() const
{
    QVariantList out;
    if (m_slots)
        for (const QString &t : *m_slots)
            out.append(QVariantMap{{QStringLiteral("time"), t}, {QStringLiteral("selected"), t == m_slot}});
    return out;
}

void ManualBookingState::setOutOfHours(bool on)
{
    if (on == m_outOfHours)
        return;
    m_outOfHours = on;
    Q_EMIT formChanged();
}

void ManualBookingState::chooseService(const QString &id)
{
    // Held as the item itself: a later change of the list never swaps it for another.
    for (const BookingServiceItem &s : m_services)
        if (s.id() == id) {
            m_service = s;
            loadSlots();
            return;
        }
}

void ManualBookingState::chooseServiceAt(int index)
{
    if (index >= 0 && index < m_services.size())
        chooseService(m_services[index].id());
}

void ManualBookingState::chooseDay()
{
    if (isOpen())
        start(dayPickSteps(this), QStringLiteral("Giorno della prenotazione"));
}

QCoro::Task<void> ManualBookingState::dayPickSteps(QPointer<ManualBookingState> self)
{
    const QDate today = self->m_container->read(clockProvider)->nowLocal().date();
    QCoro::Task<std::optional<QDate>> asked =
        self->m_container->read(dialogsProvider)->pickDate(today.addDays(-1), today.addDays(365), self->m_day, today);
    const std::optional<QDate> picked = co_await std::move(asked);
    if (picked && self && self->isOpen())
        self->setDay(*picked);
}

void ManualBookingState::setDay(const QDate &day)
{
    if (!day.isValid())
        return;
    m_day = day;
    Q_EMIT formChanged();
    loadSlots();
}

void ManualBookingState::chooseSlot(const QString &time)
{
    if (!m_slots || !m_slots->contains(time) || time == m_slot)
        return;
    m_slot = time;
    Q_EMIT formChanged();
}

void ManualBookingState::loadSlots()
{
    if (!m_service || !m_container)
        return;
    m_slots.reset();
    m_slot.clear();
    // Only the answer to the last choice counts.
    const int ticket = ++m_slotTicket;
    Q_EMIT formChanged();
    start(slotsSteps(this, ticket, m_siteId, *m_service, m_day), QStringLiteral("Orari liberi"));
}

QCoro::Task<void> ManualBookingState::slotsSteps(QPointer<ManualBookingState> self, int ticket, QString siteId,
                                                 BookingServiceItem service, QDate day)
{
    QPointer<state::Container> c = self->m_container;
    const auto current = [&] { return self && self->isOpen() && self->m_slotTicket == ticket; };
    std::optional<QStringList> found;
    try {
        QCoro::Task<QStringList> asked = c->read(bookingRepositoryProvider)->slots(siteId, service.id(), dayKey(day));
        found = co_await std::move(asked);
    } catch (...) {
        found.reset();
    }
    if (!current())
        co_return;
    if (!found) {
        // The cloud was not reached (or answered nonsense): the device's own data.
        std::exception_ptr failure;
        try {
            std::shared_ptr<LocalStore> store = c->read(localStoreProvider);
            std::shared_ptr<const Clock> clock = c->read(clockProvider);
            QCoro::Task<BookingConfigView> config = buildBookingConfig(store, siteId);
            const BookingConfigView cfg = co_await std::move(config);
            QCoro::Task<AgendaView> agenda = buildAgenda(store, siteId, 1, dayKey(day), clock);
            const AgendaView booked = co_await std::move(agenda);
            found = localBookingSlots(cfg.closures(), day, service.durationMin(), booked.bookings(), cfg.config(), clock->now());
        } catch (...) {
            failure = std::current_exception();
        }
        if (!current())
            co_return;
        if (failure) {
            self->m_errorText = apiErrorMessage(failure);
            Q_EMIT self->formChanged();
            co_return;
        }
    }
    self->m_slots = std::move(found);
    Q_EMIT self->formChanged();
}

void ManualBookingState::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT changed();
}

void ManualBookingState::submit()
{
    if (!isOpen() || m_busy)
        return;
    const QString time = m_outOfHours ? m_freeTime.trimmed() : m_slot;
    if (!m_service || !bookingTime(time) || m_name.trimmed().isEmpty() || m_phone.trimmed().isEmpty()) {
        m_errorText = kIncomplete;
        Q_EMIT formChanged();
        return;
    }
    m_errorText.clear();
    setBusy(true);
    Q_EMIT formChanged();
    start(submitSteps(this), QStringLiteral("Prenotazione a mano"));
}

QCoro::Task<void> ManualBookingState::submitSteps(QPointer<ManualBookingState> self)
{
    // Everything the outcome needs once the sheet may be gone.
    QPointer<state::Container> c = self->m_container;
    std::shared_ptr<OfflineActions> actions = c->read(offlineActionsProvider);
    std::shared_ptr<QvSnackbar> snackbar = c->read(snackbarProvider);
    const std::function<void()> done = self->m_done;
    const QString name = self->m_name.trimmed();
    const QString time = self->m_outOfHours ? self->m_freeTime.trimmed() : self->m_slot;
    std::optional<CreateResult> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<CreateResult> made =
            actions->createBooking(self->m_siteId, dayKey(self->m_day), self->m_email.trimmed(), self->m_outOfHours, name,
                                   self->m_note.trimmed(), self->m_phone.trimmed(), *self->m_service, time);
        result = co_await std::move(made);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && self->isOpen()) {
        self->setBusy(false);
        if (failure) {
            self->m_errorText = apiErrorMessage(failure);
            Q_EMIT self->formChanged();
            co_return;
        }
        if (!result->ok) {
            // The cloud refused it; the booking is gone from the device. Everything typed stays.
            self->m_errorText = result->errore.value_or(QStringLiteral("Operazione non riuscita."));
            Q_EMIT self->formChanged();
            co_return;
        }
        if (done)
            done();
        self->m_request->finish(QVariant());
        if (result->queued)
            snackbar->show(kQueued);
        co_return;
    }
    // The sheet was closed under the wait (a change of site, sign-out): the verdict goes to the
    // app's snack bar, with the customer's name, so a refusal is not lost.
    if (failure) {
        snackbar->show(QStringLiteral("Prenotazione di %1 non salvata: %2").arg(name, apiErrorMessage(failure)));
        co_return;
    }
    if (!result->ok) {
        snackbar->show(QStringLiteral("Prenotazione di %1 rifiutata: %2")
                           .arg(name, result->errore.value_or(QStringLiteral("Operazione non riuscita."))));
        co_return;
    }
    if (done)
        done();
    snackbar->show(result->queued ? QStringLiteral("Prenotazione di %1 salvata sul dispositivo: si sincronizza appena c'è rete.").arg(name)
                                  : QStringLiteral("Prenotazione di %1 salvata.").arg(name));
}

void ManualBookingState::pageClosed()
{
    PageState::pageClosed();
    m_configWatch = {};
}

QUrl manualBookingSheetUrl() { return moduleFile("features/agenda/ManualBookingSheet.qml"); }

QCoro::Task<void> showManualBookingSheet(state::Container &container, QString siteId, std::function<void()> done)
{
    // Not a coroutine: the callback is moved into the sheet's state before anything waits.
    auto *sheet = new ManualBookingState(container, std::move(siteId), std::move(done));
    return runAgendaSheet(QPointer<state::Container>(&container), manualBookingSheetUrl(), sheet);
}

}  // namespace qv
