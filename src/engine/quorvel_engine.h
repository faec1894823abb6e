#pragma once
/* The UI engine's C interface: what the host program uses to start the engine, show its view
 * and register the native plug-ins. Every function runs on the host's thread. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#include <wchar.h>
typedef wchar_t QvPathChar;
#define QV_ENGINE_API_EXPORT __declspec(dllexport)
#define QV_ENGINE_API_IMPORT __declspec(dllimport)
#else
typedef char QvPathChar; /* UTF-8 */
#define QV_ENGINE_API_EXPORT __attribute__((visibility("default")))
#define QV_ENGINE_API_IMPORT
#endif

#if defined(QV_ENGINE_BUILD)
#define QV_ENGINE_API QV_ENGINE_API_EXPORT
#else
#define QV_ENGINE_API QV_ENGINE_API_IMPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QvEngine QvEngine;
typedef struct QvViewController QvViewController;
typedef struct QvView QvView;
typedef struct QvRegistrar QvRegistrar;

/* The folder name of the app's assets inside the data folder. */
#define QV_ENGINE_ASSETS_FOLDER "assets"

/* Start-up settings. Relative paths are taken from the program's own folder. */
typedef struct QvEngineProject {
    const QvPathChar *assets_path;
    const QvPathChar *icu_data_path; /* optional: the system's ICU serves when the file is absent */
    const QvPathChar *app_library_path;
    const char *entry_point;                  /* UTF-8; null or empty: the app's default entry point */
    const char *const *entry_point_arguments; /* UTF-8 */
    size_t entry_point_argument_count;
    /* Engine settings, 0 = the engine's default. */
    int32_t graphics;    /* 0 automatic, 1 software rendering */
    int32_t render_loop; /* 0 automatic, 1 on the host's thread, 2 on a render thread */
    int32_t reserved;    /* 0 */
} QvEngineProject;

/* Creates an engine from the settings; null on failure (see qv_engine_last_error). Creates the
 * process's application object on the calling thread when there is none. */
QV_ENGINE_API QvEngine *qv_engine_create(const QvEngineProject *project);
/* Destroys an engine that was never handed to a view controller. */
QV_ENGINE_API void qv_engine_destroy(QvEngine *engine);

/* Creates the view controller around the engine, which it then owns: creates a view of the given
 * logical size, loads the app library and runs its entry point, which builds the app into the
 * view. Null only when engine is null. When the app cannot start, the controller has no view and
 * qv_engine_last_error tells why. */
QV_ENGINE_API QvViewController *qv_view_controller_create(int width, int height, QvEngine *engine);
/* Stops the app, tears the view down and shuts the engine down. */
QV_ENGINE_API void qv_view_controller_destroy(QvViewController *controller);
QV_ENGINE_API QvEngine *qv_view_controller_get_engine(QvViewController *controller);
QV_ENGINE_API QvView *qv_view_controller_get_view(QvViewController *controller);
/* Asks for a new frame. A view that was never shown is mapped fully transparent so that it can
 * render while the host keeps its window out of sight; qv_view_show makes it visible. */
QV_ENGINE_API void qv_view_controller_force_redraw(QvViewController *controller);
/* Offers a message of the host's top-level window to the engine first. Returns true and sets
 * result when the engine handled it; this engine handles none. */
QV_ENGINE_API bool qv_view_controller_handle_top_level_window_message(QvViewController *controller, void *window,
                                                                      uint32_t message, uintptr_t wparam, intptr_t lparam,
                                                                      intptr_t *result);

/* The native window of the view (an X11 window id under X11). */
QV_ENGINE_API uintptr_t qv_view_get_native_window(QvView *view);
/* For hosts where the view is itself the top-level window. */
QV_ENGINE_API void qv_view_set_title(QvView *view, const char *title_utf8);
QV_ENGINE_API void qv_view_set_position(QvView *view, int x, int y);
QV_ENGINE_API void qv_view_show(QvView *view);
/* Closes the window as its close button does; the run loop ends when it was the last one. */
QV_ENGINE_API void qv_view_close(QvView *view);

/* The registrar a plug-in registers its channels with; one per name, owned by the engine. */
QV_ENGINE_API QvRegistrar *qv_engine_get_registrar(QvEngine *engine, const char *plugin_name);

/* Runs once, on the host's thread, after the view's next rendered frame; replaces an earlier
 * callback that has not run yet. A null callback clears it. */
typedef void (*QvFrameCallback)(void *user_data);
QV_ENGINE_API void qv_engine_set_next_frame_callback(QvEngine *engine, QvFrameCallback callback, void *user_data);

QV_ENGINE_API void qv_engine_reload_system_fonts(QvEngine *engine);
/* DPI of the screen holding the point (logical coordinates), or of the primary screen;
 * 96 means a scale of 1. */
QV_ENGINE_API uint32_t qv_engine_monitor_dpi(int32_t x, int32_t y);
/* Picks the standard output and error up again after the host redirected them. */
QV_ENGINE_API void qv_engine_resync_output_streams(void);
/* Runs the event loop until the last window is closed; returns its exit code. */
QV_ENGINE_API int qv_engine_run_loop(void);
/* UTF-8 text of the last failure of qv_engine_create or qv_view_controller_create; empty when
 * the last call succeeded. */
QV_ENGINE_API const char *qv_engine_last_error(void);

#ifdef __cplusplus
}
#endif
