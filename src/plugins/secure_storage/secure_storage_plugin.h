#pragma once
#include <quorvel_engine.h>

// The plug-in's one export.
extern "C" __attribute__((visibility("default"))) void quorvel_plugin_secure_storage_register(QvRegistrar *registrar);
