#include "features/agenda/manage_agenda_page.h"

#include <QQmlEngine>

#include <algorithm>

#include "base/async.h"
#include "core/api_client.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "data/booking_repository.h"
#include "features/menu/menu_editor_page.h"
#include "state/booking_sources.h"

namespace qv {

namespace {

const QStringList kDayKeys{QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"), QStringLiteral("thu"),
                           QStringLiteral("fri"), QStringLiteral("sat"), QStringLiteral("sun")};
const QStringList kDayLabels{QStringLiteral("Lun"), QStringLiteral("Mar"), QStringLiteral("Mer"), QStringLiteral("Gio"),
                             QStringLiteral("Ven"), QStringLiteral("Sab"), QStringLiteral("Dom")};

constexpr qint64 kSlotLengths[] = {15, 30, 60};
constexpr int kMinDuration = 5;
constexpr int kMaxDuration = 240;

// A counter of the rules: its field, label and range.
struct Counter {
    const char *key;
    const char *label;
    qint64 min, max;
    qint64 (BookingSettings::*get)() const;
    std::optional<qint64> BookingSettings::Changes::*set;
};

const Counter kCounters[] = {
    {"minNotice", "Preavviso minimo (ore)", 0, 72, &BookingSettings::minNoticeHours, &BookingSettings::Changes::minNoticeHours},
    {"maxAdvance", "Prenotabile fino a (giorni)", 1, 180, &BookingSettings::maxAdvanceDays, &BookingSettings::Changes::maxAdvanceDays},
    {"reminder", "Promemoria email (ore prima)", 1, 168, &BookingSettings::reminderHoursBefore,
     &BookingSettings::Changes::reminderHoursBefore},
    {"capacity", "Posti in parallelo", 1, 20, &BookingSettings::capacity, &BookingSettings::Changes::capacity},
};

// Awaits a write of the management; a failure goes to the app's snack bar and is not thrown on.
// True when it went through.
QCoro::Task<bool> managementWrite(QPointer<state::Container> c, QString siteId, QCoro::Task<void> write)
{
    std::exception_ptr failure;
    try {
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && c)
        c->read(snackbarProvider)->show(apiErrorMessage(failure));
    // The device's copy is read again; the write shows once a synchronisation brings it.
    if (c)
        c->invalidate(bookingConfigProvider(siteId));
    co_return !failure;
}

}  // namespace

std::optional<qint64> parseEuro(const QString &text) { return typedPriceCents(text); }

WeeklyHours defaultWeekly()
{
    const QList<TimeRange> weekday{TimeRange(QStringLiteral("09:00"), QStringLiteral("13:00")),
                                   TimeRange(QStringLiteral("15:00"), QStringLiteral("19:00"))};
    WeeklyHours out;
    for (int i = 0; i < 5; ++i)
        out.append({kDayKeys[i], weekday});
    out.append({QStringLiteral("sat"), {TimeRange(QStringLiteral("09:00"), QStringLiteral("13:00"))}});
    return out;
}

QTime weeklySeed(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    bool ok = false;
    int hour = parts.first().toInt(&ok);
    if (!ok)
        hour = 9;
    int minute = parts.last().toInt(&ok);
    if (!ok)
        minute = 0;
    // A stored "24:00" or "09:75" would make no time at all.
    return QTime(std::clamp(hour, 0, 23), std::clamp(minute, 0, 59));
}

// ---------------------------------------------------------------------------------------------
// The weekly editor

WeeklyEditorState::WeeklyEditorState(state::Container &container, const WeeklyHours &weekly, Changed changed, QObject *parent)
    : QObject(parent), m_container(&container), m_changed(std::move(changed))
{
    reset(weekly);
}

void WeeklyEditorState::reset(const WeeklyHours &weekly)
{
    ++m_generation;
    m_w.clear();
    for (const QString &key : kDayKeys)
        m_w.append({key, rangesOf(weekly, key)});
    Q_EMIT daysChanged();
}

void WeeklyEditorState::close()
{
    m_closed = true;
    ++m_generation;
}

QVariantList WeeklyEditorState::days() const
{
    QVariantList out;
    for (qsizetype i = 0; i < m_w.size(); ++i) {
        QStringList ranges;
        for (const TimeRange &r : m_w[i].ranges)
            ranges.append(r.from() + QStringLiteral("–") + r.to());
        out.append(QVariantMap{{QStringLiteral("key"), m_w[i].day},
                               {QStringLiteral("label"), kDayLabels[i]},
                               {QStringLiteral("ranges"), ranges}});
    }
    return out;
}

QList<TimeRange> *WeeklyEditorState::rangesOfDay(const QString &day)
{
    for (DayRanges &d : m_w)
        if (d.day == day)
            return &d.ranges;
    return nullptr;
}

WeeklyHours WeeklyEditorState::shownWeekly() const
{
    WeeklyHours out;
    for (const DayRanges &d : m_w)
        if (!d.ranges.isEmpty())
            out.append(d);
    return out;
}

void WeeklyEditorState::changedNow()
{
    Q_EMIT daysChanged();
    if (m_changed)
        m_changed(shownWeekly());
}

void WeeklyEditorState::addRange(const QString &day)
{
    QList<TimeRange> *ranges = rangesOfDay(day);
    if (m_closed || !ranges)
        return;
    ++m_generation;
    ranges->append(TimeRange(QStringLiteral("09:00"), QStringLiteral("13:00")));
    changedNow();
}

void WeeklyEditorState::removeRange(const QString &day, int index)
{
    QList<TimeRange> *ranges = rangesOfDay(day);
    if (m_closed || !ranges || index < 0 || index >= ranges->size())
        return;
    ++m_generation;
    ranges->removeAt(index);
    changedNow();
}

void WeeklyEditorState::editRange(const QString &day, int index)
{
    QList<TimeRange> *ranges = rangesOfDay(day);
    if (m_closed || !m_container || !ranges || index < 0 || index >= ranges->size())
        return;
    fireAndForget(editSteps(this, m_generation, day, index), QStringLiteral("Modifica della fascia"));
}

QCoro::Task<std::optional<QString>> WeeklyEditorState::pick(QPointer<WeeklyEditorState> self, QString text)
{
    if (!self || !self->m_container)
        co_return std::nullopt;
    std::shared_ptr<QvDialogs> dialogs = self->m_container->read(dialogsProvider);
    QCoro::Task<std::optional<QTime>> picking = dialogs->pickTime(weeklySeed(text));
    const std::optional<QTime> picked = co_await std::move(picking);
    if (!picked)
        co_return std::nullopt;
    co_return picked->toString(QStringLiteral("HH:mm"));
}

QCoro::Task<void> WeeklyEditorState::editSteps(QPointer<WeeklyEditorState> self, int generation, QString day, int index)
{
    const TimeRange old = self->rangesOfDay(day)->at(index);
    const auto current = [&] { return self && !self->m_closed && self->m_generation == generation; };
    QCoro::Task<std::optional<QString>> first = pick(self, old.from());
    const std::optional<QString> from = co_await std::move(first);
    if (!from || !current())
        co_return;
    QCoro::Task<std::optional<QString>> second = pick(self, old.to());
    const std::optional<QString> to = co_await std::move(second);
    if (!to || !current())
        co_return;
    QList<TimeRange> *ranges = self->rangesOfDay(day);
    if (!ranges || index >= ranges->size())
        co_return;
    // No check of order or overlap: the ranges go as entered.
    (*ranges)[index] = TimeRange(*from, *to);
    self->changedNow();
}

// ---------------------------------------------------------------------------------------------
// The tab "Orari"

HoursTabState::HoursTabState(state::Container &container, QString siteId, BookingSettings settings, QObject *parent)
    : QObject(parent),
      m_container(&container),
      m_siteId(std::move(siteId)),
      m_s(std::move(settings)),
      m_showCapacity(m_s.capacity() > 0)
{
    // The editor draws itself; the tab keeps its map for the save, without drawing again.
    QPointer<HoursTabState> self = this;
    m_editor = new WeeklyEditorState(
        container, m_s.weekly(),
        [self](const WeeklyHours &weekly) {
            if (self)
                self->m_s = self->m_s.copyWith({.weekly = weekly});
        },
        this);
    QQmlEngine::setObjectOwnership(m_editor, QQmlEngine::CppOwnership);
}

void HoursTabState::setAutoConfirm(bool on)
{
    if (on == m_s.autoConfirm())
        return;
    m_s = m_s.copyWith({.autoConfirm = on});
    Q_EMIT changed();
}

QStringList HoursTabState::slotOptions() { return {QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("60")}; }

int HoursTabState::slotIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (kSlotLengths[i] == m_s.slotMinutes())
            return i;
    return 0;
}

void HoursTabState::chooseSlot(int index)
{
    if (index < 0 || index >= 3)
        return;
    m_s = m_s.copyWith({.slotMinutes = kSlotLengths[index]});
    Q_EMIT changed();
}

QVariantList HoursTabState::counters() const
{
    QVariantList out;
    for (const Counter &c : kCounters) {
        if (QLatin1String(c.key) == QLatin1String("capacity") && !m_showCapacity)
            continue;
        const qint64 value = (m_s.*c.get)();
        out.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(c.key)},
                               {QStringLiteral("label"), QString::fromUtf8(c.label)},
                               {QStringLiteral("value"), QString::number(value)},
                               {QStringLiteral("canDown"), value > c.min},
                               {QStringLiteral("canUp"), value < c.max}});
    }
    return out;
}

void HoursTabState::step(const QString &key, int delta)
{
    for (const Counter &c : kCounters) {
        if (key != QLatin1String(c.key) || (c.set == &BookingSettings::Changes::capacity && !m_showCapacity))
            continue;
        const qint64 value = (m_s.*c.get)();
        // A value outside the range only moves back towards it.
        if ((delta < 0 && value <= c.min) || (delta > 0 && value >= c.max) || delta == 0)
            return;
        BookingSettings::Changes changes;
        changes.*c.set = value + (delta < 0 ? -1 : 1);
        m_s = m_s.copyWith(changes);
        Q_EMIT changed();
        return;
    }
}

void HoursTabState::save()
{
    if (m_saving || m_closed || !m_container)
        return;
    m_saving = true;
    Q_EMIT changed();
    fireAndForget(saveSteps(this), QStringLiteral("Salvataggio di orari e regole"));
}

QCoro::Task<void> HoursTabState::saveSteps(QPointer<HoursTabState> self)
{
    QPointer<state::Container> c = self->m_container;
    std::shared_ptr<QvSnackbar> snackbar = c->read(snackbarProvider);
    // The whole rules object, weekly hours included.
    QCoro::Task<void> write = c->read(bookingRepositoryProvider)->setConfig(self->m_siteId, self->m_s);
    QCoro::Task<bool> written = managementWrite(c, self->m_siteId, std::move(write));
    const bool ok = co_await std::move(written);
    if (!self || self->m_closed)
        co_return;
    self->m_saving = false;
    Q_EMIT self->changed();
    if (ok)
        snackbar->show(QStringLiteral("Orari e regole salvati"));
}

void HoursTabState::close()
{
    m_closed = true;
    m_editor->close();
}

// ---------------------------------------------------------------------------------------------
// The page

ManageAgendaPageState::ManageAgendaPageState(state::Container &container, UserSite site, QObject *parent)
    : qv::PageState(container, parent), m_site(std::move(site))
{
    m_configWatch = container.listen(bookingConfigProvider(m_site.id()), [this] { readConfig(); });
    readConfig();
}

ManageAgendaPageState::~ManageAgendaPageState() = default;

void ManageAgendaPageState::readConfig()
{
    if (!m_container)
        return;
    const state::AsyncValue<BookingConfigView> v = m_container->read(bookingConfigProvider(m_site.id()));
    m_loading = v.isLoading();
    if (v.hasValue()) {
        m_config = v.value();
        m_errorText.clear();
        // The rules being edited are taken once: later reloads do not overwrite them.
        if (!m_hours) {
            m_hours = new HoursTabState(*m_container, m_site.id(), m_config->config(), this);
            QQmlEngine::setObjectOwnership(m_hours, QQmlEngine::CppOwnership);
        }
    } else if (v.hasError()) {
        m_errorText = apiErrorMessage(v.error());
    }
    Q_EMIT viewChanged();
}

bool ManageAgendaPageState::loading() const { return m_loading && !m_config; }

void ManageAgendaPageState::setTab(int tab)
{
    if (tab < 0 || tab > 2 || tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

QStringList ManageAgendaPageState::tabs() { return {QStringLiteral("Servizi"), QStringLiteral("Team"), QStringLiteral("Orari")}; }

QString serviceSubtitle(const BookingServiceItem &service)
{
    QString line = QString::number(service.durationMin()) + QStringLiteral(" min");
    if (service.priceCents())
        line += QStringLiteral(" · ") + euro(*service.priceCents());
    if (!service.active())
        line += QStringLiteral(" · disattivato");
    return line;
}

QString staffSubtitle(const StaffMember &member, const QList<BookingServiceItem> &services)
{
    QStringList names;
    for (const BookingServiceItem &s : services)
        if (member.serviceIds().contains(s.id()))
            names.append(s.name());
    // Limited to services that are gone: the member is offered for all of them.
    QStringList parts{names.isEmpty() ? QStringLiteral("Tutti i servizi") : names.join(QStringLiteral(", "))};
    if (member.hasOwnHours())
        parts.append(QStringLiteral("orari personalizzati"));
    if (!member.active())
        parts.append(QStringLiteral("non attivo"));
    return parts.join(QStringLiteral(" · "));
}

QVariantList ManageAgendaPageState::services() const
{
    QVariantList out;
    if (!m_config)
        return out;
    for (const BookingServiceItem &s : m_config->services())
        out.append(QVariantMap{{QStringLiteral("id"), s.id()},
                               {QStringLiteral("title"), s.name()},
                               {QStringLiteral("subtitle"), serviceSubtitle(s)},
                               {QStringLiteral("active"), s.active()}});
    return out;
}

QVariantList ManageAgendaPageState::team() const
{
    QVariantList out;
    if (!m_config)
        return out;
    for (const StaffMember &m : m_config->team()) {
        const QString initial = firstCharacter(m.name().trimmed()).toUpper();
        out.append(QVariantMap{{QStringLiteral("id"), m.id()},
                               {QStringLiteral("initial"), initial.isEmpty() ? QStringLiteral("?") : initial},
                               {QStringLiteral("title"), m.name()},
                               {QStringLiteral("subtitle"), staffSubtitle(m, m_config->services())},
                               {QStringLiteral("active"), m.active()},
                               {QStringLiteral("avatarFill"), QColor::fromRgba(m.active() ? palette::pale : palette::cream)}});
    }
    return out;
}

void ManageAgendaPageState::openService(const QString &id)
{
    if (!shown() || !m_config)
        return;
    std::optional<BookingServiceItem> existing;
    for (const BookingServiceItem &s : m_config->services())
        if (!id.isEmpty() && s.id() == id)
            existing = s;
    if (!id.isEmpty() && !existing)
        return;
    start(serviceSheet(*m_container, m_site, std::move(existing)), QStringLiteral("Servizio"));
}

void ManageAgendaPageState::openStaff(const QString &id)
{
    if (!shown() || !m_config)
        return;
    std::optional<StaffMember> existing;
    for (const StaffMember &m : m_config->team())
        if (!id.isEmpty() && m.id() == id)
            existing = m;
    if (!id.isEmpty() && !existing)
        return;
    start(staffSheet(*m_container, m_site, m_config->services(), std::move(existing)), QStringLiteral("Operatore"));
}

void ManageAgendaPageState::pageClosed()
{
    PageState::pageClosed();
    m_configWatch = {};
    if (m_hours)
        m_hours->close();
}

// ---------------------------------------------------------------------------------------------
// The sheets

ManageSheetState::ManageSheetState(state::Container &container, QString siteId, bool isNew, QObject *parent)
    : qv::AgendaSheetState(container, parent), m_siteId(std::move(siteId)), m_isNew(isNew)
{
}

QString ManageSheetState::saveLabel() const { return m_isNew ? QStringLiteral("Aggiungi") : QStringLiteral("Salva"); }

void ManageSheetState::startWrite(QCoro::Task<void> write, const QString &what)
{
    m_busy = true;
    Q_EMIT changed();
    start(writeSteps(this, m_container, m_siteId, std::move(write)), what);
}

QCoro::Task<void> ManageSheetState::writeSteps(QPointer<ManageSheetState> self, QPointer<state::Container> c, QString siteId,
                                               QCoro::Task<void> write)
{
    QCoro::Task<bool> written = managementWrite(std::move(c), std::move(siteId), std::move(write));
    co_await std::move(written);
    if (!self)
        co_return;
    self->m_busy = false;
    Q_EMIT self->changed();
    if (self->isOpen())
        self->m_request->finish(QVariant());
}

ServiceSheetState::ServiceSheetState(state::Container &container, QString siteId, std::optional<BookingServiceItem> existing,
                                     QObject *parent)
    : qv::ManageSheetState(container, std::move(siteId), !existing, parent), m_existing(std::move(existing))
{
    if (m_existing) {
        m_name = m_existing->name();
        m_description = m_existing->description().value_or(QString());
        m_priceText = m_existing->priceCents() ? menu_editor::plainPrice(*m_existing->priceCents()) : QString();
        m_duration = m_existing->durationMin();
        m_active = m_existing->active();
    }
}

QString ServiceSheetState::title() const { return m_existing ? QStringLiteral("Modifica servizio") : QStringLiteral("Nuovo servizio"); }

void ServiceSheetState::setPriceText(const QString &text)
{
    if (text == m_priceText)
        return;
    m_priceText = text;
    m_priceError.clear();
    Q_EMIT fieldsChanged();
}

double ServiceSheetState::sliderValue() const { return double(std::clamp<qint64>(m_duration, kMinDuration, kMaxDuration)); }

void ServiceSheetState::setSliderValue(double value)
{
    const qint64 next = std::clamp<qint64>(qRound64(value / kMinDuration) * kMinDuration, kMinDuration, kMaxDuration);
    if (next == m_duration)
        return;
    m_duration = next;
    Q_EMIT durationChanged();
}

QString ServiceSheetState::durationText() const { return QString::number(m_duration) + QStringLiteral(" min"); }

void ServiceSheetState::save()
{
    if (!mayWrite())
        return;
    const QString name = m_name.trimmed();
    if (name.isEmpty())
        return;
    // Only an empty text clears the price; one that cannot be read is refused here, so a typo
    // never removes a price.
    std::optional<qint64> price;
    if (!m_priceText.trimmed().isEmpty()) {
        price = parseEuro(m_priceText);
        if (!price || *price < 0) {
            m_priceError = QStringLiteral("Prezzo non valido: scrivi l'importo in euro, per esempio 25 o 12,50");
            Q_EMIT fieldsChanged();
            return;
        }
    }
    std::shared_ptr<BookingRepository> repo = m_container->read(bookingRepositoryProvider);
    const QString description = m_description.trimmed();
    QCoro::Task<void> write = m_existing
        ? repo->updateService(m_siteId, m_existing->id(), name, description, m_duration, m_active,
                              price ? Tri<qint64>(*price) : Tri<qint64>::null())
        : repo->createService(m_siteId, name, m_duration, description, price);
    startWrite(std::move(write), QStringLiteral("Salvataggio del servizio"));
}

// ---------------------------------------------------------------------------------------------
// The staff sheet

StaffSheetState::StaffSheetState(state::Container &container, QString siteId, QList<BookingServiceItem> services,
                                 std::optional<StaffMember> existing, QObject *parent)
    : qv::ManageSheetState(container, std::move(siteId), !existing, parent),
      m_services(std::move(services)),
      m_existing(std::move(existing)),
      m_weekly(defaultWeekly())
{
    if (m_existing) {
        m_name = m_existing->name();
        m_active = m_existing->active();
        m_chosen = m_existing->serviceIds();
        m_ownHours = m_existing->hasOwnHours();
        if (m_existing->weekly())
            m_weekly = *m_existing->weekly();
    }
    QPointer<StaffSheetState> self = this;
    m_editor = new WeeklyEditorState(
        container, m_weekly,
        [self](const WeeklyHours &weekly) {
            if (self)
                self->m_weekly = weekly;
        },
        this);
    QQmlEngine::setObjectOwnership(m_editor, QQmlEngine::CppOwnership);
}

QString StaffSheetState::title() const { return m_existing ? QStringLiteral("Modifica operatore") : QStringLiteral("Nuovo operatore"); }

QVariantList StaffSheetState::serviceChips() const
{
    QVariantList out;
    for (const BookingServiceItem &s : m_services)
        out.append(QVariantMap{{QStringLiteral("id"), s.id()},
                               {QStringLiteral("name"), s.name()},
                               {QStringLiteral("selected"), m_chosen.contains(s.id())}});
    return out;
}

void StaffSheetState::toggleService(const QString &id)
{
    if (m_busy)
        return;
    // The stored ids keep their place; added ones go last, in the order they were added.
    if (!m_chosen.removeOne(id))
        m_chosen.append(id);
    Q_EMIT fieldsChanged();
}

void StaffSheetState::setOwnHours(bool on)
{
    if (on == m_ownHours)
        return;
    // Switched on again, the editor starts from the ranges the sheet holds.
    if (on)
        m_editor->reset(m_weekly);
    m_ownHours = on;
    Q_EMIT fieldsChanged();
}

void StaffSheetState::save()
{
    if (!mayWrite())
        return;
    const QString name = m_name.trimmed();
    if (name.isEmpty())
        return;
    std::shared_ptr<BookingRepository> repo = m_container->read(bookingRepositoryProvider);
    const std::optional<WeeklyHours> weekly = m_ownHours ? std::optional<WeeklyHours>(m_weekly) : std::nullopt;
    QCoro::Task<void> write = m_existing ? repo->updateStaff(m_siteId, m_existing->id(), name, m_active, m_chosen, weekly, !m_ownHours)
                                         : repo->createStaff(m_siteId, name, m_chosen, weekly);
    startWrite(std::move(write), QStringLiteral("Salvataggio dell'operatore"));
}

void StaffSheetState::remove()
{
    if (!mayWrite() || !m_existing)
        return;
    QCoro::Task<void> write = m_container->read(bookingRepositoryProvider)->deleteStaff(m_siteId, m_existing->id());
    startWrite(std::move(write), QStringLiteral("Eliminazione dell'operatore"));
}

void StaffSheetState::pageClosed()
{
    AgendaSheetState::pageClosed();
    m_editor->close();
}

QUrl serviceSheetUrl() { return moduleFile("features/agenda/ServiceSheet.qml"); }
QUrl staffSheetUrl() { return moduleFile("features/agenda/StaffSheet.qml"); }

PageOpen manageAgendaPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/agenda/ManageAgendaPage.qml"), pageStateProperties(new ManageAgendaPageState(container, site))};
}

QCoro::Task<void> serviceSheet(state::Container &container, const UserSite &site, std::optional<BookingServiceItem> existing)
{
    // Not a coroutine: everything is moved into the sheet's state before anything waits.
    auto *sheet = new ServiceSheetState(container, site.id(), std::move(existing));
    return runAgendaSheet(QPointer<state::Container>(&container), serviceSheetUrl(), sheet);
}

QCoro::Task<void> staffSheet(state::Container &container, const UserSite &site, QList<BookingServiceItem> services,
                             std::optional<StaffMember> existing)
{
    auto *sheet = new StaffSheetState(container, site.id(), std::move(services), std::move(existing));
    return runAgendaSheet(QPointer<state::Container>(&container), staffSheetUrl(), sheet);
}

}  // namespace qv
