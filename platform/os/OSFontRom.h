// The boot-memory font images of the host console, and how they are made.
//
// The host's fonts are built from GNU Unifont's hex files (one glyph a line,
// "XXXX:" and 32 or 64 hex digits of 16 rows, 8 or 16 texels wide) by the
// build's font generator, once per encoding: the Windows-1252 font from
// unifont.hex, the Shift-JIS font from unifont_jp.hex (Japanese forms) with
// unifont.hex behind it. Codes are mapped to Unicode with the C library's
// iconv. A glyph keeps Unifont's one-bit rows; the texel call draws it 5/4 as
// large with 4-bit coverage, so a cell is 20 rows.
//
// Image layout (big-endian), OSLoadFont copying it into the caller's buffer:
//   0  u16 encoding (OS_FONT_ENCODE_*)     2  u16 first code   4  u16 last code
//   6  u16 code drawn for a missing one    8  u16 ascent      10  u16 descent
//  12  u16 widest advance                 14  u16 leading     16  u16 cell width
//  18  u16 cell height                    20  u32 offset of the glyph records
//  24  u32 number of glyph records        28  u32 offset of the code index
//  index: u16 glyph record of each code, 0xFFFF none: 256 single-byte codes,
//      then for Shift-JIS 60 lead bytes (0x81-0x9F, 0xE0-0xFC) x 256 trail bytes.
//  records of 36 bytes: u8 advance (cell texels), u8 first inked column, u8
//      source width (8 or 16), u8 0, then 16 u16 rows, the leftmost texel in
//      the top bit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/OSFont.h"
#include "platform/os/OSTypes.h"

inline constexpr u32 kOSFontRomHeaderSize = 32;
inline constexpr u32 kOSFontRomRecordSize = 36;
inline constexpr u32 kOSFontRomSourceRows = 16;
inline constexpr u32 kOSFontRomAscent = 16;
inline constexpr u32 kOSFontRomSjisLeads = 60;

// Where the index entry of code lies (in entries from the index start), or -1
// when the encoding has no such code.
s32 OSFontRomIndexSlot(u16 encoding, u32 code);

// Builds the image of encoding's font from Unifont hex text: primary first,
// then fallback for codes primary lacks (either may be empty). False, with
// *error naming the fault, when the text is malformed, a code cannot be
// converted or the image would not fit its encoding's buffer.
[[nodiscard]] bool OSFontRomBuild(u16 encoding, std::string_view primary, std::string_view fallback,
                                  std::vector<u8>* image, std::string* error);

// The images the build made (empty when the build has none for an encoding).
struct OSFontRomImage
{
    const u8* data;
    u32 size;
};
OSFontRomImage OSFontRomBuiltIn(u16 encoding);

// Replaces the image OSLoadFont copies for encoding (tests load fixture fonts
// this way); a null image gives the built-in one back. The image must outlive
// its use.
void OSFontRomInstall(u16 encoding, const u8* data, u32 size);
