// The checkable facts of the action natives, one place each.
#include <gtest/gtest.h>

#include "foundation/core/ElfHash.h"
#include "foundation/loop/Clocks.h"
#include "shadercore/RenderRegionManager.h"
#include "tests/script/Intrinsic/ActionTestWorld.h"

namespace ActionTest
{
namespace
{

class ActionFacts : public ActionWorld
{
};

TEST_F(ActionFacts, TheFacts)
{
    const u32 e = Make("E", {{{KindOf::KINDOF_VRANER}}});
    Make("Fx", {{{KindOf::KINDOF_EMITTER}}});
    const s32 id = static_cast<s32>(e);

    // RotateRelative(e, 90, 500): the angle's bits.
    Entities::RotateXYZData rotation;
    Entities::VariableData tint;
    AnswersOf(e).onMessage = [&](const Message& m)
    {
        if (const auto* d = Entities::GetPayload<Entities::RotateXYZData>(m))
            rotation = *d;
        if (const auto* d = Entities::GetPayload<Entities::VariableData>(m))
            tint = *d;
    };
    Call("RotateRelative", {id, F(90), 500});
    EXPECT_EQ(static_cast<u32>(F(rotation.newAngleY)), 0x3FC90FE0u);

    // SetBackgroundColorRGB(1, 0.5, 0).
    // The region lives for this test's frame: activating a region not in use
    // stops the program, so the frame's regions are freed after it instead.
    const long region = RenderRegionManager::Create("Facts", 0, 0, 8, 8, 0, -1, 0, 0, 8, 8);
    RenderRegionManager::SetActiveRenderRegion(region);
    Call("SetBackgroundColorRGB", {F(1), F(0.5f), F(0)});
    EXPECT_EQ(RenderRegionManager::GetRegion(region)->m_Col, 0x80004080u);
    RenderRegionManager::ResetForFrame();

    // VranerSetTint(e, "n", 255, 0, 0, 255) and ExecuteFXWithTint(1, 0, 0, 1).
    Call("VranerSetTint", {id, Lit("n"), F(255), F(0), F(0), F(255)});
    EXPECT_EQ(tint.varState, 0x80000080u);
    Take();
    Call("ExecuteFXWithTint", {static_cast<s32>(ELFHASH::BuildHash("Fx")), id, F(1), F(0), F(0), F(1)});
    EXPECT_EQ(Take(),
              std::vector<std::string>{"E Execute FFFFFFFF offset(0,0,0,0) score 0 sign 0 tint 80000080"});

    // CameraTriggerShake(0, 2, 0, 1.0, true).
    Call("CameraTriggerShake", {F(0), F(2), F(0), F(1.0f), 1});
    ASSERT_EQ(m_World.m_Shakes.size(), 1u);
    const IntrinsicWorldStandIn::Shake& s = m_World.m_Shakes[0];
    EXPECT_EQ(s.type, 2);
    EXPECT_EQ(s.period, 1.0f);
    EXPECT_EQ(V(s.direction), V(cVector(0, 2, 0, 0)));
    EXPECT_EQ(s.magnitude, 1.0f);
    EXPECT_FLOAT_EQ(s.sustain, 0.14f);
    EXPECT_FLOAT_EQ(s.decay, 0.57f);
    EXPECT_TRUE(s.target);

    // RoundFloatToInt of 2.5, -1.2, -1.7, -0.5, 0.49.
    std::vector<s32> rounded;
    for (f32 v : {2.5f, -1.2f, -1.7f, -0.5f, 0.49f})
        rounded.push_back(Call("RoundFloatToInt", {F(v)}));
    EXPECT_EQ(rounded, (std::vector<s32>{3, 0, -1, 0, 0}));

    // GetTimeInMilliSeconds at 10,000 ticks.
    KESTRA::Clocks::m_GameClock[KESTRA::Clocks::m_ActiveTimeline] = cTime(10000u);
    Call("GetTimeInMilliSeconds", {0});
    EXPECT_EQ(Out(0), 2500);

    // GetEventMask(0, 3) and (8, 3).
    EXPECT_EQ(Call("GetEventMask", {0, 3}), 8);
    EXPECT_EQ(Call("GetEventMask", {8, 3}), 8);

    // ScoreGetMultiplier without a score module.
    EXPECT_EQ(static_cast<u32>(Call("ScoreGetMultiplier", {id})), 0x3F800000u);
}

} // namespace
} // namespace ActionTest
