// The console's built-in font, on the host.
//
// The console keeps a font in its boot memory: OSLoadFont unpacks it into the
// caller's buffer, and the texel and width calls then read the loaded font. The
// host font is a plain 12 x 24 cell with the printable ASCII characters (each a
// 5 x 7 design drawn at twice its size); the other bytes 0x7F-0xFF show a box,
// the control bytes and the no-break space are blank. For the Shift-JIS
// encoding (a Japanese console) the host has no glyphs: characters advance by
// their one or two bytes, have width 0 and draw nothing.
//
// Font data layout (big-endian, from the start of the buffer):
//   0  u16 encoding (OS_FONT_ENCODE_*)     2  u16 first code   4  u16 last code
//   6  u16 code drawn for a missing one    8  u16 ascent      10  u16 descent
//  12  u16 widest advance                 14  u16 leading     16  u16 cell width
//  18  u16 cell height                    20  u32 offset of the glyph rows
//  24  u32 size of the glyph rows         28  u32 0
//  32  u8 [256] advance of each code; then 256 glyphs of cell-height rows, one
//      u16 a row, the leftmost texel in the top bit.
// Texel images are 4 bits a texel (0 blank, 15 ink) in the graphics processor's
// 8 x 8 tiles of 32 bytes, the tiles row by row.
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

inline constexpr u32 kOSFontCellWidth = 12;
inline constexpr u32 kOSFontCellHeight = 24;
inline constexpr u32 kOSFontHeaderSize = 32;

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
