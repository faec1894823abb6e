// Test-only stand-in of the window manager's library, found beside the program before the
// system's: records how the title bar is set, which Wine does not show.
#include "standin_log.h"

#include <windows.h>

extern "C" __declspec(dllexport) HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    wchar_t title[64] = L"";
    ::GetWindowTextW(window, title, 64);
    const int shown = value && size == sizeof(BOOL) ? *static_cast<const BOOL *>(value) : -1;
    StandinLog("DwmSetWindowAttribute title=%ls attribute=%lu value=%d size=%lu", title, attribute, shown, size);
    return S_OK;
}
