#pragma once
// The engine's start-up settings as the program builds them once, before any window exists.
#include <quorvel_engine.h>

#include <cstdint>
#include <string>
#include <vector>

struct EngineProject {
    // Paths relative to the program's folder; the engine resolves them.
    explicit EngineProject(const std::wstring &data_folder);

    std::wstring assets_path;
    std::wstring icu_data_path;
    std::wstring app_library_path;
    std::string entry_point;                         // UTF-8; empty: the app's default entry point
    std::vector<std::string> entry_point_arguments;  // UTF-8
    int32_t graphics = 0;
    int32_t render_loop = 0;
    int32_t reserved = 0;
};

// The engine's view of the settings; it points into the project and into pointer_storage, which
// must outlive the engine call that reads it (the engine copies what it needs).
QvEngineProject EngineSettings(const EngineProject &project, std::vector<const char *> &pointer_storage);
