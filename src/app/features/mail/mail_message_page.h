#pragma once
// One message of a mailbox as plain text: its head, its attachments by name, the body with its
// links (each opened only after a confirmation), the star, archive, delete, reply and forward.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "features/mail/mail_text.h"
#include "features/page/page_state.h"
#include "models/mail.h"

namespace qv {

class MailMessagePageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a message")
    Q_PROPERTY(QString title READ title CONSTANT)
    // "progress", "error" or "shown".
    Q_PROPERTY(QString view READ view NOTIFY messageChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY messageChanged)
    Q_PROPERTY(QString avatar READ avatar NOTIFY messageChanged)
    Q_PROPERTY(QString senderName READ senderName NOTIFY messageChanged)
    Q_PROPERTY(QString senderLine READ senderLine NOTIFY messageChanged)
    Q_PROPERTY(QStringList attachments READ attachments NOTIFY messageChanged)
    // The body as escaped runs for a rich-text item; a link's target is its index.
    Q_PROPERTY(QString bodyMarkup READ bodyMarkup NOTIFY messageChanged)
    Q_PROPERTY(bool flagged READ flagged NOTIFY flaggedChanged)
    Q_PROPERTY(QString flagTooltip READ flagTooltip NOTIFY flaggedChanged)
    Q_PROPERTY(bool canArchive READ canArchive CONSTANT)
public:
    MailMessagePageState(state::Container &container, MailBox box, QString folder, qint64 uid, QObject *parent = nullptr);
    ~MailMessagePageState() override;

    const MailBox &box() const { return m_box; }
    const QString &folder() const { return m_folder; }
    qint64 uid() const { return m_uid; }
    const std::optional<MailMessage> &message() const { return m_message; }
    QString title() const { return m_box.address(); }
    QString view() const;
    QString subject() const;
    QString avatar() const;
    QString senderName() const;
    QString senderLine() const;
    QStringList attachments() const;
    QString bodyText() const;
    QList<MailRun> linkified() const { return m_runs; }
    QString bodyMarkup() const;
    bool flagged() const { return m_flagged; }
    QString flagTooltip() const;
    bool canArchive() const;

    // The star: at once on screen, then to the cloud.
    Q_INVOKABLE void toggleFlag();
    Q_INVOKABLE void archive();
    // "Elimina" after its dialog.
    Q_INVOKABLE void remove();
    // The link at `index` of the body's links, after its dialog.
    Q_INVOKABLE void openLink(int index);
    Q_INVOKABLE void reply();
    Q_INVOKABLE void forward();

Q_SIGNALS:
    void messageChanged();
    void flaggedChanged();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> sendFlag(quint64 tap, bool flagged, bool before);
    QCoro::Task<void> archiveTask();
    QCoro::Task<void> removeTask();
    QCoro::Task<void> openLinkTask(QString address);
    void setFlagged(bool flagged);

    MailBox m_box;
    QString m_folder;
    qint64 m_uid;
    std::optional<MailMessage> m_message;
    bool m_failed = false;
    bool m_flagged = false;
    // Each tap of the star counts: a load or a failure never undoes a later tap.
    quint64 m_taps = 0;
    QList<MailRun> m_runs;
};

PageOpen mailMessagePage(state::Container &container, const MailBox &box, const QString &folder, qint64 uid);

}  // namespace qv
