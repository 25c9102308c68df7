// The light, light-modulator and fog-map plugins on bare owners: the lights
// they place by kind, colour, light set and local mask, a full light table,
// live changes; light-modulation maps (the TGA layouts taken and refused, the
// modulator following its owner and leaving with its map); the fog maps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "HybridTestSupport.h"
#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "hybrids/PluginLight.h"
#include "renderframework/Visibility/VisibilityLevel.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskFileIdentifier.h"
#include "tools/writers/ZdfrWriter.h"

namespace
{

// Only the z axis and the translation are replaced; the other axes stay those of the identity. The
// frame is thus not always a rotation: with z as (1, 0, 0) it has two equal axes. That is enough
// for tests that look at z and position only.
cMatrix Frame(const cVector& at, const cVector& z)
{
    cMatrix m;
    m.BuildIdentity();
    m.za = z;
    m.wa = cVector(at.x, at.y, at.z, 1.0f);
    return m;
}

// Yields a seed with the defaults of the Init function, so a test sets just the fields it is
// about. Init takes the seed's base part, hence the &seed.mBase here and throughout.
cPluginSeedLight LightSeed()
{
    cPluginSeedLight seed{};
    HybridPluginSeedLight_Init(&seed.mBase);
    return seed;
}

// The plugin is driven by hand on a bare owner, while the lights it makes live in the cLights
// singleton. That table is shared between tests, so each one starts by resetting it and ends by
// giving its light back.
class Lights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void)cLights::GetSingleton()->PreInit(nullptr);
        cLights::ClearChanged();
        // The z axis has length 2 on purpose: a light direction of length 1 then proves that the
        // plugin normalises it.
        m_Owner.mPosition = Frame(cVector(1, 2, 3), cVector(0, 0, 2));
        m_Plugin.mpHybrid = &m_Owner;
    }
    // Runs also after tests that have called DeInit themselves, so a second DeInit must do
    // nothing. The handle, set back to kNone by the first, tells the plugin so.
    void TearDown() override { m_Plugin.DeInit(); }

    // Starts the plugin and returns its entry in the light table itself, not a copy, so later
    // Tweak calls show through the reference. It must not be used after DeInit. The seed copy dies
    // with this call, so the plugin has to keep its own values for later changes.
    const cLight& Placed(const cPluginSeedLight& seed)
    {
        cPluginSeedLight copy = seed;
        m_Plugin.Init(&copy.mBase);
        EXPECT_NE(m_Plugin.mLightHandle, cLight::kNone);
        return *cLights::GetSingleton()->world_lights.GetLight(m_Plugin.mLightHandle);
    }

    Hybrid m_Owner;
    cPluginLight m_Plugin;
};

TEST_F(Lights, EachKindPlacesItsLightFromTheSeedAndTheOwner)
{
    struct Case
    {
        u32 kind;
        u32 rimAsKey;
        cLight::Type type;
        cVector direction; // as the light has it
    };
    // Directions point against the owner's z axis at unit length: (0, 0, 2) gives (0, 0, -1).
    // Ambient and point lights have none; their zero vectors here are placeholders that the loop
    // does not compare.
    const Case cases[] = {
        {1, 0, cLight::eAMBIENT, cVector(0, 0, 0, 0)},
        {2, 0, cLight::eDIRECTIONAL, cVector(0, 0, -1, 0)},
        {3, 0, cLight::ePOINT, cVector(0, 0, 0, 0)},
        {4, 0, cLight::eRIM, cVector(0, 0, 0, 0)}, // without "RimAsKey": no key direction
        {4, 1, cLight::eRIM, cVector(0, 0, -1, 0)},
    };
    for (const Case& c : cases)
    {
        // Kind and switch are packed into one number for the failure message: 41 is kind 4 with
        // the rim light as key.
        SCOPED_TRACE(c.kind * 10 + c.rimAsKey);
        cPluginSeedLight seed = LightSeed();
        seed.mType = c.kind;
        seed.mRimAsKey = c.rimAsKey;
        seed.mFallOffStart = 50.0f;
        seed.mModulation = 0.25f;
        seed.mShadowCast = 1;
        seed.mShadowLevel = 0.75f;
        // Cleared in each round, since the flag would otherwise still be set from the round before
        // and prove nothing.
        cLights::ClearChanged();
        const cLight& light = Placed(seed);
        EXPECT_TRUE(cLights::has_changed);
        EXPECT_EQ(light.type, c.type);
        EXPECT_EQ(light.modulation, 0.25f);
        EXPECT_EQ(light.flags, cLight::kFlagShadow | cLight::kFlagModulated);
        if (c.type == cLight::eAMBIENT)
            EXPECT_EQ(light.colour.w, 1.0f);
        else
            EXPECT_EQ(light.shadow_level, 0.75f);
        if (c.type != cLight::eAMBIENT && c.type != cLight::ePOINT)
        {
            EXPECT_EQ(light.direction.x, c.direction.x);
            EXPECT_EQ(light.direction.z, c.direction.z);
        }
        if (c.type == cLight::eDIRECTIONAL || c.type == cLight::ePOINT)
        {
            // The fall-off starts at 50 per cent of the radius of 100.
            EXPECT_EQ(light.position.y, 2.0f);
            EXPECT_EQ(light.size, 100.0f);
            EXPECT_EQ(light.falloff_start, 50.0f);
        }
        if (c.type == cLight::eRIM)
        {
            EXPECT_EQ(light.horiz_offset, 45.0f);
            EXPECT_EQ(light.vert_offset, 45.0f);
        }
        // Each round gives its light back before the next Init overwrites the handle; otherwise
        // the entry would stay taken with nobody holding it.
        m_Plugin.DeInit();
    }
}

TEST_F(Lights, KindsOutsideOneToFourSwitchTheLightOffAndKeepItsEntry)
{
    // 0 and 5 are the nearest values on either side of the valid kinds.
    for (u32 kind : {0u, 5u})
    {
        cPluginSeedLight seed = LightSeed();
        seed.mType = kind;
        EXPECT_EQ(Placed(seed).type, cLight::eNONE);
        // The light is off but its entry still counts as taken, so the handle stays good. Only
        // DeInit frees the entry.
        EXPECT_EQ(cLights::GetSingleton()->world_lights.lights, 1u);
        m_Plugin.DeInit();
        EXPECT_EQ(cLights::GetSingleton()->world_lights.lights, 0u);
        EXPECT_EQ(m_Plugin.mLightHandle, cLight::kNone);
    }
}

TEST_F(Lights, TheColourIsTheSeedColourTimesIntensityInEightBitChannelsOver128)
{
    struct Case
    {
        u32 colour;
        f32 intensity;
        f32 red, green, blue;
    };
    // Each channel is byte x 127.5 / 255 x intensity, cut to a whole number, held at 255 and then
    // divided by 128. A full byte at intensity 2 gives just 255; at 0.5 it gives 63.75, cut to 63;
    // at 3 it would give 382.5 and is held at 255.
    const Case cases[] = {
        {0xFFFFFFFFu, 2.0f, 255 / 128.0f, 255 / 128.0f, 255 / 128.0f},
        // Red from the most significant byte; 0x80 x 127.5 / 255 x 2 = 128.
        {0x80004000u, 2.0f, 1.0f, 0.0f, 64 / 128.0f},
        // fixed: a brighter light is held at full, not wrapped to 126 (0.98).
        {0xFFFFFFFFu, 3.0f, 255 / 128.0f, 255 / 128.0f, 255 / 128.0f},
        {0xFF000000u, 0.5f, 63 / 128.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        cPluginSeedLight seed = LightSeed();
        seed.mColour = c.colour;
        seed.mIntensity = c.intensity;
        const cLight& light = Placed(seed);
        EXPECT_FLOAT_EQ(light.colour.x, c.red);
        EXPECT_FLOAT_EQ(light.colour.y, c.green);
        EXPECT_FLOAT_EQ(light.colour.z, c.blue);
        // The lowest byte of the seed colour has no effect here: w is 0 for 0xFFFFFFFF as well as
        // for 0xFF000000.
        EXPECT_EQ(light.colour.w, 0.0f);
        m_Plugin.DeInit();
    }
}

TEST_F(Lights, LightSetBitsFollowTheFourSwitchesAlsoWhenChangedLive)
{
    cPluginSeedLight seed = LightSeed();
    seed.mLSGlobal = 0;
    seed.mLSPeople = 1;
    // A switch counts as on when it is nonzero, so 7 must set the single prop bit and not leak its
    // other bits into the set.
    seed.mLSProp = 7;
    const cLight& light = Placed(seed);
    EXPECT_EQ(light.lightset, cLight::LIGHTSET_PEOPLE | cLight::LIGHTSET_PROP);
    const u32 on = 1, off = 0;
    // Codes 6, 7 and 8 are the global, people and creature switches. The prop bit, set from the
    // seed and not touched here, has to survive all three changes.
    m_Plugin.Tweak(6, &on);
    m_Plugin.Tweak(7, &off);
    m_Plugin.Tweak(8, &on);
    EXPECT_EQ(light.lightset, cLight::LIGHTSET_GLOBAL | cLight::LIGHTSET_CREATURE | cLight::LIGHTSET_PROP);
}

TEST_F(Lights, ALiveChangeTakesTheOwnersPlacementAgainWhateverItsCode)
{
    cPluginSeedLight seed = LightSeed();
    seed.mType = 3;
    const cLight& light = Placed(seed);
    m_Owner.mPosition = Frame(cVector(7, 8, 9), cVector(1, 0, 0));
    const u32 unused = 0;
    // Code 99 matches no field, yet the call still places the light anew, which is how the owner's
    // move from x = 1 to x = 7 reaches it.
    m_Plugin.Tweak(99, &unused);
    EXPECT_EQ(light.position.x, 7.0f);
    const f32 radius = 20.0f;
    m_Plugin.Tweak(4, &radius);
    EXPECT_EQ(light.size, 20.0f);
    // Green is the second byte from the top. That it comes out at the full 255 / 128 also shows a
    // default intensity of at least 2, as a full byte needs that much.
    const u32 colour = 0x00FF0000u;
    m_Plugin.Tweak(13, &colour);
    EXPECT_FLOAT_EQ(light.colour.x, 0.0f);
    EXPECT_FLOAT_EQ(light.colour.y, 255 / 128.0f);
    const u32 directional = 2;
    // The kind changes on the same entry, so the reference stays good. The direction comes from
    // the owner's new z axis: (1, 0, 0) turned round gives x = -1.
    m_Plugin.Tweak(0, &directional);
    EXPECT_EQ(light.type, cLight::eDIRECTIONAL);
    EXPECT_EQ(light.direction.x, -1.0f);
}

TEST_F(Lights, AFullTableLeavesThePluginWithoutALightAndEveryUpdateDoesNothing)
{
    cLightSettings& table = cLights::GetSingleton()->world_lights;
    // Takes entries until none is left. The handles are dropped, so these lights cannot be given
    // back one by one; the PreInit call at the end resets the table instead.
    while (table.CreateLight() != cLight::kNone)
    {
    }
    cPluginSeedLight seed = LightSeed();
    // Init is called directly because Placed expects a valid handle and would fail here.
    m_Plugin.Init(&seed.mBase);
    EXPECT_EQ(m_Plugin.mLightHandle, cLight::kNone);
    const u32 point = 3;
    m_Plugin.Tweak(0, &point);
    // With no light of its own the plugin must release nothing; the count below would fall by one
    // if DeInit freed some entry for kNone.
    m_Plugin.DeInit();
    EXPECT_EQ(table.lights, cLightSettings::kLights) << "no other light was given up";
    (void)cLights::GetSingleton()->PreInit(nullptr);
}

// A level of three 10-unit rooms along x (cells 0, 1, 2), current while it lives.
struct LoadedLevel
{
    LoadedLevel()
    {
        ZdfrWriter::Level description;
        EXPECT_TRUE(ZdfrWriter::Demo("world1", description));
        bytes = ZdfrWriter::Write(description);
        size = static_cast<u32>(bytes.size());
        // The level is loaded from this block, not from the vector, and the block must outlast it.
        // The destructor therefore clears the current level first and frees the block after.
        block = static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(size, "test level", 0, 32, 0));
        std::memcpy(block, bytes.data(), size);
        // The reason for a refusal is not passed on, so a test has to check IsLevelLoaded before
        // it relies on the rooms.
        Visibility::LevelRefusal refusal;
        Visibility::VisibilityModule::SetLevel(Visibility::Level::Load(block, size, &refusal));
    }
    ~LoadedLevel()
    {
        Visibility::VisibilityModule::SetLevel(nullptr);
        KESTRA::GlobalAllocator::GetSingleton().Free(block, size);
    }
    // A copy would free the same block a second time in its destructor, so copying is ruled out.
    LoadedLevel(const LoadedLevel&) = delete;
    LoadedLevel& operator=(const LoadedLevel&) = delete;

    std::vector<u8> bytes;
    u8* block = nullptr;
    u32 size = 0;
};

// Adds up the set bits of all mask words, one bit for each cell. __builtin_popcount is a GCC and
// Clang builtin that counts the bits of one unsigned int.
u32 CellCount(const Visibility::CellMask& mask)
{
    u32 n = 0;
    for (u32 word : mask.mBits)
        n += static_cast<u32>(__builtin_popcount(word));
    return n;
}

TEST_F(Lights, TheLocalMaskTakesTheCellsOfTheRadiusOnlyWithLocalTwo)
{
    LoadedLevel level;
    ASSERT_TRUE(Visibility::VisibilityModule::IsLevelLoaded());
    m_Owner.mPosition = Frame(cVector(5, 1, 0), cVector(0, 0, 1));
    struct Case
    {
        u32 local;
        u32 cells;
    };
    // The owner stands at x = 5. Local 0 marks no cell and 1 marks a single one; with 2 the
    // default radius of 100 reaches across all 30 units of rooms, so three cells are marked.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 3}})
    {
        SCOPED_TRACE(c.local);
        cPluginSeedLight seed = LightSeed();
        seed.mType = 3;
        seed.mLocalLight = c.local;
        const cLight& light = Placed(seed);
        EXPECT_EQ(light.localmask_type, static_cast<cLight::LocalMaskType>(c.local));
        EXPECT_EQ(CellCount(light.localmask), c.cells);
        m_Plugin.DeInit();
    }
}

// ---- light-modulation maps -------------------------------------------------------------

// An uncompressed 32-bit TGA of width x height whose texel (x, row) in storage
// order has blue byte 16 * row + x.
std::vector<u8> Tga(u16 width, u16 height, bool topDown)
{
    // 18 bytes of header, then 4 bytes for each texel. Widening width first makes the whole
    // product a size_t. The zero fill already states no identifier and no colour map.
    std::vector<u8> image(18 + std::size_t{width} * height * 4, 0);
    image[2] = 2;
    Bytes::StoreLE16(&image[12], width);
    Bytes::StoreLE16(&image[14], height);
    image[16] = 32;
    // Bit 0x20 of the descriptor byte says that the first stored row is the top one; the low bits,
    // 8, give the number of alpha bits.
    image[17] = topDown ? 0x28 : 0x08;
    for (u32 row = 0; row < height; ++row)
        for (u32 x = 0; x < width; ++x)
            image[18 + (row * width + x) * 4] = static_cast<u8>(16 * row + x);
    return image;
}

TEST(LightModulationMaps, BottomUpImagesAreReadFromTheirLastRowWithANegativePitch)
{
    LightModulationMapLayout layout;
    const std::vector<u8> up = Tga(3, 2, false);
    // The check returns null when it accepts the image and fills the layout; anything else is a
    // refusal.
    ASSERT_EQ(CheckLightModulationMap(up, layout), nullptr);
    EXPECT_EQ(layout.width, 3);
    EXPECT_EQ(layout.height, 2);
    // A row of 3 texels takes 12 bytes. The top row is stored last, at 18 + 12 = 30, and a pitch
    // of -12 steps back from it towards the start of the file, so readers can go from top to
    // bottom in both layouts.
    EXPECT_EQ(layout.pitch, -12);
    EXPECT_EQ(layout.start, 18u + 12u);
    const std::vector<u8> down = Tga(3, 2, true);
    ASSERT_EQ(CheckLightModulationMap(down, layout), nullptr);
    EXPECT_EQ(layout.pitch, 12);
    EXPECT_EQ(layout.start, 18u);
}

TEST(LightModulationMaps, AnythingButAWholeUncompressed32BitTgaIsRefused)
{
    struct Case
    {
        u32 at;
        u8 value;
    };
    // Identifier length, colour-map type, image type, bits a pixel.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 10}, Case{16, 24}})
    {
        // Each case starts from an image that would be accepted and spoils a single header byte,
        // so a refusal can only come from that byte. Image type 10, for one, is the run-length
        // coded form.
        std::vector<u8> image = Tga(2, 2, true);
        image[c.at] = c.value;
        LightModulationMapLayout layout;
        EXPECT_NE(CheckLightModulationMap(image, layout), nullptr) << c.at;
    }
    // A 2 x 2 image needs 18 + 16 = 34 bytes; one byte less must be refused, or the last texel
    // would be read past the end.
    std::vector<u8> cut = Tga(2, 2, true);
    cut.pop_back();
    LightModulationMapLayout layout;
    EXPECT_NE(CheckLightModulationMap(cut, layout), nullptr);
    // 17 bytes do not even hold the header, so the length has to be checked before any header
    // field is read.
    EXPECT_NE(CheckLightModulationMap(std::span<const u8>(cut.data(), 17), layout), nullptr);
    // A huge size claimed in a short image.
    std::vector<u8> huge = Tga(1, 1, false);
    // The header now claims 65535 x 65535 x 4 bytes, about 17 thousand million and more than 32
    // bits can hold, in an image of 22 bytes.
    Bytes::StoreLE16(&huge[12], 0xFFFF);
    Bytes::StoreLE16(&huge[14], 0xFFFF);
    EXPECT_NE(CheckLightModulationMap(huge, layout), nullptr);
}

// Maps through the asset manager, with the "LightModulationMap" handler.
class Modulators : public HybridTest::Hybrids
{
protected:
    void SetUp() override
    {
        Hybrids::SetUp();
        (void)cLights::GetSingleton()->PreInit(nullptr);
        gPloskAssetList.Init();
        m_Owner.mPosition = Frame(cVector(4, 0, 6), cVector(0, 0, 1));
        m_Plugin.mpHybrid = &m_Owner;
        // The identifier joins the hash that Start puts into the seed with the type name that
        // picks the handler. Both must match for a loaded image to reach the plugin.
        m_Id.SetFileName(kMapHash, "LightModulationMap");
    }
    void TearDown() override
    {
        // The plugin lets go of its map and modulator before the base class tears down its own
        // set-up.
        m_Plugin.DeInit();
        Hybrids::TearDown();
    }
    // Only asks for the map by its hash. Nothing needs to be loaded yet: the modulator appears
    // once Load supplies an image under the same hash.
    void Start()
    {
        cPluginSeedLightModulator seed{};
        HybridPluginSeedLightModulator_Init(&seed.mBase);
        seed.mTexture.m_Data[0] = kMapHash;
        m_Plugin.Init(&seed.mBase);
    }
    // The image is used in place and the modulator points into the vector's own storage, so the
    // vector must be neither resized nor destroyed before its unload or the plugin's DeInit.
    bool Load(std::vector<u8>& image)
    {
        return gPloskAssetManager.AssetLoad(image.data(), static_cast<u32>(image.size()), &m_Id);
    }

    static constexpr u32 kMapHash = 0x1234567u;
    Hybrid m_Owner;
    cPluginLightModulator m_Plugin;
    cPloskFileIdentifier m_Id;
};

TEST_F(Modulators, AModulatorLivesFromItsMapsLoadToItsUnloadAndFollowsItsOwner)
{
    EXPECT_EQ(gLightModulationMapHandler.mExtHash, 0x0F924EB0u);
    Start();
    EXPECT_EQ(m_Plugin.mModClient.mpModulator, nullptr);
    std::vector<u8> image = Tga(4, 3, false);
    ASSERT_TRUE(Load(image));
    cLightModulator* modulator = m_Plugin.mModClient.mpModulator;
    ASSERT_NE(modulator, nullptr);
    EXPECT_EQ(modulator->width, 4);
    EXPECT_EQ(modulator->height, 3);
    EXPECT_EQ(modulator->pitch, -16);
    // Rows are 4 x 4 = 16 bytes, so the third and last row starts 2 x 16 = 32 bytes after the
    // 18-byte header.
    EXPECT_EQ(modulator->modmap, image.data() + 18 + 32) << "row 0 is the last one stored";
    // The range is always 0 to 2.
    EXPECT_EQ(modulator->mod_base, 0.0f);
    // With this scale a stored byte of 255 stands for 2 and a byte of 0 for the base of 0.
    EXPECT_FLOAT_EQ(modulator->mod_scale, 2.0f / 255.0f);

    m_Owner.mPosition = Frame(cVector(9, 1, 2), cVector(0, 0, 1));
    // The modulator's frame is refreshed by the plugin's update, so the owner's move is checked
    // only after one; a step of zero is enough.
    m_Plugin.SimUpdate(cTime(0));
    EXPECT_EQ(modulator->origin.x, 9.0f);
    EXPECT_EQ(modulator->basis_v.z, 1.0f);

    // The unload takes the modulator away while the plugin is still running, so the local pointer
    // above must not be used from here on.
    gPloskAssetManager.AssetUnLoad(image.data(), 0, &m_Id);
    EXPECT_EQ(m_Plugin.mModClient.mpModulator, nullptr);
    EXPECT_EQ(cLights::GetSingleton()->GetLightModulatorCount(), 0u);
}

TEST_F(Modulators, ARefusedMapMakesNoModulatorAndDeInitGivesUpALoadedOne)
{
    Start();
    std::vector<u8> bad = Tga(4, 3, false);
    bad[16] = 24;
    // Must be in place before the load, since it is to catch the line written during the refusal.
    HybridTest::TraceLines trace;
    EXPECT_FALSE(Load(bad));
    EXPECT_EQ(trace.Count("not an uncompressed 32-bit TGA"), 1);
    EXPECT_EQ(m_Plugin.mModClient.mpModulator, nullptr);
    gPloskAssetManager.AssetUnLoad(bad.data(), 0, &m_Id);

    // The good image goes in under the same identifier and without another Start, which shows that
    // a refusal leaves the plugin still waiting for its map.
    std::vector<u8> good = Tga(2, 2, true);
    ASSERT_TRUE(Load(good));
    ASSERT_NE(m_Plugin.mModClient.mpModulator, nullptr);
    // This time the plugin goes first and the map after it, so the later unload must cope with a
    // map that nobody uses any more.
    m_Plugin.DeInit();
    EXPECT_EQ(m_Plugin.mModClient.mpModulator, nullptr);
    EXPECT_EQ(cLights::GetSingleton()->GetLightModulatorCount(), 0u);
    gPloskAssetManager.AssetUnLoad(good.data(), 0, &m_Id);
}

TEST_F(Modulators, WhenTheCopyInUseGoesTheModulatorMovesToTheCopyThatStays)
{
    Start();
    std::vector<u8> first = Tga(2, 2, true);
    std::vector<u8> second = Tga(2, 2, true);
    ASSERT_TRUE(Load(first));
    ASSERT_TRUE(Load(second));
    ASSERT_NE(m_Plugin.mModClient.mpModulator, nullptr);
    const u8* inUse = m_Plugin.mModClient.mpModulator->modmap;
    // Which of two copies the plugin uses is not taken for granted. The test finds it from the
    // modulator's texel pointer, 18 bytes into a top-down image, and then unloads just that one.
    std::vector<u8>& going = inUse == first.data() + 18 ? first : second;
    std::vector<u8>& staying = &going == &first ? second : first;
    gPloskAssetManager.AssetUnLoad(going.data(), 0, &m_Id);
    ASSERT_NE(m_Plugin.mModClient.mpModulator, nullptr);
    EXPECT_EQ(m_Plugin.mModClient.mpModulator->modmap, staying.data() + 18);
    // Still a single modulator: it was moved to the other copy, not joined by a second one.
    EXPECT_EQ(cLights::GetSingleton()->GetLightModulatorCount(), 1u);
    m_Plugin.DeInit();
    gPloskAssetManager.AssetUnLoad(staying.data(), 0, &m_Id);
    EXPECT_EQ(cLights::GetSingleton()->GetLightModulatorCount(), 0u);
}

TEST_F(Modulators, WithoutATextureNoMapIsAskedFor)
{
    cPluginSeedLightModulator seed{};
    HybridPluginSeedLightModulator_Init(&seed.mBase);
    m_Plugin.Init(&seed.mBase);
    // The texture is left as the seed's Init sets it, and the plugin must then hold no asset at
    // all rather than wait for one that cannot come.
    EXPECT_EQ(m_Plugin.mModClient.mpAsset, nullptr);
    EXPECT_EQ(seed.mMax, 2.0f);
}

// ---- fog maps --------------------------------------------------------------------------

class FogMapPlugins : public HybridTest::Hybrids
{
protected:
    void SetUp() override
    {
        Hybrids::SetUp();
        ASSERT_EQ(Fog()->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        m_Owner.mPosition = Frame(cVector(3, 4, 5), cVector(0, 0, 1));
        m_Plugin.mpHybrid = &m_Owner;
    }
    void TearDown() override
    {
        // The fog map belongs to the renderer, so the plugin has to return it before PostDeInit
        // closes the renderer down.
        m_Plugin.DeInit();
        (void)Fog()->PostDeInit();
        Hybrids::TearDown();
    }
    static cFogMapRender* Fog() { return cFogMapRender::GetSingleton(); }

    Hybrid m_Owner;
    cPluginFogMap m_Plugin;
};

TEST_F(FogMapPlugins, AFogMapTakesTheSeedAndTheOwnersTranslationAndLeavesAtDeInit)
{
    cPluginSeedFogMap seed{};
    HybridPluginSeedFogMap_Init(&seed.mBase);
    m_Plugin.Init(&seed.mBase);
    FogMapInstance* fog = m_Plugin.mpFogMapInstance;
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->position.y, 4.0f);
    EXPECT_EQ(fog->radius, 100.0f);
    EXPECT_FLOAT_EQ(fog->falloff_start, 0.5f) << "a fraction, not times the radius";
    EXPECT_NEAR(fog->colour.x, 1.0f, 0.01f);
    EXPECT_EQ(fog->projection_type, cFogMapRender::FOGMAP_PROJ_CAMERA_Z_WORLD_Y);
    EXPECT_EQ(fog->z_near, 50.0f);
    EXPECT_EQ(fog->z_far, 100.0f);
    EXPECT_EQ(fog->y_top, 100.0f);
    EXPECT_EQ(Fog()->GetFogMapCount(), 1u);

    // The changes are checked through the pointer taken after Init, so they have to be made in the
    // same instance. The fall-off is given in per cent: 25 becomes 0.25.
    const f32 far = 300.0f, falloff = 25.0f;
    m_Plugin.Tweak(4, &far);
    m_Plugin.Tweak(8, &falloff);
    // Code 0 takes the characters of the name themselves, unlike the number codes, which take the
    // address of a value.
    m_Plugin.Tweak(0, "fog_blue");
    EXPECT_EQ(fog->z_far, 300.0f);
    EXPECT_FLOAT_EQ(fog->falloff_start, 0.25f);
    EXPECT_STREQ(fog->texture_name, "fog_blue");

    m_Plugin.DeInit();
    EXPECT_EQ(m_Plugin.mpFogMapInstance, nullptr);
    EXPECT_EQ(Fog()->GetFogMapCount(), 0u);
}

TEST_F(FogMapPlugins, WithEveryFogMapInUseThePluginIsInert)
{
    // The instances are kept so that they can be given back at the end, before TearDown closes the
    // renderer.
    std::vector<FogMapInstance*> taken;
    while (FogMapInstance* f = Fog()->CreateFogMap())
        taken.push_back(f);
    cPluginSeedFogMap seed{};
    HybridPluginSeedFogMap_Init(&seed.mBase);
    m_Plugin.Init(&seed.mBase);
    EXPECT_EQ(m_Plugin.mpFogMapInstance, nullptr);
    const f32 near = 1.0f;
    // With no instance, both this change and the DeInit after it must do nothing; a full count
    // below shows that no one else's fog map was released.
    m_Plugin.Tweak(3, &near);
    m_Plugin.DeInit();
    EXPECT_EQ(Fog()->GetFogMapCount(), cFogMapRender::kFogMaps);
    for (FogMapInstance* f : taken)
        Fog()->DestroyFogMap(f);
}

} // namespace
