// The console operating system's reporting and stop calls, on the host.
//
// OSReport writes to stderr (the console's debug port). OSPanic and OSHaltProgram
// never return: they flush the host's output and end the process without running
// static destructors, because the program's heaps are never torn down.
#pragma once

#include "platform/os/OSTypes.h"

// Exit status of a program stopped by OSHaltProgram or OSPanic.
inline constexpr int kOSHaltExitCode = 3;

void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void OSVReport(const char* fmt, __builtin_va_list args);

// Prints "file:line: message" and stops the program.
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// Stops the program where it stands (the console halts the processor).
[[noreturn]] void OSHaltProgram();

// Ends the process normally with the given status, after flushing the host's
// output; static destructors are not run.
[[noreturn]] void OSExitProcess(int status);
