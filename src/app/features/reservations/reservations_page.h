#pragma once
// "Prenota al ristorante": the site's table reservations from a chosen day for 1, 7 or 30 days,
// grouped by day, with the counters of those awaiting confirmation and on the waiting list.
// Read from the device's store only; every action is one offline operation, so the page keeps
// working while the internet is down.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "features/page/page_state.h"
#include "models/reservation.h"
#include "models/user_site.h"
#include "state/booking_keys.h"
#include "state/view_list_models.h"

namespace qv {

// One day of the window: the day (local midnight) and its reservations in the view's order.
struct ReservationDay {
    QDateTime day;
    QList<ReservationRow> rows;
};

// The reservations grouped by the day they start, groups in the order of their first one.
QList<ReservationDay> reservationsByDay(const QList<ReservationRow> &rows);

// The buttons a reservation's status allows at `now`.
struct ReservationButtons {
    bool confirm = false;  // "Conferma"
    bool cancel = false;   // "Disdici"
    bool mark = false;     // "Arrivati" and "No-show"
    bool operator==(const ReservationButtons &) const = default;
};
ReservationButtons reservationButtons(const ReservationRow &row, const QDateTime &now);

// The grey texts under the name: service, area, "WhatsApp" or "manuale", the ones that apply.
QStringList reservationTags(const ReservationRow &row);

class ReservationsPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // 1, 7 or 30 days.
    Q_PROPERTY(int rangeDays READ rangeDays NOTIFY keyChanged)
    // The range's index among "1 giorno", "7 giorni", "30 giorni".
    Q_PROPERTY(int rangeIndex READ rangeIndex WRITE setRangeIndex NOTIFY keyChanged)
    Q_PROPERTY(QStringList rangeOptions READ rangeOptions CONSTANT)
    Q_PROPERTY(QString fromLabel READ fromLabel NOTIFY keyChanged)
    // What fills the body: "progress", "error" or "list".
    Q_PROPERTY(QString view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY viewChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY viewChanged)
    // " da confermare" and " in lista d'attesa" with their counts, those above 0.
    Q_PROPERTY(QStringList chips READ chips NOTIFY viewChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY viewChanged)
    // One row per reservation: {id, dayHeader (on the first of its day, else empty), heading,
    // statusLabel, statusColor, name, tags, phone, note, canConfirm, canCancel, canMark}.
    Q_PROPERTY(qv::KeyedListModel *reservations READ reservations CONSTANT)
public:
    ReservationsPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~ReservationsPageState() override;

    const UserSite &site() const { return m_site; }
    int rangeDays() const { return m_days; }
    int rangeIndex() const;
    void setRangeIndex(int index);
    // Stores the range; anything but 1, 7 or 30 reads as 7.
    void setRange(int days);
    QStringList rangeOptions() const;
    const QDateTime &from() const { return m_from; }
    void setFrom(const QDateTime &day);
    QString fromLabel() const;
    AgendaKey key() const;

    QString view() const;
    QString errorText() const;
    bool refreshing() const;
    QStringList chips() const;
    bool empty() const { return m_shown.isEmpty(); }
    KeyedListModel *reservations() const { return m_rows; }
    const QList<ReservationRow> &shownReservations() const { return m_shown; }
    QList<ReservationDay> byDay() const { return reservationsByDay(m_shown); }

    // The pull-down: the view is built again, which also starts a synchronisation.
    Q_INVOKABLE void reload();
    // The day picker, 7 days back to a year ahead; a picked day becomes the first day.
    Q_INVOKABLE void pickFrom();
    Q_INVOKABLE void confirm(const QString &id);
    // Asks first; only "Disdici" cancels.
    Q_INVOKABLE void cancel(const QString &id);
    Q_INVOKABLE void arrived(const QString &id);
    Q_INVOKABLE void noShow(const QString &id);
    void pageClosed() override;

Q_SIGNALS:
    void keyChanged();
    void viewChanged();

private:
    enum class Action { Confirm, Cancel, Completed, NoShow };
    void watchKey();
    void refresh();
    void runAction(Action action, const QString &id, const QString &success);
    QDateTime now() const;
    static QCoro::Task<void> actionSteps(QPointer<ReservationsPageState> self, Action action, QString id, QString success);
    static QCoro::Task<void> pickSteps(QPointer<ReservationsPageState> self);
    static QCoro::Task<void> cancelSteps(QPointer<ReservationsPageState> self, QString id, QString name);

    UserSite m_site;
    int m_days = 7;
    QDateTime m_from;
    Subscription m_watch;
    std::optional<ReservationAgendaView> m_value;
    QString m_loadError;
    bool m_loading = true;
    QList<ReservationRow> m_shown;
    // Each card's row with what it was made from, by id: after a change only the cards whose
    // reservation, day heading or buttons changed are made again, the others are the same rows.
    struct Card {
        ReservationRow reservation;
        bool firstOfDay = false;
        ReservationButtons buttons;
        KeyedListModel::Row row;
    };
    QList<Card> m_cards;  // in the order shown
    KeyedListModel *m_rows;
    // A confirmed reservation gains "Arrivati" once its time passes: the buttons are looked at
    // again every minute while the page is seen.
    QTimer m_tick;
};

// The reservations of `site`, ready to push (or to show as the shell's tab).
PageOpen reservationsPage(state::Container &container, const UserSite &site);

}  // namespace qv
