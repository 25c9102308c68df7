#include "shadercore/PlatformTrace.h"

#include <cstdarg>
#include <cstdio>

void PlatformTrace(const char* format, ...)
{
    if (format == nullptr)
    {
        return;
    }
    // Bounded: a caller's text (a heap name of up to 255 characters) cannot
    // overrun the buffer.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
}
