// The world services the natives reach in the program: what goes to the
// framework's own managers, the visibility services and the last rendered
// view, and what still answers as the stand-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/TarskModule.h"
#include "entities/ManagerEntityUnlock.h"
#include "entities/ManagerGameState.h"
#include "entities/modules/Camera/ModuleCamera.h"
#include "entities/modules/FrameworkIntrinsicWorld.h"
#include "renderframework/RenderScene.h"
#include "tests/entities/modules/ModuleTestSupport.h"
#include "tests/streaming/FakeVisibility.h"

namespace ModuleTest
{
namespace
{

// Keeps the level names that the game-state manager asks the host to load. The other hooks are
// empty because the interface demands them and the tests do not look at them.
class LoadLog final : public IGameStateHost
{
public:
    void DeactivateFrontEndScreen() override {}
    void EnterLoading(const LoadLevelRequest& data) override { loads.push_back(data.m_LevelName); }
    void CloseChapterScreens(const char*) override {}
    void ClearAllEffects() override {}
    void CleanCameras() override {}
    void SetAvatarRenderEnabled(bool) override {}

    std::vector<std::string> loads;
};

class WorldServices : public World
{
protected:
    // The view test gives a local sRenderView to the singleton, which outlives the test. Clearing
    // the pointer keeps a later test from reading a view that no longer exists.
    void TearDown() override
    {
        cTarskModule::GetSingleton()->mpView = nullptr;
        World::TearDown();
    }

    Entities::FrameworkIntrinsicWorld m_World;
};

// The load is asked for through m_World but carried out by the manager, which reaches the host
// only once its wait is over.
TEST_F(WorldServices, AChapterLoadsThroughTheGameStateManagerAfterItsWait)
{
    LoadLog host;
    SetGameStateHost(&host);
    // Held by pointer so that it can be destroyed halfway through, which turns the same call into
    // the case without a manager.
    auto manager = std::make_unique<ManagerGameState>();
    m_World.LoadChapter("Board", 0.08f);
    EXPECT_EQ(manager->GetState(), ManagerGameState::GAMESTATE_WAITING_LOADCHAPTER);
    for (int step = 0; step < 4; ++step)
    {
        // The manager sees time pass only through the clock given to it, so each pass updates it
        // first and then advances the clock. Exactly one entry is expected afterwards, so the
        // steps following the load must not ask for it again.
        manager->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
        Advance(kStepMs);
    }
    EXPECT_EQ(host.loads, (std::vector<std::string>{"Board"}));
    EXPECT_TRUE(m_World.GetStandIn().m_Calls.empty()) << "nothing went to the stand-in";

    // The manager goes before the host is taken out, so it does not lose its host while it is
    // alive.
    manager.reset();
    SetGameStateHost(nullptr);
    m_World.LoadChapter("Board", 1.0f);
    EXPECT_EQ(m_World.GetStandIn().m_Calls, (std::vector<std::string>{"LoadChapter(Board, 1)"}))
        << "without a game-state manager the load is only recorded";
}

// Sets the module flag against the record of the manager and expects the manager to win.
TEST_F(WorldServices, TheUnlockFixUpSetsTheModulesFromTheUnlockManager)
{
    // Made before the token, so it is in place when the token entity is created with its lock.
    auto unlocks = std::make_unique<ManagerEntityUnlock>();
    unlocks->Initialise();
    auto* blueprint = static_cast<BlueprintModuleUnlockExplicit*>(BlueprintModuleUnlockExplicit::Construct());
    blueprint->IsLocked = true;
    AddBlueprint("TokenBP", {blueprint});
    const u32 token = Create("TokenBP", "Token");
    auto* module = ModuleOf<ModuleUnlockExplicit>(token, KindOf::KINDOF_UNLOCK);
    ASSERT_NE(module, nullptr);
    // Changed behind the back of the manager, so a fix-up that did nothing would leave the flag
    // false and fail the check.
    module->m_IsLocked = false;
    m_World.FixUpUnlocks();
    EXPECT_TRUE(module->GetIsLocked()) << "the manager still holds the token locked";
    EXPECT_TRUE(m_World.GetStandIn().m_Calls.empty());

    unlocks.reset();
    m_World.FixUpUnlocks();
    EXPECT_EQ(m_World.GetStandIn().m_Calls, (std::vector<std::string>{"FixUpUnlocks()"}));
}

// Walks through what must be present in turn: a visibility service, then a current level, then a
// zone around the point. While one is missing the answer is null.
TEST_F(WorldServices, APointsZoneIsTheVisibilityServicesZoneOfTheCurrentLevel)
{
    EXPECT_EQ(m_World.ZoneFromPoint(cVector(0, 0, 0)), nullptr) << "no visibility services";
    StreamTest::FakeVisibility visibility;
    visibility.AddZone("Zone_A");
    visibility.AddZone("Zone_B");
    EXPECT_EQ(m_World.ZoneFromPoint(cVector(0, 1, 0)), nullptr) << "no current level";
    visibility.MakeCurrent();
    EXPECT_EQ(m_World.ZoneFromPoint(cVector(0, 1, 0)), visibility.Z(1));
    EXPECT_EQ(m_World.ZoneFromPoint(cVector(0, 5, 0)), nullptr) << "outside every zone";
}

// InView2 takes a centre and a radius and tests them against the camera of the view rendered last,
// so the answer depends on an earlier Render.
TEST_F(WorldServices, TheViewTestUsesTheCameraOfTheLastRenderedView)
{
    EXPECT_FALSE(m_World.InView2(cVector(0, 0, 10, 1), 1.0f)) << "nothing rendered yet";
    sRenderView view;
    // The camera stands at the origin and looks along +z, with y up and x to the side. Update
    // comes after the four vectors, so that what it derives from them is current when the view is
    // rendered.
    view.mCam.mPos.Set(0.0f, 0.0f, 0.0f, 1.0f);
    view.mCam.mDir.Set(0.0f, 0.0f, 1.0f, 0.0f);
    view.mCam.mUp.Set(0.0f, 1.0f, 0.0f, 0.0f);
    view.mCam.mSide.Set(1.0f, 0.0f, 0.0f, 0.0f);
    view.mCam.Update();
    ASSERT_EQ(cTarskModule::GetSingleton()->Render(view, cTime()), eCALL_SUCCESS);
    EXPECT_TRUE(m_World.InView2(cVector(0, 0, 10, 1), 0.0f)) << "straight ahead";
    EXPECT_FALSE(m_World.InView2(cVector(0, 0, -10, 1), 1.0f)) << "behind the camera";
    // The centre is 1 behind the camera, but a radius of 4 reaches forward to z = 3. The point 10
    // behind with radius 1 ends at z = -9 and stays out.
    EXPECT_TRUE(m_World.InView2(cVector(0, 0, -1, 1), 4.0f)) << "a sphere reaching past the front plane";
    EXPECT_FALSE(m_World.InView2(cVector(100, 0, 10, 1), 1.0f)) << "far to the side";
}

// The active camera is the camera entity made current last, which a placed
// camera becomes as it loads.
TEST_F(WorldServices, TheActiveCameraIsTheCameraMadeCurrentLast)
{
    AddBlueprint("ActiveCamera", {BlueprintModuleCamera::Construct()});
    // Creating the entity is enough to make it current; the test makes no further call before it
    // asks for the active camera.
    const u32 first = Create("ActiveCamera", "FirstActive");
    EXPECT_EQ(m_World.GetActiveCamera(), first);
    const u32 second = Create("ActiveCamera", "SecondActive");
    EXPECT_EQ(m_World.GetActiveCamera(), second);
}

TEST_F(WorldServices, WhatIsNotBuiltAnswersAsTheStandIn)
{
    // Fills the 20 slots with the ids 0x100 to 0x113, so the next add has to fail.
    for (u32 id = 0; id < Script::IntrinsicWorldStandIn::kExclusionCount; ++id)
        EXPECT_TRUE(m_World.AddEntityToFaderExclusionList(0x100 + id));
    EXPECT_FALSE(m_World.AddEntityToFaderExclusionList(0x200)) << "the list holds 20";
    EXPECT_TRUE(m_World.RemoveEntityFromFaderExclusionList(0x105));
    // Removing an id empties its slot and does not move the later ones up: 0x105 sat in slot 5,
    // and 0x106 does not take its place.
    EXPECT_EQ(m_World.GetStandIn().m_Exclusions[5], 0xFFFFFFFFu);
    m_World.FadeEntity(0x101, 2, 1.5f);
    m_World.TriggerShake(2, 1.0f, cVector(0, 1, 0, 0), 1.0f, 0.14f, 0.57f, true);
    m_World.ResetShake();
    // The text is compared exactly: the entity id is written in hexadecimal without a prefix,
    // whole floats have no decimals, and true is written as 1.
    EXPECT_EQ(
        m_World.GetStandIn().m_Calls,
        (std::vector<std::string>{"FadeEntity(101, 2, 1.5)",
                                  "TriggerShake(2, 1, (0, 1, 0, 0), 1, 0.14, 0.57, 1)", "ResetShake()"}));
    EXPECT_EQ(m_World.GetActiveCamera(), 0xFFFFFFFFu) << "no camera made current yet";
    EXPECT_EQ(m_World.GetViewMatrix().wa.w, 1.0f);
    EXPECT_EQ(m_World.GetAnalogX(0), 0.0f);
    EXPECT_EQ(m_World.GetAnalogY(3), 0.0f);
    const cVector aim = m_World.GetAimVectorFrom2DPointer(100.0f, 50.0f);
    EXPECT_EQ(aim.x + aim.y + aim.z, 0.0f);
}

} // namespace
} // namespace ModuleTest
