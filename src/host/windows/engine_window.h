#pragma once
// The app's window: starts the UI engine inside it and ends it when the window goes.
#include "engine_project.h"
#include "win32_window.h"

#include <quorvel_engine.h>

class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const EngineProject &project);
    ~EngineWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool HandleCreated() override;
    void HandleDestroyed() override;

private:
    void DestroyViewController();

    EngineProject project_;
    QvViewController *view_controller_ = nullptr;
};
