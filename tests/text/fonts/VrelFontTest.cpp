/*
 * Checks cVrelFont from loading its sheet, through line breaking, to the vertices it submits,
 * together with the custom glyphs that markup places inside text. LayoutFont supplies a small font
 * of known widths, so expected positions can be added up by hand. GetFormatInfo measures the
 * lines; ConstructPrimitives builds quads in two passes, ordinary glyphs into the caller's builder
 * and custom glyphs as primitives of their own materials. The managers and gCustomGlyphSet are
 * shared by the process, so the fixtures start the former and clear the latter. Building
 * primitives happens inside a begun scene with an active region, which VrelFontPrimitives adds on
 * top of VrelFont.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderFrameWork.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tests/text/fonts/FontWriter.h"
#include "text/fonts/CustomGlyphSet.h"
#include "text/fonts/VrelFont.h"

using Bytes::LoadBE16;
using Bytes::LoadBE32;
using FontTest::FontWriter;
using FontTest::HostCopy;
using FontTest::InConsoleMemory;
using KESTRA::RFW::cCustomGlyphSet;
using KESTRA::RFW::cVrelFont;
using KESTRA::RFW::gCustomGlyphSet;
using KESTRA::RFW::RenderInfo;
using KESTRA::RFW::SLineBreakInfo;

namespace
{

// The layout font: a space of 4, "A" 5 wide, "B" with an offset of 1, "W"
// overhanging its advance by 1, "O" 10 high, a backslash and "n"; lines 16.
FontWriter LayoutFont()
{
    // The fields of a record are code, width, height, u, v, advance, xoffset and yoffset. Most
    // expected numbers below are sums of these advances, so changing one here shifts the layout,
    // vertex and cut tests together. The codes are in ascending order, and characters such as 'z'
    // or digits are left out, which the markup cases depend on.
    FontWriter w;
    w.chars = {
        {' ', 0, 0, 0, 0, 4, 0, 0}, {'A', 4, 6, 0, 0, 5, 0, 1},   {'B', 4, 6, 4, 0, 6, 1, 1},
        {'C', 4, 6, 0, 2, 5, 0, 1}, {'M', 6, 6, 8, 0, 7, 0, 1},   {'O', 5, 10, 0, 0, 6, 0, 0},
        {'W', 9, 6, 0, 0, 8, 0, 1}, {'\\', 2, 6, 14, 0, 3, 0, 1}, {'n', 4, 4, 0, 4, 5, 0, 3},
    };
    w.kerns = {};
    w.lineHeight = 16;
    return w;
}

// Appends the terminator the layout code stops at. The vector holds nothing after it, so the
// text's storage ends where reading has to end.
std::vector<u16> Text(std::u16string_view s)
{
    std::vector<u16> t(s.begin(), s.end());
    t.push_back(0);
    return t;
}

// The value is stored big-endian; the bits are put in host order first and then copied with
// memcpy, which reinterprets them without breaking aliasing rules.
f32 Float(const u8* p)
{
    const u32 bits = LoadBE32(p);
    f32 f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void StartManagers()
{
    SceneTest::StartScene();
    LayerManager::Init();
}

class VrelFont : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartManagers();
        mFile = LayoutFont().Write();
        ASSERT_TRUE(mFont.Load("Layout", mFile.data(), static_cast<u32>(mFile.size()), "Other"));
    }

    // The request keeps a pointer to the text, not a copy, so the vector passed in must be a named
    // one that outlives every use of the result. A temporary would leave str dangling.
    RenderInfo Request(const std::vector<u16>& text, f32 x2, f32 y2 = 100.0f, int justification = 0) const
    {
        RenderInfo info;
        info.str = text.data();
        info.cliprect = {0.0f, 0.0f, x2, y2};
        info.justification = justification;
        return info;
    }

    // Declared before mFont, so it is destroyed after it: the font's view reads records and
    // palette entries straight from this buffer.
    std::vector<u8> mFile;
    cVrelFont mFont;
};

TEST_F(VrelFont, LoadsTheSheetOnceWithItsOwnPaletteAndOneFrontEndMaterial)
{
    EXPECT_FALSE(mFont.m_Kern) << "kerning stays off";
    // This height is the file's line height of 16, not ascent plus descent, which would be 9.
    EXPECT_EQ(mFont.m_Height, 16);
    EXPECT_EQ(mFont.mFontCharStructSize, 12);
    EXPECT_STREQ(mFont.mName, "Layout");
    // The result is 7 more than the height of the glyph it is taken from: 10 + 7 here, and 5 + 7 =
    // 12 for the small font in a later test.
    EXPECT_EQ(mFont.GetFontHeight(), 17) << "\"O\" is 10 high";
    EXPECT_EQ(mFont.MaxCharacter.width, 17);
    EXPECT_EQ(mFont.MaxCharacter.xoffset, -3);

    // The palette entries ramp alpha by 17 at full intensity, IA8.
    const u8* clut = mFont.mView.PaletteEntries();
    // The writer stored i * 0x1111, so the load has rewritten the entries in the file's own bytes.
    // Entry 3, for example, goes from 0x3333 to 0x33FF: alpha 3 * 17 = 0x33 and intensity 255.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(LoadBE16(clut + i * 2), (17 * i) * 256 + 255) << i;

    const EngineTexture* texture = EngineTextureManager::FromHandle(mFont.fonttexture_id);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->HasFlag(0x02000000)) << "the writer's sheet is already tiled";

    const EngineMaterial* m = EngineMaterialManager::GetMaterial(mFont.fontmaterial_id);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->sort_type, 1);
    EXPECT_EQ(m->rstate.alpha_mode(), u32{BLENDMODE_SRCALPHA});
    EXPECT_FALSE(m->rstate.zdepthtest_enable());
    EXPECT_FALSE(m->rstate.zwrite_enable());
    const LayerManager::LayerMap* layer = LayerManager::GetLayerMap(m->layer);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->group->name, "FE") << "whatever group the load names";
    EXPECT_EQ(layer->layer_offset, 2);
    EXPECT_EQ(layer->type, LayerManager::LT_TRANSPARENT);

    // Unloading puts both handles back to their invalid values, so a later look at the font cannot
    // reach a texture or material that was given up.
    mFont.UnLoad();
    EXPECT_EQ(mFont.fonttexture_id, -1);
    EXPECT_EQ(mFont.fontmaterial_id, EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    EXPECT_FALSE(mFont.IsLoaded());
}

TEST_F(VrelFont, AnUntiledSheetIsTiledOnceInItsFile)
{
    FontWriter w = LayoutFont();
    w.twiddled = false;
    const std::vector<u8> bytes = w.Write();
    const u32 size = static_cast<u32>(bytes.size());
    // Console memory on a 32-byte boundary lets the texture use the file's texels in place, which
    // is the condition for tiling to change the file itself.
    u8* file = InConsoleMemory(bytes);
    ASSERT_NE(file, nullptr);
    const u32 shape = LoadBE32(&file[28]);
    const std::vector<u8> rows(file + shape + 16, file + shape + 16 + 64);
    cVrelFont font;
    ASSERT_TRUE(font.Load("Untiled", file, size, "FE"));
    // Bit 29 of this word is the file's record that its texels are tiled. It has to be set
    // together with the tiling, since the next load decides by it whether to tile; left clear,
    // that load would scramble the sheet.
    EXPECT_TRUE(LoadBE32(&file[shape + 12]) & (1u << 29)) << "the file says tiled now";
    const std::vector<u8> tiled(file + shape + 16, file + shape + 16 + 64);
    EXPECT_NE(tiled, rows) << "tiled in place";
    // Two 8 x 8 tiles of 32 bytes: the first row of the second tile follows
    // the first tile.
    EXPECT_EQ(tiled[32], rows[4]);
    // A row of 16 texels is 8 bytes, and a tile takes 4 bytes of it. The second tile therefore
    // starts with byte 4 of the first row, and sits 32 bytes in.
    font.UnLoad();
    ASSERT_TRUE(font.Load("Untiled", file, size, "FE"));
    EXPECT_EQ(std::vector<u8>(file + shape + 16, file + shape + 16 + 64), tiled)
        << "a second load does not tile again";
    font.UnLoad();

    // Where the graphics processor cannot read it (here outside console
    // memory) the texture tiles a copy, and the file stays as it was.
    HostCopy host(bytes);
    ASSERT_NE(host.p, nullptr);
    ASSERT_TRUE(font.Load("UntiledCopy", host.p, size, "FE"));
    // The flag stays clear because the file's texels are still in rows; only the texture's copy
    // was tiled, and it must match the result of tiling in place.
    EXPECT_FALSE(LoadBE32(&host.p[shape + 12]) & (1u << 29));
    EXPECT_EQ(std::vector<u8>(host.p + shape + 16, host.p + shape + 16 + 64), rows);
    const EngineTexture* t = EngineTextureManager::FromHandle(font.fonttexture_id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::vector<u8>(t->Texels(), t->Texels() + 64), tiled);
}

TEST_F(VrelFont, ADamagedFileOrNameLoadsNothing)
{
    cVrelFont font;
    std::vector<u8> file = LayoutFont().Write();
    EXPECT_FALSE(font.Load("Cut", file.data(), static_cast<u32>(file.size() - 1), "FE"));
    EXPECT_FALSE(font.IsLoaded());
    // After a refused first load the handle still reads 0; the -1 checked in the load test is what
    // UnLoad writes.
    EXPECT_EQ(font.fonttexture_id, 0) << "no texture was made";
    EXPECT_FALSE(font.Load(nullptr, file.data(), static_cast<u32>(file.size()), "FE"));
    EXPECT_FALSE(font.Load(std::string(65, 'n').c_str(), file.data(), static_cast<u32>(file.size()), "FE"));
    EXPECT_FALSE(font.Load("NoBuffer", nullptr, 100, "FE"));

    // Neither "O" nor "M": the widest cell is the first record's.
    FontWriter w;
    // The first record is 5 high with an offset of 1. The expected 12 and -2 are 5 + 7 and 1 - 3,
    // the same steps that give 17 and -3 for the layout font.
    w.chars = {{'a', 3, 5, 0, 0, 4, 1, 0}, {'b', 3, 6, 0, 0, 4, 1, 0}};
    file = w.Write();
    ASSERT_TRUE(font.Load("Small", file.data(), static_cast<u32>(file.size()), "FE"));
    EXPECT_EQ(font.GetFontHeight(), 12);
    EXPECT_EQ(font.MaxCharacter.xoffset, -2);
}

// A sheet whose texture needs more bytes than its file holds: the texels end
// the file (no palette), and bytes past the file stay as they were.
TEST_F(VrelFont, ASheetThatDoesNotFitItsFileLoadsNothingAndTouchesNothingPastIt)
{
    struct Case
    {
        const char* what;
        u8 type;
        u16 width, height;
        bool twiddled;
        bool loads;
        // Texels starting "MG", taken as a compressed block of this size.
        u32 compressed = 0;
        // The texel bytes in the file; "MG" is written where the texels start
        // even past its end.
        u32 texelBytes = 64;
    };
    // Each file has 64 bytes of texels unless the row says otherwise. A 14 x 9 sheet of 4 bits is
    // 63 bytes by its plain size, but whole 8 x 8 tiles make it 16 x 16, or 128 bytes. A 32-bit
    // sheet of 1 x 16 is exactly 64 bytes plain and 4 x 16 x 4 = 256 in tiles. Sizes must be taken
    // after rounding up to tiles.
    const Case cases[] = {
        {"4-bit 16 x 8, tiled now: exactly its file", 0x18, 16, 8, false, true},
        {"texels taken as a compressed block of 64 bytes", 0x18, 16, 8, true, true, 64},
        {"texels taken as a compressed block of 1024 bytes", 0x18, 16, 8, true, false, 1024},
        {"no texels at the file's end, \"MG\" past it", 0x18, 0, 8, true, false, 0x40404, 0},
        {"4-bit 14 x 9 tiled now writes 16 x 16", 0x18, 14, 9, false, false},
        {"4-bit 14 x 9 already tiled reads 16 x 16", 0x18, 14, 9, true, false},
        {"32-bit 1 x 16 tiled now writes 4 x 16", 0x80, 1, 16, false, false},
        {"a 4-bit block type the texture reads as 32-bit", 0x10, 16, 8, false, false},
    };
    for (const Case& c : cases)
    {
        FontWriter w = LayoutFont();
        w.palette = false;
        w.twiddled = c.twiddled;
        std::vector<u8> file = w.Write();
        const u32 shape = LoadBE32(&file[28]);
        ASSERT_EQ(file.size(), shape + 16 + 64) << c.what;
        const u32 size = shape + 16 + c.texelBytes;
        // The first resize cuts the file to its stated size, the second adds 256 marked bytes
        // behind it. Load is told the first size, so the marked bytes are present in the buffer
        // but not part of the file.
        file.resize(size);
        file.resize(size + 256, 0xA5);
        file[shape] = c.type;
        Bytes::StoreBE16(&file[shape + 4], c.width);
        Bytes::StoreBE16(&file[shape + 6], c.height);
        if (c.compressed != 0)
        {
            file[shape + 16] = 'M';
            file[shape + 17] = 'G';
            // The block's size is kept from bit 12 up in the word 4 bytes after "MG", so 64 is
            // stored as 0x40000.
            Bytes::StoreBE32(&file[shape + 20], c.compressed << 12);
        }
        // Taken after "MG" is written, because in the row without texels those bytes themselves
        // lie past the file's end and have to count as unchanged.
        const std::vector<u8> past(file.begin() + size, file.end());
        cVrelFont font;
        EXPECT_EQ(font.Load("Tight", file.data(), size, "FE"), c.loads) << c.what;
        EXPECT_EQ(font.IsLoaded(), c.loads) << c.what;
        EXPECT_EQ(std::vector<u8>(file.begin() + size, file.end()), past) << c.what;
        font.UnLoad();
        // All rows load under the same name, so the texture just released is collected before the
        // next row asks for one called "Tight".
        EngineTextureManager::GarbageCollect();
    }
}

struct LayoutCase
{
    const char* what;
    std::u16string text;
    f32 x2;
    f32 y2;
    int justification;
    u32 lineCount;
    f32 stringLength;
    std::vector<SLineBreakInfo> breaks;
};

// LineBreakStringIndex is one past the character that ended the line. In "AB AB" the space at 2
// gives 3 and the terminator at 5 gives 6; in "ABABAB" the misfit at 2 also gives 3. LineCount
// counts the breaks between lines, so a single line has 0.
TEST_F(VrelFont, LaysTextOutAsTheRulesSay)
{
    // stringLength is where the last line ends, measured from the left edge, not the widest line.
    // Centred "AB" starts at (50 - 11) / 2 = 19.5 and ends at 30.5. Right-aligned "AW" is 13 wide
    // and starts at 50 - 13 - 1 = 36, so it ends at 49. In "A\tB" the tab accounts for 23 - 5 - 6
    // = 12. Markup cut short is read as ordinary characters: "\C12" is the backslash's 3 plus the
    // 5 of "C", and digits missing from the font add nothing.
    const std::vector<LayoutCase> cases = {
        {"one line", u"AB", 100, 100, 0, 0, 11, {{3, 11}}},
        {"a break at the space", u"AB AB", 15, 100, 0, 1, 11, {{3, 11}, {6, 11}}},
        {"a long word breaks before the misfit", u"ABABAB", 15, 100, 0, 2, 11, {{3, 11}, {5, 11}, {7, 11}}},
        {"right, pulled by the overhang", u"AW", 50, 100, 1, 0, 49, {{3, 13}}},
        {"centred", u"AB", 50, 100, 2, 0, 30.5f, {{3, 11}}},
        {"forced break; the next line measures it as nothing", u"A\\nB", 100, 100, 0, 1, 6, {{2, 5}, {5, 6}}},
        {"a character by code", u"\\X0041", 100, 100, 0, 0, 5, {{7, 5}}},
        {"tab", u"A\\tB", 100, 100, 0, 0, 23, {{5, 23}}},
        {"an unknown letter is ordinary", u"\\A", 100, 100, 0, 0, 5, {{3, 5}}},
        {"colours take no room", u"\\C00FF00A\\R10\\SB", 100, 100, 0, 0, 11, {{17, 11}}},
        // quirk: two lines fit under y2 = 40 and the count still reads 2.
        {"y2 40 lays out two lines", u"A\\nA\\nA", 100, 40, 0, 2, 5, {{2, 5}, {5, 5}}},
        {"a custom glyph twice the M", u"A\\[star]B", 100, 100, 0, 0, 25, {{10, 25}}},
        {"a custom glyph with scales", u"A\\[:3,1:star]B", 100, 100, 0, 0, 32, {{15, 32}}},
        {"a glyph wider than the line stands alone", u"WA", 5, 100, 0, 1, 5, {{2, 8}, {3, 5}}},
        {"cut colour", u"\\C12", 100, 100, 0, 0, 8, {{5, 8}}},
        {"cut glyph name", u"\\[ab", 100, 100, 0, 0, 3, {{5, 3}}},
        {"a backslash at the end", u"A\\", 100, 100, 0, 0, 8, {{3, 8}}},
        {"leading spaces are skipped", u"  A", 100, 100, 0, 0, 5, {{4, 5}}},
    };
    for (const LayoutCase& c : cases)
    {
        const std::vector<u16> text = Text(c.text);
        RenderInfo info = Request(text, c.x2, c.y2, c.justification);
        SLineBreakInfo breaks[8];
        mFont.GetFormatInfo(info, breaks, 8);
        EXPECT_EQ(info.LineCount, c.lineCount) << c.what;
        EXPECT_FLOAT_EQ(info.stringLength, c.stringLength) << c.what;
        // One line's height, whatever the number of lines laid out.
        EXPECT_FLOAT_EQ(info.stringHeight, 16.0f) << c.what;
        for (size_t i = 0; i < c.breaks.size(); ++i)
        {
            EXPECT_EQ(breaks[i].LineBreakStringIndex, c.breaks[i].LineBreakStringIndex) << c.what << " " << i;
            EXPECT_FLOAT_EQ(breaks[i].LineLength, c.breaks[i].LineLength) << c.what << " " << i;
        }
    }
}

TEST_F(VrelFont, BreaksAreStoredUpToTheirCapacity)
{
    const std::vector<u16> text = Text(u"A\\nA\\nA");
    RenderInfo info = Request(text, 100);
    // The second element is a marker: with a capacity of 1 the layout must still count every line
    // but leave this one as it is.
    SLineBreakInfo breaks[2] = {{}, {77, 7.0f}};
    mFont.GetFormatInfo(info, breaks, 1);
    EXPECT_EQ(info.LineCount, 2u) << "all three lines laid out";
    EXPECT_EQ(breaks[0].LineBreakStringIndex, 2u);
    EXPECT_EQ(breaks[1].LineBreakStringIndex, 77u) << "nothing past the capacity";
}

TEST(VrelFontHelpers, ColoursHexAndScalesFollowTheirRules)
{
    // Colour channels are halved, 0xFF to 0x7F and 0x10 to 0x08, while alpha goes from 0x80 to
    // 0x7F and from 0x40 to 0x3F.
    EXPECT_EQ(cVrelFont::ConvertColour(0x80FFFFFFu), 0x7F7F7F7Fu);
    EXPECT_EQ(cVrelFont::ConvertColour(0x40102030u), 0x3F081018u);
    // The two conversions chained: 0x80FF8040 becomes 0x7F7F4020, then the colour bytes are put in
    // reverse order and alpha is doubled from 0x7F to 0xFE. The vertex tests below expect this
    // value for plain glyphs.
    EXPECT_EQ(PS2_To_GXColor(cVrelFont::ConvertColour(0x80FF8040u)), 0x20407FFEu);
    EXPECT_EQ(KESTRA::RFW::LerpRGBA(0x00000000u, 0x80808080u, 0.5f), 0x40404040u);
    EXPECT_EQ(KESTRA::RFW::LerpRGBA(0x80808080u, 0x00000000u, 0.25f), 0x60606060u);
    EXPECT_EQ(KESTRA::RFW::LerpRGBA(0x10u, 0x20u, 7.0f), 0x20u) << "t past 1 takes the end";
    const std::vector<u16> hex = Text(u"fF1");
    EXPECT_EQ(KESTRA::RFW::GetHexValueU32(hex.data(), 2), 0xFFu);
    EXPECT_EQ(KESTRA::RFW::GetHexValueU32(hex.data(), 9), 0xFF1u) << "stops at the terminator";
    const std::vector<u16> none = Text(u"zz");
    EXPECT_EQ(KESTRA::RFW::GetHexValueU32(none.data(), 2), 0u);

    f32 sx = 0, sy = 0;
    const std::vector<u16> scaled = Text(u":1.5,3:name");
    const u16* name = nullptr;
    EXPECT_TRUE(cVrelFont::GetGlyphScalars(scaled.data(), scaled.data() + scaled.size() - 1, sx, sy, &name));
    EXPECT_EQ(sx, 1.5f);
    EXPECT_EQ(sy, 3.0f);
    // ":1.5,3:" takes 7 characters, so the name starts at index 7. The second pointer passed in
    // marks the end of what may be read, here the terminator.
    EXPECT_EQ(name, scaled.data() + 7);
    const std::vector<u16> noComma = Text(u":5:name");
    EXPECT_TRUE(cVrelFont::GetGlyphScalars(noComma.data(), noComma.data() + 7, sx, sy));
    EXPECT_EQ(sx, 2.0f) << "without the comma both stay 2";
    EXPECT_EQ(sy, 2.0f);
    // Starts at "name", past both colons; without a leading colon there are no scales to read and
    // the call reports that.
    EXPECT_FALSE(cVrelFont::GetGlyphScalars(noComma.data() + 3, noComma.data() + 7, sx, sy));
    // A scale that is no finite number keeps its 2; the other is read.
    const struct
    {
        const char16_t* text;
        f32 sx, sy;
    } unreadable[] = {{u":nan,3:n", 2.0f, 3.0f}, {u":1.5,-inf:n", 1.5f, 2.0f}, {u":inf,nan:n", 2.0f, 2.0f}};
    for (const auto& c : unreadable)
    {
        const std::vector<u16> t = Text(c.text);
        EXPECT_TRUE(cVrelFont::GetGlyphScalars(t.data(), t.data() + t.size() - 2, sx, sy));
        EXPECT_EQ(sx, c.sx) << std::u16string(c.text).size();
        EXPECT_EQ(sy, c.sy) << std::u16string(c.text).size();
    }
}

// The glyph set: names copied, slots reused with their old texture and
// material released, 32 names at most.
TEST(CustomGlyphSet, HoldsThirtyTwoNamesOfItsOwn)
{
    StartManagers();
    cCustomGlyphSet set;
    char name[16];
    std::strcpy(name, "first");
    ASSERT_TRUE(set.AddGlyph(name, "tex_first"));
    // Overwriting the buffer would also rename the glyph if the set had kept the caller's pointer.
    std::strcpy(name, "gone!");
    ASSERT_NE(set.GetGlyph("first"), nullptr) << "the name is the set's own copy";
    EXPECT_EQ(set.GetGlyph("gone!"), nullptr);

    const short oldMaterial = set.GetGlyph("first")->m_material_id;
    ASSERT_NE(oldMaterial, EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    const EngineMaterial* m = EngineMaterialManager::GetMaterial(oldMaterial);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->sort_type, 1);
    const long oldTexture = set.GetGlyph("first")->m_texture_id;
    const u32 layer = m->layer;
    const u32 materials = EngineMaterialManager::LayerMaterialCount[layer];
    // The glyph takes "tex_other", "tex_first" and "tex_other" in turn. The first texture is
    // therefore released, taken again and released again, and its reference count must end at 0. A
    // release missed in either change would leave it higher.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(set.AddGlyph("first", i % 2 == 0 ? "tex_other" : "tex_first"));
    EXPECT_EQ(set.m_GlyphCount, 1u) << "the slot is reused";
    EXPECT_EQ(EngineMaterialManager::LayerMaterialCount[layer], materials) << "the old material went back";
    // With a count of 0 the texture still answers to its handle, as nothing has collected it yet,
    // so the count can be read.
    ASSERT_NE(EngineTextureManager::FromHandle(oldTexture), nullptr);
    EXPECT_EQ(EngineTextureManager::FromHandle(oldTexture)->refcount, 0u)
        << "the old texture went back, twice";

    // "first" holds one slot, so 31 more names fill the set.
    for (int i = 1; i < 32; ++i)
        ASSERT_TRUE(set.AddGlyph(("g" + std::to_string(i)).c_str(), "tex_g")) << i;
    EXPECT_FALSE(set.AddGlyph("g32", "tex_g")) << "the 33rd name";
    set.RemoveGlyph("g7");
    EXPECT_EQ(set.GetGlyph("g7"), nullptr);
    EXPECT_TRUE(set.AddGlyph("g32", "tex_g")) << "a freed slot is found again";
    EXPECT_FALSE(set.AddGlyph("x", nullptr));
    EXPECT_FALSE(set.AddGlyph("x", ""));
    EXPECT_FALSE(set.AddGlyph(std::string(64, 'x').c_str(), "tex"));

    // Names inside text end at a bracket, not a terminator, so this lookup goes by length: 3 takes
    // "g32" and leaves the bracket out.
    const std::vector<u16> text = Text(u"g32]");
    EXPECT_EQ(set.GetGlyph(text.data(), 3), set.GetGlyph("g32"));
    // With the callback set, the lookup uses the name it returns in place of the one in the text.
    set.m_GlyphRemapCB = [](const char*) -> const char* { return "first"; };
    EXPECT_EQ(set.GetGlyph(text.data(), 3), set.GetGlyph("first"));
    set.Clear();
    EXPECT_EQ(set.m_GlyphCount, 0u);
}

// Building inside a frame with one active region.
class VrelFontPrimitives : public VrelFont
{
protected:
    void SetUp() override
    {
        // The base fixture has to come first, because it starts the scene's managers and loads the
        // font before a frame is begun.
        VrelFont::SetUp();
        ASSERT_TRUE(Scene::Begin());
        mRegion = RenderRegionManager::Create("text", 0, 0, 640, 448, 0x36, -1, 7, 48, 640, 448);
        RenderRegionManager::SetActiveRenderRegion(mRegion);
        cRenderFrameWork::GetMe()->SetDisplayAspect(16.0f / 9.0f);
    }
    void TearDown() override
    {
        // A test may have ended its own scene, so the scene is closed only if still open. Custom
        // glyphs live in a global set and would carry over to the next test without the Clear.
        if (Scene::in_scene.load())
            Scene::End(false);
        gCustomGlyphSet.Clear();
        // A builder left open by a test, or by the drawing code, shows up here.
        ASSERT_EQ(PRIMITIVE_BUILDER::GetActiveCount(), 0u);
    }
    // The records submitted this frame on a material's layer.
    static std::vector<const UnsortedPrimitiveParameters*> Records(short material)
    {
        return SceneTest::Records(material);
    }
    struct Vertex
    {
        f32 x, y, z;
        u32 rgba;
        u16 u, v;
    };
    // The vertices of a primitive of strips of four, format 0x1A.
    static std::vector<Vertex> Vertices(const PRIMITIVE_HEADER* h)
    {
        std::vector<Vertex> out;
        const u8* p = h->Data();
        for (u32 q = 0; q < h->VertexCount() / 4u; ++q)
        {
            EXPECT_EQ(p[0], 0x98) << "a strip";
            EXPECT_EQ(LoadBE16(p + 1), 4u);
            p += 3;
            for (int i = 0; i < 4; ++i, p += 20)
                out.push_back({Float(p), Float(p + 4), Float(p + 8), LoadBE32(p + 12), LoadBE16(p + 16),
                               LoadBE16(p + 18)});
        }
        return out;
    }

    long mRegion = -1;
};

TEST_F(VrelFontPrimitives, MarkupCutAtEveryPositionReadsNothingPastTheTerminator)
{
    ASSERT_TRUE(gCustomGlyphSet.AddGlyph("star", "tex_star"));
    // Holds each kind of markup, including a glyph name with no closing bracket and a lone
    // backslash at the end. Cutting it after every character ends each escape at each of its
    // possible places.
    const std::u16string full = u"\\C00FF00A\\R1\\G22\\B3\\S \\X00\\X0041\\[:3,1:star]\\[st\\t\\n\\";
    for (size_t n = 0; n <= full.size(); ++n)
    {
        // Exactly the cut text and its terminator on the heap.
        const std::vector<u16> text = Text(std::u16string_view(full).substr(0, n));
        RenderInfo info = Request(text, 40);
        SLineBreakInfo breaks[32];
        // The index returned must not pass the terminator, which is at n.
        const u32 end = mFont.GetFormatInfo(info, breaks, 32);
        EXPECT_LE(end, n) << n;
        // Both build passes walk it too.
        mFont.drawcolouredtext_clipped(info);
    }
}

TEST_F(VrelFontPrimitives, GlyphsAreStripsOfFourAtMinusOneWithConvertedColours)
{
    const std::vector<u16> text = Text(u"A\\C00FF00B\\SA");
    RenderInfo info = Request(text, 100);
    info.colour = 0x80FF8040u;
    info.cliprect.y1 = 10.0f;
    mFont.drawcolouredtext_clipped(info);
    // Ordinary glyphs share the font's material and go into one primitive; the colour is kept in
    // each vertex, so the change to green in mid-text does not split it.
    const std::vector<const UnsortedPrimitiveParameters*> records = Records(mFont.fontmaterial_id);
    ASSERT_EQ(records.size(), 1u) << "one primitive for every ordinary glyph";
    EXPECT_EQ(records[0]->params.flags & 0xFFFF, 0x8020u);
    const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(records[0]->params.prim));
    EXPECT_EQ(h->Format() & ~PRIMFMT_RUNTIME, 0x1Au);
    ASSERT_EQ(h->VertexCount(), 12u);
    const std::vector<Vertex> v = Vertices(h);
    ASSERT_EQ(v.size(), 12u);
    const u32 plain = 0x20407FFEu;
    const u32 green = PS2_To_GXColor(cVrelFont::ConvertColour(0x8000FF00u));
    EXPECT_EQ(green, 0x007F00FEu);
    // A at 0 (first on the line), B at 5 + its offset 1, A at 11.
    const struct
    {
        f32 left, right;
        u16 u0, u1;
        u32 rgba;
    } quads[] = {{0, 4, 0, 1024, plain}, {6, 10, 1024, 2048, green}, {11, 15, 0, 1024, plain}};
    for (u32 q = 0; q < 3; ++q)
    {
        const Vertex* s = &v[q * 4];
        EXPECT_FLOAT_EQ(s[0].x, quads[q].left) << q;
        EXPECT_FLOAT_EQ(s[1].x, quads[q].right) << q;
        EXPECT_FLOAT_EQ(s[2].x, quads[q].left) << q;
        EXPECT_FLOAT_EQ(s[0].y, 11.0f) << q;
        EXPECT_FLOAT_EQ(s[2].y, 17.0f) << q;
        EXPECT_EQ(s[0].u, quads[q].u0) << q;
        EXPECT_EQ(s[1].u, quads[q].u1) << q;
        EXPECT_EQ(s[0].v, 0u) << q;
        EXPECT_EQ(s[2].v, 3072u) << q;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(s[i].z, -1.0f);
            EXPECT_EQ(s[i].rgba, quads[q].rgba) << q << " " << i;
        }
    }
}

TEST_F(VrelFontPrimitives, ALineThatDoesNotWrapIsCutAtTheColumns)
{
    // "AAAA" is 20 wide: with 12 of room it wraps to two lines unless it may
    // not; glyphs past the columns 0 .. 12 are cut, their texture with them
    // (an "A" spans u 0 .. 1024 over its 4 units).
    struct Quad
    {
        f32 left, right;
        u16 u0, u1;
        f32 top;
    };
    // In the last row the glyphs start at -7, -2, 3 and 8: the line's 20 would begin at -8, and
    // moving it by 1 brings the last "A", 4 wide in an advance of 5, up to 12. The first glyph is
    // wholly left of 0 and is dropped; the second keeps its right half, 0 to 2, with u 512 to
    // 1024.
    const struct
    {
        int justification;
        bool noWrap, cut;
        std::vector<Quad> quads;
    } cases[] = {
        {0, false, false, {{0, 4, 0, 1024, 1}, {5, 9, 0, 1024, 1}, {0, 4, 0, 1024, 17}, {5, 9, 0, 1024, 17}}},
        {0,
         true,
         false,
         {{0, 4, 0, 1024, 1}, {5, 9, 0, 1024, 1}, {10, 14, 0, 1024, 1}, {15, 19, 0, 1024, 1}}},
        {0, true, true, {{0, 4, 0, 1024, 1}, {5, 9, 0, 1024, 1}, {10, 12, 0, 512, 1}}},
        // Right-aligned from 12 - 20, the first glyph's overhang taken in.
        {1, true, true, {{0, 2, 512, 1024, 1}, {3, 7, 0, 1024, 1}, {8, 12, 0, 1024, 1}}},
    };
    const std::vector<u16> text = Text(u"AAAA");
    for (const auto& c : cases)
    {
        RenderInfo info = Request(text, 12, 100, c.justification);
        info.bNoWrap = c.noWrap;
        info.bCutX = c.cut;
        info.cutLeft = 0.0f;
        info.cutRight = 12.0f;
        PRIMITIVE_BUILDER b;
        b.Begin(cVrelFont::kFormatText, 0, PBT_DYNAMIC);
        // The count returned is of quads really built, so glyphs wholly outside the columns are
        // not in it.
        EXPECT_EQ(mFont.ConstructPrimitives(b, info, false), c.quads.size());
        const std::vector<Vertex> v = Vertices(reinterpret_cast<const PRIMITIVE_HEADER*>(b.End()));
        ASSERT_EQ(v.size(), 4 * c.quads.size()) << c.justification << c.noWrap << c.cut;
        for (size_t q = 0; q < c.quads.size(); ++q)
        {
            const Vertex* s = &v[q * 4];
            EXPECT_FLOAT_EQ(s[0].x, c.quads[q].left) << q;
            EXPECT_FLOAT_EQ(s[2].x, c.quads[q].left) << q;
            EXPECT_FLOAT_EQ(s[1].x, c.quads[q].right) << q;
            EXPECT_FLOAT_EQ(s[3].x, c.quads[q].right) << q;
            EXPECT_EQ(s[0].u, c.quads[q].u0) << q;
            EXPECT_EQ(s[2].u, c.quads[q].u0) << q;
            EXPECT_EQ(s[1].u, c.quads[q].u1) << q;
            EXPECT_EQ(s[3].u, c.quads[q].u1) << q;
            EXPECT_FLOAT_EQ(s[0].y, c.quads[q].top) << q;
        }
    }
    // A custom glyph is cut the same way: twice the M's 6 from 5 cut at 12.
    ASSERT_TRUE(gCustomGlyphSet.AddGlyph("star", "tex_star"));
    const std::vector<u16> glyph = Text(u"A\\[star]");
    RenderInfo info = Request(glyph, 12);
    info.bCutX = true;
    info.cutRight = 12.0f;
    // Begin is not called on this builder: the custom glyph pass submits through the glyph's own
    // material and leaves the caller's builder alone.
    PRIMITIVE_BUILDER unused;
    EXPECT_EQ(mFont.ConstructPrimitives(unused, info, true), 1u);
    const std::vector<const UnsortedPrimitiveParameters*> records =
        Records(gCustomGlyphSet.GetGlyph("star")->m_material_id);
    ASSERT_EQ(records.size(), 1u);
    const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(records[0]->params.prim));
    const u8* p = h->Data() + 3;
    EXPECT_FLOAT_EQ(Float(p), 5.0f);
    EXPECT_FLOAT_EQ(Float(p + 16), 12.0f);
    // The glyph runs from 5 to 17, so a cut at 12 keeps 7 of its 12 units and the same share of
    // its texture: 7 * 4096 / 12 = 2389. These vertices are 16 bytes, without a colour, and u is
    // at byte 12.
    EXPECT_EQ(LoadBE16(p + 16 + 12), 7u * 4096u / 12u);
}

TEST_F(VrelFontPrimitives, MirroredAndUnmeasurableCustomGlyphsAreCutSafely)
{
    // Four A's take 0 .. 19; a glyph of scale -2 is drawn from 20 back to 8,
    // its texture's u 0 at 20 and 4096 at 8. One of no finite width is not
    // drawn once the line is cut.
    ASSERT_TRUE(gCustomGlyphSet.AddGlyph("star", "tex_star"));
    const short material = gCustomGlyphSet.GetGlyph("star")->m_material_id;
    // At a right limit of 15 the mirrored glyph loses 5 of its 12 units, so its u begins at 4096 *
    // 5 / 12. With the columns 0 to 8 it touches the limit at a single point and is not drawn. A
    // scale of 3e38 times the width of 6 overflows a float to infinity, where cutting has no share
    // of the texture to work out.
    const struct
    {
        const char16_t* text;
        f32 cutLeft, cutRight;
        u32 drawn;
        f32 left, right;
        u16 u0, u1;
    } cases[] = {
        {u"AAAA\\[:-2,1:star]", 0, 15, 1, 15, 8, 4096 * 5 / 12, 4096},
        {u"AAAA\\[:-2,1:star]", 12, 100, 1, 20, 12, 0, 4096 * 8 / 12},
        {u"AAAA\\[:-2,1:star]", 0, 8, 0, 0, 0, 0, 0},
        {u"\\[:3e38,1:star]", 0, 100, 0, 0, 0, 0, 0},
        {u"\\[:-3e38,1:star]", 0, 100, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Submitted records add up over the frame, so each case counts from what was there before
        // it and looks at the record after that.
        const size_t before = Records(material).size();
        const std::vector<u16> text = Text(c.text);
        RenderInfo info = Request(text, 100);
        info.bCutX = true;
        info.cutLeft = c.cutLeft;
        info.cutRight = c.cutRight;
        PRIMITIVE_BUILDER unused;
        EXPECT_EQ(mFont.ConstructPrimitives(unused, info, true), c.drawn) << c.cutLeft << " " << c.cutRight;
        const std::vector<const UnsortedPrimitiveParameters*> records = Records(material);
        ASSERT_EQ(records.size(), before + c.drawn);
        if (c.drawn == 0)
            continue;
        const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(records[before]->params.prim));
        const u8* p = h->Data() + 3;
        EXPECT_FLOAT_EQ(Float(p), c.left) << c.cutLeft;
        EXPECT_FLOAT_EQ(Float(p + 16), c.right) << c.cutLeft;
        EXPECT_EQ(LoadBE16(p + 12), c.u0) << c.cutLeft;
        EXPECT_EQ(LoadBE16(p + 16 + 12), c.u1) << c.cutLeft;
    }
}

TEST_F(VrelFontPrimitives, StringWidthsAreMeasuredInTheActiveRegion)
{
    const std::vector<u16> text = Text(u"AB AB");
    // Two words of 11 and the space of 4.
    EXPECT_FLOAT_EQ(mFont.GetStringWidth(text.data()), 26.0f);
    RenderInfo none;
    mFont.drawcolouredtext_clipped(none); // no text: nothing drawn
    EXPECT_TRUE(Records(mFont.fontmaterial_id).empty());
    // The writer puts the character table at 128. Getting an address inside mFile shows that the
    // records are read from the caller's buffer, not from a copy.
    EXPECT_EQ(KESTRA::RFW::GetCharacterTable(mFont.mView), mFile.data() + 128);
    EXPECT_EQ(KESTRA::RFW::GetCharacterCount(FontFileView{}), 0u);
}

TEST_F(VrelFontPrimitives, AGradientRunsOverTheLineAndIgnoresTheOverride)
{
    const std::vector<u16> text = Text(u"\\C00FF00A");
    RenderInfo info = Request(text, 100);
    info.colour = 0x80000000u;
    info.gradient = 0x80808080u;
    info.bGradient = true;
    // The builder is filled directly instead of through drawcolouredtext_clipped, so the vertices
    // can be read without looking for a submitted record.
    PRIMITIVE_BUILDER b;
    b.Begin(cVrelFont::kFormatText, 0, PBT_DYNAMIC);
    EXPECT_EQ(mFont.ConstructPrimitives(b, info, false), 1u);
    const unsigned long* prim = b.End();
    ASSERT_NE(prim, nullptr);
    const std::vector<Vertex> v = Vertices(reinterpret_cast<const PRIMITIVE_HEADER*>(prim));
    ASSERT_EQ(v.size(), 4u);
    const u32 c0 = cVrelFont::ConvertColour(0x80000000u);
    const u32 c1 = cVrelFont::ConvertColour(0x80808080u);
    // "A" spans rows 1 to 7 of a 16-row line.
    EXPECT_EQ(v[0].rgba, PS2_To_GXColor(KESTRA::RFW::LerpRGBA(c0, c1, 1.0f / 16.0f)));
    EXPECT_EQ(v[1].rgba, v[0].rgba);
    EXPECT_EQ(v[2].rgba, PS2_To_GXColor(KESTRA::RFW::LerpRGBA(c0, c1, 7.0f / 16.0f)));
    EXPECT_NE(v[0].rgba, v[2].rgba);
}

TEST_F(VrelFontPrimitives, CustomGlyphsDrawTwiceTheMWidthCentredInTheirOwnPass)
{
    ASSERT_TRUE(gCustomGlyphSet.AddGlyph("star", "tex_star"));
    const short material = gCustomGlyphSet.GetGlyph("star")->m_material_id;
    const std::vector<u16> text = Text(u"A\\[star]B\\[none]A");
    RenderInfo info = Request(text, 100);
    PRIMITIVE_BUILDER b;
    b.Begin(cVrelFont::kFormatText, 0, PBT_DYNAMIC);
    EXPECT_EQ(mFont.ConstructPrimitives(b, info, false), 3u) << "the ordinary glyphs only";
    const std::vector<Vertex> v = Vertices(reinterpret_cast<const PRIMITIVE_HEADER*>(b.End()));
    ASSERT_EQ(v.size(), 12u);
    // A 5, the glyph 14, B 6, the missing glyph a space's 2 x 4.
    EXPECT_FLOAT_EQ(v[8].x, 33.0f);

    PRIMITIVE_BUILDER unused;
    EXPECT_EQ(mFont.ConstructPrimitives(unused, info, true), 1u);
    const std::vector<const UnsortedPrimitiveParameters*> records = Records(material);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->params.flags & 0xFFFF, 0x8028u) << "flat colour";
    // The vertices have no colour of their own, so the record carries one for the whole glyph.
    EXPECT_EQ(records[0]->params.rgba, PS2_To_GXColor(0x7F7F7F7Fu));
    const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(records[0]->params.prim));
    EXPECT_EQ(h->Format() & ~PRIMFMT_RUNTIME, 0x12u);
    const u8* p = h->Data() + 3;
    // (left, top), (right, top), (left, bottom), (right, bottom); 16 bytes each.
    EXPECT_FLOAT_EQ(Float(p), 5.0f);
    EXPECT_FLOAT_EQ(Float(p + 16), 17.0f) << "twice the M's 6";
    // The middle of rows 1 and 7 is 4; 6 above and below it gives -2 and 10.
    EXPECT_FLOAT_EQ(Float(p + 4), -2.0f) << "12 high, centred on rows 1 to 7";
    EXPECT_FLOAT_EQ(Float(p + 36), 10.0f);
    EXPECT_EQ(LoadBE16(p + 12), 0u);
    EXPECT_EQ(LoadBE16(p + 48 + 12), 4096u);
}

} // namespace

namespace
{

// A seeded mix of plain runs, spaces and every kind of markup, some cut short.
std::vector<u16> RandomText(u32& seed)
{
    // A linear congruential generator that relies on 32-bit wrap-around. The low 8 bits are
    // dropped because they repeat after short periods. The seed belongs to the caller, so
    // consecutive calls continue one repeatable sequence.
    const auto next = [&seed](u32 n)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    static const char16_t* const kPieces[] = {
        u"A",       u"B",         u"C",      u"M",    u"O",        u"W",        u"n",
        u"z",       u" ",         u"\xA0",   u"\\n",  u"\\t",      u"\\S",      u"\\X0042",
        u"\\X00z1", u"\\C00FF00", u"\\R7f",  u"\\Gx", u"\\[star]", u"\\[none]", u"\\[:3,1:star]",
        u"\\A",     u"\\\\",      u"\u0141",
    };
    const bool markup = next(3) != 0;
    std::vector<u16> text;
    const u32 pieces = next(40);
    for (u32 i = 0; i < pieces; ++i)
    {
        // The first ten pieces contain no backslash. Text without markup draws from those alone,
        // so changing their order or adding to them means changing this 10 as well.
        const u32 k = next(markup ? std::size(kPieces) : 10);
        for (const char16_t* p = kPieces[k]; *p != 0; ++p)
            text.push_back(static_cast<u16>(*p));
    }
    // Kept to texts that may have markup, so the plain ones stay free of backslashes to the end.
    if (markup && next(4) == 0)
    {
        // Markup cut by the terminator.
        const char16_t* const cut[] = {u"\\", u"\\C12", u"\\[st", u"\\X0"};
        for (const char16_t* p = cut[next(4)]; *p != 0; ++p)
            text.push_back(static_cast<u16>(*p));
    }
    text.push_back(0);
    return text;
}

// Everything one layout gives back, bit for bit.
struct LayoutResult
{
    u32 end = 0;
    u32 lineCount = 0;
    f32 length = 0.0f;
    f32 height = 0.0f;
    SLineBreakInfo breaks[16] = {};
    u32 quads = 0;
    u32 glyphQuads = 0;
    std::vector<u8> strips;
};

bool SameBits(const LayoutResult& a, const LayoutResult& b)
{
    // Floats are compared as bytes, which tells 0 from -0 and lets equal NaNs match. The breaks
    // array is zeroed at the start, so slots the layout does not fill compare equal too.
    return a.end == b.end && a.lineCount == b.lineCount && std::memcmp(&a.length, &b.length, 4) == 0 &&
           std::memcmp(&a.height, &b.height, 4) == 0 &&
           std::memcmp(a.breaks, b.breaks, sizeof(a.breaks)) == 0 && a.quads == b.quads &&
           a.glyphQuads == b.glyphQuads && a.strips == b.strips;
}

} // namespace

// Each text is laid out twice, with the fast path for plain characters and with the full markup
// reader, and both must give identical bits. The reader is the reference, so a change to either
// path's arithmetic, even in rounding, shows here.
TEST_F(VrelFontPrimitives, PlainCharactersLayOutAsTheMarkupReaderLaysThemOut)
{
    ASSERT_TRUE(gCustomGlyphSet.AddGlyph("star", "tex_star"));
    u32 seed = 20261227u;
    for (int n = 0; n < 400; ++n)
    {
        const std::vector<u16> text = RandomText(seed);
        // The request is drawn from the same seed: widths from 8 to 97, heights from 20 to 139,
        // all three justifications, and scales and gradient from single bits.
        RenderInfo request = Request(text, static_cast<f32>(8 + seed % 90),
                                     20.0f + static_cast<f32>(seed % 120), static_cast<int>(seed % 3));
        request.xScale = (seed & 0x100) != 0 ? 1.5f : 1.0f;
        request.yScale = (seed & 0x200) != 0 ? 0.75f : 1.0f;
        request.bGradient = (seed & 0x400) != 0;
        request.colour = 0x80FF8040u;
        request.gradient = 0x40102030u;
        LayoutResult results[2];
        for (int slow = 0; slow < 2; ++slow)
        {
            mFont.mPlainFastPath = slow == 0;
            LayoutResult& r = results[slow];
            // Each pass starts from an untouched copy, since GetFormatInfo writes its results into
            // the request it is given.
            RenderInfo info = request;
            r.end = mFont.GetFormatInfo(info, r.breaks, 16);
            r.lineCount = info.LineCount;
            r.length = info.stringLength;
            r.height = info.stringHeight;
            PRIMITIVE_BUILDER b;
            b.Begin(cVrelFont::kFormatText, 0, PBT_DYNAMIC);
            r.quads = mFont.ConstructPrimitives(b, info, false);
            if (const auto* h = reinterpret_cast<const PRIMITIVE_HEADER*>(b.End()))
                r.strips.assign(h->Data(), h->Data() + h->VertexCount() / 4u * 83u);
            PRIMITIVE_BUILDER glyphs;
            r.glyphQuads = mFont.ConstructPrimitives(glyphs, info, true);
        }
        // The slow pass was the last one, so the switch is put back before anything else uses the
        // font.
        mFont.mPlainFastPath = true;
        EXPECT_TRUE(SameBits(results[0], results[1]))
            << "text " << n << ": " << std::u16string(text.begin(), text.end() - 1).size() << " characters";
        // Each text gets a frame of its own, so the custom glyph records of 400 texts do not
        // gather in a single one.
        Scene::End(false);
        ASSERT_TRUE(Scene::Begin()) << n;
    }
}

TEST_F(VrelFont, ALineChangedInPlaceIsMeasuredAgain)
{
    // The width of 15 breaks this text into several lines, so more than one remembered line is at
    // stake when a character changes.
    std::vector<u16> text = Text(u"AB AB AB\\C00FF00");
    const auto layout = [&](bool fast)
    {
        mFont.mPlainFastPath = fast;
        RenderInfo info = Request(text, 15);
        std::vector<SLineBreakInfo> breaks(8);
        mFont.GetFormatInfo(info, breaks.data(), 8);
        mFont.mPlainFastPath = true;
        std::vector<u32> out = {info.LineCount};
        // Lengths are kept as whole sixteenths, so a layout becomes one list of integers that can
        // be compared directly.
        for (const SLineBreakInfo& b : breaks)
            out.insert(out.end(), {b.LineBreakStringIndex, static_cast<u32>(b.LineLength * 16.0f)});
        return out;
    };
    const std::vector<u32> before = layout(true);
    EXPECT_EQ(layout(true), before) << "remembered lines answer as measured";
    // The same buffer: a wider glyph, then the colour's last digit cut off.
    text[1] = 'W';
    EXPECT_EQ(layout(true), layout(false));
    EXPECT_NE(layout(true), before);
    // Puts a terminator over the colour's last digit. The markup is now incomplete and is measured
    // as ordinary characters, though what changed lies at the far end of the line.
    text[text.size() - 2] = 0;
    EXPECT_EQ(layout(true), layout(false));
}

TEST_F(VrelFont, ARememberedLineIsMeasuredWithTheKerningItWasAskedFor)
{
    // "B" kerns one closer after "A"; the line "BB" ends on "B".
    FontWriter writer = LayoutFont();
    writer.kerns = {0x0041FF42};
    std::vector<u8> file = writer.Write();
    // Records start at 128 and are 12 bytes each; "B" is the third, so it begins at 152. The
    // writer leaves byte 11 of a record at 0; here it is 1, alongside the one pair that ends in
    // "B".
    const u32 bRecord = 128 + 2 * 12;
    ASSERT_EQ(LoadBE16(&file[bRecord]), 'B');
    file[bRecord + 11] = 1;
    cVrelFont font;
    ASSERT_TRUE(font.Load("Kerned", file.data(), static_cast<u32>(file.size()), "Other"));
    // Kerning is off after a load, so without this line both previous characters would give the
    // same length.
    font.m_Kern = true;
    const std::vector<u16> text = Text(u"BB");
    // The slot ~0u stands for measuring directly; any other value goes through NextLineBreak,
    // which may answer from what that slot remembers.
    const auto measure = [&](u32 slot, u16 previous)
    {
        SLineBreakInfo out;
        if (slot == ~0u)
            font.CalculateNextLineBreakIndex(100.0f, text.data(), 1, 4.0f, previous, 1.0f, 0, out);
        else
            font.NextLineBreak(slot, 100.0f, text.data(), 1, 4.0f, previous, 1.0f, out);
        return out.LineLength;
    };
    const f32 afterA = measure(~0u, 'A');
    const f32 afterB = measure(~0u, 'B');
    ASSERT_EQ(afterA + 1.0f, afterB) << "the pair kerns";
    // Slot 0 is asked with 'A', 'B', 'B' and 'A': a first measurement, a changed previous
    // character, a plain repeat, and a change back. The text and start are the same throughout, so
    // the previous character has to be part of what a remembered line is matched on; otherwise the
    // second answer would be 1 too short.
    EXPECT_EQ(measure(0, 'A'), afterA);
    EXPECT_EQ(measure(0, 'B'), afterB) << "a line measured after another previous character";
    EXPECT_EQ(measure(0, 'B'), afterB);
    EXPECT_EQ(measure(0, 'A'), afterA);
    font.UnLoad();
}
