/*
 * Places entities with a light module and checks what the module writes into the shared world
 * light table. Place builds the blueprint, creates the entity and steps once, since the light is
 * created when the entity enters the world; LightOf then finds the table entry through the
 * module's handle. The tests cover the conversion of blueprint settings for the kinds of light,
 * following and removal, a full table, script access and loading from a blueprint file. The table
 * is a singleton, so it is reset before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "entities/HandlerBlueprintAsset.h"
#include "entities/modules/Lights/ModuleLight.h"
#include "entities/modules/ModuleEvents.h"
#include "renderframework/Lights.h"
#include "tests/entities/BlueprintFileWriter.h"
#include "tests/entities/modules/ModuleTestSupport.h"

namespace
{

using namespace ModuleTest;

class Lights : public World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        Table().Init();
        // Cleared last, so a change flag seen later was raised by the test's own lights and not by
        // the set-up.
        cLights::ClearChanged();
    }
    static cLightSettings& Table() { return cLights::GetSingleton()->world_lights; }
    // An entity at `at` with one light module set up by `edit`, one step on.
    ModuleLight& Place(const std::function<void(BlueprintModuleLight&)>& edit,
                       const cVector& at = cVector(1, 2, 3))
    {
        // Construct supplies the default settings and the callback changes just those a test cares
        // about; several expectations below rest on the untouched defaults.
        auto* blueprint = static_cast<BlueprintModuleLight*>(BlueprintModuleLight::Construct());
        edit(*blueprint);
        const std::string name = "Lamp" + std::to_string(m_Placed++);
        AddBlueprint(name.c_str(), {blueprint});
        // Holds the latest entity only. A test that places several must copy the id before the
        // next call.
        m_Id = Create(name.c_str(), name.c_str(), at);
        Step(); // the owed add to world
        return *ModuleOf<ModuleLight>(m_Id, KindOf::KINDOF_LIGHT);
    }
    // Looks the handle up afresh on each call. Without a light it records a failure and returns
    // entry 0, so the caller still has a valid reference and the test runs on to its end.
    static const cLight& LightOf(const ModuleLight& module)
    {
        const cLight* light = Table().GetLight(module.GetLightHandle());
        EXPECT_NE(light, nullptr);
        return light != nullptr ? *light : Table().light[0];
    }

    u32 m_Id = kNoEntity;
    u32 m_Placed = 0;
};

TEST_F(Lights, APointLightTakesItsSizeFallOffAndSetsAndFollowsItsEntity)
{
    ModuleLight& module = Place(
        [](BlueprintModuleLight& b)
        {
            b.m_Type = LightType::POINT;
            b.m_FallOffStart = 50.0f;
            b.m_ShadowCast = true;
            b.m_Modulation = 0.25f;
            b.m_ShadowLevel = 0.75f;
            b.m_LSGlobal = false;
            b.m_LSPeople = true;
            b.m_LSProp = true;
            b.m_LocalLight = LocalMaskType::ON_WITH_RADIUS;
            b.m_MixGroup = LightMixGroup::LIGHTMIXGROUP_FILL;
        });
    EXPECT_TRUE(cLights::has_changed);
    const cLight& light = LightOf(module);
    EXPECT_EQ(light.type, cLight::ePOINT);
    // The radius was not set, so this is the default of 100. The fall-off start is a percentage of
    // it: 50 percent of 100 gives the 50 below.
    EXPECT_EQ(light.size, 100.0f);
    EXPECT_EQ(light.falloff_start, 50.0f);
    EXPECT_EQ(light.flags, cLight::kFlagShadow | cLight::kFlagModulated);
    EXPECT_EQ(light.modulation, 0.25f);
    EXPECT_EQ(light.shadow_level, 0.75f);
    EXPECT_EQ(light.lightset, cLight::LIGHTSET_PEOPLE | cLight::LIGHTSET_PROP);
    EXPECT_EQ(light.localmask_type, cLight::LOCALMASK_WITH_RADIUS);
    EXPECT_TRUE(light.localmask.IsEmpty()) << "no visibility level loaded";
    EXPECT_EQ(light.mix_group, cLight::MIXGROUP_FILL);
    EXPECT_EQ(light.position.y, 2.0f);

    cMatrix moved = EntityOf(m_Id).GetWorldMatrix();
    moved.wa = cVector(5, 6, 7, 1);
    EntityOf(m_Id).SetWorldMatrix(moved, nullptr, false);
    Step();
    EXPECT_EQ(LightOf(module).position.x, 5.0f);
    // A return of 0 asks for further updates, whereas the ambient light in a later test returns -1
    // and sleeps.
    EXPECT_EQ(module.Update(cTime()), 0) << "a point light keeps following";

    // Lowered again so that the check after the removal proves the removal itself raised it. The
    // handle is copied for the message below because the module forgets it.
    cLights::ClearChanged();
    const u32 handle = module.GetLightHandle();
    EntityOf(m_Id).OnRemoveFromWorld(false);
    EXPECT_EQ(module.GetLightHandle(), ModuleLight::kNoLight);
    EXPECT_TRUE(cLights::has_changed);
    EXPECT_EQ(Table().lights, 0u);
    EXPECT_EQ(Table().first_light, cLight::kNone) << "light " << handle << " destroyed";
}

// Colour's bytes x 127.5 x Intensity / 255, truncated to 8 bits, and that / 128.
TEST_F(Lights, TheColourIsHalvedScaledAndTruncated)
{
    struct Case
    {
        u32 colour;
        f32 intensity;
        u32 rgba;
    };
    // Traced for 0x000081FF at 3.0: byte 0x81 gives 129 x 1.5 = 193.5, cut to 0xC1, and byte 0xFF
    // gives 382.5, cut to 382, which wraps to 0x7E. An intensity of -1 gives -127, stored as 0x81.
    // A NaN or a result too large for the conversion gives 0.
    for (const Case& c :
         {Case{0xFF0000FFu, 1.0f, 0x7F00007Fu}, Case{0xFFFFFFFFu, 2.0f, 0xFFFFFFFFu},
          Case{0x000081FFu, 3.0f, 0x0000C17Eu}, Case{0xFFFFFFFFu, -1.0f, 0x81818181u},
          Case{0xFFFFFFFFu, std::numeric_limits<f32>::quiet_NaN(), 0u}, Case{0xFFFFFFFFu, 1.0e30f, 0u}})
    {
        ModuleLight& module = Place(
            [&](BlueprintModuleLight& b)
            {
                b.m_Type = LightType::DIRECTIONAL;
                b.m_Colour = c.colour;
                b.m_Intensity = c.intensity;
            });
        EXPECT_EQ(module.GetRGBA(), c.rgba) << std::hex << c.colour << " x " << c.intensity;
    }
    Table().Init();
    ModuleLight& red = Place(
        [](BlueprintModuleLight& b)
        {
            b.m_Type = LightType::POINT;
            b.m_Colour = 0xFF0000FFu;
        });
    const cLight& light = LightOf(red);
    EXPECT_EQ(light.colour.x, 127.0f / 128.0f);
    EXPECT_EQ(light.colour.y, 0.0f);
    EXPECT_EQ(light.colour.z, 0.0f);
    // The alpha byte of the colour is not carried into w for a point light; the ambient light
    // below gets 1 there instead.
    EXPECT_EQ(light.colour.w, 0.0f);
}

// Each kind's settings; an ambient light then sleeps, a kind past RIM is a
// light of no kind and an emissive light keeps the table's settings.
TEST_F(Lights, EachKindIsConfiguredByItsOwnRule)
{
    // No type is set, so this also shows that ambient is the default kind.
    ModuleLight& ambient = Place([](BlueprintModuleLight& b) { b.m_LocalLight = LocalMaskType::OFF; });
    EXPECT_EQ(LightOf(ambient).type, cLight::eAMBIENT);
    EXPECT_EQ(LightOf(ambient).colour.w, 1.0f);
    EXPECT_EQ(LightOf(ambient).localmask_type, cLight::LOCALMASK_OFF);
    EXPECT_EQ(LightOf(ambient).lightset, cLight::LIGHTSET_GLOBAL);
    EXPECT_EQ(ambient.Update(cTime()), -1);

    ModuleLight& sun = Place(
        [](BlueprintModuleLight& b)
        {
            b.m_Type = LightType::DIRECTIONAL;
            b.m_Radius = 40.0f;
            b.m_FallOffStart = 25.0f;
        });
    EXPECT_EQ(LightOf(sun).type, cLight::eDIRECTIONAL);
    EXPECT_EQ(LightOf(sun).direction.z, -1.0f) << "against the entity's direction";
    EXPECT_EQ(LightOf(sun).size, 40.0f);
    // 25 percent of the radius of 40.
    EXPECT_EQ(LightOf(sun).falloff_start, 10.0f);
    EXPECT_EQ(LightOf(sun).position.z, 3.0f);

    for (const bool key : {false, true})
    {
        ModuleLight& rim = Place(
            [key](BlueprintModuleLight& b)
            {
                b.m_Type = LightType::RIM;
                b.m_RimAsKey = key;
                b.m_OffsetH = 30.0f;
                b.m_MixGroup = static_cast<LightMixGroup::LightMixGroup>(9);
            });
        EXPECT_EQ(LightOf(rim).type, cLight::eRIM);
        // A rim light takes a direction from its entity only when it acts as key; otherwise the
        // direction stays zero and the offsets place it. The vertical offset of 45 is the default.
        EXPECT_EQ(LightOf(rim).direction.z, key ? -1.0f : 0.0f);
        EXPECT_EQ(LightOf(rim).horiz_offset, 30.0f);
        EXPECT_EQ(LightOf(rim).vert_offset, 45.0f);
        EXPECT_EQ(LightOf(rim).mix_group, cLight::MIXGROUP_FX) << "a group past 3";
    }
    ModuleLight& emissive = Place([](BlueprintModuleLight& b) { b.m_Type = LightType::EMISSIVE; });
    EXPECT_EQ(LightOf(emissive).type, cLight::eNONE);
    EXPECT_EQ(LightOf(emissive).shadow_level, 0.5f);
    ModuleLight& odd = Place(
        [](BlueprintModuleLight& b)
        {
            b.m_Type = 17;
            b.m_LocalLight = 6;
        });
    // An unknown kind still takes up a table entry, and unlike the ambient light it goes on being
    // updated.
    EXPECT_EQ(LightOf(odd).type, cLight::eNONE);
    EXPECT_EQ(odd.Update(cTime()), 0);
}

// With the table full the module has no light and its updates and removal
// touch none; an entity deleted in the world gives its light back.
TEST_F(Lights, AFullTableLeavesTheModuleWithoutALight)
{
    // Fills all entries but one, so the first lamp gets the last free light and the second finds
    // none.
    for (u32 i = 0; i < cLightSettings::kLights - 1; ++i)
        ASSERT_NE(Table().CreateLight(), cLight::kNone);
    ModuleLight& last = Place([](BlueprintModuleLight& b) { b.m_Type = LightType::POINT; });
    EXPECT_NE(last.GetLightHandle(), ModuleLight::kNoLight);
    const u32 lastId = m_Id;
    ModuleLight& none = Place([](BlueprintModuleLight& b) { b.m_Type = LightType::POINT; });
    EXPECT_EQ(none.GetLightHandle(), ModuleLight::kNoLight);
    Step();
    EntityOf(m_Id).OnRemoveFromWorld(false);
    // The count is unchanged after a lamp without a light was stepped and removed, so it did not
    // release an entry belonging to another.
    EXPECT_EQ(Table().lights, cLightSettings::kLights);
    // This entity is deleted while still in the world, with no removal call beforehand, and its
    // light must be released all the same.
    ASSERT_TRUE(m_Manager->DeleteEntity(lastId, false, false));
    EXPECT_EQ(Table().lights, cLightSettings::kLights - 1);
}

TEST_F(Lights, ScriptsReadTheBlueprintValues)
{
    ModuleLight& module = Place(
        [](BlueprintModuleLight& b)
        {
            b.m_Radius = 12.5f;
            b.m_Colour = 0x11223344u;
            b.m_MixGroup = LightMixGroup::LIGHTMIXGROUP_LOW;
        });
    const s32 table = Hash("ModuleLightGet");
    s32 value = 0;
    ASSERT_TRUE(module.GetKilnishModuleData(table, Index("ModuleLightGet", "Radius"), value));
    // Floats travel as their bits in the integer value, so they are converted back before
    // comparing.
    EXPECT_EQ(BitsFloat(value), 12.5f);
    ASSERT_TRUE(module.GetKilnishModuleData(table, Index("ModuleLightGet", "Colour"), value));
    EXPECT_EQ(static_cast<u32>(value), 0x11223344u);
    ASSERT_TRUE(module.GetKilnishModuleData(table, Index("ModuleLightGet", "MixGroup"), value));
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(module.GetKilnishModuleData(table, Index("ModuleLightGet", "LSGlobal"), value));
    // Never set above, so the default of true is read, as 1.
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(module.GetKilnishModuleData(table, 17, value));
    // The module accepts no script writes, so its settings can only be read this way.
    EXPECT_FALSE(module.SetKilnishModuleData(Hash("ModuleLightSet"), 4, 0));
}

// A light read from a blueprint file: its attributes land by name and type,
// and a radius that is not a number lights with the default.
TEST_F(Lights, ABlueprintFileLightTakesItsAttributesAndDefaultsForDamage)
{
    using namespace BlueprintWrite;
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    Image file =
        Blup("Lamp01", {},
             {{"BlueprintModuleLight",
               1,
               {Record("Type", "S32", Words({3})), Record("Colour", "U32", Words({0xFF0000FFu})),
                Record("Radius", "FP32", Floats({nan})), Record("FallOffStart", "FP32", Floats({50.0f})),
                Record("MixGroup", "LightMixGroup::LightMixGroup", Words({1})),
                Record("LSProp", "bool", Image{0, 0, 0, 1})}}});
    // The file has to be loaded before Create, which finds the blueprint by the name given in it.
    ASSERT_TRUE(g_HandlerBlueprintAsset.Init(file.data(), u32(file.size()), nullptr));
    m_Id = Create("Lamp01", "Lamp01_A");
    Step();
    const ModuleLight* module = ModuleOf<ModuleLight>(m_Id, KindOf::KINDOF_LIGHT);
    ASSERT_NE(module, nullptr);
    const cLight& light = LightOf(*module);
    EXPECT_EQ(light.type, cLight::ePOINT);
    EXPECT_EQ(light.size, 100.0f);
    EXPECT_EQ(light.falloff_start, 50.0f);
    EXPECT_EQ(light.mix_group, cLight::MIXGROUP_FILL);
    // The file does not mention LSGlobal, so its default stays on beside the prop bit that the
    // file sets.
    EXPECT_EQ(light.lightset, cLight::LIGHTSET_GLOBAL | cLight::LIGHTSET_PROP);
    EXPECT_EQ(module->GetRGBA(), 0x7F00007Fu);
    // The entity goes before the file is unloaded, because it was built from that file's
    // blueprint.
    m_Manager->DeleteEntity(m_Id, false, false);
    EXPECT_EQ(Table().lights, 0u);
    EXPECT_TRUE(g_HandlerBlueprintAsset.DeInit(file.data(), 0, nullptr));
}

} // namespace
