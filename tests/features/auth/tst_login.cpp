// The login screen against the fake cloud: what goes over the wire, the steps, the busy
// flag, the error line, the reviewer rule and the footer's environment switch; then the page
// itself in QML.

#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "core/api_client.h"
#include "core/qv_dialogs.h"
#include "core/qv_snackbar.h"
#include "features/auth/login_page.h"
#include "qml_test.h"
#include "session_harness.h"

using namespace qv;
using namespace qv::test;

namespace {

const QString kNewDevice =
    QStringLiteral("Password giusta! Questo dispositivo è nuovo: conferma con il codice che ti abbiamo inviato via email.");

void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The visible item showing `text`, searched through the item tree (repeated items included).
QQuickItem *itemWithText(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->property("text").toString() == text)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = itemWithText(child, text))
            return found;
    return nullptr;
}

QByteArray bodyOf(const RecordedRequest &r) { return QByteArray::fromStdString(r.json().dump()); }

// A harness with the reviewer address set and both clouds answering the sign-in calls.
struct Login {
    SessionHarness h;
    std::unique_ptr<LoginPageState> state;
    QMap<QString, CloudReply> replies{
        {QStringLiteral("/api/auth/otp/request"), CloudReply::status(204)},
        {QStringLiteral("/api/auth/otp/verify"), CloudReply::json(Json{{"token", "T1"}, {"deviceToken", "D1"}})},
        {QStringLiteral("/api/auth/login"), CloudReply::json(Json{{"token", "T2"}})},
    };

    explicit Login(QString reviewer = QStringLiteral("review@quorvel.it"))
    {
        h.settings.reviewerEmail = reviewer;
        const AppSettings s = h.settings;
        h.c.overrideWith(settingsProvider, [s](state::Ref) { return s; });
        script();
        state = std::make_unique<LoginPageState>(h.c);
        h.clock->set(QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC));
    }

    // From now on `path` answers `reply` on both clouds.
    void answer(const QString &path, const CloudReply &reply)
    {
        replies[path] = reply;
        script();
    }
    void script()
    {
        for (FakeCloud *cloud : {&h.cloud, &h.devCloud}) {
            cloud->clearRoutes();
            for (auto it = replies.cbegin(); it != replies.cend(); ++it)
                cloud->on("POST", it.key(), it.value());
        }
    }

    int requests(const char *path) { return h.cloud.count("POST", path) + h.devCloud.count("POST", path); }
    QvDialogs &dialogs() { return *h.c.read(dialogsProvider); }
    AppEnv env() { return h.c.read(envProvider); }
};

}  // namespace

class TstLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emailTrimmedAndLowerCasedPasswordAsTyped()
    {
        Login l;
        l.state->setEmailText(QStringLiteral("  Anna@Bottega.IT \t"));
        l.state->setPasswordText(QStringLiteral(" pa ss "));
        l.state->go(LoginPageState::Password);
        await(l.state->loginWithPassword());
        QCOMPARE(bodyOf(l.h.cloud.requestsTo("POST", "/api/auth/login").first()),
                 QByteArray(R"({"email":"anna@bottega.it","password":" pa ss "})"));
        QVERIFY(isSignedIn(l.h.sessionState()));

        l.state->go(LoginPageState::Email);
        await(l.state->sendCode());
        QCOMPARE(bodyOf(l.h.cloud.requestsTo("POST", "/api/auth/otp/request").first()),
                 QByteArray(R"({"email":"anna@bottega.it"})"));
    }

    void addressWithoutAtSendsNothing_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("code request") << int(LoginPageState::Email);
        QTest::newRow("password login") << int(LoginPageState::Password);
    }
    void addressWithoutAtSendsNothing()
    {
        QFETCH(int, step);
        Login l;
        l.state->setEmailText(QStringLiteral("anna.bottega.it"));
        l.state->go(LoginPageState::Step(step));
        QSignalSpy changed(l.state.get(), &LoginPageState::changed);
        l.state->mainAction();
        QCOMPARE(l.state->error(), QStringLiteral("Controlla l'indirizzo email"));
        QVERIFY(!l.state->busy());
        QCOMPARE(changed.count(), 1);  // busy was never set
        QCOMPARE(l.h.cloud.requests().size() + l.h.devCloud.requests().size(), 0);
    }

    void codeRequestMovesToTheCodeStep()
    {
        Login l;
        l.state->setEmailText(QStringLiteral("Anna@Bottega.it"));
        l.state->setCodeText(QStringLiteral("999"));
        QCOMPARE(l.state->heading(), QStringLiteral("Entra nel tuo account"));
        QCOMPARE(l.state->mainLabel(), QStringLiteral("Inviami il codice"));
        await(l.state->sendCode());
        QCOMPARE(l.state->step(), LoginPageState::Code);
        QCOMPARE(l.state->subtitle(), QStringLiteral("Codice inviato a anna@bottega.it"));
        QCOMPARE(l.state->codeText(), QString());
        QCOMPARE(l.state->secondaryLabels(), (QStringList{"Invia un nuovo codice", "Cambia email"}));
        QVERIFY(!l.state->showsEmailField());

        // "Cambia email" goes back and keeps what was typed.
        l.state->secondaryAction(1);
        QCOMPARE(l.state->step(), LoginPageState::Email);
        QCOMPARE(l.state->emailText(), QStringLiteral("Anna@Bottega.it"));
    }

    void sixthDigitChecksTheCodeOnce()
    {
        Login l;
        l.state->setEmailText(QStringLiteral("anna@bottega.it"));
        await(l.state->sendCode());
        l.answer("/api/auth/otp/verify", CloudReply::held(CloudReply::json(Json{{"token", "T1"}})));
        l.h.cloud.clearRequests();

        l.state->codeEdited(QStringLiteral("12345"));
        QVERIFY(!l.state->busy());
        l.state->codeEdited(QStringLiteral("123456"));
        QVERIFY(l.state->busy());
        QTRY_COMPARE(l.h.cloud.heldCount(), 1);
        // A retype to six digits while the check runs starts none.
        l.state->codeEdited(QStringLiteral("12345"));
        l.state->codeEdited(QStringLiteral("123457"));
        l.state->mainAction();
        QCOMPARE(l.requests("/api/auth/otp/verify"), 1);
        QCOMPARE(bodyOf(l.h.cloud.requestsTo("POST", "/api/auth/otp/verify").first()),
                 QByteArray(R"({"email":"anna@bottega.it","code":"123456","rememberDevice":true})"));
        l.h.cloud.releaseHeld();
        QTRY_VERIFY(!l.state->busy());
        QVERIFY(isSignedIn(l.h.sessionState()));
        QCOMPARE(l.requests("/api/auth/otp/verify"), 1);

        // More than six characters never reach the field.
        l.state->setCodeText(QStringLiteral("12345678"));
        QCOMPARE(l.state->codeText(), QStringLiteral("123456"));
    }

    void passwordOnNewDeviceAsksForTheCode()
    {
        Login l;
        l.answer("/api/auth/login", CloudReply::json(Json{{"otpRequired", true}}));
        l.state->setEmailText(QStringLiteral("anna@bottega.it"));
        l.state->go(LoginPageState::Password);
        QCOMPARE(l.state->heading(), QStringLiteral("Accedi con la password"));
        QCOMPARE(l.state->subtitle(), QStringLiteral("Per chi ha impostato una password dal proprio account."));
        await(l.state->loginWithPassword());
        QCOMPARE(l.state->step(), LoginPageState::Code);
        QCOMPARE(l.state->subtitle(), kNewDevice);
        QVERIFY(!isSignedIn(l.h.sessionState()));

        // "Invia un nuovo codice" replaces the text with the address.
        l.state->secondaryAction(0);
        QTRY_COMPARE(l.state->subtitle(), QStringLiteral("Codice inviato a anna@bottega.it"));
        QCOMPARE(l.requests("/api/auth/otp/request"), 1);
    }

    void failedRequestShowsItsMessage_data()
    {
        QTest::addColumn<CloudReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("server message") << CloudReply::json(Json{{"message", "Email non registrata"}}, 404)
                                        << QStringLiteral("Email non registrata");
        QTest::newRow("no message") << CloudReply::status(500) << QStringLiteral("Qualcosa è andato storto: riprova tra poco.");
    }
    void failedRequestShowsItsMessage()
    {
        QFETCH(CloudReply, reply);
        QFETCH(QString, error);
        Login l;
        l.answer("/api/auth/otp/request", reply);
        l.state->setEmailText(QStringLiteral("anna@bottega.it"));
        await(l.state->sendCode());
        QCOMPARE(l.state->error(), error);
        QCOMPARE(l.state->step(), LoginPageState::Email);
        QVERIFY(!l.state->busy());
        QCOMPARE(l.state->emailText(), QStringLiteral("anna@bottega.it"));
        // A change of step clears the error line.
        l.state->go(LoginPageState::Password);
        QCOMPARE(l.state->error(), QString());
    }

    // A cloud that takes the request and never answers: the sign-in fails within the client's
    // inactivity bound with the offline wording and the buttons come back.
    void silentCloudEndsInTheOfflineWording_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("code request") << int(LoginPageState::Email);
        QTest::newRow("password") << int(LoginPageState::Password);
    }
    void silentCloudEndsInTheOfflineWording()
    {
        QFETCH(int, step);
        Login l;
        l.h.c.overrideWith(apiClientProvider, [](state::Ref ref) {
            ApiClient::Options options;
            options.inactivityTimeout = std::chrono::milliseconds(400);
            return std::make_shared<ApiClient>(ref.watch(sessionStoreProvider),
                                               AppConfig::baseFor(ref.watch(envProvider), ref.read(settingsProvider)),
                                               ApiClient::OnUnauthorized{}, options);
        });
        l.answer("/api/auth/otp/request", CloudReply::held(CloudReply::status(204)));
        l.answer("/api/auth/login", CloudReply::held(CloudReply::json(Json{{"token", "T2"}})));
        l.state->setEmailText(QStringLiteral("anna@bottega.it"));
        l.state->setPasswordText(QStringLiteral("segreta"));
        l.state->go(LoginPageState::Step(step));
        QElapsedTimer t;
        t.start();
        l.state->mainAction();
        QVERIFY(!l.state->actionsEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(l.state->actionsEnabled(), 5000);
        QVERIFY2(t.elapsed() >= 350, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(l.requests(step == LoginPageState::Email ? "/api/auth/otp/request" : "/api/auth/login"), 1);
        QCOMPARE(l.state->error(), QStringLiteral("Sembra che tu sia offline: controlla la connessione."));
        QCOMPARE(int(l.state->step()), step);
        QVERIFY(!l.state->busy());
        l.h.cloud.releaseHeld();
    }

    void enterDoesNotStartASecondRequest()
    {
        Login l;
        l.answer("/api/auth/login", CloudReply::held(CloudReply::json(Json{{"token", "T2"}})));
        l.answer("/api/auth/otp/request", CloudReply::held(CloudReply::status(204)));
        l.state->setEmailText(QStringLiteral("anna@bottega.it"));
        l.state->setPasswordText(QStringLiteral("segreta"));
        l.state->emailEntered();  // e-mail step only
        QTRY_COMPARE(l.h.cloud.heldCount(), 1);
        l.state->emailEntered();
        l.state->emailEntered();
        l.h.cloud.releaseHeld();
        QTRY_VERIFY(!l.state->busy());
        QCOMPARE(l.requests("/api/auth/otp/request"), 1);
        l.state->go(LoginPageState::Password);
        l.state->emailEntered();  // does nothing in the password step
        l.state->passwordEntered();
        QTRY_COMPARE(l.h.cloud.heldCount(), 1);
        l.state->passwordEntered();
        l.state->passwordEntered();
        l.state->mainAction();
        l.h.cloud.releaseHeld();
        QTRY_VERIFY(!l.state->busy());
        QCOMPARE(l.requests("/api/auth/login"), 1);
        QCOMPARE(l.requests("/api/auth/otp/request"), 1);
    }

    void answersAfterTheScreenClosedChangeNothing()
    {
        Login l;
        l.answer("/api/auth/otp/request", CloudReply::held(CloudReply::status(204)));
        l.state->setEmailText(QStringLiteral("anna@bottega.it"));
        l.state->mainAction();
        QTRY_COMPARE(l.h.cloud.heldCount(), 1);
        l.state->pageClosed();
        l.h.cloud.releaseHeld();
        QTRY_COMPARE(l.h.cloud.heldCount(), 0);
        QTest::qWait(20);
        QCOMPARE(l.state->step(), LoginPageState::Email);
        // Deleting the state while a request runs is safe too.
        l.answer("/api/auth/otp/request", CloudReply::held(CloudReply::status(204)));
        auto other = std::make_unique<LoginPageState>(l.h.c);
        other->setEmailText(QStringLiteral("anna@bottega.it"));
        other->mainAction();
        QTRY_COMPARE(l.h.cloud.heldCount(), 1);
        other.reset();
        l.h.cloud.releaseHeld();
        QTRY_COMPARE(l.h.cloud.heldCount(), 0);
    }

    void footerTapsSwitchTheEnvironment_data()
    {
        QTest::addColumn<QList<int>>("gapsMs");  // before each tap after the first
        QTest::addColumn<int>("switches");
        const auto even = [](int taps, int gap) { return QList<int>(taps - 1, gap); };
        QTest::newRow("ten quick taps") << even(10, 300) << 1;
        QTest::newRow("exactly two seconds apart") << even(10, 2000) << 1;
        QTest::newRow("just over two seconds") << even(10, 2001) << 0;
        QTest::newRow("nine taps") << even(9, 100) << 0;
        QList<int> pause = even(9, 100);
        pause.append(2500);  // the tenth after a pause starts the count again
        QTest::newRow("pause before the tenth") << pause << 0;
        pause.append(even(10, 100));  // then nine more make ten from that tap
        QTest::newRow("pause, then nine more") << pause << 1;
        QTest::newRow("twenty taps") << even(20, 100) << 2;
    }
    void footerTapsSwitchTheEnvironment()
    {
        QFETCH(QList<int>, gapsMs);
        QFETCH(int, switches);
        Login l;
        QCOMPARE(l.state->footerText(), QStringLiteral("Quorvel 2025"));
        QCOMPARE(l.state->footerColor(), QColor(0xFF57607E));
        int opened = 0;
        QObject::connect(&l.dialogs(), &QvDialogs::requestsChanged, [&] {
            if (l.dialogs().count() > 0) {
                ++opened;
                l.dialogs().top()->finish(true);
            }
        });
        await(l.state->onFooterTap());
        for (int gap : gapsMs) {
            l.h.clock->advanceMs(gap);
            await(l.state->onFooterTap());
        }
        QCOMPARE(opened, switches);
        QCOMPARE(l.env(), switches % 2 ? AppEnv::dev : AppEnv::prod);
    }

    void switchDialogAndDevFooter()
    {
        Login l;
        QSignalSpy footer(l.state.get(), &LoginPageState::footerChanged);
        for (int i = 0; i < 9; ++i)
            await(l.state->onFooterTap());
        auto last = l.state->onFooterTap();
        QTRY_COMPARE(l.dialogs().count(), 1);
        QvDialogRequest *dialog = l.dialogs().top();
        QCOMPARE(dialog->props().value("title").toString(), QStringLiteral("Ambiente cambiato"));
        QCOMPARE(dialog->props().value("text").toString(),
                 QStringLiteral("Ora l'app usa l'ambiente di ") + AppConfig::labelFor(AppEnv::dev, l.h.settings) + ".");
        QCOMPARE(dialog->props().value("buttons").toList().first().toMap().value("label").toString(), QStringLiteral("Ok"));
        QVERIFY(footer.count() >= 1);
        QCOMPARE(l.state->footerText(), QStringLiteral("Quorvel 2025 · ambiente di sviluppo"));
        QCOMPARE(l.state->footerColor(), QColor(0xFFC93A32));
        QCOMPARE(l.state->footerWeight(), 700);
        dialog->finish(true);
        await(std::move(last));
        QCOMPARE(l.h.secure().value("zr_env"), QStringLiteral("dev"));
    }

    void reviewerGoesToDevelopmentOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reviewer");
        QTest::newRow("reviewer, typed loosely") << QStringLiteral("  Review@Quorvel.IT ") << true;
        QTest::newRow("someone else") << QStringLiteral("anna@bottega.it") << false;
    }
    void reviewerGoesToDevelopmentOnly()
    {
        QFETCH(QString, typed);
        QFETCH(bool, reviewer);
        Login l;
        l.state->setEmailText(typed);
        await(l.state->sendCode());
        FakeCloud &used = reviewer ? l.h.devCloud : l.h.cloud;
        FakeCloud &unused = reviewer ? l.h.cloud : l.h.devCloud;
        QCOMPARE(used.count("POST", "/api/auth/otp/request"), 1);
        QCOMPARE(unused.requests().size(), 0);
        QCOMPARE(l.env(), reviewer ? AppEnv::dev : AppEnv::prod);

        // Password login too; already in development it writes nothing more.
        l.h.channels->calls.clear();
        l.state->go(LoginPageState::Password);
        await(l.state->loginWithPassword());
        QCOMPARE(used.count("POST", "/api/auth/login"), 1);
        QCOMPARE(unused.requests().size(), 0);
        for (const auto &call : l.h.channels->callsTo(engine::channel::secureStorage))
            QVERIFY(call.arguments.toMap().value("key").toString() != QLatin1String("zr_env"));
    }

    // ---- the page --------------------------------------------------------------------------

    void pageLoadsCleanInEveryStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("error");
        QTest::newRow("e-mail") << int(LoginPageState::Email) << QString();
        QTest::newRow("code") << int(LoginPageState::Code) << QString();
        QTest::newRow("password with error") << int(LoginPageState::Password) << QStringLiteral("x");
    }
    void pageLoadsCleanInEveryStep()
    {
        QFETCH(int, step);
        QFETCH(QString, error);
        Login l;
        l.state->setEmailText(error.isEmpty() ? QStringLiteral("anna@bottega.it") : QStringLiteral("anna"));
        l.state->go(LoginPageState::Step(step));
        if (!error.isEmpty())
            l.state->mainAction();
        QmlLoad qml;
        QObject *page = qml.load("features/auth/LoginPage.qml", {{"pageState", QVariant::fromValue(l.state.get())}});
        QVERIFY2(page, qPrintable(qml.errorString()));
        qml.window()->grabWindow();
        auto *field = page->findChild<QQuickItem *>(step == LoginPageState::Code ? "codeField" : "emailField");
        QVERIFY(field && field->isVisible());
        QCOMPARE(page->findChild<QQuickItem *>("passwordField")->isVisible(), step == LoginPageState::Password);
        QCOMPARE(page->findChild<QQuickItem *>("errorLine")->isVisible(), !error.isEmpty());
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // The button pressed for a new code takes the focus; the field must get it back, or the
    // digits typed next go nowhere.
    void newCodeGivesTheFocusBackToTheCodeField()
    {
        Login l;
        l.state->setEmailText(QStringLiteral("anna@bottega.it"));
        await(l.state->sendCode());
        QmlLoad qml;
        QObject *page = qml.load("features/auth/LoginPage.qml", {{"pageState", QVariant::fromValue(l.state.get())}});
        QVERIFY2(page, qPrintable(qml.errorString()));
        QQuickWindow *window = qml.window();
        auto *code = page->findChild<QQuickItem *>("codeField");
        QTRY_VERIFY(code->hasActiveFocus());

        QQuickItem *again = itemWithText(qobject_cast<QQuickItem *>(page), QStringLiteral("Invia un nuovo codice"));
        QVERIFY(again);
        QTest::mouseClick(window, Qt::LeftButton, {},
                          again->mapToScene(QPointF(again->width() / 2, again->height() / 2)).toPoint());
        QTRY_COMPARE(l.requests("/api/auth/otp/request"), 2);
        QTRY_VERIFY(l.state->actionsEnabled());
        QTRY_VERIFY(code->hasActiveFocus());
        typeText(window, QStringLiteral("123"));
        QCOMPARE(l.state->codeText(), QStringLiteral("123"));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    void pageDrivesTheState()
    {
        Login l;
        QmlLoad qml;
        QObject *page = qml.load("features/auth/LoginPage.qml", {{"pageState", QVariant::fromValue(l.state.get())}});
        QVERIFY2(page, qPrintable(qml.errorString()));
        QQuickWindow *window = qml.window();

        // Typing and Enter in the e-mail field sends the code.
        auto *email = page->findChild<QQuickItem *>("emailField");
        email->forceActiveFocus();
        typeText(window, QStringLiteral("Anna@Bottega.it"));
        QCOMPARE(l.state->emailText(), QStringLiteral("Anna@Bottega.it"));
        l.answer("/api/auth/otp/request", CloudReply::held(CloudReply::status(204)));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(l.h.cloud.heldCount(), 1);
        // While it runs the buttons are off and Enter sends nothing more.
        QVERIFY(!page->findChild<QQuickItem *>("mainButton")->isEnabled());
        QTest::keyClick(window, Qt::Key_Return);
        l.h.cloud.releaseHeld();
        QTRY_COMPARE(l.state->step(), LoginPageState::Code);
        QCOMPARE(l.requests("/api/auth/otp/request"), 1);
        QVERIFY(page->findChild<QQuickItem *>("mainButton")->isEnabled());

        // The code field has the focus; the sixth digit signs in.
        auto *code = page->findChild<QQuickItem *>("codeField");
        QTRY_VERIFY(code->hasActiveFocus());
        typeText(window, QStringLiteral("1234567"));
        QCOMPARE(code->property("text").toString(), QStringLiteral("123456"));
        QTRY_VERIFY(isSignedIn(l.h.sessionState()));
        QCOMPARE(l.requests("/api/auth/otp/verify"), 1);

        // Ten clicks on the footer open the dialog.
        auto *footer = page->findChild<QQuickItem *>("footer");
        const QPoint p = footer->mapToScene(QPointF(20, footer->height() / 2)).toPoint();
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(window, Qt::LeftButton, {}, p);
        QTRY_COMPARE(l.dialogs().count(), 1);
        l.dialogs().top()->finish(true);
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }

    // The page as the app shows it, on the root navigator, driven from the keyboard.
    void keyboard_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("focused");  // the control the keyboard is on, "" as the page opened
        QTest::addColumn<int>("key");          // 0: none
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");  // the control with the focus afterwards, "" unchecked
        QTest::addColumn<bool>("ring");
        QTest::addColumn<int>("stepAfter");
        QTest::addColumn<int>("codeRequests");
        const int email = LoginPageState::Email, password = LoginPageState::Password;
        QTest::newRow("the e-mail step opens in its field") << email << "" << 0 << 0 << "emailField" << false << email << 0;
        QTest::newRow("the password step opens in the e-mail field")
            << password << "" << 0 << 0 << "emailField" << false << password << 0;
        QTest::newRow("Tab from the e-mail field: the main button, ringed")
            << email << "emailField" << int(Qt::Key_Tab) << 0 << "mainButton" << true << email << 0;
        QTest::newRow("Return on the main button sends the code")
            << email << "mainButton" << int(Qt::Key_Return) << 0 << "" << false << int(LoginPageState::Code) << 1;
        QTest::newRow("Enter on the password link")
            << email << "secondary0" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "" << false << password << 0;
    }
    void keyboard()
    {
        QFETCH(int, step);
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        QFETCH(bool, ring);
        QFETCH(int, stepAfter);
        QFETCH(int, codeRequests);
        Login l;
        l.state->setEmailText(QStringLiteral("anna@bottega.it"));
        l.state->go(LoginPageState::Step(step));
        QmlLoad qml(QmlLoad::Warnings::Fail, {1280, 720});
        QObject *rootPage = qml.load("RootPage.qml",
                                     {{"dialogs", QVariant::fromValue(&l.dialogs())},
                                      {"snackbar", QVariant::fromValue(l.h.c.read(snackbarProvider).get())}});
        QVERIFY2(rootPage, qPrintable(qml.errorString()));
        auto *root = qobject_cast<QQuickItem *>(rootPage);
        const QVariantMap props{{"pageState", QVariant::fromValue(l.state.get())}, {"animated", false}};
        QMetaObject::invokeMethod(rootPage, "pushPage", Q_ARG(QVariant, moduleUrl("features/auth/LoginPage.qml")),
                                  Q_ARG(QVariant, props));
        QQuickItem *stack = itemNamed(root, QStringLiteral("rootStack"));
        QTRY_COMPARE(stack->property("depth").toInt(), 1);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QQuickWindow *window = qml.window();
        if (!focused.isEmpty()) {
            QQuickItem *control = itemNamed(root, focused);
            QVERIFY2(control, qPrintable(focused));
            control->forceActiveFocus(Qt::TabFocusReason);  // where Tab brought the keyboard
        }
        if (key)
            QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(int(l.state->step()), stepAfter);
        QTRY_COMPARE(l.requests("/api/auth/otp/request"), codeRequests);
        if (!focus.isEmpty())
            QVERIFY2(focusReaches(root, focus, ring), qPrintable(focus));
        QVERIFY2(qml.clean(), qPrintable(qml.errorString()));
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
