// Entry point of app.so: the engine loads the library and calls quorvel_app_main.
#include <QtQml/qqmlextensionplugin.h>

#include "app.h"

#include <app_context.h>

Q_IMPORT_QML_PLUGIN(QuorvelPlugin)

extern "C" __attribute__((visibility("default"))) void *quorvel_app_main(qv::engine::AppContext *context)
{
    return qv::startApp(*context);
}

extern "C" __attribute__((visibility("default"))) void quorvel_app_stop(void *handle) { qv::stopApp(handle); }
