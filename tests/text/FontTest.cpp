/*
 * Drives font assets through the handlers for their extensions and checks what two separate font
 * registries make of them. A "TTF" asset goes to both: the first registry keeps it in one of four
 * slots under a short name, and the alternative one parses the file into a Font object.
 * FontFixture::Write builds the font bytes, and the recording back end turns graphics calls into
 * text lines that TakeLog returns and clears. Some tests call a registry or a Font directly to see
 * a status value. Both registries are singletons that outlive a test, so whatever a test registers
 * has to be gone when TearDown has finished.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/ElfHash.h"
#include "movies/FontMapAssetHandler.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/filesys/LocaleWriter.h"
#include "tests/text/FontWriter.h"
#include "tests/text/TextTestSupport.h"
#include "text/AltFontDataManager.h"
#include "text/FontDataManager.h"
#include "text/TextAssetLines.h"

using KESTRA::FontDataManager;
using KESTRA::alt::CHARACTER;
using KESTRA::alt::FEMaterialInfo;
using KESTRA::alt::Font;
using LocaleFixture::ExactBuffer;
using Strings = std::vector<std::string>;

namespace
{

// Writes each string followed by a zero byte, the line form the text asset loaders read. {"0 A",
// "EOF"} becomes 8 bytes, and an empty string becomes a lone zero, which is an empty line.
std::vector<u8> Lines(const Strings& lines)
{
    std::vector<u8> bytes;
    for (const std::string& line : lines)
    {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(0);
    }
    return bytes;
}

// Each of the four characters has a use: space is the fallback for unknown codes, 'O' and then 'M'
// supply the largest box, and 'A' is read back field by field. With 16-byte records the image
// starts at 128 + 4 * 16 = 192, its 64 bytes of texels at 208 and the palette entries at 288, so
// the file is 320 bytes long.
FontFixture::FontFile StandardFont()
{
    FontFixture::FontFile f;
    f.mCharacters = {FontFixture::Character(' ', 1), FontFixture::Character('A', 9, 2, 8),
                     FontFixture::Character('M', 11, 1, 9), FontFixture::Character('O', 12, 4, 10)};
    return f;
}

// The font services as the game starts them: the movie side's "FMP" handler,
// then the alternative registry's Init, which registers the "TTF" and "GLY"
// handlers; a recording back end stands in for the graphics.
class Fonts : public testing::Test
{
protected:
    void SetUp() override
    {
        gPloskAssetManager.Init(nullptr);
        FontMapAssetHandlers_Init();
        Alt().Init(&m_Allocator);
        // Drops whatever start-up logged, so a test compares only the calls it caused itself.
        m_Graphics.TakeLog();
    }
    void TearDown() override
    {
        // Assets are released by address, with size 0 and no file name. m_Loaded still owns the
        // buffers here, so the registries can follow their pointers into the data while they let
        // go of it.
        for (auto& [asset, ext] : m_Loaded)
        {
            Handler(ext)->DeInit(asset->data(), 0, nullptr);
        }
        // Catches leaks by the test body too: data registered without Load has to be unregistered
        // by the test itself.
        EXPECT_EQ(Registry().GetResourceCount(), 0);
        EXPECT_TRUE(Alt().m_Fonts.empty());
        EXPECT_TRUE(m_Allocator.m_Live.empty());
        // The registry outlives this fixture but m_Allocator does not, so the pointer would dangle
        // in the next test.
        Alt().m_pAllocator = nullptr;
        Registry().FontMapAssetUnLoad(nullptr);
    }

    static FontDataManager& Registry() { return *FontDataManager::GetSingleton(); }
    static KESTRA::alt::FontDataManager& Alt() { return *KESTRA::alt::FontDataManager::GetSingleton(); }

    // Looks the handler up through a throwaway record. Its name is a filler, as the extension is
    // what selects the handler.
    static cPloskAssetHandler* Handler(const char* ext)
    {
        cPloskAsset record;
        record.mFileID.SetFileName("any", ext);
        return gPloskAssetManager.AssetHandlerFind(&record);
    }

    // Hands an asset to the handler of its extension; a taken asset is
    // unloaded at the end of the test.
    bool Load(const std::vector<u8>& bytes, const char* name, const char* ext, ExactBuffer** out = nullptr)
    {
        // Held by pointer because the registries identify data by its address, which must not
        // change when the owner moves into a vector.
        auto asset = std::make_unique<ExactBuffer>(bytes);
        cPloskFileIdentifier id;
        id.SetFileName(name, ext);
        cPloskAssetHandler* handler = Handler(ext);
        EXPECT_NE(handler, nullptr) << ext;
        const bool taken = handler != nullptr && handler->Init(asset->data(), asset->size(), &id);
        // Set before the move below, and for refused assets as well. The pointer stays good until
        // the fixture goes, since either list keeps the buffer alive.
        if (out != nullptr)
            *out = asset.get();
        if (taken)
            m_Loaded.emplace_back(std::move(asset), ext);
        else
            m_Refused.push_back(std::move(asset));
        return taken;
    }
    // Releases one asset before the end of the test. The buffer moves to m_Refused so that it
    // stays allocated but TearDown does not release it a second time. A pointer that is not in
    // m_Loaded changes nothing.
    void Unload(ExactBuffer* asset)
    {
        for (auto it = m_Loaded.begin(); it != m_Loaded.end(); ++it)
        {
            if (it->first.get() == asset)
            {
                Handler(it->second)->DeInit(asset->data(), 0, nullptr);
                m_Refused.push_back(std::move(it->first));
                m_Loaded.erase(it);
                // The erase has invalidated the iterator, so the loop must not go on.
                return;
            }
        }
    }

    TextTest::HostAllocator m_Allocator;
    TextTest::RecordingGraphics m_Graphics;
    // Declared after m_Graphics and so destroyed before it, while the recorder still exists.
    TextTest::ScopedGraphics m_Installed{&m_Graphics};
    // The extension is kept as a bare pointer, so callers of Load must pass a string that outlives
    // the test, such as a literal.
    std::vector<std::pair<std::unique_ptr<ExactBuffer>, const char*>> m_Loaded;
    std::vector<std::unique_ptr<ExactBuffer>> m_Refused;
};

// Both registries drop the folders, but the first cuts the name at its first dot and the
// alternative one at its last: "Title.Bold.ttf" gives "Title" and "Title.Bold". Looking up "TITLE"
// shows that the first registry ignores case when it searches, while the stored name keeps its
// spelling.
TEST_F(Fonts, EachRegistryNamesTheFontByItsOwnRule)
{
    ASSERT_TRUE(Load(FontFixture::Write(StandardFont()), "Game\\Fonts\\Title.Bold.ttf", "TTF"));
    const KESTRA::SFontResource* font = Registry().GetResourceFromFontName("TITLE");
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->Name, "Title");
    EXPECT_EQ(font->nameHash, ELFHASH::BuildHash("Title"));
    ASSERT_EQ(Alt().m_Fonts.size(), 1u);
    EXPECT_STREQ(Alt().m_Fonts[0]->m_Name.c_str(), "Title.Bold");
    // The order matters: the first registry loads its bitmap font before the alternative one
    // registers the texture.
    EXPECT_EQ(m_Graphics.TakeLog(),
              (Strings{"LoadVrelFont 0 Title FE",
                       "RegisterTexture Title.Bold 16x8 psm 8 pal yes/3 flags 0xC0000 levels 1"}));
    EXPECT_EQ(Alt().m_Fonts[0]->fonttexture_id, 100);
    EXPECT_EQ(Registry().GetResourceFromFontName("Title.Bold"), nullptr);

    // A name of 40 letters is cut to 31 and the font is still registered, in the next slot.
    const std::string longName = "Fonts\\" + std::string(40, 'n') + ".ttf";
    ASSERT_TRUE(Load(FontFixture::Write(StandardFont()), longName.c_str(), "TTF"));
    EXPECT_EQ(std::string(Registry().m_FontInfo.m_Resource[1].Name), std::string(31, 'n'));
}

// Slots fill in order and the call returns the slot index, so six attempts give 0, 1, 2, 3, -1,
// -1. Slots are released by data address, and the two calls with an unknown and a null address
// must leave the others alone.
TEST_F(Fonts, FourFontSlotsAndNoWriteBeyond)
{
    std::vector<u8> data[6];
    for (int i = 0; i < 6; ++i)
    {
        data[i].resize(8);
        EXPECT_EQ(Registry().RegisterFontResource(("F" + std::to_string(i)).c_str(), data[i].data(), 8),
                  i < 4 ? i : -1);
    }
    EXPECT_EQ(Registry().GetResourceCount(), 4);
    EXPECT_STREQ(Registry().m_FontInfo.m_Resource[3].Name, "F3");

    Registry().UnregisterFontResource(data[1].data());
    Registry().UnregisterFontResource(data[5].data()); // never registered
    Registry().UnregisterFontResource(nullptr);
    const KESTRA::SFontResource& freed = Registry().m_FontInfo.m_Resource[1];
    EXPECT_EQ(freed.pData, nullptr);
    EXPECT_EQ(freed.nDataSize, -1);
    EXPECT_STREQ(freed.Name, "");
    EXPECT_EQ(freed.nameHash, 0u);
    // The freed slot 1 is taken again, so slots 0, 2 and 3 did not move when it was emptied.
    EXPECT_EQ(Registry().RegisterFontResource("Again", data[4].data(), 8), 1);
    EXPECT_EQ(Registry().RegisterFontResource("Null", nullptr, 8), -1);
    // The buffers are locals, so their addresses must leave the registry before the test ends.
    // Those no longer registered are passed again without effect.
    for (auto& d : data)
    {
        Registry().UnregisterFontResource(d.data());
    }
}

// A map line ties an index to the start of a font name. "1 Title" picks "TitleBold" for index 1,
// while index 2 has no line and falls back to the font in slot 0. A line whose name fits no font,
// as "1 Missing", gives the same fallback. With no fonts at all the answer is null.
TEST_F(Fonts, TheFontMapChoosesFontsByIndexAndNamePrefix)
{
    EXPECT_EQ(Registry().GetResource(0), nullptr);
    ASSERT_TRUE(Load(FontFixture::Write(StandardFont()), "Fonts\\Body.ttf", "TTF"));
    ASSERT_TRUE(Load(FontFixture::Write(StandardFont()), "Fonts\\TitleBold.ttf", "TTF"));
    const KESTRA::SFontResource* body = &Registry().m_FontInfo.m_Resource[0];
    const KESTRA::SFontResource* title = &Registry().m_FontInfo.m_Resource[1];

    ASSERT_TRUE(Load(Lines({"1 Title", "EOF"}), "Fonts\\Map.fmp", "FMP"));
    EXPECT_EQ(Registry().GetResource(1), title);
    EXPECT_EQ(Registry().GetResource(2), body);
    Registry().FontMapAssetUnLoad(nullptr);

    ASSERT_TRUE(Load(Lines({"1 Missing", "EOF"}), "Fonts\\Map2.fmp", "FMP"));
    EXPECT_EQ(Registry().GetResource(1), body);
}

// Of the lines before "EOF", "1" and the empty one are too short and are skipped, and "4 E" comes
// when the four entries are full and is dropped, so both status bits are set together. "2:C"
// counts as an entry, which shows that the character between index and name need not be a space.
TEST_F(Fonts, FontMapLinesBeyondTheEntriesOrTooShortAreLeftOut)
{
    ExactBuffer asset(Lines({"0 A", "1", "", "1 B", "2:C", "3 D", "4 E", "EOF"}));
    EXPECT_EQ(Registry().FontMapAssetLoad(asset.data(), asset.size(), "Map"),
              KESTRA::Text::kTextAssetLinesSkipped | KESTRA::Text::kTextAssetEntriesDropped);
    const struct
    {
        int index;
        const char* name;
    } expected[] = {{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}};
    for (u32 i = 0; i < FontDataManager::kMaxFontMaps; ++i)
    {
        EXPECT_EQ(Registry().m_FontMap[i].Index, expected[i].index);
        EXPECT_STREQ(Registry().m_FontMap[i].pFontName, expected[i].name);
        EXPECT_EQ(Registry().m_FontMap[i].fontNameHash, ELFHASH::BuildHash(expected[i].name));
    }
    // The asset is a local that m_Loaded does not know, so the map has to be emptied here.
    Registry().FontMapAssetUnLoad(asset.data());
    EXPECT_EQ(Registry().m_FontMap[0].pFontName, nullptr);

    // Both lines are well formed, yet without the closing "EOF" line nothing is entered at all.
    ExactBuffer unended(Lines({"0 A", "1 B"}));
    EXPECT_EQ(Registry().FontMapAssetLoad(unended.data(), unended.size(), "Map"),
              KESTRA::Text::kTextAssetNoEOF);
    EXPECT_EQ(Registry().m_FontMap[0].pFontName, nullptr);
}

// The part before the colon is handed on as text, so "65" and "0x263A" reach the graphics as
// written, and a line without a colon adds no glyph. Loading cuts each line at its colon inside
// the asset, so unloading finds five strings where there were three lines, and removes each of
// them.
TEST_F(Fonts, GlyphListsFeedTheCustomGlyphSet)
{
    ExactBuffer* list = nullptr;
    ASSERT_TRUE(
        Load(Lines({"65:GlyphA", "NoColon", "0x263A:Smiley", "EOF"}), "Fonts\\Glyphs.gly", "GLY", &list));
    EXPECT_EQ(m_Graphics.TakeLog(), (Strings{"AddGlyph 65 GlyphA", "AddGlyph 0x263A Smiley"}));
    Unload(list);
    // quirk kept: the cut lines are walked as two lines each.
    EXPECT_EQ(m_Graphics.TakeLog(), (Strings{"RemoveGlyph 65", "RemoveGlyph GlyphA", "RemoveGlyph NoColon",
                                             "RemoveGlyph 0x263A", "RemoveGlyph Smiley"}));

    // A list without "EOF" must be refused before its first line is cut, so the bytes are still
    // equal to the input and no glyph was added.
    const std::vector<u8> unended = Lines({"65:GlyphA", "66:GlyphB"});
    ExactBuffer* refused = nullptr;
    EXPECT_FALSE(Load(unended, "Fonts\\Cut.gly", "GLY", &refused));
    EXPECT_TRUE(m_Graphics.TakeLog().empty());
    EXPECT_EQ(refused->bytes(), unended);
}

// Reads each field back as FontFixture::Character set it: u is 'A' * 2 = 130, and yoffset must
// come out as -1, so its byte is read as signed. Asking for 'Z', which the font lacks, succeeds
// with the record of the space.
TEST_F(Fonts, TheAltFontReadsItsRecordsAndMarksItsImage)
{
    FontFixture::Layout layout;
    ExactBuffer* asset = nullptr;
    ASSERT_TRUE(Load(FontFixture::Write(StandardFont(), &layout), "Fonts\\Main.ttf", "TTF", &asset));
    const Font& font = *Alt().m_Fonts[0];
    EXPECT_EQ(font.mFontCharStructSize, 16u);
    EXPECT_EQ(font.twidth, 16);
    EXPECT_EQ(font.theight, 8);

    CHARACTER c;
    ASSERT_TRUE(font.GetUniCharacter('A', c));
    EXPECT_EQ(c.code, 'A');
    EXPECT_EQ(c.height, 9);
    EXPECT_EQ(c.u, 'A' * 2);
    EXPECT_EQ(c.xoffset, 2);
    EXPECT_EQ(c.yoffset, -1);
    EXPECT_EQ(c.kernindex, 5);
    EXPECT_EQ(c.advancex, 8);
    ASSERT_TRUE(font.GetUniCharacter('Z', c));
    EXPECT_EQ(c.code, ' ');

    // The largest box: 'O' grown by 7, moved left by 3, advanced 10 further.
    EXPECT_EQ(font.MaxCharacter.code, 'O');
    // Both sides are 19, the height 12 plus 7, although the record's own width is 6. The rest
    // follows the rule above: xoffset 4 - 3 = 1 and advancex 10 + 10 = 20.
    EXPECT_EQ(font.MaxCharacter.width, 19);
    EXPECT_EQ(font.MaxCharacter.height, 19);
    EXPECT_EQ(font.MaxCharacter.xoffset, 1);
    EXPECT_EQ(font.MaxCharacter.advancex, 20);

    // The palette became a grey ramp and the image carries the seen mark, so a
    // second font from the same data registers its texture as seen before.
    const u8* palette = asset->data() + layout.mPaletteEntries;
    // The writer fills the palette with 0xABCD, so these values prove that loading wrote into the
    // asset. Entry n has n * 0x11 in its high byte and 0xFF in its low one; entry 15, at byte 30,
    // is therefore 0xFFFF.
    EXPECT_EQ(Bytes::LoadBE16(palette), 0x00FF);
    EXPECT_EQ(Bytes::LoadBE16(palette + 2), 0x11FF);
    EXPECT_EQ(Bytes::LoadBE16(palette + 30), 0xFFFF);
    EXPECT_EQ(Bytes::LoadBE32(asset->data() + layout.mImage + 12), Font::kImageSeenFlag);
    // The texture is registered with a pointer into the asset, not with a copy, so the asset has
    // to outlive the font.
    EXPECT_EQ(m_Graphics.m_LastPixels, asset->data() + layout.mPixels);
    m_Graphics.TakeLog();
    // Goes to the alternative registry alone, so no bitmap font is logged, and the flags differ
    // from those of a first load.
    ASSERT_TRUE(Alt().AssetLoad(asset->data(), asset->size(), "Fonts\\Main.ttf"));
    EXPECT_EQ(m_Graphics.TakeLog(),
              (Strings{"RegisterTexture Main 16x8 psm 8 pal yes/3 flags 0x2040000 levels 1"}));
    // Two fonts now share this address and one call removes just one of them. The reference called
    // font is dead from here on; TearDown releases the second font.
    Alt().AssetUnLoad(asset->data());
    EXPECT_EQ(m_Graphics.TakeLog(), (Strings{"UnRegisterTexture 100"})); // the first font of that data
}

// A 12-byte record ends before kernindex and advancex, so both read as 0 although the fixture set
// 5 and 8. Without a space in the font, an unknown code has no fallback and the lookup fails. The
// largest box comes from 'M' here, with height 11 + 7 = 18.
TEST_F(Fonts, NarrowRecordsAndMissingCharacters)
{
    FontFixture::FontFile file;
    file.mWideRecords = false;
    file.mPalette = false;
    file.mCharacters = {FontFixture::Character('A', 9, 2, 8), FontFixture::Character('M', 11, 1, 9)};
    ASSERT_TRUE(Load(FontFixture::Write(file), "Narrow.ttf", "TTF"));
    const Font& font = *Alt().m_Fonts[0];
    EXPECT_EQ(font.mFontCharStructSize, 12u);
    CHARACTER c;
    ASSERT_TRUE(font.GetUniCharacter('A', c));
    EXPECT_EQ(c.numkern, 2);
    EXPECT_EQ(c.kernindex, 0); // not in 12-byte records
    EXPECT_EQ(c.advancex, 0);
    EXPECT_FALSE(font.GetUniCharacter('Z', c)); // no space either
    EXPECT_EQ(font.MaxCharacter.code, 'M');     // no 'O'
    EXPECT_EQ(font.MaxCharacter.height, 18);
    EXPECT_NE(m_Graphics.TakeLog().back().find("pal no/0"), std::string::npos);

    file.mCharacters = {FontFixture::Character('A', 9)};
    ASSERT_TRUE(Load(FontFixture::Write(file), "Sparse.ttf", "TTF"));
    EXPECT_EQ(Alt().m_Fonts[1]->MaxCharacter.code, 0); // neither 'O', 'M' nor space
    // The 'A' of height 9 is not considered: the box starts from an empty record, 0 + 7.
    EXPECT_EQ(Alt().m_Fonts[1]->MaxCharacter.height, 7);
}

// One way to damage a good font file and the status Font::Init must then report. The layout tells
// breakIt where the image lies, and the name also becomes part of the test's name.
struct BrokenFont
{
    const char* name;
    KESTRA::alt::eFontStatus status;
    void (*breakIt)(std::vector<u8>& bytes, const FontFixture::Layout& layout);
};

// Each entry damages one thing in the 320-byte file. Table offset 0xFFFFFFF0 plus 64 bytes of
// records wraps to 0x30 in 32 bits, so a plain sum would seem to fit. A count of 65535 needs
// 1048560 bytes. An image offset of 312 leaves 8 bytes for a 16-byte descriptor. Height 65535
// needs 524280 bytes of texels. The tag 0x18FFFFF0 keeps the image type and changes only the
// palette offset. The last case takes one byte off the final palette entry.
const BrokenFont kBrokenFonts[] = {
    {"header cut", KESTRA::alt::kFontBadHeader,
     [](std::vector<u8>& b, const FontFixture::Layout&) { b.resize(30); }},
    {"character table outside", KESTRA::alt::kFontBadCharacters,
     [](std::vector<u8>& b, const FontFixture::Layout&) { Bytes::StoreBE32(b.data() + 20, 0xFFFFFFF0u); }},
    {"too many characters", KESTRA::alt::kFontBadCharacters,
     [](std::vector<u8>& b, const FontFixture::Layout&) { Bytes::StoreBE16(b.data() + 10, 0xFFFF); }},
    {"image outside", KESTRA::alt::kFontBadImage,
     [](std::vector<u8>& b, const FontFixture::Layout&)
     { Bytes::StoreBE32(b.data() + 28, static_cast<u32>(b.size()) - 8); }},
    {"pixels outside", KESTRA::alt::kFontBadImage,
     [](std::vector<u8>& b, const FontFixture::Layout& l)
     { Bytes::StoreBE16(b.data() + l.mImage + 6, 0xFFFF); }},
    {"palette outside", KESTRA::alt::kFontBadPalette,
     [](std::vector<u8>& b, const FontFixture::Layout& l)
     { Bytes::StoreBE32(b.data() + l.mImage, 0x18FFFFF0u); }},
    {"palette cut", KESTRA::alt::kFontBadPalette,
     [](std::vector<u8>& b, const FontFixture::Layout&) { b.resize(b.size() - 1); }},
};

// Every case gets its own Fonts fixture, so TearDown also checks that a refused font left no
// allocation behind.
class FontsBroken : public Fonts, public testing::WithParamInterface<BrokenFont>
{
};

// Tries each damaged file twice: Font::Init alone yields the exact status, and AssetLoad shows
// that the registry passes the refusal on.
TEST_P(FontsBroken, AreRefusedWithNothingRegisteredOrWritten)
{
    FontFixture::Layout layout;
    std::vector<u8> bytes = FontFixture::Write(StandardFont(), &layout);
    GetParam().breakIt(bytes, layout);
    ExactBuffer asset(bytes);
    Font font;
    EXPECT_EQ(font.Init("Fonts\\Broken.ttf", asset.data(), asset.size()), 0);
    EXPECT_EQ(font.m_Status, GetParam().status);
    EXPECT_FALSE(Alt().AssetLoad(asset.data(), asset.size(), "Fonts\\Broken.ttf"));
    EXPECT_TRUE(Alt().m_Fonts.empty());
    EXPECT_TRUE(m_Graphics.TakeLog().empty());
    // A good load rewrites the palette and marks the image inside the asset. Equal bytes mean that
    // all checks come before the first write.
    EXPECT_EQ(asset.bytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontsBroken, testing::ValuesIn(kBrokenFonts),
                         [](const testing::TestParamInfo<BrokenFont>& param)
                         {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "header cut" becomes "header_cut". The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The name is what remains without folder and extension, so "Fonts\\.ttf" leaves nothing and is
// refused. A path without a dot is accepted whole. The one Font object is used throughout, which
// shows that a failed Init does not spoil a later one.
TEST_F(Fonts, AFontNeedsDataAndAName)
{
    ExactBuffer asset(FontFixture::Write(StandardFont()));
    Font font;
    EXPECT_EQ(font.Init("Fonts\\.ttf", asset.data(), asset.size()), 0);
    EXPECT_EQ(font.m_Status, KESTRA::alt::kFontNoName);
    EXPECT_EQ(font.Init(nullptr, asset.data(), asset.size()), 0);
    EXPECT_EQ(font.Init("Fonts\\A.ttf", nullptr, 100), 0);
    EXPECT_EQ(font.m_Status, KESTRA::alt::kFontNoData);
    EXPECT_EQ(font.Init("Fonts\\NoExtension", asset.data(), asset.size()), 1);
    EXPECT_STREQ(font.m_Name.c_str(), "NoExtension");
    // This Font is in no registry, so TearDown would not release it.
    font.DeInit();
}

// Only the character table offset is damaged, which the alternative registry checks and the first
// does not.
TEST_F(Fonts, TheFontHandlerAnswersFalseOnlyWhenNeitherRegistryTookTheFont)
{
    std::vector<u8> broken = FontFixture::Write(StandardFont());
    Bytes::StoreBE32(broken.data() + 20, 0xFFFFFFF0u);
    // The first registry keeps the data for its bitmap font; the alternative
    // one refuses it.
    EXPECT_TRUE(Load(broken, "Fonts\\Broken.ttf", "TTF"));
    EXPECT_EQ(Registry().GetResourceCount(), 1);
    EXPECT_TRUE(Alt().m_Fonts.empty());
    // Together with the broken font these fill the first registry's four slots. The last load then
    // fails on both sides, one registry being full and the other refusing the data, and only then
    // is the answer false. Three fonts of the same name are accepted.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(Load(FontFixture::Write(StandardFont()), "Fonts\\Good.ttf", "TTF"));
    }
    EXPECT_FALSE(Load(broken, "Fonts\\Broken2.ttf", "TTF"));
    EXPECT_EQ(Alt().m_Fonts.size(), 3u);
}

TEST_F(Fonts, MaterialsAreMadeOncePerInfoAndAtMostNine)
{
    ExactBuffer* asset = nullptr;
    ASSERT_TRUE(Load(FontFixture::Write(StandardFont()), "Fonts\\Main.ttf", "TTF", &asset));
    Font& font = *Alt().m_Fonts[0];
    m_Graphics.TakeLog();
    // A separate string gives the group name an address of its own, so the match with the literal
    // "FE" below can only come from comparing the text.
    const std::string group = "FE";
    const FEMaterialInfo info{group.c_str(), 3, 4};
    EXPECT_EQ(font.AddMaterialHandle(info), 10);
    EXPECT_EQ(m_Graphics.TakeLog(),
              (Strings{"RegisterMaterial 100 FE 3", "SetAlphaMode 10 2", "SetZCompareEnable 10 1",
                       "SetZWriteEnable 10 0", "SetZTestMode 10 4", "SetIsWrapping 10 3 0"}));
    const FEMaterialInfo same{"FE", 3, 4}; // equal by text
    EXPECT_EQ(font.AddMaterialHandle(same), 10);
    EXPECT_EQ(font.GetMaterialHandle(same), 10);
    // A difference in the last field alone makes another material. The getter does not create it,
    // as the empty log confirms.
    EXPECT_EQ(font.GetMaterialHandle({"FE", 3, 5}), KESTRA::kInvalidMaterialHandle);
    EXPECT_TRUE(m_Graphics.TakeLog().empty());
    // Adds eight more materials with handles 11 to 18. With the first that makes nine, so the next
    // new one is refused.
    for (s16 layer = 4; layer < 12; ++layer)
    {
        EXPECT_EQ(font.AddMaterialHandle({"FE", layer, 4}), 11 + (layer - 4));
    }
    EXPECT_EQ(font.AddMaterialHandle({"FE", 20, 4}), KESTRA::kInvalidMaterialHandle);
    EXPECT_EQ(font.m_numFontMaterials, Font::kMaxMaterials);
    m_Graphics.TakeLog();
    // Materials are released in the order they were made, and the texture they were registered on
    // goes last, so log[1] to log[9] are materials and log[10] is the texture. The font reference
    // is dead after this call.
    Unload(asset);
    const Strings log = m_Graphics.TakeLog();
    ASSERT_EQ(log.size(), 11u); // the bitmap font, nine materials, the texture
    EXPECT_EQ(log[0], "UnLoadVrelFont 0");
    EXPECT_EQ(log[1], "UnRegisterMaterial 10");
    EXPECT_EQ(log[10], "UnRegisterTexture 100");
}

TEST_F(Fonts, WithoutGraphicsFontsAreStillRegisteredAsData)
{
    // Stays in force through TearDown, so unloading has to work without a back end too.
    KESTRA::SetFontGraphics(nullptr);
    ASSERT_TRUE(Load(FontFixture::Write(StandardFont()), "Fonts\\Main.ttf", "TTF"));
    EXPECT_EQ(Registry().GetResourceCount(), 1);
    ASSERT_EQ(Alt().m_Fonts.size(), 1u);
    EXPECT_EQ(Alt().m_Fonts[0]->fonttexture_id, KESTRA::kInvalidTextureHandle);
    EXPECT_EQ(Alt().m_Fonts[0]->AddMaterialHandle({"FE", 3, 4}), KESTRA::kInvalidMaterialHandle);
    EXPECT_TRUE(m_Graphics.TakeLog().empty());
}

// The one live block is the Font object itself, asked for under its type name. When the next
// allocation fails, AssetLoad must answer false and leave the list of fonts as it was.
TEST_F(Fonts, FontsComeFromTheRegistrysAllocator)
{
    ASSERT_TRUE(Load(FontFixture::Write(StandardFont()), "Fonts\\Main.ttf", "TTF"));
    EXPECT_EQ(m_Allocator.m_Live.size(), 1u);
    EXPECT_EQ(m_Allocator.m_Names.back(), "KESTRA::alt::Font");
    m_Allocator.m_FailNext = 1;
    EXPECT_FALSE(Alt().AssetLoad(m_Loaded[0].first->data(), m_Loaded[0].first->size(), "Fonts\\Main.ttf"));
    EXPECT_EQ(Alt().m_Fonts.size(), 1u);
}

} // namespace
