#pragma once
// The process's resident memory in kB (VmRSS), -1 when unknown: what the host reports at its
// first frame, and what the start-up benchmark's frame probe reports in the measured programs.

#include <cstdio>

inline long residentKilobytes()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    std::fclose(status);
    return kb;
}
