#pragma once
// "Agenda": the site's appointment bookings of today, the next 7 or the next 30 days, read from
// the device's store, searched by customer or service, with a header per day. A tap on a
// booking opens its actions (confirm, completed, no-show, cancel with a reason), each an offline
// action, so the screen works without internet. "Nuova" takes a booking by hand; an owner also
// reaches the closures and the agenda's management, or the module catalogue while the module is
// off.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "base/keyed_list_model.h"
#include "features/agenda/agenda_sheet.h"
#include "features/page/page_state.h"
#include "models/booking.h"
#include "models/user_site.h"
#include "state/booking_keys.h"

namespace qv {

class OfflineActions;
class QvDialogRequest;

// The header's line from the number of pending bookings.
QString pendingLine(qint64 pending);

class AgendaTabState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    Q_PROPERTY(bool isOwner READ isOwner CONSTANT)
    // The configuration says the booking module is off: only the message (and, for an owner,
    // the way to the module catalogue).
    Q_PROPERTY(bool moduleOff READ moduleOff NOTIFY viewChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY viewChanged)
    // 0 "Oggi", 1 "7 giorni", 2 "30 giorni".
    Q_PROPERTY(int rangeIndex READ rangeIndex WRITE setRangeIndex NOTIFY viewChanged)
    Q_PROPERTY(QStringList rangeOptions READ rangeOptions CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY viewChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY viewChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY viewChanged)
    // Empty while some booking is shown.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY viewChanged)
    // Day headers and cards in the agenda's order: id, kind ("day" or "booking"), bookingId,
    // dayText, time, duration, name, service, statusLabel, statusColor, manual, open, struck,
    // timeColor, boxColor, nameColor.
    Q_PROPERTY(qv::KeyedListModel *items READ items CONSTANT)

public:
    AgendaTabState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~AgendaTabState() override;

    const UserSite &site() const { return m_site; }
    QString siteId() const { return m_site.id(); }
    bool isOwner() const { return m_site.isOwner(); }
    // The window starts today by the injected clock, taken again at every build.
    AgendaKey key() const;
    int range() const { return m_range; }
    void setRange(int days);
    int rangeIndex() const;
    void setRangeIndex(int index);
    static QStringList rangeOptions();
    QString query() const { return m_query; }
    void setQuery(const QString &query);

    bool moduleOff() const { return m_moduleOff; }
    QString subtitle() const;
    bool loading() const;
    bool hasValue() const { return m_view.has_value(); }
    QString errorText() const { return m_view ? QString() : m_errorText; }
    QString emptyText() const;
    KeyedListModel *items() const { return m_items; }
    // The bookings shown, after the search.
    QList<BookingRow> shownBookings() const;

    // Pull-to-refresh, "Riprova", and after every change made from here.
    Q_INVOKABLE void reload();
    // The action sheet of a shown booking.
    Q_INVOKABLE void openBooking(const QString &bookingId);
    Q_INVOKABLE void openNew();
    Q_INVOKABLE void openClosures();
    Q_INVOKABLE void openManage();
    Q_INVOKABLE void openModules();

    void pageClosed() override;

Q_SIGNALS:
    void viewChanged();

private:
    void watch();
    void readAgenda();
    void readConfig();
    void rebuild();
    const BookingRow *booking(const QString &id) const;
    std::function<void()> reloader();
    static QCoro::Task<void> actionsSteps(QPointer<AgendaTabState> self, BookingRow row);

    UserSite m_site;
    int m_range = 7;
    QString m_query;
    AgendaKey m_key;
    Subscription m_agendaWatch;
    bool m_watching = false;
    Subscription m_configWatch;
    std::optional<AgendaView> m_view;
    QString m_errorText;
    bool m_moduleOff = false;
    KeyedListModel *m_items;
};

// The action sheet of one booking, as it was when the sheet opened.
class BookingActionsState : public qv::AgendaSheetState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the agenda")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // Empty when the number gives no phone link.
    Q_PROPERTY(QString phone READ phone CONSTANT)
    // Empty without an address a mail link can carry.
    Q_PROPERTY(QString email READ email CONSTANT)
    // [{key, label, icon, color}]: "confirm", "completed", "no_show", "cancel".
    Q_PROPERTY(QVariantList actions READ actions CONSTANT)

public:
    BookingActionsState(state::Container &container, QString siteId, BookingRow row, std::function<void()> reload,
                        QObject *parent = nullptr);
    ~BookingActionsState() override;

    const BookingRow &row() const { return m_row; }
    QString title() const { return m_row.name(); }
    QString subtitle() const;
    QString phone() const;
    QString email() const;
    QVariantList actions() const;
    QStringList actionKeys() const;

    Q_INVOKABLE void call();
    Q_INVOKABLE void mail();
    Q_INVOKABLE void act(const QString &key);

private:
    void setBusy(bool busy);
    static QCoro::Task<void> actSteps(QPointer<BookingActionsState> self, QString key);

    QString m_siteId;
    BookingRow m_row;
    QDateTime m_now;
    std::function<void()> m_reload;
    // Read once, when the sheet opens.
    std::shared_ptr<OfflineActions> m_actions;
};

QUrl bookingActionsUrl();
QUrl reasonDialogUrl();

// The agenda of `site`, ready to push.
PageOpen agendaPage(state::Container &container, const UserSite &site);

}  // namespace qv
