// The shader core's debug output. It formats the message (bounded) and shows
// nothing: the shipped program has no debug console.
#pragma once

void PlatformTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
