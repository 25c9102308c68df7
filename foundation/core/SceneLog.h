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
// Asked before a line is formatted, with the line's format: false drops the
// line unformatted (a sink that reads only some lines spares the others'
// formatting; the filter may count what it drops).
using Filter = bool (*)(void* context, const char* format);

namespace detail
{
inline Sink s_Sink = nullptr;
inline void* s_pContext = nullptr;
inline Filter s_Filter = nullptr;
} // namespace detail

// The filter (none: every line is formatted) is told with the sink's context.
inline void SetSink(Sink sink, void* context, Filter filter = nullptr)
{
    detail::s_Sink = sink;
    detail::s_pContext = context;
    detail::s_Filter = filter;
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
    if (detail::s_Filter != nullptr && !detail::s_Filter(detail::s_pContext, format))
        return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    detail::s_Sink(detail::s_pContext, line);
}

} // namespace SceneLog
