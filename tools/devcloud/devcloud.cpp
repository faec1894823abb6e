#include "devcloud.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace devcloud {

const char *const kEmail = "demo@quorvel.it";
const char *const kName = "Giulia Demo";
const char *const kKitchenEmail = "cucina@quorvel.it";
const char *const kKitchenName = "Marco della Cucina";

bool isDemoAccount(const std::string &email) { return email == kEmail || email == kKitchenEmail; }

namespace {

std::map<std::string, Script> &registry()
{
    static std::map<std::string, Script> scripts;
    return scripts;
}

}  // namespace

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

void say(const QString &line) { QTextStream(stdout) << "devcloud: " << line << Qt::endl; }

namespace {

QByteArray digest(const QString &secret) { return QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex(); }

Json digests(const QSet<QByteArray> &set)
{
    Json list = Json::array();
    for (const QByteArray &d : set)
        list.push_back(d.toStdString());
    return list;
}

QSet<QByteArray> digestsAt(const Json &state, const char *key)
{
    QSet<QByteArray> set;
    const auto it = state.find(key);
    if (it != state.end() && it->is_array())
        for (const Json &d : *it)
            if (d.is_string())
                set.insert(QByteArray::fromStdString(d.get<std::string>()));
    return set;
}

}  // namespace

void Demo::useStateFile(const QString &path)
{
    m_stateFile = path;
    QFile file(path);
    if (!file.exists())
        return;
    const QByteArray raw = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const Json state = Json::parse(raw.constBegin(), raw.constEnd(), nullptr, false);
    if (!state.is_object()) {
        say(QStringLiteral("accessi salvati in %1 illeggibili: si riparte senza").arg(path));
        return;
    }
    m_tokens.clear();
    for (const QByteArray &d : digestsAt(state, "tokens"))
        m_tokens.insert(d, kEmail);
    for (const QByteArray &d : digestsAt(state, "kitchenTokens"))
        m_tokens.insert(d, kKitchenEmail);
    m_devices = digestsAt(state, "devices");
}

void Demo::save() const
{
    if (m_stateFile.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_stateFile).absolutePath());
    QSaveFile file(m_stateFile);
    QSet<QByteArray> owner, kitchen;
    for (auto it = m_tokens.cbegin(); it != m_tokens.cend(); ++it)
        (it.value() == kKitchenEmail ? kitchen : owner).insert(it.key());
    const QByteArray body = QByteArray::fromStdString(
        Json{{"tokens", digests(owner)}, {"kitchenTokens", digests(kitchen)}, {"devices", digests(m_devices)}}.dump());
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(body) != body.size() || !file.commit())
        say(QStringLiteral("stato non salvato in %1: %2").arg(m_stateFile, file.errorString()));
}

QString Demo::issueToken(const std::string &email)
{
    const QString token = QStringLiteral("demo-") + randomHex(16);
    acceptToken(token, email);
    return token;
}

void Demo::acceptToken(const QString &token, const std::string &email)
{
    m_tokens.insert(digest(token), email);
    save();
}

void Demo::revokeToken(const QString &token)
{
    m_tokens.remove(digest(token));
    save();
}

QString Demo::issueDevice()
{
    const QString device = QStringLiteral("device-") + randomHex(16);
    m_devices.insert(digest(device));
    save();
    return device;
}

bool Demo::knowsDevice(const QString &device) const { return !device.isEmpty() && m_devices.contains(digest(device)); }

bool Demo::authorized(const RecordedRequest &r) const { return !accountOf(r).empty(); }

std::string Demo::accountOf(const RecordedRequest &r) const
{
    const QByteArray header = r.header("authorization");
    if (!header.startsWith("Bearer ") || header.size() <= 7)
        return {};
    return m_tokens.value(digest(QString::fromUtf8(header.mid(7))));
}

Json Demo::session(const QString &token) const
{
    const std::string email = m_tokens.value(digest(token), kEmail);
    return Json{{"token", token.toStdString()}, {"email", email}, {"name", email == kKitchenEmail ? kKitchenName : kName}};
}

Json bodyOf(const RecordedRequest &r)
{
    try {
        return r.json();
    } catch (...) {
        return Json::object();
    }
}

std::string textAt(const Json &body, const char *key, const std::string &fallback)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : fallback;
}

CloudReply unauthorized() { return CloudReply::json(Json{{"message", "Sessione scaduta: accedi di nuovo."}}, 401); }

QString siteIdOf(const RecordedRequest &r) { return r.path.section(QLatin1Char('/'), 4, 4); }

const std::map<std::string, Script> &domains() { return registry(); }

void scriptAll(FakeCloud &cloud, const Context &context)
{
    for (const auto &[name, script] : registry())
        script(cloud, context);
}

Registrar::Registrar(const char *name, Script script)
{
    if (!registry().emplace(name, script).second) {
        std::fprintf(stderr, "devcloud: two domains named %s\n", name);
        std::abort();
    }
}

}  // namespace devcloud
