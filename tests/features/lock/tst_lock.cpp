// The workstation lock: settings and hashing, the PIN dialog with its cool-down, the unlock
// window, and the gate failing closed. The shell's side is tst_shell_lock.

#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/qv_dialogs.h"
#include "features/lock/pin_dialog.h"
#include "offline/local_store.h"
#include "qml_test.h"
#include "session_harness.h"
#include "state/kiosk.h"
#include "state/offline_providers.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString S = QStringLiteral("site-1");
// Made by hand: SHA-256 of "0123456789abcdef0123456789abcdef:2580".
const Json kForeignBlob = Json{{"enabled", true},
                               {"pinHash", "78ed420d711e00e7ac40a1be6a24204dc3c1e94b6675a733c5db6734de879e39"},
                               {"pinSalt", "0123456789abcdef0123456789abcdef"},
                               {"pinLen", 4},
                               {"allowedKeys", Json::array({"tavoli", "comande"})}};

class Fixture {
public:
    Fixture()
    {
        auto path = dir.path();
        auto clock = h.clock;
        h.c.overrideWith(localStoreProvider, [path, clock](state::Ref) { return std::make_shared<LocalStore>(path, clock); });
    }
    std::shared_ptr<LocalStore> store() { return h.c.read(localStoreProvider); }
    void putBlob(const Json &blob) { await(store()->putBlob(S, kKioskBlob, blob)); }
    QvDialogs &dialogs() { return *h.c.read(dialogsProvider); }
    // The PIN dialog on top, once it shows.
    PinDialogState *dialog()
    {
        QvDialogRequest *top = dialogs().top();
        return top ? qobject_cast<PinDialogState *>(top->props().value("model").value<QObject *>()) : nullptr;
    }
    void type(const QString &digits)
    {
        for (QChar d : digits)
            dialog()->pressDigit(d.digitValue());
    }
    bool unlocked() { return h.c.read(kioskUnlockProvider); }
    KioskUnlockNotifier &unlock() { return h.c.notifier(kioskUnlockProvider); }

    QTemporaryDir dir;
    SessionHarness h;
};

// Starts the gate and keeps its answer.
struct GateRun {
    std::shared_ptr<std::optional<bool>> answer = std::make_shared<std::optional<bool>>();
    static QCoro::Task<void> drive(QCoro::Task<bool> gate, std::shared_ptr<std::optional<bool>> out)
    {
        *out = co_await std::move(gate);
    }
    explicit GateRun(Fixture &f) { fireAndForget(drive(kioskGate(f.h.c, S), answer), QStringLiteral("gate")); }
};

}  // namespace

class TestLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsFromJson_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<int>("pinLen");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<bool>("usable");
        QTest::newRow("empty object: the defaults") << QByteArray("{}") << true << 4 << QStringList{} << false;
        QTest::newRow("pinLen 3 reads 4") << QByteArray(R"({"pinLen":3})") << true << 4 << QStringList{} << false;
        QTest::newRow("pinLen 9 reads 6") << QByteArray(R"({"pinLen":9})") << true << 6 << QStringList{} << false;
        QTest::newRow("pinLen 5.7 reads 5") << QByteArray(R"({"pinLen":5.7})") << true << 5 << QStringList{} << false;
        QTest::newRow("pinLen 1e300 reads 6") << QByteArray(R"({"pinLen":1e300})") << true << 6 << QStringList{} << false;
        QTest::newRow("pinLen -1e300 reads 4") << QByteArray(R"({"pinLen":-1e300})") << true << 4 << QStringList{} << false;
        QTest::newRow("only text keys taken")
            << QByteArray(R"({"enabled":true,"pinHash":"ab","allowedKeys":["tavoli",3,null,"comande"]})") << true << 4
            << QStringList{"tavoli", "comande"} << true;
        QTest::newRow("PIN but no allowed keys locks nothing")
            << QByteArray(R"({"enabled":true,"pinHash":"ab","allowedKeys":[]})") << true << 4 << QStringList{} << false;
        QTest::newRow("enabled as text fails") << QByteArray(R"({"enabled":"yes"})") << false << 0 << QStringList{} << false;
        QTest::newRow("pinLen as text fails") << QByteArray(R"({"pinLen":"4"})") << false << 0 << QStringList{} << false;
        QTest::newRow("allowedKeys as object fails")
            << QByteArray(R"({"allowedKeys":{}})") << false << 0 << QStringList{} << false;
    }
    void settingsFromJson()
    {
        QFETCH(QByteArray, blob);
        QFETCH(bool, reads);
        QFETCH(int, pinLen);
        QFETCH(QStringList, allowed);
        QFETCH(bool, usable);
        if (!reads) {
            QVERIFY_THROWS_EXCEPTION(FormatError, KioskConfig::fromJson(parseJson(blob)));
            return;
        }
        const KioskConfig config = KioskConfig::fromJson(parseJson(blob));
        QCOMPARE(config.pinLen(), pinLen);
        QCOMPARE(config.allowedKeys(), allowed);
        QCOMPARE(config.usable(), usable);
    }

    void hashing()
    {
        const QString salt = QStringLiteral("0123456789abcdef0123456789abcdef");
        QCOMPARE(kiosk_detail::hashPin(salt, "2580"), QString::fromStdString(kForeignBlob["pinHash"].get<std::string>()));
        QCOMPARE(kiosk_detail::hashPin(salt, "2580"), kiosk_detail::hashPin(salt, "2580"));

        const KioskConfig a = kioskWithPin({"tavoli"}, "123456");
        const KioskConfig b = kioskWithPin({"tavoli"}, "123456");
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(a.pinSalt()).hasMatch());
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(a.pinHash()).hasMatch());
        QVERIFY(a.pinSalt() != b.pinSalt());
        QVERIFY(a.pinHash() != b.pinHash());
        QCOMPARE(a.pinLen(), 6);
        QVERIFY(a.usable());
        QVERIFY(kioskPinMatches(a, "123456"));
        QVERIFY(kioskPinMatches(b, "123456"));
        QVERIFY(!kioskPinMatches(a, "123457"));
        QVERIFY(!kioskPinMatches(KioskConfig(), QString()));  // no hash: nothing matches
        QCOMPARE(kioskWithPin({}, "12").pinLen(), 4);
        QCOMPARE(kioskWithPin({}, "12345678").pinLen(), 6);
    }

    void savedBlobRoundTrips()
    {
        Fixture f;
        const KioskConfig config = kioskWithPin({"tavoli", "comande"}, "2468");
        await(saveKioskConfig(f.store(), S, config));
        const Json blob = await(f.store()->blob(S, kKioskBlob));
        QStringList keys;
        for (auto it = blob.begin(); it != blob.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        QCOMPARE(keys, (QStringList{"enabled", "pinHash", "pinSalt", "pinLen", "allowedKeys"}));
        QCOMPARE(KioskConfig::fromJson(blob), config);

        // The source follows the write.
        Subscription watch = f.h.c.listen(kioskConfigProvider(S), [] {});
        QTRY_VERIFY(f.h.c.read(kioskConfigProvider(S)).hasValue());
        QCOMPARE(f.h.c.read(kioskConfigProvider(S)).value(), config);
        await(saveKioskConfig(f.store(), S, KioskConfig()));
        QTRY_COMPARE(f.h.c.read(kioskConfigProvider(S)).value(), KioskConfig());
    }

    void notAnObjectReadsAsNoLock()
    {
        Fixture f;
        f.putBlob(Json::array({1, 2}));
        Subscription watch = f.h.c.listen(kioskConfigProvider(S), [] {});
        QTRY_VERIFY(f.h.c.read(kioskConfigProvider(S)).hasValue());
        QCOMPARE(f.h.c.read(kioskConfigProvider(S)).value(), KioskConfig());
        GateRun gate(f);
        QTRY_COMPARE(*gate.answer, std::optional<bool>(true));
        QCOMPARE(f.dialogs().count(), 0);
    }

    void foreignBlobUnlocksWithItsPin()
    {
        Fixture f;
        f.putBlob(kForeignBlob);
        GateRun gate(f);
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->mode(), PinDialogState::Keypad);
        QCOMPARE(f.dialog()->dots(), QString("· · · ·"));
        f.type("25");
        QCOMPARE(f.dialog()->dots(), QString("● ●"));
        QVERIFY(f.dialog()->backspaceEnabled());
        f.dialog()->backspace();
        f.type("580");  // 2, 5 removed, then 5, 8, 0: the fourth digit checks "2580"
        QTRY_COMPARE(*gate.answer, std::optional<bool>(true));
        QVERIFY(f.unlocked());
        QCOMPARE(f.dialogs().count(), 0);

        // Unlocked: the next gate passes without a dialog.
        GateRun again(f);
        QTRY_COMPARE(*again.answer, std::optional<bool>(true));
        QCOMPARE(f.dialogs().count(), 0);
    }

    void wrongPinsCoolDown()
    {
        Fixture f;
        f.putBlob(kForeignBlob);
        GateRun gate(f);
        QTRY_VERIFY(f.dialog());
        f.type("1111");
        QCOMPARE(f.dialog()->error(), QString("PIN sbagliato."));
        QCOMPARE(f.dialog()->typed(), QString());
        f.type("1");
        QCOMPARE(f.dialog()->error(), QString());  // a digit clears the error
        f.type("111");
        f.type("1111");
        QCOMPARE(f.dialog()->error(), QString("Troppi tentativi: riprova tra 29 secondi."));

        // Digits only refresh the text, counting down with the clock.
        f.h.clock->advanceMs(10'500);
        f.type("2");
        QCOMPARE(f.dialog()->error(), QString("Troppi tentativi: riprova tra 19 secondi."));
        QCOMPARE(f.dialog()->typed(), QString());
        f.h.clock->advanceMs(18'000);
        f.type("2");
        QCOMPARE(f.dialog()->error(), QString("Troppi tentativi: riprova tra 1 secondi."));
        QCOMPARE(f.dialog()->typed(), QString());

        // Over: three more wrong PINs are needed for the next cool-down.
        f.h.clock->advanceMs(1'500);
        f.type("1111");
        f.type("1111");
        QCOMPARE(f.dialog()->error(), QString("PIN sbagliato."));
        f.type("2580");
        QTRY_COMPARE(*gate.answer, std::optional<bool>(true));
    }

    void coolDownSharedByEveryDialog_data()
    {
        QTest::addColumn<bool>("correctBetween");
        QTest::newRow("one wrong, cancelled, then two wrong") << false;
        QTest::newRow("a correct PIN in between starts the count again") << true;
    }
    void coolDownSharedByEveryDialog()
    {
        QFETCH(bool, correctBetween);
        Fixture f;
        f.putBlob(kForeignBlob);
        {
            GateRun first(f);
            QTRY_VERIFY(f.dialog());
            f.type("1111");
            f.dialog()->cancel();
            QTRY_COMPARE(*first.answer, std::optional<bool>(false));
            QVERIFY(!f.unlocked());
        }
        if (correctBetween) {
            GateRun ok(f);
            QTRY_VERIFY(f.dialog());
            f.type("2580");
            QTRY_COMPARE(*ok.answer, std::optional<bool>(true));
            f.unlock().lock();
        }
        GateRun second(f);
        QTRY_VERIFY(f.dialog());
        f.type("1111");
        f.type("1111");
        QCOMPARE(f.dialog()->error(),
                 correctBetween ? QString("PIN sbagliato.") : QString("Troppi tentativi: riprova tra 29 secondi."));
        f.dialog()->cancel();
        QTRY_COMPARE(*second.answer, std::optional<bool>(false));
    }

    void unlockLastsFiveMinutes()
    {
        Fixture f;
        f.unlock().unlock();
        QVERIFY(f.unlocked());
        QCOMPARE(f.unlock().unlockedUntil(), f.h.clock->now().addSecs(300));
        f.h.clock->advanceMs(299'000);
        f.unlock().expireIfDue();
        QVERIFY(f.unlocked());
        // A second unlock within the window starts it again.
        f.unlock().unlock();
        f.h.clock->advanceMs(299'000);
        f.unlock().expireIfDue();
        QVERIFY(f.unlocked());
        f.h.clock->advanceMs(1'000);
        f.unlock().expireIfDue();
        QVERIFY(!f.unlocked());
        // "Riblinda" ends it at once.
        f.unlock().unlock();
        f.unlock().lock();
        QVERIFY(!f.unlocked());
        QVERIFY(!f.unlock().unlockedUntil().isValid());
    }

    void gateWaitsWhileSettingsLoad()
    {
        Fixture f;
        {
            // Written by an earlier run of the app: this container has not read it yet.
            LocalStore other(f.dir.path(), f.h.clock);
            await(other.putBlob(S, kKioskBlob, kForeignBlob));
        }
        QVERIFY(!f.h.c.isAlive(kioskConfigProvider(S)));
        GateRun gate(f);
        QVERIFY(!gate.answer->has_value());  // no pass before the settings are known
        QTRY_VERIFY(f.dialog());
        f.dialog()->cancel();
        QTRY_COMPARE(*gate.answer, std::optional<bool>(false));
    }

    void unreadableSettingsFailClosed()
    {
        Fixture f;
        f.putBlob(Json{{"enabled", "si"}, {"pinHash", "x"}});
        f.h.secure()[SessionStore::kEmail] = QStringLiteral("anna@bottega.it");
        GateRun gate(f);
        QTRY_VERIFY(f.dialog());
        QCOMPARE(f.dialog()->mode(), PinDialogState::Password);
        QCOMPARE(f.dialog()->error(), QString::fromUtf8(PinDialogState::kUnreadableLock));
        f.h.cloud.on("POST", "/api/auth/login", CloudReply::json(Json{{"token", "T9"}}));
        f.dialog()->setPasswordText("segreta");
        f.dialog()->submitPassword();
        QTRY_COMPARE(*gate.answer, std::optional<bool>(true));
        QVERIFY(f.unlocked());
        // The answer's token is not stored.
        QVERIFY(!f.h.secure().contains(SessionStore::kToken));
    }

    void passwordPath_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("unlocks");
        QTest::newRow("no stored e-mail") << false << 0 << "Account non riconosciuto: esci e rientra." << false;
        QTest::newRow("wrong password") << true << 401 << "Password errata" << false;
        QTest::newRow("right password, code wanted too") << true << 200 << "" << true;
    }
    void passwordPath()
    {
        QFETCH(bool, email);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(bool, unlocks);
        Fixture f;
        f.putBlob(kForeignBlob);
        if (email)
            f.h.secure()[SessionStore::kEmail] = QStringLiteral("anna@bottega.it");
        f.h.cloud.on("POST", "/api/auth/login",
                     status == 200 ? CloudReply::json(Json{{"otpRequired", true}})
                                   : CloudReply::json(Json{{"message", "Password errata"}}, status));
        GateRun gate(f);
        QTRY_VERIFY(f.dialog());
        f.type("11");
        f.dialog()->forgotPin();
        QCOMPARE(f.dialog()->mode(), PinDialogState::Password);
        QCOMPARE(f.dialog()->title(), QString("Password dell'account"));
        f.dialog()->setPasswordText(" pass word ");
        f.dialog()->submitPassword();
        if (unlocks) {
            QTRY_COMPARE(*gate.answer, std::optional<bool>(true));
            const Json body = f.h.cloud.requestsTo("POST", "/api/auth/login").value(0).json();
            QCOMPARE(QString::fromStdString(body["password"].get<std::string>()), QString(" pass word "));  // as typed
            return;
        }
        QTRY_COMPARE(f.dialog()->error(), error);
        QVERIFY(!f.dialog()->busy());
        QCOMPARE(f.h.cloud.count("POST", "/api/auth/login"), email ? 1 : 0);
        // The PIN cool-down is not touched by the password path.
        QCOMPARE(f.h.c.read(pinCoolDownProvider)->failedPinAttempts, 0);
        QVERIFY(!f.h.c.read(pinCoolDownProvider)->pinCoolDownUntil.isValid());
        f.dialog()->cancel();
        QTRY_COMPARE(*gate.answer, std::optional<bool>(false));
    }

    void settingsNotUsablePass()
    {
        Fixture f;
        f.putBlob(Json{{"enabled", true}, {"pinHash", "ab"}, {"allowedKeys", Json::array()}});
        GateRun gate(f);
        QTRY_COMPARE(*gate.answer, std::optional<bool>(true));
        QCOMPARE(f.dialogs().count(), 0);
        QVERIFY(!f.unlocked());
    }

    void pinDialogLoads_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("keypad") << false << "";
        QTest::newRow("keypad with error") << false << "PIN sbagliato.";
        QTest::newRow("password") << true << "Account non riconosciuto: esci e rientra.";
    }
    void pinDialogLoads()
    {
        QFETCH(bool, password);
        QFETCH(QString, error);
        Fixture f;
        QmlLoad qml;
        QvDialogs &dialogs = f.dialogs();
        auto *host = qobject_cast<QQuickItem *>(qml.load("core/QvDialogHost.qml", {{"dialogs", QVariant::fromValue(&dialogs)}}));
        QVERIFY2(host, qPrintable(qml.errorString()));
        f.putBlob(kForeignBlob);
        GateRun gate(f);
        QTRY_VERIFY(f.dialog());
        if (!error.isEmpty() && !password)
            f.type("1111");
        if (password) {
            f.dialog()->forgotPin();
            f.dialog()->submitPassword();
        }
        QTRY_VERIFY(itemNamed(host, "pinDialog"));
        auto *errorText = itemNamed(host, "pinError");
        QTRY_COMPARE(errorText->property("text").toString(), error);
        auto *cancel = itemNamed(host, "pinCancel");
        QMetaObject::invokeMethod(cancel, "clicked");
        QTRY_COMPARE(*gate.answer, std::optional<bool>(false));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void keypadButtonsTypeDigits()
    {
        Fixture f;
        QmlLoad qml;
        QvDialogs &dialogs = f.dialogs();
        auto *host = qobject_cast<QQuickItem *>(qml.load("core/QvDialogHost.qml", {{"dialogs", QVariant::fromValue(&dialogs)}}));
        QVERIFY2(host, qPrintable(qml.errorString()));
        f.putBlob(kForeignBlob);
        GateRun gate(f);
        QTRY_VERIFY(itemNamed(host, "pinKey2"));
        auto *back = itemNamed(host, "pinBackspace");
        QVERIFY(!back->property("enabled").toBool());
        for (const char *key : {"pinKey2", "pinKey5", "pinKey8"})
            QMetaObject::invokeMethod(itemNamed(host, key), "clicked");
        QCOMPARE(itemNamed(host, "pinDots")->property("text").toString(), QString("● ● ●"));
        QVERIFY(back->property("enabled").toBool());
        QMetaObject::invokeMethod(itemNamed(host, "pinKey0"), "clicked");
        QTRY_COMPARE(*gate.answer, std::optional<bool>(true));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TestLock)
#include "tst_lock.moc"
