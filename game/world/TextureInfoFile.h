// The texture-information ("TFO") files of the UI movies' textures.
//
// A TFO file is text, one texture a line: name, width, height, red, green,
// blue and one more number, separated by blanks, the line ended by a newline
// (the last line may lack it). A name starting with '~' ends the list; a
// negative red makes the colour black; the colour is 0x00RRGGBB of the three
// numbers' low bytes, the size their low 16 bits. A line that does not hold a
// name of at most kMaxTfoName characters and six whole numbers in the 32-bit
// range, or is longer than kMaxTfoLine bytes, is skipped (one "ui" trace line
// says which); a NUL ends a line's text. The file carries no header.
#pragma once

#include <span>

#include "platform/os/OSTypes.h"

namespace Mirel::Kyv
{

struct KyvTextureInfo
{
    u16 width = 0;
    u16 height = 0;
    u32 argb = 0; // the key colour the texture stands for, 0 none
};

inline constexpr u32 kMaxTfoLine = 255;
inline constexpr u32 kMaxTfoName = 63;

// One line of a TFO file as read.
struct TfoLine
{
    char name[kMaxTfoName + 1] = {};
    KyvTextureInfo info;
};

// Calls each(line) for every texture line up to the end marker or the end of
// the bytes; answers the number of lines skipped.
template <typename Each> u32 ForEachTfoLine(std::span<const u8> bytes, Each each);
u32 ReadTfoLines(std::span<const u8> bytes, void (*each)(const TfoLine& line, void* context), void* context);

template <typename Each> u32 ForEachTfoLine(std::span<const u8> bytes, Each each)
{
    return ReadTfoLines(
        bytes, [](const TfoLine& line, void* context) { (*static_cast<Each*>(context))(line); }, &each);
}

} // namespace Mirel::Kyv
