#include "reservations_page.h"

#include "base/async.h"
#include "base/clock.h"
#include "core/format.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "state/data_providers.h"
#include "state/offline_actions_provider.h"

namespace qv {

namespace {

constexpr int kRanges[] = {1, 7, 30};

bool sameReservation(const ReservationRow &a, const ReservationRow &b)
{
    return a.id() == b.id() && a.startAt() == b.startAt() && a.partySize() == b.partySize() &&
           a.serviceLabel() == b.serviceLabel() && a.areaLabel() == b.areaLabel() && a.name() == b.name() &&
           a.phone() == b.phone() && a.note() == b.note() && a.status() == b.status() && a.source() == b.source();
}

}  // namespace

QList<ReservationDay> reservationsByDay(const QList<ReservationRow> &rows)
{
    QList<ReservationDay> days;
    QList<QString> keys;
    for (const ReservationRow &r : rows) {
        const QString key = isoDay(r.startAt());
        const qsizetype at = keys.indexOf(key);
        if (at >= 0) {
            days[at].rows.append(r);
            continue;
        }
        keys.append(key);
        days.append({QDateTime(QDate::fromString(key, Qt::ISODate), QTime(0, 0)), {r}});
    }
    return days;
}

ReservationButtons reservationButtons(const ReservationRow &row, const QDateTime &now)
{
    const bool pastConfirmed = row.status() == QLatin1String("confirmed") && row.isPast(now);
    return {row.isPending(), row.isOpen(), pastConfirmed};
}

QStringList reservationTags(const ReservationRow &row)
{
    QStringList tags;
    if (!row.serviceLabel().isEmpty())
        tags.append(row.serviceLabel());
    if (row.areaLabel())
        tags.append(*row.areaLabel());
    if (row.source() == QLatin1String("whatsapp"))
        tags.append(QStringLiteral("WhatsApp"));
    else if (row.source() == QLatin1String("manual"))
        tags.append(QStringLiteral("manuale"));
    return tags;
}

namespace {

KeyedListModel::Row cardRow(const ReservationRow &r, bool firstOfDay, const ReservationButtons &b)
{
    const StatusUi ui = r.statusUi();
    return {{QStringLiteral("id"), r.id()},
            {QStringLiteral("dayHeader"), firstOfDay ? dayLabel(r.startAt()) : QString()},
            {QStringLiteral("heading"),
             timeLabel(r.startAt()) + QStringLiteral(" · ") + QString::number(r.partySize()) + QStringLiteral(" cop.")},
            {QStringLiteral("statusLabel"), ui.label()},
            {QStringLiteral("statusColor"), ui.color()},
            {QStringLiteral("name"), r.name()},
            {QStringLiteral("tags"), reservationTags(r)},
            {QStringLiteral("phone"), r.phone()},
            {QStringLiteral("note"), r.note().value_or(QString())},
            {QStringLiteral("canConfirm"), b.confirm},
            {QStringLiteral("canCancel"), b.cancel},
            {QStringLiteral("canMark"), b.mark}};
}

}  // namespace

ReservationsPageState::ReservationsPageState(state::Container &container, UserSite site, QObject *parent)
    : PageState(container, parent),
      m_site(std::move(site)),
      m_from(container.read(clockProvider)->nowLocal()),
      m_rows(new KeyedListModel({"id", "dayHeader", "heading", "statusLabel", "statusColor", "name", "tags", "phone", "note",
                                 "canConfirm", "canCancel", "canMark"},
                                "id", this))
{
    m_tick.setInterval(60 * 1000);
    connect(&m_tick, &QTimer::timeout, this, [this] { refresh(); });
    connect(this, &PageState::activeChanged, this, [this] {
        if (active()) {
            refresh();
            m_tick.start();
        } else {
            m_tick.stop();
        }
    });
    if (active())
        m_tick.start();
    watchKey();
}

ReservationsPageState::~ReservationsPageState() = default;

int ReservationsPageState::rangeIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (kRanges[i] == m_days)
            return i;
    return 1;
}

void ReservationsPageState::setRangeIndex(int index) { setRange(index >= 0 && index < 3 ? kRanges[index] : 7); }

void ReservationsPageState::setRange(int days)
{
    if (days != 1 && days != 30)
        days = 7;
    if (days == m_days)
        return;
    m_days = days;
    watchKey();
}

QStringList ReservationsPageState::rangeOptions() const
{
    return {QStringLiteral("1 giorno"), QStringLiteral("7 giorni"), QStringLiteral("30 giorni")};
}

void ReservationsPageState::setFrom(const QDateTime &day)
{
    if (day == m_from)
        return;
    m_from = day;
    watchKey();
}

QString ReservationsPageState::fromLabel() const { return QStringLiteral("Dal ") + dayLabel(m_from); }

AgendaKey ReservationsPageState::key() const { return {m_days, isoDay(m_from), m_site.id()}; }

QDateTime ReservationsPageState::now() const
{
    return m_container ? m_container->read(clockProvider)->nowLocal() : QDateTime::currentDateTime();
}

void ReservationsPageState::watchKey()
{
    Q_EMIT keyChanged();
    if (!shown())
        return;
    // The last rows stay on screen until the new key answers.
    m_loading = true;
    m_watch = m_container->listen(reservationAgendaProvider(key()), [this] { refresh(); });
    refresh();
}

void ReservationsPageState::refresh()
{
    if (shown() && m_watch.active()) {
        const state::AsyncValue<ReservationAgendaView> v = m_container->read(reservationAgendaProvider(key()));
        m_loading = v.isLoading();
        if (v.hasValue()) {
            m_value = v.value();
            m_loadError.clear();
        } else if (v.hasError()) {
            m_value.reset();
            m_loadError = describeException(v.error());
        }
    }
    m_shown = m_value ? m_value->reservations() : QList<ReservationRow>{};
    const QDateTime at = now();
    // The card at the same place is looked at first: one change moves nothing.
    QHash<QString, qsizetype> known;
    const auto lookUp = [&](qsizetype i, const QString &id) -> Card * {
        if (i < m_cards.size() && m_cards[i].reservation.id() == id)
            return &m_cards[i];
        if (known.isEmpty())
            for (qsizetype k = 0; k < m_cards.size(); ++k)
                known.insert(m_cards[k].reservation.id(), k);
        const auto it = known.constFind(id);
        return it == known.constEnd() ? nullptr : &m_cards[*it];
    };
    QList<Card> cards;
    cards.reserve(m_shown.size());
    QList<KeyedListModel::Row> rows;
    rows.reserve(m_shown.size());
    std::optional<QDate> day;
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const ReservationRow &r = m_shown[i];
        const QDate date = r.startAt().date();
        const bool first = date != day;
        day = date;
        const ReservationButtons b = reservationButtons(r, at);
        const Card *card = lookUp(i, r.id());
        if (card && card->firstOfDay == first && card->buttons == b && sameReservation(card->reservation, r))
            cards.append(*card);
        else
            cards.append(Card{r, first, b, cardRow(r, first, b)});
        rows.append(cards.last().row);
    }
    m_cards = std::move(cards);
    m_rows->setRows(std::move(rows));
    Q_EMIT viewChanged();
}

QString ReservationsPageState::view() const
{
    if (m_value)
        return QStringLiteral("list");
    if (!m_loadError.isEmpty())
        return QStringLiteral("error");
    return QStringLiteral("progress");
}

QString ReservationsPageState::errorText() const
{
    return m_loadError.isEmpty() ? QString() : QStringLiteral("Errore nel caricamento: ") + m_loadError;
}

bool ReservationsPageState::refreshing() const { return m_loading && (m_value || !m_loadError.isEmpty()); }

QStringList ReservationsPageState::chips() const
{
    QStringList out;
    if (!m_value)
        return out;
    if (m_value->pendingCount() > 0)
        out.append(QString::number(m_value->pendingCount()) + QStringLiteral(" da confermare"));
    if (m_value->waitlistCount() > 0)
        out.append(QString::number(m_value->waitlistCount()) + QStringLiteral(" in lista d'attesa"));
    return out;
}

void ReservationsPageState::reload()
{
    if (shown())
        m_container->invalidate(reservationAgendaProvider(key()));
}

void ReservationsPageState::pickFrom()
{
    if (shown())
        start(pickSteps(this), QStringLiteral("Scelta del giorno"));
}

QCoro::Task<void> ReservationsPageState::pickSteps(QPointer<ReservationsPageState> self)
{
    // The first day shown may lie before the first day offered (a page left open for days):
    // the picker opens on the first day offered then.
    const QDate today = self->now().date();
    const QDate shownDay = self->m_from.date();
    QCoro::Task<std::optional<QDate>> asked =
        self->m_container->read(dialogsProvider)->pickDate(today.addDays(-7), today.addDays(365), shownDay, today);
    const std::optional<QDate> picked = co_await std::move(asked);
    if (!picked || !self || !self->shown())
        co_return;
    self->setFrom(QDateTime(*picked, QTime(0, 0)));
}

void ReservationsPageState::confirm(const QString &id)
{
    runAction(Action::Confirm, id, QStringLiteral("Confermata: il cliente riceve l'email"));
}

void ReservationsPageState::arrived(const QString &id)
{
    runAction(Action::Completed, id, QStringLiteral("Segnati come arrivati"));
}

void ReservationsPageState::noShow(const QString &id)
{
    runAction(Action::NoShow, id, QStringLiteral("Segnata come no-show"));
}

void ReservationsPageState::cancel(const QString &id)
{
    if (!shown())
        return;
    QString name;
    for (const ReservationRow &r : std::as_const(m_shown))
        if (r.id() == id)
            name = r.name();
    start(cancelSteps(this, id, name), QStringLiteral("Disdetta della prenotazione"));
}

QCoro::Task<void> ReservationsPageState::cancelSteps(QPointer<ReservationsPageState> self, QString id, QString name)
{
    QCoro::Task<bool> asked = self->m_container->read(dialogsProvider)
                                  ->confirm(QStringLiteral("Disdire la prenotazione di ") + name + QStringLiteral("?"),
                                            QStringLiteral("Il cliente riceverà un'email di annullamento."),
                                            QStringLiteral("Disdici"), QStringLiteral("No"));
    const bool yes = co_await std::move(asked);
    if (yes && self && self->shown())
        self->runAction(Action::Cancel, id, QStringLiteral("Annullata: il cliente è stato avvisato"));
}

void ReservationsPageState::runAction(Action action, const QString &id, const QString &success)
{
    if (shown())
        start(actionSteps(this, action, id, success), QStringLiteral("Azione sulla prenotazione"));
}

QCoro::Task<void> ReservationsPageState::actionSteps(QPointer<ReservationsPageState> self, Action action, QString id,
                                                     QString success)
{
    QPointer<state::Container> c = self->m_container;
    const QString site = self->m_site.id();
    const AgendaKey key = self->key();
    std::exception_ptr failure;
    try {
        std::shared_ptr<OfflineActions> actions = c->read(offlineActionsProvider);
        QCoro::Task<void> write = action == Action::Confirm  ? actions->confirmReservation(site, id)
                                  : action == Action::Cancel ? actions->cancelReservation(site, id)
                                                             : actions->setReservationStatus(site, id,
                                                                                             action == Action::Completed
                                                                                                 ? QStringLiteral("completed")
                                                                                                 : QStringLiteral("no_show"));
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!c)
        co_return;
    if (!failure)
        c->invalidate(reservationAgendaProvider(key));
    if (!self || !self->shown())
        co_return;
    c->read(snackbarProvider)
        ->show(failure ? QStringLiteral("Operazione non riuscita: ") + describeException(failure) : success);
}

void ReservationsPageState::pageClosed()
{
    PageState::pageClosed();
    m_watch = {};
    m_tick.stop();
}

PageOpen reservationsPage(state::Container &container, const UserSite &site)
{
    return {moduleFile("features/reservations/ReservationsPage.qml"),
            pageStateProperties(new ReservationsPageState(container, site))};
}

}  // namespace qv
