#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"

#include "renderframework/LayerManager.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tests/filesys/LocaleWriter.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tests/text/fonts/FontWriter.h"
#include "text/AltFontDataManager.h"
#include "text/FontAssetHandlers.h"
#include "text/FontGraphics.h"
#include "text/fonts/CustomGlyphSet.h"
#include "text/fonts/FontGraphicsAdapter.h"

using KESTRA::RFW::cFontGraphicsAdapter;
using KESTRA::RFW::cVrelFont;
using KESTRA::RFW::FontGraphicsAdapter;
using KESTRA::RFW::gCustomGlyphSet;
using LocaleFixture::ExactBuffer;

namespace
{

// The font services over the real texture and material managers with the
// adapter installed, assets handed over by the asset manager's handlers.
class FontGraphicsAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        LayerManager::Init();
        gPloskAssetManager.Init(nullptr);
        // As the font services' start registers them.
        gPloskAssetManager.AssetHandlerAdd(&gFontAssetHandler, "TTF");
        gPloskAssetManager.AssetHandlerAdd(&gGlyphAssetHandler, "GLY");
        KESTRA::RFW::InstallFontGraphics();
    }
    void TearDown() override
    {
        KESTRA::RFW::RemoveFontGraphics();
        EXPECT_EQ(KESTRA::GetFontGraphics(), nullptr);
    }

    static cPloskAssetHandler* Handler(const char* ext)
    {
        cPloskAsset record;
        record.mFileID.SetFileName("any", ext);
        return gPloskAssetManager.AssetHandlerFind(&record);
    }
    static bool Load(ExactBuffer& asset, const char* name, const char* ext)
    {
        cPloskFileIdentifier id;
        id.SetFileName(name, ext);
        cPloskAssetHandler* handler = Handler(ext);
        return handler != nullptr && handler->Init(asset.data(), asset.size(), &id);
    }
    static void Unload(ExactBuffer& asset, const char* ext)
    {
        Handler(ext)->DeInit(asset.data(), 0, nullptr);
    }
};

TEST_F(FontGraphicsAdapterTest, AFontAssetBuildsALayoutFontAndGlyphListsFillTheSet)
{
    ASSERT_EQ(KESTRA::GetFontGraphics(), &FontGraphicsAdapter());
    FontTest::FontWriter w;
    ExactBuffer font(w.Write());
    ASSERT_TRUE(Load(font, "Fonts\\Title.ttf", "TTF"));
    cVrelFont* vrel = FontGraphicsAdapter().GetVrelFont(0);
    ASSERT_NE(vrel, nullptr);
    ASSERT_TRUE(vrel->IsLoaded());
    EXPECT_STREQ(vrel->mName, "Title");
    const long texture = vrel->fonttexture_id;
    EXPECT_NE(EngineTextureManager::FromHandle(texture), nullptr);
    const EngineMaterial* material = EngineMaterialManager::GetMaterial(vrel->fontmaterial_id);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->sort_type, 1);

    const std::string lines = std::string("star:tex_star") + '\0' + "NoColon" + '\0' + "EOF" + '\0';
    ExactBuffer glyphs(std::vector<u8>(lines.begin(), lines.end()));
    ASSERT_TRUE(Load(glyphs, "Fonts\\Glyphs.gly", "GLY"));
    ASSERT_NE(gCustomGlyphSet.GetGlyph("star"), nullptr);
    EXPECT_NE(gCustomGlyphSet.GetGlyph("star")->m_material_id,
              EngineMaterialManager::INVALID_MATERIAL_HANDLE);

    Unload(glyphs, "GLY");
    EXPECT_EQ(gCustomGlyphSet.GetGlyph("star"), nullptr);
    Unload(font, "TTF");
    EXPECT_FALSE(vrel->IsLoaded());
    EXPECT_EQ(vrel->fonttexture_id, -1);
    EXPECT_EQ(vrel->fontmaterial_id, EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    EXPECT_EQ(EngineTextureManager::FromHandle(texture)->refcount, 0u) << "the texture went back";
}

TEST_F(FontGraphicsAdapterTest, ADamagedFontAssetBuildsNoFont)
{
    FontTest::FontWriter w;
    std::vector<u8> bytes = w.Write();
    bytes.pop_back();
    ExactBuffer font(bytes);
    (void)Load(font, "Fonts\\Cut.ttf", "TTF");
    EXPECT_FALSE(FontGraphicsAdapter().GetVrelFont(0)->IsLoaded()) << "checked against the asset's size";
    Unload(font, "TTF");
}

TEST_F(FontGraphicsAdapterTest, PixelFormatsAndBitsComeFromTheBlockTable)
{
    cFontGraphicsAdapter& a = FontGraphicsAdapter();
    const struct
    {
        u32 tag;
        u32 bits;
    } cases[] = {{0x18000030u, 4}, {0x19000000u, 8}, {0x05000000u, 32}, {0x30000000u, 0}, {0x58000000u, 0}};
    for (const auto& c : cases)
    {
        sSHAPE_TAG t;
        t.Type = static_cast<u8>(c.tag >> 24);
        EXPECT_EQ(a.GetBitsPerTexel(c.tag), c.bits) << std::hex << c.tag;
        EXPECT_EQ(a.GetPSM(c.tag), t.GetPSM()) << std::hex << c.tag;
    }
    EXPECT_NE(a.GetPSM(0x18000000u), a.GetPSM(0x19000000u));
    EXPECT_EQ(a.GetVrelFont(cFontGraphicsAdapter::kSlots), nullptr);
    a.LoadVrelFont(-1, "x", nullptr, 0, "FE"); // out of range: nothing
}

// The texture the second font registry makes over a font's sheet reads (and,
// tiled in place, writes) what the sheet's format takes, and its palette the
// entries the sheet takes: a file holding less is refused, nothing written.
TEST_F(FontGraphicsAdapterTest, TheAltFontRefusesASheetOrPaletteSmallerThanItsTextureTakes)
{
    struct Case
    {
        const char* what;
        u8 sheetType;
        u16 width;
        bool palette;
        // Texels starting "MG", taken as a compressed block of this size.
        u32 compressed = 0;
    };
    const Case cases[] = {
        // Four bits a texel by the block table, but 32-bit texels to the texture.
        {"a sheet whose format takes more than its bits", 0x10, 16, true},
        // Tiled in 8 x 8 blocks: 12 x 8 texels at the file's end, 16 x 8 tiled.
        {"a sheet narrower than its blocks", 0x18, 12, false},
        // 256 entries for an 8-bit sheet; the block holds 16.
        {"an 8-bit sheet with a palette of 16", 0x19, 16, true},
        {"texels taken as a compressed block larger than the file", 0x18, 16, false, 1024},
        // No texels at the file's end; "MG" and a size just past it.
        {"no texels, a compressed block past the file", 0x18, 0, false, 0x40404},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FontTest::FontWriter w;
        w.sheetType = c.sheetType;
        w.twiddled = false; // tiled at the first registration
        w.palette = c.palette;
        std::vector<u8> file = w.Write();
        const u32 shape = Bytes::LoadBE32(&file[28]);
        Bytes::StoreBE16(&file[shape + 4], c.width);
        const u32 size = c.palette ? static_cast<u32>(file.size()) : shape + 16 + c.width * 8 / 2;
        // Console memory on a boundary, where the texture tiles in place, with
        // marked bytes after the file.
        const u32 guard = 1024;
        file.resize(size);
        file.resize(size + guard, 0xCD);
        if (c.compressed != 0)
        {
            file[shape + 16] = 'M';
            file[shape + 17] = 'G';
            Bytes::StoreBE32(&file[shape + 20], c.compressed << 12);
        }
        KESTRA::GlobalAllocator& heap = KESTRA::GlobalAllocator::GetSingleton();
        u8* block = static_cast<u8*>(heap.Alloc(static_cast<u32>(file.size()), "test", 0, 32, 0));
        ASSERT_NE(block, nullptr);
        std::memcpy(block, file.data(), file.size());
        KESTRA::alt::Font font;
        EXPECT_EQ(font.Init("Fonts\\Narrow.ttf", block, size), 0);
        EXPECT_NE(font.m_Status, KESTRA::alt::kFontOk);
        EXPECT_EQ(std::memcmp(block, file.data(), size), 0) << "the file is untouched";
        EXPECT_EQ(std::memcmp(block + size, file.data() + size, guard), 0)
            << "nothing past the file is written";
        font.DeInit();
        heap.Free(block, static_cast<u32>(file.size()));
    }
}

} // namespace
