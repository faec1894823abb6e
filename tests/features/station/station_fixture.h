#pragma once
// One device of the premises for the station page: a signed-in container on a FakeCloud (its
// own, or another device's), a local store in a temporary folder, the hub on loopback, a fake
// file picker and a fixed host name; and the page opened through its factory.

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "await.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "fake_file_picker.h"
#include "features/station/printers_page.h"
#include "json_compare.h"
#include "loopback_hub.h"
#include "offline/local_store.h"
#include "session_harness.h"
#include "state/offline_providers.h"
#include "state/postazione_backup.h"
#include "sync_fixture.h"

namespace qv::test {

inline const QString kSite = QStringLiteral("s1");
inline const QString kBackups = QStringLiteral("/api/me/sites/s1/postazioni");

inline Json stationSiteJson()
{
    return Json{{"id", "s1"},
                {"status", "active"},
                {"businessType", "ristorante"},
                {"role", "owner"},
                {"businessName", "Trattoria da Tiberlo"},
                {"modules", Json::array({"ordini-tavolo", "prenota-ristorante", "clienti"})}};
}

inline UserSite stationSite() { return UserSite::fromJson(stationSiteJson()); }

class StationDevice {
public:
    // `cloud`: another device's cloud (the same account), instead of this harness's own.
    explicit StationDevice(QString hostName = QStringLiteral("cassa-pc"), FakeCloud *cloud = nullptr)
        : picker(std::make_shared<FakeFilePicker>()), m_cloud(cloud ? cloud : &h.cloud)
    {
        h.storeSession(QStringLiteral("T1"));
        if (cloud) {
            AppSettings settings = h.settings;
            settings.apiProd = settings.apiDev = cloud->origin();
            h.c.overrideWith(settingsProvider, [settings](state::Ref) { return settings; });
        }
        store = std::make_shared<LocalStore>(dir.path(), h.clock);
        auto s = store;
        auto clock = h.clock;
        auto p = picker;
        h.c.overrideWith(localStoreProvider, [s](state::Ref) { return s; });
        h.c.overrideWith(hubClientOptionsProvider, [clock](state::Ref) { return noHubAnywhere(clock); });
        h.c.overrideWith(hubSettingsProvider, [clock](state::Ref) {
            HubSettings settings = loopbackHubSettings(clock);
            settings.statusEveryMs = 50;
            return settings;
        });
        h.c.overrideWith(postazioneBackupProvider, [s, hostName](state::Ref ref) {
            return std::make_shared<PostazioneBackup>(s, ref.watch(apiClientProvider), [hostName] { return hostName; });
        });
        h.c.overrideWith(filePickerProvider, [p](state::Ref) -> std::shared_ptr<FilePicker> { return p; });
        snackbar()->setDurationMs(60000);
        if (!cloud) {
            h.cloud.on("GET", QStringLiteral("/api/me/sites"), CloudReply::json(Json::array({stationSiteJson()})));
            h.cloud.on("GET", QStringLiteral("/api/me/sites/*/sync"), CloudReply::json(Json::object()));
        }
    }
    ~StationDevice()
    {
        if (page)
            page->pageClosed();
        page.reset();
    }

    FakeCloud &cloud() { return *m_cloud; }
    state::Container &c() { return h.c; }
    QvDialogs &dialogs() { return *h.c.read(dialogsProvider); }
    std::shared_ptr<QvSnackbar> snackbar() { return h.c.read(snackbarProvider); }

    // The page as the shell opens it, loaded.
    PrintersPageState &open()
    {
        const PageOpen opened = printersPage(h.c, stationSite());
        page.reset(qobject_cast<PrintersPageState *>(opened.properties.value(QStringLiteral("pageState")).value<QObject *>()));
        QQmlEngine::setObjectOwnership(page.get(), QQmlEngine::CppOwnership);  // the test owns it
        [this] { QTRY_VERIFY(!page->loading()); }();
        return *page;
    }

    Json blob(const QString &key) { return await(store->blob(kSite, key)); }
    void putBlob(const QString &key, Json value) { await(store->putBlob(kSite, key, std::move(value))); }

    // The request on top of the dialog host, once it is open.
    QvDialogRequest *top(int count = 1)
    {
        [&] { QTRY_COMPARE(dialogs().count(), count); }();
        return dialogs().top();
    }
    template<typename T>
    T *topModel(int count = 1)
    {
        QvDialogRequest *request = top(count);
        return request ? qobject_cast<T *>(request->props().value(QStringLiteral("model")).value<QObject *>()) : nullptr;
    }

    // Every snack bar message since recordSnacks(), each taken off the bar as it shows.
    QStringList snacks() const { return m_snacks; }
    void recordSnacks()
    {
        QObject::connect(snackbar().get(), &QvSnackbar::currentChanged, snackbar().get(), [this] {
            if (!snackbar()->showing())
                return;
            m_snacks.append(snackbar()->text());
            snackbar()->dismiss();
        });
    }

    SessionHarness h;
    QTemporaryDir dir;
    std::shared_ptr<LocalStore> store;
    std::shared_ptr<FakeFilePicker> picker;
    std::unique_ptr<PrintersPageState> page;

private:
    FakeCloud *m_cloud;
    QStringList m_snacks;
};

}  // namespace qv::test
