// The game's entity input layer through the module manager's passes on the
// stepped clock: an entity built from a blueprint file with the input, remap
// and cursor modules hears the pointer and the stick on every view and the
// game's join message while the button its remap maps to joining is down.
#include "entities/HandlerBlueprintAsset.h"
#include "foundation/modules/ModuleManager.h"
#include "game/world/ManagerEntityInputProject.h"
#include "platform/wpad/WPADHost.h"
#include "tests/entities/BlueprintFileWriter.h"
#include "tests/input/game/InputGameSupport.h"

namespace InputGameTest
{
namespace
{

using namespace BlueprintWrite;

constexpr u32 kViews = 2;

class Passes : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_Layer.reset();
        m_Project = ManagerEntityInputProject::GetSingleton();
        g_ManagerEntityInput = m_Project;
        ClearLayer(*m_Project);
        cModuleManager::GetMe()->SetActiveTimelineSource(&KESTRA::Clocks::m_ActiveTimeline);
        cModuleManager::GetMe()->FixupFuncEntries();
        // Button A (remap index 8) joins; the rest of the remap keeps its defaults.
        m_File = Blup(
            "InputPlayer", {},
            {{"BlueprintModuleInput", 1, {BlueprintWrite::Record("WatchPlayer1", "bool", Words({1}))}},
             {"BlueprintModuleInputRemap",
              2,
              {BlueprintWrite::Record("ButtonA", "S32", Words({static_cast<u32>(InputType::INPUT_EZJOIN)}))}},
             {"BlueprintModuleGUICursor", 3, {BlueprintWrite::Record("PlayerIndex", "S32", Words({0}))}}});
        ASSERT_TRUE(g_HandlerBlueprintAsset.Init(m_File.data(), static_cast<u32>(m_File.size()), nullptr));
        Blueprint* blueprint =
            m_Manager->GetBlueprintManager()->GetBlueprint(ELFHASH::BuildHash("InputPlayer"));
        ASSERT_NE(blueprint, nullptr);
        ASSERT_EQ(blueprint->GetBlueprintModuleVector().size(), 3u);
        blueprint->AddBlueprintModule(new ModuleTest::ListenerBlueprint({97, 96, 260}, m_Heard));
    }
    void TearDown() override
    {
        m_Manager->ClearAllEntities();
        ClearLayer(*m_Project);
        World::TearDown();
    }

    struct Outcome
    {
        std::vector<std::vector<s32>> heard; // per view
        s32 randomSeed;
    };
    // Eight steps of two views; A is down in steps 3 and 4; the pointer moves.
    Outcome Run()
    {
        m_Heard.clear();
        m_Random->SetNonCriticalSeed(5678);
        const u32 id = Create("InputPlayer", "player");
        Outcome out;
        cModuleManager* modules = cModuleManager::GetMe();
        for (u32 step = 0; step < 8; ++step)
        {
            const bool down = step == 3 || step == 4;
            Feed(0, {{16, down ? 1.0f : 0.0f, step == 3, step == 5},
                     {2, 10.0f * static_cast<f32>(step)},
                     {3, -4.0f},
                     {0, 0.5f}});
            modules->SimUpdate(KESTRA::Clocks::GetActiveGameClock());
            for (u32 v = 0; v < kViews; ++v)
            {
                const size_t before = m_Heard.size();
                modules->Render(m_View, KESTRA::Clocks::GetActiveGameClock());
                std::vector<s32> ids;
                for (size_t i = before; i < m_Heard.size(); ++i)
                    ids.push_back(m_Heard[i].id);
                out.heard.push_back(ids);
            }
            Advance(kStepMs);
        }
        out.randomSeed = m_Random->m_NonCriticalRand.GetSeed();
        m_Manager->DeleteEntity(id, false, false);
        return out;
    }

    ManagerEntityInputProject* m_Project = nullptr;
    Image m_File;
};

TEST_F(Passes, AnEntityFromItsFileHearsEveryViewAndTheGamesJoin)
{
    const Outcome first = Run();
    ASSERT_EQ(first.heard.size(), 8u * kViews);
    for (size_t v = 0; v < first.heard.size(); ++v)
    {
        const u32 step = static_cast<u32>(v / kViews);
        std::vector<s32> expected = {97, 96};
        // Pressed in step 3 (both views start it), held in 4, released in 5.
        if (step >= 3 && step <= 5)
            expected.push_back(260);
        EXPECT_EQ(first.heard[v], expected) << "view " << v;
    }
    // The pointer reseeded the presentation stream; the same input again gives
    // the same messages (a fresh layer's stream repeats too: see the reseed test).
    EXPECT_NE(first.randomSeed, 5678);
    const Outcome second = Run();
    EXPECT_EQ(second.heard, first.heard);
}

// The remotes from an input script: remote 0 connects, A goes down at 200 ms
// and up at 320 ms. The records come from the remote, so the join is heard on
// the step that first sees the press (the sample at 205 ms, seen by the step at
// 240 ms) until the one that sees the release.
TEST_F(Passes, AScriptsPressReachesTheEntityThroughTheRemote)
{
    const char text[] = "tenura-input 1\n0 0 connect\n200 0 down a\n320 0 up a\n";
    WPADScriptStatus status;
    WPADScript* script = WPADHostReadScript(text, sizeof(text) - 1, &status);
    ASSERT_NE(script, nullptr) << status.mProblem;
    WPADHostReset();
    WPADHostUseScript(script);
    ASSERT_EQ(m_Input->Init(), eCALL_SUCCESS);
    m_Heard.clear();
    const u32 id = Create("InputPlayer", "player");
    cModuleManager* modules = cModuleManager::GetMe();
    std::vector<u32> joined; // the steps that heard 260
    for (u32 step = 0; step < 12; ++step)
    {
        // The input module steps with the game services, before the entities.
        m_Input->SimUpdate(KESTRA::Clocks::GetActiveGameClock());
        modules->SimUpdate(KESTRA::Clocks::GetActiveGameClock());
        const size_t before = m_Heard.size();
        modules->Render(m_View, KESTRA::Clocks::GetActiveGameClock());
        for (size_t i = before; i < m_Heard.size(); ++i)
            if (m_Heard[i].id == 260)
                joined.push_back(step);
        Advance(kStepMs);
    }
    EXPECT_EQ(joined, (std::vector<u32>{6, 7, 8, 9}));
    m_Manager->DeleteEntity(id, false, false);
    m_Input->DeInit();
    WPADHostReset();
}

} // namespace
} // namespace InputGameTest
