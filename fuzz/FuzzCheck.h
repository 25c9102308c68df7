// A fuzz target's check of a promise: when it fails, the target and the line
// go to standard error before the stop, so a crash's input says which promise
// it broke.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void FuzzCheckAt(bool ok, const char* what, const char* file, int line)
{
    if (!ok)
    {
        std::fprintf(stderr, "%s:%d: the check failed: %s\n", file, line, what);
        std::abort();
    }
}
#define FUZZ_CHECK(ok) FuzzCheckAt((ok), #ok, __FILE__, __LINE__)
