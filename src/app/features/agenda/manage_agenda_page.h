#pragma once
// "Gestione agenda": what customers can book. Three tabs over the device's copy of the booking
// setup: "Servizi" (each service in a sheet: name, duration, price, description, active),
// "Team" (each operator in a sheet: the services they do, their own hours, "Elimina") and
// "Orari" (the weekly opening hours and the booking rules). Every write goes straight to the
// cloud, one at a time; the tabs show it once the next synchronisation has brought it.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "features/agenda/agenda_sheet.h"
#include "features/page/page_state.h"
#include "models/booking.h"
#include "models/user_site.h"

namespace qv {

// A typed amount in euro cents ("12,5" gives 1250, "0,125" gives 13); none for empty text and
// for text that is no number.
std::optional<qint64> parseEuro(const QString &text);

// Monday to Friday 09:00-13:00 and 15:00-19:00, Saturday 09:00-13:00, Sunday closed.
WeeklyHours defaultWeekly();

// The time a stored "HH:mm" seeds the time picker with: an unreadable hour gives 9, an
// unreadable minute 0; both are held within a day, so "24:00" gives 23:00 and "09:75" 09:59.
QTime weeklySeed(const QString &text);

// The per-day range editor of the opening hours and of an operator's own hours. It works on a
// copy of the seven days made once; every change hands the days that have ranges, Monday
// first, to the owner.
class WeeklyEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the hours tab and the staff sheet")
    // [{key, label, ranges: [text]}], "mon" to "sun".
    Q_PROPERTY(QVariantList days READ days NOTIFY daysChanged)
public:
    using Changed = std::function<void(const WeeklyHours &)>;
    WeeklyEditorState(state::Container &container, const WeeklyHours &weekly, Changed changed, QObject *parent = nullptr);

    QVariantList days() const;
    // The seven days with their ranges, empty ones included.
    const WeeklyHours &working() const { return m_w; }
    // Starts again from `weekly`; an edit under way is dropped.
    void reset(const WeeklyHours &weekly);
    // Stops: an edit under way changes nothing.
    void close();

    // "fascia": 09:00-13:00 appended to the day.
    Q_INVOKABLE void addRange(const QString &day);
    Q_INVOKABLE void removeRange(const QString &day, int index);
    // Two time pickers, the start then the end; both picked replace the range.
    Q_INVOKABLE void editRange(const QString &day, int index);

    // The days that have ranges, Monday first.
    WeeklyHours shownWeekly() const;

Q_SIGNALS:
    void daysChanged();

private:
    QList<TimeRange> *rangesOfDay(const QString &day);
    void changedNow();
    static QCoro::Task<std::optional<QString>> pick(QPointer<WeeklyEditorState> self, QString text);
    static QCoro::Task<void> editSteps(QPointer<WeeklyEditorState> self, int generation, QString day, int index);

    QPointer<state::Container> m_container;
    WeeklyHours m_w;
    Changed m_changed;
    int m_generation = 0;
    bool m_closed = false;
};

// The tab "Orari": the opening hours and the rules being edited, saved together.
class HoursTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the management page")
    Q_PROPERTY(qv::WeeklyEditorState *weeklyEditor READ weeklyEditor CONSTANT)
    Q_PROPERTY(bool autoConfirm READ autoConfirm WRITE setAutoConfirm NOTIFY changed)
    Q_PROPERTY(QStringList slotOptions READ slotOptions CONSTANT)
    // The stored length's segment; "15" for a length outside the three.
    Q_PROPERTY(int slotIndex READ slotIndex NOTIFY changed)
    // [{key, label, value, canDown, canUp}]
    Q_PROPERTY(QVariantList counters READ counters NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    HoursTabState(state::Container &container, QString siteId, BookingSettings settings, QObject *parent = nullptr);

    const BookingSettings &settings() const { return m_s; }
    WeeklyEditorState *weeklyEditor() const { return m_editor; }
    bool autoConfirm() const { return m_s.autoConfirm(); }
    void setAutoConfirm(bool on);
    static QStringList slotOptions();
    int slotIndex() const;
    Q_INVOKABLE void chooseSlot(int index);
    QVariantList counters() const;
    // One step of a counter ("minNotice", "maxAdvance", "reminder", "capacity"), within its range.
    Q_INVOKABLE void step(const QString &key, int delta);
    bool saving() const { return m_saving; }
    Q_INVOKABLE void save();
    void close();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> saveSteps(QPointer<HoursTabState> self);

    QPointer<state::Container> m_container;
    QString m_siteId;
    BookingSettings m_s;
    bool m_showCapacity;
    bool m_saving = false;
    bool m_closed = false;
    WeeklyEditorState *m_editor;
};

class ManageAgendaPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY viewChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY viewChanged)
    // 0 "Servizi", 1 "Team", 2 "Orari".
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    // [{id, title, subtitle, active}] in stored order.
    Q_PROPERTY(QVariantList services READ services NOTIFY viewChanged)
    // [{id, initial, title, subtitle, active, avatarText, avatarFill}] in stored order.
    Q_PROPERTY(QVariantList team READ team NOTIFY viewChanged)
    // Made with the first configuration; none before.
    Q_PROPERTY(qv::HoursTabState *hours READ hours NOTIFY viewChanged)
public:
    ManageAgendaPageState(state::Container &container, UserSite site, QObject *parent = nullptr);
    ~ManageAgendaPageState() override;

    const UserSite &site() const { return m_site; }
    bool loading() const;
    bool hasValue() const { return m_config.has_value(); }
    QString errorText() const { return m_errorText; }
    int tab() const { return m_tab; }
    void setTab(int tab);
    static QStringList tabs();
    QVariantList services() const;
    QVariantList team() const;
    HoursTabState *hours() const { return m_hours; }

    // The service or member sheet; an empty id opens it for a new one.
    Q_INVOKABLE void openService(const QString &id);
    Q_INVOKABLE void openStaff(const QString &id);

    void pageClosed() override;

Q_SIGNALS:
    void viewChanged();
    void tabChanged();

private:
    void readConfig();

    UserSite m_site;
    Subscription m_configWatch;
    std::optional<BookingConfigView> m_config;
    bool m_loading = true;
    QString m_errorText;
    int m_tab = 0;
    HoursTabState *m_hours = nullptr;
};

// The card lines of the tabs.
QString serviceSubtitle(const BookingServiceItem &service);
QString staffSubtitle(const StaffMember &member, const QList<BookingServiceItem> &services);

// What the service and staff sheets share: "Aggiungi" for a new one, "Salva" for an existing
// one, and one write at a time behind the busy flag, after which the sheet closes (after a
// failure too, once the snack bar has said why). No dismissal while a write runs.
class ManageSheetState : public qv::AgendaSheetState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the management's sheets")
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)
public:
    ManageSheetState(state::Container &container, QString siteId, bool isNew, QObject *parent = nullptr);

    bool isNew() const { return m_isNew; }
    QString saveLabel() const;
    bool mayLeave() override { return !m_busy; }
    void setField(const char *name, const QVariant &value) { setProperty(name, value); }

protected:
    // False while a write runs or once the sheet has closed.
    bool mayWrite() const { return isOpen() && !m_busy; }
    void startWrite(QCoro::Task<void> write, const QString &what);

    QString m_siteId;

private:
    static QCoro::Task<void> writeSteps(QPointer<ManageSheetState> self, QPointer<state::Container> c, QString siteId,
                                        QCoro::Task<void> write);
    bool m_isNew;
};

class ServiceSheetState : public qv::ManageSheetState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the management page")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY fieldsChanged)
    Q_PROPERTY(QString description MEMBER m_description NOTIFY fieldsChanged)
    Q_PROPERTY(QString priceText READ priceText WRITE setPriceText NOTIFY fieldsChanged)
    Q_PROPERTY(bool active MEMBER m_active NOTIFY fieldsChanged)
    // The slider's place, the duration held within 5 to 240; moving it sets a multiple of 5.
    Q_PROPERTY(double sliderValue READ sliderValue WRITE setSliderValue NOTIFY durationChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationChanged)
    // Set when the price cannot be read; the sheet then sends nothing.
    Q_PROPERTY(QString priceError READ priceError NOTIFY fieldsChanged)
public:
    ServiceSheetState(state::Container &container, QString siteId, std::optional<BookingServiceItem> existing,
                      QObject *parent = nullptr);

    QString title() const;
    QString priceText() const { return m_priceText; }
    void setPriceText(const QString &text);
    qint64 duration() const { return m_duration; }
    double sliderValue() const;
    void setSliderValue(double value);
    QString durationText() const;
    QString priceError() const { return m_priceError; }

    Q_INVOKABLE void save();

Q_SIGNALS:
    void fieldsChanged();
    void durationChanged();

private:
    std::optional<BookingServiceItem> m_existing;
    QString m_name, m_description, m_priceText, m_priceError;
    qint64 m_duration = 30;
    bool m_active = true;
};

class StaffSheetState : public qv::ManageSheetState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the management page")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY fieldsChanged)
    Q_PROPERTY(bool active MEMBER m_active NOTIFY fieldsChanged)
    // [{id, name, selected}]: every service of the site, in stored order.
    Q_PROPERTY(QVariantList serviceChips READ serviceChips NOTIFY fieldsChanged)
    Q_PROPERTY(bool ownHours READ ownHours WRITE setOwnHours NOTIFY fieldsChanged)
    Q_PROPERTY(qv::WeeklyEditorState *weeklyEditor READ weeklyEditor CONSTANT)
public:
    StaffSheetState(state::Container &container, QString siteId, QList<BookingServiceItem> services,
                    std::optional<StaffMember> existing, QObject *parent = nullptr);

    QString title() const;
    QVariantList serviceChips() const;
    const QStringList &chosen() const { return m_chosen; }
    Q_INVOKABLE void toggleService(const QString &id);
    bool ownHours() const { return m_ownHours; }
    void setOwnHours(bool on);
    WeeklyEditorState *weeklyEditor() const { return m_editor; }
    const WeeklyHours &weekly() const { return m_weekly; }

    Q_INVOKABLE void save();
    Q_INVOKABLE void remove();
    void pageClosed() override;

Q_SIGNALS:
    void fieldsChanged();

private:
    QList<BookingServiceItem> m_services;
    std::optional<StaffMember> m_existing;
    QString m_name;
    bool m_active = true;
    QStringList m_chosen;
    bool m_ownHours = false;
    WeeklyHours m_weekly;
    WeeklyEditorState *m_editor;
};

QUrl serviceSheetUrl();
QUrl staffSheetUrl();

// The page for the site's owner, pushed as a full page.
PageOpen manageAgendaPage(state::Container &container, const UserSite &site);

// The sheets; each completes when it closes.
QCoro::Task<void> serviceSheet(state::Container &container, const UserSite &site, std::optional<BookingServiceItem> existing = {});
QCoro::Task<void> staffSheet(state::Container &container, const UserSite &site, QList<BookingServiceItem> services,
                             std::optional<StaffMember> existing = {});

}  // namespace qv
