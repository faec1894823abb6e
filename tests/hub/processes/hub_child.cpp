// The cash desk's hub as a process of its own, for the tests that run or kill it:
//   hub_child <store folder> <address> <port>
// Seeds the restaurant site on first start, serves it, and prints "READY" once it listens.
// The cloud refuses every connection.

#include <QCoreApplication>

#include <cstdio>

#include "hub_fixture.h"

using namespace qv;
using namespace qv::test;

int main(int argc, char **argv)
{
    useRomeTime();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;

    SessionHarness h;
    h.storeSession(QStringLiteral("T1"));
    refuseCloud(h);

    auto store = std::make_shared<LocalStore>(args[1], h.clock);
    if (await(store->blob(site, QStringLiteral("hubKey"))).is_null()) {
        seed(*store);
        await(store->putBlob(site, QStringLiteral("hubKey"), Json(hubKey.toStdString())));
    }
    auto engine = syncEngineWithHub(h.http(), store, noHubAnywhere(h.clock));
    engine->setActiveHub(nullptr);
    auto applier = std::make_shared<OpApplier>(*store, h.clock);
    auto printer = std::make_shared<PrintService>(
        store, [](QString, QString) -> QCoro::Task<void> { co_return; }, h.clock);
    HubServer::Options options;
    options.address = QHostAddress(args[2]);
    options.port = quint16(args[3].toUInt());
    options.clock = h.clock;
    HubServer server(store, engine, applier, printer, options);
    await(server.start(site));
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}
