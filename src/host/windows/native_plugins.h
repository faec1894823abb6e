#pragma once
#include <quorvel_engine.h>

// Hands each native plug-in the engine's registrar of its name, in a fixed order.
void RegisterNativePlugins(QvEngine *engine);
