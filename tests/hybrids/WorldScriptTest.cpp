/*
 * The tests drive the script hybrids and the world hybrid through a script host that only records
 * who registered, so registration, first tick, fade-in timing and shutdown can be read back as
 * plain numbers. A world hybrid is made from entity text, and the asset request it leaves behind
 * is inspected. The last test joins both halves: a bundle written in memory is parsed, two
 * navigation meshes are stitched and hit by a ray, the global script runs to its fade-in, and two
 * unload passes take everything out again. The host, the asset list and the navigation visibility
 * are process-wide, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HybridTestSupport.h"
#include "NavTestSupport.h"
#include "hybrids/HybridScript.h"
#include "hybrids/HybridWorld.h"
#include "hybrids/NavigationManager.h"
#include "streaming/PloskAssetManager.h"
#include "streaming/PloskStreamReader.h"
#include "tests/streaming/BundleWriter.h"
#include "tools/writers/NavDataWriter.h"

namespace
{

using namespace HybridTest;

// The script manager as the script hybrids see it: who registered under which id.
struct Scripts
{
    // Indexed directly by script id with no range check, so only ids 0 and 1 fit; a further script
    // id needs a larger array.
    static inline Hybrid* s_Registered[2] = {};
    static inline s32 s_Chapter = 0;
    // Counts registrations separately from the slots, since a second registration under the same
    // id would overwrite the slot unnoticed.
    static inline u32 s_Registrations = 0;
    static void Register(Hybrid* h, s32 id)
    {
        s_Registered[id] = h;
        ++s_Registrations;
    }
    static void Unregister(s32 id) { s_Registered[id] = nullptr; }
    static s32 Chapter() { return s_Chapter; }
    // The initialisers are positional: register, unregister, chapter, in the order ScriptHost
    // declares them.
    static inline const ScriptHost kHost{&Register, &Unregister, &Chapter};
};

// Installs the recording host around each test. s_Chapter is not reset here, so a test that sets
// it restores it itself.
class ScriptHybrids : public Hybrids
{
protected:
    void SetUp() override
    {
        Hybrids::SetUp();
        Scripts::s_Registered[0] = Scripts::s_Registered[1] = nullptr;
        Scripts::s_Registrations = 0;
        SetScriptHost(&Scripts::kHost);
    }
    void TearDown() override
    {
        // The base tears down while the host is still installed, so a script that goes during it
        // can still unregister through the table.
        Hybrids::TearDown();
        SetScriptHost(nullptr);
    }
};

// Counts its callbacks, which lets the test tell a tick that ran PostInit from one that ran
// Update.
class cCountingScript final : public cHybridScriptBase
{
public:
    void PostInit() override { ++mPostInits; }
    void Update(const cTime&) override { ++mUpdates; }
    void Shutdown() override { ++mShutdowns; }
    u32 mPostInits = 0;
    u32 mUpdates = 0;
    u32 mShutdowns = 0;
};

// Two ticks give one PostInit and one Update, so the tick that runs PostInit does not also update.
TEST_F(ScriptHybrids, TheFirstTickPostInitsAndShutdownRunsOnce)
{
    alignas(16) HybridSeed seed{};
    cCountingScript script;
    ASSERT_TRUE(script.Init(&seed));
    EXPECT_EQ(Scripts::s_Registered[0], &script) << "the base's id is NONE";
    EXPECT_EQ(script.mbDontSleep, 1u);
    script.SimUpdate(cTime(0));
    script.SimUpdate(cTime(100));
    EXPECT_EQ(script.mPostInits, 1u);
    EXPECT_EQ(script.mUpdates, 1u);
    // Shutdown has three chances to run here, two switches off and the DeInit, and must take only
    // the first; DeInit still has to clear the registration.
    script.TurnedOff();
    script.TurnedOn();
    script.TurnedOff();
    (void)script.DeInit();
    EXPECT_EQ(script.mShutdowns, 1u) << "off, on again, off and de-initialised";
    EXPECT_EQ(Scripts::s_Registered[0], nullptr);
}

// One update takes at most 0.5 s off the 5 s countdown, whatever the clock did. From 19000 to
// 19100 ms the real 0.1 s is taken, which gives 3.9.
TEST_F(ScriptHybrids, TheGlobalScriptFadesInAfterFiveSecondsOfHalfSecondUpdates)
{
    auto* global = static_cast<cHybridScriptGlobal*>(CreateDefault("HybridScriptGlobal"));
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(Scripts::s_Registered[1], global);
    global->SimUpdate(cTime::FromMs(20000)); // PostInit
    EXPECT_EQ(global->m_TimeTillFadeIn, 5.0f);
    global->SimUpdate(cTime::FromMs(20000));
    EXPECT_EQ(global->m_TimeTillFadeIn, 4.5f) << "the first update counts 0.5 s from time 0";
    global->SimUpdate(cTime::FromMs(19000));
    EXPECT_EQ(global->m_TimeTillFadeIn, 4.0f) << "a backwards clock counts 0.5 s";
    global->SimUpdate(cTime::FromMs(19100));
    EXPECT_FLOAT_EQ(global->m_TimeTillFadeIn, 3.9f);
    u32 updates = 0;
    // The steps run 3.4, 2.9, 2.4, 1.9, 1.4, 0.9, 0.4 and then below 0, which is the eighth. The
    // limit of 20 ends the loop if the fade never comes.
    for (u32 ms = 21000; !global->m_FadedIn && updates < 20; ms += 5000, ++updates)
        global->SimUpdate(cTime::FromMs(ms)); // steps of 5 s count 0.5 s each
    EXPECT_EQ(updates, 8u) << "3.9 s in steps of 0.5 s, to below 0";
    // The eighth update would leave about -0.1; the countdown is held at 0 instead.
    EXPECT_EQ(global->m_TimeTillFadeIn, 0.0f);
    gHybridManager.HybridDestroy(global);
    EXPECT_EQ(Scripts::s_Registered[1], nullptr);
}

TEST_F(ScriptHybrids, TheCurrentChapterComesFromTheScriptHost)
{
    Scripts::s_Chapter = 3;
    EXPECT_EQ(cHybridScriptBase::GetCurrentChapter(), 3);
    // Without a host the chapter reads 0 even though s_Chapter is still 3, so the value is not
    // remembered from the earlier call.
    SetScriptHost(nullptr);
    EXPECT_EQ(cHybridScriptBase::GetCurrentChapter(), 0);
    Scripts::s_Chapter = 0;
}

// The world hybrid's collision mesh asks for nothing; its navigation mesh asks
// for its "NAV_DATA" asset by name hash.
TEST_F(ScriptHybrids, TheWorldHybridRequestsOnlyItsNavigationMesh)
{
    // The asset list is shared by the process; it is started afresh before and after, so requests
    // made here do not meet those of another test.
    gPloskAssetList.Init();
    const std::vector<u8> text = FromText(R"(type HybridWorld
name World01
attribute LoadingScreenDisable word 1
plugin PluginNavigationMesh 0
attribute "Navigation Mesh" words 0x1234 0 0 0
)");
    Image image(text);
    ASSERT_EQ(image.Create(), 1u);
    // The cast is unchecked and relies on the text above naming the type HybridWorld.
    auto* world = static_cast<cHybridWorld*>(gHybridManager.GetpHybridFromEntityName("World01", 0));
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(world->mDisableLoadingScreenInMyZone);
    EXPECT_EQ(world->mCollision.mColMeshClient.mpAsset, nullptr);
    ASSERT_NE(world->mNavigation.mNavMeshClient.mpAsset, nullptr);
    // The first of the four words in the attribute is the name hash of the requested asset.
    EXPECT_EQ(world->mNavigation.mNavMeshClient.mpAsset->mFileID.mNameHash, 0x1234u);
    EXPECT_EQ(world->mNavigation.mNavMeshClient.mpAsset->mFileID.mExtHash, 0x08C5AFE1u);
    (void)image.Delete();
    Hybrid* plain = CreateDefault("HybridWorld");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(static_cast<cHybridWorld*>(plain)->mNavigation.mNavMeshClient.mpAsset, nullptr)
        << "no mesh named, nothing asked";
    gPloskAssetList.Init();
}

} // namespace

namespace
{

using namespace HybridTest;
namespace W = NavDataWriter;

// Builds the entity text of a world whose mesh is given by name. The hash is taken with
// HashBaseName so that it matches the bundle entry of the same base name, whose path carries a
// folder and an extension. Text beyond 255 characters would be cut off.
std::vector<u8> WorldText(const char* name, const char* mesh)
{
    char text[256];
    std::snprintf(text, sizeof(text),
                  "type HybridWorld\nname %s\nplugin PluginNavigationMesh 0\n"
                  "attribute \"Navigation Mesh\" words 0x%08x 0 0 0\n",
                  name, cPloskFileIdentifier::HashBaseName(mesh));
    return FromText(text);
}

// Two world objects whose meshes are the neighbouring static meshes of the
// bundle, and the global script, streamed in as buffer 4 over a visibility of
// two cells, stepped, and streamed out.
TEST_F(ScriptHybrids, ABundleOfTwoWorldsAndTheGlobalScriptStreamsInAndOut)
{
    SetNavVisibility(&NavTest::kTwoCells);
    NavTest::UnregisterAll();
    gPloskAssetList.Init();
    // The entities stand ahead of the meshes in the bundle, so the worlds have named their meshes
    // before the mesh data is read.
    BundleWrite::ConsoleBytes bundle(BundleWrite::Write(
        {{"Entity",
          16,
          {{"Kitchen01.Entity", "Entity", WorldText("Kitchen01", "NAVMESH_00_Kitchen"), false},
           {"Hall01.Entity", "Entity", WorldText("Hall01", "NAVMESH_00_Hall"), false},
           {"Script.Entity", "Entity", FromText("type HybridScriptGlobal\nname Script\n"), false}}},
         {"NAV_DATA",
          16,
          {{"Nav\\NAVMESH_00_Kitchen.nav", "NAV_DATA", W::Write(W::Square(0, 0, 1, 0)), false},
           {"Nav\\NAVMESH_00_Hall.nav", "NAV_DATA", W::Write(W::Square(1, 0, 1, 0)), false}}}}));
    // The context is 4 only while the bundle is parsed, and the prepare callback below is given
    // the same number; the two have to agree.
    PlatformResource::SetCurrentContext(4);
    ASSERT_TRUE(VOQ::reader.ParseData(bundle.data(), int(bundle.size()), false));
    PlatformResource::SetCurrentContext(0);
    gHybridManager.StreamPrepareCallback(VOQ::StreamBufferId{4});

    EXPECT_TRUE(gNavManager.IsLoaded(0, 1));
    EXPECT_TRUE(gNavManager.IsLoaded(1, 2));
    // An edge holds the id of the triangle across it, so a stitched border must show from both
    // sides: 0x10000 names 0x20001 and 0x20001 names 0x10000.
    EXPECT_EQ(gNavManager.GetNavTriangle(0x10000).Edge(1), 0x20001) << "stitched";
    EXPECT_EQ(gNavManager.GetNavTriangle(0x20001).Edge(2), 0x10000);
    NavRayData ray;
    NavigationManager::ClearNavRayData(ray);
    // The ray drops from y = 2 to y = -2 at x = 1.2, just past the border at x = 1, so it must
    // land in the second square at floor height 0.
    ray.m_p1 = cVector(1.2f, 2, 0.6f);
    ray.m_p2 = cVector(1.2f, -2, 0.6f);
    EXPECT_EQ(gNavManager.RayCast(0, ray), 0x20001);
    EXPECT_FLOAT_EQ(ray.m_HitPoint.y, 0.0f);

    Hybrid* script = gHybridManager.GetpHybridFromEntityName("Script", 0);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(Scripts::s_Registered[1], script);
    auto* global = static_cast<cHybridScriptGlobal*>(script);
    Run(true);
    Step(1000); // PostInit
    u32 updates = 0;
    // Ten updates bring 5.0 to exactly 0.0, which is not yet below 0, so the eleventh fades in. At
    // 4 ticks a millisecond, 2000 ticks are 0.5 s.
    for (u32 ticks = 3000; !global->m_FadedIn && updates < 30; ticks += 2000, ++updates)
        Step(ticks); // 0.5 s a step
    EXPECT_EQ(updates, 11u) << "5 s of half-second updates, to below 0";

    // Unloading takes two passes over the same bundle bytes, 0 and then 1, so the buffer must stay
    // alive until the second has run. The pointers script and global are not to be used after
    // this.
    PloskStreamUnloader early(0);
    ASSERT_TRUE(early.ParseData(bundle.data(), int(bundle.size()), false));
    PloskStreamUnloader late(1);
    EXPECT_TRUE(late.ParseData(bundle.data(), int(bundle.size()), false));
    EXPECT_FALSE(gNavManager.IsCellLoaded(1));
    EXPECT_FALSE(gNavManager.IsCellLoaded(2));
    // The slots are all free at this point, as the loop below checks, and a null argument must
    // still not match one of them.
    EXPECT_EQ(gNavManager.FindSlotIndex(nullptr), -1);
    for (u32 i = 0; i < NavigationManager::kSlotCount; ++i)
        EXPECT_FALSE(gNavManager.GetSlot(i).m_InUse) << i;
    EXPECT_EQ(Scripts::s_Registered[1], nullptr) << "unregistered";
    EXPECT_EQ(gHybridManager.GetpHybridFromEntityName("Script", 0), nullptr);
    // Puts the shared asset list and visibility back for the tests that follow.
    gPloskAssetList.Init();
    SetNavVisibility(nullptr);
}

} // namespace
