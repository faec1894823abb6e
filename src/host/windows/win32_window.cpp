#include "win32_window.h"

#include "resources/resource.h"

#include <quorvel_engine.h>

#include <dwmapi.h>

namespace {

constexpr const wchar_t kWindowClassName[] = L"QUORVEL_WINDOW";
// Older SDK headers lack the name; the value is the one Windows 10 20H1 and later read.
constexpr DWORD kImmersiveDarkModeAttribute = 20;
constexpr const wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

// Touched only on the host's thread.
int active_window_count = 0;

class WindowClassKeeper {
public:
    static WindowClassKeeper &Instance()
    {
        // Never freed: the class may be unregistered as late as the last window's destruction.
        static WindowClassKeeper *keeper = new WindowClassKeeper;
        return *keeper;
    }

    const wchar_t *ClassName()
    {
        if (!registered_) {
            WNDCLASSW window_class{};
            window_class.style = CS_HREDRAW | CS_VREDRAW;
            window_class.lpfnWndProc = Win32Window::WindowProcedure;
            window_class.hInstance = ::GetModuleHandleW(nullptr);
            window_class.hIcon = ::LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            window_class.hbrBackground = nullptr;
            window_class.lpszMenuName = nullptr;
            window_class.lpszClassName = kWindowClassName;
            ::RegisterClassW(&window_class);
            registered_ = true;
        }
        return kWindowClassName;
    }

    void Unregister()
    {
        ::UnregisterClassW(kWindowClassName, ::GetModuleHandleW(nullptr));
        registered_ = false;
    }

private:
    bool registered_ = false;
};

// Per-monitor DPI awareness (v1) leaves the title bar and borders unscaled unless asked; the
// function exists from Windows 10 1607, so it is looked up rather than linked.
void EnableFullDpiSupportIfAvailable(HWND window)
{
    HMODULE user32 = ::LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void *>(::GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    ::FreeLibrary(user32);
}

int Scale(int logical, double scale) { return static_cast<int>(logical * scale); }

}  // namespace

void ApplySystemTheme(HWND window)
{
    DWORD light = 0;
    DWORD size = sizeof light;
    if (::RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0;
    ::DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof dark);
}

Win32Window::Win32Window() { ++active_window_count; }

Win32Window::~Win32Window()
{
    --active_window_count;
    CloseWindowHandle();
}

bool Win32Window::OpenWindow(const std::wstring &title, const Point &origin, const Size &size)
{
    CloseWindowHandle();

    const wchar_t *class_name = WindowClassKeeper::Instance().ClassName();
    const double scale = qv_engine_monitor_dpi(origin.x, origin.y) / 96.0;

    HWND window = ::CreateWindowExW(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW, Scale(origin.x, scale),
                                    Scale(origin.y, scale), Scale(size.width, scale), Scale(size.height, scale), nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    ApplySystemTheme(window);
    return HandleCreated();
}

bool Win32Window::ShowNormal() { return ::ShowWindow(window_handle_, SW_SHOWNORMAL); }

void Win32Window::CloseWindowHandle()
{
    HandleDestroyed();
    if (window_handle_) {
        ::DestroyWindow(window_handle_);
        window_handle_ = nullptr;
    }
    if (active_window_count == 0)
        WindowClassKeeper::Instance().Unregister();
}

void Win32Window::SetQuitWhenClosed(bool quit_when_closed) { quit_when_closed_ = quit_when_closed; }

RECT Win32Window::ClientRect() const
{
    RECT rect{};
    ::GetClientRect(window_handle_, &rect);
    return rect;
}

void Win32Window::AdoptChildView(HWND child)
{
    child_view_ = child;
    ::SetParent(child, window_handle_);
    const RECT frame = ClientRect();
    ::MoveWindow(child, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    ::SetFocus(child);
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableFullDpiSupportIfAvailable(window);
        self->window_handle_ = window;
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto *self = reinterpret_cast<Win32Window *>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(window, message, wparam, lparam);
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        window_handle_ = nullptr;
        CloseWindowHandle();
        if (quit_when_closed_)
            ::PostQuitMessage(0);
        return 0;
    case WM_SIZE: {
        const RECT frame = ClientRect();
        if (child_view_) {
            ::MoveWindow(child_view_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (child_view_)
            ::SetFocus(child_view_);
        return 0;
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED: ApplySystemTheme(window_handle_); return 0;
    }
    return ::DefWindowProcW(window_handle_, message, wparam, lparam);
}

bool Win32Window::HandleCreated() { return true; }

void Win32Window::HandleDestroyed() {}
