// Test-only stand-in of the UI engine library: implements the engine's C interface, records every
// call with its arguments and plays the parts of the engine that the program relies on. Set by
// the environment:
//   QV_STUB_LOG         the record (see standin_log.h)
//   QV_STUB_DPI         the monitor DPI it answers (96 without it)
//   QV_STUB_ENGINE=0    no engine is created
//   QV_STUB_VIEW=0      the controller gets no view, as when the app cannot start
//   QV_STUB_AFTER_SHOW  steps run one by one once the window is shown, comma-separated:
//                       fontchange | colorization | close (posted to the top-level window),
//                       dpichanged (sent, suggesting 1920 x 1080 at 100, 50),
//                       light=N (writes the app theme value to the registry)
#include "standin_log.h"

#include <quorvel_engine.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct QvRegistrar {
    std::string name;
};

struct QvEngine {
    std::vector<QvRegistrar *> registrars;
    QvFrameCallback next_frame = nullptr;
    void *next_frame_data = nullptr;
};

struct QvView {
    HWND window = nullptr;
};

struct QvViewController {
    QvEngine *engine = nullptr;
    QvView *view = nullptr;
};

namespace {

constexpr UINT kFrameMessage = WM_APP + 1;
constexpr UINT kStepMessage = WM_APP + 2;
constexpr wchar_t kViewClass[] = L"QV_STANDIN_VIEW";

std::vector<std::string> after_show_steps;
size_t next_step = 0;

std::string Environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::string Utf8(const wchar_t *text)
{
    if (!text)
        return "(null)";
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(length > 0 ? length - 1 : 0, '\0');
    if (length > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string Hex(const char *text)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; ++c) {
        hex.push_back(digits[*c >> 4]);
        hex.push_back(digits[*c & 15]);
    }
    return hex;
}

BOOL CALLBACK FindCaptionedWindow(HWND window, LPARAM found)
{
    if ((::GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The program's top-level window on this thread, however far its start has come.
HWND HostWindow()
{
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindCaptionedWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A font change that arrives while the program has no controller must not reach the engine.
void SendFontChange(const char *when)
{
    if (HWND host = HostWindow()) {
        StandinLog("send WM_FONTCHANGE %s", when);
        ::SendMessageW(host, WM_FONTCHANGE, 0, 0);
    }
}

void RunStep(HWND view, const std::string &step)
{
    HWND host = ::GetAncestor(view, GA_ROOT);
    StandinLog("step %s", step.c_str());
    if (step == "fontchange") {
        ::PostMessageW(host, WM_FONTCHANGE, 0, 0);
    } else if (step == "colorization") {
        ::PostMessageW(host, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    } else if (step == "close") {
        ::PostMessageW(host, WM_CLOSE, 0, 0);
    } else if (step == "dpichanged") {
        RECT suggested{100, 50, 100 + 1920, 50 + 1080};
        ::SendMessageW(host, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        RECT frame{}, client{}, own{};
        ::GetWindowRect(host, &frame);
        ::GetClientRect(host, &client);
        ::GetClientRect(view, &own);
        StandinLog("host window x=%ld y=%ld width=%ld height=%ld view-fills-client=%d", frame.left, frame.top,
                   frame.right - frame.left, frame.bottom - frame.top, ::EqualRect(&client, &own) ? 1 : 0);
    } else if (step.rfind("light=", 0) == 0) {
        const DWORD light = std::strtoul(step.c_str() + 6, nullptr, 10);
        ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                          L"AppsUseLightTheme", REG_DWORD, &light, sizeof light);
    }
    // Posted after the step's own message, so each step's message is handled before the next.
    ::PostMessageW(view, kStepMessage, 0, 0);
}

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *engine = reinterpret_cast<QvEngine *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case kFrameMessage:
        // A hidden window gets no paint messages: frames are drawn off screen, as the engine does
        // until the host shows its window.
        StandinLog("frame");
        if (engine && engine->next_frame) {
            const QvFrameCallback callback = engine->next_frame;
            engine->next_frame = nullptr;
            callback(engine->next_frame_data);
            HWND host = ::GetAncestor(window, GA_ROOT);
            RECT client{}, view{};
            ::GetClientRect(host, &client);
            ::GetClientRect(window, &view);
            StandinLog("after first frame visible=%d view-parent-is-host=%d view-fills-client=%d",
                       ::IsWindowVisible(host) ? 1 : 0, ::GetParent(window) == host ? 1 : 0, ::EqualRect(&client, &view) ? 1 : 0);
            ::PostMessageW(window, kStepMessage, 0, 0);
        }
        return 0;
    case kStepMessage:
        if (next_step < after_show_steps.size())
            RunStep(window, after_show_steps[next_step++]);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        ::FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::EndPaint(window, &paint);
        return 0;
    }
    case WM_SETFOCUS: StandinLog("view WM_SETFOCUS"); return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

HWND CreateViewWindow(int width, int height, QvEngine *engine)
{
    static bool registered = false;
    HINSTANCE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ViewProcedure), &module);
    if (!registered) {
        WNDCLASSW view_class{};
        view_class.lpfnWndProc = ViewProcedure;
        view_class.hInstance = module;
        view_class.lpszClassName = kViewClass;
        ::RegisterClassW(&view_class);
        registered = true;
    }
    // Parked under the message-only window until the host adopts it.
    HWND window =
        ::CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE, nullptr, module, nullptr);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine));
    return window;
}

void FreeEngine(QvEngine *engine)
{
    if (!engine)
        return;
    for (QvRegistrar *registrar : engine->registrars)
        delete registrar;
    delete engine;
}

void SplitSteps()
{
    after_show_steps.clear();
    next_step = 0;
    const std::string steps = Environment("QV_STUB_AFTER_SHOW");
    size_t start = 0;
    while (start < steps.size()) {
        size_t end = steps.find(',', start);
        if (end == std::string::npos)
            end = steps.size();
        if (end > start)
            after_show_steps.push_back(steps.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

extern "C" {

QvEngine *qv_engine_create(const QvEngineProject *project)
{
    StandinLog("qv_engine_create assets=%s icu=%s app=%s entry=%s settings=%d,%d,%d arguments=%zu",
               Utf8(project->assets_path).c_str(), Utf8(project->icu_data_path).c_str(), Utf8(project->app_library_path).c_str(),
               project->entry_point ? project->entry_point : "(null)", project->graphics, project->render_loop, project->reserved,
               project->entry_point_argument_count);
    for (size_t i = 0; i < project->entry_point_argument_count; ++i)
        StandinLog("argument %zu %s", i, Hex(project->entry_point_arguments[i]).c_str());
    if (HWND host = HostWindow()) {
        RECT frame{};
        ::GetWindowRect(host, &frame);
        StandinLog("host window x=%ld y=%ld width=%ld height=%ld visible=%d icon=%d", frame.left, frame.top,
                   frame.right - frame.left, frame.bottom - frame.top, ::IsWindowVisible(host) ? 1 : 0,
                   ::GetClassLongPtrW(host, GCLP_HICON) ? 1 : 0);
    }
    SendFontChange("before the controller");
    SplitSteps();
    if (Environment("QV_STUB_ENGINE") == "0")
        return nullptr;
    return new QvEngine;
}

void qv_engine_destroy(QvEngine *engine)
{
    StandinLog("qv_engine_destroy");
    FreeEngine(engine);
}

QvViewController *qv_view_controller_create(int width, int height, QvEngine *engine)
{
    StandinLog("qv_view_controller_create width=%d height=%d engine=%d", width, height, engine ? 1 : 0);
    if (!engine)
        return nullptr;
    auto *controller = new QvViewController;
    controller->engine = engine;
    if (Environment("QV_STUB_VIEW") != "0") {
        controller->view = new QvView;
        controller->view->window = CreateViewWindow(width, height, engine);
    }
    return controller;
}

void qv_view_controller_destroy(QvViewController *controller)
{
    StandinLog("qv_view_controller_destroy");
    if (!controller)
        return;
    SendFontChange("while the controller is destroyed");
    if (controller->view) {
        ::DestroyWindow(controller->view->window);
        delete controller->view;
    }
    FreeEngine(controller->engine);
    delete controller;
}

QvEngine *qv_view_controller_get_engine(QvViewController *controller)
{
    StandinLog("qv_view_controller_get_engine");
    return controller ? controller->engine : nullptr;
}

QvView *qv_view_controller_get_view(QvViewController *controller)
{
    StandinLog("qv_view_controller_get_view view=%d", controller && controller->view ? 1 : 0);
    return controller ? controller->view : nullptr;
}

void qv_view_controller_force_redraw(QvViewController *controller)
{
    StandinLog("qv_view_controller_force_redraw");
    if (controller && controller->view)
        ::PostMessageW(controller->view->window, kFrameMessage, 0, 0);
}

bool qv_view_controller_handle_top_level_window_message(QvViewController *, void *window, uint32_t message, uintptr_t wparam,
                                                        intptr_t lparam, intptr_t *result)
{
    (void)wparam;
    (void)lparam;
    (void)result;
    StandinLog("qv_view_controller_handle_top_level_window_message message=0x%04x top-level=%d", message,
               window == HostWindow() ? 1 : 0);
    return false;
}

uintptr_t qv_view_get_native_window(QvView *view)
{
    StandinLog("qv_view_get_native_window");
    return view ? reinterpret_cast<uintptr_t>(view->window) : 0;
}

void qv_view_set_title(QvView *, const char *title_utf8) { StandinLog("qv_view_set_title %s", title_utf8); }

void qv_view_set_position(QvView *, int x, int y) { StandinLog("qv_view_set_position x=%d y=%d", x, y); }

void qv_view_show(QvView *) { StandinLog("qv_view_show"); }

void qv_view_close(QvView *) { StandinLog("qv_view_close"); }

QvRegistrar *qv_engine_get_registrar(QvEngine *engine, const char *plugin_name)
{
    auto *registrar = new QvRegistrar{plugin_name ? plugin_name : ""};
    engine->registrars.push_back(registrar);
    StandinLog("qv_engine_get_registrar name=%s registrar=%p", registrar->name.c_str(), static_cast<void *>(registrar));
    return registrar;
}

void qv_engine_set_next_frame_callback(QvEngine *engine, QvFrameCallback callback, void *user_data)
{
    StandinLog("qv_engine_set_next_frame_callback callback=%d", callback ? 1 : 0);
    engine->next_frame = callback;
    engine->next_frame_data = user_data;
}

void qv_engine_reload_system_fonts(QvEngine *engine) { StandinLog("qv_engine_reload_system_fonts engine=%d", engine ? 1 : 0); }

uint32_t qv_engine_monitor_dpi(int32_t x, int32_t y)
{
    const std::string dpi = Environment("QV_STUB_DPI");
    const uint32_t answer = dpi.empty() ? 96 : static_cast<uint32_t>(std::strtoul(dpi.c_str(), nullptr, 10));
    StandinLog("qv_engine_monitor_dpi x=%d y=%d -> %u", x, y, answer);
    return answer;
}

void qv_engine_resync_output_streams(void) { StandinLog("qv_engine_resync_output_streams"); }

int qv_engine_run_loop(void)
{
    StandinLog("qv_engine_run_loop");
    return 0;
}

const char *qv_engine_last_error(void) { return ""; }

}  // extern "C"
