#pragma once
// What the engine hands to the app's entry point.

#include <QStringList>

#include "engine_export.h"

class QQmlEngine;
class QQuickView;

namespace qv::engine {

class Channels;

class QV_ENGINE_EXPORT AppContext {
public:
    virtual ~AppContext();
    virtual QQmlEngine &qmlEngine() = 0;
    virtual QQuickView &view() = 0;  // the app builds its root QML into it
    virtual Channels &channels() = 0;
    virtual QStringList arguments() const = 0;  // the entry-point arguments
    virtual QString assetsPath() const = 0;     // absolute
};

}  // namespace qv::engine

// The app library exports these two symbols. The entry point returns an opaque handle of
// the app (null when it could not start); the engine gives it back to the stop function
// before it unloads the library. Nothing allocated by one side is freed by the other.
#define QV_APP_ENTRY_DEFAULT "quorvel_app_main"
#define QV_APP_STOP "quorvel_app_stop"
using QvAppEntryFn = void *(*)(qv::engine::AppContext *context);
using QvAppStopFn = void (*)(void *handle);
