#pragma once
// "Nuova prenotazione": a booking taken by phone or at the desk. The user picks an active
// service and a day, then a free start time (from the cloud, else computed from the device's
// data) or, out of hours, types one; then the customer. The booking is written on the device at
// once and queued; the sheet waits a bounded time for the cloud's verdict and cannot be
// dismissed meanwhile. Closed anyway (a change of site, sign-out), the verdict still reaches
// the app's snack bar with the customer's name.

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "features/agenda/agenda_sheet.h"
#include "models/booking.h"

namespace qv {

class QvDialogRequest;
struct CreateResult;

// "HH:MM" with hours 00-23 and minutes 00-59; none otherwise.
std::optional<QTime> bookingTime(const QString &text);

class ManualBookingState : public qv::AgendaSheetState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the agenda")
    // [{id, label}]: the active services, in their stored order.
    Q_PROPERTY(QVariantList services READ services NOTIFY formChanged)
    // The chosen service's place in that list; -1 for none (or one no longer listed).
    Q_PROPERTY(int serviceIndex READ serviceIndex NOTIFY formChanged)
    Q_PROPERTY(QString dayText READ dayText NOTIFY formChanged)
    // "none" (no service), "loading", "empty" or "chips".
    Q_PROPERTY(QString slotsFace READ slotsFace NOTIFY formChanged)
    // [{time, selected}]
    Q_PROPERTY(QVariantList slotChips READ slotChips NOTIFY formChanged)
    Q_PROPERTY(bool outOfHours READ outOfHours WRITE setOutOfHours NOTIFY formChanged)
    Q_PROPERTY(QString freeTime MEMBER m_freeTime NOTIFY fieldsChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY fieldsChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY fieldsChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY fieldsChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY formChanged)

public:
    ManualBookingState(state::Container &container, QString siteId, std::function<void()> done, QObject *parent = nullptr);
    ~ManualBookingState() override;

    QVariantList services() const;
    int serviceIndex() const;
    const std::optional<BookingServiceItem> &service() const { return m_service; }
    QDate day() const { return m_day; }
    QString dayText() const;
    QString slotsFace() const;
    const std::optional<QStringList> &slots() const { return m_slots; }
    QVariantList slotChips() const;
    QString chosenSlot() const { return m_slot; }
    bool outOfHours() const { return m_outOfHours; }
    void setOutOfHours(bool on);
    QString errorText() const { return m_errorText; }
    void setField(const char *name, const QString &value) { setProperty(name, value); }

    Q_INVOKABLE void chooseService(const QString &id);
    Q_INVOKABLE void chooseServiceAt(int index);
    // The date picker: from yesterday to a year ahead.
    Q_INVOKABLE void chooseDay();
    void setDay(const QDate &day);
    Q_INVOKABLE void chooseSlot(const QString &time);
    Q_INVOKABLE void submit();

    // No dismissal while the verdict is awaited.
    bool mayLeave() override { return !m_busy; }
    void pageClosed() override;

Q_SIGNALS:
    void formChanged();
    void fieldsChanged();

private:
    void readConfig();
    void loadSlots();
    void setBusy(bool busy);
    void finishWith(const CreateResult &result, const QString &name);
    static QCoro::Task<void> slotsSteps(QPointer<ManualBookingState> self, int ticket, QString siteId, BookingServiceItem service,
                                        QDate day);
    static QCoro::Task<void> dayPickSteps(QPointer<ManualBookingState> self);
    static QCoro::Task<void> submitSteps(QPointer<ManualBookingState> self);

    QString m_siteId;
    std::function<void()> m_done;
    Subscription m_configWatch;
    QList<BookingServiceItem> m_services;
    std::optional<BookingServiceItem> m_service;
    QDate m_day;
    std::optional<QStringList> m_slots;
    QString m_slot;
    int m_slotTicket = 0;
    bool m_outOfHours = false;
    QString m_freeTime, m_name, m_phone, m_email, m_note;
    QString m_errorText;
};

QUrl manualBookingSheetUrl();

// Opens the sheet for the site; completes when it closes. `done` runs once after a booking was
// saved or queued.
QCoro::Task<void> showManualBookingSheet(state::Container &container, QString siteId, std::function<void()> done);

}  // namespace qv
