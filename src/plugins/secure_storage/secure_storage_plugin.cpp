// Secure key-value storage on the system keyring (Secret Service, KWallet, Credential Manager).
// There is no plaintext fallback: without a keyring every call fails with "unavailable".
#include <QPointer>

#include <chrono>
#include <memory>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include "secure_storage_plugin.h"

#include <plugin_api.h>
#include <plugin_channels.h>

namespace {

using qv::engine::ChannelError;
namespace channel = qv::engine::channel;

const QString kService = QStringLiteral("quorvel");
// A keyring that never answers (no session bus, a stuck prompt) must not hold the app.
constexpr std::chrono::milliseconds kJobTimeout{5000};

class SecureStorage : public QObject {
public:
    using QObject::QObject;

    QCoro::Task<QVariant> handle(QString method, QVariant arguments)
    {
        const QString name = channel::secureStorage;
        QKeychain::Job *job = nullptr;
        if (method == QLatin1String("read")) {
            const QString key = channel::requiredText(name, arguments, QStringLiteral("key"));
            job = new QKeychain::ReadPasswordJob(kService, this);
            job->setKey(key);
        } else if (method == QLatin1String("write")) {
            const QString key = channel::requiredText(name, arguments, QStringLiteral("key"));
            const QVariantMap map = arguments.toMap();
            if (!map.contains(QStringLiteral("value")))
                throw ChannelError(name, QStringLiteral("invalid-argument"), QStringLiteral("manca l'argomento value"));
            auto *write = new QKeychain::WritePasswordJob(kService, this);
            write->setKey(key);
            write->setTextData(map.value(QStringLiteral("value")).toString());
            job = write;
        } else if (method == QLatin1String("delete")) {
            const QString key = channel::requiredText(name, arguments, QStringLiteral("key"));
            job = new QKeychain::DeletePasswordJob(kService, this);
            job->setKey(key);
        } else {
            throw ChannelError::notImplemented(name, method);
        }
        return run(job, method == QLatin1String("read"));
    }

private:
    static QCoro::Task<QVariant> run(QKeychain::Job *job, bool read)
    {
        job->setInsecureFallback(false);
        job->setAutoDelete(false);
        QPointer<QKeychain::Job> alive(job);
        // A backend may finish inside start(); the flag outlives this frame if we stop waiting.
        auto done = std::make_shared<bool>(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [done] { *done = true; });
        job->start();
        if (!*done)
            co_await qCoro(job, &QKeychain::Job::finished, kJobTimeout);
        if (!alive)
            throw ChannelError(channel::secureStorage, QStringLiteral("unavailable"), QStringLiteral("archivio chiuso"));
        if (!*done) {
            job->setAutoDelete(true);  // it cleans up whenever the keyring answers
            throw ChannelError(channel::secureStorage, QStringLiteral("unavailable"),
                               QStringLiteral("il portachiavi di sistema non risponde"));
        }
        job->deleteLater();
        switch (job->error()) {
        case QKeychain::NoError:
            co_return read ? QVariant(static_cast<QKeychain::ReadPasswordJob *>(job)->textData()) : QVariant();
        case QKeychain::EntryNotFound: co_return QVariant();  // not stored; deleting an absent key is no failure either
        default:
            // No keyring, a locked one the user will not open, or one that failed: the app
            // keeps its session in memory for this run.
            throw ChannelError(channel::secureStorage, QStringLiteral("unavailable"), job->errorString());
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
