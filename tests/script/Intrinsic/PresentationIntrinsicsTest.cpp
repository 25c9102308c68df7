/*
 * Checks the natives for effects, sounds, movies, fades, screen colours, animated materials and
 * shadows. Most run as table rows in one world, where a row states the answer and the lines logged
 * by the entity's modules, the world or the sound shell. The rest call single natives and read the
 * result from shared state, namely the exclusion list, the active render region and the fade
 * singleton. That state outlives a single call, so the order of the calls counts, and the colour
 * test frees its region and puts the fade singleton back. Colour components of 1.0 become 128 in a
 * byte, not 255.
 */
#include <gtest/gtest.h>

#include "foundation/core/ElfHash.h"
#include "renderframework/FadeRender.h"
#include "shadercore/RenderRegionManager.h"
#include "tests/script/Intrinsic/ActionTestWorld.h"

namespace ActionTest
{
namespace
{

class PresentationNatives : public ActionWorld
{
};

TEST_F(PresentationNatives, EffectsAndSoundTable)
{
    // The effect natives name a blueprint by the hash of its name, so Spark has to be made before
    // the rows can find it. Its emitter group has seed 3, which is why a request for seed 4 still
    // runs it.
    Make("Spark", {{{KindOf::KINDOF_EMITTER}, true, 3}});
    const s32 spark = static_cast<s32>(ELFHASH::BuildHash("Spark"));
    // The position shows up in the sound rows: Target has no sound object, so its event is posted
    // on a temporary object at (1,2,3).
    const u32 targetId = Make("Target", {{{KindOf::KINDOF_EMITTER}}}, cVector(1, 2, 3, 1));
    const s32 target = static_cast<s32>(targetId);
    const s32 sound = static_cast<s32>(Make("Sound", {{{KindOf::KINDOF_SOUNDOBJECT}}}));
    const s32 missing = 0x1234567;
    const std::string executed = "Target Execute FFFFFFFF ";
    // A colour component is scaled by 128 and held to 0-255: 0.5 gives 0x40, 1 gives 0x80, and 2.5
    // gives 320, cut to 0xFF. ExecuteFX answers 1 even when the entity or the blueprint (spark +
    // 1) is unknown; the answer does not tell that an effect ran. In the same way
    // TriggerWwiseEvent answers 1 just for the entity with a sound object, although the other two
    // rows post the event as well.
    Run({
        {"ExecuteFX", {spark, target}, 1, {}, {executed + "offset(0,0,0,0) score 0 sign 0 tint FFFFFFFF"}},
        {"ExecuteFX", {spark, missing}, 1},
        {"ExecuteFX", {spark + 1, target}, 1},
        {"StopExecuteFX", {spark, target}, 1, {}, {"Target StopExecute FFFFFFFF"}},
        {"ExecuteFXWithSeed",
         {spark, target, 3},
         1,
         {},
         {executed + "offset(0,0,0,0) score 0 sign 0 tint FFFFFFFF"}},
        // The group of the nearest seed runs.
        {"ExecuteFXWithSeed",
         {spark, target, 4},
         1,
         {},
         {executed + "offset(0,0,0,0) score 0 sign 0 tint FFFFFFFF"}},
        {"ExecuteFXAtOffset",
         {spark, target, F(1), F(2), F(3)},
         1,
         {},
         {executed + "offset(1,2,3,0) score 0 sign 0 tint FFFFFFFF"}},
        // Red in the top byte.
        {"ExecuteFXWithTint",
         {spark, target, F(1), F(0), F(0), F(1)},
         1,
         {},
         {executed + "offset(0,0,0,0) score 0 sign 0 tint 80000080"}},
        // Components held to a byte: 2.5 -> 255, -1 -> 0 (no carry).
        {"ExecuteFXWithTint",
         {spark, target, F(2.5f), F(-1), F(0.5f), F(1)},
         1,
         {},
         {executed + "offset(0,0,0,0) score 0 sign 0 tint FF004080"}},
        // Alpha in the top byte.
        {"ExecutePIPScore",
         {spark, target, 250, F(1), F(0), F(0), F(1), F(2.5f), 1},
         1,
         {},
         {executed + "offset(0,2.5,0,0) score 250 sign 1 tint 80000080"}},
        {"StopFXEmitters", {target}, 1, {}, {"Target msg199 -"}},
        {"SetEmitterTintColor", {target, F(1), F(0), F(0), F(1)}, 1, {}, {"Target msg202 u 80000080"}},
        // No entity: posted on the sound engine's object 22.
        {"TriggerWwiseEvent", {missing, Lit("Boom")}, 0, {}, {"shell TriggerEvent(Boom, 22)"}},
        {"TriggerWwiseEvent", {sound, Lit("Boom")}, 1, {}, {"Sound PlaySoundEvent Boom"}},
        {"TriggerWwiseEvent",
         {target, Lit("Boom")},
         0,
         {},
         {"shell TriggerEventUsingTempObject(Boom, (1, 2, 3))"}},
        {"Trigger2dWwiseEvent", {Lit("Beep")}, 0, {}, {"shell TriggerEvent(Beep, 22)"}},
        {"TriggerWwiseSwitch",
         {sound, Lit("Surface"), Lit("Wood")},
         1,
         {},
         {"Sound TriggerSwitch Surface Wood"}},
        {"TriggerWwiseSwitch", {target, Lit("Surface"), Lit("Wood")}, 0},
        {"EntityFadeAllButExclusionList", {F(1.5f), 2}, 1, {}, {"world FadeAllButExclusionList(2, 1.5)"}},
        {"EntityFadeIndividual",
         {target, F(0.5f), 1},
         1,
         {},
         {"world FadeEntity(" + StandInModule::Hex(targetId) + ", 1, 0.5)"}},
        {"EntityPlayMovie", {target, Lit("Intro")}, 1, {}, {"Target msg237 text Intro"}},
        {"EntityPauseMovie", {target}, 1, {}, {"Target msg238 -"}},
        {"EntityUnpauseMovie", {target}, 1, {}, {"Target msg239 -"}},
        // No movie controller here: nothing plays.
        {"PlayMovie", {Lit("Intro")}, 1},
        {"PlayMovieScalableWidthHeight", {Lit("Intro"), F(10), F(5)}, 1},
        {"IsMoviePlaying", {}, 0},
        {"GetCurrentlyPlayingFrameNumber", {}, -1},
        {"StopMovie", {}, 1},
        {"PauseMovie", {}, 1},
        {"UnpauseMovie", {}, 1},
    });
}

// No entity is made here: the list takes plain ids and does not ask whether they exist.
TEST_F(PresentationNatives, TheFaderListHoldsTwentyEntities)
{
    for (s32 id = 1; id <= 20; ++id)
        EXPECT_EQ(Call("EntityAddToFaderExclusionList", {id}), 1) << id;
    // With twenty ids held, one more is refused. Once 7 is removed its place is free again and 21
    // fits.
    EXPECT_EQ(Call("EntityAddToFaderExclusionList", {21}), 0);
    EXPECT_EQ(Call("EntityRemoveFromFaderExclusionList", {7}), 1);
    EXPECT_EQ(Call("EntityRemoveFromFaderExclusionList", {7}), 0);
    EXPECT_EQ(Call("EntityAddToFaderExclusionList", {21}), 1);
    // Clearing answers 1, and the failed removal of 21 afterwards shows that the id is really
    // gone.
    EXPECT_EQ(Call("EntityRemoveAllFromFaderExclusionList", {}), 1);
    EXPECT_EQ(Call("EntityRemoveFromFaderExclusionList", {21}), 0);
}

TEST_F(PresentationNatives, ScreenColourAndFades)
{
    const long region = RenderRegionManager::Create("NativesTest", 0, 0, 64, 64, 0, -1, 0, 0, 64, 64);
    // A negative handle means that no region was created. The test has to stop then, because the
    // lines below use the handle to reach the region.
    ASSERT_GE(region, 0);
    RenderRegionManager::SetActiveRenderRegion(region);
    // The native writes to the active region. Bytes from the top are alpha, blue, green, red: (1,
    // 0.5, 0) gives 80 00 40 80, and 0.25 for blue in the next call gives 0x20.
    EXPECT_EQ(Call("SetBackgroundColorRGB", {F(1), F(0.5f), F(0)}), 1);
    EXPECT_EQ(RenderRegionManager::GetRegion(region)->m_Col, 0x80004080u);
    EXPECT_EQ(Call("SetBackgroundColorRGB", {F(3), F(-2), F(0.25f)}), 1);
    EXPECT_EQ(RenderRegionManager::GetRegion(region)->m_Col, 0x802000FFu) << "each component held to a byte";
    // Activating a region not in use stops the program: the test's frame ends
    // with its regions freed instead.
    RenderRegionManager::ResetForFrame();

    // The fade request lives in a static object shared by the whole process. It is copied here and
    // restored at the end, or later tests would start with this test's fade. The checks between
    // are EXPECTs, which do not leave the test, so the restore is reached.
    cFadeRender saved;
    saved = cFadeRender::m_Singleton;
    EXPECT_EQ(Call("FadeToColor", {500, F(0), F(0), F(0)}), 1);
    EXPECT_TRUE(cFadeRender::m_Singleton.mFadeOut);
    // The script gives milliseconds and the fader keeps seconds: 500 becomes 0.5.
    EXPECT_FLOAT_EQ(cFadeRender::m_Singleton.mDuration, 0.5f);
    EXPECT_EQ(cFadeRender::m_Singleton.mColour, 0u);
    EXPECT_EQ(Call("FadeFromColor", {1000, F(1), F(0.5f), F(0)}), 1);
    EXPECT_FALSE(cFadeRender::m_Singleton.mFadeOut);
    EXPECT_EQ(cFadeRender::m_Singleton.mColour, 0x004080u) << "the request keeps the low 24 bits";
    cFadeRender::m_Singleton = saved;
}

TEST_F(PresentationNatives, AnimatedMaterialsAndShadowsTable)
{
    // Two animated materials on one entity, with seeds 1 and 2. A posted message is logged by
    // both, whatever name or seed it carries, while the natives that call a module directly reach
    // just the one that matches.
    const u32 signId = Make("Sign", {{{KindOf::KINDOF_VRANER}, true, 1}, {{KindOf::KINDOF_VRANER}, true, 2}});
    const s32 sign = static_cast<s32>(signId);
    AnswersOf(signId).vranerValue = 4;
    AnswersOf(signId, 1).varName = "Blink";
    AnswersOf(signId, 1).vranerValue = 6;
    const s32 model =
        static_cast<s32>(Make("Model", {{{KindOf::KINDOF_RENDER_3D}},
                                        {{KindOf::KINDOF_RENDER_3D, KindOf::KINDOF_RENDER_3D_SKINNED}}}));
    const s32 bare = static_cast<s32>(Make("Bare", {{{KindOf::KINDOF_TIMER}}}));
    const s32 missing = 0x1234567;
    const auto both = [](const std::string& line) { return std::vector<std::string>{line, line}; };
    // Tint components run from 0 to 255 here and are scaled by 128/255, so 255 gives 0x80 and 600
    // gives 301, cut to 0xFF. Some rows lean on earlier ones: seed 2 reads 9 after the set, no
    // longer 6, and the hide flag reads 1 after it was set. A missing entity answers 0, but an
    // unmatched name or seed answers -1.
    Run({
        {"VranerSetState", {sign, Lit("Glow"), 3}, 1, {}, both("Sign msg207 Variable Glow 3")},
        // Components from 0 to 255: alpha 128 on top, red 128 low.
        {"VranerSetTint",
         {sign, Lit("Glow"), F(255), F(0), F(0), F(255)},
         1,
         {},
         both("Sign msg208 Variable Glow 80000080")},
        // 600 scales past the byte and -5 below it: each held to 0-255.
        {"VranerSetTintBySeed",
         {sign, 2, F(600), F(-5), F(0), F(255)},
         1,
         {},
         both("Sign msg209 Seed 2 800000FF")},
        {"VranerSetTintBySeed",
         {sign, 2, F(255), F(0), F(0), F(255)},
         1,
         {},
         both("Sign msg209 Seed 2 80000080")},
        {"VranerGetState", {sign, Lit("Blink")}, 6},
        {"VranerGetState", {sign, Lit("None")}, -1},
        {"VranerGetState", {bare, Lit("Glow")}, -1},
        {"VranerGetState", {missing, Lit("Glow")}, 0},
        {"VranerSetStateWithSeed", {sign, 2, 9}, 1, {}, {"Sign SetVranerValue 9"}},
        {"VranerSetStateWithSeed", {sign, 5, 9}, 0},
        {"VranerSetStateWithSeed", {missing, 2, 9}, 0},
        {"VranerGetStateWithSeed", {sign, 1}, 4},
        {"VranerGetStateWithSeed", {sign, 2}, 9},
        {"VranerGetStateWithSeed", {sign, 5}, -1},
        {"VranerGetStateWithSeed", {missing, 1}, 0},
        {"GetHideShadowsFlag", {model}, 0},
        {"SetHideShadowsFlag", {model, 1}, 1, {}, {"Model SetHideShadowsFlag 1"}},
        {"GetHideShadowsFlag", {model}, 1},
        {"GetHideShadowsFlag", {bare}, 0},
        {"SetShadowType", {model, 3}, 1, {}, {"Model SetShadow 3"}},
        {"SetShadowScale", {model, F(2)}, 1, {}, {"Model SetShadowScale 2"}},
        {"SetShadowHeightOffset", {model, F(0.5f)}, 1, {}, {"Model SetShadowHeightOffset 0.5"}},
        {"SetShadowRayCastTopOffset", {model, F(1)}, 1, {}, {"Model SetShadowRayCastTopOffset 1"}},
        {"SetShadowRayCastBottomOffset", {model, F(-1)}, 1, {}, {"Model SetShadowRayCastBottomOffset -1"}},
        {"SetShadowUsesRayCast", {model, 1}, 1, {}, {"Model SetShadowUsesRayCast 1"}},
        {"SetShadowModifyOpacity", {model, 0}, 1, {}, {"Model SetShadowModifyOpacity 0"}},
        {"SetShadowBoneName", {model, Lit("Root")}, 1, {}, {"Model SetShadowBoneName Root"}},
        {"SetShadowBoneName", {bare, Lit("Root")}, 0},
        {"SetShadowType", {bare, 3}, 0},
        {"SetShadowType", {missing, 3}, 0},
    });
}

} // namespace
} // namespace ActionTest
