#pragma once
#include <quorvel_engine.h>

// Linked into the program rather than shipped as a library of its own.
void quorvel_plugin_firebase_core_register(QvRegistrar *registrar);
