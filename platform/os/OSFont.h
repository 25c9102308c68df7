// The console's built-in font, on the host.
//
// The console keeps a font in its boot memory: OSLoadFont unpacks it into the
// caller's buffer, and the texel and width calls then read the loaded font. The
// host's fonts are GNU Unifont's glyphs (see OSFontRom.h for how they are made
// and laid out): Windows-1252 for most consoles, Shift-JIS with the Japanese
// forms for a Japanese one. A cell is 20 x 20 texels; each character advances
// by its inked width and a texel either side, control bytes take no room and a
// character the font lacks draws as '?'.
// Texel images are 4 bits a texel (0 blank, 15 fully inked) in the graphics
// processor's 8 x 8 tiles of 32 bytes, the tiles row by row.
// The calls read one loaded font; load and use it on one thread at a time.
#pragma once

#include "platform/os/OSTypes.h"

enum : u16
{
    OS_FONT_ENCODE_ANSI = 0,
    OS_FONT_ENCODE_SJIS = 1,
};

// Buffer sizes the font data needs, by encoding.
inline constexpr u32 kOSFontDataSizeAnsi = 65856;
inline constexpr u32 kOSFontDataSizeSjis = 593668;

inline constexpr u32 kOSFontCellWidth = 20;
inline constexpr u32 kOSFontCellHeight = 20;

// The console's encoding: Shift-JIS when the system language is Japanese
// (TENURA_LANGUAGE, read as the system settings read it), else ANSI.
u16 OSGetFontEncode();

// Unpacks the font of the console's encoding into fontData (kOSFontDataSize*
// bytes for it) and makes it the loaded font; temp is the console's work
// buffer and is not needed here. False when there is no buffer.
[[nodiscard]] bool OSLoadFont(void* fontData, void* temp);

// The advance of the character at string in *width (0 when no font is loaded or
// at the terminator); returns the next character.
const char* OSGetFontWidth(const char* string, s32* width);

// Draws the character at string into the tiled 4-bit image (stride: its width
// in units of 4 texels) with its left edge at texel column pos and its top at
// row 0, and puts its advance in *width. The image must hold the cell height
// of rows and pos + cell width of columns. Returns the next character.
const char* OSGetFontTexel(const char* string, void* image, s32 pos, s32 stride, s32* width);
