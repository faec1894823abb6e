#pragma once
// One contact request: its message, the call and mail links, its status and the internal
// note. A request nobody has read yet is marked as being worked on when it opens, silently.
// A status shows at once; when its request fails the page goes back to the newest status the
// server may still hold, so a late failure never undoes a later choice.

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "features/page/page_state.h"
#include "models/contact.h"
#include "models/user_site.h"

namespace qv {

class ContactDetailPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a request")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString when READ when CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // [{key, label, selected}], one per status.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY statusChanged)
    Q_PROPERTY(bool canCall READ canCall CONSTANT)
    Q_PROPERTY(bool canWrite READ canWrite CONSTANT)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    // A request still "new" is sent "in_progress" at once, silently.
    ContactDetailPageState(state::Container &container, ContactRow row, UserSite site, QObject *parent = nullptr);
    ~ContactDetailPageState() override;

    const ContactRow &row() const { return m_row; }
    const UserSite &site() const { return m_site; }
    QString title() const { return m_row.name(); }
    // "<day> · <time>" of when it was sent.
    QString when() const;
    QString message() const { return m_row.message(); }
    QString status() const { return m_status; }
    QVariantList chips() const;
    // The links "Chiama" and "Scrivi" open; empty when the request gives none.
    QUrl callLink() const;
    QUrl writeLink() const;
    bool canCall() const { return !callLink().isEmpty(); }
    bool canWrite() const { return !writeLink().isEmpty(); }
    QString note() const { return m_note; }
    void setNote(const QString &text);
    bool saving() const { return m_saving; }
    // Status changes sent and not answered yet.
    int pendingStatusChanges() const;

    // A status chip: `status` shows at once and goes to the server; a failure brings the
    // status before it back (told on the snack bar unless `silent`).
    Q_INVOKABLE void setStatus(const QString &status, bool silent = false);
    // "Salva appunti": the trimmed note.
    Q_INVOKABLE void saveNote();
    Q_INVOKABLE void call();
    Q_INVOKABLE void write();

Q_SIGNALS:
    void statusChanged();
    void noteChanged();
    void savingChanged();

private:
    enum class Outcome { Pending, Accepted, Failed };
    struct Change {
        quint64 ticket;
        QString status;
        Outcome outcome;
    };
    QCoro::Task<void> sendStatus(quint64 ticket, QString status, bool silent);
    QCoro::Task<void> sendNote(QString note);
    void settle(quint64 ticket, Outcome outcome);
    void show(const QString &status);

    ContactRow m_row;
    UserSite m_site;
    QString m_status;
    // The row's own status, then each change in the order made; of what came before the newest
    // accepted one only the changes still on their way are kept.
    QList<Change> m_changes;
    quint64 m_nextTicket = 1;
    QString m_note;
    bool m_saving = false;
};

// The detail page of `row`, ready to push.
PageOpen contactDetailPage(state::Container &container, const ContactRow &row, const UserSite &site);

}  // namespace qv
