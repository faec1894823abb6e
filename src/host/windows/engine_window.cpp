#include "engine_window.h"

#include "native_plugins.h"

#include <vector>

namespace {

void ShowOnFirstFrame(void *window) { static_cast<Win32Window *>(window)->ShowNormal(); }

}  // namespace

EngineWindow::EngineWindow(const EngineProject &project) : project_(project) {}

EngineWindow::~EngineWindow() { DestroyViewController(); }

bool EngineWindow::HandleCreated()
{
    if (!Win32Window::HandleCreated())
        return false;

    const RECT frame = ClientRect();
    std::vector<const char *> argument_pointers;
    const QvEngineProject settings = EngineSettings(project_, argument_pointers);
    // A failed engine leaves no controller: the controller is made only around an engine.
    QvViewController *controller =
        qv_view_controller_create(frame.right - frame.left, frame.bottom - frame.top, qv_engine_create(&settings));
    DestroyViewController();
    view_controller_ = controller;
    if (!view_controller_)
        return false;
    QvEngine *engine = qv_view_controller_get_engine(view_controller_);
    QvView *view = qv_view_controller_get_view(view_controller_);
    if (!engine || !view)
        return false;

    RegisterNativePlugins(engine);
    AdoptChildView(reinterpret_cast<HWND>(qv_view_get_native_window(view)));
    qv_engine_set_next_frame_callback(engine, ShowOnFirstFrame, static_cast<Win32Window *>(this));
    qv_view_controller_force_redraw(view_controller_);
    return true;
}

void EngineWindow::HandleDestroyed() { DestroyViewController(); }

void EngineWindow::DestroyViewController()
{
    if (!view_controller_)
        return;
    // Cleared first: messages the engine's teardown causes find no controller.
    QvViewController *controller = view_controller_;
    view_controller_ = nullptr;
    qv_view_controller_destroy(controller);
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (view_controller_) {
        intptr_t result = 0;
        if (qv_view_controller_handle_top_level_window_message(view_controller_, window, message, wparam, lparam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE && view_controller_)
        qv_engine_reload_system_fonts(qv_view_controller_get_engine(view_controller_));
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}
