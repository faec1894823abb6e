#pragma once
// "Chiusure straordinarie": the site's days without bookings, from the device's copy of the
// booking setup, each deleted with its icon; "Aggiungi chiusura" picks a range of days, asks for
// a note and sends it. The writes go straight to the cloud; the list follows the next
// synchronisation.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <qcoro/qcorotask.h>

#include "base/container.h"
#include "features/agenda/agenda_sheet.h"
#include "models/booking.h"

namespace qv {

// "3 mar" for one day, "3 mar → 7 mar" for several.
QString closureDays(const QDate &start, const QDate &end);

class ClosuresSheetState : public qv::AgendaSheetState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the agenda")
    // [{id, title, note}] in stored order.
    Q_PROPERTY(QVariantList closures READ closures NOTIFY listChanged)
public:
    ClosuresSheetState(state::Container &container, QString siteId, std::function<void()> changed, QObject *parent = nullptr);
    ~ClosuresSheetState() override;

    QVariantList closures() const;
    Q_INVOKABLE void remove(const QString &closureId);
    Q_INVOKABLE void add();

    void pageClosed() override;

Q_SIGNALS:
    void listChanged();

private:
    void readConfig();
    void setBusy(bool busy);
    // The write, then the configuration and the agenda reloaded; a failure on the snack bar.
    static QCoro::Task<void> writeSteps(QPointer<ClosuresSheetState> self, QCoro::Task<void> write);
    static QCoro::Task<void> addSteps(QPointer<ClosuresSheetState> self);

    QString m_siteId;
    std::function<void()> m_changed;
    Subscription m_configWatch;
    QList<BookingClosure> m_closures;
};

QUrl closuresSheetUrl();
QUrl closureNoteDialogUrl();

// Opens the sheet for the site; completes when it closes. `changed` runs after every addition
// or deletion.
QCoro::Task<void> showClosuresSheet(state::Container &container, QString siteId, std::function<void()> changed);

}  // namespace qv
