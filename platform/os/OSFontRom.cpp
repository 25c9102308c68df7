/*
 * Turns glyph hex text into the big-endian font image that OSLoadFont copies. OSFontRomBuild lists
 * the codes of the encoding with their Unicode characters, parses both texts for just those
 * characters, writes one record per character and an index from codes to records, and points codes
 * without a glyph at '?'. The output image is touched only after the last check has passed.
 * OSFontRomIndexSlot also serves the code that reads a loaded font, so a change to the index order
 * changes both sides.
 */
#include "platform/os/OSFontRom.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/os/OSFont.h"

namespace
{

// Marks an index entry without a record. No record number reaches it: there are at most 60 x 188
// double-byte codes and fewer than 256 single-byte ones.
constexpr u16 kNone = 0xFFFF;
constexpr u32 kMissingCode = '?';

struct Glyph
{
    u8 width = 8; // 8 or 16 source texels
    std::array<u16, kOSFontRomSourceRows> rows{};
};

// Closes the gap between the two lead ranges: 0x81-0x9F become 0-30 and 0xE0-0xFC become 31-59.
// Other bytes give kOSFontRomSjisLeads, one past the last index, which callers test for.
u32 SjisLeadIndex(u32 lead)
{
    if (lead >= 0x81 && lead <= 0x9F)
    {
        return lead - 0x81;
    }
    if (lead >= 0xE0 && lead <= 0xFC)
    {
        return lead - 0xE0 + 31;
    }
    return kOSFontRomSjisLeads;
}

// Whether code belongs to the encoding's character set at all: control codes
// and bytes that are no character take no room and draw nothing.
bool IsCharacterCode(u16 encoding, u32 code)
{
    if (code < 0x20 || code == 0x7F)
    {
        return false;
    }
    if (encoding == OS_FONT_ENCODE_ANSI)
    {
        return code <= 0xFF;
    }
    if (code <= 0xFF)
    {
        return code <= 0x7E || (code >= 0xA1 && code <= 0xDF);
    }
    const u32 trail = code & 0xFF;
    return SjisLeadIndex(code >> 8) < kOSFontRomSjisLeads && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

class Converter
{
public:
    // Naming the byte order keeps iconv from writing a byte order mark, which would count as a
    // second character in ToUnicode.
    explicit Converter(const char* from) : mHandle(iconv_open("UTF-32BE", from)) {}
    ~Converter()
    {
        if (Ok())
        {
            iconv_close(mHandle);
        }
    }
    // A copy would close the same handle twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return mHandle != reinterpret_cast<iconv_t>(-1); }

    // The one Unicode character the bytes stand for, or 0.
    u32 ToUnicode(const char* bytes, size_t count)
    {
        // Returns the handle to its initial state, so that an earlier failed conversion cannot
        // affect this one.
        iconv(mHandle, nullptr, nullptr, nullptr, nullptr);
        char in[2];
        std::memcpy(in, bytes, count);
        unsigned char out[8] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = count;
        size_t outLeft = sizeof(out);
        // One UTF-32 character fills 4 of the 8 output bytes, so 4 left means exactly one. Two
        // characters would leave 0 and are refused, since a code maps to a single glyph.
        if (iconv(mHandle, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            outLeft != 4)
        {
            return 0;
        }
        return static_cast<u32>(out[0]) << 24 | static_cast<u32>(out[1]) << 16 |
               static_cast<u32>(out[2]) << 8 | out[3];
    }

private:
    iconv_t mHandle;
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    return -1;
}

// Reads the glyphs of the wanted code points from hex text into glyphs, not
// replacing one already there. False with *error on a malformed line.
bool ReadHex(std::string_view text, const std::unordered_map<u32, u16>& wanted,
             std::unordered_map<u32, Glyph>* glyphs, std::string* error)
{
    size_t line = 0;
    while (!text.empty())
    {
        ++line;
        const size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!row.empty() && row.back() == '\r')
        {
            row.remove_suffix(1);
        }
        if (row.empty())
        {
            continue;
        }
        const size_t colon = row.find(':');
        const std::string_view digits = colon == std::string_view::npos ? row : row.substr(colon + 1);
        // Four to six digits cover the Unicode code points; 32 digits are 16 rows of 8 texels and
        // 64 are 16 rows of 16.
        bool ok = colon != std::string_view::npos && colon >= 4 && colon <= 6 &&
                  (digits.size() == 32 || digits.size() == 64);
        u32 codePoint = 0;
        for (size_t i = 0; ok && i < colon; ++i)
        {
            const int d = HexDigit(row[i]);
            ok = d >= 0;
            codePoint = codePoint << 4 | static_cast<u32>(d);
        }
        for (size_t i = 0; ok && i < digits.size(); ++i)
        {
            ok = HexDigit(digits[i]) >= 0;
        }
        if (!ok)
        {
            *error = "line " + std::to_string(line) + " is not a glyph (\"XXXX:\" and 32 or 64 hex digits)";
            return false;
        }
        // The first glyph read for a character stays. As the primary text is read first, the
        // fallback only fills its gaps.
        if (wanted.count(codePoint) == 0 || glyphs->count(codePoint) != 0)
        {
            continue;
        }
        Glyph glyph;
        glyph.width = digits.size() == 32 ? 8 : 16;
        const size_t perRow = glyph.width / 4;
        for (u32 r = 0; r < kOSFontRomSourceRows; ++r)
        {
            u32 bits = 0;
            for (size_t i = 0; i < perRow; ++i)
            {
                bits = bits << 4 | static_cast<u32>(HexDigit(digits[r * perRow + i]));
            }
            // Moves an 8-texel row to the high byte, so that the leftmost texel is bit 15 at both
            // widths: the digits 18 become 0x1800.
            glyph.rows[r] = static_cast<u16>(glyph.width == 8 ? bits << 8 : bits);
        }
        glyphs->emplace(codePoint, glyph);
    }
    return true;
}

void Put16(u8* p, u32 value)
{
    p[0] = static_cast<u8>(value >> 8);
    p[1] = static_cast<u8>(value);
}

void Put32(u8* p, u32 value)
{
    Put16(p, value >> 16);
    Put16(p + 2, value & 0xFFFF);
}

// The record of one glyph: the advance is its inked columns drawn 5/4 as
// large plus a texel either side; a blank glyph advances three fifths of its
// drawn width.
void WriteRecord(const Glyph& glyph, u8* record)
{
    u16 inked = 0;
    for (u16 row : glyph.rows)
    {
        inked |= row;
    }
    u32 first = 0;
    u32 last = 0;
    // For a blank glyph: width 8 gives 10 x 3 / 5 = 6, width 16 gives 20 x 3 / 5 = 12.
    u32 advance = glyph.width * 5 / 4 * 3 / 5;
    if (inked != 0)
    {
        // The shift puts bit 15 at the top of the 32-bit word, so leading zeros count columns from
        // the left. Ink 0x1800 gives first 3, last 15 - 11 = 4 and advance (2 x 5 + 3) / 4 + 2 =
        // 5. Both builtins are undefined for 0, hence the test above.
        first = static_cast<u32>(__builtin_clz(static_cast<u32>(inked) << 16));
        last = 15 - static_cast<u32>(__builtin_ctz(inked));
        advance = ((last - first + 1) * 5 + 3) / 4 + 2;
    }
    record[0] = static_cast<u8>(advance);
    record[1] = static_cast<u8>(first);
    record[2] = glyph.width;
    record[3] = 0;
    for (u32 r = 0; r < kOSFontRomSourceRows; ++r)
    {
        Put16(record + 4 + r * 2, glyph.rows[r]);
    }
}

} // namespace

// Single-byte codes use their own value as slot; each lead byte then has 256 entries: 0x8140 gives
// 256 + 0 + 0x40 = 320. The trail byte is not checked here, as the entries of impossible ones stay
// kNone.
s32 OSFontRomIndexSlot(u16 encoding, u32 code)
{
    if (code <= 0xFF)
    {
        return static_cast<s32>(code);
    }
    if (encoding != OS_FONT_ENCODE_SJIS || code > 0xFFFF)
    {
        return -1;
    }
    const u32 lead = SjisLeadIndex(code >> 8);
    return lead < kOSFontRomSjisLeads ? static_cast<s32>(256 + lead * 256 + (code & 0xFF)) : -1;
}

bool OSFontRomBuild(u16 encoding, std::string_view primary, std::string_view fallback, std::vector<u8>* image,
                    std::string* error)
{
    const bool sjis = encoding == OS_FONT_ENCODE_SJIS;
    if (!sjis && encoding != OS_FONT_ENCODE_ANSI)
    {
        *error = "unknown encoding " + std::to_string(encoding);
        return false;
    }
    Converter converter(sjis ? "SHIFT_JIS" : "WINDOWS-1252");
    if (!converter.Ok())
    {
        *error = std::string("the C library cannot convert from ") + (sjis ? "SHIFT_JIS" : "WINDOWS-1252");
        return false;
    }

    // Every code of the encoding and the Unicode character it stands for.
    std::vector<std::pair<u32, u32>> codes;
    std::unordered_map<u32, u16> wanted;
    const u32 lastCode = sjis ? 0xFCFC : 0xFF;
    for (u32 code = 0x20; code <= lastCode; ++code)
    {
        if (!IsCharacterCode(encoding, code))
        {
            continue;
        }
        // High byte first, the order of double-byte text; a single-byte code is passed from the
        // second element.
        char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
        const u32 unicode = code <= 0xFF ? converter.ToUnicode(bytes + 1, 1) : converter.ToUnicode(bytes, 2);
        // A code without a single Unicode character is left out of codes, so it keeps kNone and
        // draws nothing instead of '?'.
        if (unicode != 0)
        {
            codes.emplace_back(code, unicode);
            wanted.emplace(unicode, 0);
        }
    }

    std::unordered_map<u32, Glyph> glyphs;
    if (!ReadHex(primary, wanted, &glyphs, error) || !ReadHex(fallback, wanted, &glyphs, error))
    {
        return false;
    }

    const u32 indexEntries = 256 + (sjis ? kOSFontRomSjisLeads * 256 : 0);
    // Records begin on a multiple of four: at 32 + 256 x 2 = 544 for ANSI, at 32 + 15616 x 2 =
    // 31264 for Shift-JIS.
    const u32 recordsAt = (kOSFontRomHeaderSize + indexEntries * 2 + 3) & ~3u;
    std::vector<u16> index(indexEntries, kNone);
    std::vector<u8> records;
    std::unordered_map<u32, u16> recordOf; // by Unicode character
    u32 widest = 0;
    u32 lastDrawn = 0;
    for (const auto& [code, unicode] : codes)
    {
        const auto glyph = glyphs.find(unicode);
        if (glyph == glyphs.end())
        {
            continue;
        }
        // Codes that stand for the same character share one record.
        auto known = recordOf.find(unicode);
        if (known == recordOf.end())
        {
            const u16 number = static_cast<u16>(records.size() / kOSFontRomRecordSize);
            records.resize(records.size() + kOSFontRomRecordSize);
            WriteRecord(glyph->second, records.data() + records.size() - kOSFontRomRecordSize);
            widest = std::max<u32>(widest, records[records.size() - kOSFontRomRecordSize]);
            known = recordOf.emplace(unicode, number).first;
        }
        index[static_cast<size_t>(OSFontRomIndexSlot(encoding, code))] = known->second;
        // codes is in ascending order, so this ends as the highest code with its own glyph; those
        // filled in with '?' later do not count.
        lastDrawn = code;
    }
    if (index[kMissingCode] == kNone)
    {
        *error = "the hex text has no glyph for '?', which stands in for missing characters";
        return false;
    }
    // A character of the encoding that the font lacks draws as the missing code.
    for (const auto& [code, unicode] : codes)
    {
        u16& entry = index[static_cast<size_t>(OSFontRomIndexSlot(encoding, code))];
        entry = entry == kNone ? index[kMissingCode] : entry;
    }

    const u32 total = recordsAt + static_cast<u32>(records.size());
    const u32 room = sjis ? kOSFontDataSizeSjis : kOSFontDataSizeAnsi;
    // OSLoadFont applies the same limit, so an image accepted here is not refused there for its
    // size.
    if (total > room)
    {
        *error = "the font needs " + std::to_string(total) + " bytes, more than the " + std::to_string(room) +
                 " its buffer holds";
        return false;
    }
    image->assign(total, 0);
    u8* data = image->data();
    Put16(data + 0, encoding);
    Put16(data + 2, 0x20);
    Put16(data + 4, lastDrawn);
    Put16(data + 6, kMissingCode);
    Put16(data + 8, kOSFontRomAscent);
    Put16(data + 10, kOSFontCellHeight - kOSFontRomAscent);
    Put16(data + 12, widest);
    Put16(data + 14, 0);
    Put16(data + 16, kOSFontCellWidth);
    Put16(data + 18, kOSFontCellHeight);
    Put32(data + 20, recordsAt);
    Put32(data + 24, static_cast<u32>(records.size() / kOSFontRomRecordSize));
    Put32(data + 28, kOSFontRomHeaderSize);
    for (u32 i = 0; i < indexEntries; ++i)
    {
        Put16(data + kOSFontRomHeaderSize + i * 2, index[i]);
    }
    std::copy(records.begin(), records.end(), data + recordsAt);
    return true;
}
