#include "engine_project.h"

namespace {

std::wstring Widen(const char *ascii)
{
    std::wstring text;
    for (; *ascii; ++ascii)
        text.push_back(static_cast<wchar_t>(*ascii));
    return text;
}

}  // namespace

EngineProject::EngineProject(const std::wstring &data_folder)
    : assets_path(data_folder + L"\\" + Widen(QV_ENGINE_ASSETS_FOLDER)),
      icu_data_path(data_folder + L"\\icudtl.dat"),
      app_library_path(data_folder + L"\\app.so")
{}

QvEngineProject EngineSettings(const EngineProject &project, std::vector<const char *> &pointer_storage)
{
    pointer_storage.clear();
    for (const std::string &argument : project.entry_point_arguments)
        pointer_storage.push_back(argument.c_str());
    QvEngineProject settings{};
    settings.assets_path = project.assets_path.c_str();
    settings.icu_data_path = project.icu_data_path.c_str();
    settings.app_library_path = project.app_library_path.c_str();
    settings.entry_point = project.entry_point.c_str();
    settings.entry_point_arguments = pointer_storage.data();
    settings.entry_point_argument_count = pointer_storage.size();
    settings.graphics = project.graphics;
    settings.render_loop = project.render_loop;
    settings.reserved = project.reserved;
    return settings;
}
