/*
 * Writes reports to stderr and ends the process, with OSPanic and OSHaltProgram both leaving
 * through OSExitProcess.
 */
#include "platform/os/OS.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

void OSVReport(const char* fmt, va_list args)
{
    std::vfprintf(stderr, fmt, args);
}

void OSReport(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    OSVReport(fmt, args);
    va_end(args);
}

void OSExitProcess(int status)
{
    // _exit does not flush stdio, so buffered output would be lost without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

void OSHaltProgram()
{
    OSExitProcess(kOSHaltExitCode);
}

void OSPanic(const char* file, int line, const char* fmt, ...)
{
    std::fprintf(stderr, "%s:%d: ", file ? file : "", line);
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::fputc('\n', stderr);
    OSHaltProgram();
}
