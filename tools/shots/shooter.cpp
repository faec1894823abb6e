#include "shooter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "await.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "features/home/home_gate.h"
#include "loopback_hub.h"
#include "offline/sync_engine.h"
#include "state/hub_providers.h"
#include "state/offline_providers.h"
#include "state/session.h"
#include "sync_fixture.h"

namespace qv::shots {

namespace {

struct Frame {
    QString tag;
    QSize size;
};
QList<Frame> kFrames{{QStringLiteral("desktop"), {1280, 720}}, {QStringLiteral("phone"), {390, 844}}};

std::map<std::string, Group> &registry()
{
    static std::map<std::string, Group> groups;
    return groups;
}

QPointer<HomeGateState> g_lastGate;

}  // namespace

bool useSize(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool w = false, h = false;
    const QSize size = parts.size() == 2 ? QSize(parts[0].toInt(&w), parts[1].toInt(&h)) : QSize();
    if (!w || !h || size.isEmpty())
        return false;
    kFrames = {{text, size}};
    return true;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

Fixture::Fixture() : clock(std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 3), QTime(9, 30), Qt::UTC)))
{
    channels->serveAll();
    AppSettings settings = AppSettings::defaults();
    settings.apiProd = cloud.origin();
    settings.apiDev = cloud.origin();
    auto ch = channels;
    auto cl = clock;
    c.overrideWith(channelsProvider, [ch](state::Ref) { return std::shared_ptr<engine::Channels>(ch); });
    c.overrideWith(clockProvider, [cl](state::Ref) -> std::shared_ptr<const Clock> { return cl; });
    c.overrideWith(settingsProvider, [settings](state::Ref) { return settings; });
    c.retryPolicy().enabled = false;
    cloud.on("POST", "/api/auth/otp/request", test::CloudReply::status(204));
    cloud.on("POST", "/api/auth/login", test::CloudReply::json(Json{{"otpRequired", true}}));
}

Shooter::Shooter(QDir out, QString only) : m_out(std::move(out)), m_only(std::move(only))
{
    m_engine.addImportPath(QStringLiteral("qrc:/"));
}

void Shooter::shoot(const QString &name, const QUrl &page, const Setup &setup, const Then &then, bool fullHeight)
{
    for (const Frame &frame : kFrames) {
        const QString file = name + QLatin1Char('-') + frame.tag + QStringLiteral(".png");
        if (!m_only.isEmpty() && !file.contains(m_only))
            continue;
        Fixture fixture;
        if (!render(file, frame.size, page, setup ? setup(fixture) : QVariantMap{}, fixture, then, fullHeight))
            ++m_failures;
    }
}

QQuickItem *Shooter::create(const QUrl &url, const QVariantMap &props, QQuickItem *parent)
{
    QQmlComponent component(&m_engine, url, QQmlComponent::PreferSynchronous);
    QObject *object = component.isError() ? nullptr : component.createWithInitialProperties(props);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qWarning().noquote() << url.toString() << component.errorString();
        delete object;
        return nullptr;
    }
    item->setParentItem(parent);
    return item;
}

bool Shooter::render(const QString &file, QSize size, const QUrl &url, const QVariantMap &props, Fixture &fixture,
                     const Then &then, bool fullHeight)
{
    QQuickWindow window;
    window.setColor(Theme::cream());
    window.resize(size);
    std::unique_ptr<QQuickItem> page(create(url, props, window.contentItem()));
    if (!page)
        return false;
    auto dialogs = fixture.c.read(dialogsProvider);
    auto snackbar = fixture.c.read(snackbarProvider);
    std::unique_ptr<QQuickItem> dialogHost(create(QUrl(QStringLiteral("qrc:/Quorvel/core/QvDialogHost.qml")),
                                                  {{QStringLiteral("dialogs"), QVariant::fromValue(dialogs.get())}},
                                                  window.contentItem()));
    std::unique_ptr<QQuickItem> snackHost(create(QUrl(QStringLiteral("qrc:/Quorvel/core/QvSnackbarHost.qml")),
                                                 {{QStringLiteral("snackbar"), QVariant::fromValue(snackbar.get())}},
                                                 window.contentItem()));
    const auto fit = [&](QSize s) {
        for (QQuickItem *item : {page.get(), dialogHost.get(), snackHost.get()}) {
            if (item)
                item->setSize(s);
        }
    };
    fit(size);
    window.show();
    settle(150);
    if (fullHeight) {
        const int h = qBound(size.height(), int(page->property("fullHeight").toReal()), 6000);
        window.resize(size.width(), h);
        fit(QSize(size.width(), h));
        settle(150);
    }
    if (then) {
        then(fixture);
        settle(500);  // the overlays' entrance
    }
    const QImage image = window.grabWindow();
    page.reset();
    // Items a page let go later (a navigator's routes) go while the window and the
    // application are still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (image.isNull() || !image.save(m_out.filePath(file))) {
        qWarning().noquote() << "could not write" << m_out.filePath(file);
        return false;
    }
    m_written.append(m_out.filePath(file));
    return true;
}

QUrl module(const char *path) { return QUrl(QStringLiteral("qrc:/Quorvel/") + QLatin1String(path)); }

QUrl shotsFile(const char *name) { return QUrl::fromLocalFile(QStringLiteral(QUORVEL_SHOTS_DIR "/") + QLatin1String(name)); }

std::shared_ptr<LocalStore> useStore(Fixture &f)
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;  // the stores' files, for the whole run
    dirs.push_back(std::make_unique<QTemporaryDir>());
    auto store = std::make_shared<LocalStore>(dirs.back()->path(), f.clock);
    f.c.overrideWith(localStoreProvider, [store](state::Ref) { return store; });
    return store;
}

void signIn(Fixture &f)
{
    f.channels->secureValues[QStringLiteral("zr_token")] = QStringLiteral("T1");
    f.channels->secureValues[QStringLiteral("zr_token_issued_at")] =
        f.clock->nowLocal().addSecs(-60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    f.channels->secureValues[QStringLiteral("zr_email")] = QStringLiteral("anna@bottegaanna.it");
    f.channels->secureValues[QStringLiteral("zr_name")] = QStringLiteral("Anna Bianchi");
    f.c.read(sessionProvider);
    settle(100);
}

UserSite shotSite()
{
    return UserSite::fromJson(Json{{"id", "demo-ristorante"},
                                   {"businessType", "ristorante"},
                                   {"businessName", "Trattoria da Giulia"},
                                   {"role", "owner"},
                                   {"modules", Json::array({"voce", "prenota-ristorante"})}});
}

Json shotSite(const char *id, const char *name, const char *type, Json modules, const char *url)
{
    return Json{{"id", id},
                {"status", "active"},
                {"businessType", type},
                {"role", "owner"},
                {"businessName", name},
                {"siteUrl", url ? Json(url) : Json(nullptr)},
                {"subdomainUrl", std::string("https://") + id + ".quorvel.example"},
                {"modules", std::move(modules)}};
}

Json shotRestaurant()
{
    return shotSite("demo-ristorante", "Trattoria da Giulia", "ristorante",
                    {"ordini-tavolo", "prenota-ristorante", "menu-ristorante", "clienti", "news-eventi", "form-contatto"},
                    "https://trattoria.example.it");
}

Json shotSalon()
{
    return shotSite("demo-parrucchiere", "Salone Aurora", "servizi", {"prenotazioni", "clienti", "whatsapp-plus"}, nullptr);
}

void shotLock(LocalStore &store, const QString &site, const QStringList &allowed)
{
    Json keys = Json::array();
    for (const QString &k : allowed)
        keys.push_back(k.toStdString());
    test::await(store.putBlob(site, QStringLiteral("supervisione"),
                              Json{{"enabled", true},
                                   {"pinHash", std::string(64, 'a')},
                                   {"pinSalt", std::string(32, 'b')},
                                   {"pinLen", 4},
                                   {"allowedKeys", keys}}));
}

QVariantMap homeGateWith(Fixture &f, const Json &sites, const QString &choice, const std::function<void(LocalStore &)> &prepare,
                         bool failing)
{
    auto store = useStore(f);
    auto engine = syncEngineWithHub(f.c.read(apiClientProvider), store, test::noHubAnywhere(f.clock));
    f.c.overrideWith(syncEngineProvider, [engine](state::Ref) { return engine; });
    auto clock = f.clock;
    f.c.overrideWith(hubSettingsProvider, [clock](state::Ref) { return test::loopbackHubSettings(clock); });
    if (prepare)
        prepare(*store);
    f.channels->secureValues[QStringLiteral("zr_token")] = QStringLiteral("shots");
    f.channels->secureValues[QStringLiteral("zr_email")] = QStringLiteral("giulia@trattoria.example.it");
    if (!choice.isEmpty())
        f.channels->secureValues[QStringLiteral("zr_selected_site")] = choice;
    f.cloud.on("GET", "/api/me/sites",
               failing ? test::CloudReply::json(Json{{"message", "Servizio non disponibile, riprova tra poco."}}, 503)
                       : test::CloudReply::json(sites));
    auto *state = new HomeGateState(f.c);
    g_lastGate = state;
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(400);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

HomeGateState *lastGate() { return g_lastGate; }

const std::map<std::string, Group> &groups() { return registry(); }

Registrar::Registrar(const char *name, Group group)
{
    if (!registry().emplace(name, group).second) {
        std::fprintf(stderr, "shots: two groups named %s\n", name);
        std::abort();
    }
}

}  // namespace qv::shots
