#include "renderframework/Lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "renderframework/RenderScene.h"
#include "shadercore/SceneLights.h"

namespace
{

cVector Unit(float x, float y, float z)
{
    const float l = std::sqrt(x * x + y * y + z * z);
    return cVector(x / l, y / l, z / l, 0.0f);
}

cMatrix Identity()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

cBound UnitBox()
{
    cBound b;
    b.min.Set(-0.5f, -0.5f, -0.5f, 1.0f);
    b.max.Set(0.5f, 0.5f, 0.5f, 1.0f);
    return b;
}

// Empty tables and modulators before each test; the module is one for the
// program.
class Lights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lights = cLights::GetSingleton();
        lights->PreInit(nullptr);
        view.mCam.mPos.Set(0.0f, 0.0f, -10.0f, 1.0f);
        view.mCam.mUp.Set(0.0f, 1.0f, 0.0f, 0.0f);
        view.mCam.mView = Identity();
        view.mRenderMat = Identity();
    }
    void TearDown() override { lights->PreInit(nullptr); }

    u32 Directional(cLightSettings& table, const cVector& col, const cVector& dir, u32 flags = 0)
    {
        const u32 i = table.CreateLight();
        table.SetDirectionalLight(i, col, dir, flags);
        table.GetLight(i)->lightset = cLight::LIGHTSET_ALL;
        table.GetLight(i)->localmask_type = cLight::LOCALMASK_OFF;
        return i;
    }
    u32 Ambient(cLightSettings& table, const cVector& col)
    {
        const u32 i = table.CreateLight();
        table.SetAmbientLight(i, col);
        table.GetLight(i)->lightset = cLight::LIGHTSET_ALL;
        table.GetLight(i)->localmask_type = cLight::LOCALMASK_OFF;
        return i;
    }

    bool Find(cLights::eLocalLightType type = cLights::LOCALLIGHT_DYNAMIC, u32 mask = cLight::eMASK_ALL,
              const cMatrix& xform = Identity(), cLights::eLightSpace space = cLights::eLIGHTSPACE_WORLD,
              s32 shiny = 0, u32 lightset = cLight::LIGHTSET_PROP,
              const Visibility::CellMask* cells = nullptr)
    {
        return lights->FindLocalLights(view, out, shadowDir, shadowLevel, UnitBox(), xform, space, shiny,
                                       cells, nullptr, lightset, type, mask, nullptr, false);
    }

    cLights* lights = nullptr;
    sRenderView view;
    cSceneLights out;
    cVector shadowDir;
    float shadowLevel = 0.0f;
};

void ExpectVector(const cVector& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST_F(Lights, PrelitObjectsTakeOnlyEffectAmbientLight)
{
    Directional(lights->world_lights, cVector(1.0f, 1.0f, 1.0f), Unit(0, -1, 0), cLight::kFlagShadow);
    Ambient(lights->world_lights, cVector(0.25f, 0.0f, 0.0f));
    Ambient(lights->fx_lights, cVector(0.0f, 0.5f, 0.0f));

    EXPECT_TRUE(Find(cLights::LOCALLIGHT_PRELIT));
    EXPECT_EQ(out.m_NumDirectionalLights, 0u);
    ExpectVector(out.m_AmbientColour, 0.0f, 0.5f, 0.0f);
    EXPECT_EQ(out.m_AmbientColour.w, 1.0f);
    ExpectVector(shadowDir, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(shadowLevel, 0.0f);

    // The same lights on a dynamic object: both ambients, the light and its
    // shadow.
    EXPECT_TRUE(Find());
    ASSERT_EQ(out.m_NumDirectionalLights, 1u);
    ExpectVector(out.m_AmbientColour, 0.25f, 0.5f, 0.0f);
    ExpectVector(out.m_DirectionalLight[0].direction, 0.0f, -1.0f, 0.0f);
    ExpectVector(shadowDir, 0.0f, -1.0f, 0.0f);
    EXPECT_FLOAT_EQ(shadowLevel, 0.5f);
    // Only effect lights make the answer true.
    lights->PreInit(nullptr);
    Directional(lights->world_lights, cVector(1.0f, 1.0f, 1.0f), Unit(0, -1, 0));
    EXPECT_FALSE(Find());
}

TEST_F(Lights, FiveDirectionsMakeFourGroupsAndTheFifthJoinsTheNearestHead)
{
    // Strongest first: +x, -x, +y, -y; the weakest leans towards +y.
    Directional(lights->world_lights, cVector(5.0f, 0.0f, 0.0f), Unit(1, 0, 0));
    Directional(lights->world_lights, cVector(4.0f, 0.0f, 0.0f), Unit(-1, 0, 0));
    Directional(lights->world_lights, cVector(3.0f, 0.0f, 0.0f), Unit(0, 1, 0));
    Directional(lights->world_lights, cVector(2.0f, 0.0f, 0.0f), Unit(0, -1, 0));
    const cVector fifth = Unit(-0.2f, 0.3f, 1.0f);
    Directional(lights->world_lights, cVector(1.0f, 0.0f, 0.0f), fifth);

    Find();
    ASSERT_EQ(out.m_NumDirectionalLights, 4u);
    ExpectVector(out.m_DirectionalLight[0].direction, 1, 0, 0);
    ExpectVector(out.m_DirectionalLight[1].direction, -1, 0, 0);
    ExpectVector(out.m_DirectionalLight[3].direction, 0, -1, 0);
    const cVector mixed = Unit(3.0f * 0 + fifth.x, 3.0f + fifth.y, fifth.z);
    const cVector& d = out.m_DirectionalLight[2].direction;
    ExpectVector(d, mixed.x, mixed.y, mixed.z);
    // Each light adds its colour by how nearly it points the group's way.
    const float expected = 3.0f * mixed.y + 1.0f * (fifth % mixed);
    EXPECT_NEAR(out.m_DirectionalLight[2].diffuse_colour.x, expected, 1e-5);
    EXPECT_EQ(out.m_DirectionalLight[2].diffuse_colour.w, 1.0f);
}

TEST_F(Lights, ALightNearAGroupWaitsForTheComplementaryPass)
{
    Directional(lights->world_lights, cVector(3.0f, 0.0f, 0.0f), Unit(1, 0, 0));
    Directional(lights->world_lights, cVector(2.0f, 0.0f, 0.0f), Unit(1, 1, 0));
    Directional(lights->world_lights, cVector(1.0f, 0.0f, 0.0f), Unit(-1, 0, 0));

    Find();
    ASSERT_EQ(out.m_NumDirectionalLights, 3u);
    // The opposite light starts the second group; the one within 90° of the
    // first only gets the third.
    ExpectVector(out.m_DirectionalLight[0].direction, 1, 0, 0);
    ExpectVector(out.m_DirectionalLight[1].direction, -1, 0, 0);
    const cVector diagonal = Unit(1, 1, 0);
    ExpectVector(out.m_DirectionalLight[2].direction, diagonal.x, diagonal.y, 0.0f);
    for (u32 i = 0; i < 4; ++i)
    {
        if (i >= out.m_NumDirectionalLights)
        {
            ExpectVector(out.m_DirectionalLight[i].diffuse_colour, 0, 0, 0);
        }
    }
}

TEST_F(Lights, LightsOfEqualStrengthKeepTheirArrivalOrder)
{
    // Equal lights pointing -z, the last one +z: the first to arrive starts
    // the first group, the opposite one the second, the next two the
    // complementary groups, and the rest join the first.
    for (const u32 count : {5u, 9u, 40u})
    {
        lights->PreInit(nullptr);
        for (u32 i = 0; i + 1 < count; ++i)
        {
            Directional(lights->world_lights, cVector(1.0f, 0.0f, 0.0f), Unit(0, 0, -1));
        }
        Directional(lights->world_lights, cVector(1.0f, 0.0f, 0.0f), Unit(0, 0, 1));
        Find();
        ASSERT_EQ(out.m_NumDirectionalLights, 4u) << count;
        ExpectVector(out.m_DirectionalLight[0].direction, 0, 0, -1);
        EXPECT_FLOAT_EQ(out.m_DirectionalLight[0].diffuse_colour.x, static_cast<float>(count - 3)) << count;
        ExpectVector(out.m_DirectionalLight[1].direction, 0, 0, 1);
        EXPECT_FLOAT_EQ(out.m_DirectionalLight[1].diffuse_colour.x, 1.0f) << count;
    }
}

// A light whose strength is not a number (a colour is never checked) goes
// where the insertion rule puts it: before the first light it is not weaker
// than, which is none, so at the end; the strongest still leads.
TEST_F(Lights, ALightOfNoNumberStrengthKeepsTheStrongestFirst)
{
    lights->PreInit(nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Directional(lights->world_lights, cVector(1.0f, 0.0f, 0.0f), Unit(0, 0, -1));
    Directional(lights->world_lights, cVector(nan, 0.0f, 0.0f), Unit(1, 0, 0));
    Directional(lights->world_lights, cVector(2.0f, 0.0f, 0.0f), Unit(0, 0, 1));
    Find();
    ASSERT_GE(out.m_NumDirectionalLights, 1u);
    ExpectVector(out.m_DirectionalLight[0].direction, 0, 0, 1);
}

TEST_F(Lights, PointLightsFallOffBetweenTheirStartAndRadius)
{
    const cVector white(1.0f, 1.0f, 1.0f);
    const cVector origin(0.0f, 0.0f, 0.0f);
    struct Case
    {
        float distance;
        float strength;
    } cases[] = {{0.0f, 1.0f}, {2.0f, 1.0f}, {3.0f, 0.5f}, {4.0f, 0.0f}, {5.0f, 0.0f}};
    for (const Case& c : cases)
    {
        const cVector colour = EvalPointLight(white, cVector(c.distance, 0.0f, 0.0f), 4.0f, 2.0f, origin);
        EXPECT_FLOAT_EQ(colour.x, c.strength) << c.distance;
    }

    // Through the mixer: at the falloff start full strength towards the
    // light; at the radius not mixed at all.
    const u32 i = lights->world_lights.CreateLight();
    lights->world_lights.SetPointLight(i, white, cVector(2.0f, 0.0f, 0.0f), 4.0f, 2.0f, 0);
    lights->world_lights.GetLight(i)->lightset = cLight::LIGHTSET_ALL;
    lights->world_lights.GetLight(i)->localmask_type = cLight::LOCALMASK_OFF;
    Find();
    ASSERT_EQ(out.m_NumDirectionalLights, 1u);
    ExpectVector(out.m_DirectionalLight[0].direction, 1, 0, 0);
    ExpectVector(out.m_DirectionalLight[0].diffuse_colour, 1, 1, 1);

    lights->world_lights.SetPointLight(i, white, cVector(4.0f, 0.0f, 0.0f), 4.0f, 2.0f, 0);
    Find();
    EXPECT_EQ(out.m_NumDirectionalLights, 0u);
}

TEST_F(Lights, QuirkAPointLightAtTheLitPointCountsButAddsNoColour)
{
    Directional(lights->world_lights, cVector(1.0f, 0.0f, 0.0f), Unit(1, 0, 0));
    const u32 i = lights->world_lights.CreateLight();
    lights->world_lights.SetPointLight(i, cVector(0.0f, 2.0f, 0.0f), cVector(0.0f, 0.0f, 0.0f), 4.0f, 2.0f,
                                       0);
    lights->world_lights.GetLight(i)->lightset = cLight::LIGHTSET_ALL;
    lights->world_lights.GetLight(i)->localmask_type = cLight::LOCALMASK_OFF;

    Find();
    // The point light is the stronger and heads its own group of no
    // direction and no colour.
    ASSERT_EQ(out.m_NumDirectionalLights, 2u);
    ExpectVector(out.m_DirectionalLight[0].direction, 0, 0, 0);
    ExpectVector(out.m_DirectionalLight[0].diffuse_colour, 0, 0, 0);
    ExpectVector(out.m_DirectionalLight[1].diffuse_colour, 1, 0, 0);
}

TEST_F(Lights, QuirkOnlyTheFirstRimLightIsUsed)
{
    // The camera looks along +z at the object; the key light points along
    // +x, at right angles to the eye: full rim brightness.
    Directional(lights->world_lights, cVector(0.0f, 0.0f, 1.0f), Unit(0, 1, 0));
    for (const cVector& colour : {cVector(1.0f, 0.0f, 0.0f), cVector(0.0f, 1.0f, 0.0f)})
    {
        const u32 i = lights->world_lights.CreateLight();
        lights->world_lights.SetRimLight(i, colour, Unit(1, 0, 0), 0.0f, 0.0f, 0);
        lights->world_lights.GetLight(i)->lightset = cLight::LIGHTSET_ALL;
        lights->world_lights.GetLight(i)->localmask_type = cLight::LOCALMASK_OFF;
    }

    Find();
    EXPECT_EQ(cLightMixer::Get().rim_lights, 2u);
    ASSERT_EQ(out.m_NumDirectionalLights, 2u);
    ExpectVector(out.m_DirectionalLight[0].diffuse_colour, 0, 0, 1);
    // The rim light shines back towards the eye.
    ExpectVector(out.m_DirectionalLight[1].direction, 0, 0, 1);
    ExpectVector(out.m_DirectionalLight[1].diffuse_colour, 1, 0, 0);

    // Without a waiting light no rim light is added.
    lights->world_lights.DestroyLight(0);
    Find();
    EXPECT_EQ(out.m_NumDirectionalLights, 0u);
}

TEST_F(Lights, LightSetsAndCellsChooseTheLightsThatReachAnObject)
{
    const u32 people = Directional(lights->world_lights, cVector(1.0f, 0.0f, 0.0f), Unit(1, 0, 0));
    lights->world_lights.GetLight(people)->lightset = cLight::LIGHTSET_PEOPLE;
    const u32 global = Directional(lights->world_lights, cVector(0.0f, 1.0f, 0.0f), Unit(-1, 0, 0));
    lights->world_lights.GetLight(global)->lightset = cLight::LIGHTSET_GLOBAL;
    const u32 celled = Directional(lights->world_lights, cVector(0.0f, 0.0f, 1.0f), Unit(0, 1, 0));
    lights->world_lights.GetLight(celled)->localmask_type = cLight::LOCALMASK_ON;
    lights->world_lights.GetLight(celled)->localmask.SetBit(5);

    Visibility::CellMask cell3;
    cell3.SetBit(3);
    Visibility::CellMask cell5;
    cell5.SetBit(5);
    struct Case
    {
        u32 lightset;
        const Visibility::CellMask* cells;
        u32 expected;
    } cases[] = {
        {cLight::LIGHTSET_PROP, &cell3, 1},   // only the global light
        {cLight::LIGHTSET_PEOPLE, &cell3, 2}, // and the people's
        {cLight::LIGHTSET_PROP, &cell5, 2},   // the celled light in its cell
        {cLight::LIGHTSET_PROP, nullptr, 2},  // no mask: every cell
    };
    for (const Case& c : cases)
    {
        Find(cLights::LOCALLIGHT_DYNAMIC, cLight::eMASK_ALL, Identity(), cLights::eLIGHTSPACE_WORLD, 0,
             c.lightset, c.cells);
        EXPECT_EQ(out.m_NumDirectionalLights, c.expected) << c.lightset;
    }
    // The type mask leaves directional lights out.
    Find(cLights::LOCALLIGHT_DYNAMIC, cLight::eMASK_AMBIENT);
    EXPECT_EQ(out.m_NumDirectionalLights, 0u);
}

TEST_F(Lights, QuirkMixerLightsPastTheTableAreDroppedByArrival)
{
    // 128 weak world lights fill the mixer before the strong effect light
    // arrives.
    for (u32 i = 0; i < cLightSettings::kLights; ++i)
    {
        Directional(lights->world_lights, cVector(0.01f, 0.0f, 0.0f), Unit(1, 0, 0));
    }
    Directional(lights->fx_lights, cVector(0.0f, 5.0f, 0.0f), Unit(-1, 0, 0));
    Find();
    EXPECT_EQ(cLightMixer::Get().lights, cLightMixer::kLights);
    for (u32 i = 0; i < out.m_NumDirectionalLights; ++i)
    {
        EXPECT_EQ(out.m_DirectionalLight[i].diffuse_colour.y, 0.0f);
    }
}

TEST_F(Lights, TablesKeepTheirListsAndRefuseBadIndices)
{
    cLightSettings& t = lights->world_lights;
    EXPECT_EQ(t.CreateLight(), 0u);
    EXPECT_EQ(t.CreateLight(), 1u);
    EXPECT_EQ(t.CreateLight(), 2u);
    t.DestroyLight(1);
    t.DestroyLight(1); // not in use: nothing
    EXPECT_EQ(t.lights, 2u);
    EXPECT_EQ(t.CreateLight(), 1u);
    EXPECT_EQ(t.first_light, 0u);
    EXPECT_EQ(t.light[0].next, 1u);
    EXPECT_EQ(t.light[1].next, 2u);

    const u32 underflow = cLights::lights_underflow;
    const u32 created = cLights::created_lights;
    t.DestroyLight(cLight::kNone);
    EXPECT_EQ(cLights::lights_underflow, underflow + 1);
    EXPECT_EQ(t.lights, 3u);

    // The answer of a failed create must not write anywhere.
    for (u32 i = 3; i < cLightSettings::kLights; ++i)
    {
        t.CreateLight();
    }
    const u32 overflow = cLights::lights_overflow;
    EXPECT_EQ(t.CreateLight(), cLight::kNone);
    EXPECT_EQ(cLights::lights_overflow, overflow + 1);
    EXPECT_EQ(cLights::created_lights, created + 125);
    const cLightSettings before = t;
    t.SetPointLight(cLight::kNone, cVector(1.0f, 1.0f, 1.0f), cVector(0.0f, 0.0f, 0.0f), 1.0f, 0.5f, 3);
    t.SetDirectionalLight(128, cVector(1.0f, 1.0f, 1.0f), Unit(0, 1, 0), 3);
    t.SetAmbientLight(cLight::kNone, cVector(1.0f, 1.0f, 1.0f));
    t.SetRimLight(cLight::kNone, cVector(1.0f, 1.0f, 1.0f), Unit(0, 1, 0), 1.0f, 1.0f, 3);
    t.SetLightType(cLight::kNone, cLight::ePOINT);
    EXPECT_EQ(std::memcmp(&before, &t, sizeof t), 0);
    EXPECT_EQ(t.GetLight(cLight::kNone), nullptr);
}

TEST_F(Lights, ModulatorsAboveAndBelowBlendByNearness)
{
    // A bright map (2.0) at y = 0 and a dark one (0.0) at y = 4, both over
    // x, z in 0-2, facing up; the object stands at y = 1.
    const std::vector<u8> bright(2 * 2 * 4, 255);
    const std::vector<u8> dark(2 * 2 * 4, 0);
    cLightModulator* a = lights->CreateLightModulator(cVector(0.0f, 0.0f, 0.0f), cVector(0.0f, 0.0f, 2.0f),
                                                      cVector(2.0f, 0.0f, 0.0f), 2, 2, 8, bright.data(),
                                                      static_cast<u32>(bright.size()));
    cLightModulator* b = lights->CreateLightModulator(cVector(0.0f, 4.0f, 0.0f), cVector(0.0f, 0.0f, 2.0f),
                                                      cVector(2.0f, 0.0f, 0.0f), 2, 2, 8, dark.data(),
                                                      static_cast<u32>(dark.size()));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->SetRange(0.0f, 2.0f);
    b->SetRange(0.0f, 2.0f);

    const cVector over(1.0f, 1.0f, 1.0f);
    const cVector f = lights->GetModulationFactor(UnitBox(), Identity(), &over);
    // The nearer (bright, 1 away) weighs 3/4, the dark map (3 away) 1/4.
    EXPECT_FLOAT_EQ(f.x, 1.5f);
    EXPECT_FLOAT_EQ(f.w, 1.5f);

    const cVector off(10.0f, 1.0f, 10.0f);
    const cVector g = lights->GetModulationFactor(UnitBox(), Identity(), &off);
    ExpectVector(g, 1, 1, 1);
    EXPECT_EQ(g.w, 1.0f);

    // Only above the dark map: its value alone, which scales a modulated
    // light fully.
    lights->DestroyLightModulator(a);
    EXPECT_EQ(lights->GetLightModulatorCount(), 1u);
    const cVector h = lights->GetModulationFactor(UnitBox(), Identity(), &over);
    EXPECT_FLOAT_EQ(h.x, 0.0f);
    const u32 i =
        Directional(lights->world_lights, cVector(1.0f, 1.0f, 1.0f), Unit(0, -1, 0), cLight::kFlagModulated);
    lights->world_lights.GetLight(i)->modulation = 1.0f;
    cMatrix at = Identity();
    at.SetTrans(over);
    Find(cLights::LOCALLIGHT_DYNAMIC, cLight::eMASK_ALL, at);
    ASSERT_EQ(out.m_NumDirectionalLights, 1u);
    ExpectVector(out.m_DirectionalLight[0].diffuse_colour, 0, 0, 0);
}

TEST_F(Lights, ModulatorMapsMustFitTheirBuffer)
{
    const std::vector<u8> image(64, 0x80);
    struct Case
    {
        s32 width, height, pitch;
        u32 size;
        bool made;
    } cases[] = {
        {2, 2, 8, 16, true},                                  // exactly
        {2, 2, 8, 15, false},                                 // a byte short
        {2, 2, -8, 16, true},                                 // bottom-up
        {2, 2, -16, 16, false},        {2, 2, 16, 16, false}, // the second row outside
        {0, 2, 8, 16, false},          {2, -1, 8, 16, false},
        {0x40000000, 1, 0, 64, false}, // a row wider than the buffer
    };
    for (const Case& c : cases)
    {
        cLightModulator* m = lights->CreateLightModulator(
            cVector(0.0f, 0.0f, 0.0f), cVector(1.0f, 0.0f, 0.0f), cVector(0.0f, 0.0f, 1.0f), c.width,
            c.height, c.pitch, image.data(), c.size);
        EXPECT_EQ(m != nullptr, c.made) << c.width << " " << c.height << " " << c.pitch << " " << c.size;
        lights->DestroyLightModulator(m);
    }
    // A bottom-up map reads its row 0 from the buffer's last row.
    std::vector<u8> rows(16, 0);
    rows[8 + 2] = 255; // row 0, column 0, red
    cLightModulator* m = lights->CreateLightModulator(cVector(0.0f, 0.0f, 0.0f), cVector(1.0f, 0.0f, 0.0f),
                                                      cVector(0.0f, 0.0f, 1.0f), 2, 2, -8, rows.data(), 16);
    ASSERT_NE(m, nullptr);
    m->SetRange(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(m->GetModulationFactor(cVector(0.25f, 0.25f, 0.0f)).x, 1.0f);
    EXPECT_EQ(m->GetModulationFactor(cVector(-1.0f, 0.25f, 0.0f)).w, -1.0f);
    EXPECT_EQ(m->GetModulationFactor(cVector(1e30f, 0.25f, 0.0f)).w, -1.0f);

    for (u32 i = 1; i < cLights::kModulators; ++i)
    {
        EXPECT_NE(lights->CreateLightModulator(cVector(0.0f, 0.0f, 0.0f), cVector(1.0f, 0.0f, 0.0f),
                                               cVector(0.0f, 0.0f, 1.0f), 2, 2, 8, image.data(), 16),
                  nullptr);
    }
    EXPECT_EQ(lights->CreateLightModulator(cVector(0.0f, 0.0f, 0.0f), cVector(1.0f, 0.0f, 0.0f),
                                           cVector(0.0f, 0.0f, 1.0f), 2, 2, 8, image.data(), 16),
              nullptr);
}

TEST_F(Lights, LightSpacesAndTheSpecularLight)
{
    Directional(lights->world_lights, cVector(1.0f, 1.0f, 1.0f), Unit(0, 0, 1));
    // A camera turned 90° about y: world +z is camera +x; the camera space
    // then flips z.
    view.mRenderMat.BuildRotateY(kMathHalfPi);
    Find(cLights::LOCALLIGHT_DYNAMIC, cLight::eMASK_ALL, Identity(), cLights::eLIGHTSPACE_CAMERA);
    const cVector expected = Unit(0, 0, 1) * 1.0f;
    const cMatrix& r = view.mRenderMat;
    const cVector turned(expected.x * r.xa.x + expected.y * r.ya.x + expected.z * r.za.x,
                         expected.x * r.xa.y + expected.y * r.ya.y + expected.z * r.za.y,
                         -(expected.x * r.xa.z + expected.y * r.ya.z + expected.z * r.za.z));
    ExpectVector(out.m_DirectionalLight[0].direction, turned.x, turned.y, turned.z);

    // A scaled object in scale-compensated world space.
    cMatrix scaled;
    scaled.BuildScale(2.0f);
    scaled.wa.Set(0.0f, 0.0f, 0.0f, 1.0f);
    Find(cLights::LOCALLIGHT_DYNAMIC, cLight::eMASK_ALL, scaled,
         cLights::eLIGHTSPACE_WORLD_SCALE_COMPENSATED);
    ExpectVector(out.m_DirectionalLight[0].direction, 0, 0, 0.5f);
    // Model space of a scaled object stays unit length.
    Find(cLights::LOCALLIGHT_DYNAMIC, cLight::eMASK_ALL, scaled, cLights::eLIGHTSPACE_MODEL);
    ExpectVector(out.m_DirectionalLight[0].direction, 0, 0, 1);

    // Shininess asks for the specular light.
    EXPECT_EQ(out.m_NumSpecularLights, 0u);
    Find(cLights::LOCALLIGHT_DYNAMIC, cLight::eMASK_ALL, Identity(), cLights::eLIGHTSPACE_WORLD, 12);
    ASSERT_EQ(out.m_NumSpecularLights, 1u);
    EXPECT_EQ(out.m_SpecularLight[0].shinyness, 12);
    ExpectVector(out.m_SpecularLight[0].direction, 0, 0, 1);
    // (view z axis + direction) / -2, normalised.
    ExpectVector(out.m_SpecularLight[0].halfangle, 0, 0, -1);
}

} // namespace
