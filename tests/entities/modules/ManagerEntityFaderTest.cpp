#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "entities/modules/FrameworkIntrinsicWorld.h"
#include "entities/modules/ManagerEntityFader.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;

// A 3-D model that follows its fader as the render modules do: it joins a
// scene fade when built and counts the unlinks.
class FadedModel final : public ModuleBase, public EntityFadeLink
{
public:
    FadedModel(BlueprintModuleBase* blueprint, Entity& entity) : ModuleBase(blueprint, entity)
    {
        if (ManagerEntityFader* manager = ManagerEntityFader::GetSingleton())
            m_pFader = manager->FindSceneFader();
    }
    bool HandleMessage(const Message&, u32) override { return false; }
    void LoadPostProcess() override {}
    [[nodiscard]] EntityFader* GetEntityFader() const override { return m_pFader; }
    void SetEntityFader(EntityFader* fader) override { m_pFader = fader; }
    void RemoveEntityFader() override
    {
        m_pFader = nullptr;
        ++m_Unlinks;
    }
    // The fade level the model would show: the linked fader's percentage.
    [[nodiscard]] f32 Level() const { return m_pFader != nullptr ? m_pFader->GetFadePercent() : -1.0f; }

    EntityFader* m_pFader = nullptr;
    u32 m_Unlinks = 0;
};

class BlueprintFadedModel final : public BlueprintModuleBase
{
public:
    explicit BlueprintFadedModel(bool active = true)
    {
        SetKindOf(KindOf::KINDOF_RENDER);
        SetKindOf(KindOf::KINDOF_RENDER_3D);
        SetKindOf(KindOf::KINDOF_RENDER_3D_NONSKINNED);
        m_InitialActivated = active;
    }
    ModuleBase* InstantiateModule(Entity& entity) override { return new FadedModel(this, entity); }
};

class Fades : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        m_Fader = std::make_unique<ManagerEntityFader>();
        AddBlueprint("Faded", {new BlueprintFadedModel()});
        AddBlueprint("FadedTwice", {new BlueprintFadedModel(), new BlueprintFadedModel(false)});
    }
    void TearDown() override
    {
        m_Fader.reset();
        World::TearDown();
    }
    FadedModel& Model(u32 id, u32 n = 0)
    {
        return *static_cast<FadedModel*>(EntityOf(id).GetModuleVectorRef()[n]);
    }
    // One step of the fader and the world at the current time.
    void FadeStep()
    {
        (void)m_Fader->SimUpdate(KESTRA::Clocks::m_GameClock[0]);
        Step();
    }

    std::unique_ptr<ManagerEntityFader> m_Fader;
};

// A fade-out over 2 s: one step waiting at 0, then e / 2 each 40-ms step, 1
// for the finishing step, and the model unlinked the step after; a fade-in
// mirrors it from 1 down to 0.
TEST_F(Fades, AFadeWaitsOneStepRunsItsDurationAndEndsOneStepLater)
{
    struct Case
    {
        EntityFaderMethod method;
        f32 first, mid, last;
    };
    for (const Case& c : {Case{EFADE_METHOD_ALPHAFADING_OUT, 0.0f, 0.5f, 1.0f},
                          Case{EFADE_METHOD_FADING_TO_COLOR, 0.0f, 0.5f, 1.0f},
                          Case{EFADE_METHOD_ALPHAFADING_IN, 1.0f, 0.5f, 0.0f},
                          Case{EFADE_METHOD_FADING_FROM_COLOR, 1.0f, 0.5f, 0.0f}})
    {
        const u32 id = Create("Faded", ("Fading" + std::to_string(c.method)).c_str());
        FadedModel& model = Model(id);
        m_Fader->FadeEntity(id, c.method, 2.0f);
        EXPECT_EQ(model.Level(), c.first) << "linked at once, at its start value";
        FadeStep(); // waiting -> running
        EXPECT_EQ(model.Level(), c.first);
        for (u32 step = 1; step < 26; ++step)
            FadeStep();
        EXPECT_FLOAT_EQ(model.Level(), c.mid) << "after one second of running";
        for (u32 step = 26; step < 51; ++step)
            FadeStep();
        EXPECT_EQ(model.m_pFader->m_FadeState, EFADE_STATE_FINISHED);
        EXPECT_EQ(model.Level(), c.last);
        EXPECT_EQ(model.m_Unlinks, 0u);
        FadeStep();
        EXPECT_EQ(model.m_pFader, nullptr);
        EXPECT_EQ(model.m_Unlinks, 1u);
        EXPECT_EQ(m_Fader->FindNextUnusedSlot(), 0) << "freed";
    }
}

// Requests of such a duration in one step share their fader, as any do.
TEST_F(Fades, ADurationOfZeroOrNotANumberFinishesOnTheFirstRunningStep)
{
    const u32 id = Create("Faded", "Quick");
    const u32 other = Create("Faded", "Quicker");
    for (const f32 seconds : {0.0f, -1.0f, std::numeric_limits<f32>::quiet_NaN()})
    {
        m_Fader->FadeEntity(id, EFADE_METHOD_ALPHAFADING_OUT, seconds);
        m_Fader->FadeEntity(other, EFADE_METHOD_ALPHAFADING_OUT, seconds);
        const EntityFader& fader = m_Fader->GetFader(0);
        EXPECT_EQ(Model(other).m_pFader, &fader) << seconds;
        FadeStep();
        EXPECT_EQ(fader.m_FadeState, EFADE_STATE_RUNNING);
        FadeStep();
        EXPECT_EQ(fader.m_FadeState, EFADE_STATE_FINISHED) << seconds;
        EXPECT_EQ(fader.GetFadePercent(), 1.0f);
        FadeStep();
        EXPECT_EQ(fader.m_FadeState, EFADE_STATE_NONE);
        EXPECT_EQ(Model(id).m_pFader, nullptr);
        EXPECT_EQ(Model(other).m_pFader, nullptr);
    }
}

// Requests of one step with the same method and seconds share a fader; other
// seconds take another; with all 32 busy a request is dropped.
TEST_F(Fades, FadersAreSharedWithinAStepAndRunOut)
{
    const u32 a = Create("Faded", "A");
    const u32 b = Create("Faded", "B");
    const u32 c = Create("Faded", "C");
    m_Fader->FadeEntity(a, EFADE_METHOD_ALPHAFADING_OUT, 1.0f);
    m_Fader->FadeEntity(b, EFADE_METHOD_ALPHAFADING_OUT, 1.0f);
    m_Fader->FadeEntity(c, EFADE_METHOD_ALPHAFADING_OUT, 1.5f);
    EXPECT_EQ(Model(a).m_pFader, Model(b).m_pFader);
    EXPECT_EQ(Model(a).m_pFader->m_RefCount, 2u);
    EXPECT_NE(Model(c).m_pFader, Model(a).m_pFader);
    FadeStep();
    m_Fader->FadeEntity(c, EFADE_METHOD_ALPHAFADING_OUT, 1.0f);
    EXPECT_EQ(Model(c).m_pFader->m_FaderID, 2u) << "a running fader is not joined";

    for (u32 i = 3; i < ManagerEntityFader::kFaderCount; ++i)
        EXPECT_EQ(m_Fader->FadeAllButExclusionList(EFADE_METHOD_ALPHAFADING_IN, 2.0f + i),
                  static_cast<s32>(i));
    EXPECT_EQ(m_Fader->FindNextUnusedSlot(), -1);
    EXPECT_EQ(m_Fader->FadeAllButExclusionList(EFADE_METHOD_ALPHAFADING_IN, 100.0f), -1);
    EntityFader* before = Model(a).m_pFader;
    m_Fader->FadeEntity(a, EFADE_METHOD_FADING_TO_COLOR, 100.0f);
    EXPECT_EQ(Model(a).m_pFader, before) << "dropped";
}

// A scene fade reaches every renderable entity in the world but the excluded
// ones and inactive modules; a model built during the fade joins it even on an
// excluded entity; a stop unlinks only the stopped fader's models.
TEST_F(Fades, ASceneFadeSparesTheExclusionListButNotLateModels)
{
    const u32 kept = Create("Faded", "Kept");
    const u32 faded = Create("FadedTwice", "Faded");
    const u32 own = Create("Faded", "Own");
    EXPECT_TRUE(m_Fader->AddEntityToFaderExclusionList(kept));
    m_Fader->FadeEntity(own, EFADE_METHOD_ALPHAFADING_OUT, 3.0f);
    const s32 scene = m_Fader->FadeAllButExclusionList(EFADE_METHOD_ALPHAFADING_OUT, 2.0f);
    ASSERT_EQ(scene, 1);
    const EntityFader* sceneFader = &m_Fader->GetFader(1);
    EXPECT_EQ(Model(kept).m_pFader, nullptr);
    EXPECT_EQ(Model(faded, 0).m_pFader, sceneFader);
    EXPECT_EQ(Model(faded, 1).m_pFader, nullptr) << "inactive";
    EXPECT_EQ(Model(own).m_pFader, sceneFader) << "the scene fade took it over";
    EXPECT_EQ(m_Fader->FindSceneFader(), sceneFader);

    FadeStep();
    const u32 late = Create("Faded", "Late");
    EXPECT_TRUE(m_Fader->AddEntityToFaderExclusionList(late));
    const u32 lateExcluded = Create("Faded", "LateExcluded");
    EXPECT_EQ(Model(late).m_pFader, sceneFader);
    EXPECT_EQ(Model(lateExcluded).m_pFader, sceneFader);

    m_Fader->FadeEntity(kept, EFADE_METHOD_ALPHAFADING_IN, 1.0f);
    EXPECT_EQ(m_Fader->StopEntityFader(1), 0);
    EXPECT_EQ(m_Fader->FindSceneFader(), nullptr);
    EXPECT_EQ(Model(faded).m_pFader, nullptr);
    EXPECT_EQ(Model(late).m_Unlinks, 1u);
    EXPECT_NE(Model(kept).m_pFader, nullptr) << "another fader's model stays";
    EXPECT_EQ(m_Fader->StopEntityFader(32), 0);
    EXPECT_NE(Model(kept).m_pFader, nullptr);
}

TEST_F(Fades, TheExclusionListHoldsTwentyAndIsEditedByFirstEntry)
{
    for (u32 id = 0; id < ManagerEntityFader::kExclusionCount; ++id)
        EXPECT_TRUE(m_Fader->AddEntityToFaderExclusionList(0x100 + (id % 19)));
    EXPECT_FALSE(m_Fader->AddEntityToFaderExclusionList(0x200)) << "the 21st";
    EXPECT_TRUE(m_Fader->RemoveEntityFromFaderExclusionList(0x100));
    EXPECT_EQ(m_Fader->GetExclusion(0), ManagerEntityFader::kInvalidEntityId);
    EXPECT_TRUE(m_Fader->IsEntityExcludedFromFade(0x100)) << "added twice";
    EXPECT_FALSE(m_Fader->RemoveEntityFromFaderExclusionList(0x300));
    EXPECT_TRUE(m_Fader->AddEntityToFaderExclusionList(0x200));
    EXPECT_EQ(m_Fader->GetExclusion(0), 0x200u);
    m_Fader->RemoveAllEntitiesFromFaderExclusionList();
    EXPECT_FALSE(m_Fader->IsEntityExcludedFromFade(0x200));
}

// A fade of an entity that does not exist still holds its fader for the
// duration.
TEST_F(Fades, AFadeOfNoEntityStillRunsItsCourse)
{
    m_Fader->FadeEntity(0x4321, EFADE_METHOD_ALPHAFADING_OUT, 0.1f);
    const EntityFader& fader = m_Fader->GetFader(0);
    std::vector<EntityFaderState> states;
    for (u32 step = 0; step < 6; ++step)
    {
        FadeStep();
        states.push_back(fader.m_FadeState);
    }
    EXPECT_EQ(states,
              (std::vector<EntityFaderState>{EFADE_STATE_RUNNING, EFADE_STATE_RUNNING, EFADE_STATE_RUNNING,
                                             EFADE_STATE_FINISHED, EFADE_STATE_NONE, EFADE_STATE_NONE}));
}

} // namespace

namespace
{

// The natives' world hands fades and the list to the fader; a method outside
// 1-4 fades nothing.
TEST_F(Fades, TheNativesWorldFadesThroughTheFader)
{
    using namespace ModuleTest;
    Entities::FrameworkIntrinsicWorld world;
    const u32 id = Create("Faded", "Scripted");
    for (const s32 method : {0, 5, -1})
    {
        world.FadeEntity(id, method, 1.0f);
        world.FadeAllButExclusionList(method, 1.0f);
    }
    EXPECT_EQ(m_Fader->FindNextUnusedSlot(), 0);
    world.FadeEntity(id, EFADE_METHOD_ALPHAFADING_OUT, 1.0f);
    EXPECT_EQ(Model(id).m_pFader, &m_Fader->GetFader(0));
    EXPECT_TRUE(world.AddEntityToFaderExclusionList(0x55));
    EXPECT_TRUE(m_Fader->IsEntityExcludedFromFade(0x55));
    EXPECT_TRUE(world.GetStandIn().m_Calls.empty());
}

} // namespace
