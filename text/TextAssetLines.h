// The line format of the small text assets (font maps "FMP", glyph lists "GLY",
// the product region "SKU"): zero-terminated lines, the last of which starts
// with "EOF".
//
// The assets come from disc: every read stays inside [data, data + size). A
// text asset without its "EOF" line inside the data (or whose last line before
// the end has no terminator) is refused whole, before any of it is used, so
// that nothing ever walks past its end. Loaders answer a set of
// eTextAssetStatus bits; a refused asset has kTextAssetNoData or
// kTextAssetNoEOF set, the other bits mark parts that were dropped or cut.
#pragma once

#include "platform/os/OSTypes.h"

namespace KESTRA::Text
{

enum eTextAssetStatus : u32
{
    kTextAssetOk = 0,
    kTextAssetNoData = 1u << 0,         // refused: no data
    kTextAssetNoEOF = 1u << 1,          // refused: no "EOF" line inside the data
    kTextAssetEntriesDropped = 1u << 2, // lines beyond the fixed number of entries were ignored
    kTextAssetTextCut = 1u << 3,        // a text was cut to its field
    kTextAssetLinesSkipped = 1u << 4,   // lines too short to hold their fields were skipped
};

[[nodiscard]] constexpr bool IsRefused(u32 status)
{
    return (status & (kTextAssetNoData | kTextAssetNoEOF)) != 0;
}

// Reads the line at buffer: null at a line that starts with "EOF", at end, or
// when the line has no terminator before end (line is then null); otherwise
// *line := the line and the result is the start of the next one.
char* ReadTextAssetLine(char* buffer, const char* end, char** line);

// True when the asset's lines reach an "EOF" line inside [data, data + size).
[[nodiscard]] bool HasEOFLine(const char* data, u32 size);

} // namespace KESTRA::Text

namespace KESTRA::Text
{

// Writes one host trace line (channel "streams") for an asset whose status is
// not kTextAssetOk: what was refused, dropped or cut.
void TraceTextAssetStatus(const char* kind, const char* name, u32 status);

} // namespace KESTRA::Text
