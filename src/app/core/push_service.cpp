#include "core/push_service.h"

#include <QSysInfo>

#include "base/async.h"

namespace qv {

namespace {

// The text form of a value; absent or null gives none.
std::optional<QString> textOf(const QVariantMap &data, const QString &key)
{
    const QVariant v = data.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

QString nonEmptyOr(const std::optional<QString> &value, const QString &fallback)
{
    return value && !value->isEmpty() ? *value : fallback;
}

}  // namespace

DefaultFirebaseOptions::Options DefaultFirebaseOptions::currentPlatform()
{
    throw UnsupportedPlatform(
        QStringLiteral("le opzioni del servizio push non sono configurate per %1").arg(QSysInfo::kernelType()).toStdString());
}

QCoro::Task<bool> PushService::init()
{
    try {
        DefaultFirebaseOptions::currentPlatform();
    } catch (...) {
        diagnostic(QStringLiteral("Push disabilitate: ") + describeException(std::current_exception()));
        co_return false;
    }
    // A configured platform would start the service and fetch the device's token here.
    co_return false;
}

// Push never starts on this platform (init gives false), so there is no device token to hand
// the cloud; a platform with push would register it here and log failures with
// "Registrazione push fallita: " / "Rimozione push fallita: ".
QCoro::Task<void> PushService::registerDevice(Http http)
{
    Q_UNUSED(http);
    co_return;
}

QCoro::Task<void> PushService::unregisterDevice(Http http)
{
    Q_UNUSED(http);
    m_pushToken.reset();
    co_return;
}

QCoro::Task<void> ringFromCallData(QVariantMap data, ShowIncomingCall show)
{
    if (!show)
        co_return;
    const std::optional<QString> callId = textOf(data, QStringLiteral("callId"));
    if (!callId || callId->isEmpty())
        co_return;
    const QString caller = textOf(data, QStringLiteral("caller")).value_or(QString());
    const std::optional<QString> businessName = textOf(data, QStringLiteral("businessName"));
    const QString name =
        nonEmptyOr(textOf(data, QStringLiteral("callerName")), caller.isEmpty() ? QStringLiteral("Numero sconosciuto") : caller);
    if (textOf(data, QStringLiteral("kind")) == QStringLiteral("support-call")) {
        const QString subtitle = QStringLiteral("Assistenza Quorvel");
        const QString appCallId = *callId;
        co_await show(name, subtitle, appCallId);
        co_return;
    }
    const std::optional<QString> siteId = textOf(data, QStringLiteral("siteId"));
    if (!siteId || siteId->isEmpty())
        co_return;
    QString subtitle = nonEmptyOr(businessName, QStringLiteral("Chiamata dal sito"));
    const std::optional<QString> department = textOf(data, QStringLiteral("department"));
    if (department && !department->isEmpty())
        subtitle += QStringLiteral(" — ") + *department;
    const QString appCallId = QStringLiteral("site::") + *siteId + QStringLiteral("::") + *callId;
    co_await show(name, subtitle, appCallId);
}

QCoro::Task<void> pushBackgroundHandler(QVariantMap message, ShowIncomingCall show)
{
    const QVariantMap data = message.value(QStringLiteral("data")).toMap();
    const QString kind = data.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("support-call") || kind == QLatin1String("site-call"))
        co_await ringFromCallData(data, std::move(show));
}

}  // namespace qv
