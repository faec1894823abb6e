// The desktop host: starts the UI engine with the app from the "data" folder beside the program,
// registers the native plug-ins and shows the window once the engine has drawn its first frame.
#include <quorvel_engine.h>

#include <connectivity_plugin.h>
#include <secure_storage_plugin.h>
#include <url_launcher_plugin.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "resident_memory.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The program's own folder, whatever the working directory.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    const char *slash = std::strrchr(path, '/');
    return slash == path ? std::string("/") : std::string(path, size_t(slash - path));
}

struct EngineProject {
    std::string assets, icuData, appLibrary;
    std::vector<std::string> arguments;
    std::vector<const char *> argumentPointers;

    QvEngineProject settings()
    {
        argumentPointers.clear();
        for (const auto &a : arguments)
            argumentPointers.push_back(a.c_str());
        QvEngineProject p{};
        p.assets_path = assets.c_str();
        p.icu_data_path = icuData.c_str();
        p.app_library_path = appLibrary.c_str();
        p.entry_point = "";
        p.entry_point_arguments = argumentPointers.data();
        p.entry_point_argument_count = argumentPointers.size();
        return p;
    }
};

EngineProject buildProject(const std::string &dataFolder, int argc, char **argv)
{
    EngineProject project;
    project.assets = dataFolder + "/" QV_ENGINE_ASSETS_FOLDER;
    project.icuData = dataFolder + "/icudtl.dat";
    project.appLibrary = dataFolder + "/app.so";
    for (int i = 1; i < argc; ++i)
        project.arguments.emplace_back(argv[i]);
    return project;
}

struct EngineWindow {
    QvViewController *controller = nullptr;
    bool exitAfterFirstFrame = false;
};

void showOnFirstFrame(void *data)
{
    auto *window = static_cast<EngineWindow *>(data);
    QvView *view = qv_view_controller_get_view(window->controller);
    qv_view_show(view);
    if (window->exitAfterFirstFrame) {
        // For start-up checks and the start-up benchmark: report, then close as a user would.
        std::printf("quorvel: primo frame, VmRSS %ld kB\n", residentKilobytes());
        std::fflush(stdout);
        qv_view_close(view);
    }
}

void registerNativePlugins(QvEngine *engine)
{
    quorvel_plugin_connectivity_register(qv_engine_get_registrar(engine, "connectivity"));
    quorvel_plugin_secure_storage_register(qv_engine_get_registrar(engine, "secure_storage"));
    quorvel_plugin_url_launcher_register(qv_engine_get_registrar(engine, "url_launcher"));
}

}  // namespace

int main(int argc, char **argv)
{
    EngineProject project = buildProject(programFolder() + "/data", argc, argv);
    const QvEngineProject settings = project.settings();
    QvEngine *engine = qv_engine_create(&settings);
    if (!engine)
        return 1;

    EngineWindow window;
    const char *exitFlag = std::getenv("QUORVEL_EXIT_AFTER_FIRST_FRAME");
    window.exitAfterFirstFrame = exitFlag && std::strcmp(exitFlag, "1") == 0;
    // Before the app starts: its first keyring reads go out at its entry point.
    registerNativePlugins(engine);
    window.controller = qv_view_controller_create(kWidth, kHeight, engine);
    QvView *view = qv_view_controller_get_view(window.controller);
    if (!view) {
        qv_view_controller_destroy(window.controller);
        return 1;
    }
    qv_view_set_title(view, "quorvel");
    qv_view_set_position(view, 10, 10);
    qv_engine_set_next_frame_callback(qv_view_controller_get_engine(window.controller), showOnFirstFrame, &window);
    qv_view_controller_force_redraw(window.controller);

    qv_engine_run_loop();
    qv_view_controller_destroy(window.controller);
    return 0;
}
