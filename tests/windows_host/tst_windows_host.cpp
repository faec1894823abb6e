// The Windows program run under Wine against recording stand-ins of the engine, plug-in and
// window-manager libraries: what it hands the engine, in which order, how it places and themes
// its window, its exit codes, and the resources built into it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

#include "pe_resources.h"

namespace {

const QString kThemeKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");

struct Run {
    bool finished = false;
    int exitCode = -1;
    QStringList log;
    QString err;
};

// The lines that are calls into the engine or a plug-in's registration, without the window
// messages offered to the engine (checked on their own).
QStringList calls(const QStringList &log)
{
    QStringList out;
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("qv_view_controller_handle_top_level_window_message")))
            continue;
        if (line.startsWith(QLatin1String("qv_")) || line.startsWith(QLatin1String("plugin ")) ||
            line.startsWith(QLatin1String("after first frame")))
            out.append(line);
    }
    return out;
}

int indexOf(const QStringList &log, const QString &prefix, int from = 0)
{
    for (int i = from; i < log.size(); ++i)
        if (log.at(i).startsWith(prefix))
            return i;
    return -1;
}

QString offered(int message)
{
    return QStringLiteral("qv_view_controller_handle_top_level_window_message message=0x%1 top-level=1")
        .arg(message, 4, 16, QLatin1Char('0'));
}

}  // namespace

class TestWindowsHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("no X display for Wine (scripts/test provides one)");
        QVERIFY(m_logs.isValid());
        QVERIFY(QFile::exists(program()));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("WINEPREFIX"), QStringLiteral(QV_WINE_PREFIX));
        m_env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        // No .NET or HTML engine installs in a fresh prefix.
        m_env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        m_env.remove(QStringLiteral("QV_STUB_LOG"));

        // At 168 DPI the window is larger than the display, and Windows caps a new window at the
        // screen: the program runs on a virtual desktop larger than every case. The setting is
        // read when the server starts, so it starts again afterwards and stays up for every run.
        wineServer({QStringLiteral("-k")});
        QVERIFY(wine({QStringLiteral("reg"), QStringLiteral("add"), QStringLiteral("HKCU\\Software\\Wine\\Explorer"),
                      QStringLiteral("/v"), QStringLiteral("Desktop"), QStringLiteral("/d"), QStringLiteral("Default"),
                      QStringLiteral("/f")}));
        QVERIFY(wine({QStringLiteral("reg"), QStringLiteral("add"), QStringLiteral("HKCU\\Software\\Wine\\Explorer\\Desktops"),
                      QStringLiteral("/v"), QStringLiteral("Default"), QStringLiteral("/d"), QStringLiteral("3000x2000"),
                      QStringLiteral("/f")}));
        wineServer({QStringLiteral("-k")});
        wineServer({QStringLiteral("-w")});
        // Persistent for the whole run; should the test die, it still ends half a minute later.
        QVERIFY(wineServer({QStringLiteral("-p30")}));
        m_serverStarted = true;
    }

    void cleanupTestCase()
    {
        if (!m_serverStarted)
            return;
        wineServer({QStringLiteral("-k")});
        wineServer({QStringLiteral("-w")});
    }

    void windowFollowsTheMonitorDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("96") << 96 << 10 << 1280 << 720;
        QTest::newRow("120") << 120 << 12 << 1600 << 900;
        QTest::newRow("144") << 144 << 15 << 1920 << 1080;
        QTest::newRow("168 truncates") << 168 << 17 << 2240 << 1260;
    }

    // The monitor at the logical origin gives the scale; the window is created hidden, its class
    // with the program's icon.
    void windowFollowsTheMonitorDpi()
    {
        QFETCH(int, dpi);
        QFETCH(int, origin);
        QFETCH(int, width);
        QFETCH(int, height);
        const Run run = start({},
                              {{QStringLiteral("QV_STUB_DPI"), QString::number(dpi)},
                               {QStringLiteral("QV_STUB_AFTER_SHOW"), QStringLiteral("close")}});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.log.join(u'\n') + run.err));
        QVERIFY(run.log.contains(QStringLiteral("qv_engine_monitor_dpi x=10 y=10 -> %1").arg(dpi)));
        QVERIFY2(
            run.log.contains(
                QStringLiteral("host window x=%1 y=%1 width=%2 height=%3 visible=0 icon=1").arg(origin).arg(width).arg(height)),
            qPrintable(run.log.join(u'\n')));
    }

    // Moved to another monitor, the window takes the rectangle Windows suggests and the view
    // follows the new client area.
    void takesTheSuggestedRectangleOnADpiChange()
    {
        const Run run = start({}, {{QStringLiteral("QV_STUB_AFTER_SHOW"), QStringLiteral("dpichanged,close")}});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.log.join(u'\n') + run.err));
        QVERIFY2(run.log.contains(QStringLiteral("host window x=100 y=50 width=1920 height=1080 view-fills-client=1")),
                 qPrintable(run.log.join(u'\n')));
    }

    // Start: the engine from the settings, the controller, the seven plug-ins in order each with
    // the registrar of its name, the view adopted, shown after the first frame. A font change
    // reaches the engine only while the controller exists. Close: the engine sees the close and
    // the destruction, then the controller goes and nothing reaches the engine any more.
    void startsAndStopsTheEngineInOrder()
    {
        const QStringList arguments = {QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("è")};
        const Run run = start(arguments, {{QStringLiteral("QV_STUB_AFTER_SHOW"), QStringLiteral("fontchange,close")}});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.log.join(u'\n') + run.err));

        const QStringList sequence = calls(run.log);
        const QStringList expected = {
            QStringLiteral("qv_engine_monitor_dpi x=10 y=10 -> 96"),
            QStringLiteral("qv_engine_create assets=data\\assets icu=data\\icudtl.dat app=data\\app.so entry= "
                           "settings=0,0,0 arguments=3"),
            QStringLiteral("qv_view_controller_create width="),
            QStringLiteral("qv_view_controller_get_engine"),
            QStringLiteral("qv_view_controller_get_view view=1"),
            QStringLiteral("qv_engine_get_registrar name=connectivity "),
            QStringLiteral("plugin connectivity "),
            QStringLiteral("qv_engine_get_registrar name=file_selector "),
            QStringLiteral("plugin file_selector "),
            QStringLiteral("qv_engine_get_registrar name=firebase_core "),
            QStringLiteral("qv_engine_get_registrar name=secure_storage "),
            QStringLiteral("plugin secure_storage "),
            QStringLiteral("qv_engine_get_registrar name=webrtc "),
            QStringLiteral("plugin webrtc "),
            QStringLiteral("qv_engine_get_registrar name=livekit "),
            QStringLiteral("plugin livekit "),
            QStringLiteral("qv_engine_get_registrar name=url_launcher "),
            QStringLiteral("plugin url_launcher "),
            QStringLiteral("qv_view_get_native_window"),
            QStringLiteral("qv_engine_set_next_frame_callback callback=1"),
            QStringLiteral("qv_view_controller_force_redraw"),
            QStringLiteral("after first frame visible=1 view-parent-is-host=1 view-fills-client=1"),
            QStringLiteral("qv_view_controller_get_engine"),
            QStringLiteral("qv_engine_reload_system_fonts engine=1"),
            QStringLiteral("qv_view_controller_destroy"),
        };
        QCOMPARE(sequence.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(sequence.at(i).startsWith(expected.at(i)), qPrintable(sequence.join(u'\n')));

        // Each outside plug-in got the very registrar the engine gave for its name.
        static const QRegularExpression registrar(QStringLiteral("^plugin (\\w+) registrar=(\\w+)$"));
        int plugins = 0;
        for (int i = 1; i < sequence.size(); ++i) {
            const QRegularExpressionMatch m = registrar.match(sequence.at(i));
            if (!m.hasMatch())
                continue;
            ++plugins;
            QCOMPARE(sequence.at(i - 1),
                     QStringLiteral("qv_engine_get_registrar name=%1 registrar=%2").arg(m.captured(1), m.captured(2)));
        }
        QCOMPARE(plugins, 6);

        // The adopted view gets the keyboard focus.
        QVERIFY(indexOf(run.log, QStringLiteral("view WM_SETFOCUS"),
                        indexOf(run.log, QStringLiteral("qv_view_get_native_window"))) > 0);

        // The controller is made with the client area of the 1280 x 720 window.
        static const QRegularExpression size(QStringLiteral("width=(\\d+) height=(\\d+) engine=1"));
        const QRegularExpressionMatch client = size.match(sequence.at(2));
        QVERIFY(client.hasMatch());
        QVERIFY(client.captured(1).toInt() > 1000 && client.captured(1).toInt() <= 1280);
        QVERIFY(client.captured(2).toInt() > 500 && client.captured(2).toInt() <= 720);

        // UTF-8 texts, the program's name left out.
        QStringList received;
        for (const QString &line : run.log)
            if (line.startsWith(QLatin1String("argument ")))
                received.append(QString::fromUtf8(QByteArray::fromHex(line.section(u' ', 2).toLatin1())));
        QCOMPARE(received, arguments);

        // The font change sent while the engine starts and the one sent while it is torn down
        // find no controller; the one after the first frame is reloaded.
        const int early = indexOf(run.log, QStringLiteral("send WM_FONTCHANGE before the controller"));
        const int step = indexOf(run.log, QStringLiteral("step fontchange"));
        const int late = indexOf(run.log, QStringLiteral("send WM_FONTCHANGE while the controller is destroyed"));
        QVERIFY(early >= 0 && step > early && late > step);
        QCOMPARE(run.log.count(offered(0x001D)), 1);
        QVERIFY(indexOf(run.log, offered(0x001D)) > step);
        QVERIFY(indexOf(run.log, QStringLiteral("qv_engine_reload_system_fonts")) > step);

        // The close message and the destruction are offered to the engine before it goes.
        const int close = indexOf(run.log, offered(0x0010), step);
        const int destroy = indexOf(run.log, offered(0x0002), close);
        const int gone = indexOf(run.log, QStringLiteral("qv_view_controller_destroy"));
        QVERIFY2(close > step && destroy > close && gone > destroy, qPrintable(run.log.join(u'\n')));
        QCOMPARE(indexOf(run.log, QStringLiteral("qv_"), gone + 1), -1);
    }

    void failsWithoutAnEngineView_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("lastCalls");
        QTest::newRow("no view") << "QV_STUB_VIEW"
                                 << QStringList{QStringLiteral("qv_view_controller_get_view view=0"),
                                                QStringLiteral("qv_view_controller_destroy")};
        QTest::newRow("no engine") << "QV_STUB_ENGINE"
                                   << QStringList{QStringLiteral("qv_engine_create "),
                                                  QStringLiteral("qv_view_controller_create width=")};
    }

    // The window is never shown and no plug-in is registered; a controller without a view is
    // released when the window object goes; the program ends with 1.
    void failsWithoutAnEngineView()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, lastCalls);
        const Run run =
            start({}, {{setting, QStringLiteral("0")}, {QStringLiteral("QV_STUB_AFTER_SHOW"), QStringLiteral("close")}});
        QVERIFY2(run.finished, qPrintable(run.err));
        QCOMPARE(run.exitCode, 1);
        const QStringList sequence = calls(run.log);
        QVERIFY2(sequence.size() >= lastCalls.size(), qPrintable(run.log.join(u'\n')));
        for (int i = 0; i < lastCalls.size(); ++i)
            QVERIFY2(sequence.at(sequence.size() - lastCalls.size() + i).startsWith(lastCalls.at(i)),
                     qPrintable(sequence.join(u'\n')));
        QCOMPARE(indexOf(run.log, QStringLiteral("qv_engine_get_registrar")), -1);
        QCOMPARE(indexOf(run.log, QStringLiteral("after first frame")), -1);
    }

    void titleBarFollowsTheAppTheme_data()
    {
        QTest::addColumn<int>("initial");  // AppsUseLightTheme at start, -1 for none
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("dark");  // the attribute's values in order
        QTest::newRow("dark, switched to light") << 0 << "light=1,colorization,close" << QList<int>{1, 0};
        QTest::newRow("light, switched to dark") << 1 << "light=0,colorization,close" << QList<int>{0, 1};
        QTest::newRow("no value") << -1 << "colorization,close" << QList<int>{};
    }

    // The immersive dark mode attribute follows the registry at creation and again on the
    // colorisation message; without the value the title bar is left to the system.
    void titleBarFollowsTheAppTheme()
    {
        QFETCH(int, initial);
        QFETCH(QString, steps);
        QFETCH(QList<int>, dark);
        QStringList reg = {QStringLiteral("reg"),
                           initial < 0 ? QStringLiteral("delete") : QStringLiteral("add"),
                           kThemeKey,
                           QStringLiteral("/v"),
                           QStringLiteral("AppsUseLightTheme"),
                           QStringLiteral("/f")};
        if (initial >= 0)
            reg << QStringLiteral("/t") << QStringLiteral("REG_DWORD") << QStringLiteral("/d") << QString::number(initial);
        wine(reg);  // deleting an absent value fails, which is fine

        const Run run = start({}, {{QStringLiteral("QV_STUB_AFTER_SHOW"), steps}});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.log.join(u'\n') + run.err));
        static const QRegularExpression attribute(
            QStringLiteral("^DwmSetWindowAttribute title=quorvel attribute=20 value=(-?\\d+) size=4$"));
        QList<int> values;
        for (const QString &line : run.log) {
            if (!line.startsWith(QLatin1String("DwmSetWindowAttribute")))
                continue;
            const QRegularExpressionMatch m = attribute.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            values.append(m.captured(1).toInt());
        }
        QCOMPARE(values, dark);
        if (dark.size() == 2) {
            QVERIFY(indexOf(run.log, QStringLiteral("DwmSetWindowAttribute")) <
                    indexOf(run.log, QStringLiteral("qv_engine_create")));
            QVERIFY(indexOf(run.log, QStringLiteral("DwmSetWindowAttribute"),
                            indexOf(run.log, QStringLiteral("step colorization"))) > 0);
        }
    }

    // Icon 101, the version of the top CMakeLists and a manifest asking for per-monitor DPI.
    // The local store's log flusher through the Windows calls (FlushFileBuffers), which only the
    // cross build compiles: every flush answered, none failed, the waiting ones flushed at the end.
    void logFlusherFlushesOnWindows()
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(QStringLiteral(QV_WINE), {QStringLiteral(QV_WINDOWS_BIN "/log_flusher_check.exe")});
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(err));
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));
    }

    void resourcesReadBackFromTheProgram()
    {
        QFile file(program());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString error;
        const QList<PeResource> resources = readPeResources(file.readAll(), &error);
        QVERIFY2(!resources.isEmpty(), qPrintable(error));
        auto find = [&](quint32 type, quint32 id) -> const PeResource * {
            for (const PeResource &r : resources)
                if (r.type == type && r.id == id)
                    return &r;
            return nullptr;
        };

        // The icon group 101 names icons that are in the file.
        const PeResource *group = find(14, 101);
        QVERIFY(group);
        QVERIFY(group->data.size() >= 6);
        const int icons = qFromLittleEndian<quint16>(group->data.constData() + 4);
        QVERIFY(icons > 0);
        QCOMPARE(group->data.size(), 6 + icons * 14);
        for (int i = 0; i < icons; ++i) {
            const quint16 id = qFromLittleEndian<quint16>(group->data.constData() + 6 + i * 14 + 12);
            QVERIFY2(find(3, id), qPrintable(QString::number(id)));
        }

        const PeResource *versionResource = find(16, 1);
        QVERIFY(versionResource);
        PeVersion version;
        QVERIFY(parsePeVersion(versionResource->data, &version));
        const QStringList parts = QStringLiteral(QV_VERSION).split(u'.');
        QCOMPARE(parts.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(int(version.file[i]), parts.at(i).toInt());
            QCOMPARE(int(version.product[i]), parts.at(i).toInt());
        }
        QCOMPARE(int(version.file[3]), QV_BUILD_NUMBER);
        QCOMPARE(int(version.product[3]), QV_BUILD_NUMBER);
        QCOMPARE(version.strings.value(QStringLiteral("FileVersion")), QStringLiteral(QV_VERSION));
        QCOMPARE(version.strings.value(QStringLiteral("ProductVersion")), QStringLiteral(QV_VERSION "+%1").arg(QV_BUILD_NUMBER));
        QCOMPARE(version.strings.value(QStringLiteral("OriginalFilename")), QStringLiteral("quorvel.exe"));

        // Exactly one manifest, the one the loader reads for a program.
        int manifests = 0;
        for (const PeResource &r : resources)
            manifests += r.type == 24;
        QCOMPARE(manifests, 1);
        const PeResource *manifest = find(24, 1);
        QVERIFY(manifest);
        QXmlStreamReader xml(manifest->data);
        QString awareness;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("dpiAwareness"))
                awareness = xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(awareness, QStringLiteral("PerMonitorV2"));
    }

private:
    static QString program() { return QStringLiteral(QV_WINDOWS_BIN "/quorvel.exe"); }

    bool wine(const QStringList &arguments) { return succeeds(QStringLiteral(QV_WINE), arguments); }
    bool wineServer(const QStringList &arguments) { return succeeds(QStringLiteral(QV_WINESERVER), arguments); }

    // The first start in a fresh prefix creates it, which takes a while.
    bool succeeds(const QString &tool, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(tool, arguments);
        return process.waitForFinished(90000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    Run start(const QStringList &arguments, const QList<QPair<QString, QString>> &settings)
    {
        const QString logPath = m_logs.filePath(QStringLiteral("run%1.log").arg(++m_runs));
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("QV_STUB_LOG"), QStringLiteral("Z:") + QDir::toNativeSeparators(logPath));
        for (const auto &[name, value] : settings)
            env.insert(name, value);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QStringLiteral(QV_WINDOWS_BIN));
        process.start(QStringLiteral(QV_WINE), QStringList{program()} + arguments);
        Run run;
        run.finished = process.waitForFinished(30000);
        if (!run.finished) {
            process.kill();
            process.waitForFinished();
        }
        run.exitCode = process.exitCode();
        run.err = QString::fromUtf8(process.readAllStandardError());
        QFile log(logPath);
        if (log.open(QIODevice::ReadOnly))
            run.log = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return run;
    }

    QTemporaryDir m_logs;
    QProcessEnvironment m_env;
    bool m_serverStarted = false;
    int m_runs = 0;
};

QTEST_GUILESS_MAIN(TestWindowsHost)
#include "tst_windows_host.moc"
