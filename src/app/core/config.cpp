#include "core/config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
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

// How a value is shown in a diagnostic line: quoted, on one line, not endless.
QString shown(QString value)
{
    for (QChar &c : value)
        if (c.isNull() || c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    if (value.size() > 120)
        value = value.left(120) + QStringLiteral("…");
    return QLatin1Char('"') + value + QLatin1Char('"');
}

struct Candidate {
    QString name;   // what the user set: the variable, or the key in the file
    QString where;  // how a diagnostic line names it as the value in use
    QString value;
};

// The environment's value, then the file's: the first that holds a usable value wins. Every
// value passed over as unusable gets a line naming it and what is used in its place.
QString pick(const QHash<QString, QString> &environment, const QSettings *file, const char *envName, const char *fileKey,
             const QString &fallback, bool (*check)(const QString &), bool *configured = nullptr)
{
    QList<Candidate> candidates;
    candidates.append({QLatin1String(envName), QStringLiteral("la variabile %1").arg(QLatin1String(envName)),
                       environment.value(QLatin1String(envName)).trimmed()});
    if (file)
        candidates.append({QStringLiteral("%1 nel file delle impostazioni").arg(QLatin1String(fileKey)),
                           QStringLiteral("%1 del file delle impostazioni").arg(QLatin1String(fileKey)),
                           file->value(QLatin1String(fileKey)).toString().trimmed()});
    QStringList rejected;
    QString used;
    QString usedText;
    for (const Candidate &c : candidates) {
        if (c.value.isEmpty())
            continue;
        if (check && !check(c.value)) {
            rejected.append(QStringLiteral("%1 = %2").arg(c.name, shown(c.value)));
            continue;
        }
        used = check ? stripSlashes(c.value) : c.value;
        usedText = QStringLiteral("%1 (%2)").arg(c.where, used);
        break;
    }
    if (configured)
        *configured = !usedText.isEmpty();
    if (usedText.isEmpty()) {
        used = fallback;
        usedText = fallback.isEmpty() ? QStringLiteral("nessun valore") : QStringLiteral("il valore predefinito ") + fallback;
    }
    for (const QString &what : rejected)
        diagnostic(QStringLiteral("Impostazione ignorata: %1 non è un indirizzo ammesso; uso %2").arg(what, usedText));
    return used;
}

// The settings file when it can be read; a line says why it cannot.
std::unique_ptr<QSettings> openSettingsFile(const QString &filePath)
{
    if (filePath.isEmpty())
        return nullptr;
    const QFileInfo info(filePath);
    if (!info.exists() && !info.isSymLink())
        return nullptr;  // no file is the usual case, nothing to say
    const QString ignored = QStringLiteral("File delle impostazioni ignorato: %1 ").arg(filePath);
    const QString instead = QStringLiteral("; uso le variabili d'ambiente e i valori predefiniti");
    if (info.isDir()) {
        diagnostic(ignored + QStringLiteral("è una cartella") + instead);
        return nullptr;
    }
    QFile raw(filePath);
    if (!raw.open(QIODevice::ReadOnly)) {
        diagnostic(ignored + QStringLiteral("non si può leggere (%1)").arg(raw.errorString()) + instead);
        return nullptr;
    }
    // QSettings takes almost any bytes as an empty file: text it is, or it is not ours.
    const QByteArray bytes = raw.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (bytes.contains('\0') || utf8.hasError()) {
        diagnostic(ignored + QStringLiteral("non è un file di testo") + instead);
        return nullptr;
    }
    auto file = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    if (file->status() != QSettings::NoError) {
        diagnostic(ignored + QStringLiteral("non è nel formato delle impostazioni") + instead);
        return nullptr;
    }
    return file;
}

bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
        !url.host().isEmpty();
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

AppSettings AppSettings::defaults()
{
    AppSettings s;
    s.apiProd = kDefaultProd;
    s.apiDev = kDefaultDev;
    s.siteUrl = kDefaultSite;
    s.analyticsConsoleUrl = QStringLiteral("https://analytics.google.com");
    s.pixelConsoleUrl = QStringLiteral("https://business.facebook.com/events_manager2");
    s.waChatUrl = QStringLiteral("https://wa.me");
    return s;
}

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
    const std::unique_ptr<QSettings> file = openSettingsFile(filePath);
    const AppSettings d = defaults();
    AppSettings s;
    bool prodSet = false;
    bool devSet = false;
    s.apiProd = pick(environment, file.get(), "QUORVEL_API_PROD", "apiProd", d.apiProd, isAcceptableEndpoint, &prodSet);
    s.apiDev = pick(environment, file.get(), "QUORVEL_API_DEV", "apiDev", d.apiDev, isAcceptableEndpoint, &devSet);
    s.endpointConfigured = prodSet || devSet;
    s.siteUrl = pick(environment, file.get(), "QUORVEL_SITE_URL", "siteUrl", d.siteUrl, isWebAddress);
    s.reviewerEmail = pick(environment, file.get(), "QUORVEL_REVIEWER_EMAIL", "reviewerEmail", {}, nullptr);
    s.analyticsConsoleUrl = pick(environment, file.get(), "QUORVEL_ANALYTICS_CONSOLE_URL", "analyticsConsoleUrl",
                                 d.analyticsConsoleUrl, isWebAddress);
    s.pixelConsoleUrl =
        pick(environment, file.get(), "QUORVEL_PIXEL_CONSOLE_URL", "pixelConsoleUrl", d.pixelConsoleUrl, isWebAddress);
    s.waChatUrl = pick(environment, file.get(), "QUORVEL_WA_CHAT_URL", "waChatUrl", d.waChatUrl, isWebAddress);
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
    return (env == AppEnv::dev ? QStringLiteral("sviluppo (") : QStringLiteral("produzione (")) + host + QLatin1Char(')');
}

}  // namespace qv
