// The real program against devcloud, with a real keyring on a private session bus: a stored
// session reaches the shell without signing in, and a sign-in made on the screen survives a
// restart without leaving the token readable anywhere in the home folder.
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>

#include "await.h"
#include "real_program.h"

using namespace qv::test;

namespace {

const QString kEmail = QStringLiteral("demo@quorvel.it");
const QString kSite = QStringLiteral("demo-ristorante");
const QStringList kSessionKeys{QStringLiteral("zr_token"),       QStringLiteral("zr_token_issued_at"), QStringLiteral("zr_email"),
                               QStringLiteral("zr_name"),        QStringLiteral("zr_selected_site"),   QStringLiteral("zr_env"),
                               QStringLiteral("zr_device_token")};

// Notes a read's answer (an empty text for a failure) once it comes.
QCoro::Task<void> noteAnswer(QCoro::Task<QVariant> call, std::shared_ptr<QStringList> answers)
{
    QString text;
    try {
        text = (co_await std::move(call)).toString();
    } catch (...) {}
    answers->append(text);
}

QString describe(const QList<SeenRequest> &requests)
{
    QStringList lines;
    for (const SeenRequest &r : requests)
        lines << r.method + QLatin1Char(' ') + r.path + (r.authorized ? QStringLiteral(" (autorizzata)") : QString());
    return lines.join(QLatin1Char('\n'));
}

bool asked(const DevCloudProcess &cloud, const QString &path)
{
    const QList<SeenRequest> requests = cloud.requests();
    return std::any_of(requests.begin(), requests.end(), [&path](const SeenRequest &r) { return r.path == path; });
}

bool isAuth(const SeenRequest &r) { return r.path.startsWith(QLatin1String("/api/auth/")); }
// Pictures the pages load by address (a room's plan, a dish's photo) are public: no token goes.
bool isPublic(const SeenRequest &r) { return r.path.startsWith(QLatin1String("/api/public/")); }

// What the program asks on its way to the demo restaurant's shell, each with a valid token:
// the sites (the gate), the restaurant's contact requests (the dashboard's unread count) and
// the restaurant's synchronisation (the shell brings its site up to date on showing).
bool reachedTheShell(const QList<SeenRequest> &requests)
{
    const QString site = QStringLiteral("/api/me/sites/") + kSite;
    bool sites = false, contacts = false, sync = false;
    for (const SeenRequest &r : requests) {
        if (!r.authorized || r.method != QLatin1String("GET"))
            continue;
        sites |= r.path == QLatin1String("/api/me/sites");
        contacts |= sites && r.path == site + QStringLiteral("/contacts");
        sync |= sites && r.path == site + QStringLiteral("/sync");
    }
    return sites && contacts && sync;
}

// Files under `folder` holding `secret` as it is.
QStringList filesHolding(const QString &folder, const QByteArray &secret)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            found << it.filePath();
    }
    return found;
}

// What the keyring on the session bus `bus` holds for `key`, read from another process (this
// one is bound to its own bus); nothing when that keyring did not answer.
std::optional<QString> readKeyring(const QString &bus, const QString &key)
{
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    reader.setProcessEnvironment(env);
    reader.start(QStringLiteral(QV_READ_KEYRING), {key});
    if (!reader.waitForFinished(30000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

// The items the sign-in types into or picks, as the frame probe names them once on screen.
const QString kWatched = QStringLiteral("emailField,codeField,sitePicker");

// The frame probe preloaded into the program `env` starts, saying on its console when each
// watched item is first on screen: keys sent before the item is there land elsewhere (a Tab
// sent while the login page is still coming takes the focus past the e-mail field for good).
void watchWithTheProbe(QProcessEnvironment &env)
{
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_FRAME_PROBE));
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                                                   QStringLiteral("verify_asan_link_order=0"));
    env.insert(QStringLiteral("QV_PROBE_WATCH"), kWatched);
}

// Whether the probe in `console` said `item` was on screen.
bool probeSaw(const QString &console, const QString &item) { return console.contains(QStringLiteral("sonda: visibile ") + item); }

// A client for scripts/run to start (QUORVEL_CLIENT): the program with the frame probe
// preloaded and `exports` (shell lines) set; its path, empty when it could not be written.
QString probedClient(const QString &path, const QByteArray &exports)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\nexport LD_PRELOAD='" QV_FRAME_PROBE "'\n"
                 "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n" +
                 exports + "exec '" QV_HOST_PROGRAM "' \"$@\"\n");
    script.close();
    return script.setPermissions(script.permissions() | QFileDevice::ExeOwner) ? path : QString();
}

// scripts/run as a developer starts it, with its console kept.
class ScriptRun {
public:
    ScriptRun(const QProcessEnvironment &env, const QString &folder)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setWorkingDirectory(folder);
        m_process.start(QStringLiteral("bash"), {QStringLiteral(QV_SOURCE_DIR "/scripts/run")});
    }
    ~ScriptRun() { real_program_detail::stopProcess(m_process); }
    bool started() { return m_process.waitForStarted(5000); }
    QByteArray console()
    {
        m_console += m_process.readAll();
        return m_console;
    }
    QString output() { return QString::fromUtf8(console()); }
    // The bus of the keyring the script started for the client, once it says so.
    QString privateBus()
    {
        static const QRegularExpression line(QStringLiteral("ne avvio uno privato per questa esecuzione \\(bus ([^\\s)]+)\\)"));
        return line.match(output()).captured(1);
    }
    // Stops the client; the script then ends, and stops what it started.
    void stopClient()
    {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(m_process.processId()));
        if (!children.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray &pid : children.readAll().split(' ')) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid)));
            if (!pid.isEmpty() && comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "quorvel")
                ::kill(pid_t(pid.toLongLong()), SIGTERM);
        }
    }
    // Under the sanitizers on a loaded machine the client alone takes half a minute to be gone.
    bool finished()
    {
        const bool done = m_process.waitForFinished(90000);
        console();
        return done;
    }
    int exitCode() const { return m_process.exitCode(); }

private:
    QProcess m_process;
    QByteArray m_console;
};

class Program {
public:
    ~Program() { stop(); }
    void start(QProcessEnvironment env)
    {
        watchWithTheProbe(env);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setWorkingDirectory(env.value(QStringLiteral("HOME")));
        m_process.start(QStringLiteral(QV_HOST_PROGRAM), {});
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    QString output()
    {
        m_output += m_process.readAll();
        return QString::fromUtf8(m_output);
    }
    void stop() { real_program_detail::stopProcess(m_process); }

private:
    QProcess m_process;
    QByteArray m_output;
};

}  // namespace

class TestRealProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_desktop.home().isValid(), "no temporary home");
        const QString display = m_desktop.startDisplay();
        QVERIFY2(display.isEmpty(), qPrintable(display));
        const QString keyring = m_desktop.startKeyring(QStringLiteral(QV_SOURCE_DIR "/scripts/private-keyring"));
        if (!keyring.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no keyring to test with: ") + keyring));
        // This process reads and clears the same keyring through the program's own plug-in.
        m_desktop.useBusInThisProcess();
        m_keyring = std::make_unique<ProgramKeyring>();
    }

    void init()
    {
        for (const QString &key : kSessionKeys)
            m_keyring->remove(key);
    }

    // The program reads its session while its interface thread is busy making and drawing its
    // first pages: the keyring's answers must not each wait for that thread before the next
    // read goes out.
    void keyringAnswersWhileTheInterfaceThreadIsBusy()
    {
        for (const QString &key : kSessionKeys)
            m_keyring->write(key, QStringLiteral("valore di ") + key);
        auto answers = std::make_shared<QStringList>();
        for (const QString &key : kSessionKeys)
            noteAnswer(m_keyring->channels().call(qv::engine::channel::secureStorage, QStringLiteral("read"),
                                                  QVariantMap{{QStringLiteral("key"), key}}),
                       answers);
        // Busy spells with one turn of the event loop after each: at least one spell per read
        // if the reads wait for this thread. The spells are long enough that a slow keyring
        // daemon on a loaded machine still answers all reads in fewer spells than that.
        int spells = 0;
        while (answers->size() < kSessionKeys.size() && spells < 40) {
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 150) {
            }
            QCoreApplication::processEvents();
            ++spells;
        }
        QStringList expected;
        for (const QString &key : kSessionKeys)
            expected << QStringLiteral("valore di ") + key;
        QStringList got = *answers;
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
        QVERIFY2(spells < kSessionKeys.size(),
                 qPrintable(QString::number(spells) + QStringLiteral(" busy spells for ") +
                            QString::number(kSessionKeys.size()) + QStringLiteral(" reads")));
    }

    void storedSessionReachesTheShell()
    {
        const QString token = QStringLiteral("demo-salvato-") + QString::number(QRandomGenerator::system()->generate64(), 16);
        m_keyring->write(QStringLiteral("zr_token"), token);
        m_keyring->write(QStringLiteral("zr_email"), kEmail);
        m_keyring->write(QStringLiteral("zr_selected_site"), kSite);
        DevCloudProcess cloud;
        const QString started = cloud.start(QStringLiteral(QV_DEVCLOUD), m_desktop.environment(), token);
        QVERIFY2(started.isEmpty(), qPrintable(started));

        Program program;
        program.start(m_desktop.environment(cloud.origin()));
        QTRY_VERIFY2_WITH_TIMEOUT(reachedTheShell(cloud.requests()),
                                  qPrintable(describe(cloud.requests()) + QLatin1Char('\n') + program.output()), 30000);
        const QList<SeenRequest> requests = cloud.requests();
        QCOMPARE(requests.first().path, QStringLiteral("/api/config/app"));
        for (const SeenRequest &r : requests) {
            QVERIFY2(!isAuth(r) && (r.authorized || isPublic(r)), qPrintable(describe(requests)));
            QVERIFY2(!r.path.contains(QLatin1String("demo-parrucchiere")), qPrintable(describe(requests)));
        }
        QVERIFY2(program.running(), qPrintable(program.output()));
    }

    // Signed in on the login screen, stopped, started again: back in the shell without a sign-in.
    void signInSurvivesARestart()
    {
        DevCloudProcess cloud;
        const QString started = cloud.start(QStringLiteral(QV_DEVCLOUD), m_desktop.environment());
        QVERIFY2(started.isEmpty(), qPrintable(started));

        Program first;
        first.start(m_desktop.environment(cloud.origin()));
        signIn(cloud, first);
        if (QTest::currentTestFailed())
            return;
        // Two demo sites and no choice yet: the picker, where the restaurant comes first.
        pickTheFirstSite(
            m_desktop, [&first](const QString &item) { return probeSaw(first.output(), item); },
            [this] { return !m_keyring->read(QStringLiteral("zr_selected_site")).isEmpty(); },
            [&cloud, &first] { return describe(cloud.requests()) + QLatin1Char('\n') + first.output(); });
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(reachedTheShell(cloud.requests()), qPrintable(describe(cloud.requests()) + first.output()),
                                  30000);
        // The session went to the keyring, not to memory.
        QString token;
        QTRY_VERIFY2_WITH_TIMEOUT(!(token = m_keyring->read(QStringLiteral("zr_token"))).isEmpty(),
                                  qPrintable(describe(cloud.requests()) + first.output()), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_keyring->read(QStringLiteral("zr_device_token")).isEmpty(), 10000);
        const QString device = m_keyring->read(QStringLiteral("zr_device_token"));
        QCOMPARE(m_keyring->read(QStringLiteral("zr_selected_site")), kSite);
        QVERIFY2(!first.output().contains(QStringLiteral("la sessione resta in memoria")), qPrintable(first.output()));
        first.stop();

        const int before = int(cloud.requests().size());
        Program second;
        second.start(m_desktop.environment(cloud.origin()));
        QTRY_VERIFY2_WITH_TIMEOUT(reachedTheShell(cloud.requests().mid(before)),
                                  qPrintable(describe(cloud.requests().mid(before)) + second.output()), 30000);
        for (const SeenRequest &r : cloud.requests().mid(before))
            QVERIFY2(!isAuth(r) && (r.authorized || isPublic(r)), qPrintable(describe(cloud.requests().mid(before))));
        second.stop();

        // Only the keyring holds the secrets, and it keeps them encrypted on disk.
        QVERIFY(QFile::exists(m_desktop.keyringFolder() + QStringLiteral("/login.keyring")));
        QCOMPARE(filesHolding(m_desktop.home().path(), token.toUtf8()), QStringList());
        QCOMPARE(filesHolding(m_desktop.home().path(), device.toUtf8()), QStringList());
    }

    // The developer's way in on a machine whose session offers no keyring: scripts/run starts
    // devcloud, the client and a keyring of its own, and the demo account signs in with the
    // code on the console. Started again with the cloud out of reach, the client opens the last
    // shell with no sign-in, from the session the script's keyring kept between the two runs.
    void scriptsRunKeepsTheSessionWithoutADesktopKeyring()
    {
        PrivateDesktop bare;  // a display and a home; its session bus has no keyring
        const QString display = bare.startDisplay();
        QVERIFY2(display.isEmpty(), qPrintable(display));
        QProcessEnvironment env = bare.environment();
        env.remove(QStringLiteral("QUORVEL_API_PROD"));
        env.remove(QStringLiteral("QUORVEL_API_DEV"));
        env.insert(QStringLiteral("QUORVEL_DEVCLOUD_PORT"), QStringLiteral("0"));
        env.insert(QStringLiteral("QUORVEL_BUILD_DIR"), QStringLiteral(QV_BUILD_DIR));
        env.insert(QStringLiteral("QUORVEL_NO_BUILD"), QStringLiteral("1"));

        // The script's client, watched by the frame probe (the script itself and what it starts
        // run without it).
        const QString watchedClient = probedClient(bare.home().filePath(QStringLiteral("client-watched.sh")),
                                                   "export QV_PROBE_WATCH='" + kWatched.toUtf8() + "'\n");
        QVERIFY(!watchedClient.isEmpty());
        env.insert(QStringLiteral("QUORVEL_CLIENT"), watchedClient);
        ScriptRun first(env, bare.home().path());
        QVERIFY(first.started());
        QString bus;
        QTRY_VERIFY2_WITH_TIMEOUT(!(bus = first.privateBus()).isEmpty(), qPrintable(first.output()), 30000);
        const auto stored = [&bus](const char *key) { return readKeyring(bus, QString::fromLatin1(key)).value_or(QString()); };
        const auto log = [&first] { return first.output(); };
        const auto seen = [&first](const QString &item) { return probeSaw(first.output(), item); };
        signIn(
            bare, seen, [&first] { return DevCloudProcess::lastCodeIn(first.console()); },
            [&stored] { return !stored("zr_token").isEmpty(); }, log);
        if (!QTest::currentTestFailed())
            pickTheFirstSite(
                bare, seen, [&stored] { return !stored("zr_selected_site").isEmpty(); }, log);
        const bool signedIn = !QTest::currentTestFailed();
        const QString site = stored("zr_selected_site");
        first.stopClient();
        QVERIFY2(first.finished(), qPrintable(first.output()));
        QVERIFY(signedIn);
        QCOMPARE(site, kSite);
        QVERIFY2(!first.output().contains(QStringLiteral("la sessione resta in memoria")), qPrintable(first.output()));
        QVERIFY2(!readKeyring(bus, QStringLiteral("zr_token")), "the script's keyring outlived it");

        // Again, with the cloud out of reach. The client runs with the frame probe, which says
        // when the shell is on screen and then closes it.
        const QString client = probedClient(bare.home().filePath(QStringLiteral("client-with-probe.sh")),
                                            // This client ends by itself, so the sanitizer build's leak
                                            // check runs at its exit; its fast unwinding cuts the
                                            // by-design frames the suppressions name, and full unwinding
                                            // makes the client too slow to show its page. The host test
                                            // checks the real program's leaks with full unwinding.
                                            "export LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0\"\n");
        QVERIFY(!client.isEmpty());
        env.insert(QStringLiteral("QUORVEL_API_PROD"), QStringLiteral("http://127.0.0.1:9"));
        env.insert(QStringLiteral("QUORVEL_API_DEV"), QStringLiteral("http://127.0.0.1:9"));
        env.insert(QStringLiteral("QUORVEL_CLIENT"), client);
        env.insert(QStringLiteral("QV_PROBE_ROUTE"), QStringLiteral("/"));
        env.insert(QStringLiteral("QV_PROBE_ITEM"), QStringLiteral("homeShell"));
        ScriptRun second(env, bare.home().path());
        QVERIFY(second.started());
        QTRY_VERIFY2_WITH_TIMEOUT(second.output().contains(QStringLiteral("sonda: pagina")), qPrintable(second.output()), 60000);
        QVERIFY2(second.finished(), qPrintable(second.output()));
        QVERIFY2(second.exitCode() == 0, qPrintable(second.output()));
        const QString console = second.output();
        QVERIFY2(!second.privateBus().isEmpty(), qPrintable(console));
        QVERIFY2(!console.contains(QStringLiteral("cloud di prova")), qPrintable(console));
        QVERIFY2(!console.contains(QStringLiteral("la sessione resta in memoria")), qPrintable(console));
    }

private:
    // The e-mail and the e-mailed code typed as a user types them, each once its field is on
    // screen (`seen`, from the frame probe) and so has the focus the page gives it.
    // `code`: the last code sent, empty before one; `checked`: whether the cloud checked it.
    static void signIn(const PrivateDesktop &desktop, const std::function<bool(const QString &)> &seen,
                       const std::function<QString()> &code, const std::function<bool()> &checked,
                       const std::function<QString()> &log)
    {
        QVERIFY2(QTest::qWaitFor([&seen] { return seen(QStringLiteral("emailField")); }, 60000), qPrintable(log()));
        QVERIFY2(!focusTheWindow(desktop).isEmpty(), qPrintable(log()));
        QVERIFY(desktop.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), kEmail}));
        QVERIFY(desktop.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(QTest::qWaitFor([&code] { return !code().isEmpty(); }, 30000), qPrintable(log()));
        const QString sent = code();
        // The code field comes with the cloud's answer and takes the focus as it shows.
        QVERIFY2(QTest::qWaitFor([&seen] { return seen(QStringLiteral("codeField")); }, 30000), qPrintable(log()));
        QVERIFY(desktop.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), sent}));
        QVERIFY2(QTest::qWaitFor(checked, 30000), qPrintable(log()));
    }

    // The program's window, looked up and given the focus; empty when there is none.
    static QString focusTheWindow(const PrivateDesktop &desktop)
    {
        QString window;
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (desktop.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QStringLiteral("^quorvel$")},
                                &window)) {
                window = window.section(QLatin1Char('\n'), -1);
                if (desktop.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}))
                    return window;
            }
            QTest::qWait(100);
        }
        return {};
    }

    // The site picker's first card, from the keyboard, once the picker is on screen; done once
    // the choice is stored.
    static void pickTheFirstSite(const PrivateDesktop &desktop, const std::function<bool(const QString &)> &seen,
                                 const std::function<bool()> &chosen, const std::function<QString()> &log)
    {
        QVERIFY2(QTest::qWaitFor([&seen] { return seen(QStringLiteral("sitePicker")); }, 30000), qPrintable(log()));
        QVERIFY(desktop.xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("space")}));
        QVERIFY2(QTest::qWaitFor(chosen, 30000), qPrintable(log()));
    }

    void signIn(DevCloudProcess &cloud, Program &program)
    {
        signIn(
            m_desktop, [&program](const QString &item) { return probeSaw(program.output(), item); },
            [&cloud] { return cloud.lastCode(); },
            [&cloud] { return asked(cloud, QStringLiteral("/api/auth/otp/verify")); },
            [&cloud, &program] { return describe(cloud.requests()) + QLatin1Char('\n') + program.output(); });
    }

    PrivateDesktop m_desktop;
    std::unique_ptr<ProgramKeyring> m_keyring;
};

QTEST_GUILESS_MAIN(TestRealProgram)
#include "tst_real_program.moc"
