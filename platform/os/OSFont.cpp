#include "platform/os/OSFont.h"

#include <algorithm>
#include <cstring>

#include "platform/os/OSFontRom.h"
#include "platform/os/OSHost.h"

namespace
{

// The image OSLoadFont copies for each encoding: the build's, or a test's.
OSFontRomImage s_Installed[2] = {};

const u8* s_pFont = nullptr;
u32 s_FontBytes = 0;

u32 Get16(const u8* p)
{
    return static_cast<u32>(p[0]) << 8 | p[1];
}

u32 Get32(const u8* p)
{
    return Get16(p) << 16 | Get16(p + 2);
}

bool IsSjisLead(u8 c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The next character of string and its code; for Shift-JIS a lead byte with a
// following byte makes one character.
const char* NextCharacter(const char* string, u32* code)
{
    const u8 first = static_cast<u8>(*string);
    *code = first;
    if (first == 0)
    {
        return string;
    }
    if (s_pFont != nullptr && Get16(s_pFont) == OS_FONT_ENCODE_SJIS && IsSjisLead(first) && string[1] != 0)
    {
        *code = first << 8 | static_cast<u8>(string[1]);
        return string + 2;
    }
    return string + 1;
}

// The glyph record of code in the loaded font, or null. The index and the
// records are checked against the font's buffer, so a damaged font draws
// nothing rather than reading past it.
const u8* RecordOf(u32 code)
{
    if (s_pFont == nullptr || code == 0)
    {
        return nullptr;
    }
    const s32 slot = OSFontRomIndexSlot(static_cast<u16>(Get16(s_pFont)), code);
    const u32 indexAt = Get32(s_pFont + 28);
    const u32 recordsAt = Get32(s_pFont + 20);
    const u32 records = Get32(s_pFont + 24);
    // Summed in 64 bits: an index offset near the top of 32 bits must not wrap
    // round to a small end.
    if (slot < 0 || indexAt < kOSFontRomHeaderSize ||
        u64{indexAt} + static_cast<u64>(slot) * 2 + 2 > s_FontBytes)
    {
        return nullptr;
    }
    const u32 record = Get16(s_pFont + indexAt + static_cast<u32>(slot) * 2);
    if (record >= records || recordsAt > s_FontBytes ||
        (s_FontBytes - recordsAt) / kOSFontRomRecordSize <= record)
    {
        return nullptr;
    }
    return s_pFont + recordsAt + record * kOSFontRomRecordSize;
}

// How much of destination texel d (4 units wide) source texel s (5 units)
// covers, for the 5/4 enlargement.
u32 Overlap(u32 d, u32 s)
{
    const u32 lo = std::max(4 * d, 5 * s);
    const u32 hi = std::min(4 * d + 4, 5 * s + 5);
    return hi > lo ? hi - lo : 0;
}

} // namespace

void OSFontRomInstall(u16 encoding, const u8* data, u32 size)
{
    if (encoding <= OS_FONT_ENCODE_SJIS)
    {
        s_Installed[encoding] = data != nullptr ? OSFontRomImage{data, size} : OSFontRomImage{nullptr, 0};
    }
}

u16 OSGetFontEncode()
{
    // The Japanese console's font is Shift-JIS; every other one's is ANSI.
    return OSGetHostLanguage() == 0 ? OS_FONT_ENCODE_SJIS : OS_FONT_ENCODE_ANSI;
}

bool OSLoadFont(void* fontData, void*)
{
    if (fontData == nullptr)
    {
        return false;
    }
    const u16 encoding = OSGetFontEncode();
    const OSFontRomImage image =
        s_Installed[encoding].data != nullptr ? s_Installed[encoding] : OSFontRomBuiltIn(encoding);
    const u32 room = encoding == OS_FONT_ENCODE_SJIS ? kOSFontDataSizeSjis : kOSFontDataSizeAnsi;
    if (image.data == nullptr || image.size < kOSFontRomHeaderSize || image.size > room)
    {
        return false;
    }
    std::memcpy(fontData, image.data, image.size);
    std::memset(static_cast<u8*>(fontData) + image.size, 0, room - image.size);
    s_pFont = static_cast<const u8*>(fontData);
    s_FontBytes = room;
    return true;
}

const char* OSGetFontWidth(const char* string, s32* width)
{
    u32 code = 0;
    const char* next = NextCharacter(string, &code);
    const u8* record = RecordOf(code);
    *width = record != nullptr ? record[0] : 0;
    return next;
}

const char* OSGetFontTexel(const char* string, void* image, s32 pos, s32 stride, s32* width)
{
    u32 code = 0;
    const char* next = NextCharacter(string, &code);
    const u8* record = RecordOf(code);
    *width = record != nullptr ? record[0] : 0;
    if (record == nullptr || image == nullptr || stride <= 0)
    {
        return next;
    }
    // The inked columns from the record's first, drawn 5/4 as large one texel
    // in from the left, each cell texel the 4-bit share of it the ink covers.
    const u32 first = record[1] < 16 ? record[1] : 15;
    u16 rows[kOSFontRomSourceRows];
    for (u32 r = 0; r < kOSFontRomSourceRows; ++r)
    {
        rows[r] = static_cast<u16>(Get16(record + 4 + r * 2) << first);
    }
    const s32 imageWidth = stride * 4;
    const s32 tilesPerRow = (imageWidth + 7) / 8;
    u8* texels = static_cast<u8*>(image);
    const u32 columns = *width > 2 ? static_cast<u32>(*width) - 2 : 0;
    for (u32 dy = 0; dy < kOSFontCellHeight; ++dy)
    {
        const u32 sy = dy * 4 / 5;
        for (u32 dx = 0; dx < columns && dx < kOSFontCellWidth; ++dx)
        {
            const u32 sx = dx * 4 / 5;
            u32 covered = 0;
            for (u32 y = sy; y <= sy + 1 && y < kOSFontRomSourceRows; ++y)
            {
                for (u32 x = sx; x <= sx + 1 && x < 16; ++x)
                {
                    if (rows[y] & (0x8000u >> x))
                    {
                        covered += Overlap(dx, x) * Overlap(dy, y);
                    }
                }
            }
            const u32 value = (covered * 15 + 8) / 16;
            const s32 px = pos + 1 + static_cast<s32>(dx);
            if (value == 0 || px < 0 || px >= imageWidth)
            {
                continue;
            }
            const s32 tile = static_cast<s32>(dy / 8) * tilesPerRow + px / 8;
            u8& byte = texels[tile * 32 + static_cast<s32>(dy % 8) * 4 + (px % 8) / 2];
            byte = (px % 2) == 0 ? static_cast<u8>((byte & 0x0F) | value << 4)
                                 : static_cast<u8>((byte & 0xF0) | value);
        }
    }
    return next;
}
