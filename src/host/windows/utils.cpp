#include "utils.h"

#include <quorvel_engine.h>

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

void OpenDebugConsole()
{
    if (!::AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    qv_engine_resync_output_streams();
}

std::vector<std::string> CollectLaunchArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!split)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(split[i]));
    ::LocalFree(split);
    return arguments;
}

std::string WideToUtf8(const wchar_t *text)
{
    if (!text)
        return {};
    constexpr size_t kMaxUnits = 32767;
    const int input_length = static_cast<int>(wcsnlen(text, kMaxUnits));
    const int output_length =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, input_length, nullptr, 0, nullptr, nullptr);
    if (output_length == 0)
        return {};
    std::string utf8(static_cast<size_t>(output_length), '\0');
    const int converted =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, input_length, utf8.data(), output_length, nullptr, nullptr);
    if (converted == 0)
        return {};
    return utf8;
}
