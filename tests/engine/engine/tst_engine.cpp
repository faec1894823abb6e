// The engine's C interface over a stand-in app library: loading and starting the app, its
// failures, the frame callback the host shows its window on, and the plug-in registrars.
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QQmlEngine>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <plugin_api.h>
#include <quorvel_engine.h>
#include <software_gl.h>

#include "stub_app.h"

namespace {

StubRecord &stub()
{
    static StubRecord *record = [] {
        QLibrary library(QStringLiteral(QV_STUB_APP));
        auto fn = reinterpret_cast<StubRecordFn>(library.resolve("stub_record"));
        return fn ? fn() : nullptr;
    }();
    return *record;
}

struct Project {
    QByteArray assets, app, entry;
    QList<QByteArray> arguments;
    std::vector<const char *> pointers;

    QvEngineProject settings()
    {
        pointers.clear();
        for (const QByteArray &a : arguments)
            pointers.push_back(a.constData());
        QvEngineProject p{};
        p.assets_path = assets.constData();
        p.icu_data_path = "data/icudtl.dat";
        p.app_library_path = app.constData();
        p.entry_point = entry.constData();
        p.entry_point_arguments = pointers.data();
        p.entry_point_argument_count = pointers.size();
        return p;
    }
};

QvViewController *startController(Project &project)
{
    const QvEngineProject settings = project.settings();
    QvEngine *engine = qv_engine_create(&settings);
    return engine ? qv_view_controller_create(1280, 720, engine) : nullptr;
}

int frames = 0;
void countFrame(void *data) { ++*static_cast<int *>(data); }

}  // namespace

class TestEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QFile::exists(QStringLiteral(QV_STUB_APP)));
        QVERIFY(m_dir.isValid());
        QFile junk(m_dir.filePath(QStringLiteral("app.so")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("non sono una libreria\n");
    }

    void appThatCannotStart_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("fragment");
        const QString stubApp = QStringLiteral(QV_STUB_APP);
        QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("manca/app.so")) << QByteArray() << "non esiste";
        QTest::newRow("not a library") << m_dir.filePath(QStringLiteral("app.so")) << QByteArray() << "impossibile caricare";
        QTest::newRow("no such entry") << stubApp << QByteArray("no_such_entry") << "non esporta no_such_entry";
        QTest::newRow("entry gives null") << stubApp << QByteArray("stub_null_main") << "non si è avviata";
        QTest::newRow("entry throws") << stubApp << QByteArray("stub_throwing_main") << "avvio rotto";
        QTest::newRow("no library named") << QString() << QByteArray() << "nessuna libreria";
    }

    void appThatCannotStart()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, entry);
        QFETCH(QString, fragment);
        Project project{"data/assets", library.toUtf8(), entry, {}, {}};
        const int stops = stub().stops;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^quorvel engine: .*") + QRegularExpression::escape(fragment)));
        QvViewController *controller = startController(project);
        QVERIFY(controller);
        QVERIFY(!qv_view_controller_get_view(controller));
        QVERIFY2(QString::fromUtf8(qv_engine_last_error()).contains(fragment), qv_engine_last_error());
        // Without a view there is nothing to redraw and nothing to stop.
        qv_view_controller_force_redraw(controller);
        qv_view_controller_destroy(controller);
        QCOMPARE(stub().stops, stops);
    }

    // Paths are taken from the program's folder, never from the working directory.
    void startsAndStopsTheApp()
    {
        const QString programDir = QCoreApplication::applicationDirPath();
        Project project{
            "data/assets", QDir(programDir).relativeFilePath(QStringLiteral(QV_STUB_APP)).toUtf8(), {}, {"--uno", "caffè"}, {}};
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QvViewController *controller = startController(project);
        QDir::setCurrent(previous);
        QVERIFY(controller);
        QVERIFY2(qv_view_controller_get_view(controller), qv_engine_last_error());
        QCOMPARE(qv_engine_last_error(), "");
        const int starts = stub().starts, stops = stub().stops;
        QCOMPARE(stub().arguments, (QStringList{QStringLiteral("--uno"), QStringLiteral("caffè")}));
        QCOMPARE(stub().assetsPath, programDir + QStringLiteral("/data/assets"));
        QVERIFY(stub().view->engine()->importPathList().contains(QStringLiteral("qrc:/")));
        QCOMPARE(stub().view->size(), QSize(1280, 720));

        // The app and the plug-ins share one table; a registrar is one per name.
        QvEngine *engine = qv_view_controller_get_engine(controller);
        QvRegistrar *registrar = qv_engine_get_registrar(engine, "prova");
        QCOMPARE(qv_engine_get_registrar(engine, "prova"), registrar);
        QVERIFY(qv_engine_get_registrar(engine, "altro") != registrar);
        QCOMPARE(registrar->pluginName(), QStringLiteral("prova"));
        QCOMPARE(static_cast<void *>(&registrar->channels()), stub().channels);

        qv_view_controller_destroy(controller);
        QCOMPARE(stub().starts, starts);
        QCOMPARE(stub().stops, stops + 1);
    }

    // A navigator lets its pages go with deleteLater; once the event loop is over that would be
    // after the window and the application, where a page's text can no longer be laid out.
    void pagesLetGoAtTheStopGoBeforeTheWindow()
    {
        Project project{"data/assets", QByteArray(QV_STUB_APP), {}, {}, {}};
        stub().pageAtStop = true;
        QvViewController *controller = startController(project);
        QVERIFY(qv_view_controller_get_view(controller));
        qv_view_controller_destroy(controller);
        stub().pageAtStop = false;
        QCOMPARE(stub().pageGone, 1);
    }

    // The host shows its window from this callback: it must come once per request, after a
    // frame, and while the window is still held out of sight.
    void nextFrameCallback()
    {
        Project project{"data/assets", QByteArray(QV_STUB_APP), {}, {}, {}};
        QvViewController *controller = startController(project);
        QVERIFY(qv_view_controller_get_view(controller));
        QvEngine *engine = qv_view_controller_get_engine(controller);
        QQuickView *window = stub().view;
        QVERIFY(!window->isVisible());

        int replaced = 0;
        frames = 0;
        qv_engine_set_next_frame_callback(engine, countFrame, &replaced);
        qv_engine_set_next_frame_callback(engine, countFrame, &frames);
        qv_view_controller_force_redraw(controller);
        QVERIFY(window->isVisible());  // mapped so that it can render
        QTRY_COMPARE(frames, 1);
        QCOMPARE(replaced, 0);

        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        qv_view_controller_force_redraw(controller);  // a frame though nothing changed
        QVERIFY(swapped.wait());
        QCoreApplication::processEvents();
        QCOMPARE(frames, 1);  // one shot

        qv_view_show(qv_view_controller_get_view(controller));
        QCOMPARE(window->opacity(), 1.0);
        qv_engine_set_next_frame_callback(engine, countFrame, &frames);
        qv_view_controller_force_redraw(controller);
        QTRY_COMPARE(frames, 2);

        qv_view_controller_destroy(controller);
    }

    // Cards whose driver is built on LLVM or Mesa are not rasterisers on the processor.
    void knowsTheRasterisersOnTheProcessor_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("Mesa llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("Mesa softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("old Mesa swrast") << QByteArray("Software Rasterizer") << true;
        QTest::newRow("SwiftShader") << QByteArray("Google SwiftShader") << true;
        QTest::newRow("Windows without a driver") << QByteArray("GDI Generic") << true;
        QTest::newRow("AMD on Mesa") << QByteArray("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)")
                                     << false;
        QTest::newRow("Intel on Mesa") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2") << false;
        QTest::newRow("virtual machine's card") << QByteArray("SVGA3D; build: RELEASE;  LLVM;") << false;
    }
    void knowsTheRasterisersOnTheProcessor()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(qv::engine::isSoftwareRasteriser(renderer), software);
    }

    void reloadingFontsInvalidatesTheDatabase()
    {
        Project project{"data/assets", QByteArray(QV_STUB_APP), {}, {}, {}};
        QvViewController *controller = startController(project);
        QSignalSpy changed(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        qv_engine_reload_system_fonts(qv_view_controller_get_engine(controller));
        QCOMPARE(changed.size(), 1);
        qv_view_controller_destroy(controller);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
