// The station page: a new device, a configured cash desk (also at full height), a setup that
// cannot be read; the printer sheet, its search while it runs and the printers it found, the
// lock sheet with an error, the saved stations and the receipt header dialog.

#include <QTimer>

#include "await.h"
#include "black_hole.h"
#include "core/qv_dialogs.h"
#include "features/home/home_shell.h"
#include "features/station/kiosk_sheet.h"
#include "features/station/printer_sheet.h"
#include "features/station/printers_page.h"
#include "loopback_hub.h"
#include "loopback_listeners.h"
#include "shooter.h"
#include "state/hub_providers.h"
#include "state/offline_providers.h"
#include "state/postazione_backup.h"
#include "sync_fixture.h"

using namespace qv;
using namespace qv::shots;

namespace {

const QString kSite = QStringLiteral("demo-ristorante");

QPointer<PrintersPageState> g_page;

Json catalogue()
{
    return Json{{"menu", Json::array()},
                {"departments", Json::array({Json{{"id", "cucina"}, {"name", "Cucina"}}, Json{{"id", "pizzeria"}, {"name", "Pizzeria"}},
                                             Json{{"id", "bar"}, {"name", "Bar"}}})}};
}

// A status the cash-desk card shows as it is, without a server of its own.
void fixedHubStatus(Fixture &f, HubStatus status)
{
    f.c.overrideWith(hubStatusProvider, [status](state::Ref, QString) {
        return Stream<HubStatus>([status](Stream<HubStatus>::OnData onData, Stream<HubStatus>::OnError) {
            auto alive = std::make_shared<bool>(true);
            QTimer::singleShot(0, [alive, onData, status] {
                if (*alive)
                    onData(status);
            });
            return Subscription([alive] { *alive = false; });
        });
    });
}

// The page on a device of its own; `prepare` fills its store first.
QVariantMap stationPage(Fixture &f, const std::function<void(LocalStore &)> &prepare = {})
{
    signIn(f);
    f.cloud.on("GET", "/api/me/sites", test::CloudReply::json(Json::array({shotRestaurant()})));
    f.cloud.on("GET", "/api/me/sites/demo-ristorante/postazioni",
               test::CloudReply::json(Json{{"postazioni", Json::array({Json{{"name", "Cassa sala"}, {"updatedAt", "2025-03-01T19:12:00Z"}},
                                                                       Json{{"name", "Banco bar"}, {"updatedAt", "2025-02-21T10:40:00Z"}},
                                                                       Json{{"name", "Cucina"}, {"updatedAt", "2025-02-02T08:05:00Z"}}})}}));
    std::shared_ptr<LocalStore> store = useStore(f);
    auto clock = f.clock;
    f.c.overrideWith(hubClientOptionsProvider, [clock](state::Ref) { return test::noHubAnywhere(clock); });
    f.c.overrideWith(hubSettingsProvider, [clock](state::Ref) { return test::loopbackHubSettings(clock); });
    f.c.overrideWith(postazioneBackupProvider, [store](state::Ref ref) {
        return std::make_shared<PostazioneBackup>(store, ref.watch(apiClientProvider), [] { return QStringLiteral("PC-BANCONE"); });
    });
    test::await(store->putBlob(kSite, QStringLiteral("catalog"), catalogue()));
    if (prepare)
        prepare(*store);
    const PageOpen page = printersPage(f.c, shotSite());
    g_page = qobject_cast<PrintersPageState *>(page.properties.value(QStringLiteral("pageState")).value<QObject *>());
    settle(300);
    return page.properties;
}

void configuredCashDesk(Fixture &f, LocalStore &store)
{
    test::await(store.putBlob(
        kSite, QStringLiteral("printers"),
        Json{{"departments", Json{{"cucina", PrinterProfile(true, "192.168.1.50", 9100, 80, 2).toJson()},
                                  {"pizzeria", PrinterProfile(true, "192.168.1.51", 9100, 58, 1).toJson()}}},
             {"receipt", PrinterProfile(true, "192.168.1.60", 9100, 80, 1).toJson()},
             {"header", "Trattoria da Giulia\nVia Roma 1, Milano\nP.IVA 01234567890"},
             {"logoB64", "iVBORw0KGgo="}}));
    test::await(store.putBlob(kSite, QStringLiteral("hubMode"), true));
    test::await(store.putBlob(kSite, kPostazioneNameBlob, "Cassa sala"));
    test::await(saveKioskConfig(std::shared_ptr<LocalStore>(&store, [](LocalStore *) {}), kSite,
                                kioskWithPin({QStringLiteral("tavoli"), QStringLiteral("ristorante")}, "2580")));
    HubStatus status;
    status.cassa = true;
    status.serverRunning = true;
    status.serverIp = QStringLiteral("192.168.1.20");
    status.clients = 3;
    fixedHubStatus(f, status);
}

QVariantMap busyPage(Fixture &f)
{
    return stationPage(f, [&f](LocalStore &store) { configuredCashDesk(f, store); });
}

template<typename T>
T *topModel(Fixture &f)
{
    QvDialogRequest *top = f.c.read(dialogsProvider)->top();
    return top ? qobject_cast<T *>(top->props().value(QStringLiteral("model")).value<QObject *>()) : nullptr;
}

// The printer sheet of the kitchen printer, over the configured page.
void openKitchenPrinter(Fixture &)
{
    if (g_page)
        g_page->openPrinter(0);
    settle(100);
}

}  // namespace

QV_SHOTS(station)
{
    const QUrl page = module("features/station/PrintersPage.qml");
    shooter.shoot(QStringLiteral("station-empty"), page, [](Fixture &f) { return stationPage(f); });
    shooter.shoot(QStringLiteral("station-busy"), page, busyPage);
    shooter.shoot(QStringLiteral("station-busy-full"), page, busyPage, {}, true);
    shooter.shoot(QStringLiteral("station-error"), page, [](Fixture &f) {
        return stationPage(f, [](LocalStore &store) {
            test::await(store.putBlob(kSite, QStringLiteral("printers"), Json{{"receipt", "192.168.1.60"}}));
        });
    });

    shooter.shoot(QStringLiteral("station-printer-sheet"), page, busyPage, [](Fixture &f) {
        openKitchenPrinter(f);
        if (auto *sheet = topModel<PrinterSheetState>(f)) {
            // A test page that found nobody there (on loopback: pictures probe no real network).
            sheet->setIp(QStringLiteral("127.0.0.1"));
            sheet->setPort(QString::number(refusingPort()));
            sheet->test();
            settle(300);
        }
    });
    shooter.shoot(QStringLiteral("station-printer-empty"), page, [](Fixture &f) { return stationPage(f); },
                  [](Fixture &) {
                      if (g_page)
                          g_page->openPrinter(-1);
                  });
    shooter.shoot(QStringLiteral("station-printer-search"), page, busyPage, [](Fixture &f) {
        // Hosts that never answer keep the search going while the picture is taken.
        static std::vector<std::unique_ptr<BlackHole>> silent;
        silent.clear();
        silent.push_back(std::make_unique<BlackHole>(loopbackHost(5)));
        const quint16 port = silent.back()->port();
        for (int host = 37; host <= 254; host += 32)
            silent.push_back(std::make_unique<BlackHole>(loopbackHost(host), port));
        f.c.overrideWith(printerScanProvider, [port](state::Ref) {
            return PrinterScan{port, [] { return std::optional<QString>(QStringLiteral("127.0.0.1")); }};
        });
        openKitchenPrinter(f);
        if (auto *sheet = topModel<PrinterSheetState>(f))
            sheet->scan();
    });
    shooter.shoot(QStringLiteral("station-printer-found"), page, busyPage, [](Fixture &f) {
        openKitchenPrinter(f);
        fireAndForget(f.c.read(dialogsProvider)
                          ->openSheet(module("features/station/PrinterChoiceSheet.qml"),
                                      {{QStringLiteral("addresses"),
                                        QStringList{QStringLiteral("192.168.1.50"), QStringLiteral("192.168.1.51"),
                                                    QStringLiteral("192.168.1.60")}}}),
                      QStringLiteral("shots"));
    });
    shooter.shoot(QStringLiteral("station-kiosk-sheet"), page, busyPage, [](Fixture &f) {
        if (g_page)
            g_page->configureKiosk();
        settle(100);
        if (auto *sheet = topModel<KioskSheetState>(f)) {
            sheet->setPin(QStringLiteral("12345"));
            sheet->setRepeat(QStringLiteral("12354"));
            sheet->save();
        }
    });
    shooter.shoot(QStringLiteral("station-kiosk-new"), page, [](Fixture &f) { return stationPage(f); },
                  [](Fixture &) {
                      settle(200);
                      if (g_page)
                          g_page->configureKiosk();
                  });
    shooter.shoot(QStringLiteral("station-restore"), page, [](Fixture &f) { return stationPage(f); },
                  [](Fixture &) {
                      if (g_page)
                          g_page->restore();
                  });
    shooter.shoot(QStringLiteral("station-header"), page, busyPage, [](Fixture &) {
        if (g_page)
            g_page->editHeader();
    });
    shooter.shoot(QStringLiteral("station-rename"), page, busyPage, [](Fixture &) {
        if (g_page)
            g_page->rename();
    });
}
