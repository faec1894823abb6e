#pragma once
// A top-level window that follows the monitor's DPI and the system's app theme, with one child
// view filling its client area.
#include <windows.h>

#include <string>

class Win32Window {
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window, hidden; origin and size are logical units, scaled by the monitor's DPI.
    bool OpenWindow(const std::wstring &title, const Point &origin, const Size &size);
    // Shows the window normally; returns whether it was visible before.
    bool ShowNormal();
    void CloseWindowHandle();
    void SetQuitWhenClosed(bool quit_when_closed);
    RECT ClientRect() const;
    void AdoptChildView(HWND child);

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool HandleCreated();
    virtual void HandleDestroyed();

    HWND window_handle() const { return window_handle_; }

private:
    bool quit_when_closed_ = false;
    HWND window_handle_ = nullptr;
    HWND child_view_ = nullptr;
};

// Sets the title bar to dark or light after the user's app theme in the registry.
void ApplySystemTheme(HWND window);
