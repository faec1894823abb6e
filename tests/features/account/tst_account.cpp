// The account block: who is signed in, the site's address, the on-call switches, the phone
// dialog, the change of site and sign-out.

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/account/account_section.h"
#include "features/placeholder/placeholder_page.h"
#include "qml_test.h"
#include "router/router.h"
#include "session_harness.h"
#include "state/data_providers.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kOnCall = QStringLiteral("/api/me/sites/s1/on-call");
const QString kOperatorStatus = QStringLiteral("/api/me/voice/operator/status");
const QString kOperatorOnCall = QStringLiteral("/api/me/voice/operator/on-call");
const QString kProfile = QStringLiteral("/api/me/profile");

UserSite site(const char *role = "owner", Json modules = Json::array({"voce"}))
{
    return UserSite::fromJson(
        Json{{"id", "s1"}, {"businessType", "parrucchiere"}, {"businessName", "Bottega Anna"}, {"role", role}, {"modules", modules}});
}

class Fixture {
public:
    explicit Fixture(bool isOperator = false, bool operatorOnCall = false)
    {
        h.storeSession(QStringLiteral("T1"));
        h.cloud.on("GET", kOperatorStatus, CloudReply::json(Json{{"operator", isOperator}, {"onCall", operatorOnCall}}));
        h.c.read(snackbarProvider)->setDurationMs(10);
        QTRY_VERIFY(isSignedIn(h.sessionState()));  // restored from the store
    }
    QvDialogs &dialogs() { return *h.c.read(dialogsProvider); }
    // The profile's number: `current` is the GET's answer, or "fail".
    void serveProfile(const QByteArray &current, bool saveFails = false)
    {
        h.cloud.on("GET", kProfile,
                   current == "fail" ? CloudReply::json(Json{{"message", "no"}}, 500) : CloudReply::json(parseJson(current)));
        h.cloud.on("PATCH", kProfile,
                   saveFails ? CloudReply::json(Json{{"message", "no"}}, 500) : CloudReply::json(Json{{"phone", "x"}}));
    }
    QStringList snacks;
    void watchSnacks()
    {
        QObject::connect(h.c.read(snackbarProvider).get(), &QvSnackbar::currentChanged, [this] {
            const QString text = h.c.read(snackbarProvider)->text();
            if (!text.isEmpty())
                snacks.append(text);
        });
    }
    SessionHarness h;
};

}  // namespace

class TestAccount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void head_data()
    {
        QTest::addColumn<int>("kind");  // 0 signed out, 1 signed in
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("email");
        QTest::addColumn<QString>("letter");
        QTest::newRow("name") << 1 << QVariant("anna") << QVariant("z@b.it") << "A";
        QTest::newRow("empty name: the e-mail") << 1 << QVariant("") << QVariant("bruno@b.it") << "B";
        QTest::newRow("no name: the e-mail") << 1 << QVariant() << QVariant("élodie@b.it") << "É";
        QTest::newRow("empty name and e-mail: the fixed sign") << 1 << QVariant("") << QVariant("") << "Q";
        QTest::newRow("neither stored") << 1 << QVariant() << QVariant() << "Q";
        QTest::newRow("a whole character, not half a pair") << 1 << QVariant("\U0001F600x") << QVariant() << "\U0001F600";
        QTest::newRow("signed out") << 0 << QVariant() << QVariant() << "Q";
    }
    void head()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, name);
        QFETCH(QVariant, email);
        QFETCH(QString, letter);
        auto opt = [](const QVariant &v) { return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt; };
        const SessionState state =
            kind == 0 ? SessionState(SessionUnauthenticated{}) : SessionState(SessionAuthenticated{opt(email), opt(name)});
        QCOMPARE(accountLetter(state), letter);
    }

    void titleAndSubtitle()
    {
        Fixture f;
        AccountSectionState section(f.h.c, site());
        QCOMPARE(section.title(), QString("Anna"));
        QCOMPARE(section.subtitle(), QString("anna@bottega.it"));
        QCOMPARE(section.letter(), QString("A"));
        QCOMPARE(section.siteName(), QString("Bottega Anna"));
        await(f.h.session().forceLogout());
        QCOMPARE(section.title(), QString("Il tuo account"));
        QCOMPARE(section.subtitle(), QString());
        QCOMPARE(section.letter(), QString("Q"));
    }

    void siteAddress_data()
    {
        QTest::addColumn<QVariant>("siteUrl");
        QTest::addColumn<QVariant>("subdomain");
        QTest::addColumn<QString>("opens");
        QTest::newRow("no scheme: https added") << QVariant("bottega.it") << QVariant() << "https://bottega.it";
        QTest::newRow("host with port and path") << QVariant("www.bottega.it:8080/menu") << QVariant() << "https://www.bottega.it:8080/menu";
        QTest::newRow("http kept") << QVariant("http://bottega.it") << QVariant() << "http://bottega.it";
        QTest::newRow("the subdomain when no site address") << QVariant() << QVariant("anna.quorvel.it") << "https://anna.quorvel.it";
        QTest::newRow("javascript refused") << QVariant("javascript:alert(1)") << QVariant() << "";
        QTest::newRow("file refused") << QVariant("file:///etc/passwd") << QVariant() << "";
        QTest::newRow("ftp refused") << QVariant("ftp://bottega.it") << QVariant() << "";
        QTest::newRow("a user part refused") << QVariant("mailto:x@evil.it") << QVariant() << "";
        QTest::newRow("blank") << QVariant("  ") << QVariant() << "";
        QTest::newRow("neither") << QVariant() << QVariant() << "";
    }
    void siteAddress()
    {
        QFETCH(QVariant, siteUrl);
        QFETCH(QVariant, subdomain);
        QFETCH(QString, opens);
        Json json{{"id", "s1"}};
        if (siteUrl.isValid())
            json["siteUrl"] = siteUrl.toString().toStdString();
        if (subdomain.isValid())
            json["subdomainUrl"] = subdomain.toString().toStdString();
        QCOMPARE(siteAddressLink(UserSite::fromJson(json)).toString(), opens);
    }

    void rowsFollowSiteAndUser_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("voce");
        QTest::addColumn<bool>("isOperator");
        QTest::newRow("owner with the phone line, operator") << "owner" << true << true;
        QTest::newRow("staff without the phone line") << "staff" << false << false;
    }
    void rowsFollowSiteAndUser()
    {
        QFETCH(QString, role);
        QFETCH(bool, voce);
        QFETCH(bool, isOperator);
        Fixture f(isOperator, true);
        f.h.cloud.on("GET", kOnCall, CloudReply::json(Json{{"onCall", true}}));
        AccountSectionState section(f.h.c, site(role.toUtf8().constData(), voce ? Json::array({"voce"}) : Json::array()));
        QVERIFY(!section.expanded());
        QVERIFY(!section.onCallTile());
        QTRY_VERIFY(f.h.c.read(operatorStatusProvider).isSettled());
        QVERIFY(!section.operatorTile());  // collapsed: no switches
        section.setExpanded(true);
        QCOMPARE(section.onCallTile() != nullptr, voce);
        QCOMPARE(section.operatorTile() != nullptr, isOperator);
        QCOMPARE(section.showsModules(), role == "owner");
        if (isOperator)
            QCOMPARE(section.operatorTile()->value(), true);

        QSignalSpy opened(&section, &PageState::pageRequested);
        section.openModules();
        section.openAlexa();
        QStringList titles;
        for (const QList<QVariant> &call : opened) {
            const QVariantMap properties = call[1].toMap();
            // A placeholder is known by its title, a built screen by its page.
            titles.append(properties.contains("title") ? properties["title"].toString() : call[0].toUrl().fileName());
        }
        QCOMPARE(titles, role == "owner" ? QStringList({"ModulesPage.qml", "AlexaPage.qml"})
                                         : QStringList({"AlexaPage.qml"}));
    }

    void onCallSwitch_data()
    {
        QTest::addColumn<QByteArray>("loaded");  // the GET's answer, or "fail"
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("before");
        QTest::addColumn<QByteArray>("saved");  // the PATCH's answer, or "fail"
        QTest::addColumn<bool>("after");
        QTest::addColumn<QStringList>("snacks");
        QTest::newRow("off, switched on") << QByteArray(R"({"onCall":false})") << true << false << QByteArray(R"({"onCall":true})")
                                          << true << QStringList{};
        QTest::newRow("the service's answer wins") << QByteArray(R"({"onCall":false})") << true << false << QByteArray(R"({})")
                                                   << false << QStringList{};
        QTest::newRow("a failed save keeps the confirmed value")
            << QByteArray(R"({"onCall":true})") << true << true << QByteArray("fail") << true << QStringList{"Non riuscito, riprova"};
        QTest::newRow("a failed load shows off, usable")
            << QByteArray("fail") << true << false << QByteArray(R"({"onCall":true})") << true << QStringList{};
    }
    void onCallSwitch()
    {
        QFETCH(QByteArray, loaded);
        QFETCH(bool, known);
        QFETCH(bool, before);
        QFETCH(QByteArray, saved);
        QFETCH(bool, after);
        QFETCH(QStringList, snacks);
        Fixture f;
        f.watchSnacks();
        auto reply = [](const QByteArray &body) {
            return body == "fail" ? CloudReply::json(Json{{"message", "no"}}, 500) : CloudReply::json(parseJson(body));
        };
        f.h.cloud.on("GET", kOnCall, reply(loaded));
        f.h.cloud.on("PATCH", kOnCall, reply(saved));
        OnCallTileState tile(f.h.c, site());
        QCOMPARE(tile.subtitle(), QString("Carico…"));
        QVERIFY(!tile.switchEnabled());
        QTRY_COMPARE(tile.known(), known);
        QCOMPARE(tile.checked(), before);
        QCOMPARE(tile.subtitle(), QString("Se attivo, il centralino ti fa squillare per Bottega Anna"));
        tile.set(!before);
        QVERIFY(tile.saving());
        QVERIFY(!tile.switchEnabled());
        tile.set(before);  // ignored while saving
        QTRY_VERIFY(!tile.saving());
        QCOMPARE(f.h.cloud.count("PATCH", kOnCall), 1);
        QCOMPARE(dumpJson(f.h.cloud.requestsTo("PATCH", kOnCall)[0].json()), dumpJson(Json{{"onCall", !before}}));
        QCOMPARE(tile.checked(), after);
        QTRY_COMPARE(f.snacks, snacks);
    }

    void operatorSwitch()
    {
        Fixture f(true, false);
        f.watchSnacks();
        OperatorOnCallTileState tile(f.h.c, false);
        QCOMPARE(tile.subtitle(), QString("Le chiamate inoltrate non ti faranno squillare"));
        f.h.cloud.on("PUT", kOperatorOnCall, CloudReply::json(Json{{"onCall", true}}));
        tile.set(true);
        QTRY_VERIFY(!tile.saving());
        QVERIFY(tile.value());
        QCOMPARE(tile.subtitle(), QString("Riceverai le chiamate quando l'assistenza le inoltra"));
        f.h.cloud.clearRoutes();  // the next save fails
        f.h.cloud.on("PUT", kOperatorOnCall, CloudReply::json(Json{{"message", "no"}}, 500));
        tile.set(false);
        QTRY_VERIFY(!tile.saving());
        QVERIFY(tile.value());
        QTRY_COMPARE(f.snacks, QStringList{"Non riuscito, riprova"});
    }

    void collapsingDropsTheSwitches()
    {
        Fixture f;
        f.h.cloud.on("GET", kOnCall, CloudReply::json(Json{{"onCall", true}}));
        AccountSectionState section(f.h.c, site());
        section.setExpanded(true);
        QPointer<OnCallTileState> first = section.onCallTile();
        QTRY_VERIFY(first->known());
        section.setExpanded(false);
        QVERIFY(!section.onCallTile());
        QTRY_VERIFY(!first);
        section.setExpanded(true);
        QTRY_VERIFY(section.onCallTile()->known());
        QCOMPARE(f.h.cloud.count("GET", kOnCall), 2);  // loaded anew
    }

    void phoneDialog_data()
    {
        QTest::addColumn<QByteArray>("current");  // the GET's answer, or "fail"
        QTest::addColumn<QString>("field");       // shown when it opens
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("typed");  // a null text leaves the field as it is
        QTest::addColumn<bool>("save");
        QTest::addColumn<QVariant>("sent");  // the PATCH's phone, or none
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QStringList>("snacks");
        QTest::newRow("saved trimmed") << QByteArray(R"({"phone":"+39 1"})") << "+39 1" << false << " +39 333 1234567 " << true
                                       << QVariant("+39 333 1234567") << false << QStringList{"Telefono salvato"};
        QTest::newRow("blanks send an empty phone") << QByteArray(R"({"phone":"+39 1"})") << "+39 1" << false << "   " << true
                                                    << QVariant("") << false << QStringList{"Telefono salvato"};
        QTest::newRow("no number stored") << QByteArray(R"({})") << "" << false << QString() << true << QVariant("") << false
                                          << QStringList{"Telefono salvato"};
        QTest::newRow("cancelled") << QByteArray(R"({"phone":"+39 1"})") << "+39 1" << false << "+39 2" << false << QVariant()
                                   << false << QStringList{};
        QTest::newRow("save fails") << QByteArray(R"({"phone":"+39 1"})") << "+39 1" << false << "+39 2" << true << QVariant("+39 2")
                                    << true << QStringList{"Salvataggio non riuscito"};
        QTest::newRow("unread number not wiped by an empty field")
            << QByteArray("fail") << "" << true << QString() << true << QVariant() << false << QStringList{};
        QTest::newRow("unread number replaced by a typed one")
            << QByteArray("fail") << "" << true << "+39 3" << true << QVariant("+39 3") << false << QStringList{"Telefono salvato"};
    }
    void phoneDialog()
    {
        QFETCH(QByteArray, current);
        QFETCH(QString, field);
        QFETCH(bool, note);
        QFETCH(QString, typed);
        QFETCH(bool, save);
        QFETCH(QVariant, sent);
        QFETCH(bool, saveFails);
        QFETCH(QStringList, snacks);
        Fixture f;
        f.watchSnacks();
        f.serveProfile(current, saveFails);
        AccountSectionState section(f.h.c, site());
        section.editPhone();
        QTRY_COMPARE(f.dialogs().count(), 1);
        QvDialogRequest *request = f.dialogs().top();
        auto *model = qobject_cast<PhoneDialogModel *>(request->props().value("model").value<QObject *>());
        QVERIFY(model);
        QCOMPARE(model->phone(), field);
        QCOMPARE(model->readFailed(), note);
        QCOMPARE(!model->note().isEmpty(), note);
        if (!typed.isNull())
            model->setPhone(typed);
        request->finish(save);
        QTRY_COMPARE(f.snacks, snacks);
        QTest::qWait(50);
        const QList<RecordedRequest> patches = f.h.cloud.requestsTo("PATCH", kProfile);
        QCOMPARE(patches.size(), sent.isValid() ? 1 : 0);
        if (sent.isValid())
            QCOMPARE(dumpJson(patches[0].json()), dumpJson(Json{{"phone", sent.toString().toStdString()}}));
    }

    // The dialog on screen, as the user goes through it: typed, then "Salva" or "Annulla";
    // the dialog closes and its model goes without a QML warning on the way.
    void phoneDialogOnScreen_data()
    {
        QTest::addColumn<QByteArray>("current");  // the GET's answer, or "fail"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("snacks");
        QTest::newRow("Salva") << QByteArray(R"({"phone":"+39 1"})") << "+39 2"
                               << "phoneSave" << QStringList{"Telefono salvato"};
        QTest::newRow("Annulla") << QByteArray(R"({"phone":"+39 1"})") << "+39 2"
                                 << "phoneCancel" << QStringList{};
        QTest::newRow("Salva, unread number left empty") << QByteArray("fail") << ""
                                                         << "phoneSave" << QStringList{};
    }
    void phoneDialogOnScreen()
    {
        QFETCH(QByteArray, current);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QStringList, snacks);
        Fixture f;
        f.watchSnacks();
        f.serveProfile(current);
        QmlLoad qml;
        auto *host =
            qobject_cast<QQuickItem *>(qml.load("core/QvDialogHost.qml", {{"dialogs", QVariant::fromValue(&f.dialogs())}}));
        QVERIFY2(host, qPrintable(qml.errorString()));
        AccountSectionState section(f.h.c, site());
        section.editPhone();
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = itemNamed(host, QStringLiteral("phoneField"))));
        field->setProperty("text", typed);
        QMetaObject::invokeMethod(field, "textEdited");
        QMetaObject::invokeMethod(itemNamed(host, button), "clicked");
        QTRY_COMPARE(f.dialogs().count(), 0);
        QTRY_VERIFY(!itemNamed(host, QStringLiteral("phoneDialog")));
        QTRY_COMPARE(f.snacks, snacks);
        QTRY_COMPARE(f.h.cloud.count("PATCH", kProfile), snacks.isEmpty() ? 0 : 1);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void changeSiteKeepsTheSession()
    {
        Fixture f;
        await(f.h.c.notifier(selectedSiteIdProvider).select(QStringLiteral("s1")));
        QCOMPARE(f.h.secure().value(SessionStore::kSelectedSite), QString("s1"));
        AccountSectionState section(f.h.c, site());
        section.changeSite();
        QCOMPARE(f.h.c.read(selectedSiteIdProvider), std::optional<QString>());
        QTRY_VERIFY(!f.h.secure().contains(SessionStore::kSelectedSite));
        QVERIFY(isSignedIn(f.h.sessionState()));
    }

    void signOut_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Esci") << true;
        QTest::newRow("Annulla") << false;
    }
    void signOut()
    {
        QFETCH(bool, confirm);
        Fixture f;
        f.h.secure()[SessionStore::kDeviceToken] = QStringLiteral("D1");
        f.h.secure()[SessionStore::kEnv] = QStringLiteral("prod");
        await(f.h.c.notifier(selectedSiteIdProvider).select(QStringLiteral("s1")));
        std::shared_ptr<Router> router = f.h.c.read(routerProvider);
        QTRY_COMPARE(router->location(), QString("/"));
        AccountSectionState section(f.h.c, site());
        section.logout();
        QTRY_COMPARE(f.dialogs().count(), 1);
        QvDialogRequest *request = f.dialogs().top();
        QCOMPARE(request->props().value("title").toString(), QString("Vuoi uscire dall'account?"));
        request->finish(confirm);
        if (!confirm) {
            QTest::qWait(50);
            QVERIFY(isSignedIn(f.h.sessionState()));
            QCOMPARE(router->location(), QString("/"));
            return;
        }
        QTRY_COMPARE(router->location(), QString("/login"));
        QStringList left = f.h.secure().keys();
        left.sort();
        QCOMPARE(left, (QStringList{SessionStore::kDeviceToken, SessionStore::kEnv}));
    }

    void sectionLoads_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::newRow("collapsed") << false;
        QTest::newRow("expanded, every row") << true;
    }
    void sectionLoads()
    {
        QFETCH(bool, expanded);
        Fixture f(true, true);
        f.h.cloud.on("GET", kOnCall, CloudReply::json(Json{{"onCall", false}}));
        AccountSectionState section(f.h.c, site());
        QTRY_VERIFY(f.h.c.read(operatorStatusProvider).isSettled());
        QmlLoad qml;
        QObject *item = qml.load("features/account/AccountSection.qml", {{"pageState", QVariant::fromValue(&section)}});
        QVERIFY2(item, qPrintable(qml.errorString()));
        QCOMPARE(item->findChild<QObject *>("accountLetter")->property("text").toString(), QString("A"));
        if (expanded) {
            section.setExpanded(true);
            for (const char *row : {"onCallRow", "operatorRow", "modulesRow", "alexaRow", "changeSiteRow", "phoneRow", "logoutRow"})
                QTRY_VERIFY2(item->findChild<QQuickItem *>(row)->isVisible(), row);
        }
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void failedSaveMovesTheSwitchBack()
    {
        Fixture f;
        f.h.cloud.on("GET", kOnCall, CloudReply::json(Json{{"onCall", false}}));
        f.h.cloud.on("PATCH", kOnCall, CloudReply::json(Json{{"message", "no"}}, 500));
        AccountSectionState section(f.h.c, site());
        section.setExpanded(true);
        QmlLoad qml;
        QObject *item = qml.load("features/account/AccountSection.qml", {{"pageState", QVariant::fromValue(&section)}});
        QVERIFY2(item, qPrintable(qml.errorString()));
        auto *toggle = item->findChild<QQuickItem *>("onCallSwitch");
        QVERIFY(toggle);
        QTRY_VERIFY(toggle->isEnabled());
        QMetaObject::invokeMethod(toggle, "toggle");
        QMetaObject::invokeMethod(toggle, "toggled");
        QTRY_COMPARE(f.h.cloud.count("PATCH", kOnCall), 1);
        QTRY_VERIFY(!section.onCallTile()->saving());
        QCOMPARE(toggle->property("checked").toBool(), false);  // back to what the service holds
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestAccount)
#include "tst_account.moc"
