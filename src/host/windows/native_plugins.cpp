#include "native_plugins.h"

#include "firebase_core_plugin.h"

// The plug-in libraries beside the program, bound at load time; each exports one registration
// function.
#define QV_PLUGIN_IMPORT extern "C" __declspec(dllimport)
QV_PLUGIN_IMPORT void quorvel_plugin_connectivity_register(QvRegistrar *registrar);
QV_PLUGIN_IMPORT void quorvel_plugin_file_selector_register(QvRegistrar *registrar);
QV_PLUGIN_IMPORT void quorvel_plugin_secure_storage_register(QvRegistrar *registrar);
QV_PLUGIN_IMPORT void quorvel_plugin_webrtc_register(QvRegistrar *registrar);
QV_PLUGIN_IMPORT void quorvel_plugin_livekit_register(QvRegistrar *registrar);
QV_PLUGIN_IMPORT void quorvel_plugin_url_launcher_register(QvRegistrar *registrar);

namespace {

struct NativePlugin {
    const char *registrar_name;
    void (*register_with)(QvRegistrar *registrar);
};

}  // namespace

void RegisterNativePlugins(QvEngine *engine)
{
    static const NativePlugin plugins[] = {
        {"connectivity", quorvel_plugin_connectivity_register},
        {"file_selector", quorvel_plugin_file_selector_register},
        {"firebase_core", quorvel_plugin_firebase_core_register},
        {"secure_storage", quorvel_plugin_secure_storage_register},
        {"webrtc", quorvel_plugin_webrtc_register},
        {"livekit", quorvel_plugin_livekit_register},
        {"url_launcher", quorvel_plugin_url_launcher_register},
    };
    for (const NativePlugin &plugin : plugins)
        plugin.register_with(qv_engine_get_registrar(engine, plugin.registrar_name));
}
