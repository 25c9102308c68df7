// Texture binding and sampler state: render-target copies at first use,
// texture objects, filters, levels of detail and palettes of a material's
// stages, and the video-frame program drawn by the rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXCommands.h"
#include "platform/gx/GXHost.h"
#include "platform/os/OSMemory.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/RenderSurfaceManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneShadow.h"
#include "shadercore/TexelTiling.h"
#include "tests/shadercore/GXRecordSupport.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tests/shadercore/TextureDrawSupport.h"

namespace
{

// Drives the scene's texture code with hand-built stage descriptors and checks what it would send
// to the graphics chip. Stage packs a handle, mode, palette index, clamping and bias; a test hands
// one to three of these to Scene::ProcessTextureBindingsState, which makes pending copies, or to
// Scene::ProcessTextureState, which builds the texture and palette objects. The first argument of
// both is a bit mask of stages, so 1, 3 and 7 mean one, two and three. Results are read from
// static records such as Scene::LastTextureCopy and Scene::LastTexObj, or counted as register
// writes in m_Rec. Tests that copy from regions run between Scene::Begin and Scene::End, and two
// others draw a quad and compare its pixels.
EngineMaterialTextureDescriptor Stage(long texture, u32 mode = 0, u32 pal = 0, bool clampU = false,
                                      bool clampV = false, f32 bias = 0.0f)
{
    EngineMaterialTextureDescriptor d{};
    d.tex_handle = static_cast<u32>(texture);
    d.SetTextureMode(mode);
    d.SetPalIndex(pal);
    d.SetNotWrapping(clampU, clampV);
    d.mipmapbias = bias;
    return d;
}

// Texels in console memory, kept for the test program.
u8* Texels(u32 bytes, u8 fill = 0)
{
    // The block must start on a 32-byte boundary, because textures registered with
    // TEXFLAG_IN_PLACE are read straight from it and the last test measures its offsets from
    // there.
    u8* p = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(bytes, "texels", 0, 32, 0));
    std::memset(p, fill, bytes);
    return p;
}

// Each test starts with a running scene and an active recording, and gives back the textures it
// registered through Keep.
class SceneTexture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true);
        EngineMaterialManager::SetTextureSource(EngineTextureManager::GetMaterialView());
        // Recording starts last, so register writes made while the scene is set up are not part of
        // it.
        m_Rec.Start();
    }
    void TearDown() override
    {
        for (long& h : m_Handles)
        {
            // A handle may need several UnRegister_Texture calls before one returns true. Looking
            // the handle up first ends the loop for a texture that is already gone.
            while (EngineTextureManager::FromHandle(h) != nullptr &&
                   !EngineTextureManager::UnRegister_Texture(h))
            {
            }
        }
        // Collection comes after every kept handle has been unregistered, and before the material
        // manager loses its texture source.
        EngineTextureManager::GarbageCollect();
        EngineMaterialManager::SetTextureSource(nullptr);
    }
    // Returns the handle unchanged so that it can wrap a registration call, and remembers it for
    // TearDown.
    long Keep(long h)
    {
        m_Handles.push_back(h);
        return h;
    }
    // Counts writes to the copy-execute register since the recording was started or last cleared.
    // The tests that issue copies call GXFlush before they read the count.
    u32 CopiesRecorded() const { return static_cast<u32>(m_Rec.BP(GXBP::kCopyExecute).size()); }

    GXRecord::Recording m_Rec;
    std::vector<long> m_Handles;
};

// Follows bind_state through a whole cycle: 1 is bound but not filled, 3 is filled, and a reset
// goes back to 1 while the region stays bound.
TEST_F(SceneTexture, ARegionTextureIsCopiedAtFirstUseSharedThenCopiedAgainAfterAReset)
{
    ASSERT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("copied", 0, 0, 256, 128, 0x06, -1, 6, 48, 0, 0);
    const long tex = Keep(EngineTextureManager::Register_TextureUnBound("copied_tex", 1));
    ASSERT_TRUE(EngineTextureManager::Bind_Texture(tex, region, 0));
    const EngineTexture* t = EngineTextureManager::FromHandle(tex);
    EXPECT_EQ(t->bind_state, 1u); // not filled at Begin
    const EngineMaterialTextureDescriptor list[1] = {Stage(tex)};
    {
        GXRecord::ImmediateFifo fifo;
        // Clearing here leaves out whatever Scene::Begin wrote, so the counts below are those of
        // the binding calls alone.
        m_Rec.Clear();
        Scene::ProcessTextureBindingsState(1, list, 1); // the first material
        EXPECT_EQ(t->bind_state, 3u);
        // The texture was registered without memory of its own, so after the copy it points at the
        // scene's copy buffer.
        EXPECT_EQ(t->Texels(), Scene::TextureCopyBuffer);
        Scene::ProcessTextureBindingsState(1, list, 1); // a second one samples the same copy
        GXFlush();
        // Two calls but one copy: the second finds the texture in state 3 and leaves it alone.
        EXPECT_EQ(CopiesRecorded(), 1u);
        EXPECT_EQ(Scene::LastTextureCopy.width, 256u);
        EXPECT_EQ(Scene::LastTextureCopy.dstWidth, 256u);
        Scene::msTextureBindingReset(static_cast<u32>(tex));
        EXPECT_EQ(t->bind_state, 1u);
        Scene::ProcessTextureBindingsState(1, list, 1);
        GXFlush();
        EXPECT_EQ(CopiesRecorded(), 2u);
    }
    // The scene is ended and its rendering waited for before TearDown unregisters the textures it
    // used.
    Scene::End(false);
    Scene::WaitRender(true);
}

// A copy turns colour and alpha writes on; a material that keeps writes off
// with the mask sent last must send it again after one.
TEST_F(SceneTexture, AFrameMaskSentBeforeACopyIsSentAgainAfterIt)
{
    ASSERT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("masked", 0, 0, 64, 64, 0x06, -1, 6, 48, 0, 0);
    const long tex = Keep(EngineTextureManager::Register_TextureUnBound("masked_tex", 1));
    ASSERT_TRUE(EngineTextureManager::Bind_Texture(tex, region, 0));
    const EngineMaterialTextureDescriptor list[1] = {Stage(tex)};
    {
        GXRecord::ImmediateFifo fifo;
        // A set bit in the mask turns writing off. The low 24 bits cover colour and the top byte
        // alpha, so this value blocks colour only.
        SceneShadow::SetFrameMask(0x00FFFFFFu); // colour writes off, alpha on
        m_Rec.Clear();
        Scene::ProcessTextureBindingsState(1, list, 1);
        // The value equals the one sent before the copy, so a comparison with the last mask alone
        // would drop it. The copy has to make the remembered mask stale.
        SceneShadow::SetFrameMask(0x00FFFFFFu);
        GXFlush();
        ASSERT_EQ(CopiesRecorded(), 1u);
        u32 blend = 0;
        // LastBP gives the final blend write. If the second mask were dropped, this would be the
        // copy's own write, with bit 3 still set.
        ASSERT_TRUE(m_Rec.LastBP(GXBP::kBlend, &blend));
        EXPECT_EQ(blend & (1u << 3), 0u); // colour writes
        EXPECT_NE(blend & (1u << 4), 0u); // alpha writes
    }
    Scene::End(false);
    Scene::WaitRender(true);
}

// Plays two tiles of a multisampled frame by hand, then the resolve. Stage 0 samples the region's
// colour and stage 1 its depth.
TEST_F(SceneTexture, AMultiSampledRegionIsCopiedIntoItsSurfaceAndTheResolveRepointsItsTextures)
{
    ASSERT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("msaa_src", 0, 0, 128, 64, 0x436, -1, 6, 48, 0, 0);
    ASSERT_GE(region, 0);
    const RenderRegionManager::Region* r = RenderRegionManager::GetRegion(region);
    ASSERT_NE(r->pSurfaceInfoMSAA, nullptr);
    const long colour = Keep(EngineTextureManager::Register_TextureUnBound("msaa_colour", 1));
    const long depth = Keep(EngineTextureManager::Register_TextureUnBound("msaa_depth", 1));
    // The last argument selects what the texture takes from the region: 32 binds the multisampled
    // colour and 33 the depth.
    ASSERT_TRUE(EngineTextureManager::Bind_Texture(colour, region, 32));
    ASSERT_TRUE(EngineTextureManager::Bind_Texture(depth, region, 33));
    // The tile count and current tile are static and outlive the test, so they are saved here and
    // put back before the resolve.
    const u32 tiles = Scene::gNumTiles, tile = Scene::g_tile;
    Scene::gNumTiles = 2;
    Scene::g_tile = 0;
    const EngineMaterialTextureDescriptor list[2] = {Stage(colour), Stage(depth)};
    {
        GXRecord::ImmediateFifo fifo;
        // Mask 3 handles both stages in order. LastTextureCopy keeps only the latest copy, so the
        // checks that follow see stage 1, the depth.
        Scene::ProcessTextureBindingsState(3, list, 1);
        // The first of two tiles: into the surface, not box-filtered, and
        // filled only once the last tile is copied.
        EXPECT_EQ(Scene::LastTextureCopy.destination, OSHostToConsole(r->pSurfaceInfoMSAA->m_pZBufferMem));
        EXPECT_FALSE(Scene::LastTextureCopy.box);
        EXPECT_TRUE(Scene::LastTextureCopy.clear);
        EXPECT_EQ(Scene::LastTextureCopy.format, u32{GX_TF_Z24X8});
        // Tile 0 of two is not the last, so the colour texture stays unfilled and its next use
        // copies again.
        EXPECT_EQ(EngineTextureManager::FromHandle(colour)->bind_state, 1u);
        Scene::g_tile = 1;
        // Mask 1 leaves the depth stage out, so the last copy is now the colour one. On the final
        // tile it goes to the shared copy buffer instead of the surface, and the texture counts as
        // filled.
        Scene::ProcessTextureBindingsState(1, list, 1);
        EXPECT_EQ(Scene::LastTextureCopy.destination, OSHostToConsole(Scene::TextureCopyBuffer));
        EXPECT_EQ(EngineTextureManager::FromHandle(colour)->bind_state, 3u);
    }
    Scene::gNumTiles = tiles;
    Scene::g_tile = tile;
    // After the resolve both textures read the surface's own colour and depth memory, so the
    // colour texture no longer points at the shared copy buffer.
    Scene::msResolveTextures(static_cast<s32>(region), static_cast<u32>(colour), static_cast<u32>(depth));
    EXPECT_EQ(EngineTextureManager::FromHandle(colour)->Texels(), r->pSurfaceInfoMSAA->m_pColourBufferMem);
    EXPECT_EQ(EngineTextureManager::FromHandle(depth)->Texels(), r->pSurfaceInfoMSAA->m_pZBufferMem);
    Scene::End(false);
    Scene::WaitRender(true);
}

// Two stages fail for different reasons, one for the size of its source and one for its format.
// Each adds one to the skip counter and neither reaches the copy register.
TEST_F(SceneTexture, CopiesThatCannotBeMadeAreSkippedAndTheTextureKeepsItsContents)
{
    ASSERT_TRUE(Scene::Begin());
    const long big = RenderRegionManager::Create("bigsrc", 0, 0, 640, 480, 0x06, -1, 6, 48, 0, 0);
    const long small = RenderRegionManager::Create("smallsrc", 0, 0, 64, 64, 0x06, -1, 6, 48, 0, 0);
    const long a = Keep(EngineTextureManager::Register_TextureUnBound("too_big", 1));
    const long b = Keep(EngineTextureManager::Register_TextureUnBound("bad_depth", 1));
    ASSERT_TRUE(EngineTextureManager::Bind_Texture(a, big, 0));
    ASSERT_TRUE(EngineTextureManager::Bind_Texture(b, small, 1));
    EngineTextureManager::FromHandle(b)->PSM = 1; // a depth copy into 8-bit intensity
    // The counter is static and may already hold skips from earlier tests, so only the difference
    // is checked.
    const u32 skipped = Scene::sSkippedTextureCopies;
    const EngineMaterialTextureDescriptor list[2] = {Stage(a), Stage(b)};
    {
        GXRecord::ImmediateFifo fifo;
        m_Rec.Clear();
        Scene::ProcessTextureBindingsState(3, list, 1);
        GXFlush();
    }
    EXPECT_EQ(CopiesRecorded(), 0u);
    EXPECT_EQ(Scene::sSkippedTextureCopies, skipped + 2);
    EXPECT_EQ(EngineTextureManager::FromHandle(a)->memory_address, 0u);
    // State 1 with address 0 means the texture is still bound but was never pointed at a buffer it
    // did not fill.
    EXPECT_EQ(EngineTextureManager::FromHandle(a)->bind_state, 1u);
    Scene::End(false);
    Scene::WaitRender(true);
}

TEST_F(SceneTexture, AGeneratedTextureIsClampedToTheFrameBufferWithEvenCorners)
{
    ASSERT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("gen", 0, 0, 640, 528, 0x06, -1, 6, 48, 0, 0);
    // Format 6 takes four bytes a texel, so a 64 × 64 texture needs 16384 bytes.
    u8* memory = Texels(64 * 64 * 4);
    const long tex = Keep(EngineTextureManager::Register_Texture("generated", 64, 64, memory, nullptr, 6, 0,
                                                                 TEXFLAG_IN_PLACE, 1));
    // The rectangle is left, top, width and height. It starts on odd coordinates and runs past the
    // right and bottom edges of the 640 × 528 region, so both rounding and clamping apply.
    const S_RECT src{601, 503, 100, 100};
    ASSERT_TRUE(EngineTextureManager::Bind_Texture(tex, region, 64, 64, 6, &src, 0));
    const EngineMaterialTextureDescriptor list[1] = {Stage(tex)};
    {
        GXRecord::ImmediateFifo fifo;
        Scene::ProcessTextureBindingsState(1, list, 1);
    }
    // Corners are rounded down to even numbers, 601 to 600 and 503 to 502. The size is still
    // measured from the unrounded corner, which gives 528 - 503 = 25 lines below.
    EXPECT_EQ(Scene::LastTextureCopy.x, 600u);
    EXPECT_EQ(Scene::LastTextureCopy.y, 502u);
    EXPECT_EQ(Scene::LastTextureCopy.width, 39u); // 640 - 601
    EXPECT_EQ(Scene::LastTextureCopy.height, 25u);
    EXPECT_FALSE(Scene::LastTextureCopy.box);
    // This texture was registered with memory, so the copy goes there and not to the shared copy
    // buffer.
    EXPECT_EQ(Scene::LastTextureCopy.destination, OSHostToConsole(memory));
    // A source at least twice the size in both directions is box-filtered.
    const S_RECT wide{0, 0, 128, 128};
    // Binding again makes the filled texture due for another copy; without that LastTextureCopy
    // would still show the unfiltered one. 128 is exactly twice 64, the smallest source that
    // qualifies.
    ASSERT_TRUE(EngineTextureManager::Bind_Texture(tex, region, 64, 64, 6, &wide, 0));
    {
        GXRecord::ImmediateFifo fifo;
        Scene::ProcessTextureBindingsState(1, list, 1);
    }
    EXPECT_TRUE(Scene::LastTextureCopy.box);
    Scene::End(false);
    Scene::WaitRender(true);
}

// One row of the filter table: a texture mode, whether the texture has a palette, and the three
// settings expected for them.
struct FilterCase
{
    u32 mode;
    bool indexed;
    u32 min, mag, aniso;
};

TEST_F(SceneTexture, FiltersFollowTheTextureMode)
{
    u8* texels = Texels(64);
    // 512 bytes hold the 256 two-byte entries that an 8-bit indexed texture can address.
    u8* clut = Texels(512);
    const long plain = Keep(EngineTextureManager::Register_Texture("filters_plain", 8, 8, texels, nullptr, 1,
                                                                   0, TEXFLAG_IN_PLACE, 1));
    const long indexed = Keep(
        EngineTextureManager::Register_Texture("filters_ci", 8, 8, texels, clut, 9, 5, TEXFLAG_IN_PLACE, 1));
    // Modes 0 and 1 use no mipmaps, 2 to 5 step through the mipmap filters, and 6 and 7 add
    // anisotropy of 2 and 4. A palette replaces linear blending between levels with nearest, and
    // in mode 6 also removes anisotropy. Mode 9 falls back to nearest.
    const FilterCase cases[] = {
        {0, false, GX_NEAR, GX_NEAR, GX_ANISO_1},
        {1, false, GX_LINEAR, GX_LINEAR, GX_ANISO_1},
        {2, false, GX_NEAR_MIP_NEAR, GX_NEAR, GX_ANISO_1},
        {3, false, GX_NEAR_MIP_LIN, GX_LINEAR, GX_ANISO_1},
        {3, true, GX_NEAR_MIP_NEAR, GX_LINEAR, GX_ANISO_1},
        {4, false, GX_LIN_MIP_NEAR, GX_LINEAR, GX_ANISO_1},
        {5, false, GX_LIN_MIP_LIN, GX_LINEAR, GX_ANISO_1},
        {5, true, GX_LIN_MIP_NEAR, GX_LINEAR, GX_ANISO_1},
        {6, false, GX_LIN_MIP_LIN, GX_LINEAR, GX_ANISO_2},
        {6, true, GX_LIN_MIP_NEAR, GX_LINEAR, GX_ANISO_1},
        {7, false, GX_LIN_MIP_LIN, GX_LINEAR, GX_ANISO_4},
        {9, false, GX_NEAR, GX_NEAR, GX_ANISO_1},
    };
    for (const FilterCase& c : cases)
    {
        // 99 differs from every expected value, so an output the call leaves unwritten fails the
        // checks.
        u32 minFilter = 99, magFilter = 99, aniso = 99;
        Scene::GetGXFiltersFromTextureMode(Stage(c.indexed ? indexed : plain, c.mode), minFilter, magFilter,
                                           aniso);
        EXPECT_EQ(minFilter, c.min) << c.mode << " " << c.indexed;
        EXPECT_EQ(magFilter, c.mag) << c.mode << " " << c.indexed;
        EXPECT_EQ(aniso, c.aniso) << c.mode << " " << c.indexed;
    }
}

TEST_F(SceneTexture, StagesGetTheirObjectsLevelsAndPalettes)
{
    // Shared by all three textures. The largest user needs 2048 + 512 + 128 = 2688 bytes for its
    // levels of 32 × 16, 16 × 8 and 8 × 4, well inside these 4096.
    u8* texels = Texels(32 * 32 * 4, 0x11);
    u8* clut = Texels(256 * 4, 0x22);
    const long rgba = Keep(EngineTextureManager::Register_Texture("state_rgba", 32, 16, texels, nullptr, 6, 0,
                                                                  TEXFLAG_IN_PLACE, 3));
    // With TEXFLAG_PALETTE_COUNT the low bits of the flags carry the number of palettes, here 3,
    // so index 2 is the last.
    const long multi = Keep(EngineTextureManager::Register_Texture(
        "state_multi", 16, 16, texels, clut, 9, 5, TEXFLAG_IN_PLACE | TEXFLAG_PALETTE_COUNT | 3, 1));
    EngineTexture* m = EngineTextureManager::FromHandle(multi);
    ASSERT_NE(m->GetPalette(2), nullptr);
    u8* third = Texels(32 * 2, 0x33);
    // The third palette gets memory and a fill of its own, so its address shows which palette was
    // chosen. Its 16 × 2 entries are the 32 expected in the palette object.
    ASSERT_TRUE(m->GetPalette(2)->SetClut(*m, third, 16, 2, 3, TEXFLAG_IN_PLACE));
    const long wide = Keep(EngineTextureManager::Register_Texture("state_clut32", 8, 8, texels, clut, 9, 6,
                                                                  TEXFLAG_IN_PLACE, 1));
    const f32 global = EngineMaterialManager::GlobalMipmapBias;
    // The global bias is added to each stage's own. It is static, so the old value is put back
    // right after the call.
    EngineMaterialManager::GlobalMipmapBias = 0.5f;
    // Stage 1's palette index selects the third palette (and an index past the
    // palettes is held to the last one).
    const EngineMaterialTextureDescriptor list[3] = {Stage(rgba, 5, 0, false, true, 0.25f),
                                                     Stage(multi, 5, 9), Stage(wide)};
    {
        GXRecord::ImmediateFifo fifo;
        Scene::ProcessTextureState(7, list, 1);
    }
    EngineMaterialManager::GlobalMipmapBias = global;
    const GXTexObj& o0 = Scene::LastTexObj[0];
    EXPECT_EQ(o0.mFormat, u32{GX_TF_RGBA8});
    EXPECT_EQ(o0.mWidth, 32u);  // repeating: the power of two
    EXPECT_EQ(o0.mHeight, 16u); // clamped: the height
    EXPECT_EQ(o0.mWrapT, u32{GX_CLAMP});
    // The largest level is held in sixteenths of a level and the bias in thirty-seconds, so three
    // levels give 32 and a total bias of 0.75 gives 24.
    EXPECT_EQ(o0.mMaxLod, 2u * 16); // NoMipMapLevels - 1
    EXPECT_EQ(o0.mLodBias, 24);     // (0.5 + 0.25) × 32
    EXPECT_EQ(o0.mMinFilter, u32{GX_LIN_MIP_LIN});
    const GXTexObj& o1 = Scene::LastTexObj[1];
    EXPECT_TRUE(o1.mbColourIndexed);
    // The palette slot follows the stage number, so stage 1 loads slot 1.
    EXPECT_EQ(o1.mTlut, 1u);
    EXPECT_EQ(o1.mMinFilter, u32{GX_LIN_MIP_NEAR}); // palettized: nearest between levels
    // The object stores the table's address without the console memory base, which is added back
    // before the comparison.
    EXPECT_EQ(Scene::LastTlutObj[1].mTable + kOSConsoleMemBase, OSHostToConsole(third));
    EXPECT_EQ(Scene::LastTlutObj[1].mFormat, u32{GX_TL_IA8});
    EXPECT_EQ(Scene::LastTlutObj[1].mEntries, 32u);
    // A 32-bit palette: two intensity-alpha tables in slots 2 and 3, two objects.
    const EngineTextureMipMap* p = EngineTextureManager::FromHandle(wide)->GetPalette(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Scene::LastTlutObj[2].mFormat, u32{GX_TL_IA8});
    EXPECT_EQ(Scene::LastTlutObj[3].mFormat, u32{GX_TL_IA8});
    // A palette entry on the chip is 16 bits, so each 32-bit colour is split over two tables. 256
    // entries of two bytes put the second table 512 bytes after the first.
    EXPECT_EQ(Scene::LastTlutObj[3].mTable - Scene::LastTlutObj[2].mTable, 512u);
    EXPECT_EQ(Scene::LastTexObj[2].mTlut, 2u);
    EXPECT_EQ(Scene::LastTexObj[3].mTlut, 3u);
}

TEST_F(SceneTexture, AStageWithoutTextureEndsTheLoop)
{
    u8* texels = Texels(64);
    const long a = Keep(
        EngineTextureManager::Register_Texture("loop_a", 8, 8, texels, nullptr, 1, 0, TEXFLAG_IN_PLACE, 1));
    // A marker no texture here could produce; it survives only if the loop never builds an object
    // for this map.
    Scene::LastTexObj[1].mWidth = 777;
    const EngineMaterialTextureDescriptor list[3] = {
        Stage(a), Stage(EngineTextureManager::INVALID_TEXTURE_HANDLE), Stage(a)};
    {
        GXRecord::ImmediateFifo fifo;
        Scene::ProcessTextureState(7, list, 1);
    }
    // quirk: stage 2 keeps what it had.
    EXPECT_EQ(Scene::LastTexObj[1].mWidth, 777u);
    EXPECT_EQ(SceneShadows::GetSingleton()->LastMaterial_ShaderType, 0u);
    // The same stages again send nothing the stage without texture holds.
    const size_t colours = m_Rec.BP(GXBP::kTevColour + 2).size();
    const size_t alphas = m_Rec.BP(GXBP::kTevAlpha + 2).size();
    // Without at least one earlier write, the equal counts below would prove nothing.
    ASSERT_GT(colours, 0u);
    {
        GXRecord::ImmediateFifo fifo;
        Scene::ProcessTextureState(7, list, 1);
    }
    EXPECT_EQ(m_Rec.BP(GXBP::kTevColour + 2).size(), colours);
    EXPECT_EQ(m_Rec.BP(GXBP::kTevAlpha + 2).size(), alphas);
}

TEST_F(SceneTexture, AMapIsLoadedOnlyWhenItsObjectChanges)
{
    u8* texels = Texels(16 * 16 * 4);
    u8* other = Texels(16 * 16 * 4);
    const long a = Keep(
        EngineTextureManager::Register_Texture("once_a", 16, 16, texels, nullptr, 6, 0, TEXFLAG_IN_PLACE, 1));
    const long b = Keep(
        EngineTextureManager::Register_Texture("once_b", 16, 16, other, nullptr, 6, 0, TEXFLAG_IN_PLACE, 1));
    const EngineMaterialTextureDescriptor sa[2] = {Stage(a), Stage(b)};
    const EngineMaterialTextureDescriptor sb[2] = {Stage(b), Stage(b)};
    const EngineMaterialTextureDescriptor filtered[2] = {Stage(a, 1), Stage(b)};
    // Loading a map writes its image address register once, so the number of writes to that
    // register is the number of loads.
    const u8 image0 = GXBP::kTexMap + GXBP::kTexImage3;
    const u8 image1 = GXBP::kTexMap + 8 + GXBP::kTexImage3;
    struct Step
    {
        const EngineMaterialTextureDescriptor* stages;
        // Drops what is known of the chip's state before the step, so even an unchanged object
        // must be loaded again.
        bool forget;
        u32 loads0, loads1; // map 0's and map 1's loads after the step
    };
    // Each map alone: a load only when its object differs from the one it
    // holds (texture or filter), or when what it holds is not known.
    const Step steps[] = {{sa, false, 1, 1},     {sa, false, 1, 1},       {sb, false, 2, 1},
                          {sa, false, 3, 1},     {filtered, false, 4, 1}, {filtered, false, 4, 1},
                          {filtered, true, 5, 2}};
    // Whatever earlier tests left in the maps is forgotten, so the first step has to load both.
    SceneShadow::Invalidate();
    m_Rec.Clear();
    // Map 1 holds b throughout and loads again only when the state is forgotten. Map 0 goes from a
    // to b and back for loads 2 and 3, changes only its filter for load 4, stays put on the
    // repeat, and loads a fifth time after the forget.
    for (const Step& step : steps)
    {
        if (step.forget)
        {
            SceneShadow::ForgetDirectState();
        }
        {
            GXRecord::ImmediateFifo fifo;
            Scene::ProcessTextureState(3, step.stages, 1);
        }
        EXPECT_EQ(m_Rec.BP(image0).size(), step.loads0) << &step - steps;
        EXPECT_EQ(m_Rec.BP(image1).size(), step.loads1) << &step - steps;
    }
    // A new main list starts from what is not known.
    SceneShadow::Invalidate();
    {
        GXRecord::ImmediateFifo fifo;
        Scene::ProcessTextureState(3, filtered, 1);
    }
    // The stages are those of the last step, yet both maps load once more because Invalidate
    // discarded what they held.
    EXPECT_EQ(m_Rec.BP(image0).size(), 6u);
    EXPECT_EQ(m_Rec.BP(image1).size(), 3u);
}

TEST_F(SceneTexture, ConstantColoursAndTheAlphaTestAreSentOnlyWhenTheyChange)
{
    SceneShadow::Invalidate();
    m_Rec.Clear();
    // Each constant colour takes two registers, so constant n starts at 2n: offset 4 for constant
    // 2 and offset 2 for constant 1. Only the first of the pair, with red and alpha, is counted.
    const u8 k2 = GXBP::kKonstRA + 4;
    const u8 k1 = GXBP::kKonstRA + 2;
    struct Step
    {
        const char* what;
        GXTevKColorID id;
        GXColor colour;
        u8 ref;
        // force sends the values even when they are unchanged, and forget clears what is
        // remembered before the step.
        bool force, forget;
        u32 k2s, k1s, compares; // writes so far
    };
    // The counts are running totals. The same colour sent to another constant is still written, as
    // each constant is compared with its own last value. The changed channel is alpha, which lies
    // in the register being counted, and the reference moves from 10 to 11 with it.
    const Step steps[] = {
        {"first", GX_KCOLOR2, {1, 2, 3, 4}, 10, false, false, 1, 0, 1},
        {"again", GX_KCOLOR2, {1, 2, 3, 4}, 10, false, false, 1, 0, 1},
        {"another constant holds its own", GX_KCOLOR1, {1, 2, 3, 4}, 10, false, false, 1, 1, 1},
        {"a channel changes", GX_KCOLOR2, {1, 2, 3, 5}, 11, false, false, 2, 1, 2},
        {"forced", GX_KCOLOR2, {1, 2, 3, 5}, 11, true, false, 3, 1, 3},
        {"forgotten", GX_KCOLOR2, {1, 2, 3, 5}, 11, false, true, 4, 1, 4},
    };
    for (const Step& step : steps)
    {
        if (step.forget)
        {
            SceneShadow::ForgetDirectState();
        }
        {
            GXRecord::ImmediateFifo fifo;
            SceneShadow::SetKColour(step.id, step.colour, step.force);
            SceneShadow::SetAlphaCompare(GX_GEQUAL, step.ref, GX_AOP_AND, GX_LEQUAL, 255, step.force);
        }
        EXPECT_EQ(m_Rec.BP(k2).size(), step.k2s) << step.what;
        EXPECT_EQ(m_Rec.BP(k1).size(), step.k1s) << step.what;
        EXPECT_EQ(m_Rec.BP(GXBP::kAlphaCompare).size(), step.compares) << step.what;
    }
}

} // namespace

namespace
{

// A 16 × 16 frame of three planes, tiled as the movie upload writes them.
struct YuvFrame
{
    // The chroma planes are half as wide and half as high, so one u and one v serve a block of 2 ×
    // 2 pixels.
    u8 y[16 * 16], u[8 * 8], v[8 * 8];

    // The remainders keep every value inside a byte: y between 16 and 235, u between 40 and 219, v
    // between 31 and 200. Neighbouring texels differ, so a misplaced tile or swapped plane changes
    // the picture.
    YuvFrame()
    {
        for (u32 i = 0; i < 256; ++i)
            y[i] = static_cast<u8>(16 + (i * 7) % 220);
        for (u32 i = 0; i < 64; ++i)
        {
            u[i] = static_cast<u8>(40 + (i * 11) % 180);
            v[i] = static_cast<u8>(200 - (i * 13) % 170);
        }
    }
    // Converts one pixel in floating point and packs it as red, green and blue from the top byte
    // down, with the low byte zero. At (0, 0) y is 16, u is -88 and v is 72: red is 116.9, rounded
    // to 117, while green at -5.1 and blue at -139.9 are clamped to 0, giving 0x75000000.
    u32 Expected(u32 x, u32 yy) const
    {
        const double Y = y[yy * 16 + x], U = u[(yy / 2) * 8 + x / 2] - 128.0,
                     V = v[(yy / 2) * 8 + x / 2] - 128.0;
        auto c = [](double s) { return static_cast<u32>(std::lround(std::clamp(s, 0.0, 255.0))); };
        return c(Y + 1.402 * V) << 24 | c(Y - 0.344 * U - 0.714 * V) << 16 | c(Y + 1.772 * U) << 8;
    }
};

TEST_F(SceneTexture, AVideoFrameDrawsAsColourThroughTheFiveStages)
{
    static const YuvFrame frame;
    // The planes lie back to back in one block: y at 0, u at 256 and v at 320, 384 bytes in all.
    // The texture is given only the start of the block.
    u8* memory = Texels(256 + 64 + 64);
    GC_swizzle8(frame.y, 16, 16, 16, memory);
    GC_swizzle8(frame.u, 8, 8, 8, memory + 256);
    GC_swizzle8(frame.v, 8, 8, 8, memory + 256 + 64);
    const long tex = Keep(EngineTextureManager::Register_Texture("yuv_frame", 16, 16, memory, nullptr, 15, 0,
                                                                 TEXFLAG_IN_PLACE, 1));
    // The texture must read this very block, or the plane offsets laid out above would not be what
    // is drawn.
    ASSERT_EQ(EngineTextureManager::FromHandle(tex)->Texels(), memory);
    const EngineMaterialTextureDescriptor list[1] = {Stage(tex, 0, 0, true, true)};
    TextureDraw::Quad(1, list, 16, 16);
    u32 worst = 0;
    for (u32 y = 0; y < 16; ++y)
        for (u32 x = 0; x < 16; ++x)
        {
            const u32 got = GXHostPeekColour(x, y), want = frame.Expected(x, y);
            // Shifts 8, 16 and 24 visit blue, green and red; the low byte is left out of the
            // comparison.
            for (u32 sh = 8; sh < 32; sh += 8)
            {
                const u32 d = static_cast<u32>(
                    std::abs(static_cast<int>((got >> sh) & 255) - static_cast<int>((want >> sh) & 255)));
                worst = std::max(worst, d);
                // The combiner works in integers with limited precision, so each channel may be up
                // to 3 off the floating-point result.
                ASSERT_LE(d, 3u) << x << "," << y << " got " << std::hex << got << " want " << want;
            }
        }
    EXPECT_LE(worst, 3u);
    EXPECT_EQ(SceneShadows::GetSingleton()->LastPrim_Type, 0);
}

// A 4-bit 8 × 8 texture (one tiled block, so its rows are in order) over 16
// RGB565 entries: entry i is red, green and blue by its bits 0 to 2, the upper
// eight the complements of the lower, so a table read from 16 bytes early
// shows other colours.
u16 Entry(u32 i)
{
    // Entry 3 has bits 0 and 1 set and gives red plus green, 0xFFE0. Entry 11 has the same low
    // bits but is complemented to 0x001F, plain blue. Eight entries are 16 bytes, so a table read
    // that much too early swaps such pairs.
    const u16 c = static_cast<u16>((i & 1 ? 0xF800 : 0) | (i & 2 ? 0x07E0 : 0) | (i & 4 ? 0x001F : 0));
    return i < 8 ? c : static_cast<u16>(~c);
}

u32 Rgb565(u16 e)
{
    // Widens each channel to eight bits by repeating its top bits at the bottom, so 31 becomes 255
    // and 16 becomes 128 + 4 = 132.
    const u32 r = e >> 11, g = (e >> 5) & 63, b = e & 31;
    return (r << 3 | r >> 2) << 24 | (g << 2 | g >> 4) << 16 | (b << 3 | b >> 2) << 8;
}

// Palette and texels where the processor cannot read them (off a 32-byte
// boundary, or outside console memory) are drawn from aligned copies the
// texture owns: the picture shows the texture's own entries.
TEST_F(SceneTexture, APaletteOrTexelsOffABoundaryDrawFromTheTexturesOwnCopies)
{
    struct Case
    {
        const char* what;
        // Bytes added to a 32-byte boundary; 16 puts the data halfway between two boundaries.
        u32 paletteLead, texelLead;
        bool hostMemory;
    };
    const Case cases[] = {
        {"on boundaries", 0, 0, false},
        {"palette 16 bytes off a boundary", 16, 0, false},
        {"texels 16 bytes off a boundary", 0, 16, false},
        {"both outside console memory", 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Host memory: the program's statics (operator new gives console memory).
        static u8 s_Host[256];
        u8* block = c.hostMemory ? s_Host : Texels(256, 0);
        // The 16 bytes before each sit on the boundary below: a decoy.
        u8* base = block + (c.hostMemory ? 32 - reinterpret_cast<std::uintptr_t>(block) % 32 + 32 : 32);
        // base is on a 32-byte boundary with at least 32 bytes before it. For host memory at 8
        // past a boundary the sum adds 24 + 32 = 56 and lands on 64. The data ends at most 160
        // bytes into the block, inside its 256.
        u8* clut = base + c.paletteLead;
        u8* texels = base + 64 + c.texelLead;
        std::memset(clut - 16, 0x5A, 16);
        // The palette ends at base + 48 at the latest, which is where this decoy begins when the
        // texels have no lead, so neither overwrites the other.
        std::memset(texels - 16, 0xA5, 16);
        for (u32 i = 0; i < 16; ++i)
            Bytes::StoreBE16(clut + i * 2, Entry(i));
        // Two texels share a byte with the left one in the high half: 0x01, 0x23 and so on to
        // 0xEF, then again from 0x01. Pixel (x, y) therefore uses entry (y × 8 + x) modulo 16.
        for (u32 i = 0; i < 32; ++i)
            texels[i] = static_cast<u8>(((i * 2) % 16) << 4 | (i * 2 + 1) % 16);
        // Not passed to Keep, because each pass of the loop unregisters its own texture.
        long tex =
            EngineTextureManager::Register_Texture(c.what, 8, 8, texels, clut, 8, 4, TEXFLAG_IN_PLACE, 1);
        const EngineTexture* t = EngineTextureManager::FromHandle(tex);
        ASSERT_NE(t, nullptr);
        const bool texelsInPlace = !c.hostMemory && c.texelLead == 0;
        const bool paletteInPlace = !c.hostMemory && c.paletteLead == 0;
        // Checked both ways: aligned console memory must be used directly, and anything else must
        // have been replaced by a copy.
        EXPECT_EQ(t->Texels() == texels, texelsInPlace);
        EXPECT_EQ(t->GetPalette(0)->Texels() == clut, paletteInPlace);

        const EngineMaterialTextureDescriptor list[1] = {Stage(tex, 0, 0, true, true)};
        TextureDraw::Quad(1, list, 8, 8, true);
        const GXTlutObj& tlut = Scene::LastTlutObj[0];
        const GXTexObj& obj = Scene::LastTexObj[0];
        EXPECT_EQ(tlut.mTable % 32, 0u);
        EXPECT_EQ(obj.mImage % 32, 0u);
        // 32 bytes are the whole of either one: 16 entries of two bytes, or 64 texels of four
        // bits. The bytes must match the source whether or not a copy was made.
        EXPECT_EQ(std::memcmp(OSConsoleToHost(tlut.mTable + kOSConsoleMemBase), clut, 32), 0);
        EXPECT_EQ(std::memcmp(OSConsoleToHost(obj.mImage + kOSConsoleMemBase), texels, 32), 0);
        u32 wrong = 0;
        // Mismatches are counted rather than asserted one by one, so a failure reports how much of
        // the picture is wrong. The mask drops the low byte, which Rgb565 leaves at zero.
        for (u32 y = 0; y < 8; ++y)
            for (u32 x = 0; x < 8; ++x)
                wrong += (GXHostPeekColour(x, y) & 0xFFFFFF00u) != Rgb565(Entry((y * 8 + x) % 16));
        EXPECT_EQ(wrong, 0u) << "pixels not of the texture's own entries";
        // The copies go with the texture.
        EXPECT_TRUE(EngineTextureManager::UnRegister_Texture(tex));
        // Collecting inside the loop ends one case's texture before the next case registers its
        // own.
        EngineTextureManager::GarbageCollect();
    }
}

} // namespace
