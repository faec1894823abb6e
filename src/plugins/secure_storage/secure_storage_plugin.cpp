// Secure key-value storage on the system keyring (Secret Service, KWallet, Credential Manager).
// There is no plaintext fallback: without a keyring every call fails with "unavailable".
#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#ifdef QV_KEYRING_ON_SESSION_BUS
#include "keyring_bus.h"
#endif
#include "secure_storage_plugin.h"

#include <plugin_api.h>
#include <plugin_channels.h>

namespace {

using qv::engine::ChannelError;
namespace channel = qv::engine::channel;

const QString kService = QStringLiteral("quorvel");
// A keyring that never answers (no session bus, a stuck prompt) must not hold the app.
constexpr std::chrono::milliseconds kJobTimeout{5000};

enum class Kind { read, write, remove };

struct Request {
    Kind kind;
    QString key, value;
};

// What a finished job said, copied out of it on the keyring thread.
struct Answer {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString, text;
};

// Where the keyring thread posts a job's answer: to the waiting call, or nowhere once that call
// has gone (it gave up, or the plug-in closed).
struct Mailbox {
    QMutex mutex;
    class PendingJob *target = nullptr;
};

// One call waiting on the thread that made it. It ends once: answered, closed or out of time.
class PendingJob : public QObject {
    Q_OBJECT
public:
    explicit PendingJob(QObject *parent) : QObject(parent), mailbox(std::make_shared<Mailbox>())
    {
        mailbox->target = this;
        m_bound.setSingleShot(true);
        connect(&m_bound, &QTimer::timeout, this, &PendingJob::end);
        m_bound.start(kJobTimeout);
    }
    ~PendingJob() override
    {
        QMutexLocker lock(&mailbox->mutex);
        mailbox->target = nullptr;
    }

    std::shared_ptr<Mailbox> mailbox;
    bool finished = false, closed = false;
    Answer answer;

    void deliver(Answer a)
    {
        if (m_ended)
            return;  // too late: the call has given up
        answer = std::move(a);
        finished = true;
        end();
    }
    void close()
    {
        if (m_ended)
            return;
        closed = true;
        end();
    }

Q_SIGNALS:
    // Emitted once. The waiting call hears it through a queued call; a second one, posted
    // before the first had run, would reach the waiting frame after it has gone.
    void done();

private:
    void end()
    {
        m_ended = true;
        m_bound.stop();
        Q_EMIT done();
    }

    QTimer m_bound{this};
    bool m_ended = false;
};

// The keyring library runs one job at a time per process and finishes each through the event
// loop of the thread that runs it. On the interface thread every job of a start waited for
// whatever that thread was busy with (loading pages, the first frame) before the next could go.
// All jobs run on this one thread instead, for the life of the process: the library's queue
// belongs to the thread that used it first.
class KeyringThread {
public:
    static KeyringThread &instance()
    {
        static KeyringThread *thread = new KeyringThread;  // stopped when the application ends
        return *thread;
    }

    void submit(Request request, std::shared_ptr<Mailbox> mailbox)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_thread.isRunning()) {
            m_context = new QObject;
            m_context->moveToThread(&m_thread);
            QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
            m_thread.setObjectName(QStringLiteral("keyring"));
            m_thread.start();
            qAddPostRoutine(&KeyringThread::stop);
#ifdef QV_KEYRING_ON_SESSION_BUS
            QMetaObject::invokeMethod(m_context, &keepRunningWhenTheBusCloses, Qt::QueuedConnection);
#endif
        }
        QObject *context = m_context;
        QMetaObject::invokeMethod(
            context, [context, request = std::move(request), mailbox] { startJob(context, request, mailbox); },
            Qt::QueuedConnection);
    }

private:
    static void stop()
    {
        KeyringThread &self = instance();
        self.m_thread.quit();
        self.m_thread.wait();
    }

    static void startJob(QObject *context, const Request &request, std::shared_ptr<Mailbox> mailbox)
    {
        QKeychain::Job *job = nullptr;
        switch (request.kind) {
        case Kind::read: job = new QKeychain::ReadPasswordJob(kService, context); break;
        case Kind::write: {
            auto *write = new QKeychain::WritePasswordJob(kService, context);
            write->setTextData(request.value);
            job = write;
            break;
        }
        case Kind::remove: job = new QKeychain::DeletePasswordJob(kService, context); break;
        }
        job->setKey(request.key);
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        const bool read = request.kind == Kind::read;
        QObject::connect(job, &QKeychain::Job::finished, job, [mailbox, read](QKeychain::Job *finished) {
            Answer answer{finished->error(), finished->errorString(), {}};
            if (read && answer.error == QKeychain::NoError)
                answer.text = static_cast<QKeychain::ReadPasswordJob *>(finished)->textData();
            // Posted under the lock, so the target cannot go between the check and the post.
            QMutexLocker lock(&mailbox->mutex);
            if (PendingJob *target = mailbox->target)
                QMetaObject::invokeMethod(target, [target, answer] { target->deliver(answer); }, Qt::QueuedConnection);
        });
        job->start();
    }

    QMutex m_mutex;
    QThread m_thread;
    QObject *m_context = nullptr;
};

class SecureStorage : public QObject {
public:
    using QObject::QObject;

    QCoro::Task<QVariant> handle(QString method, QVariant arguments)
    {
        const QString name = channel::secureStorage;
        Request request;
        if (method == QLatin1String("read")) {
            request.kind = Kind::read;
        } else if (method == QLatin1String("write")) {
            request.kind = Kind::write;
            const QVariantMap map = arguments.toMap();
            if (!map.contains(QStringLiteral("value")))
                throw ChannelError(name, QStringLiteral("invalid-argument"), QStringLiteral("manca l'argomento value"));
            request.value = map.value(QStringLiteral("value")).toString();
        } else if (method == QLatin1String("delete")) {
            request.kind = Kind::remove;
        } else {
            throw ChannelError::notImplemented(name, method);
        }
        request.key = channel::requiredText(name, arguments, QStringLiteral("key"));
        auto *pending = new PendingJob(this);
        // Closing the plug-in answers its waiting calls at once.
        QObject::connect(this, &QObject::destroyed, pending, [pending] { pending->close(); });
        KeyringThread::instance().submit(request, pending->mailbox);
        return wait(pending, request.kind == Kind::read);
    }

private:
    static QCoro::Task<QVariant> wait(PendingJob *pending, bool read)
    {
        QPointer<PendingJob> alive(pending);
        co_await qCoro(pending, &PendingJob::done);
        if (alive)
            pending->deleteLater();  // an answer that comes later goes nowhere
        if (!alive || pending->closed)
            throw ChannelError(channel::secureStorage, QStringLiteral("unavailable"), QStringLiteral("archivio chiuso"));
        if (!pending->finished)
            throw ChannelError(channel::secureStorage, QStringLiteral("unavailable"),
                               QStringLiteral("il portachiavi di sistema non risponde"));
        const Answer answer = pending->answer;
        switch (answer.error) {
        case QKeychain::NoError: co_return read ? QVariant(answer.text) : QVariant();
        case QKeychain::EntryNotFound: co_return QVariant();  // not stored; deleting an absent key is no failure either
        default:
            // No keyring, a locked one the user will not open, or one that failed: the app
            // keeps its session in memory for this run.
            throw ChannelError(channel::secureStorage, QStringLiteral("unavailable"), answer.errorString);
        }
    }
};

}  // namespace

void quorvel_plugin_secure_storage_register(QvRegistrar *registrar)
{
    auto *storage = new SecureStorage(&registrar->channels());
    QPointer<SecureStorage> guard(storage);
    registrar->serveMethod(channel::secureStorage, [guard](QString method, QVariant arguments) -> QCoro::Task<QVariant> {
        if (!guard)
            throw ChannelError(channel::secureStorage, QStringLiteral("unavailable"), QStringLiteral("archivio chiuso"));
        return guard->handle(std::move(method), std::move(arguments));
    });
}

#include "secure_storage_plugin.moc"
