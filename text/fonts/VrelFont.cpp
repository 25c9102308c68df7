/*
 * Loads a bitmap font as a texture and material, and lays out, measures and draws 16-bit text with
 * backslash markup. Walk is the shared core: it splits the text into tokens, asks BreakLine where
 * each line ends, and hands placed glyphs to a callback. Measuring passes an empty callback;
 * drawing passes one that turns glyphs into quads, once for font glyphs and once for custom ones.
 * Character look-ups and line breaks are cached in the font, so the caches must be emptied
 * whenever its file changes. Load must succeed before text gives any output.
 */
#include "text/fonts/VrelFont.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/core/ByteReader.h"
#include "foundation/core/DigitValue.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PlatformTrace.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "text/fonts/CustomGlyphSet.h"
#include "text/fonts/FontMaterial.h"

namespace KESTRA::RFW
{

namespace
{

constexpr u16 kBackslash = 0x5C;
constexpr u16 kSpaceCode = 0x20;
constexpr u16 kNoBreakSpaceCode = 0xA0;
// The room a line that does not wrap is measured in.
constexpr f32 kNoWrapWidth = 1.0e7f;
constexpr u32 kIA8 = 3;

// One step of a walk over the text: a character or a whole markup sequence.
struct Token
{
    enum Kind
    {
        kEnd,
        kSpace,
        kNoBreakSpace,
        kGlyph,
        kTab,
        kBreak,
        kColour,  // \C: value rrggbb
        kChannel, // \R, \G, \B: letter and value
        kReset,   // \S
        kCustom,  // \[...]: the name at nameAt, nameLen long
    };
    Kind kind = kEnd;
    u32 start = 0; // the first character's position
    u32 next = 0;  // the position after the token
    u16 code = 0;  // a glyph's character
    u16 prev = 0;  // the previous code after it
    u16 letter = 0;
    u32 value = 0;
    u32 nameAt = 0;
    u32 nameLen = 0;
    // The scales of a custom glyph when its markup gives none, the same as GetGlyphScalars starts
    // from.
    f32 sx = 2.0f;
    f32 sy = 2.0f;
};

// True when count characters follow at text + at before the terminator.
bool Holds(const u16* text, u32 at, u32 count)
{
    // Stops at the first zero, so nothing past the terminator is read even when count reaches
    // beyond it.
    for (u32 i = 0; i < count; ++i)
    {
        if (text[at + i] == 0)
        {
            return false;
        }
    }
    return true;
}

// The value of count characters read as GetHexValueU32 reads them; count
// plain hexadecimal digits (the usual markup) are summed directly.
u32 ReadHexDigits(const u16* text, u32 count)
{
    u32 value = 0;
    for (u32 i = 0; i < count; ++i)
    {
        // "1F" gives 1 * 16 + 15 = 31. One character that is no digit sends the whole field to the
        // slower reader, which also takes signs and spaces: "-1" becomes 0xFFFFFFFF.
        const int d = HexDigitValue(text[i]);
        if (d < 0)
        {
            return GetHexValueU32(text, count);
        }
        value = value * 16 + static_cast<u32>(d);
    }
    return value;
}

// t as the plain character code at pos.
void SetPlain(Token& t, u16 code, u32 pos)
{
    t.kind = code == kSpaceCode ? Token::kSpace
                                : (code == kNoBreakSpaceCode ? Token::kNoBreakSpace : Token::kGlyph);
    t.start = pos;
    t.next = pos + 1;
    t.code = code;
    t.prev = code;
}

// The markup token at pos (a backslash) into t, a fresh token. Markup cut
// short by the terminator is a plain backslash. The fields are written in
// place: the walks read them back one by one.
[[gnu::noinline]] void ReadMarkup(const u16* text, u32 pos, Token& t)
{
    const u16 letter = text[pos + 1];
    // Reads markup that carries count digits. For \C at position 10 the digits are at 12 to 17 and
    // the next token starts at 18. The length is tested before the fields are set, so a sequence
    // cut short becomes a one-character backslash and the text behind it is read as ordinary
    // characters.
    const auto digits = [&](u32 count, Token::Kind kind)
    {
        if (!Holds(text, pos + 2, count))
        {
            SetPlain(t, kBackslash, pos);
            return false;
        }
        t.kind = kind;
        t.start = pos;
        // A glyph that follows this markup is kerned against the backslash, not against the glyph
        // before the markup.
        t.prev = kBackslash;
        t.letter = letter;
        t.value = ReadHexDigits(text + pos + 2, count);
        t.next = pos + 2 + count;
        return true;
    };
    const auto simple = [&](Token::Kind kind)
    {
        t.kind = kind;
        t.start = pos;
        t.prev = kBackslash;
        t.letter = letter;
        t.next = pos + 2;
    };
    switch (letter)
    {
    case 'C':
        digits(6, Token::kColour);
        return;
    case 'R':
    case 'G':
    case 'B':
        digits(2, Token::kChannel);
        return;
    case 'X':
        if (digits(4, Token::kGlyph))
        {
            // \X0041 becomes the glyph "A" and kerns as one. The kind stays kGlyph even for
            // \X0020, so a space written this way is looked up in the font and gives no place to
            // break a line.
            t.code = static_cast<u16>(t.value);
            t.prev = t.code;
        }
        return;
    case 'S':
        simple(Token::kReset);
        return;
    case 'n':
        simple(Token::kBreak);
        return;
    case 't':
        simple(Token::kTab);
        return;
    case '[':
    {
        // Finds the closing bracket first, which bounds both the scales and the name. In
        // \[:1.5,2:star] the scales are 1.5 and 2 and the name is the four characters "star", left
        // in the text and known by position and length.
        u32 close = pos + 2;
        while (text[close] != 0 && text[close] != ']')
        {
            ++close;
        }
        // Without a closing bracket only the backslash is consumed, and the bracket and what
        // follows are read as plain text.
        if (text[close] == 0)
        {
            SetPlain(t, kBackslash, pos);
            return;
        }
        const u16* nameAt = nullptr;
        cVrelFont::GetGlyphScalars(text + pos + 2, text + close, t.sx, t.sy, &nameAt);
        t.kind = Token::kCustom;
        t.start = pos;
        t.letter = letter;
        t.nameAt = static_cast<u32>(nameAt - text);
        t.nameLen = close - t.nameAt;
        t.next = close + 1;
        t.prev = text[close + 1];
        return;
    }
    case 0:
        // Steps over the backslash alone, so the next read lands on the terminator and ends the
        // walk.
        SetPlain(t, kBackslash, pos);
        return;
    default:
        // Not markup: the letter is an ordinary character.
        SetPlain(t, letter, pos + 1);
        // The token begins at the backslash though the glyph is the letter after it; the
        // line-start tests compare this position with the break index.
        t.start = pos;
        return;
    }
}

// True for a character that is a glyph on its own: no terminator, markup or
// space.
inline bool IsPlainGlyph(u16 c)
{
    return c != 0 && c != kBackslash && c != kSpaceCode && c != kNoBreakSpaceCode;
}

// The token at pos.
inline Token ReadToken(const u16* text, u32 pos)
{
    Token t;
    const u16 c = text[pos];
    if (c == 0)
    {
        // Start and next both stay on the terminator, so a walk cannot step past the end of the
        // text.
        t.start = t.next = pos;
    }
    else if (c != kBackslash)
    {
        SetPlain(t, c, pos);
    }
    else
    {
        ReadMarkup(text, pos, t);
    }
    return t;
}

// The character that closes a line ending at break index lbi, or none.
f32 Overhang(const cVrelFont& font, const u16* text, u32 lbi)
{
    // Break indices count from 1 and name the character that opens the next line, so the line's
    // last character is at lbi - 2; below 2 there is none. The result is how far that glyph's
    // image reaches past its advance: width 10, xoffset 1 and advance 9 give 2.
    if (lbi <= 1)
    {
        return 0.0f;
    }
    const std::optional<CHARACTER> r = font.GetUniCharacter(text[lbi - 2]);
    return r ? static_cast<f32>(r->width + r->xoffset - font.GetAdvance(*r)) : 0.0f;
}

// A glyph as the walk places it.
struct PlacedGlyph
{
    CHARACTER rec;
    f32 s = 1.0f; // the custom glyph's width scale, else 1
    f32 sy = 1.0f;
    f32 drawX = 0.0f;
    f32 lineTop = 0.0f;
    const cCustomGlyphSet::SGlyph* custom = nullptr; // the set's entry of a custom glyph
    bool isCustom = false;
    bool overrideOn = false;
    u32 overrideColour = 0;
};

} // namespace

u32 GetCharacterCount(const FontFileView& file)
{
    return file.IsOpen() ? file.Count() : 0;
}

s32 GetHeight(const FontFileView& file)
{
    return file.IsOpen() ? file.LineHeight() : 0;
}

const u8* GetCharacterTable(const FontFileView& file)
{
    return file.IsOpen() ? file.File() + file.CharTable() : nullptr;
}

s32 textbsearch(u16 code, const FontFileView& file)
{
    // The table's own bisection: past mid it drops mid too, then halves.
    u32 n = file.IsOpen() ? file.Count() : 0;
    u32 base = 0;
    while (n > 0)
    {
        const u32 mid = base + n / 2;
        const u16 at = Bytes::LoadBE16(file.File() + file.CharTable() + mid * file.RecordSize());
        if (at == code)
        {
            return static_cast<s32>(mid);
        }
        if (code > at)
        {
            base = mid + 1;
            // The middle record is dropped along with those before it. With 4 records the middle
            // is index 2, and (4 - 1) / 2 leaves the one record behind it.
            n -= 1;
        }
        n /= 2;
    }
    return -1;
}

s32 FONT_findkern16(const FontFileView& file, const CHARACTER& character, u16 previous)
{
    // A 16-byte record names its own run of pairs: kernindex 10 with numkern 3 looks at pairs 10,
    // 11 and 12. The run is cut at the end of the table, because Open does not check the indices
    // inside records.
    for (u32 i = 0; i < character.numkern; ++i)
    {
        const u32 at = u32{character.kernindex} + i;
        if (at >= file.KernCount())
        {
            break;
        }
        const FONTKERN k = file.Kern(at);
        if (k.previouscode == previous)
        {
            return k.kernvalue;
        }
    }
    return 0;
}

s32 FONT_findkern12(const FontFileView& file, const CHARACTER& character, u16 previous)
{
    // A 12-byte record has no index into the table, so the whole table is searched and numkern
    // only says whether to search. A pair stores its character in one byte, hence the comparison
    // with the low byte of the code.
    for (u32 i = 0; i < file.KernCount(); ++i)
    {
        const FONTKERN k = file.Kern(i);
        if (k.previouscode == previous && k.code == static_cast<u8>(character.code))
        {
            return k.kernvalue;
        }
    }
    return 0;
}

s32 FONT_getkern(const FontFileView& file, const CHARACTER& character, u16 previous)
{
    if (character.numkern == 0)
    {
        return 0;
    }
    return file.RecordSize() == 16 ? FONT_findkern16(file, character, previous)
                                   : FONT_findkern12(file, character, previous);
}

u32 GetHexValueU32(const u16* text, u32 count)
{
    // As "%x" reads the low bytes: white space, a sign, an optional "0x",
    // then hexadecimal digits; 0 when there are none.
    u32 i = 0;
    // Gives 0 past count and at the terminator; since 0 is neither space, sign nor digit, every
    // loop below stops there.
    const auto at = [&](u32 k)
    { return k < count && text[k] != 0 ? static_cast<u8>(text[k] & 0xFF) : u8{0}; };
    while (at(i) == ' ' || (at(i) >= '\t' && at(i) <= '\r'))
        ++i;
    const bool negative = at(i) == '-';
    if (at(i) == '-' || at(i) == '+')
        ++i;
    // The prefix counts only with a digit behind it; in "0xZ" the 0 is the number and the x ends
    // it.
    if (at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X') && HexDigitValue(at(i + 2)) >= 0)
        i += 2;
    u32 value = 0;
    for (; HexDigitValue(at(i)) >= 0; ++i)
        value = value * 16 + static_cast<u32>(HexDigitValue(at(i)));
    return negative ? 0u - value : value;
}

u32 LerpRGBA(u32 a, u32 b, f32 t)
{
    // A t outside [0, 1] (a glyph outside its line) takes the nearer end.
    const f32 clamped = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    // The weight runs from 0 to 128, so t = 1 gives exactly b. For a channel going from 16 to 80
    // at t = 0.5 the weight is 64 and the result 16 + 64 * 64 / 128 = 48. A t that is not a number
    // fails the first comparison above and gives a.
    const s32 k = static_cast<s32>(128.0f * clamped);
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8)
    {
        const s32 x = static_cast<s32>((a >> shift) & 0xFF);
        const s32 y = static_cast<s32>((b >> shift) & 0xFF);
        out |= (static_cast<u32>(x + (y - x) * k / 128) & 0xFF) << shift;
    }
    return out;
}

short RegisterFontMaterial(long texture)
{
    const short m =
        LayerManager::_Register_Material(texture, LayerManager::GROUP_DEFAULT_FE, cVrelFont::kFontLayer, 0, 1,
                                         LayerManager::LT_TRANSPARENT, nullptr);
    // States are set only on a material that was really registered; the invalid handle is still
    // returned for the caller to keep.
    if (m != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        EngineMaterialManager::SetAlphaMode(m, BLENDMODE_SRCALPHA);
        EngineMaterialManager::SetZCompareEnable(m, false);
        EngineMaterialManager::SetZWriteEnable(m, false);
    }
    return m;
}

bool cVrelFont::Load(const char* name, void* buffer, u32 size, const char* group)
{
    // These refusals come before anything is changed, so a font already loaded stays loaded.
    if (buffer == nullptr || name == nullptr || std::strlen(name) > kMaxName)
    {
        return false;
    }
    // The name is stored before the load because the texture is registered under it.
    std::strcpy(mName, name);
    mpGroupName = group;
    return Load(buffer, size, group);
}

// Loads from bytes the font keeps pointing at and may write to: the palette entries and the
// descriptor's tiled bit are changed in the file itself. The buffer must therefore be writable and
// stay alive until UnLoad. m_pFontFile is set only after the view and the sheet have been checked,
// as UnLoad takes it as the sign that there is something to release.
bool cVrelFont::Load(void* file, u32 size, const char* group)
{
    // Releases the old material and texture while their handles are still known; they are
    // overwritten further down.
    UnLoad();
    // The font always draws on the front-end group; the group is only kept.
    mpGroupName = group;
    u8* bytes = static_cast<u8*>(file);
    if (bytes == nullptr || !mView.Open(bytes, size) || mView.Count() == 0)
    {
        mView = FontFileView{};
        PlatformTrace("cVrelFont::Load() WARNING - failed to load resource!\n");
        return false;
    }
    // The sheet is used in place: the file must hold every byte the texture
    // reads there and, for a sheet tiled now, its tiled size too.
    const u32 sheetFlags = mView.Image().Twiddled() ? kAlreadyTiledFlags : kTileNowFlags;
    if (!mView.SheetFits(sheetFlags))
    {
        mView = FontFileView{};
        PlatformTrace("cVrelFont::Load() WARNING - the sheet does not fit in its file!\n");
        return false;
    }
    m_pFontFile = bytes;
    mFontCharStructSize = mView.RecordSize();
    // UnLoad returns early when no font was loaded, yet FindCharacter also stores misses then;
    // those must not hide characters of the new file.
    ForgetLookUps();

    void* palette = nullptr;
    u32 paletteFormat = 0;
    if (mView.HasPalette())
    {
        // Alpha ramps up over the entries, intensity full.
        u8* entries = const_cast<u8*>(mView.PaletteEntries());
        // Entries are rewritten as two bytes each whatever format the palette had, and the loop
        // stops at the bytes it declares. Entry 5 becomes 0x55FF (alpha 85, intensity 255) and
        // entry 15 becomes 0xFFFF.
        const u32 count = mView.Palette().GetEntryBytes() / 2;
        for (u32 i = 0; i < 16 && i < count; ++i)
        {
            Bytes::StoreBE16(entries + i * 2, static_cast<u16>((17 * i) * 256 + 255));
        }
        palette = entries;
        paletteFormat = kIA8;
    }
    twidth = static_cast<short>(mView.Image().Width);
    theight = static_cast<short>(mView.Image().Height);

    // A sheet or palette where the graphics processor cannot read them is
    // copied by the texture (and the file keeps its texels as they are).
    const bool inPlace = mView.UsableInPlace();
    // Marks the file's own descriptor as tiled, since the texture will tile these bytes where they
    // lie. A later load of the same bytes then takes kAlreadyTiledFlags and does not tile them
    // twice. sheetFlags was chosen before this and still asks for tiling now.
    if (inPlace && sheetFlags == kTileNowFlags)
    {
        u8* block = const_cast<u8*>(mView.ImageBlock());
        Bytes::StoreBE32(block + 12, Bytes::LoadBE32(block + 12) | sSHAPE_DESCRIPTOR::kTwiddledBit);
    }
    const u32 flags = inPlace ? sheetFlags : sheetFlags & ~static_cast<u32>(TEXFLAG_IN_PLACE);
    fonttexture_id = EngineTextureManager::Register_Texture(
        mName, mView.Image().Width, mView.Image().Height, const_cast<u8*>(mView.Texels()), palette,
        mView.Image().Tag.GetPSM(), paletteFormat, flags, 1);
    fontmaterial_id = RegisterFontMaterial(fonttexture_id);

    // The widest cell: "O", else "M", else the first record.
    s32 at = textbsearch('O', mView);
    at = at >= 0 ? at : textbsearch('M', mView);
    MaxCharacter = mView.Character(at >= 0 ? static_cast<u32>(at) : 0);
    // Grows the chosen record into a padded square cell: height 20 gives 27 by 27, an xoffset of 2
    // becomes -1 and an advance of 18 becomes 23. Each sum is clamped to the range of its field,
    // so large values in a file cannot wrap round.
    const u32 side = MaxCharacter.height + 7u;
    MaxCharacter.width = MaxCharacter.height = static_cast<u8>(side > 255 ? 255 : side);
    MaxCharacter.xoffset = static_cast<s8>(MaxCharacter.xoffset > -125 ? MaxCharacter.xoffset - 3 : -128);
    if (mFontCharStructSize == 16)
    {
        MaxCharacter.advancex =
            static_cast<s16>(MaxCharacter.advancex < 32762 ? MaxCharacter.advancex + 5 : 32767);
    }
    m_Height = GetHeight(mView);
    return true;
}

// Releases the material before the texture it was made from, then closes the view so that searches
// find no records. Handles are reset as they are released and m_pFontFile is cleared, so a second
// call does nothing.
void cVrelFont::UnLoad()
{
    if (m_pFontFile == nullptr)
    {
        return;
    }
    if (fontmaterial_id != EngineMaterialManager::INVALID_MATERIAL_HANDLE)
    {
        LayerManager::UnRegister_Material(fontmaterial_id);
        fontmaterial_id = EngineMaterialManager::INVALID_MATERIAL_HANDLE;
    }
    if (fonttexture_id != -1)
    {
        EngineTextureManager::UnRegister_Texture(fonttexture_id);
        fonttexture_id = -1;
    }
    m_pFontFile = nullptr;
    mView = FontFileView{};
    ForgetLookUps();
}

std::optional<CHARACTER> cVrelFont::FindCharacter(u16 code) const
{
    // Each code has one cache slot, chosen by remainder, and codes that share a slot replace each
    // other; the stored code tells them apart. State 0 is empty, 1 found and 2 missing, so absent
    // characters are remembered too and need no second search.
    LookUp& l = mLookUps[code % kLookUps];
    const s32 at = textbsearch(code, mView);
    l.code = code;
    l.state = at < 0 ? 2 : 1;
    if (at < 0)
    {
        return std::nullopt;
    }
    l.character = mView.Character(static_cast<u32>(at));
    return l.character;
}

void cVrelFont::ForgetLookUps() const
{
    // State 0 and length 0 are the empty marks; FindLine takes a length of 0 as no entry. The
    // cached data itself may stay, as it is not used behind those marks.
    for (LookUp& l : mLookUps)
    {
        l.state = 0;
    }
    for (LineMemo& l : mLineMemos)
    {
        l.length = 0;
    }
}

s32 cVrelFont::GetAdvance(const CHARACTER& character) const
{
    return mFontCharStructSize == 16 ? character.advancex : character.advancey;
}

s32 cVrelFont::GetCharacterAdvance(u16 code) const
{
    const std::optional<CHARACTER> c = GetUniCharacter(code);
    // A character the font lacks advances by nothing, so a font with no space record has spaces of
    // width 0.
    return c ? GetAdvance(*c) : 0;
}

u32 cVrelFont::ConvertColour(u32 colour)
{
    const u32 a = colour >> 24;
    // Alpha 0x80 counts as opaque on input: 128 * 255 / 128 / 2 gives 127. The other channels are
    // halved together by one shift, and the mask drops the bit each would pass to its neighbour.
    // 0x80FFFFFF becomes 0x7F7F7F7F.
    const u32 alpha = (a * 255 / 128) / 2;
    const u32 rgb = (colour >> 1) & 0x007F7F7Fu;
    return alpha << 24 | rgb;
}

// Reads an optional ":sx,sy:" ahead of a glyph name and points nameAt at the name. ":1.5,2:star"
// gives 1.5, 2 and "star". The result is false only when there is no leading colon; the scales are
// then 2 and the name is the whole text.
bool cVrelFont::GetGlyphScalars(const u16* text, const u16* end, f32& sx, f32& sy, const u16** nameAt)
{
    sx = sy = 2.0f;
    // A field read as no finite number (a "nan" or "inf" in the text) keeps
    // the scale it had: the layout would carry it on to the rest of the line.
    const auto read = [](const char* field, f32& scale)
    {
        f32 value = scale;
        if (std::sscanf(field, "%f", &value) == 1 && std::isfinite(value))
        {
            scale = value;
        }
    };
    if (nameAt != nullptr)
    {
        *nameAt = text;
    }
    if (text >= end || *text != ':')
    {
        return false;
    }
    char field[32] = {};
    u32 used = 0;
    bool comma = false;
    for (const u16* p = text + 1; p < end && *p != 0; ++p)
    {
        // Only the first comma separates the scales; the field is cleared so digits of the first
        // cannot remain behind a shorter second.
        if (*p == ',' && !comma)
        {
            read(field, sx);
            comma = true;
            used = 0;
            std::memset(field, 0, sizeof(field));
        }
        else if (*p == ':')
        {
            // The second scale is read only after a comma. With no comma, as in ":3:star", both
            // scales stay 2 and the name still starts after the colon.
            if (comma)
            {
                read(field, sy);
            }
            if (nameAt != nullptr)
            {
                *nameAt = p + 1;
            }
            // The name may start at end itself, which leaves it empty.
            return true;
        }
        else if (used < sizeof(field) - 1)
        {
            // Characters past the 31st are dropped, so the field keeps its terminating zero for
            // sscanf.
            field[used++] = static_cast<char>(*p & 0xFF);
        }
    }
    // No closing ":": no scale part, the whole text is the name.
    sx = sy = 2.0f;
    // A comma may already have changed the first scale, so both are set back. nameAt still points
    // at the leading colon, which is then part of the name.
    return true;
}

const cVrelFont::LineMemo* cVrelFont::FindLine(u32 slot, f32 width, const u16* text, u32 index, f32 space,
                                               u16 previous, f32 xScale) const
{
    // Floats are compared by their bits: a value that is not a number matches itself, and 0 and -0
    // count as different, so a hit means exactly the same request.
    const auto same = [](f32 a, f32 b) { return std::memcmp(&a, &b, sizeof(f32)) == 0; };
    const LineMemo& l = mLineMemos[slot % kLineMemos];
    // The previous character can change a line's width only through kerning, so it is compared
    // only with kerning on.
    if (l.length == 0 || l.index != index || !same(l.width, width) || !same(l.space, space) ||
        !same(l.xScale, xScale) || l.kern != m_Kern || (m_Kern && l.previous != previous))
    {
        return nullptr;
    }
    // Character by character: a text shorter than the entry differs at its
    // terminator, before anything past it is read.
    const u16* at = text + index - 1;
    u32 i = 0;
    while (i < l.length && at[i] == l.chars[i])
    {
        ++i;
    }
    return i == l.length ? &l : nullptr;
}

void cVrelFont::CalculateNextLineBreakIndex(f32 width, const u16* text, u32 index, f32 space, u16 previous,
                                            f32 xScale, int, SLineBreakInfo& out) const
{
    // Measures afresh each time and stores nothing, since kNoSlot turns the line cache off.
    BreakLine(kNoSlot, width, text, index, space, previous, xScale, out);
}

void cVrelFont::NextLineBreak(u32 line, f32 width, const u16* text, u32 index, f32 space, u16 previous,
                              f32 xScale, SLineBreakInfo& out) const
{
    BreakLine(line, width, text, index, space, previous, xScale, out);
}

// Finds where the line starting at index ends. Positions count from 1, so index must be at least 1
// and text[index - 1] is the line's first character. Each space is remembered as a possible break
// with the width before it. Take "ab cd" with glyphs 10 wide, a space of 5 and a width of 42: the
// space records break 3 at width 20, then "d" would reach 45, so the result is 3 and 20. The next
// line opens at the space, which Walk skips.
void cVrelFont::BreakLine(u32 slot, f32 width, const u16* text, u32 index, f32 space, u16 previous,
                          f32 xScale, SLineBreakInfo& out) const
{
    // Results are kept only for numbered lines and with the plain fast path on.
    const bool memo = mPlainFastPath && slot != kNoSlot;
    if (memo)
    {
        if (const LineMemo* l = FindLine(slot, width, text, index, space, previous, xScale))
        {
            out = l->out;
            return;
        }
    }
    // The request's own previous character, which the memo is keyed by; the
    // walk below moves previous along the line.
    const u16 asked = previous;
    // The last character the measure reads.
    u32 reach = index - 1;
    f32 w = 0.0f;
    u32 brk = index;
    f32 brkWidth = 0.0f;
    bool first = true;
    bool done = false;
    const std::optional<CHARACTER> m = GetUniCharacter('M');
    u32 pos = index - 1;
    const auto glyph = [&](u16 code, u32 start, u32 next, bool wasFirst)
    {
        const std::optional<CHARACTER> c = GetUniCharacter(code);
        if (!c)
        {
            return;
        }
        f32 a = static_cast<f32>(GetAdvance(*c)) * xScale;
        if (m_Kern && previous != 0)
        {
            w += static_cast<f32>(FONT_getkern(mView, *c, previous)) * xScale;
        }
        const f32 xoffset = static_cast<f32>(c->xoffset) * xScale;
        // The first glyph of a line is set flush, without its xoffset, and its advance shrinks by
        // the same amount, as Walk draws it. With xoffset 2, width 10 and advance 13 it reaches 10
        // and advances 11.
        const f32 right = w + (wasFirst ? 0.0f : xoffset) + static_cast<f32>(c->width) * xScale;
        if (wasFirst)
        {
            a -= xoffset;
        }
        // A glyph that would exactly fill the width counts as not fitting.
        if (right >= width)
        {
            done = true;
            // Reached when no space has been recorded on this line. Giving a first glyph that is
            // too wide a line of its own makes every line consume something, so the layout cannot
            // stay on one character for ever.
            if (brk == index)
            {
                // The glyph that does not fit starts the next line; one
                // that fits on no line stands alone on this one.
                brk = wasFirst ? next + 1 : start + 1;
                brkWidth = wasFirst ? w + a : w;
            }
            return;
        }
        w += a;
    };
    while (!done)
    {
        const u16 code = text[pos];
        // Ordinary characters skip the token reader; the steps match those of a kGlyph token below
        // and must be kept in line with them.
        if (mPlainFastPath && IsPlainGlyph(code))
        {
            const bool wasFirst = first;
            first = false;
            glyph(code, pos, pos + 1, wasFirst);
            previous = code;
            pos += 1;
            continue;
        }
        const Token t = ReadToken(text, pos);
        if (t.kind == Token::kEnd)
        {
            reach = pos > reach ? pos : reach;
            break;
        }
        u32 read = text[pos] == kBackslash ? t.next : pos;
        // A one-character token that is a plain backslash means ReadMarkup gave up on a sequence.
        // A character added at the end of the text could complete it, so the cache entry must
        // cover the text up to and including the terminator.
        if (text[pos] == kBackslash && t.kind == Token::kGlyph && t.code == kBackslash && t.next == pos + 1)
        {
            // Markup cut short: the reader looked as far as the terminator.
            read = pos + 1;
            while (text[read] != 0)
            {
                ++read;
            }
        }
        reach = read > reach ? read : reach;
        const bool wasFirst = first;
        first = false;
        switch (t.kind)
        {
        case Token::kBreak:
            // A line that starts at the break that ended the one before
            // measures it as the layout draws it: as nothing.
            if (!wasFirst)
            {
                brkWidth = w;
                // The next line opens on the break's own backslash, where Walk sees a line start
                // and moves down.
                brk = t.start + 1;
                done = true;
            }
            break;
        case Token::kTab:
            w += 3.0f * space * xScale;
            break;
        case Token::kCustom:
            if (m)
            {
                // A custom glyph takes the advance of "M" times its own width scale, the same room
                // Walk gives it.
                w += t.sx * xScale * static_cast<f32>(GetAdvance(*m));
            }
            break;
        case Token::kSpace:
            // The width is taken before the space is added, so a line that breaks here does not
            // count its trailing space when it is aligned.
            brkWidth = w;
            brk = t.start + 1;
            w += space * xScale;
            break;
        case Token::kNoBreakSpace:
            // Adds the width but records no break, which keeps the words on both sides on one
            // line.
            w += space * xScale;
            break;
        case Token::kGlyph:
            glyph(t.code, t.start, t.next, wasFirst);
            break;
        // Colour, channel and reset markup takes no room.
        default:
            break;
        }
        previous = t.kind == Token::kCustom ? kBackslash : t.prev;
        pos = t.next;
    }
    if (!done)
    {
        // The text ended before the width did, so the index names the terminator. Walk stops there
        // before it could open another line.
        brk = pos + 1;
        brkWidth = w;
    }
    out.LineBreakStringIndex = brk;
    out.LineLength = brkWidth;
    // Plain characters read up to pos - 1.
    reach = pos - 1 > reach && pos > 0 ? pos - 1 : reach;
    // At least 1, because reach starts at index - 1, so a stored entry is never mistaken for an
    // empty one. A line longer than kLineMemoChars is measured again each time.
    const u32 length = reach - (index - 1) + 1;
    if (memo && length <= kLineMemoChars)
    {
        LineMemo& l = mLineMemos[slot % kLineMemos];
        l.index = index;
        l.length = length;
        l.width = width;
        l.space = space;
        l.xScale = xScale;
        // The stored key is the caller's previous character; the variable itself now holds the
        // last one walked.
        l.previous = asked;
        l.kern = m_Kern;
        l.out = out;
        std::memcpy(l.chars, text + index - 1, length * sizeof(u16));
    }
}

namespace
{

// The walk the layout and the build share: line starts, the vertical stop,
// alignment, markup state and the pen. place(glyph) sees every glyph laid out.
template <typename Place>
u32 Walk(const cVrelFont& font, RenderInfo& info, SLineBreakInfo* breaks, u32 capacity, bool build,
         Place&& place)
{
    const u16* text = info.str;
    // Returns before info is touched, so its length, height and line count keep the values the
    // caller left there.
    if (text == nullptr || !font.IsLoaded())
    {
        return 0;
    }
    const f32 xs = info.xScale;
    const f32 ys = info.yScale;
    const FP32RECT& r = info.cliprect;
    const f32 space = static_cast<f32>(font.GetCharacterAdvance(kSpaceCode));
    const std::optional<CHARACTER> m = font.GetUniCharacter('M');
    const f32 lineHeight = ys * (static_cast<f32>(font.m_Height) + info.leading);
    info.LineCount = 0;
    // The position, counted from 1, where the next line opens; starting at 1 makes the very first
    // token open a line.
    u32 lbi = 1;
    u32 lines = 0;
    f32 x = r.x1;
    f32 y = r.y1;
    u16 prev = 0;
    // One object serves the whole walk, so a colour set by markup holds for the glyphs after it,
    // across line ends too, until \S clears it.
    PlacedGlyph g;
    u32 pos = 0;
    bool firstLine = true;
    const auto placeGlyph = [&](const CHARACTER& c, f32 s, f32 sy, bool isCustom, const Token* custom,
                                bool first, f32 overhang) __attribute__((always_inline))
    {
        g.rec = c;
        g.s = s;
        g.sy = sy;
        g.isCustom = isCustom;
        // The set is searched only when drawing; measuring works from the record of "M" alone.
        g.custom =
            isCustom && build ? gCustomGlyphSet.GetGlyph(text + custom->nameAt, custom->nameLen) : nullptr;
        const f32 kern =
            font.m_Kern && prev != 0 ? static_cast<f32>(FONT_getkern(font.mView, c, prev)) : 0.0f;
        // Kerning moves the pen before the draw position is taken, so it shifts this glyph and all
        // that follow.
        x += s * kern * xs;
        f32 a = s * xs * static_cast<f32>(font.GetAdvance(c));
        f32 drawX = x;
        const f32 xoffset = xs * static_cast<f32>(c.xoffset);
        if (first)
        {
            // The first glyph is drawn at the pen without its xoffset, and the advance is cut to
            // match. The overhang comes off both the draw position and the advance, so the whole
            // line moves left: with x2 at 300, a line of 100 and an overhang of 2 it starts at
            // 198, and the last glyph's image ends at 300.
            a -= s * xoffset;
            a -= xs * overhang;
            drawX -= xs * overhang;
        }
        else
        {
            drawX += xoffset;
        }
        if (isCustom && build && g.custom == nullptr)
        {
            // A glyph missing from the set takes the room of a space.
            a = s * xs * space;
        }
        else
        {
            g.drawX = drawX;
            g.lineTop = y;
            place(g);
        }
        x += a;
    };
    const bool fast = font.mPlainFastPath;
    for (;;)
    {
        const u16 code = text[pos];
        // The character at lbi must go through the token path even when it is plain, as only that
        // path starts a line.
        if (fast && pos + 1 != lbi && IsPlainGlyph(code))
        {
            // A glyph inside a line: no markup, no line start.
            if (const std::optional<CHARACTER> c = font.GetUniCharacter(code))
            {
                placeGlyph(*c, 1.0f, 2.0f, false, nullptr, false, 0.0f);
            }
            prev = code;
            pos += 1;
            info.stringLength = x - r.x1;
            info.stringHeight = lineHeight;
            continue;
        }
        Token t = ReadToken(text, pos);
        if (t.kind == Token::kEnd)
        {
            break;
        }
        bool first = false;
        f32 overhang = 0.0f;
        if (t.start + 1 == lbi)
        {
            if (!firstLine)
            {
                // quirk: the count rises before the stop test, so a request
                // stopped at y2 counts the line it did not lay out.
                info.LineCount += 1;
                y += lineHeight;
                // A line is laid out only if its full height fits above y2; the first line is not
                // tested. From y1 = 0 with y2 = 50 and a line height of 20, lines start at 0 and
                // 20, and the one at 40 would reach 60 and ends the walk.
                if (y + lineHeight > r.y2)
                {
                    break;
                }
            }
            firstLine = false;
            x = r.x1;
            // Spaces at the start of a line are passed over without width, among them the one the
            // previous line broke at. The line is then measured from its first other token.
            while (t.kind == Token::kSpace || t.kind == Token::kNoBreakSpace)
            {
                pos = t.next;
                t = ReadToken(text, pos);
            }
            if (t.kind == Token::kEnd)
            {
                break;
            }
            SLineBreakInfo line;
            font.NextLineBreak(lines, info.bNoWrap ? kNoWrapWidth : r.x2 - r.x1, text, t.start + 1, space,
                               build ? prev : 0, xs, line);
            lbi = line.LineBreakStringIndex;
            // Lines beyond capacity are still laid out and counted, just not recorded.
            if (breaks != nullptr && lines < capacity)
            {
                breaks[lines] = line;
            }
            ++lines;
            // Mode 1 aligns right and 2 centres; other values keep the left edge. Centring a
            // length of 80 between 100 and 300 starts at 100 + 100 - 40 = 160.
            if (info.justification == 1)
            {
                x = r.x2 - line.LineLength;
                overhang = Overhang(font, text, lbi);
            }
            else if (info.justification == 2)
            {
                x = r.x1 + (r.x2 - r.x1) / 2.0f - line.LineLength / 2.0f;
            }
            first = t.kind == Token::kGlyph || t.kind == Token::kCustom;
        }
        std::optional<CHARACTER> c;
        f32 s = 1.0f;
        switch (t.kind)
        {
        case Token::kSpace:
        case Token::kNoBreakSpace:
            x += space * xs;
            break;
        case Token::kTab:
            x += 3.0f * space * xs;
            break;
        case Token::kColour:
            g.overrideOn = true;
            // Markup writes red first while the colour word holds red in its low byte, so the
            // outer bytes change places: \CFF8000 becomes 0x800080FF, where the top 0x80 is full
            // alpha.
            g.overrideColour =
                0x80000000u | (t.value & 0xFF) << 16 | (t.value & 0xFF00) | (t.value >> 16 & 0xFF);
            break;
        case Token::kChannel:
        {
            const u32 shift = t.letter == 'R' ? 0 : (t.letter == 'G' ? 8 : 16);
            g.overrideOn = true;
            // Replaces one channel and keeps the others from the override in force: \G80 on
            // 0x800000FF gives 0x800080FF. With no override before it, the other channels are 0.
            g.overrideColour =
                0x80000000u | (g.overrideColour & ~(0xFFu << shift) & 0xFFFFFF) | (t.value & 0xFF) << shift;
            break;
        }
        case Token::kReset:
            g.overrideOn = false;
            g.overrideColour = 0;
            break;
        case Token::kGlyph:
            c = font.GetUniCharacter(t.code);
            break;
        case Token::kCustom:
            // The record of "M" stands in for the custom glyph's size. If the font has no "M", the
            // glyph is neither drawn nor given room.
            c = m;
            s = t.sx;
            break;
        default:
            break;
        }
        if (c)
        {
            placeGlyph(*c, s, t.sy, t.kind == Token::kCustom, &t, first, overhang);
        }
        prev = t.prev;
        pos = t.next;
        // Overwritten after every token, so on return the length is that of the last line laid
        // out, not of the widest.
        info.stringLength = x - r.x1;
        info.stringHeight = lineHeight;
    }
    return pos;
}

// x / d for the texture's sides: a shift for a side that is a power of two
// (the usual sheet), else the division.
struct SideDivisor
{
    // The side must not be 0, which would reach the division; the caller passes 1 in that case. A
    // side of 256 gives a shift of 8.
    explicit SideDivisor(u32 side) : d(side), shift(std::has_single_bit(side) ? std::countr_zero(side) : -1)
    {
    }
    [[nodiscard]] u32 operator()(u32 x) const { return shift >= 0 ? x >> shift : x / d; }

    u32 d;
    int shift;
};

struct Quad
{
    f32 left, top, right, bottom;
};

Quad Geometry(const PlacedGlyph& g, f32 xs, f32 ys, f32 displayAspect)
{
    Quad q;
    q.left = g.drawX;
    q.right = q.left + xs * static_cast<f32>(g.rec.width);
    q.top = g.lineTop + ys * static_cast<f32>(g.rec.yoffset);
    q.bottom = q.top + ys * static_cast<f32>(g.rec.height);
    if (g.isCustom)
    {
        // A custom glyph stays centred on the height of the "M" cell, but its height comes from
        // the cell's width. With width 20, both scales 2 and xs 1 it is 40 wide and 40 high, or 32
        // high on a display whose aspect is 1.5 or less.
        const f32 centre = (q.top + q.bottom) / 2.0f;
        q.right = q.left + g.s * (q.right - q.left);
        const f32 factor = displayAspect > 1.5f ? 1.0f : 0.8f;
        const f32 h = g.sy * factor * xs * static_cast<f32>(g.rec.width);
        q.top = centre - h / 2.0f;
        q.bottom = centre + h / 2.0f;
    }
    return q;
}

// Cuts q, left of right, to the columns left .. right, its texture's u0 .. u1
// alike; false when nothing of it is left.
bool CutOrdered(Quad& q, f32& u0, f32& u1, f32 left, f32 right)
{
    if (q.right <= left || q.left >= right)
    {
        return false;
    }
    const f32 w = q.right - q.left;
    const f32 l = q.left < left ? left : q.left;
    const f32 r = q.right > right ? right : q.right;
    // A quad of no width inside the box passes through unchanged, avoiding the division by zero.
    if (w > 0.0f)
    {
        const f32 du = (u1 - u0) / w;
        // Both new texture edges are worked out from the old u0, so it is saved before being
        // overwritten. A quad from 10 to 30 with u from 0 to 4096, cut at 15, starts at u = 1024.
        const f32 from = u0;
        u0 = from + du * (l - q.left);
        u1 = from + du * (r - q.left);
    }
    q.left = l;
    q.right = r;
    return true;
}

// Cuts q to the columns left .. right, its texture's u0 .. u1 alike; a
// mirrored quad (right of left) is cut the same. False when nothing of it is
// left or its width is not a number.
bool CutColumns(Quad& q, f32& u0, f32& u1, f32 left, f32 right)
{
    if (!std::isfinite(q.right - q.left))
    {
        return false;
    }
    const bool mirrored = q.left > q.right;
    // CutOrdered needs left below right, so position and texture edges are swapped together and
    // swapped back afterwards, which keeps the glyph mirrored.
    if (mirrored)
    {
        std::swap(q.left, q.right);
        std::swap(u0, u1);
    }
    const bool kept = CutOrdered(q, u0, u1, left, right);
    if (mirrored)
    {
        std::swap(q.left, q.right);
        std::swap(u0, u1);
    }
    return kept;
}

// A quad with the box's cut, when it has one; false when nothing is left.
bool CutToBox(const RenderInfo& info, Quad& q, f32& u0, f32& u1)
{
    return !info.bCutX || CutColumns(q, u0, u1, info.cutLeft, info.cutRight);
}

// Only the attributes the font's formats carry are set.
void StripVertices(PRIM_VERTEX (&v)[4], const Quad& q, s16 u0, s16 v0, s16 u1, s16 v1)
{
    // Corners go top left, top right, bottom left, bottom right, the order in which a four-vertex
    // strip covers the rectangle with two triangles. The callers set colours by the same order.
    v[0].Set_XYZ_32(q.left, q.top, -1.0f);
    v[1].Set_XYZ_32(q.right, q.top, -1.0f);
    v[2].Set_XYZ_32(q.left, q.bottom, -1.0f);
    v[3].Set_XYZ_32(q.right, q.bottom, -1.0f);
    v[0].Set_UV_16(u0, v0, 0);
    v[1].Set_UV_16(u1, v0, 0);
    v[2].Set_UV_16(u0, v1, 0);
    v[3].Set_UV_16(u1, v1, 0);
}

} // namespace

u32 cVrelFont::GetFormatInfo(RenderInfo& info, SLineBreakInfo* breaks, u32 capacity) const
{
    // Runs the same walk as drawing with nothing to place: the results are left in info and
    // breaks, and the position where the walk stopped is returned.
    return Walk(*this, info, breaks, capacity, false, [](const PlacedGlyph&) {});
}

// Each call walks the whole text and keeps one kind of glyph. Font glyphs share one material and
// are gathered in the caller's builder, which must already be begun. Custom glyphs each have their
// own material, so each is built and submitted on its own and the builder is left alone. Returns
// the number of quads kept.
u32 cVrelFont::ConstructPrimitives(PRIMITIVE_BUILDER& builder, RenderInfo& info, bool glyphPass,
                                   GlyphMaterialFn glyphMaterial)
{
    u32 quads = 0;
    const f32 xs = info.xScale;
    const f32 ys = info.yScale;
    const f32 aspect = cRenderFrameWork::GetMe()->GetDisplayAspect();
    const u32 c0 = ConvertColour(info.colour);
    const u32 c1 = ConvertColour(info.gradient);
    // The sides are stored as signed shorts; reading them back as unsigned restores a side above
    // 32767.
    const SideDivisor tw(static_cast<u16>(twidth) != 0 ? static_cast<u16>(twidth) : 1u);
    const SideDivisor th(static_cast<u16>(theight) != 0 ? static_cast<u16>(theight) : 1u);
    const f32 height = m_Height > 0 ? static_cast<f32>(m_Height) : 0.0f;
    const u32 plainColour = PS2_To_GXColor(c0);
    u32 overrideFrom = 0;
    // Starts as the conversion of overrideFrom's initial 0, so the pair already matches if the
    // first override is 0.
    u32 overrideTo = PS2_To_GXColor(ConvertColour(0));
    Walk(
        *this, info, nullptr, 0, true, [&](const PlacedGlyph& g) __attribute__((always_inline)) {
            if (g.isCustom != glyphPass)
            {
                return;
            }
            Quad q = Geometry(g, xs, ys, aspect);
            PRIM_VERTEX v[4];
            if (glyphPass)
            {
                f32 u0 = 0.0f;
                // 4096 stands for a texture's full side in these coordinates, so the uncut quad
                // shows the whole custom texture.
                f32 u1 = 4096.0f;
                if (!CutToBox(info, q, u0, u1))
                {
                    return;
                }
                StripVertices(v, q, static_cast<s16>(u0), 0, static_cast<s16>(u1), 4096);
                v[0].colour.rgba32 = v[1].colour.rgba32 = v[2].colour.rgba32 = v[3].colour.rgba32 = 0;
                PRIMITIVE_BUILDER glyph;
                glyph.Begin(kFormatGlyph, 0, PBT_DYNAMIC);
                glyph.AddStrip(4, v);
                if (const unsigned long* prim = glyph.End())
                {
                    // The caller may supply another material for the glyph's own pair of handles.
                    // g.custom is not null here, as Walk does not place a glyph the set lacks when
                    // it builds.
                    const short material = glyphMaterial != nullptr ? glyphMaterial(g.custom->m_material_id,
                                                                                    g.custom->m_texture_id)
                                                                    : g.custom->m_material_id;
                    RenderPrim(prim, material, info.pMat, PS2_To_GXColor(ConvertColour(0x80FFFFFFu)));
                }
                ++quads;
                return;
            }
            const u32 u = g.rec.u;
            const u32 vv = g.rec.v;
            // Texel positions become fractions of the side in units of 1/4096: on a sheet 256
            // wide, a glyph at u = 32 and 16 wide runs from 512 to 768.
            s16 u0 = static_cast<s16>(tw(u * 4096));
            s16 u1 = static_cast<s16>(tw((u + g.rec.width) * 4096));
            if (info.bCutX)
            {
                f32 cu0 = u0, cu1 = u1;
                if (!CutToBox(info, q, cu0, cu1))
                {
                    return;
                }
                u0 = static_cast<s16>(cu0);
                u1 = static_cast<s16>(cu1);
            }
            StripVertices(v, q, u0, static_cast<s16>(th(vv * 4096)), u1,
                          static_cast<s16>(th((vv + g.rec.height) * 4096)));
            u32 top = plainColour;
            u32 bottom = plainColour;
            if (info.bGradient)
            {
                const f32 yoff = static_cast<f32>(g.rec.yoffset);
                // The gradient spans the font's line height, so a glyph takes the part of it that
                // it covers. With a height of 32, yoffset 8 and glyph height 16, the top is mixed
                // at 0.25 and the bottom at 0.75. The gradient takes precedence over colour
                // markup.
                top = PS2_To_GXColor(LerpRGBA(c0, c1, height > 0.0f ? yoff / height : 0.0f));
                bottom = PS2_To_GXColor(LerpRGBA(
                    c0, c1, height > 0.0f ? (yoff + static_cast<f32>(g.rec.height)) / height : 0.0f));
            }
            else if (g.overrideOn)
            {
                // Runs of glyphs share one override: convert it once.
                if (g.overrideColour != overrideFrom)
                {
                    overrideFrom = g.overrideColour;
                    overrideTo = PS2_To_GXColor(ConvertColour(overrideFrom));
                }
                top = bottom = overrideTo;
            }
            v[0].colour.rgba32 = v[1].colour.rgba32 = top;
            v[2].colour.rgba32 = v[3].colour.rgba32 = bottom;
            builder.AddStrip(4, v);
            ++quads;
        });
    return quads;
}

void cVrelFont::RenderPrim(const unsigned long* prim, short material, const u64* matrix)
{
    // A null matrix selects the overload that takes none; the version below with a colour chooses
    // in the same way.
    if (matrix != nullptr)
    {
        Scene::Add2DPrimitiveNP2T(material, prim, reinterpret_cast<const u8*>(matrix), kPrimFlags);
    }
    else
    {
        Scene::Add2DPrimitiveNP2T(material, prim, kPrimFlags);
    }
}

void cVrelFont::RenderPrim(const unsigned long* prim, short material, const u64* matrix, u32 colour)
{
    if (matrix != nullptr)
    {
        Scene::AddFlat2DPrimitiveNP2T(material, prim, reinterpret_cast<const u8*>(matrix), kPrimFlags,
                                      colour);
    }
    else
    {
        Scene::AddFlat2DPrimitiveNP2T(material, prim, kPrimFlags, colour);
    }
}

int cVrelFont::_drawtext(RenderInfo& info)
{
    if (info.str == nullptr || !IsLoaded())
    {
        return 0;
    }
    PRIMITIVE_BUILDER builder;
    builder.Begin(kFormatText, 0, PBT_DYNAMIC);
    const u32 quads = ConstructPrimitives(builder, info, false);
    const unsigned long* prim = builder.End();
    // Text with no visible font glyph submits nothing here, though it may still hold custom glyphs
    // for the second pass.
    if (quads > 0 && prim != nullptr)
    {
        RenderPrim(prim, fontmaterial_id, info.pMat);
    }
    // This builder is never begun: the glyph pass only needs an argument and makes its own builder
    // for each glyph. Running after the text, it submits custom glyphs behind the text in order.
    PRIMITIVE_BUILDER glyphs;
    ConstructPrimitives(glyphs, info, true);
    return 0;
}

void cVrelFont::drawcolouredtext_clipped(RenderInfo& info)
{
    _drawtext(info);
}

f32 cVrelFont::GetStringWidth(const u16* text) const
{
    RenderInfo info;
    info.colour = 0x80808080u;
    info.str = text;
    f32 w = 0.0f;
    f32 h = 0.0f;
    const long active = RenderRegionManager::active_RenderRegion;
    if (active >= 0 && active < static_cast<long>(RenderRegionManager::kMaxRegions))
    {
        w = static_cast<f32>(RenderRegionManager::RenderRegionList[active].VirtualWidth);
        h = static_cast<f32>(RenderRegionManager::RenderRegionList[active].VirtualHeight);
    }
    // Lays the text out from x = 0 in a strip 50 units high at the middle of the active region, as
    // wide as the region.
    info.cliprect = FP32RECT{0.0f, h / 2.0f, w, h / 2.0f + 50.0f};
    GetFormatInfo(info);
    // For text that wraps this is the width of the last line laid out.
    return info.stringLength;
}

} // namespace KESTRA::RFW
