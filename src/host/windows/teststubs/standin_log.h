#pragma once
// Test-only: every stand-in appends one line per call to the file named by QV_STUB_LOG, so the
// test reads one ordered record of what the program did.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>

inline void StandinLog(const char *format, ...)
{
    const wchar_t *path = _wgetenv(L"QV_STUB_LOG");
    if (!path || !*path)
        return;
    FILE *file = _wfopen(path, L"ab");
    if (!file)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    std::fputc('\n', file);
    std::fclose(file);
}
