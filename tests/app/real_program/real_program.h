#pragma once
// The real program as a user runs it, in a desktop of its own: a private home, an X display, a
// session bus with an unlocked gnome-keyring (scripts/private-keyring), and devcloud as its cloud. Nothing of the machine's
// own session leaks in, and nothing is left behind. Header-only: the start-up benchmark uses it.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include <plugin_api.h>
#include <plugin_channels.h>
#include <secure_storage_plugin.h>

#include "await.h"
#include "isolated_env.h"

namespace qv::test {

// One request devcloud received, as its --requests log writes it.
struct SeenRequest {
    QString method, path, query;
    bool authorized = false;
};

namespace real_program_detail {

inline void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Waits for a line matching `pattern` on the process's standard output; the first capture.
inline QString waitForLine(QProcess &process, QByteArray &seen, const QRegularExpression &pattern, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        seen += process.readAllStandardOutput();
        const auto match = pattern.match(QString::fromUtf8(seen));
        if (match.hasMatch())
            return match.captured(1);
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return {};
        process.waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(200, deadline.remainingTime()))));
    }
}

}  // namespace real_program_detail

class PrivateDesktop {
public:
    PrivateDesktop()
    {
        QDir(m_home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~PrivateDesktop()
    {
        real_program_detail::stopProcess(m_keyring);
        real_program_detail::stopProcess(m_display);
    }
    PrivateDesktop(const PrivateDesktop &) = delete;
    PrivateDesktop &operator=(const PrivateDesktop &) = delete;

    const QTemporaryDir &home() const { return m_home; }
    QString runtimeDir() const { return m_home.filePath(QStringLiteral("run")); }
    QString busAddress() const { return m_busAddress; }
    bool hasDisplay() const { return !m_displayName.isEmpty(); }

    // Each start gives an empty text when it worked, otherwise what went wrong.

    // A display of its own (Xvfb picks a free number): typing into the program never reaches
    // another test's window. Without -noreset the server resets when its last client leaves and
    // refuses the next program for that moment.
    QString startDisplay()
    {
        m_display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                 QStringLiteral("0"), QStringLiteral("1400x900x24"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_display.waitForStarted(5000))
            return QStringLiteral("Xvfb does not start: ") + m_display.errorString();
        QByteArray out;
        const QString number = real_program_detail::waitForLine(m_display, out, QRegularExpression(QStringLiteral("^(\\d+)\\n")), 15000);
        if (number.isEmpty())
            return QStringLiteral("Xvfb gave no display number: ") + QString::fromUtf8(m_display.readAllStandardError());
        m_displayName = QLatin1Char(':') + number;
        return {};
    }

    // A session bus with gnome-keyring's "login" keyring unlocked, as scripts/run starts one
    // where no desktop offers a keyring (`script`: scripts/private-keyring). Its keyring lives
    // in the private home, so a second desktop on the same home finds what the first stored.
    QString startKeyring(const QString &script)
    {
        m_keyring.setProcessEnvironment(baseEnvironment());
        m_keyring.start(QStringLiteral("bash"), {script});
        if (!m_keyring.waitForStarted(5000))
            return QStringLiteral("the keyring script does not start: ") + m_keyring.errorString();
        QByteArray out;
        m_busAddress = real_program_detail::waitForLine(
            m_keyring, out, QRegularExpression(QStringLiteral("^DBUS_SESSION_BUS_ADDRESS=([^\\n]+)\\n")), 30000);
        if (m_busAddress.isEmpty())
            return QStringLiteral("no keyring: ") + QString::fromUtf8(out + m_keyring.readAllStandardError());
        return {};
    }
    // Stops the bus and the keyring (the keyring's files stay in the home).
    void stopKeyring()
    {
        real_program_detail::stopProcess(m_keyring);
        m_busAddress.clear();
    }
    // Where the keyring keeps its files.
    QString keyringFolder() const { return m_home.filePath(QStringLiteral("data/quorvel/keyring/keyrings")); }

    // The program's environment: the private home, display and bus, both API endpoints on
    // `apiOrigin`, and no desktop whose own keyring rules would apply.
    QProcessEnvironment environment(const QString &apiOrigin = QStringLiteral("http://127.0.0.1:9")) const
    {
        QProcessEnvironment env = isolatedEnvironment(m_home, apiOrigin);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        if (!m_busAddress.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        if (!m_displayName.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), m_displayName);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.remove(QStringLiteral("XAUTHORITY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        for (const char *name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION"})
            env.remove(QString::fromLatin1(name));
        return env;
    }

    // Points this process's own keyring use (ProgramKeyring) at the private bus; call it before
    // the first use, D-Bus libraries keep the first bus they meet.
    void useBusInThisProcess() const
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    // Runs xdotool on the private display: false when it failed, `out` its output (its errors then).
    bool xdotool(const QStringList &arguments, QString *out = nullptr) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(QStringLiteral("xdotool"), arguments);
        const bool ok = tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        if (out)
            *out = QString::fromUtf8(ok ? tool.readAllStandardOutput() : tool.readAllStandardError()).trimmed();
        return ok;
    }

private:
    QProcessEnvironment baseEnvironment() const
    {
        QProcessEnvironment env = isolatedEnvironment(m_home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        if (!m_busAddress.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        return env;
    }

    QTemporaryDir m_home;
    QProcess m_display, m_keyring;
    QString m_displayName, m_busAddress;
};

// The keyring as the program sees it, through the program's own secure-storage plug-in.
class ProgramKeyring {
public:
    ProgramKeyring() : m_registrar(m_channels, QStringLiteral("secure_storage"))
    {
        quorvel_plugin_secure_storage_register(&m_registrar);
    }
    QString read(const QString &key) { return call(QStringLiteral("read"), {{QStringLiteral("key"), key}}); }
    void write(const QString &key, const QString &value)
    {
        call(QStringLiteral("write"), {{QStringLiteral("key"), key}, {QStringLiteral("value"), value}});
    }
    void remove(const QString &key) { call(QStringLiteral("delete"), {{QStringLiteral("key"), key}}); }
    qv::engine::Channels &channels() { return m_channels; }

private:
    QString call(const QString &method, const QVariantMap &arguments)
    {
        return await(m_channels.call(qv::engine::channel::secureStorage, method, arguments)).toString();
    }

    qv::engine::Channels m_channels;
    QvRegistrar m_registrar;
};

// devcloud on a free loopback port, logging every request it receives.
class DevCloudProcess {
public:
    ~DevCloudProcess() { real_program_detail::stopProcess(m_process); }

    // `token`: a bearer token the demo account is signed in with from the start.
    QString start(const QString &program, const QProcessEnvironment &env, const QString &token = {})
    {
        m_log = m_dir.filePath(QStringLiteral("requests.jsonl"));
        const QString portFile = m_dir.filePath(QStringLiteral("port"));
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"), portFile,
                              QStringLiteral("--requests"), m_log};
        if (!token.isEmpty())
            arguments << QStringLiteral("--token") << token;
        m_process.setProcessEnvironment(env);
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(5000))
            return QStringLiteral("devcloud does not start: ") + m_process.errorString();
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly)) {
                m_port = file.readAll().trimmed().toUShort();
                if (m_port)
                    return {};
            }
            m_process.waitForReadyRead(50);
        }
        return QStringLiteral("devcloud gave no port: ") + QString::fromUtf8(m_process.readAllStandardError());
    }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    QList<SeenRequest> requests() const
    {
        QList<SeenRequest> seen;
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return seen;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.isEmpty())
                continue;
            seen.append({o.value(QStringLiteral("method")).toString(), o.value(QStringLiteral("path")).toString(),
                         o.value(QStringLiteral("query")).toString(), o.value(QStringLiteral("authorized")).toBool()});
        }
        return seen;
    }

    // The code of the last e-mail devcloud "sent" so far (it prints them); empty before one.
    QString lastCode()
    {
        m_output += m_process.readAllStandardOutput();
        return lastCodeIn(m_output);
    }

    // devcloud prints every e-mailed code on its console, also when scripts/run started it.
    static QString lastCodeIn(const QByteArray &console)
    {
        static const QRegularExpression code(QStringLiteral("codice inviato a [^:]+: (\\d{6})"));
        QString last;
        for (auto it = code.globalMatch(QString::fromUtf8(console)); it.hasNext();)
            last = it.next().captured(1);
        return last;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_log;
    QByteArray m_output;
    quint16 m_port = 0;
};

}  // namespace qv::test
