#include "devcloud.h"

#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace devcloud {

const char *const kEmail = "demo@quorvel.it";
const char *const kName = "Giulia Demo";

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

QString Demo::issueToken()
{
    const QString token = QStringLiteral("demo-") + randomHex(16);
    tokens.insert(token);
    return token;
}

bool Demo::authorized(const RecordedRequest &r) const
{
    const QByteArray header = r.header("authorization");
    return header.startsWith("Bearer ") && tokens.contains(QString::fromUtf8(header.mid(7)));
}

Json Demo::session(const QString &token) const
{
    return Json{{"token", token.toStdString()}, {"email", kEmail}, {"name", kName}};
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
