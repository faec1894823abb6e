// Test-only stand-in of one outside plug-in library: records its registration.
#include "standin_log.h"

#include <quorvel_engine.h>

#define QV_CONCAT3(a, b, c) a##b##c
#define QV_REGISTER_FUNCTION(name) QV_CONCAT3(quorvel_plugin_, name, _register)
#define QV_TEXT2(name) #name
#define QV_TEXT(name) QV_TEXT2(name)

extern "C" __declspec(dllexport) void QV_REGISTER_FUNCTION(QV_PLUGIN_NAME)(QvRegistrar *registrar)
{
    StandinLog("plugin %s registrar=%p", QV_TEXT(QV_PLUGIN_NAME), static_cast<void *>(registrar));
}
