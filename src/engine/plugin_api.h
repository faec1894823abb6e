#pragma once
// What a plug-in library needs: the registrar behind the C handle and the export of its one
// registration function, `extern "C" void quorvel_plugin_<name>_register(QvRegistrar *)`, declared
// with default visibility in the plug-in's header.

#include "channels.h"
#include "quorvel_engine.h"

struct QvRegistrar : qv::engine::Registrar {
    using Registrar::Registrar;
};
