// The home gate against a fake cloud: which face it shows for the account's sites and the
// stored choice, the picker, the offline start from the kept list and a change of site on it,
// a failed refresh under a shown shell, and a site switch that ends the old site's background work.

#include "features/home/home_gate.h"

#include <QQuickItem>
#include <QTest>

#include "core/api_client.h"
#include "core/qv_snackbar.h"
#include "features/home/home_shell.h"
#include "home_fixture.h"
#include "qml_test.h"
#include "state/print_sources.h"

using namespace qv;
using namespace qv::test;

namespace {

Json twoSites()
{
    return Json::array({siteJson("s1", "Trattoria da Gino", Json::array(), Json{{"siteUrl", "https://gino.example.it"}}),
                        siteJson("s2", "Bottega Anna", Json::array(), Json{{"subdomainUrl", "https://anna.quorvel.it"}}),
                        siteJson("s3", "", Json::array(), Json{{"businessName", nullptr}, {"businessType", "negozio"}})});
}

QString pullOf(const QString &site) { return QStringLiteral("/api/me/sites/") + site + QStringLiteral("/sync"); }

void serveConnectivityOff(SessionHarness &h) { h.channels->serveConnectivity({QStringLiteral("none")}); }

// A first run online on the device in `folder`: the picker, "s2" chosen, and the kept copy
// holding the list and the choice.
void pickTheSecondOnline(const QString &folder)
{
    HomeFixture online(twoSites(), folder);
    HomeGateState gate(online.c());
    QTRY_COMPARE(gate.face(), HomeGateState::Picker);
    gate.pick(QStringLiteral("s2"));
    QTRY_COMPARE(gate.face(), HomeGateState::Shell);
    QTRY_VERIFY(await(keptSites(online.store, QStringLiteral("anna@bottega.it"))).value_or(HomeSites{}).keptSelection ==
                std::optional<QString>(QStringLiteral("s2")));
}

// The device in `folder` started again, signed in as `email`, with `stored` as the stored
// choice ("" for none); `connectivity`: the platform reports no connection yet.
HomeFixture restart(const QString &folder, const QString &email, const QString &stored, bool connectivity = false)
{
    return HomeFixture(twoSites(), folder, [&](SessionHarness &h) {
        h.secure()[QStringLiteral("zr_email")] = email;
        if (!stored.isEmpty())
            h.secure()[QStringLiteral("zr_selected_site")] = stored;
        if (connectivity)
            serveConnectivityOff(h);
    });
}

// Waits for the gate to leave the spinner.
void settled(HomeGateState &gate) { QTRY_VERIFY(gate.face() != HomeGateState::Loading); }

}  // namespace

class TestHomeGate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void faces_data();
    void faces();
    void pickerShowsEachSiteAndATapOpensItsShell();
    void offlineStartUsesTheKeptList_data();
    void offlineStartUsesTheKeptList();
    void keptListShowsTheShellWhileTheCloudAnswers_data();
    void keptListShowsTheShellWhileTheCloudAnswers();
    void keptListReadAtStartIsTheFirstFace_data();
    void keptListReadAtStartIsTheFirstFace();
    void listAndChoiceKeptAtOnce_data();
    void listAndChoiceKeptAtOnce();
    void failedRefreshKeepsTheShell();
    void failedFirstLoadShowsTheErrorAndRetries();
    void shownShellPullsItsSite_data();
    void shownShellPullsItsSite();
    void connectionBackRefreshesTheKeptList_data();
    void connectionBackRefreshesTheKeptList();
    void changeOfSiteOfflineShowsTheKeptList_data();
    void changeOfSiteOfflineShowsTheKeptList();
    void siteSwitchEndsTheOldSitesWork_data();
    void siteSwitchEndsTheOldSitesWork();
    void gateLoadsWithoutWarnings_data();
    void gateLoadsWithoutWarnings();
    void siteSwitchOnScreen();
};

void TestHomeGate::faces_data()
{
    QTest::addColumn<QByteArray>("sites");
    QTest::addColumn<QString>("stored");  // "" for none
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("shellSite");
    QTest::addColumn<QString>("storedAfter");
    const QByteArray one = R"([{"id":"s1","businessName":"Gino"}])";
    const QByteArray two = R"([{"id":"s1","businessName":"Gino"},{"id":"s2","businessName":"Anna"}])";
    QTest::newRow("no site") << QByteArray("[]") << "" << int(HomeGateState::NoSite) << ""
                             << "";
    QTest::newRow("null answer") << QByteArray("null") << "" << int(HomeGateState::NoSite) << ""
                                 << "";
    QTest::newRow("one site, nothing stored: selected") << one << "" << int(HomeGateState::Shell) << "s1"
                                                        << "s1";
    QTest::newRow("one site, a stale id: selected") << one << "gone" << int(HomeGateState::Shell) << "s1"
                                                    << "s1";
    QTest::newRow("two sites, nothing stored: picker") << two << "" << int(HomeGateState::Picker) << ""
                                                       << "";
    QTest::newRow("two sites, stored second") << two << "s2" << int(HomeGateState::Shell) << "s2"
                                              << "s2";
    QTest::newRow("two sites, stale id kept until a tap") << two << "gone" << int(HomeGateState::Picker) << ""
                                                          << "gone";
}

void TestHomeGate::faces()
{
    QFETCH(QByteArray, sites);
    QFETCH(QString, stored);
    QFETCH(int, face);
    QFETCH(QString, shellSite);
    QFETCH(QString, storedAfter);
    HomeFixture f(Json::parse(sites.toStdString()), {}, [&](SessionHarness &h) {
        if (!stored.isEmpty())
            h.secure()[QStringLiteral("zr_selected_site")] = stored;
    });
    HomeGateState gate(f.c());
    settled(gate);
    QTRY_COMPARE(int(gate.face()), face);
    QCOMPARE(gate.shell() ? gate.shell()->siteId() : QString(), shellSite);
    QTRY_COMPARE(f.h.secure().value(QStringLiteral("zr_selected_site")), storedAfter);
}

void TestHomeGate::pickerShowsEachSiteAndATapOpensItsShell()
{
    HomeFixture f(twoSites());
    HomeGateState gate(f.c());
    QTRY_COMPARE(gate.face(), HomeGateState::Picker);
    const QVariantList cards = gate.pickerSites();
    QCOMPARE(cards.size(), 3);
    const auto card = [&](int i, const char *key) { return cards.at(i).toMap().value(QLatin1String(key)).toString(); };
    QCOMPARE(card(0, "title"), u"Trattoria da Gino"_qs);
    QCOMPARE(card(0, "subtitle"), u"https://gino.example.it"_qs);
    QCOMPARE(card(1, "subtitle"), u"https://anna.quorvel.it"_qs);
    QCOMPARE(card(2, "title"), u"negozio"_qs);    // no business name: the type
    QCOMPARE(card(2, "subtitle"), u"attivo"_qs);  // no address: the status
    gate.pick(QStringLiteral("s2"));
    QTRY_COMPARE(gate.face(), HomeGateState::Shell);
    QCOMPARE(gate.shell()->siteId(), u"s2"_qs);
    QTRY_COMPARE(f.h.secure().value(QStringLiteral("zr_selected_site")), u"s2"_qs);
}

void TestHomeGate::offlineStartUsesTheKeptList_data()
{
    QTest::addColumn<QString>("nextAccount");  // the e-mail of the second run's session
    QTest::addColumn<bool>("storedChoice");    // the secure store still holds the choice
    QTest::addColumn<QString>("shellSite");    // "" : the error page
    QTest::newRow("same account, choice stored") << "anna@bottega.it" << true << "s2";
    QTest::newRow("same account, only the kept choice") << "anna@bottega.it" << false << "s2";
    QTest::newRow("another account: nothing kept for it") << "luca@altro.it" << true << "";
}

void TestHomeGate::offlineStartUsesTheKeptList()
{
    QFETCH(QString, nextAccount);
    QFETCH(bool, storedChoice);
    QFETCH(QString, shellSite);
    QTemporaryDir device;
    pickTheSecondOnline(device.path());
    if (QTest::currentTestFailed())
        return;
    // The restart during an outage: the cloud cannot be reached.
    HomeFixture offline = restart(device.path(), nextAccount, storedChoice ? u"s2"_qs : QString());
    offline.failSites(CloudReply::dropped());
    HomeGateState gate(offline.c());
    settled(gate);
    if (shellSite.isEmpty()) {
        QTRY_COMPARE(gate.face(), HomeGateState::Error);
        QVERIFY(!gate.errorText().isEmpty());
        return;
    }
    QTRY_COMPARE(gate.face(), HomeGateState::Shell);
    QCOMPARE(gate.shell()->siteId(), shellSite);
    // The first shell can come from the early read of the kept list, before the failed answer
    // has settled the sites: once it has, they are the kept list and the same shell stays.
    QTRY_VERIFY(offline.c().read(homeSitesProvider).isSettled());
    const state::AsyncValue<HomeSites> sites = offline.c().read(homeSitesProvider);
    QVERIFY(sites.hasValue());
    QVERIFY(sites.value().kept);
    QCOMPARE(gate.face(), HomeGateState::Shell);
    QCOMPARE(gate.shell()->siteId(), shellSite);
    // The shell keeps the hub control of its site running: the till works offline.
    QVERIFY(offline.c().isAlive(hubControllerProvider(shellSite)));
}

void TestHomeGate::keptListShowsTheShellWhileTheCloudAnswers_data()
{
    QTest::addColumn<QString>("stored");        // the stored choice, "" for none
    QTest::addColumn<QStringList>("answered");  // the sites the cloud then answers
    QTest::addColumn<int>("early");             // the face while the cloud's answer is on its way
    QTest::addColumn<int>("after");
    const QStringList all{"s1", "s2", "s3"};
    QTest::newRow("the same list") << "s2" << all << int(HomeGateState::Shell) << int(HomeGateState::Shell);
    QTest::newRow("the site is gone") << "s2" << QStringList{"s1", "s3"} << int(HomeGateState::Shell)
                                      << int(HomeGateState::Picker);
    QTest::newRow("no stored choice: no picker before the cloud's")
        << "" << all << int(HomeGateState::Loading) << int(HomeGateState::Picker);
}

void TestHomeGate::keptListShowsTheShellWhileTheCloudAnswers()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, answered);
    QFETCH(int, early);
    QFETCH(int, after);
    QTemporaryDir device;
    pickTheSecondOnline(device.path());
    if (QTest::currentTestFailed())
        return;
    HomeFixture f = restart(device.path(), QStringLiteral("anna@bottega.it"), stored);
    Json sites = Json::array();
    for (const Json &s : twoSites())
        if (answered.contains(QString::fromStdString(s.at("id").get<std::string>())))
            sites.push_back(s);
    f.failSites(CloudReply::delayed(2000, CloudReply::json(sites)));
    HomeGateState gate(f.c());
    // The device's copy is drawn while the cloud's list is on its way.
    QTest::qWait(200);
    QTRY_COMPARE_WITH_TIMEOUT(int(gate.face()), early, 1500);
    QVERIFY(f.c().read(homeSitesProvider).isLoading());
    QPointer<HomeShellState> shell = gate.shell();
    if (early == HomeGateState::Shell)
        QCOMPARE(shell->siteId(), u"s2"_qs);
    QTRY_VERIFY(f.c().read(homeSitesProvider).hasValue());
    QTRY_COMPARE(int(gate.face()), after);
    if (after == HomeGateState::Shell) {
        QCOMPARE(gate.shell(), shell.data());  // the cloud's list takes over in the same shell
        QVERIFY(!f.c().read(homeSitesProvider).value().kept);
    }
}

void TestHomeGate::keptListReadAtStartIsTheFirstFace_data()
{
    QTest::addColumn<QString>("signedIn");  // the account in the keyring
    QTest::addColumn<int>("face");          // the gate's face as it is made
    QTest::newRow("the same account: its shell") << "anna@bottega.it" << int(HomeGateState::Shell);
    QTest::newRow("another account: never its list") << "luca@altro.it" << int(HomeGateState::Loading);
}

void TestHomeGate::keptListReadAtStartIsTheFirstFace()
{
    QFETCH(QString, signedIn);
    QFETCH(int, face);
    QTemporaryDir device;
    pickTheSecondOnline(device.path());
    if (QTest::currentTestFailed())
        return;
    HomeFixture f = restart(device.path(), signedIn, QStringLiteral("s2"));
    f.failSites(CloudReply::delayed(2000, CloudReply::json(twoSites())));
    // What the start reads before it shows the first page.
    f.c().read(selectedSiteIdProvider);
    await(keptSitesAtStartRead(&f.c(), std::chrono::milliseconds(5000)));
    QTRY_COMPARE(f.c().read(selectedSiteIdProvider), std::optional<QString>(QStringLiteral("s2")));
    QVERIFY(f.c().read(keptSitesAtStartProvider).hasValue());

    HomeGateState gate(f.c());
    QCOMPARE(int(gate.face()), face);  // as made, before any event is handled
    if (face == HomeGateState::Shell)
        QCOMPARE(gate.shell()->siteId(), u"s2"_qs);
    // It served this gate: a later one finds it being read afresh.
    QVERIFY(f.c().read(keptSitesAtStartProvider).isLoading());
}

void TestHomeGate::listAndChoiceKeptAtOnce_data()
{
    QTest::addColumn<QString>("chooser");  // whose choice is kept right after the list
    QTest::addColumn<QString>("kept");     // the choice found afterwards, "" for none
    QTest::newRow("the same account") << "anna@bottega.it"
                                      << "s2";
    QTest::newRow("another account") << "luca@altro.it"
                                     << "";
}

void TestHomeGate::listAndChoiceKeptAtOnce()
{
    QFETCH(QString, chooser);
    QFETCH(QString, kept);
    // The list is kept on the side while the shell is shown, so the choice follows it at once:
    // neither may be lost, also on the first run of a device.
    HomeFixture f;
    QList<UserSite> sites;
    for (const Json &s : twoSites())
        sites.append(UserSite::fromJson(s));
    const QString owner = QStringLiteral("anna@bottega.it");
    QCoro::Task<void> list = keepSites(f.store, owner, sites);
    QCoro::Task<void> choice = keepSelectedSite(f.store, chooser, QStringLiteral("s2"));
    await(std::move(list));
    await(std::move(choice));
    const std::optional<HomeSites> found = await(keptSites(f.store, owner));
    QVERIFY(found);
    QCOMPARE(found->sites.size(), 3);
    QCOMPARE(found->keptSelection.value_or(QString()), kept);
    // A new list keeps the choice.
    await(keepSites(f.store, owner, sites.mid(1)));
    QCOMPARE(await(keptSites(f.store, owner))->keptSelection.value_or(QString()), kept);
}

void TestHomeGate::failedRefreshKeepsTheShell()
{
    HomeFixture f;
    HomeGateState gate(f.c());
    QTRY_COMPARE(gate.face(), HomeGateState::Shell);
    HomeShellState *shell = gate.shell();
    shell->openTab(QStringLiteral("mail"));
    f.failSites(CloudReply::json(Json{{"message", "Servizio non disponibile"}}, 503));
    f.c().invalidate(homeSitesProvider);
    auto snackbar = f.c().read(snackbarProvider);
    QTRY_VERIFY(snackbar->showing());
    QVERIFY(snackbar->text().contains(u"Servizio non disponibile"_qs));
    QCOMPARE(gate.face(), HomeGateState::Shell);
    QCOMPARE(gate.shell(), shell);  // the same shell, on the tab it was on
    QCOMPARE(shell->shownKey(), u"mail"_qs);
    // The next good answer carries on in the same shell.
    f.serveSites(Json::array({siteJson("s1", "Trattoria da Gino")}));
    f.c().invalidate(homeSitesProvider);
    QTRY_VERIFY(f.c().read(homeSitesProvider).hasValue() && !f.c().read(homeSitesProvider).isLoading());
    QCOMPARE(gate.shell(), shell);
}

void TestHomeGate::failedFirstLoadShowsTheErrorAndRetries()
{
    HomeFixture f;
    f.failSites(CloudReply::json(Json{{"message", "Errore del server"}}, 500));
    HomeGateState gate(f.c());
    QTRY_COMPARE(gate.face(), HomeGateState::Error);
    QVERIFY2(gate.errorText().contains(u"Errore del server"_qs), qPrintable(gate.errorText()));
    QVERIFY(!gate.shell());
    f.serveSites(Json::array({siteJson("s1", "Trattoria da Gino")}));
    gate.retry();
    QTRY_COMPARE(gate.face(), HomeGateState::Shell);
}

void TestHomeGate::shownShellPullsItsSite_data()
{
    QTest::addColumn<QByteArray>("sites");
    QTest::addColumn<QString>("stored");  // the stored choice, "" for none
    QTest::addColumn<QString>("shellSite");
    QTest::newRow("the only site") << QByteArray(R"([{"id":"s1"}])") << ""
                                   << "s1";
    QTest::newRow("the stored choice of two") << QByteArray(R"([{"id":"s1"},{"id":"s2"}])") << "s2"
                                              << "s2";
}

void TestHomeGate::shownShellPullsItsSite()
{
    QFETCH(QByteArray, sites);
    QFETCH(QString, stored);
    QFETCH(QString, shellSite);
    HomeFixture f(Json::parse(sites.toStdString()), {}, [&](SessionHarness &h) {
        serveConnectivityOff(h);
        if (!stored.isEmpty())
            h.secure()[QStringLiteral("zr_selected_site")] = stored;
    });
    for (const char *s : {"s1", "s2"})
        f.h.cloud.on("GET", pullOf(QLatin1String(s)), CloudReply::json(Json::object()));
    HomeGateState gate(f.c());
    QTRY_COMPARE(gate.face(), HomeGateState::Shell);
    QCOMPARE(gate.shell()->siteId(), shellSite);
    // Once on showing, without waiting for a connectivity change; only the shown site.
    QTRY_COMPARE(f.h.cloud.count("GET", pullOf(shellSite)), 1);
    QTest::qWait(100);
    QCOMPARE(f.h.cloud.count("GET", pullOf(shellSite)), 1);
    QCOMPARE(f.h.cloud.count("GET", pullOf(shellSite == u"s1" ? u"s2"_qs : u"s1"_qs)), 0);
    // The connection coming back pulls it again; the cloud's list needs no second asking.
    QTRY_COMPARE(f.c().read(selectedSiteIdProvider), std::optional<QString>(shellSite));
    f.h.channels->setConnectivity({QStringLiteral("wifi")});
    QTRY_COMPARE(f.h.cloud.count("GET", pullOf(shellSite)), 2);
    QCOMPARE(f.h.cloud.count("GET", kSitesPath), 1);
}

void TestHomeGate::connectionBackRefreshesTheKeptList_data()
{
    QTest::addColumn<QString>("cloudBack");  // what /me/sites answers once the connection is back
    QTest::newRow("the cloud answers") << "sites";
    QTest::newRow("the cloud fails") << "error";
    QTest::newRow("still unreachable") << "dropped";
}

void TestHomeGate::connectionBackRefreshesTheKeptList()
{
    QFETCH(QString, cloudBack);
    QTemporaryDir device;
    pickTheSecondOnline(device.path());
    if (QTest::currentTestFailed())
        return;
    // Restarted during an outage, with only the device's copy of the choice.
    HomeFixture f = restart(device.path(), QStringLiteral("anna@bottega.it"), {}, true);
    f.failSites(CloudReply::dropped());
    HomeGateState gate(f.c());
    QTRY_COMPARE(gate.face(), HomeGateState::Shell);
    QPointer<HomeShellState> shell = gate.shell();
    QCOMPARE(shell->siteId(), u"s2"_qs);
    // Drawn from the early read of the kept list; the failed answer then settles on the same.
    QTRY_VERIFY(f.c().read(homeSitesProvider).isSettled());
    QVERIFY(f.c().read(homeSitesProvider).hasValue());
    QVERIFY(f.c().read(homeSitesProvider).value().kept);
    QCOMPARE(gate.shell(), shell.data());
    auto settledAfter = [&](int before) {
        QTRY_VERIFY(f.h.cloud.count("GET", kSitesPath) > before);
        QTRY_VERIFY(!f.c().read(homeSitesProvider).isLoading());
    };
    int asked = f.h.cloud.count("GET", kSitesPath);
    f.h.channels->setConnectivity({QStringLiteral("none"), QStringLiteral("wifi")});
    settledAfter(asked);
    QVERIFY(f.c().read(homeSitesProvider).value().kept);
    // Nothing asks while there is no connection.
    asked = f.h.cloud.count("GET", kSitesPath);
    f.h.channels->setConnectivity({QStringLiteral("none")});
    QTest::qWait(100);
    QCOMPARE(f.h.cloud.count("GET", kSitesPath), asked);

    Json renamed = twoSites();
    renamed[1]["businessName"] = "Bottega Anna e figli";
    if (cloudBack == u"sites")
        f.failSites(CloudReply::json(renamed));
    else if (cloudBack == u"error")
        f.failSites(CloudReply::json(Json{{"message", "Servizio non disponibile"}}, 503));
    f.h.channels->setConnectivity({QStringLiteral("ethernet")});
    settledAfter(asked);
    QCOMPARE(gate.face(), HomeGateState::Shell);
    QCOMPARE(gate.shell()->siteId(), u"s2"_qs);  // the device's choice, not the picker
    if (cloudBack == u"sites") {
        QVERIFY(!f.c().read(homeSitesProvider).value().kept);
        QCOMPARE(gate.shell()->site().businessName(), std::optional<QString>(QStringLiteral("Bottega Anna e figli")));
        // The cloud's list is current now: the next change asks nothing.
        asked = f.h.cloud.count("GET", kSitesPath);
        f.h.channels->setConnectivity({QStringLiteral("wifi")});
        QTest::qWait(100);
        QCOMPARE(f.h.cloud.count("GET", kSitesPath), asked);
        return;
    }
    QCOMPARE(gate.shell(), shell.data());  // the same shell carries on
    if (cloudBack == u"error") {
        QTRY_VERIFY(f.c().read(snackbarProvider)->showing());
        QVERIFY(f.c().read(snackbarProvider)->text().contains(u"Servizio non disponibile"_qs));
        // A failed refresh is asked again on the next change.
        f.serveSites(twoSites());
        f.h.channels->setConnectivity({QStringLiteral("wifi")});
        QTRY_VERIFY(f.c().read(homeSitesProvider).hasValue() && !f.c().read(homeSitesProvider).value().kept);
        QCOMPARE(gate.shell()->siteId(), u"s2"_qs);
    } else {
        QVERIFY(f.c().read(homeSitesProvider).value().kept);
    }
}

void TestHomeGate::changeOfSiteOfflineShowsTheKeptList_data()
{
    QTest::addColumn<bool>("storedChoice");  // the secure store still holds the choice at the restart
    QTest::newRow("choice stored") << true;
    QTest::newRow("only the kept choice") << false;
}

void TestHomeGate::changeOfSiteOfflineShowsTheKeptList()
{
    QFETCH(bool, storedChoice);
    const QString owner = QStringLiteral("anna@bottega.it");
    QTemporaryDir device;
    pickTheSecondOnline(device.path());
    if (QTest::currentTestFailed())
        return;
    {
        HomeFixture f = restart(device.path(), owner, storedChoice ? u"s2"_qs : QString());
        f.failSites(CloudReply::dropped());
        HomeGateState gate(f.c());
        QTRY_COMPARE(gate.face(), HomeGateState::Shell);
        QTRY_VERIFY(f.c().read(homeSitesProvider).isSettled());
        QVERIFY(f.c().read(homeSitesProvider).value().kept);
        QTRY_COMPARE(f.c().read(selectedSiteIdProvider), std::optional<QString>(QStringLiteral("s2")));
        // "Cambia sito": the picker, on the kept list, and the kept choice goes with the selection.
        await(f.c().notifier(selectedSiteIdProvider).select(std::nullopt));
        QTRY_COMPARE(gate.face(), HomeGateState::Picker);
        QVERIFY(!gate.shell());
        QCOMPARE(gate.pickerSites().size(), 3);
        QTRY_VERIFY(!await(keptSites(f.store, owner)).value_or(HomeSites{}).keptSelection);
        QCOMPARE(await(keptSites(f.store, owner)).value_or(HomeSites{}).sites.size(), 3);
        QCOMPARE(gate.face(), HomeGateState::Picker);
    }
    // Started again before a site was picked: still the picker; the connection coming back
    // brings the cloud's list into it, and a tap opens that site.
    HomeFixture f = restart(device.path(), owner, {}, true);
    f.failSites(CloudReply::dropped());
    HomeGateState gate(f.c());
    QTRY_COMPARE(gate.face(), HomeGateState::Picker);
    QTRY_VERIFY(f.c().read(homeSitesProvider).isSettled());
    QCOMPARE(gate.pickerSites().size(), 3);
    Json renamed = twoSites();
    renamed[0]["businessName"] = "Trattoria da Gino e Pina";
    f.serveSites(renamed);
    f.h.channels->setConnectivity({QStringLiteral("wifi")});
    QTRY_COMPARE(gate.pickerSites().value(0).toMap().value(QStringLiteral("title")).toString(), u"Trattoria da Gino e Pina"_qs);
    QVERIFY(!f.c().read(homeSitesProvider).value().kept);
    gate.pick(QStringLiteral("s1"));
    QTRY_COMPARE(gate.face(), HomeGateState::Shell);
    QCOMPARE(gate.shell()->siteId(), u"s1"_qs);
    QTRY_COMPARE(await(keptSites(f.store, owner)).value_or(HomeSites{}).keptSelection, std::optional<QString>(QStringLiteral("s1")));
}

void TestHomeGate::siteSwitchEndsTheOldSitesWork_data()
{
    QTest::addColumn<bool>("secondHub");  // the second site's cash desk is a hub too
    QTest::newRow("to a site without hub") << false;
    QTest::newRow("to another hub site") << true;
}

void TestHomeGate::siteSwitchEndsTheOldSitesWork()
{
    QFETCH(bool, secondHub);
    HomeFixture f(twoSites());
    for (const char *s : {"s1", "s2"})
        await(f.store->putBlob(QLatin1String(s), QStringLiteral("hubKey"), Json("k-1")));
    await(setHubMode(*f.store, QStringLiteral("s1"), true));
    if (secondHub)
        await(setHubMode(*f.store, QStringLiteral("s2"), true));
    f.c().notifier(selectedSiteIdProvider);  // built before the gate, so the choice below counts
    await(f.c().notifier(selectedSiteIdProvider).select(QStringLiteral("s1")));
    HomeGateState gate(f.c());
    QTRY_COMPARE(gate.face(), HomeGateState::Shell);
    QTRY_COMPARE(gate.shell()->siteId(), u"s1"_qs);
    auto server = f.c().read(hubServerProvider);
    QTRY_VERIFY(server->running());
    QCOMPARE(server->siteId(), std::optional<QString>(QStringLiteral("s1")));
    QVERIFY(f.c().isAlive(autoPrintProvider(QStringLiteral("s1"))));

    QPointer<HomeShellState> old = gate.shell();
    gate.pick(QStringLiteral("s2"));
    QTRY_COMPARE(gate.shell() ? gate.shell()->siteId() : QString(), u"s2"_qs);
    QTRY_VERIFY(!old);  // the old site's shell is gone ...
    // ... and with it the old site's auto-print and hub control; the new site's run.
    QTRY_VERIFY(!f.c().isAlive(autoPrintProvider(QStringLiteral("s1"))));
    QTRY_VERIFY(!f.c().isAlive(hubControllerProvider(QStringLiteral("s1"))));
    QVERIFY(f.c().isAlive(autoPrintProvider(QStringLiteral("s2"))));
    QVERIFY(f.c().isAlive(hubControllerProvider(QStringLiteral("s2"))));
    if (secondHub) {
        QTRY_VERIFY(server->running() && server->siteId() == std::optional<QString>(QStringLiteral("s2")));
    } else {
        QTRY_VERIFY(!server->running());
    }
}

void TestHomeGate::gateLoadsWithoutWarnings_data()
{
    QTest::addColumn<QByteArray>("sites");  // "" for a failing answer
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("faceItem");  // only the shown face is made
    QTest::addColumn<QString>("inside");    // an item of it
    QTest::newRow("no site") << QByteArray("[]") << int(HomeGateState::NoSite) << "gateNoSite"
                             << "gateNoSite";
    QTest::newRow("error") << QByteArray() << int(HomeGateState::Error) << "gateError"
                           << "retryButton";
    QTest::newRow("picker") << QByteArray(R"([{"id":"s1"},{"id":"s2"}])") << int(HomeGateState::Picker) << "sitePicker"
                            << "siteCard_s2";
    QTest::newRow("shell") << QByteArray(R"([{"id":"s1","modules":["prenotazioni","form-contatto","ordini-tavolo"]}])")
                           << int(HomeGateState::Shell) << "homeShell"
                           << "homeTab";
}

void TestHomeGate::gateLoadsWithoutWarnings()
{
    QFETCH(QByteArray, sites);
    QFETCH(int, face);
    QFETCH(QString, faceItem);
    QFETCH(QString, inside);
    HomeFixture f(Json::parse(sites.isEmpty() ? "[]" : sites.toStdString()));
    if (sites.isEmpty())
        f.failSites(CloudReply::json(Json{{"message", "Errore del server"}}, 500));
    auto state = std::make_unique<HomeGateState>(f.c());
    HomeGateState *gate = state.get();
    QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
    QObject *page = qml.load("features/home/HomeGate.qml", {{"pageState", QVariant::fromValue(gate)}, {"animated", false}});
    QVERIFY2(page, qPrintable(qml.errorString()));
    QTRY_COMPARE(int(gate->face()), face);
    auto *root = qobject_cast<QQuickItem *>(page);
    QTRY_VERIFY(itemNamed(root, inside));
    for (const QString &other : {u"gateNoSite"_qs, u"gateError"_qs, u"sitePicker"_qs, u"homeShell"_qs})
        QVERIFY2(other == faceItem || !itemNamed(root, other), qPrintable(other));
    QTest::qWait(50);
    QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
}

// "Cambia sito" from the account block, the picker, another site, then straight back to the
// first: each old shell's pages go with their states and no binding of theirs reads a state
// that is gone.
void TestHomeGate::siteSwitchOnScreen()
{
    HomeFixture f(twoSites());
    f.c().notifier(selectedSiteIdProvider);  // built before the gate, so the choice below counts
    await(f.c().notifier(selectedSiteIdProvider).select(QStringLiteral("s1")));
    HomeGateState gate(f.c());
    QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
    auto *root = qobject_cast<QQuickItem *>(
        qml.load("features/home/HomeGate.qml", {{"pageState", QVariant::fromValue(&gate)}, {"animated", false}}));
    QVERIFY2(root, qPrintable(qml.errorString()));
    // The shell of `site` with its site tab and its account block (made after the first frame)
    // opened, so their rows and switches are bound too.
    const auto shown = [&](const QString &site) -> QPointer<HomeShellState> {
        if (!QTest::qWaitFor([&] { return gate.shell() && gate.shell()->siteId() == site; }))
            return nullptr;
        QQuickItem *section = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (section = itemNamed(root, u"accountSection"_qs)) && itemNamed(root, u"siteDesktopTab"_qs); }))
            return nullptr;
        section->property("pageState").value<QObject *>()->setProperty("expanded", true);
        return gate.shell();
    };
    QPointer<HomeShellState> first = shown(u"s1"_qs);
    QVERIFY(first);
    QQuickItem *change = itemNamed(root, u"changeSiteRow"_qs);
    QTRY_VERIFY(change->isVisible());
    QMetaObject::invokeMethod(change, "clicked");
    QTRY_COMPARE(gate.face(), HomeGateState::Picker);
    QTRY_VERIFY(!first);
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = itemNamed(root, u"siteCard_s2"_qs)));
    QMetaObject::invokeMethod(card, "clicked");
    QPointer<HomeShellState> second = shown(u"s2"_qs);
    QVERIFY(second);
    gate.pick(u"s1"_qs);  // from one shell straight to another
    QVERIFY(shown(u"s1"_qs));
    QTRY_VERIFY(!second);
    QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
}

QTEST_MAIN(TestHomeGate)
#include "tst_home_gate.moc"
