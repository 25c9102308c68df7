// "ConsoleFont": the font held in the program's data, a 10,880-byte font file
// of 191 characters (codes 32 to 126 and 160 to 255, Windows-1252 / ISO 8859-1),
// every advance 8, glyphs of at most 8 x 12 texels in a tiled 128 x 128 4-bit
// sheet with a 16-entry intensity-alpha palette (0-7 clear, 8-15 opaque white).
// The glyph designs are this program's own.
#pragma once

#include "platform/os/OSTypes.h"

inline constexpr u32 kConsoleFontSize = 10880;
inline constexpr u32 kConsoleFontCharacters = 191;
inline constexpr u32 kConsoleFontImageAt = 2480;

// The file, made on first use; it lives as long as the program. Its sheet is
// marked tiled, and a texture may use it in place.
u8* ConsoleFontFile();
