// A call log for the pieces that run without a picture (the board scene, the
// screens, the seats' clients): every service call they are asked to show is
// written as one line to the sink set here (none: the lines are dropped). The
// table program points it at its trace file; tests point it at a recorder.
// Header only. Main thread only.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "platform/os/OSTypes.h"

namespace SceneLog
{

using Sink = void (*)(void* context, const char* line);

namespace detail
{
inline Sink s_Sink = nullptr;
inline void* s_pContext = nullptr;
} // namespace detail

inline void SetSink(Sink sink, void* context)
{
    detail::s_Sink = sink;
    detail::s_pContext = context;
}

[[nodiscard]] inline bool HasSink()
{
    return detail::s_Sink != nullptr;
}

// Formats one line (at most 255 characters, cut beyond) and hands it to the sink.
inline void Write(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Write(const char* format, ...)
{
    if (detail::s_Sink == nullptr)
        return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    detail::s_Sink(detail::s_pContext, line);
}

} // namespace SceneLog
