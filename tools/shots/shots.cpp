// Renders screens with fixture data to PNG files, at a desktop and at a phone-like size:
// the three login steps (and their busy, error and development variants), the update page,
// the kit gallery and the kit's dialogs, sheet and snack bar, the sync badge, the home gate
// (error, empty account, picker) with the shell in each rail state and the dashboard, the PIN
// dialog, the search page and the account block.
//
//   shots [--out DIR] [--only SUBSTRING] [--assets DIR] [--size WIDTHxHEIGHT]
//
// --size takes one window size instead of the two, named by it (e.g. "home-shell-800x600.png").
//
// Runs on any Qt platform; under Xvfb as the project's pictures are taken:
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/tools/shots/shots --out shots/

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>

#include "await.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "core/theme.h"
#include "fake_cloud.h"
#include "features/account/account_section.h"
#include "features/auth/login_page.h"
#include "features/home/home_gate.h"
#include "features/home/home_shell.h"
#include "features/lock/pin_dialog.h"
#include "features/placeholder/placeholder_page.h"
#include "features/search/search_page.h"
#include "features/sync/sync_badge.h"
#include "features/update/update_page.h"
#include "loopback_hub.h"
#include "offline/sync_engine.h"
#include "state/app_update.h"
#include "state/hub_providers.h"
#include "state/offline_providers.h"
#include "state/session.h"
#include "sync_fixture.h"
#include "test_engine.h"

Q_IMPORT_QML_PLUGIN(QuorvelPlugin)

using namespace qv;

namespace {

struct Frame {
    QString tag;
    QSize size;
};
QList<Frame> kFrames{{QStringLiteral("desktop"), {1280, 720}}, {QStringLiteral("phone"), {390, 844}}};

// The one frame of `--size` ("1920x1080"); false when the text is no size.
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

// A container as the app wires it, on in-memory channels and a cloud on loopback.
struct Fixture {
    test::FakeCloud cloud;
    std::shared_ptr<test::FakeChannels> channels = std::make_shared<test::FakeChannels>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime(QDate(2025, 3, 3), QTime(9, 30), Qt::UTC));
    state::Container c;

    Fixture()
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
};

class Shooter {
public:
    Shooter(QDir out, QString only) : m_out(std::move(out)), m_only(std::move(only))
    {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }

    QQmlEngine &engine() { return m_engine; }
    int failures() const { return m_failures; }
    QStringList written() const { return m_written; }

    // Prepares the page's state for one frame; may be empty.
    using Setup = std::function<QVariantMap(Fixture &)>;
    // After the page is shown (open a dialog, show a message).
    using Then = std::function<void(Fixture &)>;

    void shoot(const QString &name, const QUrl &page, const Setup &setup, const Then &then = {}, bool fullHeight = false)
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

private:
    QQuickItem *create(const QUrl &url, const QVariantMap &props, QQuickItem *parent)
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

    bool render(const QString &file, QSize size, const QUrl &url, const QVariantMap &props, Fixture &fixture, const Then &then,
                bool fullHeight)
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

    QQmlEngine m_engine;
    QDir m_out;
    QString m_only;
    int m_failures = 0;
    QStringList m_written;
};

QUrl module(const char *path) { return QUrl(QStringLiteral("qrc:/Quorvel/") + QLatin1String(path)); }

// A badge of a store with `pending` queued operations and `problems` refused ones.
QVariantMap syncBadgeWith(Fixture &f, int pending, int problems)
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;  // the stores' files, for the whole run
    dirs.push_back(std::make_unique<QTemporaryDir>());
    auto store = std::make_shared<LocalStore>(dirs.back()->path(), f.clock);
    f.c.overrideWith(localStoreProvider, [store](state::Ref) { return store; });
    const QString site = QStringLiteral("demo-ristorante");
    const char *labels[] = {"Comanda tavolo 4", "Ordine: ready", "Conto richiesto", "Comanda tavolo 7"};
    for (int i = 0; i < pending + problems; ++i) {
        const QString opId = QStringLiteral("op-%1").arg(i);
        test::await(store->enqueue(OutboxOp(opId, site, QStringLiteral("tavolo.comanda"), Json::object(),
                                            QStringLiteral("2025-03-03T09:00:00.000Z"), QStringLiteral("pending"), std::nullopt,
                                            QString::fromUtf8(labels[i % 4]))));
        if (i >= pending)
            test::await(store->markIssue(site, opId, QStringLiteral("conflict"),
                                         QStringLiteral("Il tavolo 7 è stato chiuso dalla cassa nel frattempo.")));
    }
    auto *state = new SyncBadgeState(f.c, site);
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(100);
    return {{QStringLiteral("badgeState"), QVariant::fromValue(state)}};
}

// A login state in `step`, driven there the way a user gets there.
QVariantMap loginAt(Fixture &f, const std::function<void(LoginPageState &)> &drive)
{
    auto *state = new LoginPageState(f.c);
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    drive(*state);
    settle(100);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

// The home gate of a signed-in account with `sites`, on a store of its own. `prepare` fills the
// store before the gate is made; `choice` is the chosen site ("" for none).
QPointer<HomeGateState> lastGate;

QVariantMap homeGateWith(Fixture &f, const Json &sites, const QString &choice,
                         const std::function<void(LocalStore &)> &prepare = {}, bool failing = false)
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;  // the stores' files, for the whole run
    dirs.push_back(std::make_unique<QTemporaryDir>());
    auto store = std::make_shared<LocalStore>(dirs.back()->path(), f.clock);
    f.c.overrideWith(localStoreProvider, [store](state::Ref) { return store; });
    auto engine = std::make_shared<SyncEngine>(f.c.read(apiClientProvider), store, test::noHubAnywhere(f.clock));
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
    lastGate = state;
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(400);
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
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

void shotBookings(LocalStore &store)
{
    const QString site = QStringLiteral("demo-parrucchiere");
    test::await(store.putBlob(site, QStringLiteral("modules"), Json::array({"prenotazioni", "clienti", "whatsapp-plus"})));
    struct B {
        const char *id, *start, *end, *status, *name, *service;
    };
    const B rows[] = {
        {"b1", "2025-03-03T11:00:00", "2025-03-03T12:00:00", "pending", "Chiara Bianchi", "Taglio e piega"},
        {"b2", "2025-03-03T15:30:00", "2025-03-03T16:30:00", "confirmed", "Sara Conti", "Colore"},
        {"b3", "2025-03-04T09:00:00", "2025-03-04T09:45:00", "confirmed", "Luca Ferri", "Taglio uomo"},
        {"b4", "2025-03-04T10:00:00", "2025-03-04T11:30:00", "pending", "Anna Galli", "Meches"},
        {"b5", "2025-03-04T17:00:00", "2025-03-04T18:00:00", "confirmed", "Marta Villa", "Piega"},
    };
    for (const B &b : rows)
        test::await(store.putRow(site, QStringLiteral("bookings"),
                                 Json{{"id", b.id},
                                      {"startAt", b.start},
                                      {"endAt", b.end},
                                      {"name", b.name},
                                      {"phone", "333"},
                                      {"status", b.status},
                                      {"service", Json{{"name", b.service}, {"durationMin", 60}}}}));
}

// A signed-in session, as a restored one.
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

// The PIN dialog over a tab, after `digits` were pressed (each group a PIN typed in full).
QVariantMap pinDialogAfter(Fixture &f, QStringList pins, bool password = false)
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    auto store = std::make_shared<LocalStore>(dirs.back()->path(), f.clock);
    f.c.overrideWith(localStoreProvider, [store](state::Ref) { return store; });
    test::await(saveKioskConfig(store, QStringLiteral("demo-ristorante"), kioskWithPin({QStringLiteral("tavoli")}, "2580")));
    fireAndForget(kioskGate(f.c, QStringLiteral("demo-ristorante")), QStringLiteral("shots"));
    settle(150);
    QvDialogRequest *top = f.c.read(dialogsProvider)->top();
    auto *model = top ? qobject_cast<PinDialogState *>(top->props().value(QStringLiteral("model")).value<QObject *>()) : nullptr;
    if (model) {
        for (const QString &pin : pins)
            for (QChar d : pin)
                model->pressDigit(d.digitValue());
        if (password)
            model->forgotPin();
    }
    const PageOpen tab = placeholderPage(QStringLiteral("Tavoli"));
    QVariantMap props = tab.properties;
    props.insert(QStringLiteral("animated"), false);
    return props;
}

// The search page after `query` was searched.
QVariantMap searchFor(Fixture &f, const QString &query)
{
    signIn(f);
    f.cloud.onHandler("GET", "/api/me/sites/demo-ristorante/search", [](const test::RecordedRequest &r) {
        if (r.query.queryItemValue(QStringLiteral("q")) != QLatin1String("ro"))
            return test::CloudReply::json(Json{{"results", Json::array()}});
        return test::CloudReply::json(Json{
            {"results",
             Json::array({Json{{"type", "cliente"}, {"title", "Marco Rossi"}, {"subtitle", "+39 333 1234567"}},
                          Json{{"type", "prenotazione"},
                               {"title", "Rossi, 4 persone"},
                               {"date", "2025-03-04T20:30:00"},
                               {"subtitle", "Tavolo 7"}},
                          Json{{"type", "cliente"}, {"title", "Rosa Bruno"}},
                          Json{{"type", "piatto"},
                               {"title", "Risotto ai funghi porcini e tartufo nero di Norcia"},
                               {"subtitle", "Primi"}},
                          Json{{"type", "richiesta"}, {"title", "Roberta: cena aziendale"}, {"date", "2025-03-02T11:05:00Z"}},
                          Json{{"type", "fattura"}, {"title", "Fattura 12/2025"}}})}});
    });
    auto *state = new SearchPageState(f.c, shotSite());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    if (!query.isEmpty()) {
        state->setQuery(query);
        state->submit();
        settle(700);  // the submit's answer and the debounced run's
    }
    return {{QStringLiteral("pageState"), QVariant::fromValue(state)}, {QStringLiteral("animated"), false}};
}

// The account block of a signed-in owner who is also a support operator.
QVariantMap accountBlock(Fixture &f, bool expanded)
{
    signIn(f);
    f.cloud.on("GET", "/api/me/voice/operator/status", test::CloudReply::json(Json{{"operator", true}, {"onCall", true}}));
    f.cloud.on("GET", "/api/me/sites/demo-ristorante/on-call", test::CloudReply::json(Json{{"onCall", false}}));
    auto *state = new AccountSectionState(f.c, shotSite());
    QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
    settle(150);
    state->setExpanded(expanded);
    settle(150);
    return {{QStringLiteral("section"), QVariant::fromValue(state)}};
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Folder for the PNG files."), QStringLiteral("dir"), QStringLiteral("shots")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Only files whose name contains this."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("assets"), QStringLiteral("The assets folder (fonts)."), QStringLiteral("dir"),
                      QStringLiteral(QUORVEL_SOURCE_ASSETS)});
    parser.addOption({QStringLiteral("size"), QStringLiteral("One window size instead of the two."), QStringLiteral("WxH")});
    parser.process(app);
    if (parser.isSet(QStringLiteral("size")) && !useSize(parser.value(QStringLiteral("size")))) {
        qWarning().noquote() << "not a size:" << parser.value(QStringLiteral("size"));
        return 1;
    }

    loadAppFonts(QDir(parser.value(QStringLiteral("assets"))).filePath(QStringLiteral("fonts")));
    QDir out(parser.value(QStringLiteral("out")));
    if (!out.mkpath(QStringLiteral("."))) {
        qWarning().noquote() << "cannot create" << out.path();
        return 1;
    }
    Shooter shooter(out, parser.value(QStringLiteral("only")));
    const QUrl login = module("features/auth/LoginPage.qml");

    shooter.shoot(QStringLiteral("login-email"), login, [](Fixture &f) { return loginAt(f, [](LoginPageState &) {}); });
    shooter.shoot(QStringLiteral("login-email-error"), login, [](Fixture &f) {
        return loginAt(f, [](LoginPageState &s) {
            s.setEmailText(QStringLiteral("mario.rossi"));
            s.mainAction();
        });
    });
    shooter.shoot(QStringLiteral("login-email-busy"), login, [](Fixture &f) {
        f.cloud.clearRoutes();
        f.cloud.on("POST", "/api/auth/otp/request", test::CloudReply::held(test::CloudReply::status(204)));
        return loginAt(f, [](LoginPageState &s) {
            s.setEmailText(QStringLiteral("mario.rossi@esempio.it"));
            s.mainAction();
        });
    });
    shooter.shoot(QStringLiteral("login-code"), login, [](Fixture &f) {
        return loginAt(f, [](LoginPageState &s) {
            s.setEmailText(QStringLiteral("Mario.Rossi@Esempio.it"));
            s.mainAction();
            settle(200);
            s.setCodeText(QStringLiteral("4821"));
        });
    });
    shooter.shoot(QStringLiteral("login-code-new-device"), login, [](Fixture &f) {
        return loginAt(f, [](LoginPageState &s) {
            s.setEmailText(QStringLiteral("mario.rossi@esempio.it"));
            s.setPasswordText(QStringLiteral("segreta"));
            s.go(LoginPageState::Password);
            s.mainAction();
            settle(200);
        });
    });
    shooter.shoot(QStringLiteral("login-password-dev"), login, [](Fixture &f) {
        f.c.notifier(envProvider).restore();
        return loginAt(f, [](LoginPageState &s) {
            s.setEmailText(QStringLiteral("mario.rossi@esempio.it"));
            s.setPasswordText(QStringLiteral("segreta"));
            s.go(LoginPageState::Password);
        });
    });
    shooter.shoot(
        QStringLiteral("login-env-switched"), login, [](Fixture &f) { return loginAt(f, [](LoginPageState &) {}); },
        [](Fixture &f) {
            // What ten taps on the footer show.
            fireAndForget(f.c.read(dialogsProvider)
                              ->alert(QStringLiteral("Ambiente cambiato"),
                                      QStringLiteral("Ora l'app usa l'ambiente di ") +
                                          AppConfig::labelFor(AppEnv::dev, f.c.read(settingsProvider)) + QLatin1Char('.'),
                                      QStringLiteral("Ok")),
                          QStringLiteral("shots"));
        });

    shooter.shoot(QStringLiteral("update"), module("features/update/UpdatePage.qml"), [](Fixture &f) {
        // A cloud that asks for a newer version, so the page shows what a user meets.
        f.cloud.on("GET", "/api/config/app", test::CloudReply::json(Json{{"minVersion", "9.0.0"}}));
        test::await(f.c.notifier(updateRequiredProvider).check());
        auto *state = new UpdatePageState(f.c);
        QQmlEngine::setObjectOwnership(state, QQmlEngine::JavaScriptOwnership);
        return QVariantMap{{QStringLiteral("pageState"), QVariant::fromValue(state)}};
    });

    const QUrl gallery = module("features/gallery/KitGalleryPage.qml");
    shooter.shoot(QStringLiteral("gallery"), gallery, {});
    shooter.shoot(QStringLiteral("gallery-full"), gallery, {}, {}, true);
    const QDate today(2025, 3, 3);
    const std::pair<const char *, std::function<void(Fixture &)>> overlays[] = {
        {"dialog-date",
         [today](Fixture &f) {
             fireAndForget(f.c.read(dialogsProvider)->pickDate(today.addDays(-10), today.addDays(60), today.addDays(4), today),
                           QStringLiteral("shots"));
         }},
        {"dialog-range",
         [today](Fixture &f) {
             fireAndForget(
                 f.c.read(dialogsProvider)->pickDateRange(today, today.addDays(90), {today.addDays(2), today.addDays(9)}, today),
                 QStringLiteral("shots"));
         }},
        {"dialog-time",
         [](Fixture &f) { fireAndForget(f.c.read(dialogsProvider)->pickTime(QTime(19, 30), 15), QStringLiteral("shots")); }},
        {"dialog-confirm",
         [](Fixture &f) {
             fireAndForget(f.c.read(dialogsProvider)
                               ->confirm(QStringLiteral("Eliminare l'ordine?"),
                                         QStringLiteral("L'ordine 118 sparisce anche dalla cucina."), QStringLiteral("Elimina"),
                                         QStringLiteral("Annulla"), true),
                           QStringLiteral("shots"));
         }},
        {"sheet",
         [](Fixture &f) {
             fireAndForget(
                 f.c.read(dialogsProvider)->openSheet(QUrl::fromLocalFile(QStringLiteral(QUORVEL_SHOTS_DIR "/SampleSheet.qml"))),
                 QStringLiteral("shots"));
         }},
        {"snackbar", [](Fixture &f) { f.c.read(snackbarProvider)->show(QStringLiteral("Ordine 118 salvato")); }},
    };
    for (const auto &[name, then] : overlays)
        shooter.shoot(QStringLiteral("gallery-") + QLatin1String(name), gallery, {}, then);

    const QUrl badgeFrame = QUrl::fromLocalFile(QStringLiteral(QUORVEL_SHOTS_DIR "/SyncBadgeFrame.qml"));
    shooter.shoot(QStringLiteral("sync-badge-hidden"), badgeFrame, [](Fixture &f) { return syncBadgeWith(f, 0, 0); });
    shooter.shoot(QStringLiteral("sync-badge-amber"), badgeFrame, [](Fixture &f) { return syncBadgeWith(f, 3, 0); });
    shooter.shoot(QStringLiteral("sync-badge-red"), badgeFrame, [](Fixture &f) { return syncBadgeWith(f, 3, 1); });
    shooter.shoot(
        QStringLiteral("sync-sheet"), badgeFrame, [](Fixture &f) { return syncBadgeWith(f, 2, 1); },
        [](Fixture &f) { showSyncSheet(f.c, QStringLiteral("demo-ristorante")); });

    const QUrl gate = module("features/home/HomeGate.qml");
    const auto contacts = [](Fixture &f) {
        f.cloud.on("GET", "/api/me/sites/demo-ristorante/contacts",
                   test::CloudReply::json(Json::array({Json{{"id", "c1"},
                                                            {"name", "Paola"},
                                                            {"message", "Tavolo per sei?"},
                                                            {"status", "new"},
                                                            {"createdAt", "2025-03-03T08:00:00Z"}},
                                                       Json{{"id", "c2"},
                                                            {"name", "Marco"},
                                                            {"message", "Senza glutine?"},
                                                            {"status", "new"},
                                                            {"createdAt", "2025-03-02T18:00:00Z"}}})));
    };
    shooter.shoot(QStringLiteral("home-gate-error"), gate,
                  [](Fixture &f) { return homeGateWith(f, Json::array(), QString(), {}, true); });
    shooter.shoot(QStringLiteral("home-gate-empty"), gate, [](Fixture &f) { return homeGateWith(f, Json::array(), QString()); });
    shooter.shoot(QStringLiteral("home-picker"), gate, [](Fixture &f) {
        return homeGateWith(f, Json::array({shotRestaurant(), shotSalon()}), QString());
    });
    shooter.shoot(QStringLiteral("home-shell-restaurant"), gate, [contacts](Fixture &f) {
        contacts(f);
        return homeGateWith(f, Json::array({shotRestaurant(), shotSalon()}), QStringLiteral("demo-ristorante"));
    });
    // More destinations than a small window's rail holds above its buttons.
    shooter.shoot(QStringLiteral("home-shell-every-module"), gate, [](Fixture &f) {
        const Json every{"prenotazioni", "ordini-tavolo", "ordini",  "prenota-ristorante", "whatsapp-plus",
                         "news-eventi",  "viaggi",        "clienti", "form-contatto"};
        return homeGateWith(f, Json::array({shotSite("demo-tutto", "Bottega di Giulia", "ristorante", every, nullptr)}),
                            QStringLiteral("demo-tutto"));
    });
    shooter.shoot(QStringLiteral("home-shell-locked"), gate, [contacts](Fixture &f) {
        contacts(f);
        return homeGateWith(f, Json::array({shotRestaurant()}), QStringLiteral("demo-ristorante"), [](LocalStore &s) {
            shotLock(s, QStringLiteral("demo-ristorante"), {QStringLiteral("tavoli"), QStringLiteral("ristorante")});
        });
    });
    shooter.shoot(
        QStringLiteral("home-shell-site-tab"), gate,
        [](Fixture &f) { return homeGateWith(f, Json::array({shotSalon()}), QStringLiteral("demo-parrucchiere")); },
        [](Fixture &) {
            if (lastGate && lastGate->shell())
                lastGate->shell()->select(QStringLiteral("sito"));
        });
    shooter.shoot(QStringLiteral("home-dashboard-salon"), gate, [](Fixture &f) {
        return homeGateWith(f, Json::array({shotSalon()}), QStringLiteral("demo-parrucchiere"), shotBookings);
    });
    shooter.shoot(
        QStringLiteral("home-shell-pushed"), gate,
        [](Fixture &f) { return homeGateWith(f, Json::array({shotSalon()}), QStringLiteral("demo-parrucchiere")); },
        [](Fixture &) {
            if (lastGate && lastGate->shell())
                lastGate->shell()->openStation();
        });
    const QUrl placeholder = module("features/placeholder/PlaceholderPage.qml");
    shooter.shoot(QStringLiteral("pin-dialog"), placeholder, [](Fixture &f) { return pinDialogAfter(f, {"25"}); });
    shooter.shoot(QStringLiteral("pin-dialog-wrong"), placeholder, [](Fixture &f) { return pinDialogAfter(f, {"1111"}); });
    shooter.shoot(QStringLiteral("pin-dialog-cooldown"), placeholder, [](Fixture &f) {
        return pinDialogAfter(f, {"1111", "1234", "0000"});
    });
    shooter.shoot(QStringLiteral("pin-dialog-password"), placeholder, [](Fixture &f) { return pinDialogAfter(f, {}, true); });

    const QUrl search = module("features/search/SearchPage.qml");
    shooter.shoot(QStringLiteral("search-hint"), search, [](Fixture &f) { return searchFor(f, {}); });
    shooter.shoot(QStringLiteral("search-hits"), search, [](Fixture &f) { return searchFor(f, QStringLiteral("ro")); });
    shooter.shoot(QStringLiteral("search-none"), search, [](Fixture &f) { return searchFor(f, QStringLiteral("zzz")); });
    shooter.shoot(QStringLiteral("search-long-query"), search, [](Fixture &f) { return searchFor(f, QString(999, u'a')); });

    const QUrl accountFrame = QUrl::fromLocalFile(QStringLiteral(QUORVEL_SHOTS_DIR "/AccountFrame.qml"));
    shooter.shoot(QStringLiteral("account"), accountFrame, [](Fixture &f) { return accountBlock(f, false); });
    shooter.shoot(QStringLiteral("account-expanded"), accountFrame, [](Fixture &f) { return accountBlock(f, true); });

    for (const QString &file : shooter.written())
        qInfo().noquote() << file;
    return shooter.failures() == 0 ? 0 : 1;
}
