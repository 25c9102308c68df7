// A call log for the pieces that run without a picture (the board scene, the
// screens, the seats' clients): every service call they are asked to show is
// written as one line to the sink set here (none: the lines are dropped). The
// table program points it at its trace file; tests point it at a recorder.
//
// Every line a writer has to write is asked about exactly once, with its
// format, before anything of it is prepared or formatted (a filter may count
// the lines). Write asks and formats in one call; its format is checked against
// its arguments when the program is built. A writer whose parameters cost
// something to prepare asks first (Wants), prepares them only for a wanted line
// and hands that line to WriteWanted, which does not ask again. Header only.
// Main thread only.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <type_traits>

#include "platform/os/OSTypes.h"

namespace SceneLog
{

using Sink = void (*)(void* context, const char* line);
// Asked before a line is formatted, with the line's format: false drops the
// line unformatted (a sink that reads only some lines spares the others'
// formatting; the filter may count what it drops).
using Filter = bool (*)(void* context, const char* format);

// The longest line handed to a sink; a longer one is cut.
inline constexpr size_t kMaxLine = 255;

namespace detail
{
inline bool WantsEvery(void*, const char*)
{
    return true;
}

inline Sink s_Sink = nullptr;
inline void* s_pContext = nullptr;
// Set exactly while a sink is: one test answers both "is there a sink" and "is
// the line wanted".
inline Filter s_Filter = nullptr;

// What printf reads for one conversion or argument: 'i' an int (or anything the
// call promotes to one), 'l' a long, 'L' a long long, 'f' a double, 's' a text,
// 'p' a pointer; '?' for anything the log does not take.
template <typename T> consteval char ArgumentClass()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_enum_v<U>)
        return sizeof(U) <= sizeof(int) ? 'i' : '?';
    else if constexpr (std::is_integral_v<U> && sizeof(U) <= sizeof(int))
        return 'i';
    else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, unsigned long>)
        return 'l';
    else if constexpr (std::is_same_v<U, long long> || std::is_same_v<U, unsigned long long>)
        return 'L';
    else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>)
        return 'f';
    else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>)
        return 's';
    else if constexpr (std::is_pointer_v<U>)
        return 'p';
    else
        return '?';
}

// Whether the format's conversions, in order, read exactly the argument classes
// given (flags, a width and a precision as digits; no '*', no wide texts).
consteval bool FormatReads(const char* format, const char* classes)
{
    size_t next = 0;
    for (const char* c = format; *c != '\0'; ++c)
    {
        if (*c != '%')
            continue;
        ++c;
        if (*c == '%')
            continue;
        while (*c == '-' || *c == '+' || *c == ' ' || *c == '#' || *c == '0')
            ++c;
        while (*c >= '0' && *c <= '9')
            ++c;
        if (*c == '.')
        {
            ++c;
            while (*c >= '0' && *c <= '9')
                ++c;
        }
        u32 longs = 0;
        bool shortened = false;
        for (; *c == 'l' || *c == 'h'; ++c)
        {
            longs += *c == 'l' ? 1 : 0;
            shortened = shortened || *c == 'h';
        }
        if (longs > 2 || (longs != 0 && shortened))
            return false;
        char wanted = '?';
        switch (*c)
        {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            wanted = longs == 0 ? 'i' : longs == 1 ? 'l' : 'L';
            break;
        case 'c':
            wanted = longs == 0 && !shortened ? 'i' : '?';
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            wanted = longs == 0 && !shortened ? 'f' : '?';
            break;
        case 's':
            wanted = longs == 0 && !shortened ? 's' : '?';
            break;
        case 'p':
            wanted = longs == 0 && !shortened ? 'p' : '?';
            break;
        default:
            return false;
        }
        if (wanted == '?' || classes[next] != wanted)
            return false;
        ++next;
    }
    return classes[next] == '\0';
}

// Not a constant expression: a format that does not read its arguments stops
// the build here.
inline void FormatDoesNotReadItsArguments() {}

// A literal format whose conversions read the given argument types, checked
// when the program is built.
template <typename... Args> struct CheckedFormat
{
    const char* m_Text;

    template <size_t N> consteval CheckedFormat(const char (&text)[N]) : m_Text(text)
    {
        constexpr char classes[] = {ArgumentClass<Args>()..., '\0'};
        // A line without arguments is handed over as it stands.
        if (!FormatReads(text, classes) || (sizeof...(Args) == 0 && N - 1 > kMaxLine))
            FormatDoesNotReadItsArguments();
        for (size_t i = 0; sizeof...(Args) == 0 && i + 1 < N; ++i)
            if (text[i] == '%')
                FormatDoesNotReadItsArguments();
    }
};

template <typename... Args> using Format = CheckedFormat<std::type_identity_t<Args>...>;
} // namespace detail

// The filter (none: every line is wanted) is told with the sink's context.
inline void SetSink(Sink sink, void* context, Filter filter = nullptr)
{
    detail::s_Sink = sink;
    detail::s_pContext = context;
    detail::s_Filter = sink == nullptr ? nullptr : filter != nullptr ? filter : &detail::WantsEvery;
}

[[nodiscard]] inline bool HasSink()
{
    return detail::s_Sink != nullptr;
}

// Whether a line of this format is wanted: false without a sink, else the
// filter's answer. Asked once for each line a writer has to write, with the
// literal it then formats.
[[nodiscard]] inline bool Wants(const char* format)
{
    return detail::s_Filter != nullptr && detail::s_Filter(detail::s_pContext, format);
}

// Formats a line that Wants has just answered true for (at most kMaxLine
// characters, cut beyond) and hands it to the sink, without asking again.
inline void WriteWanted(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void WriteWanted(const char* format, ...)
{
    char line[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    detail::s_Sink(detail::s_pContext, line);
}

// Asks, and formats the line only when it is wanted. The arguments are taken
// as they are; a writer whose arguments cost something asks first.
template <typename... Args> inline void Write(detail::Format<Args...> format, Args... args)
{
    if (!Wants(format.m_Text))
        return;
    if constexpr (sizeof...(Args) == 0)
        detail::s_Sink(detail::s_pContext, format.m_Text);
    else
        WriteWanted(format.m_Text, args...);
}

} // namespace SceneLog
