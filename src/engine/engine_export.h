#pragma once
#if defined(QV_ENGINE_BUILD)
#define QV_ENGINE_EXPORT __attribute__((visibility("default")))
#else
#define QV_ENGINE_EXPORT
#endif
