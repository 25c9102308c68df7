// The fog module's distances and region settings, and the distance scale sent
// as a render modifier.
#include <gtest/gtest.h>

#include "../ModuleTestSupport.h"
#include "entities/KilnorMessage.h"
#include "entities/MessagePayloads.h"
#include "entities/modules/ModuleEvents.h"
#include "entities/modules/Render/ModuleRender3DNonSkinned.h"
#include "entities/modules/Render/ModuleRenderFog.h"
#include "hybrids/CameraManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

using namespace Entities;

// The fixture opens a scene with one active render region before the tests run, because the fog
// module's results are read back from that region and not from the module.
class RenderScene : public ModuleTest::World
{
protected:
    void SetUp() override
    {
        // The world comes up first and goes down first: in TearDown its entities leave while the
        // scene is still open, and Scene::End follows.
        World::SetUp();
        SceneTest::StartScene();
        ASSERT_TRUE(Scene::Begin());
        m_Region = RenderRegionManager::Create("fog", 0, 0, 512, 448, 0x36, -1, 7, 48, 800, 450);
        // Region() reads m_Region, so a region with another number would leave the tests looking
        // at one the fog doesn't write.
        ASSERT_EQ(m_Region, 0) << "the fog goes to region 0";
        RenderRegionManager::SetActiveRenderRegion(m_Region);
    }
    void TearDown() override
    {
        World::TearDown();
        Scene::End(false);
    }

    // Builds a one-module blueprint and an entity of the same name, so a test that calls this
    // twice needs two names. Only the colour and the curve are set; the distances stay at the
    // blueprint's defaults.
    ModuleRenderFog* Fog(const char* name, u32 fallOff = FogFallOffType::EXPONENTIAL)
    {
        auto* blueprint = static_cast<BlueprintModuleRenderFog*>(BlueprintModuleRenderFog::Construct());
        blueprint->m_Color = 0x11223344u;
        blueprint->m_FallOffType = fallOff;
        AddBlueprint(name, {blueprint});
        return ModuleOf<ModuleRenderFog>(Create(name, name), KindOf::KINDOF_RENDER_FOG);
    }
    // Sends the change through the entity, as a message from nobody. The id picks the distance,
    // `to` is the value to reach and `msecs` the time it takes; the region shows the new value
    // after an Update.
    static void Change(ModuleRenderFog& fog, s32 id, f32 to, s32 msecs)
    {
        ChangeFloat change;
        change.newVal = to;
        change.time = msecs;
        MessageDynamic<ChangeFloat> message(id, change);
        (void)fog.GetEntity().HandleMessage(message, kNoEntity);
    }
    static void Update(ModuleRenderFog& fog) { (void)fog.Update(KESTRA::Clocks::GetActiveGameClock()); }
    const RenderRegion& Region() const { return *RenderRegionManager::GetRegion(m_Region); }

    long m_Region = -1;
};

} // namespace

TEST_F(RenderScene, TheFogRegionTakesTheCurveDistancesAndReversedColour)
{
    ModuleRenderFog* fog = Fog("Fog");
    ASSERT_NE(fog, nullptr);
    Update(*fog);
    EXPECT_TRUE(Region().fog_enable);
    EXPECT_EQ(Region().fog_type, RR_FT_EXP);
    // 100 and 500 are the blueprint's defaults, as Fog() sets no distance.
    EXPECT_EQ(Region().fog_near, 100.0f);
    EXPECT_EQ(Region().fog_far, 500.0f);
    EXPECT_EQ(Region().fog_near_clip, 0.0f);
    EXPECT_EQ(Region().fog_far_clip, 1.0f);
    // The bytes come out in reverse order: 0x11223344 becomes 0x44332211.
    EXPECT_EQ(Region().fog_colour, 0x44332211u);

    fog->Deactivate();
    // Deactivating clears the region's flag at once, with no update in between.
    EXPECT_FALSE(Region().fog_enable);
    Update(*fog);
    EXPECT_FALSE(Region().fog_enable) << "off until activated again";
    fog->Activate(false);
    Update(*fog);
    EXPECT_TRUE(Region().fog_enable);

    // 99 matches no curve and falls back to linear. Both modules write the same region, so the
    // last one updated is the one seen.
    ModuleRenderFog* bad = Fog("BadCurve", 99);
    Update(*bad);
    EXPECT_EQ(Region().fog_type, RR_FT_LINEAR) << "a curve from data that names none";
}

TEST_F(RenderScene, AFogChangeFollowsTheSmoothCurveAndASecondStartsWhereTheFirstStands)
{
    ModuleRenderFog* fog = Fog("Moving");
    ASSERT_NE(fog, nullptr);
    Change(*fog, KilnorMessage::MESSAGE_FOG_CHANGE_NEAR, 50.0f, 1000);
    Advance(200);
    Update(*fog);
    // The curve is 3t² - 2t³. At 200 of 1000 ms t is 0.2, which gives 0.12 - 0.016 = 0.104, and
    // 100 - 50 * 0.104 = 94.8; a straight line would give 90.
    EXPECT_NEAR(Region().fog_near, 94.8f, 1e-4f);
    Advance(300);
    Update(*fog);
    EXPECT_NEAR(Region().fog_near, 75.0f, 1e-4f);

    // Sent halfway through the first change, which it replaces: the way is now 75 to 175, so half
    // the time gives 125.
    Change(*fog, KilnorMessage::MESSAGE_FOG_CHANGE_NEAR, 175.0f, 1000);
    Update(*fog);
    EXPECT_NEAR(Region().fog_near, 75.0f, 1e-4f) << "the second change starts at 75";
    Advance(500);
    Update(*fog);
    EXPECT_NEAR(Region().fog_near, 125.0f, 1e-4f);
    Advance(600);
    Update(*fog);
    // 1100 ms have passed of 1000, so the value is held at the target exactly and doesn't run past
    // it.
    EXPECT_EQ(Region().fog_near, 175.0f);
    EXPECT_EQ(Region().fog_far, 500.0f) << "the far distance did not move";
}

TEST(DistanceScales, TheScaleGrowsPastTheStartAndIsHeldToTheLimit)
{
    const cVector limit(3, 3, 3, 0);
    struct Case
    {
        f32 distance;
        // A zero vector means no limit.
        cVector max;
        f32 step;
        f32 scale;
    };
    // The scale is 1 + (distance - start) / step with a start of 15, never below 1: 45 gives 1 +
    // 30 / 15 = 3, and 90 gives 6 without a limit but 3 with one. A step of 0 can't be divided by:
    // it gives the limit, or 1 where there is none.
    for (const Case& c : {Case{45, limit, 15, 3}, Case{30, limit, 15, 2}, Case{10, limit, 15, 1},
                          Case{90, cVector(0, 0, 0, 0), 15, 6}, Case{90, limit, 15, 3},
                          Case{90, cVector(0, 0, 0, 0), 0, 1}, Case{90, limit, 0, 3}})
    {
        const cVector s = DistanceScale(c.distance, 15, c.step, c.max);
        EXPECT_TRUE(s == cVector(c.scale, c.scale, c.scale))
            << c.distance << " step " << c.step << ": " << s.x << " " << s.y << " " << s.z;
        EXPECT_EQ(s.w, 0.0f);
    }
}

TEST_F(RenderScene, TheDistanceScaleReachesTheEntitysRenderModulesAsAModifier)
{
    CameraManager cameras; // the view at the origin, no camera entity
    auto* mesh =
        static_cast<BlueprintModuleRender3DNonSkinned*>(BlueprintModuleRender3DNonSkinned::Construct());
    AddBlueprint("Marker", {static_cast<BlueprintModuleRenderDistanceScale*>(
                                BlueprintModuleRenderDistanceScale::Construct()),
                            mesh});
    // The distance from the origin is sqrt(18² + 24²) = 30, which the scale module's default
    // settings turn into 1 + 15 / 15 = 2.
    const u32 id = Create("Marker", "Marker", cVector(0, 18, 24));
    Step();
    const auto* render = ModuleOf<ModuleRender3DNonSkinned>(id, KindOf::KINDOF_RENDER_3D_NONSKINNED);
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(render->m_UsesModifierMatrix);
    EXPECT_EQ(render->mtxModify.xa, cVector(2, 0, 0));
    EXPECT_EQ(render->mtxModify.za, cVector(0, 0, 2));
    // The last diagonal element is 0, like the w of the scale itself, so this matrix carries a
    // scale and isn't a full transform.
    EXPECT_EQ(render->mtxModify.wa.w, 0.0f);
}
