/*
 * Steps through zero-terminated lines in place, without copying them. HasEOFLine checks a whole
 * block in advance, ReadTextAssetLine hands out one line at a time as a pointer into the block,
 * and both recognise the end through StartsWithEOF. TraceTextAssetStatus turns the resulting
 * status bits into one readable line.
 */
#include "text/TextAssetLines.h"

#include <cstring>

#include "foundation/core/Trace.h"

namespace KESTRA::Text
{
namespace
{

// Matches a prefix, so "EOF2" also ends the asset. The bound is tested before each byte is read.
bool StartsWithEOF(const char* line, const char* end)
{
    static constexpr char kEOF[] = "EOF";
    for (u32 i = 0; i < 3; ++i)
    {
        if (line + i >= end || line[i] != kEOF[i])
        {
            return false;
        }
    }
    return true;
}

} // namespace

char* ReadTextAssetLine(char* buffer, const char* end, char** line)
{
    *line = nullptr;
    // The null test lets a caller pass the previous result straight back in as the next buffer.
    if (buffer == nullptr || buffer >= end || StartsWithEOF(buffer, end))
    {
        return nullptr;
    }
    // With the six bytes "AB", 0, "EOF", the first call sets the line to offset 0 and returns
    // offset 3; the next call finds "EOF" there and returns null.
    const void* terminator = std::memchr(buffer, 0, static_cast<std::size_t>(end - buffer));
    if (terminator == nullptr)
    {
        return nullptr;
    }
    *line = buffer;
    return static_cast<char*>(const_cast<void*>(terminator)) + 1;
}

bool HasEOFLine(const char* data, u32 size)
{
    if (data == nullptr)
    {
        return false;
    }
    const char* end = data + size;
    const char* p = data;
    while (p < end)
    {
        if (StartsWithEOF(p, end))
        {
            return true;
        }
        const void* terminator = std::memchr(p, 0, static_cast<std::size_t>(end - p));
        if (terminator == nullptr)
        {
            return false;
        }
        p = static_cast<const char*>(terminator) + 1;
    }
    return false;
}

} // namespace KESTRA::Text

namespace KESTRA::Text
{

void TraceTextAssetStatus(const char* kind, const char* name, u32 status)
{
    if (status == kTextAssetOk)
    {
        return;
    }
    // A clear bit contributes an empty string, so the arguments always match the format and
    // several causes can share one line.
    Trace::Line(Trace::kStreams, "%s asset %s%s%s%s%s%s", kind, name != nullptr ? name : "(unnamed)",
                (status & kTextAssetNoData) != 0 ? ": refused, no data" : "",
                (status & kTextAssetNoEOF) != 0 ? ": refused, no EOF line inside the asset" : "",
                (status & kTextAssetEntriesDropped) != 0 ? ": lines beyond the last entry ignored" : "",
                (status & kTextAssetTextCut) != 0 ? ": a text cut to its field" : "",
                (status & kTextAssetLinesSkipped) != 0 ? ": short lines skipped" : "");
}

} // namespace KESTRA::Text
