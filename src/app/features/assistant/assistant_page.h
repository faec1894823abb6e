#pragma once
// The site's conversation with the assistant: the messages as the server keeps them, polled
// while an answer is awaited and the page is seen; the composer; up to three uploaded
// attachments waiting for the next message; help articles opened outside the app.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/async.h"
#include "base/keyed_list_model.h"
#include "features/assistant/assist_picker.h"
#include "features/page/page_state.h"
#include "models/assist.h"
#include "models/user_site.h"

namespace qv {

class AssistRepository;

// The MIME type a file's name tells by its ending (case ignored), or none.
std::optional<QString> mimeForPath(const QString &fileName);

// The address of a help article when it is one to open: http or https with a host and no user
// part; else empty.
QUrl articleLink(const QString &address);

// The timer of the polling: a plain one in the app; a test holds it and ticks it by hand.
class AssistPollTimer : public QObject {
    Q_OBJECT
public:
    explicit AssistPollTimer(QObject *parent = nullptr) : QObject(parent) {}
    virtual void start(int intervalMs)
    {
        m_interval = intervalMs;
        m_running = true;
    }
    virtual void stop() { m_running = false; }
    bool running() const { return m_running; }
    int interval() const { return m_interval; }

Q_SIGNALS:
    void tick();

private:
    bool m_running = false;
    int m_interval = 0;
};

class AssistantPageState : public qv::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a site")
    // The composer's text.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // A thread was loaded (the first load or a send succeeded); before, a progress indicator.
    Q_PROPERTY(bool loaded READ loaded NOTIFY threadChanged)
    Q_PROPERTY(bool showsWelcome READ showsWelcome NOTIFY threadChanged)
    Q_PROPERTY(bool awaitingReply READ awaitingReply NOTIFY threadChanged)
    // Rows: id, author, body, isUser, isOperator, attachments [{name, isImage, url}],
    // articles [{title, url}], chip ("confirm", "module" or ""), chipLabel, chipIcon, typing
    // (false; true only for the last row while an answer is awaited, its other roles empty).
    Q_PROPERTY(qv::KeyedListModel *messages READ messages CONSTANT)
    Q_PROPERTY(bool sending READ sending NOTIFY flagsChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY flagsChanged)
    Q_PROPERTY(bool canAttach READ canAttach NOTIFY flagsChanged)
    Q_PROPERTY(bool attachEnabled READ attachEnabled NOTIFY flagsChanged)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY flagsChanged)
    // [{index, name, isImage, url}]
    Q_PROPERTY(QVariantList pending READ pendingValue NOTIFY flagsChanged)
    Q_PROPERTY(bool polling READ polling NOTIFY threadChanged)
public:
    static constexpr int kPollMs = 2500;
    static constexpr int kMaxPending = 3;
    static constexpr int kPictureSide = 1600;
    static constexpr int kPictureQuality = 85;

    // `pollTimer`: the timer polling runs on; none gives a plain one.
    AssistantPageState(state::Container &container, UserSite site, AssistPollTimer *pollTimer = nullptr,
                       QObject *parent = nullptr);
    ~AssistantPageState() override;

    const UserSite &site() const { return m_site; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool loaded() const { return m_thread.has_value(); }
    const std::optional<AssistThread> &thread() const { return m_thread; }
    bool showsWelcome() const { return m_thread && m_thread->messages().isEmpty(); }
    bool awaitingReply() const { return m_thread && m_thread->awaitingReply(); }
    KeyedListModel *messages() const { return m_messages; }
    bool sending() const { return m_sending; }
    bool uploading() const { return m_uploading; }
    bool canAttach() const { return m_pending.size() < kMaxPending; }
    bool attachEnabled() const { return canAttach() && !m_uploading; }
    bool sendEnabled() const { return !m_sending && !m_uploading; }
    const QList<AssistAttachment> &pending() const { return m_pending; }
    QVariantList pendingValue() const;
    bool polling() const { return m_poll->running(); }
    AssistPollTimer *pollTimer() const { return m_poll; }

    // The first load; runs once when the page is made.
    void load();
    // One poll tick: nothing while the last tick or a send is still out.
    Q_INVOKABLE void refresh();
    // Runs the timer exactly while the thread awaits an answer and the page is seen.
    void syncPolling();
    // The composer's text with the pending attachments, or `preset` alone.
    Q_INVOKABLE void send(const QString &preset = {});
    Q_INVOKABLE void openAttachMenu();
    void pickImage(PictureSource source);
    void pickFile();
    void uploadPath(const QString &path, const QString &fileName, const QString &mime);
    Q_INVOKABLE void removePending(int index);
    Q_INVOKABLE void openArticle(const QString &address);
    Q_INVOKABLE void openImage(const QString &address);
    Q_INVOKABLE void openModules();
    // The address of a stored picture.
    Q_INVOKABLE QString imageUrl(const QString &name) const;

    void pageClosed() override;

    // The work started by the last call is over (tests wait on it).
    bool idle() const { return m_tasks == 0; }

Q_SIGNALS:
    void textChanged();
    void threadChanged();
    void flagsChanged();
    // The list should scroll to its end after the next frame.
    void scrollDownRequested();
    void idleChanged();

private:
    QCoro::Task<void> loadThread(quint64 ticket, bool first);
    QCoro::Task<void> sendTask(QString body, QList<AssistAttachment> attachments, bool preset, QString typed,
                               quint64 ticket);
    QCoro::Task<void> attachTask();
    QCoro::Task<void> pickImageTask(PictureSource source);
    QCoro::Task<void> pickFileTask();
    QCoro::Task<void> uploadTask(QString path, QString fileName, QString mime);
    QCoro::Task<void> articleTask(QUrl url);
    void track(QCoro::Task<void> task, const QString &what);
    static QCoro::Task<void> counted(QPointer<AssistantPageState> self, QCoro::Task<void> task);
    void store(AssistThread thread);
    void setError(const QString &text);
    std::shared_ptr<AssistRepository> repository() const;

    UserSite m_site;
    QString m_text;
    std::optional<AssistThread> m_thread;
    KeyedListModel *m_messages;
    AssistPollTimer *m_poll;
    QTimer *m_plainTimer = nullptr;
    QList<AssistAttachment> m_pending;
    bool m_sending = false;
    bool m_uploading = false;
    bool m_readOut = false;  // a load or a tick is on its way
    bool m_menuOpen = false;
    // Every read and send takes one: only the latest request's answer is stored.
    RequestGeneration m_generation;
    int m_tasks = 0;
};

// The assistant page of `site`, ready to push.
PageOpen assistantPage(state::Container &container, const UserSite &site);

}  // namespace qv
