/*
 * Checks the reader of "FntG" font files, the built-in console font, and the textures, palettes
 * and materials a FONT builds from such files. FontWriter lays out a small well-formed file in
 * memory; tests open it through FontFileView or FONT::Load, or damage chosen bytes first and
 * expect a refusal. The Fonts fixture starts the texture, material and layer managers that loading
 * works with. Those managers are process-wide, so a texture and its name outlast one test. Views
 * read the caller's buffer in place, so a buffer must stay alive while anything is read through
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSMemory.h"
#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "tests/entities/Sha256.h"
#include "tests/text/fonts/FontWriter.h"
#include "text/fonts/ConsoleFont.h"
#include "text/fonts/Font.h"
#include "text/fonts/FontFile.h"

using Bytes::LoadBE16;
using Bytes::LoadBE32;
using Bytes::StoreBE32;
using FontTest::FontWriter;
using FontTest::HostCopy;
using FontTest::InConsoleMemory;

namespace
{

// The same three characters are written with 12-byte and with 16-byte records, so a field read at
// the wrong place fails in one of the two rounds. The expected numbers are the writer's defaults:
// ascent 7 plus descent 2 is 9, while the line height of 10 is a field of its own.
TEST(FontFile, ReadsRecordsOfEitherSizeKerningAndTheSheet)
{
    for (bool longRecords : {false, true})
    {
        FontWriter w;
        w.longRecords = longRecords;
        const std::vector<u8> file = w.Write();
        FontFileView view;
        ASSERT_TRUE(view.Open(file.data(), static_cast<u32>(file.size())));
        EXPECT_EQ(view.RecordSize(), longRecords ? 16u : 12u);
        EXPECT_EQ(view.Count(), 3u);
        EXPECT_EQ(view.Ascent() + view.Descent(), 9);
        EXPECT_EQ(view.LineHeight(), 10);
        ASSERT_EQ(view.Find('B'), 1);
        // 'C' falls between two codes that are present, so a search that settled for the nearest
        // record would return 1 or 2 instead of -1.
        EXPECT_EQ(view.Find('C'), -1);
        EXPECT_EQ(view.Find('M'), 2);
        const FONTCHARACTER b = view.Character(1);
        EXPECT_EQ(b.Advance(view.RecordSize()), 6) << "the advance is at 8 or 14 by record size";
        EXPECT_EQ(b.xoffset, 1);
        // The pair is one 32-bit word, 0x0041FF42: the previous character 0x0041 ('A'), the signed
        // byte 0xFF for -1, then the code 0x42 ('B').
        ASSERT_EQ(view.KernCount(), 1u);
        EXPECT_EQ(view.Kern(0).previouscode, 'A');
        EXPECT_EQ(view.Kern(0).kernvalue, -1);
        EXPECT_EQ(view.Kern(0).code, 'B');
        EXPECT_EQ(view.Image().Width, 16);
        EXPECT_TRUE(view.HasPalette());
        EXPECT_EQ(view.Palette().Tag.GetPSM(), 3u) << "intensity-alpha entries";
    }
}

TEST(FontFile, ADamagedFileOpensNothing)
{
    FontWriter w;
    const std::vector<u8> good = w.Write();
    FontFileView view;
    // Cut at every byte: only the whole file opens.
    for (size_t size = 0; size < good.size(); ++size)
    {
        EXPECT_FALSE(view.Open(good.data(), static_cast<u32>(size))) << size;
        EXPECT_FALSE(view.IsOpen());
    }
    const u32 kerntbl = LoadBE32(&good[24]);
    const u32 shape = LoadBE32(&good[28]);
    // Each row overwrites one big-endian word in a fresh copy. Some values make 32-bit arithmetic
    // wrap: a character table at 0xFFFFFFF0 plus 36 bytes of records would end at 0x14, and
    // 0x40000000 pairs of 4 bytes would come to 0. The low 24 bits of the word at shape are a
    // signed link to the palette, counted from shape, so 0x800000 points far backwards.
    const struct
    {
        const char* what;
        u32 at;
        u32 value;
    } breaks[] = {
        {"signature", 0, 0x466E7447 + 1},
        {"character table", 20, 0xFFFFFFF0},
        {"count past the file", 8, 0x0000FFFF},
        {"kerning table", 24, 0xFFFFFFFE},
        {"kerning count", kerntbl, 0x40000000},
        {"sheet offset", 28, 0x7FFFFFFF},
        {"sheet size", shape + 4, 0x40004000},
        {"palette link", shape, 0x18000000u | 0x7FFFF0},
        {"link before the file", shape, 0x18800000u},
        {"not an image", shape, 0x30000000u},
        {"texels of no known size", shape, 0x58000000u},
        {"an unknown wide kind", shape, 0x81000000u},
    };
    for (const auto& b : breaks)
    {
        std::vector<u8> file = good;
        StoreBE32(&file[b.at], b.value);
        EXPECT_FALSE(view.Open(file.data(), static_cast<u32>(file.size()))) << b.what;
    }
    // A palette of one entry with the file ending after it: the texture of a
    // 4-bit sheet takes sixteen whatever the block says.
    std::vector<u8> shortPalette = good;
    // In the writer's layout the sheet block starts at 176 and its link is 96, which puts the
    // palette block at 272. The cut below keeps the block's 16-byte header and one 2-byte entry,
    // 290 bytes in all.
    const u32 clut = shape + (LoadBE32(&good[shape]) & 0xFFFFFF);
    StoreBE32(&shortPalette[clut + 4], 0x00010001);
    shortPalette.resize(clut + 16 + 2);
    EXPECT_FALSE(view.Open(shortPalette.data(), static_cast<u32>(shortPalette.size())));
}

TEST(ConsoleFont, IsTheFileTheProgramHoldsByteForByte)
{
    const u8* f = ConsoleFontFile();
    const std::vector<u8> file(f, f + kConsoleFontSize);
    FontFileView view;
    ASSERT_TRUE(view.Open(f, kConsoleFontSize));
    EXPECT_EQ(std::memcmp(f, "FntG", 4), 0);
    EXPECT_EQ(LoadBE32(f + 4), kConsoleFontSize);
    EXPECT_EQ(view.Count(), 191u);
    EXPECT_EQ(LoadBE32(f + 20), 128u);
    EXPECT_EQ(view.RecordSize(), 12u);
    EXPECT_EQ(view.Ascent(), 12);
    EXPECT_EQ(view.Descent(), 4);
    EXPECT_EQ(view.LineHeight(), 16);
    EXPECT_EQ(view.Flags(), 0x00080008);
    EXPECT_EQ(view.KernCount(), 0u);
    EXPECT_EQ(LoadBE32(f + 28), kConsoleFontImageAt);
    EXPECT_EQ(view.Image().Tag.Type, 0x18);
    EXPECT_EQ(view.Image().Width, 128);
    EXPECT_EQ(view.Image().Height, 128);
    EXPECT_TRUE(view.Image().Twiddled());
    ASSERT_TRUE(view.HasPalette());
    EXPECT_EQ(view.Palette().Tag.Type, 0x30);
    EXPECT_EQ(view.Palette().Width * view.Palette().Height, 16);
    // The high byte of an entry is alpha and the low byte intensity: 0x00FF is clear white, 0xFFFF
    // opaque white. Indices 0 to 7 are therefore transparent and 8 to 15 solid.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(LoadBE16(view.PaletteEntries() + i * 2), i < 8 ? 0x00FF : 0xFFFF) << i;
    // Sheet and palette are used in place: in console memory, each on a
    // 32-byte boundary, the only addresses a texture or palette load takes.
    ASSERT_TRUE(OSIsHostInConsoleMemory(f, kConsoleFontSize));
    EXPECT_EQ(OSHostToConsole(view.Texels()) % 32, 0u);
    EXPECT_EQ(OSHostToConsole(view.PaletteEntries()) % 32, 0u);

    // The sheet back in rows: every glyph inside it, none overlapping another,
    // each with ink but the two spaces.
    // Tiled 4-bit: 8 x 8 texels a tile of 32 bytes, the tiles row by row.
    std::vector<u8> rows(128 * 64);
    // Two texels share a byte, so x steps by 2. Texel (10, 9) is in tile 1 * 16 + 1 = 17, at byte
    // 17 * 32 + 1 * 4 + 1 = 549, and lands in rows[9 * 64 + 5].
    for (u32 y = 0; y < 128; ++y)
        for (u32 x = 0; x < 128; x += 2)
            rows[y * 64 + x / 2] = view.Texels()[((y / 8) * 16 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2];
    // One cell for each texel: -1 while free, then the code of the glyph that took it, so a clash
    // can report both glyphs.
    std::vector<int> owner(128 * 128, -1);
    u32 code = 0x20;
    // The records must run from 0x20 to 0x7E and then from 0xA0 to 0xFF without a gap: 95 + 96
    // codes make the 191 records.
    for (u32 i = 0; i < view.Count(); ++i, code = code == 0x7E ? 0xA0 : code + 1)
    {
        const FONTCHARACTER c = view.Character(i);
        EXPECT_EQ(c.code, code);
        EXPECT_EQ(c.advancey, 8);
        EXPECT_LE(c.width + c.xoffset, 8) << code;
        EXPECT_LE(c.height + c.yoffset, 12) << code;
        // Fatal, unlike the checks before it, because these four values index owner and rows
        // below; a glyph past the sheet would write outside both.
        ASSERT_LE(c.u + c.width, 128);
        ASSERT_LE(c.v + c.height, 128);
        int ink = 0;
        for (u32 y = 0; y < c.height; ++y)
        {
            for (u32 x = 0; x < c.width; ++x)
            {
                int& o = owner[(c.v + y) * 128 + c.u + x];
                EXPECT_EQ(o, -1) << code << " overlaps " << o;
                o = static_cast<int>(code);
                const u8 pair = rows[(c.v + y) * 64 + (c.u + x) / 2];
                // The left texel of a pair is in the high four bits, so an even column takes the
                // shift and an odd one the mask.
                ink += ((c.u + x) % 2 == 0 ? pair >> 4 : pair & 15) != 0;
            }
        }
        if (code != 0x20 && code != 0xA0)
        {
            EXPECT_GT(ink, 0) << std::hex << code;
        }
    }
    // Our own glyphs, pinned.
    EXPECT_EQ(TestHash::Sha256(file), "d12e7efd15e9970b7575afc30bac53a27a399b206002e1128633fdf99a119012");
}

class Fonts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The texture manager is started once and kept for later tests, while the material and
        // layer managers are started again before each one. A failed ASSERT in SetUp keeps the
        // test body from running.
        if (!EngineTextureManager::IsInitialised())
        {
            ASSERT_TRUE(EngineTextureManager::Init(&KESTRA::GlobalAllocator::GetSingleton(),
                                                   &KESTRA::GlobalAllocator::GetSingleton()));
        }
        EngineMaterialManager::Init(nullptr);
        LayerManager::Init();
    }
};

TEST_F(Fonts, TheBuiltInFontLoadsByNameWithoutABufferOnUpToThreeLayers)
{
    FONT font;
    const u16 layers[] = {0, 1, 2, 3};
    // The null buffer works because the name is the built-in font's; the next test shows another
    // name without a buffer being refused.
    ASSERT_TRUE(font.Load("ConsoleFont", nullptr, 7, "FE", ARGB{255, 255, 255, 255}, ARGB{0, 255, 255, 255},
                          4, layers, true));
    EXPECT_TRUE(font.loaded);
    EXPECT_EQ(font.numLayers, 3) << "a fourth layer id is stored but gets no material";
    EXPECT_EQ(font.mLayersIn[3], 3);
    EXPECT_EQ(font.font_height, 16u);
    EXPECT_EQ(font.twidth, 128);
    EXPECT_EQ(font.mFontCharStructSize, 12);
    EXPECT_EQ(font.gettype(), 0);
    EXPECT_TRUE(font.m_bHalfAlpha);
    EXPECT_EQ(font.miFontId, 7);
    EXPECT_NE(font.fonttexture_id, -1);
    for (u32 i = 0; i < 3; ++i)
    {
        const EngineMaterial* m = EngineMaterialManager::GetMaterial(font.fontmaterial[i][0]);
        ASSERT_NE(m, nullptr) << i;
        EXPECT_EQ(m->rstate.alpha_mode(), u32{BLENDMODE_SRCALPHA});
    }
    EXPECT_EQ(font.fontmaterial_id, font.fontmaterial[0][0]);
    EXPECT_FALSE(font.Load(font.pFontFile)) << "a loaded font is not loaded again from its file";
}

TEST_F(Fonts, NamesLoadsAndPalettesFollowTheRules)
{
    FONT font;
    EXPECT_FALSE(font.Load(nullptr, nullptr, 0, "FE", 0));
    EXPECT_FALSE(font.Load(std::string(65, 'n').c_str(), nullptr, 0, "FE", 0));
    // Sixty-four characters is the longest name taken. It is stored before the missing buffer ends
    // the load, which is why mName holds it afterwards. The same object loads successfully further
    // down, so a refusal must leave it ready for another attempt.
    EXPECT_FALSE(font.Load(std::string(64, 'n').c_str(), nullptr, 0, "FE", 0)) << "accepted name, no buffer";
    EXPECT_STREQ(font.mName, std::string(64, 'n').c_str());

    FontWriter w;
    w.longRecords = true;
    std::vector<u8> file = w.Write();
    EXPECT_FALSE(font.Load("Other", file.data(), 0, "FE", 0)) << "a buffer of unknown size";
    ASSERT_TRUE(font.Load("Other", file.data(), 0, "FE", 0, static_cast<u32>(file.size())));
    EXPECT_EQ(font.mFontCharStructSize, 16);
    // The height is ascent plus descent, 7 + 2, and not the file's line height of 10.
    EXPECT_EQ(font.font_height, 9u);

    // Outline white on black: clear, black at 8, white at 15.
    FONT outline;
    // Rewrites the flag word. 0x40000 has to stay set because this file's records are 16 bytes
    // long; adding 4 gives type 2, and adding both 2 and 4 gives type 1.
    StoreBE32(&file[12], 0x40004);
    // Opening the view directly is enough for gettype and genpalette, so this font gets its
    // palettes without a Load.
    ASSERT_TRUE(outline.mView.Open(file.data(), static_cast<u32>(file.size())));
    EXPECT_EQ(outline.gettype(), 2);
    outline.genpalette(ARGB{255, 255, 255, 255}, ARGB{255, 0, 0, 0});
    EXPECT_EQ(outline.Palette[0], (ARGB{0, 0, 0, 0}));
    EXPECT_EQ(outline.Palette[8], (ARGB{255, 0, 0, 0}));
    EXPECT_EQ(outline.Palette[15], (ARGB{255, 255, 255, 255}));
    StoreBE32(&file[12], 0x40006);
    ASSERT_TRUE(outline.mView.Open(file.data(), static_cast<u32>(file.size())));
    EXPECT_EQ(outline.gettype(), 1) << "shadow wins";
    outline.genpalette(ARGB{255, 255, 255, 255}, ARGB{255, 0, 0, 0});
    EXPECT_EQ(outline.Palette[9], (ARGB{255, 255, 255, 255}));
    EXPECT_EQ(outline.Palette[14], (ARGB{0, 0, 0, 0}));
    EXPECT_EQ(outline.Palette[15], (ARGB{0, 0, 0, 0}));
    // The normal palette keeps red, green and blue fixed and varies alpha, from 0 at entry 0 to
    // the colour's own 200 at entry 15.
    outline.SetFontPaletteNormal(ARGB{200, 10, 20, 30}, ARGB{});
    EXPECT_EQ(outline.Palette[0], (ARGB{0, 10, 20, 30}));
    EXPECT_EQ(outline.Palette[15], (ARGB{200, 10, 20, 30}));
    // A factor of 2 yields the second colour itself; carried on past the end, 0 + 2 * 255 would
    // not fit a channel of 8 bits.
    EXPECT_EQ(FONT::blendcolour(ARGB{0, 0, 0, 0}, ARGB{255, 255, 255, 255}, 2.0f),
              (ARGB{255, 255, 255, 255}));
}

TEST_F(Fonts, AFileWithoutAPaletteHandsItsColoursAsSixteenBitEntries)
{
    FontWriter w;
    w.palette = false;
    std::vector<u8> file = w.Write();
    FONT font;
    ASSERT_TRUE(font.Load("NoPalette", file.data(), 0, "FE", 0, static_cast<u32>(file.size())));
    const EngineTexture* t = EngineTextureManager::FromHandle(font.fonttexture_id);
    ASSERT_NE(t, nullptr);
    // Opaque white is 0xFFFF in RGB5A3, the clear first entry white with no
    // alpha 0x0FFF.
    EXPECT_EQ(font.Palette[15], (ARGB{255, 255, 255, 255}));
    EXPECT_EQ(font.Palette[0], (ARGB{0, 255, 255, 255}));
    // The font object is no place the graphics processor reads: the texture
    // keeps the entries where it can.
    const EngineTextureMipMap* pal = t->GetPalette(0);
    ASSERT_NE(pal, nullptr);
    ASSERT_TRUE(GraphicsReadsInPlace(pal->Texels(), 32));
    // An entry is 2 bytes, so entry 15 is at byte 30. With the top bit clear RGB5A3 has 3 bits of
    // alpha and 4 of each colour, hence 0x0FFF for clear white.
    EXPECT_EQ(LoadBE16(pal->Texels()), 0x0FFF);
    EXPECT_EQ(LoadBE16(pal->Texels() + 30), 0xFFFF);

    FONT damaged;
    // Without a palette block the texels end the file, so one byte less cuts the last two texels.
    file.resize(file.size() - 1);
    EXPECT_FALSE(damaged.Load("Damaged", file.data(), 0, "FE", 0, static_cast<u32>(file.size())));
    EXPECT_FALSE(damaged.loaded);
    EXPECT_EQ(damaged.fonttexture_id, -1) << "no texture for a font that failed";
}

TEST_F(Fonts, AnEightBitSheetWithoutAPaletteGetsAllItsEntriesAndReadsNothingPastTheFont)
{
    FontWriter w;
    w.palette = false;
    w.sheetType = 0x19;
    std::vector<u8> file = w.Write();
    // The font in a block whose bytes after it are marked: the texture's 256
    // entries are the 16 colours, then clear, whatever follows the font.
    alignas(FONT) u8 block[sizeof(FONT) + 512];
    std::memset(block, 0xAB, sizeof block);
    // An 8-bit texture takes 256 entries of 2 bytes, 512 bytes, but the font has 16 colours. A
    // copy that ran on past the object would bring 0xABAB into the entries from 16 up, which must
    // be 0.
    FONT* font = new (block) FONT;
    ASSERT_TRUE(font->Load("EightBit", file.data(), 0, "FE", 0, static_cast<u32>(file.size())));
    const EngineTexture* t = EngineTextureManager::FromHandle(font->fonttexture_id);
    ASSERT_NE(t, nullptr);
    const EngineTextureMipMap* pal = t->GetPalette(0);
    ASSERT_NE(pal, nullptr);
    ASSERT_EQ(u32{pal->width} * pal->height, 256u);
    EXPECT_EQ(LoadBE16(pal->Texels()), 0x0FFF);
    EXPECT_EQ(LoadBE16(pal->Texels() + 30), 0xFFFF);
    for (u32 i = 16; i < 256; ++i)
        ASSERT_EQ(LoadBE16(pal->Texels() + i * 2), 0u) << i;
    // Placement new has no matching delete, so the destructor is called by hand; the storage
    // itself belongs to the stack.
    font->~FONT();
}

// Sheet and palette are used in place only where the graphics processor reads
// them: in console memory, each from a 32-byte boundary. Elsewhere the texture
// holds copies on boundaries, with the file's texels and entries.
TEST_F(Fonts, ASheetOrPaletteTheGraphicsProcessorCannotReadInPlaceIsCopied)
{
    struct Case
    {
        const char* what;
        bool alignedData;
        bool inConsoleMemory;
        bool inPlace;
    };
    // In the second case the texels start at 192, on a boundary, and the palette block follows
    // them at 256, which puts its entries at 272.
    const Case cases[] = {
        {"on boundaries in console memory", true, true, true},
        {"palette entries 16 bytes off a boundary", false, true, false},
        {"outside console memory", true, false, false},
    };
    // A font's texture stays registered under its name for the process: a
    // repeated run takes names of its own.
    static u32 s_Run = 0;
    const std::string run = " " + std::to_string(s_Run++);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = c.what + run;
        FontWriter w;
        w.alignedData = c.alignedData;
        const std::vector<u8> bytes = w.Write();
        // Declared before the font, so it is destroyed after it and the file outlives the view
        // that reads it.
        HostCopy host(bytes);
        u8* file = c.inConsoleMemory ? InConsoleMemory(bytes) : host.p;
        ASSERT_NE(file, nullptr);
        FONT font;
        ASSERT_TRUE(font.Load(name.c_str(), file, 0, "FE", 0, static_cast<u32>(bytes.size())));
        const EngineTexture* t = EngineTextureManager::FromHandle(font.fonttexture_id);
        ASSERT_NE(t, nullptr);
        const EngineTextureMipMap* pal = t->GetPalette(0);
        ASSERT_NE(pal, nullptr);
        // Sheet and palette go together: in the second case the texels are on a boundary, yet they
        // are copied along with the palette.
        EXPECT_EQ(t->Texels() == font.mView.Texels(), c.inPlace);
        EXPECT_EQ(pal->Texels() == font.mView.PaletteEntries(), c.inPlace);
        EXPECT_TRUE(GraphicsReadsInPlace(t->Texels(), 64));
        EXPECT_TRUE(GraphicsReadsInPlace(pal->Texels(), 32));
        // 16 x 8 texels of 4 bits are 64 bytes, and 16 entries of 2 bytes are 32.
        EXPECT_EQ(std::memcmp(t->Texels(), font.mView.Texels(), 64), 0);
        EXPECT_EQ(std::memcmp(pal->Texels(), font.mView.PaletteEntries(), 32), 0);
    }
}

} // namespace
