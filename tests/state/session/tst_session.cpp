// The session store, the session, environment and site state holders, the sign-in REST
// clients and the settings.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "base/async.h"
#include "core/session_store.h"
#include "data/profile_repository.h"
#include "session_harness.h"

using namespace qv;
using namespace qv::test;

namespace {

QStringList writesTo(const FakeChannels &channels)
{
    QStringList out;
    for (const auto &call : channels.callsTo(engine::channel::secureStorage))
        if (call.method != QLatin1String("read"))
            out.append(call.method + QLatin1Char(' ') + call.arguments.toMap().value("key").toString());
    return out;
}

// Secure storage that fails every call with a plain error (not "no keyring").
void breakSecureStorage(engine::Channels &channels)
{
    channels.serveMethod(engine::channel::secureStorage, [](QString, QVariant) -> QCoro::Task<QVariant> {
        throw engine::ChannelError(engine::channel::secureStorage, QStringLiteral("error"), QStringLiteral("bus rotto"));
    });
}

// Secure storage whose reads answer what was stored when they were asked, some time later, so
// a write can begin and end while a read is on its way.
QCoro::Task<QVariant> slowStorage(std::shared_ptr<QHash<QString, QString>> values, QString method, QVariant arguments)
{
    const QString key = arguments.toMap().value(QStringLiteral("key")).toString();
    if (method == QLatin1String("read")) {
        const QVariant answer = values->contains(key) ? QVariant(values->value(key)) : QVariant();
        co_await sleepMs(50);
        co_return answer;
    }
    if (method == QLatin1String("write"))
        values->insert(key, arguments.toMap().value(QStringLiteral("value")).toString());
    else
        values->remove(key);
    co_return QVariant();
}

void slowReads(engine::Channels &channels, std::shared_ptr<QHash<QString, QString>> values)
{
    channels.serveMethod(engine::channel::secureStorage, [values](QString method, QVariant arguments) {
        return slowStorage(values, std::move(method), std::move(arguments));
    });
}

// Secure storage that does one call after the other, as a keyring does, each taking a while.
struct SerialStorage {
    QHash<QString, QString> values;
    QStringList asked;  // the keys read, in the order asked
    std::shared_ptr<detail::Latch> last;
};

QCoro::Task<QVariant> serialCall(std::shared_ptr<SerialStorage> storage, QString method, QVariant arguments)
{
    const QString key = arguments.toMap().value(QStringLiteral("key")).toString();
    if (method == QLatin1String("read"))
        storage->asked.append(key);
    auto before = storage->last;
    auto mine = std::make_shared<detail::Latch>();
    storage->last = mine;
    if (before)
        co_await *before;
    co_await sleepMs(10);
    QVariant answer;
    if (method == QLatin1String("read") && storage->values.contains(key))
        answer = storage->values.value(key);
    else if (method == QLatin1String("write"))
        storage->values.insert(key, arguments.toMap().value(QStringLiteral("value")).toString());
    else if (method == QLatin1String("delete"))
        storage->values.remove(key);
    mine->set();
    co_return answer;
}

bool isFormatError(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const FormatError &) {
        return true;
    } catch (...) {}
    return false;
}

}  // namespace

class TestSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storeWritesInOrderAndLogoutKeepsDeviceAndEnv()
    {
        SessionHarness h;
        auto store = h.c.read(sessionStoreProvider);
        h.secure()["zr_env"] = QStringLiteral("dev");
        await(store->saveSession("T1", "anna@bottega.it", QStringLiteral("Anna"), QStringLiteral("D1")));
        QCOMPARE(writesTo(*h.channels),
                 (QStringList{"write zr_token", "write zr_token_issued_at", "write zr_device_token", "write zr_email",
                              "write zr_name"}));
        QCOMPARE(await(store->tokenIssuedAt()), std::optional<QDateTime>(h.clock->nowLocal().addMSecs(0)));
        QCOMPARE(h.secure().value("zr_token_issued_at"), h.issuedText(0));

        // Not given: the earlier value stays.
        await(store->saveSession("T2", "anna@bottega.it", std::nullopt, std::nullopt));
        QCOMPARE(h.secure().value("zr_name"), QStringLiteral("Anna"));
        QCOMPARE(h.secure().value("zr_device_token"), QStringLiteral("D1"));

        await(store->saveSelectedSite(QStringLiteral("s1")));
        h.channels->calls.clear();
        await(store->clearSession());
        QCOMPARE(writesTo(*h.channels),
                 (QStringList{"delete zr_token", "delete zr_token_issued_at", "delete zr_email", "delete zr_name",
                              "delete zr_selected_site"}));
        QStringList keys = h.secure().keys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"zr_device_token", "zr_env"}));
    }

    void withoutKeyringTheSessionLivesInMemory()
    {
        SessionHarness h;
        h.channels->setSecureStorageUnavailable(true);
        LineCounter lines(QStringLiteral("Archivio sicuro non disponibile"));
        auto store = h.c.read(sessionStoreProvider);
        await(store->saveSession("T1", "anna@bottega.it", std::nullopt, std::nullopt));
        QCOMPARE(await(store->token()), std::optional<QString>("T1"));
        await(store->clearSession());
        QCOMPARE(await(store->token()), std::nullopt);
        QVERIFY(store->inMemory());
        QCOMPARE(lines.count(), 1);
        QVERIFY(h.secure().isEmpty());
    }

    void keyringAskedOncePerKey()
    {
        SessionHarness h;
        h.secure()["zr_token"] = QStringLiteral("T1");
        auto store = h.c.read(sessionStoreProvider);
        auto readsOf = [&](const QString &key) {
            int n = 0;
            for (const auto &call : h.channels->callsTo(engine::channel::secureStorage))
                n += call.method == QLatin1String("read") && call.arguments.toMap().value("key").toString() == key;
            return n;
        };
        QCOMPARE(await(store->token()), std::optional<QString>("T1"));
        QCOMPARE(await(store->token()), std::optional<QString>("T1"));
        QCOMPARE(await(store->email()), std::nullopt);
        QCOMPARE(await(store->email()), std::nullopt);
        QCOMPARE(readsOf("zr_token"), 1);
        QCOMPARE(readsOf("zr_email"), 1);

        // What this store writes is what it reads next, without asking again.
        QVERIFY(await(store->saveToken("T2")));
        QCOMPARE(await(store->token()), std::optional<QString>("T2"));
        await(store->clearSession());
        QCOMPARE(await(store->token()), std::nullopt);
        QCOMPARE(readsOf("zr_token"), 1);

        // A write that failed leaves the keyring's state unknown: the next read asks it.
        h.secure()["zr_token"] = QStringLiteral("T3");
        breakSecureStorage(*h.channels);
        QVERIFY_THROWS_EXCEPTION(engine::ChannelError, await(store->saveToken("T4")));
        h.channels->serveSecureStorage();
        QCOMPARE(await(store->token()), std::optional<QString>("T3"));
        QCOMPARE(readsOf("zr_token"), 2);
    }

    void readOnItsWayDuringAWriteIsNotKept()
    {
        SessionHarness h;
        auto values = std::make_shared<QHash<QString, QString>>();
        values->insert(QStringLiteral("zr_token"), QStringLiteral("vecchio"));
        slowReads(*h.channels, values);
        auto store = h.c.read(sessionStoreProvider);
        auto reading = store->token();  // asked before the write, answered after it
        QVERIFY(await(store->saveToken("nuovo")));
        QCOMPARE(await(std::move(reading)), std::optional<QString>("vecchio"));
        QCOMPARE(await(store->token()), std::optional<QString>("nuovo"));
    }

    void prefetchAsksEveryStartKeyAtOnce()
    {
        SessionHarness h;
        auto storage = std::make_shared<SerialStorage>();
        storage->values.insert(QStringLiteral("zr_env"), QStringLiteral("dev"));
        storage->values.insert(QStringLiteral("zr_token"), QStringLiteral("T1"));
        storage->values.insert(QStringLiteral("zr_email"), QStringLiteral("anna@bottega.it"));
        h.channels->serveMethod(engine::channel::secureStorage, [storage](QString method, QVariant arguments) {
            return serialCall(storage, std::move(method), std::move(arguments));
        });
        auto store = h.c.read(sessionStoreProvider);
        store->prefetch();
        const QStringList startKeys{"zr_env", "zr_token", "zr_token_issued_at", "zr_email", "zr_name", "zr_selected_site"};
        QCOMPARE(storage->asked, startKeys);  // all on their way before any answer
        auto token = store->token();
        auto email = store->email();
        auto name = store->name();
        QCOMPARE(await(std::move(token)), std::optional<QString>("T1"));
        QCOMPARE(await(std::move(email)), std::optional<QString>("anna@bottega.it"));
        QCOMPARE(await(std::move(name)), std::nullopt);
        QCOMPARE(await(store->environment()), std::optional<QString>("dev"));
        QCOMPARE(await(store->selectedSiteId()), std::nullopt);
        QCOMPARE(await(store->tokenIssuedAt()), std::nullopt);
        store->prefetch();  // everything is known now
        QCOMPARE(storage->asked, startKeys);

        // A reader that comes once a write of its key began asks again, after the write: the
        // answer on its way is the old value.
        SessionStore fresh(h.channels, h.clock);
        fresh.prefetch();
        auto saving = fresh.saveSelectedSite(QStringLiteral("s2"));
        auto selected = fresh.selectedSiteId();
        await(std::move(saving));
        QCOMPARE(await(std::move(selected)), std::optional<QString>("s2"));
    }

    void restore_data()
    {
        QTest::addColumn<QString>("stored");  // "session", "none", "broken store"
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("stored session") << "session" << true;
        QTest::newRow("nothing stored") << "none" << false;
        QTest::newRow("store fails") << "broken" << false;
    }
    void restore()
    {
        QFETCH(QString, stored);
        QFETCH(bool, signedIn);
        SessionHarness h;
        if (stored == "session")
            h.storeSession("T1");
        if (stored == "broken")
            breakSecureStorage(*h.channels);
        LineCounter lines(QStringLiteral("Sessione non ripristinata: "));
        QVERIFY(isRestoring(h.sessionState()));  // first state, before the restore runs
        QTRY_VERIFY(!isRestoring(h.sessionState()));
        QCOMPARE(isSignedIn(h.sessionState()), signedIn);
        if (signedIn)
            QCOMPARE(std::get<SessionAuthenticated>(h.sessionState()),
                     (SessionAuthenticated{QStringLiteral("anna@bottega.it"), QStringLiteral("Anna")}));
        QCOMPARE(lines.count(), stored == "broken" ? 1 : 0);
    }

    void forcedLogoutSignsOutEvenWhenTheStoreFails()
    {
        SessionHarness h;
        h.storeSession("T1");
        QTRY_VERIFY(isSignedIn(h.sessionState()));
        breakSecureStorage(*h.channels);
        LineCounter lines(QStringLiteral("Sessione non cancellata dall'archivio sicuro: "));
        await(h.session().forceLogout());
        QVERIFY(isSignedOut(h.sessionState()));
        QCOMPARE(lines.count(), 1);
    }

    void passwordLogin_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("outcome");  // "otp", "signed", "format"
        QTest::newRow("code required") << QByteArray(R"({"otpRequired":true})") << "otp";
        QTest::newRow("otpRequired as text is no code request") << QByteArray(R"({"otpRequired":"true"})") << "format";
        QTest::newRow("signed in") << QByteArray(R"({"token":"T1","name":"Anna"})") << "signed";
        QTest::newRow("token of the wrong type") << QByteArray(R"({"token":12})") << "format";
        QTest::newRow("empty answer") << QByteArray() << "format";
    }
    void passwordLogin()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);
        SessionHarness h;
        h.secure()["zr_device_token"] = QStringLiteral("D1");
        h.cloud.on("POST", "/api/auth/login", CloudReply::status(200, answer));
        QTRY_VERIFY(isSignedOut(h.sessionState()));

        bool otp = false;
        std::exception_ptr error;
        try {
            otp = await(h.session().loginWithPassword("anna@bottega.it", "segreta"));
        } catch (...) {
            error = std::current_exception();
        }
        const Json sent = h.cloud.requestsTo("POST", "/api/auth/login").first().json();
        QCOMPARE(QByteArray::fromStdString(sent.dump()),
                 QByteArray(R"({"email":"anna@bottega.it","password":"segreta","deviceToken":"D1"})"));
        if (outcome == "otp") {
            QVERIFY(otp);
            QVERIFY(isSignedOut(h.sessionState()));
            QVERIFY(!h.secure().contains("zr_token"));
        } else if (outcome == "format") {
            QVERIFY(isFormatError(error));
            QVERIFY(isSignedOut(h.sessionState()));
            QVERIFY(!h.secure().contains("zr_token"));
        } else {
            QVERIFY(!otp);
            QCOMPARE(std::get<SessionAuthenticated>(h.sessionState()),
                     (SessionAuthenticated{QStringLiteral("anna@bottega.it"), QStringLiteral("Anna")}));
            QCOMPARE(h.secure().value("zr_token"), QStringLiteral("T1"));
            QCOMPARE(h.secure().value("zr_email"), QStringLiteral("anna@bottega.it"));
        }
    }

    void codeCheckStoresTheDeviceForLaterLogins()
    {
        SessionHarness h;
        h.cloud.on("POST", "/api/auth/otp/request", CloudReply::status(204));
        h.cloud.on("POST", "/api/auth/otp/verify",
                   CloudReply::json(Json{{"token", "T1"}, {"deviceToken", "D7"}, {"email", "anna@bottega.it"}}));
        h.cloud.on("POST", "/api/auth/login", CloudReply::json(Json{{"otpRequired", true}}));
        QTRY_VERIFY(isSignedOut(h.sessionState()));

        await(h.session().requestOtp("anna@bottega.it"));
        QCOMPARE(QByteArray::fromStdString(h.cloud.requestsTo("POST", "/api/auth/otp/request").first().json().dump()),
                 QByteArray(R"({"email":"anna@bottega.it"})"));
        await(h.session().verifyOtp("Anna@Bottega.it", "123456"));
        QCOMPARE(QByteArray::fromStdString(h.cloud.requestsTo("POST", "/api/auth/otp/verify").first().json().dump()),
                 QByteArray(R"({"email":"Anna@Bottega.it","code":"123456","rememberDevice":true})"));
        QCOMPARE(std::get<SessionAuthenticated>(h.sessionState()).email, std::optional<QString>("anna@bottega.it"));
        QCOMPARE(h.secure().value("zr_device_token"), QStringLiteral("D7"));

        await(h.session().logout());
        QVERIFY(isSignedOut(h.sessionState()));
        QVERIFY(await(h.session().loginWithPassword("anna@bottega.it", "segreta")));
        QCOMPARE(h.cloud.requestsTo("POST", "/api/auth/login").first().json()["deviceToken"].get<std::string>(),
                 std::string("D7"));
    }

    void failedSignInChangesNothing()
    {
        SessionHarness h;
        h.cloud.on("POST", "/api/auth/otp/verify", CloudReply::json(Json{{"message", "Codice errato"}}, 400));
        QTRY_VERIFY(isSignedOut(h.sessionState()));
        const std::exception_ptr e = failureOf(h.session().verifyOtp("anna@bottega.it", "000000"));
        QCOMPARE(apiErrorMessage(e), QStringLiteral("Codice errato"));
        QVERIFY(isSignedOut(h.sessionState()));
        QVERIFY(h.secure().isEmpty());
    }

    void environmentSwitch()
    {
        SessionHarness h;
        h.storeSession("T1");
        QTRY_VERIFY(isSignedIn(h.sessionState()));
        Http prod = h.http();
        QCOMPARE(prod->baseUrl(), h.cloud.apiBase());

        h.channels->calls.clear();
        await(h.c.notifier(envProvider).set(AppEnv::prod));  // the current one: nothing
        QVERIFY(h.channels->calls.isEmpty());
        QVERIFY(isSignedIn(h.sessionState()));
        QCOMPARE(h.http(), prod);

        QCOMPARE(await(h.c.notifier(envProvider).toggle()), AppEnv::dev);
        QCOMPARE(h.secure().value("zr_env"), QStringLiteral("dev"));
        QVERIFY(isSignedOut(h.sessionState()));
        QVERIFY(!h.secure().contains("zr_token"));
        QCOMPARE(h.http()->baseUrl(), h.devCloud.apiBase());
        QVERIFY(prod->retired());

        await(h.c.notifier(envProvider).set(AppEnv::prod));
        QVERIFY(!h.secure().contains("zr_env"));
        QCOMPARE(h.http()->baseUrl(), h.cloud.apiBase());
    }

    void labelsAndSettings()
    {
        AppSettings s = AppSettings::defaults();
        QCOMPARE(AppConfig::baseFor(AppEnv::prod, s), QStringLiteral("https://api.quorvel.it/api"));
        QCOMPARE(AppConfig::labelFor(AppEnv::dev, s), QStringLiteral("sviluppo (api-dev.quorvel.it)"));
        QCOMPARE(AppConfig::labelFor(AppEnv::prod, s), QStringLiteral("produzione (api.quorvel.it)"));
        QVERIFY(!s.isReviewer(QString()));  // no reviewer configured: nobody is one

        QTemporaryDir dir;
        const QString file = dir.filePath("quorvel.ini");
        {
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue("apiProd", "https://api.example-bottega.it/");
            ini.setValue("apiDev", "http://192.168.1.9:8080");  // clear text off this machine: refused
            ini.setValue("siteUrl", "javascript:alert(1)");
            ini.setValue("reviewerEmail", "Revisore@Store.it");
        }
        LineCounter lines(QStringLiteral("Impostazione ignorata: "));
        AppSettings loaded = AppSettings::load(file, {{"QUORVEL_API_DEV", "http://127.0.0.1:8787"}});
        QCOMPARE(loaded.apiProd, QStringLiteral("https://api.example-bottega.it"));
        QCOMPARE(loaded.apiDev, QStringLiteral("http://127.0.0.1:8787"));  // the environment wins
        QCOMPARE(loaded.siteUrl, AppSettings::defaults().siteUrl);
        QVERIFY(loaded.isReviewer("  revisore@store.IT "));
        QCOMPARE(lines.count(), 1);

        loaded = AppSettings::load(file, {});
        QCOMPARE(loaded.apiDev, AppSettings::defaults().apiDev);
        QCOMPARE(lines.count(), 3);
    }

    // Each unusable value, in the environment or in the file, gets one line naming the setting,
    // the value and what is used instead; a good file value stands in for a bad variable.
    void unusableSettingsSayWhatIsUsed_data()
    {
        QTest::addColumn<QString>("envProd");
        QTest::addColumn<QByteArray>("file");  // "<folder>": a folder in the file's place
        QTest::addColumn<QString>("prod");
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QStringList>("lines");  // %1 is the file's path
        const QString prod = AppSettings::defaults().apiProd;
        const QString site = AppSettings::defaults().siteUrl;
        const QString bottega = QStringLiteral("https://api.bottega.it");
        const QString ignored = QStringLiteral("Impostazione ignorata: ");
        const QString fileInstead = QStringLiteral("; uso le variabili d'ambiente e i valori predefiniti");
        const QByteArray goodFile = "[General]\napiProd=https://api.bottega.it/\n";

        QTest::newRow("variable fine") << bottega << QByteArray() << bottega << site << true << QStringList{};
        QTest::newRow("file fine") << QString() << goodFile << bottega << site << true << QStringList{};
        QTest::newRow("nothing set") << QString() << QByteArray() << prod << site << false << QStringList{};
        QTest::newRow("bad variable, good file")
            << "garbage" << goodFile << bottega << site << true
            << QStringList{ignored +
                           "QUORVEL_API_PROD = \"garbage\" non è un indirizzo ammesso; uso apiProd del file "
                           "delle impostazioni (https://api.bottega.it)"};
        QTest::newRow("bad variable, no file")
            << "http://192.168.1.9:8080" << QByteArray() << prod << site << false
            << QStringList{ignored +
                           "QUORVEL_API_PROD = \"http://192.168.1.9:8080\" non è un indirizzo ammesso; "
                           "uso il valore predefinito " +
                           prod};
        QTest::newRow("variable with a path")
            << "https://api.bottega.it/api" << QByteArray() << prod << site << false
            << QStringList{ignored +
                           "QUORVEL_API_PROD = \"https://api.bottega.it/api\" non è un indirizzo ammesso; "
                           "uso il valore predefinito " +
                           prod};
        QTest::newRow("bad file value")
            << QString() << QByteArray("[General]\napiProd=ftp://api.bottega.it\n") << prod << site << false
            << QStringList{ignored +
                           "apiProd nel file delle impostazioni = \"ftp://api.bottega.it\" non è un indirizzo "
                           "ammesso; uso il valore predefinito " +
                           prod};
        QTest::newRow("both bad")
            << "garbage" << QByteArray("[General]\napiProd=ftp://api.bottega.it\n") << prod << site << false
            << QStringList{ignored + "QUORVEL_API_PROD = \"garbage\" non è un indirizzo ammesso; uso il valore predefinito " +
                               prod,
                           ignored +
                               "apiProd nel file delle impostazioni = \"ftp://api.bottega.it\" non è un indirizzo "
                               "ammesso; uso il valore predefinito " +
                               prod};
        QTest::newRow("bad site address")
            << QString() << QByteArray("[General]\nsiteUrl=javascript:alert(1)\n") << prod << site << false
            << QStringList{ignored +
                           "siteUrl nel file delle impostazioni = \"javascript:alert(1)\" non è un indirizzo "
                           "ammesso; uso il valore predefinito " +
                           site};
        QTest::newRow("file is a folder") << bottega << QByteArray("<folder>") << bottega << site << true
                                          << QStringList{"File delle impostazioni ignorato: %1 è una cartella" + fileInstead};
        QTest::newRow("file is binary") << QString()
                                        << QByteArray("\x7f"
                                                      "ELF\x02\x01\x01\0\0\0apiProd=https://api.bottega.it\n",
                                                      40)
                                        << prod << site << false
                                        << QStringList{"File delle impostazioni ignorato: %1 non è un file di testo" +
                                                       fileInstead};
    }
    void unusableSettingsSayWhatIsUsed()
    {
        QFETCH(QString, envProd);
        QFETCH(QByteArray, file);
        QFETCH(QString, prod);
        QFETCH(QString, site);
        QFETCH(bool, configured);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("quorvel.ini");
        if (file == "<folder>") {
            QVERIFY(QDir().mkpath(path));
        } else if (!file.isEmpty()) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        QHash<QString, QString> environment;
        if (!envProd.isEmpty())
            environment.insert("QUORVEL_API_PROD", envProd);
        LineCounter said(QString{});
        const AppSettings loaded = AppSettings::load(path, environment);
        QCOMPARE(loaded.apiProd, prod);
        QCOMPARE(loaded.apiDev, AppSettings::defaults().apiDev);
        QCOMPARE(loaded.siteUrl, site);
        QCOMPARE(loaded.endpointConfigured, configured);
        QStringList expected;
        for (const QString &line : lines)
            expected.append(line.contains("%1") ? line.arg(path) : line);
        QCOMPARE(said.lines(), expected);
    }

    void selectedSite()
    {
        SessionHarness h;
        h.secure()["zr_selected_site"] = QStringLiteral("s1");
        QCOMPARE(h.c.read(selectedSiteIdProvider), std::nullopt);
        QTRY_COMPARE(h.c.read(selectedSiteIdProvider), std::optional<QString>("s1"));
        await(h.c.notifier(selectedSiteIdProvider).select(QStringLiteral("s2")));
        QCOMPARE(h.secure().value("zr_selected_site"), QStringLiteral("s2"));

        // A choice made before the stored one is read wins.
        SessionHarness other;
        other.secure()["zr_selected_site"] = QStringLiteral("s1");
        auto &n = other.c.notifier(selectedSiteIdProvider);
        n.select(QStringLiteral("s3"));
        QTest::qWait(20);
        QCOMPARE(other.c.read(selectedSiteIdProvider), std::optional<QString>("s3"));
        await(other.session().forceLogout());
        QCOMPARE(other.c.read(selectedSiteIdProvider), std::optional<QString>("s3"));  // kept in memory
        QVERIFY(!other.secure().contains("zr_selected_site"));
    }

    void userSiteFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("bare") << QByteArray(R"({"id":"s1"})") << true;
        QTest::newRow("nulls count as absent") << QByteArray(R"({"id":"s1","role":null,"modules":null,"siteUrl":null})") << true;
        QTest::newRow("no id") << QByteArray(R"({"role":"owner"})") << false;
        QTest::newRow("numeric id") << QByteArray(R"({"id":7})") << false;
        QTest::newRow("modules as object") << QByteArray(R"({"id":"s1","modules":{}})") << false;
        QTest::newRow("capability not text") << QByteArray(R"({"id":"s1","capabilities":["reparto",3]})") << false;
        QTest::newRow("name as number") << QByteArray(R"({"id":"s1","businessName":3})") << false;
    }
    void userSiteFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        try {
            const UserSite s = UserSite::fromJson(parseJson(json));
            QVERIFY(ok);
            QCOMPARE(s.id(), QStringLiteral("s1"));
            QVERIFY(s.isOwner());
            QCOMPARE(s.jobRole(), QStringLiteral("generico"));
            QVERIFY(!s.isReparto());
            QVERIFY(!s.can("reparto"));
            QVERIFY(!s.siteUrl());
        } catch (const FormatError &) {
            QVERIFY(!ok);
        }
    }

    void sitesFollowTheSession()
    {
        SessionHarness h;
        h.storeSession("T1");
        h.cloud.on("GET", "/api/me/sites",
                   CloudReply::json(Json::array({Json{{"id", "b"},
                                                      {"role", "staff"},
                                                      {"jobRole", "reparto"},
                                                      {"capabilities", {"reparto"}},
                                                      {"modules", {"ordini"}}},
                                                 Json{{"id", "a"}}})));
        qv::Subscription watch = h.c.listen(sitesProvider, [] {});
        QTRY_VERIFY(h.c.read(sitesProvider).hasValue() && !h.c.read(sitesProvider).value().isEmpty());
        const QList<UserSite> sites = h.c.read(sitesProvider).value();
        QCOMPARE(sites.size(), 2);
        QCOMPARE(sites[0].id(), QStringLiteral("b"));
        QVERIFY(!sites[0].isOwner());
        QVERIFY(sites[0].isReparto() && sites[0].can("reparto") && sites[0].hasModule("ordini"));
        const int asked = h.cloud.count("GET", "/api/me/sites");

        await(h.session().forceLogout());
        QTRY_VERIFY(h.c.read(sitesProvider).hasValue() && h.c.read(sitesProvider).value().isEmpty());
        QCOMPARE(h.cloud.count("GET", "/api/me/sites"), asked);  // signed out: nobody to ask for

        h.cloud.on("POST", "/api/auth/login", CloudReply::json(Json{{"token", "T2"}}));
        h.cloud.on("GET", "/api/me/sites", CloudReply::json(Json::array({Json{{"id", 5}}})));
        await(h.session().loginWithPassword("anna@bottega.it", "x"));
        QTRY_VERIFY(h.c.read(sitesProvider).hasError());  // one bad element fails the list
        QVERIFY(isFormatError(h.c.read(sitesProvider).error()));
    }

    void sitesAnswerShapes()
    {
        SessionHarness h;
        h.cloud.on("GET", "/api/me/sites", CloudReply::status(200));
        SitesRepository repo(h.http());
        QVERIFY(await(repo.mySites()).isEmpty());
        h.cloud.clearRoutes();
        h.cloud.on("GET", "/api/me/sites", CloudReply::json(Json{{"sites", Json::array()}}));
        QVERIFY(isFormatError(failureOf(repo.mySites())));
    }

    void profile_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QVariant>("phone");  // null: none; invalid: fails
        QTest::newRow("phone") << QByteArray(R"({"phone":"+39 333"})") << QVariant("+39 333");
        QTest::newRow("missing") << QByteArray("{}") << QVariant::fromValue(nullptr);
        QTest::newRow("null") << QByteArray(R"({"phone":null})") << QVariant::fromValue(nullptr);
        QTest::newRow("no body") << QByteArray() << QVariant::fromValue(nullptr);
        QTest::newRow("number") << QByteArray(R"({"phone":333})") << QVariant();
    }
    void profile()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QVariant, phone);
        SessionHarness h;
        h.cloud.on("GET", "/api/me/profile", CloudReply::status(200, answer));
        ProfileRepository repo(h.http());
        try {
            const auto got = await(repo.phone());
            QVERIFY(phone.isValid());
            QCOMPARE(got.has_value(), !phone.isNull());
            if (got)
                QCOMPARE(*got, phone.toString());
        } catch (const FormatError &) {
            QVERIFY(!phone.isValid());
        }
    }

    void onCallAvailability()
    {
        SessionHarness h;
        h.cloud.on("GET", "/api/me/sites/*/on-call", CloudReply::json(Json{{"onCall", "true"}}));
        h.cloud.on("PATCH", "/api/me/sites/*/on-call", CloudReply::json(Json{{"onCall", true}}));
        h.cloud.on("PATCH", "/api/me/profile", CloudReply::json(Json{{"phone", "+39 02"}}));
        ProfileRepository repo(h.http());
        QVERIFY(!await(repo.onCall("s/1")));  // only the JSON value true counts
        QVERIFY(await(repo.setOnCall("s/1", true)));
        QCOMPARE(h.cloud.requestsTo("PATCH", "/api/me/sites/*/on-call").first().rawPath,
                 QByteArray("/api/me/sites/s%2F1/on-call"));
        QCOMPARE(QByteArray::fromStdString(h.cloud.requestsTo("PATCH", "/api/me/sites/*/on-call").first().json().dump()),
                 QByteArray(R"({"onCall":true})"));
        QCOMPARE(await(repo.updatePhone("+39 02")), std::optional<QString>("+39 02"));
        QCOMPARE(QByteArray::fromStdString(h.cloud.requestsTo("PATCH", "/api/me/profile").first().json().dump()),
                 QByteArray(R"({"phone":"+39 02"})"));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
