// devcloud: the cloud API's sign-in, sites, profile, on-call, search and version answers with a demo
// account and two demo sites, served on 127.0.0.1 for running the client without the service.
//
//   devcloud [--port 8787] [--port-file FILE] [--password TEXT] [--token TEXT] [--requests FILE]
//
// Port 0 takes a free one. With --port-file the port listened on is written there once the
// server answers, so a starter learns where its own devcloud is (never a stranger on the port).
//
// The demo password is random unless given; it and every e-mailed code are printed here.
// --token signs the demo account in ahead with that bearer token, for a client started with a
// stored session. --requests appends one JSON line per request received (method, path, query,
// whether its bearer token was valid, never the token), for checking what a client asked.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <cstdio>
#include <memory>

#include "demo_sync.h"
#include "fake_cloud.h"

using qv::Json;
using qv::test::CloudReply;
using qv::test::FakeCloud;
using qv::test::RecordedRequest;

namespace {

const char *kEmail = "demo@quorvel.it";
const char *kName = "Giulia Demo";

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

QString randomCode() { return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0')); }

void say(const QString &line) { QTextStream(stdout) << "devcloud: " << line << Qt::endl; }

struct Demo {
    QString password;
    QString code;           // the last e-mailed code
    QSet<QString> tokens;   // valid bearer tokens
    QSet<QString> devices;  // device tokens handed out by a code check
    QString phone = QStringLiteral("+39 333 123 4567");
    QHash<QString, bool> onCall;  // per site

    QString issueToken()
    {
        const QString token = QStringLiteral("demo-") + randomHex(16);
        tokens.insert(token);
        return token;
    }
    bool authorized(const RecordedRequest &r) const
    {
        const QByteArray header = r.header("authorization");
        return header.startsWith("Bearer ") && tokens.contains(QString::fromUtf8(header.mid(7)));
    }
    Json session(const QString &token) const { return Json{{"token", token.toStdString()}, {"email", kEmail}, {"name", kName}}; }
};

Json bodyOf(const RecordedRequest &r)
{
    try {
        return r.json();
    } catch (...) {
        return Json::object();
    }
}

std::string textAt(const Json &body, const char *key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

CloudReply unauthorized() { return CloudReply::json(Json{{"message", "Sessione scaduta: accedi di nuovo."}}, 401); }

Json demoSites()
{
    return Json::array({
        Json{{"id", "demo-ristorante"},
             {"status", "active"},
             {"businessType", "ristorante"},
             {"role", "owner"},
             {"jobRole", "generico"},
             {"capabilities", Json::array()},
             {"businessName", "Trattoria da Giulia"},
             {"siteUrl", "https://trattoria.example.it"},
             {"subdomainUrl", "https://trattoria.quorvel.example"},
             {"modules", {"ordini-tavolo", "prenota-ristorante", "menu-ristorante", "clienti", "news-eventi", "form-contatto"}}},
        Json{{"id", "demo-parrucchiere"},
             {"status", "active"},
             {"businessType", "servizi"},
             {"role", "owner"},
             {"jobRole", "generico"},
             {"capabilities", Json::array()},
             {"businessName", "Salone Aurora"},
             {"siteUrl", nullptr},
             {"subdomainUrl", "https://aurora.quorvel.example"},
             {"modules", {"prenotazioni", "clienti", "whatsapp-plus"}}},
    });
}

// What the demo sites' search finds.
Json demoSearchRecords(const QString &site)
{
    if (site == QLatin1String("demo-ristorante"))
        return Json::array({
            Json{{"id", "c1"}, {"type", "cliente"}, {"title", "Marco Rossi"}, {"subtitle", "+39 333 1234567"}},
            Json{{"id", "c2"}, {"type", "cliente"}, {"title", "Giulia Ferri"}, {"subtitle", "giulia.ferri@esempio.it"}},
            Json{{"id", "r1"}, {"type", "prenotazione"}, {"title", "Rossi, 4 persone"}, {"subtitle", "Tavolo 7"},
                 {"date", "2025-03-04T20:30:00"}},
            Json{{"id", "p1"}, {"type", "piatto"}, {"title", "Risotto ai funghi porcini"}, {"subtitle", "Primi"}},
            Json{{"id", "p2"}, {"type", "piatto"}, {"title", "Tiramisù della casa"}, {"subtitle", "Dolci"}},
            Json{{"id", "q1"}, {"type", "richiesta"}, {"title", "Cena aziendale per 20"}, {"subtitle", "Roberta Gallo"}},
        });
    return Json::array({
        Json{{"id", "c1"}, {"type", "cliente"}, {"title", "Sara Conti"}, {"subtitle", "+39 347 7654321"}},
        Json{{"id", "b1"}, {"type", "prenotazione"}, {"title", "Taglio e piega"}, {"subtitle", "Sara Conti"},
             {"date", "2025-03-05T10:00:00"}},
        Json{{"id", "w1"}, {"type", "whatsapp"}, {"title", "Sara Conti"}, {"subtitle", "Posso spostare a giovedì?"}},
    });
}

void script(FakeCloud &cloud, std::shared_ptr<Demo> demo)
{
    cloud.onHandler("POST", "/api/auth/login", [demo](const RecordedRequest &r) {
        const Json body = bodyOf(r);
        if (textAt(body, "email") != kEmail || QString::fromStdString(textAt(body, "password")) != demo->password)
            return CloudReply::json(Json{{"message", "Email o password non corretti."}}, 401);
        if (!demo->devices.contains(QString::fromStdString(textAt(body, "deviceToken")))) {
            demo->code = randomCode();
            say(QStringLiteral("nuovo dispositivo: codice inviato a %1: %2").arg(QLatin1String(kEmail), demo->code));
            return CloudReply::json(Json{{"otpRequired", true}});
        }
        return CloudReply::json(demo->session(demo->issueToken()));
    });
    cloud.onHandler("POST", "/api/auth/otp/request", [demo](const RecordedRequest &r) {
        const std::string email = textAt(bodyOf(r), "email");
        if (email == kEmail) {
            demo->code = randomCode();
            say(QStringLiteral("codice inviato a %1: %2").arg(QLatin1String(kEmail), demo->code));
        }
        return CloudReply::status(204);
    });
    cloud.onHandler("POST", "/api/auth/otp/verify", [demo](const RecordedRequest &r) {
        const Json body = bodyOf(r);
        if (textAt(body, "email") != kEmail || demo->code.isEmpty() || QString::fromStdString(textAt(body, "code")) != demo->code)
            return CloudReply::json(Json{{"message", "Codice non valido o scaduto."}}, 400);
        demo->code.clear();
        Json session = demo->session(demo->issueToken());
        const QString device = QStringLiteral("device-") + randomHex(16);
        demo->devices.insert(device);
        session["deviceToken"] = device.toStdString();
        return CloudReply::json(session);
    });
    cloud.onHandler("POST", "/api/auth/refresh", [demo](const RecordedRequest &r) {
        if (!demo->authorized(r))
            return unauthorized();
        demo->tokens.remove(QString::fromUtf8(r.header("authorization").mid(7)));
        return CloudReply::json(Json{{"token", demo->issueToken().toStdString()}});
    });
    cloud.on("GET", "/api/config/app", CloudReply::json(Json{{"minVersion", "1.0.0"}}));
    cloud.onHandler("GET", "/api/me/sites", [demo](const RecordedRequest &r) {
        return demo->authorized(r) ? CloudReply::json(demoSites()) : unauthorized();
    });
    // The restaurant's contact-form requests: two still to read.
    cloud.onHandler("GET", "/api/me/sites/*/contacts", [demo](const RecordedRequest &r) {
        if (!demo->authorized(r))
            return unauthorized();
        if (r.path.section(QLatin1Char('/'), 4, 4) != QLatin1String("demo-ristorante"))
            return CloudReply::json(Json::array());
        return CloudReply::json(Json::array({
            Json{{"id", "c-1"},
                 {"name", "Paola Neri"},
                 {"email", "paola.neri@example.it"},
                 {"phone", nullptr},
                 {"message", "Avete un tavolo per sei sabato sera?"},
                 {"status", "new"},
                 {"note", nullptr},
                 {"createdAt", "2025-03-03T08:12:00Z"}},
            Json{{"id", "c-2"},
                 {"name", "Marco Riva"},
                 {"email", nullptr},
                 {"phone", "+39 333 123 4567"},
                 {"message", "Fate anche piatti senza glutine?"},
                 {"status", "new"},
                 {"note", nullptr},
                 {"createdAt", "2025-03-02T18:40:00Z"}},
            Json{{"id", "c-3"},
                 {"name", "Elena Gatti"},
                 {"email", "elena@example.it"},
                 {"phone", nullptr},
                 {"message", "Grazie per la cena di ieri!"},
                 {"status", "read"},
                 {"note", nullptr},
                 {"createdAt", "2025-03-01T21:05:00Z"}},
        }));
    });
    cloud.onHandler("GET", "/api/me/profile", [demo](const RecordedRequest &r) {
        return demo->authorized(r) ? CloudReply::json(Json{{"phone", demo->phone.toStdString()}}) : unauthorized();
    });
    cloud.onHandler("PATCH", "/api/me/profile", [demo](const RecordedRequest &r) {
        if (!demo->authorized(r))
            return unauthorized();
        demo->phone = QString::fromStdString(textAt(bodyOf(r), "phone"));
        return CloudReply::json(Json{{"phone", demo->phone.toStdString()}});
    });
    cloud.onHandler("GET", "/api/me/sites/*/on-call", [demo](const RecordedRequest &r) {
        if (!demo->authorized(r))
            return unauthorized();
        const QString site = r.path.section(QLatin1Char('/'), 4, 4);
        return CloudReply::json(Json{{"onCall", demo->onCall.value(site, false)}});
    });
    cloud.onHandler("PATCH", "/api/me/sites/*/on-call", [demo](const RecordedRequest &r) {
        if (!demo->authorized(r))
            return unauthorized();
        const QString site = r.path.section(QLatin1Char('/'), 4, 4);
        const Json body = bodyOf(r);
        const auto it = body.find("onCall");
        demo->onCall[site] = it != body.end() && it->is_boolean() && it->get<bool>();
        return CloudReply::json(Json{{"onCall", demo->onCall.value(site)}});
    });
    // The demo user is no support operator.
    cloud.onHandler("GET", "/api/me/voice/operator/status", [demo](const RecordedRequest &r) {
        return demo->authorized(r) ? CloudReply::json(Json{{"operator", false}, {"onCall", false}}) : unauthorized();
    });
    // The global search over a few demo records of each site, by text in the title or subtitle.
    cloud.onHandler("GET", "/api/me/sites/*/search", [demo](const RecordedRequest &r) {
        if (!demo->authorized(r))
            return unauthorized();
        const QString site = r.path.section(QLatin1Char('/'), 4, 4);
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        Json results = Json::array();
        for (const Json &hit : demoSearchRecords(site)) {
            const QString title = QString::fromStdString(hit.value("title", std::string()));
            const QString subtitle = QString::fromStdString(hit.value("subtitle", std::string()));
            if (title.contains(q, Qt::CaseInsensitive) || subtitle.contains(q, Qt::CaseInsensitive))
                results.push_back(hit);
        }
        return CloudReply::json(Json{{"results", results}});
    });
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devcloud"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cloud di prova di Quorvel su 127.0.0.1"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"),
                                  QStringLiteral("Porta (predefinita 8787; 0 per una porta libera qualsiasi)."),
                                  QStringLiteral("porta"), QStringLiteral("8787"));
    QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                      QStringLiteral("File in cui scrivere la porta, quando il server è pronto."),
                                      QStringLiteral("file"));
    QCommandLineOption passwordOption(
        QStringLiteral("password"), QStringLiteral("Password dell'account demo (altrimenti casuale)."), QStringLiteral("testo"));
    QCommandLineOption tokenOption(QStringLiteral("token"),
                                   QStringLiteral("Token già valido per l'account demo (sessione salvata)."),
                                   QStringLiteral("testo"));
    QCommandLineOption requestsOption(QStringLiteral("requests"),
                                      QStringLiteral("File a cui aggiungere una riga JSON per ogni richiesta ricevuta."),
                                      QStringLiteral("file"));
    parser.addOption(portOption);
    parser.addOption(portFileOption);
    parser.addOption(passwordOption);
    parser.addOption(tokenOption);
    parser.addOption(requestsOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "devcloud: porta non valida\n");
        return 2;
    }

    auto demo = std::make_shared<Demo>();
    demo->password = parser.isSet(passwordOption) ? parser.value(passwordOption) : randomHex(4);
    if (parser.isSet(tokenOption) && !parser.value(tokenOption).isEmpty())
        demo->tokens.insert(parser.value(tokenOption));
    FakeCloud cloud;
    // The scripted server also answers on the asked port, on loopback only.
    const quint16 listening = cloud.listen(QHostAddress::LocalHost, quint16(port));
    if (listening == 0 || (port != 0 && listening != port)) {
        std::fprintf(stderr, "devcloud: la porta %u di 127.0.0.1 non è libera\n", port);
        return 1;
    }
    QFile requestLog;
    if (parser.isSet(requestsOption)) {
        requestLog.setFileName(parser.value(requestsOption));
        if (!requestLog.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "devcloud: non riesco a scrivere %s\n", qPrintable(requestLog.fileName()));
            return 1;
        }
        // Recorded before the answer, so a reader sees a request once the client sent it.
        QObject::connect(&cloud, &FakeCloud::requestReceived, &cloud, [&requestLog, demo](const RecordedRequest &r) {
            const Json line{{"method", r.method.toStdString()},
                            {"path", r.path.toStdString()},
                            {"query", r.rawQuery.toStdString()},
                            {"authorized", demo->authorized(r)}};
            requestLog.write(QByteArray::fromStdString(line.dump()) + '\n');
            requestLog.flush();
        });
    }
    script(cloud, demo);
    devcloud::scriptSync(cloud, [demo](const RecordedRequest &r) { return demo->authorized(r); });
    say(QStringLiteral("in ascolto su http://127.0.0.1:%1 (API sotto /api)").arg(listening));
    say(QStringLiteral("account demo: %1, password %2").arg(QLatin1String(kEmail), demo->password));
    if (parser.isSet(portFileOption)) {
        QSaveFile file(parser.value(portFileOption));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(listening) + '\n') < 0 || !file.commit()) {
            std::fprintf(stderr, "devcloud: non riesco a scrivere %s\n", qPrintable(parser.value(portFileOption)));
            return 1;
        }
    }
    return app.exec();
}
