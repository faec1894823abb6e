// devcloud: the cloud API's answers with a demo account and two demo sites, served on 127.0.0.1
// for running the client without the service. Each domain's routes are a demo_*.cpp of this
// folder (see devcloud.h).
//
//   devcloud [--port 8787] [--port-file FILE] [--password TEXT] [--token TEXT] [--requests FILE] [--state FILE]
//
// Port 0 takes a free one. With --port-file the port listened on is written there once the
// server answers, so a starter learns where its own devcloud is (never a stranger on the port).
//
// The demo password is random unless given; it and every e-mailed code are printed here.
// --token signs the demo account in ahead with that bearer token, for a client started with a
// stored session. --requests appends one JSON line per request received (method, path, query,
// whether its bearer token was valid, never the token), for checking what a client asked.
// --state keeps who is signed in (digests of the tokens and known devices) in that file, so a
// client's stored session still holds after devcloud is started again.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSaveFile>

#include <cstdio>
#include <memory>

#include "devcloud.h"

using namespace devcloud;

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
    QCommandLineOption stateOption(
        QStringLiteral("state"),
        QStringLiteral("File in cui tenere gli accessi (sessioni e dispositivi) tra un avvio e l'altro."),
        QStringLiteral("file"));
    parser.addOption(tokenOption);
    parser.addOption(requestsOption);
    parser.addOption(stateOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "devcloud: porta non valida\n");
        return 2;
    }

    auto demo = std::make_shared<Demo>();
    demo->password = parser.isSet(passwordOption) ? parser.value(passwordOption) : randomHex(4);
    if (parser.isSet(stateOption))
        demo->useStateFile(parser.value(stateOption));
    if (parser.isSet(tokenOption) && !parser.value(tokenOption).isEmpty())
        demo->acceptToken(parser.value(tokenOption));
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
    scriptAll(cloud, Context{demo, [demo](const RecordedRequest &r) { return demo->authorized(r); }});
    say(QStringLiteral("in ascolto su http://127.0.0.1:%1 (API sotto /api)").arg(listening));
    say(QStringLiteral("account demo: %1, password %2").arg(QLatin1String(kEmail), demo->password));
    say(QStringLiteral("account della cucina (comande): %1, stessa password").arg(QLatin1String(kKitchenEmail)));
    if (parser.isSet(portFileOption)) {
        QSaveFile file(parser.value(portFileOption));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(listening) + '\n') < 0 || !file.commit()) {
            std::fprintf(stderr, "devcloud: non riesco a scrivere %s\n", qPrintable(parser.value(portFileOption)));
            return 1;
        }
    }
    return app.exec();
}
