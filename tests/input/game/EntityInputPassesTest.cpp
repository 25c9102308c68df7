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
    // The player's entity through steps of two views from a seeded stream,
    // input(step) giving each step's records before the module passes.
    template <class Input> Outcome Run(u32 steps, Input input)
    {
        m_Heard.clear();
        m_Random->SetNonCriticalSeed(5678);
        const u32 id = Create("InputPlayer", "player");
        Outcome out;
        cModuleManager* modules = cModuleManager::GetMe();
        for (u32 step = 0; step < steps; ++step)
        {
            input(step);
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
    // Eight steps; A is down in steps 3 and 4; the pointer moves.
    Outcome Run()
    {
        return Run(8,
                   [this](u32 step)
                   {
                       const bool down = step == 3 || step == 4;
                       Feed(0, {{16, down ? 1.0f : 0.0f, step == 3, step == 5},
                                {2, 10.0f * static_cast<f32>(step)},
                                {3, -4.0f},
                                {0, 0.5f}});
                   });
    }
    // Every view heard the pointer and the stick, and the join from the first
    // step to the last.
    static void ExpectJoins(const Outcome& outcome, u32 steps, u32 first, u32 last)
    {
        ASSERT_EQ(outcome.heard.size(), steps * kViews);
        for (size_t v = 0; v < outcome.heard.size(); ++v)
        {
            const u32 step = static_cast<u32>(v / kViews);
            std::vector<s32> expected = {97, 96};
            if (step >= first && step <= last)
                expected.push_back(260);
            EXPECT_EQ(outcome.heard[v], expected) << "view " << v;
        }
    }

    ManagerEntityInputProject* m_Project = nullptr;
    Image m_File;
};

TEST_F(Passes, AnEntityFromItsFileHearsEveryViewAndTheGamesJoin)
{
    const Outcome first = Run();
    // Pressed in step 3 (both views start it), held in 4, released in 5.
    ExpectJoins(first, 8, 3, 5);
    // The pointer reseeded the presentation stream; the same input again gives
    // the same messages (a fresh layer's stream repeats too: see the reseed test).
    EXPECT_NE(first.randomSeed, 5678);
    const Outcome second = Run();
    EXPECT_EQ(second.heard, first.heard);
}

// The remotes from an input script, as TENURA_INPUT gives it: remote 0
// connects, its pointer moves, A goes down at 200 ms and up at 320 ms. The
// records come from the remote, so every view brings the pointer and the stick
// and the join is heard on the steps from the one that first sees the press
// (the sample at 205 ms, seen by the step at 240 ms) to the one that sees the
// release. The layer's pointer sum lives as long as the layer (its Init keeps
// it), so a second run of the program is a second, fresh layer: it hears the
// same and leaves the same non-critical random state.
TEST_F(Passes, AScriptsRemoteReachesTheEntityTheSameOnEveryRun)
{
    const char text[] = "tenura-input 1\n0 0 connect\n"
                        "100 0 pointer 300 -200\n200 0 down a\n250 0 pointer -40 90\n320 0 up a\n";
    u32 pointerSum = 0;
    const auto run = [&]()
    {
        WPADScriptStatus status;
        WPADScript* script = WPADHostReadScript(text, sizeof(text) - 1, &status);
        EXPECT_NE(script, nullptr) << status.mProblem;
        WPADHostReset();
        WPADHostUseScript(script);
        // A fresh program: a new layer of the game's, the static one idle.
        ManagerEntityInputProject layer;
        m_Project->mIsModuleDisabled = true;
        EXPECT_EQ(layer.Init(), eCALL_SUCCESS);
        EXPECT_EQ(m_Input->Init(), eCALL_SUCCESS);
        // The input module steps with the game services, before the entities.
        const Outcome out =
            Run(12, [this](u32) { m_Input->SimUpdate(KESTRA::Clocks::GetActiveGameClock()); });
        pointerSum = layer.GetRandomSeed();
        m_Input->DeInit();
        WPADHostReset();
        layer.DeInit();
        m_Project->mIsModuleDisabled = false;
        g_ManagerEntityInput = m_Project;
        return out;
    };
    const Outcome first = run();
    const u32 firstSum = pointerSum;
    ExpectJoins(first, 12, 6, 9);
    // The pointer reseeded the presentation stream.
    EXPECT_NE(first.randomSeed, 5678);
    const Outcome second = run();
    EXPECT_EQ(second.heard, first.heard);
    EXPECT_EQ(second.randomSeed, first.randomSeed);
    EXPECT_EQ(pointerSum, firstSum);
}

} // namespace
} // namespace InputGameTest
