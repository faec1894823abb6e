#pragma once
#include <quorvel_engine.h>

// The plug-in's one export.
extern "C" __attribute__((visibility("default"))) void quorvel_plugin_url_launcher_register(QvRegistrar *registrar);
