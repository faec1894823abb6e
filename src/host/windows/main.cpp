// The Windows program: opens the app's window, starts the UI engine in it with the app from the
// "data" folder beside the program and runs the message loop until the window is closed.
#include "engine_project.h"
#include "engine_window.h"
#include "utils.h"

#include <windows.h>

#include <cstdlib>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Started from a console, write to it; under a debugger without one, open one.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        OpenDebugConsole();

    // Plug-ins use COM objects that need a single-threaded apartment.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project(L"data");
    project.entry_point_arguments = CollectLaunchArguments();

    EngineWindow window(project);
    if (!window.OpenWindow(L"quorvel", Win32Window::Point{10, 10}, Win32Window::Size{1280, 720}))
        return EXIT_FAILURE;
    window.SetQuitWhenClosed(true);

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    ::CoUninitialize();
    return EXIT_SUCCESS;
}
