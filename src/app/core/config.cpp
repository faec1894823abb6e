#include "core/config.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "base/async.h"

namespace qv {

namespace {

const QString kDefaultProd = QStringLiteral("https://api.quorvel.it");
const QString kDefaultDev = QStringLiteral("https://api-dev.quorvel.it");
const QString kDefaultSite = QStringLiteral("https://quorvel.it");

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString stripSlashes(QString text)
{
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

// The first of environment and file that holds a value; `check` decides whether it is usable.
QString pick(const QHash<QString, QString> &environment, const QSettings *file, const char *envName,
             const char *fileKey, const QString &fallback, bool (*check)(const QString &))
{
    QString value = environment.value(QLatin1String(envName)).trimmed();
    QString from = QLatin1String(envName);
    if (value.isEmpty() && file) {
        value = file->value(QLatin1String(fileKey)).toString().trimmed();
        from = QLatin1String(fileKey);
    }
    if (value.isEmpty())
        return fallback;
    if (check && !check(value)) {
        diagnostic(QStringLiteral("Impostazione ignorata: %1 non è un indirizzo ammesso").arg(from));
        return fallback;
    }
    return check ? stripSlashes(value) : value;
}

bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
           && !url.host().isEmpty();
}

}  // namespace

std::optional<QString> storedEnvText(AppEnv env)
{
    if (env == AppEnv::dev)
        return QStringLiteral("dev");
    return std::nullopt;
}

bool isAcceptableEndpoint(const QString &origin)
{
    const QUrl url(stripSlashes(origin), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    if (!url.path().isEmpty())
        return false;  // an origin: the client adds "/api" itself
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

AppSettings AppSettings::defaults() { return AppSettings{kDefaultProd, kDefaultDev, kDefaultSite, {}}; }

QString AppSettings::filePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("quorvel/quorvel.ini"));
}

AppSettings AppSettings::load()
{
    QHash<QString, QString> environment;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys())
        if (key.startsWith(QLatin1String("QUORVEL_")))
            environment.insert(key, env.value(key));
    return load(filePath(), environment);
}

AppSettings AppSettings::load(const QString &filePath, const QHash<QString, QString> &environment)
{
    std::unique_ptr<QSettings> file;
    if (!filePath.isEmpty() && QFile::exists(filePath))
        file = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    const AppSettings d = defaults();
    AppSettings s;
    s.apiProd = pick(environment, file.get(), "QUORVEL_API_PROD", "apiProd", d.apiProd, isAcceptableEndpoint);
    s.apiDev = pick(environment, file.get(), "QUORVEL_API_DEV", "apiDev", d.apiDev, isAcceptableEndpoint);
    s.siteUrl = pick(environment, file.get(), "QUORVEL_SITE_URL", "siteUrl", d.siteUrl, isWebAddress);
    s.reviewerEmail = pick(environment, file.get(), "QUORVEL_REVIEWER_EMAIL", "reviewerEmail", {}, nullptr);
    return s;
}

bool AppSettings::isReviewer(const QString &email) const
{
    const QString reviewer = reviewerEmail.trimmed();
    return !reviewer.isEmpty() && email.trimmed().compare(reviewer, Qt::CaseInsensitive) == 0;
}

QString AppConfig::baseFor(AppEnv env, const AppSettings &settings)
{
    return (env == AppEnv::dev ? settings.apiDev : settings.apiProd) + QStringLiteral("/api");
}

QString AppConfig::labelFor(AppEnv env, const AppSettings &settings)
{
    const QString host = QUrl(baseFor(env, settings)).host();
    return (env == AppEnv::dev ? QStringLiteral("sviluppo (") : QStringLiteral("produzione (")) + host
           + QLatin1Char(')');
}

}  // namespace qv
