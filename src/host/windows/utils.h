#pragma once
#include <string>
#include <vector>

// Allocates a console and points the standard streams at it (for a debugger without a console).
void OpenDebugConsole();

// The process arguments after the program name, as UTF-8 texts.
std::vector<std::string> CollectLaunchArguments();

// UTF-8 of a UTF-16 text; empty for a null text and for one that is not valid UTF-16.
std::string WideToUtf8(const wchar_t *text);
