// The layout font of the render framework: measures 16-bit text and wraps it
// into lines inside a clip rectangle at any scale, aligns the lines, reads the
// inline markup and builds the glyphs as textured strips for the scene's 2-D
// lists.
//
// Markup is a backslash and a letter: C rrggbb, R/G/B two hex digits (a colour
// override), S (override off), n (line break), t (three spaces), X four hex
// digits (a character by code), [ [":" sx "," sy ":"] name "]" (a custom
// glyph from gCustomGlyphSet, sx times the "M" cell). Any other letter is an
// ordinary character, and so is markup cut short by the end of the text: the
// walks never read past the terminator.
//
// Font files are untrusted: Load checks the file against its size through
// FontFileView, and a damaged file loads nothing. Render thread only, between
// the scene's Begin and End for the drawing calls.
#pragma once

#include <optional>

#include "platform/os/OSTypes.h"
#include "text/fonts/FontFile.h"

class PRIMITIVE_BUILDER;

namespace KESTRA::RFW
{

using CHARACTER = FONTCHARACTER;

struct FP32RECT
{
    f32 x1 = 0.0f;
    f32 y1 = 0.0f;
    f32 x2 = 0.0f;
    f32 y2 = 0.0f;
};

struct SLineBreakInfo
{
    u32 LineBreakStringIndex = 0; // the next line's first position + 1
    f32 LineLength = 0.0f;
};

// One text request.
struct RenderInfo
{
    u32 colour = 0;   // 0xAABBGGRR, alpha 0x80 opaque
    u32 gradient = 0; // the colour at the line bottom with bGradient
    FP32RECT cliprect;
    const u16* str = nullptr;
    const u64* pMat = nullptr; // the 2-D primitives' matrix, or none
    f32 xScale = 1.0f;
    f32 yScale = 1.0f;
    int justification = 0; // 0 left, 1 right, 2 centred
    f32 leading = 0.0f;
    bool bGradient = false;
    bool bRenderRegion = false;
    // Lines end only at line breaks, not at x2 (alignment still takes x1 to
    // x2).
    bool bNoWrap = false;
    // Glyphs cut to cutLeft .. cutRight, their texture with them; a glyph
    // wholly outside is not drawn.
    bool bCutX = false;
    f32 cutLeft = 0.0f;
    f32 cutRight = 0.0f;
    // Outputs.
    u32 LineCount = 0; // lines after the first
    f32 stringLength = 0.0f;
    f32 stringHeight = 0.0f;
};

// The file-format helpers (a closed view counts nothing).
[[nodiscard]] u32 GetCharacterCount(const FontFileView& file);
[[nodiscard]] s32 GetHeight(const FontFileView& file);
// The first character record, null for no file.
[[nodiscard]] const u8* GetCharacterTable(const FontFileView& file);
// The record index of code by the table's own bisection, -1 when absent.
[[nodiscard]] s32 textbsearch(u16 code, const FontFileView& file);
[[nodiscard]] s32 FONT_getkern(const FontFileView& file, const CHARACTER& character, u16 previous);
[[nodiscard]] s32 FONT_findkern16(const FontFileView& file, const CHARACTER& character, u16 previous);
[[nodiscard]] s32 FONT_findkern12(const FontFileView& file, const CHARACTER& character, u16 previous);
// The low bytes of up to count characters (stopping at the terminator) read
// as hexadecimal; 0 when nothing is read.
[[nodiscard]] u32 GetHexValueU32(const u16* text, u32 count);
// a + (b - a) x k / 128 per byte, k = 128 t truncated (t taken in [0, 1]).
[[nodiscard]] u32 LerpRGBA(u32 a, u32 b, f32 t);

class cVrelFont
{
    // The records found lately, by the code's low byte: the walks look each
    // character up several times, and the bisection fills this on a miss.
    struct LookUp
    {
        u16 code = 0;
        u8 state = 0; // 0 unknown, 1 found, 2 absent
        CHARACTER character;
    };
    static constexpr u32 kLookUps = 256;

    // The lines measured lately (the layout measures each line again when it
    // builds): the request, the characters the measure read and its answer.
    static constexpr u32 kLineMemoChars = 64;
    struct LineMemo
    {
        u32 index = 0;
        u32 length = 0; // the characters read; 0 for an empty entry
        f32 width = 0.0f;
        f32 space = 0.0f;
        f32 xScale = 0.0f;
        u16 previous = 0;
        bool kern = false;
        SLineBreakInfo out;
        u16 chars[kLineMemoChars] = {};
    };
    static constexpr u32 kLineMemos = 128;
    static constexpr u32 kNoSlot = ~0u;

public:
    static constexpr u32 kMaxName = 64;
    static constexpr u32 kTileNowFlags = 0x000C0000;      // used in place, tiled now
    static constexpr u32 kAlreadyTiledFlags = 0x02040000; // used in place, already tiled
    static constexpr s16 kFontLayer = 2;
    static constexpr u32 kFormatText = 0x1A;  // float position, RGBA8, one 16-bit texture set
    static constexpr u32 kFormatGlyph = 0x12; // float position, one 16-bit texture set
    static constexpr u32 kPrimFlags = 0x8020;

    cVrelFont() = default;
    ~cVrelFont() { UnLoad(); }
    cVrelFont(const cVrelFont&) = delete;
    cVrelFont& operator=(const cVrelFont&) = delete;

    // False for no buffer, no name or a name longer than 64 characters, and
    // for a file of size bytes that does not check.
    bool Load(const char* name, void* buffer, u32 size, const char* group);
    bool Load(void* file, u32 size, const char* group);
    void UnLoad();
    [[nodiscard]] bool IsLoaded() const { return m_pFontFile != nullptr; }

    [[nodiscard]] std::optional<CHARACTER> GetUniCharacter(u16 code) const
    {
        const LookUp& l = mLookUps[code % kLookUps];
        if (l.state == 0 || l.code != code)
        {
            return FindCharacter(code);
        }
        return l.state == 1 ? std::optional<CHARACTER>(l.character) : std::nullopt;
    }
    [[nodiscard]] s32 GetCharacterAdvance(u16 code) const;
    [[nodiscard]] s32 GetAdvance(const CHARACTER& character) const;
    [[nodiscard]] s32 GetFontHeight() const { return MaxCharacter.height; }
    [[nodiscard]] f32 GetStringWidth(const u16* text) const;

    // Lays the text out: fills LineCount, stringLength and stringHeight and,
    // for each laid-out line while fewer than capacity are stored, breaks.
    // Answers the final position.
    u32 GetFormatInfo(RenderInfo& info, SLineBreakInfo* breaks = nullptr, u32 capacity = 0) const;
    void drawcolouredtext_clipped(RenderInfo& info);
    // The material a custom glyph draws with, from the glyph's own material
    // and texture.
    using GlyphMaterialFn = short (*)(short material, long texture);
    // The ordinary glyphs into builder (glyphPass false), or each custom
    // glyph as its own primitive to the scene (glyphPass true), with the
    // material glyphMaterial gives when there is one, else the glyph's own;
    // the number of quads.
    u32 ConstructPrimitives(PRIMITIVE_BUILDER& builder, RenderInfo& info, bool glyphPass,
                            GlyphMaterialFn glyphMaterial = nullptr);
    static void RenderPrim(const unsigned long* prim, short material, const u64* matrix);
    static void RenderPrim(const unsigned long* prim, short material, const u64* matrix, u32 colour);

    // The scales of a custom glyph's text (after "["), up to end; false (and
    // both 2) without a scale part. nameAt is where the name starts.
    static bool GetGlyphScalars(const u16* text, const u16* end, f32& sx, f32& sy,
                                const u16** nameAt = nullptr);
    // CalculateNextLineBreakIndex for the layout's line number line: a line
    // measured lately under that number with the same request and the same
    // characters answers as it did.
    void NextLineBreak(u32 line, f32 width, const u16* text, u32 index, f32 space, u16 previous, f32 xScale,
                       SLineBreakInfo& out) const;
    // The next line's break from the line's first character at index - 1.
    void CalculateNextLineBreakIndex(f32 width, const u16* text, u32 index, f32 space, u16 previous,
                                     f32 xScale, int justification, SLineBreakInfo& out) const;

    // The colour conversion of the build pass: RGB halved, alpha A x 255 /
    // 128 / 2 (before PS2_To_GXColor).
    [[nodiscard]] static u32 ConvertColour(u32 colour);

    long fonttexture_id = 0;
    short fontmaterial_id = 0;
    u8* m_pFontFile = nullptr;
    short twidth = 0;
    short theight = 0;
    long m_Height = 0;
    // quirk: kerning is never switched on; the layout ignores the pairs.
    bool m_Kern = false;
    long mFontCharStructSize = 0;
    char mName[kMaxName + 1] = {};
    const char* mpGroupName = nullptr;
    u32 mRGBClut[256] = {};
    CHARACTER MaxCharacter;

    FontFileView mView;
    // Plain characters inside a line skip the markup reader and a line
    // measured lately is not measured again (the same layout, to the bit);
    // off walks every character through the reader and measures every line.
    bool mPlainFastPath = true;

private:
    int _drawtext(RenderInfo& info);
    void ForgetLookUps() const;
    // The bisection, kept in the look-ups.
    std::optional<CHARACTER> FindCharacter(u16 code) const;

    // The entry of slot when it holds this request.
    const LineMemo* FindLine(u32 slot, f32 width, const u16* text, u32 index, f32 space, u16 previous,
                             f32 xScale) const;
    // The measure of CalculateNextLineBreakIndex, remembered in slot (none
    // for kNoSlot).
    void BreakLine(u32 slot, f32 width, const u16* text, u32 index, f32 space, u16 previous, f32 xScale,
                   SLineBreakInfo& out) const;

    mutable LookUp mLookUps[kLookUps];
    mutable LineMemo mLineMemos[kLineMemos];
};

} // namespace KESTRA::RFW
