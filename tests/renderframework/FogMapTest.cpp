// Fog maps: levels, mixing, projections, the objects in fog and their fog
// materials, and the effects fog table the mixed fog fills.
#include "renderframework/FogMapRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderScene.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

cMatrix Identity()
{
    cMatrix m;
    m.BuildIdentity();
    return m;
}

// `half` is half the edge of the cube, so a box at z 5 with a half of 1 spans z 4 to 6.
cBound Box(const cVector& centre, f32 half)
{
    cBound b;
    b.min.Set(centre.x - half, centre.y - half, centre.z - half, 1.0f);
    b.max.Set(centre.x + half, centre.y + half, centre.z + half, 1.0f);
    return b;
}

// A record of the calls the fog maps make of the effects fog table.
struct TableLog
{
    u32 enables = 0;
    u32 disables = 0;
    u32 builds = 0;
    u32 planes = 0;
    f32 near_z = 0.0f, far_z = 0.0f;
    u32 rgba[2] = {};
    bool on = false;
};
// Global because the hook's lambdas capture nothing and need a fixed place to write to. SetUp
// clears it for each test.
TableLog gLog;
// The entries are matched by position, so their order must follow FogTableHook. The colour entry
// returns its input unchanged, which keeps the logged colours equal to the ones passed in, and the
// last entry reports the state left by the latest enable or disable.
const FogTableHook kLogHook{[] { ++gLog.enables, gLog.on = true; },
                            [] { ++gLog.disables, gLog.on = false; },
                            [](u32 planes, f32 near_z, f32 far_z)
                            { gLog.planes = planes, gLog.near_z = near_z, gLog.far_z = far_z; },
                            [](u32, f32) {},
                            [](u32 index, u32 rgba) { gLog.rgba[index & 1] = rgba; },
                            [] { ++gLog.builds; },
                            [](f32, u32 rgba) { return rgba; },
                            [] { return gLog.on; }};

class FogMaps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true);
        ASSERT_EQ(fog->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
        ASSERT_EQ(fog->Init(), eCALL_SUCCESS);
        // Cleared after the module's own start and just before the hook goes in, so the counts
        // cover the test's calls alone.
        gLog = TableLog{};
        cFogMapRender::SetFogTable(&kLogHook);
        Look(cVector(0.0f, 0.0f, 0.0f, 1.0f));
    }
    void TearDown() override
    {
        // The fog maps come from a pool in a singleton that outlives the test, so those still
        // listed are handed back here. An entry may be null, which DestroyFogMap accepts.
        for (FogMapInstance* f : made)
        {
            fog->DestroyFogMap(f);
        }
        cFogMapRender::SetFogTable(nullptr);
        // A static flag that one test sets; left at 1 it would change the table calls counted by
        // later tests.
        cFogMapRender::mParticleFogFlag = 0;
        fog->PostDeInit();
        EngineMaterialManager::GarbageCollect();
        EngineTextureManager::GarbageCollect();
    }

    // The camera at `at` looking along +z.
    void Look(const cVector& at)
    {
        view.mViewType = RENDERVIEW_FULL;
        view.mCam.mPos = at;
        view.mCam.mDir.Set(0.0f, 0.0f, 1.0f, 0.0f);
        view.mCam.mSide.Set(1.0f, 0.0f, 0.0f, 0.0f);
        view.mCam.mUp.Set(0.0f, 1.0f, 0.0f, 0.0f);
        view.mCam.mView = SetViewMatrix(at, at + cVector(0.0f, 0.0f, 1.0f), cVector(0.0f, 1.0f, 0.0f), at);
    }

    // Makes a fog map that TearDown will destroy; a test that destroys one itself must also take
    // it out of `made`. The defaults for near, far and colour enter the numbers expected further
    // down, so changing them breaks those tests. Returns null when the pool gives none.
    FogMapInstance* Make(const cVector& centre, f32 radius, f32 falloff, const char* texture,
                         f32 z_near = 2.0f, f32 z_far = 10.0f)
    {
        FogMapInstance* f = fog->CreateFogMap();
        EXPECT_NE(f, nullptr);
        if (f == nullptr)
        {
            return nullptr;
        }
        made.push_back(f);
        fog->SetPosition(f, centre);
        fog->SetRadius(f, radius);
        fog->SetFalloffStart(f, falloff);
        fog->SetColour(f, cVector(1.0f, 0.5f, 0.0f, 1.0f));
        fog->SetNear(f, z_near);
        fog->SetFar(f, z_far);
        fog->SetTextureName(f, texture, 0);
        return f;
    }

    cFogMapRender* fog = cFogMapRender::GetSingleton();
    std::vector<FogMapInstance*> made;
    sRenderView view;
};

// falloff_start is a fraction of the radius, so the level is full up to 0.5 * 10 = 5. From there
// it falls in a straight line to 0 at the radius: at 7.5 it is (10 - 7.5) / (10 - 5) = 0.5. Beyond
// the radius it stays at 0 and does not go negative.
TEST_F(FogMaps, LevelsRunFromFullInsideTheFalloffToNoneAtTheRadius)
{
    FogMapInstance f{};
    f.position.Set(0.0f, 0.0f, 0.0f, 1.0f);
    f.radius = 10.0f;
    f.falloff_start = 0.5f;
    struct Case
    {
        f32 distance;
        f32 level;
    } cases[] = {{0.0f, 1.0f}, {4.9f, 1.0f}, {5.0f, 1.0f}, {7.5f, 0.5f}, {10.0f, 0.0f}, {12.0f, 0.0f}};
    for (const Case& c : cases)
    {
        f32 dist = 0.0f;
        EXPECT_FLOAT_EQ(f.EvaluateFogLevel(cVector(0.0f, c.distance, 0.0f), dist), c.level) << c.distance;
        EXPECT_FLOAT_EQ(dist, c.distance);
    }
}

TEST_F(FogMaps, ProjectionsMapDepthAndHeightAndGuardEmptyRanges)
{
    cCamera cam = view.mCam;
    // For this point u is (z - near) / (far - near), (6 - 2) / 8 = 0.5, and with height v is (top
    // - y) / (top - bottom), (4 - 2) / 4 = 0.5. An empty range counts as 1 to avoid dividing by
    // zero: near and far both 4 give (6 - 4) / 1 = 2, and top and bottom both 3 give (3 - 2) / 1 =
    // 1. Without height v is 1.
    const cVector p(3.0f, 2.0f, 6.0f);
    struct Case
    {
        s32 type;
        f32 fog_near, fog_far, top, bottom;
        f32 u, v;
    } cases[] = {
        {cFogMapRender::FOGMAP_PROJ_CAMERA_Z, 2.0f, 10.0f, 0.0f, 0.0f, 0.5f, 1.0f},
        {cFogMapRender::FOGMAP_PROJ_CAMERA_Z, 4.0f, 4.0f, 0.0f, 0.0f, 2.0f, 1.0f}, // a range of 1
        {cFogMapRender::FOGMAP_PROJ_CAMERA_Z_WORLD_Y, 2.0f, 10.0f, 4.0f, 0.0f, 0.5f, 0.5f},
        // A fog as low as it is high: a height range of 1, finite.
        {cFogMapRender::FOGMAP_PROJ_CAMERA_Z_WORLD_Y, 2.0f, 10.0f, 3.0f, 3.0f, 0.5f, 1.0f},
        // An unknown kind projects by depth alone.
        {cFogMapRender::FOGMAP_PROJ_LIMIT, 2.0f, 10.0f, 4.0f, 0.0f, 0.5f, 1.0f},
        {99, 2.0f, 10.0f, 4.0f, 0.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const cMatrix proj =
            cFogMapRender::CalcFogProjection(cam, c.type, c.fog_near, c.fog_far, c.top, c.bottom);
        // The camera sits at the origin looking along +z, so camera space is
        // world space.
        const cVector uv = (cam.mView * proj).Apply(p);
        EXPECT_NEAR(uv.x, c.u, 1e-6) << c.type << " " << c.fog_near;
        EXPECT_NEAR(uv.y, c.v, 1e-6) << c.type << " " << c.top;
        EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
    }
}

TEST_F(FogMaps, NoFogNearTheCameraLeavesNothingInFog)
{
    Make(cVector(100.0f, 0.0f, 0.0f, 1.0f), 10.0f, 0.5f, "fog_far");
    // A value that Render must replace; otherwise the -1 below could be left over from before.
    Scene::fog_texture = 5;
    fog->Render(view, cTime::FromMs(10));
    EXPECT_FALSE(fog->IsFogActive());
    EXPECT_EQ(Scene::fog_texture, -1);
    Fogmap out;
    EXPECT_FALSE(fog->InFog(view.mCam, Identity(), Box(cVector(0.0f, 0.0f, 5.0f), 1.0f), nullptr, out, true));
    EXPECT_EQ(gLog.disables, 1u);
    EXPECT_EQ(gLog.enables, 0u);
}

TEST_F(FogMaps, MixingWeighsByLevelAndTheNearerMapSuppliesTheImage)
{
    // Both reach the camera at full level; the second is nearer.
    FogMapInstance* a = Make(cVector(0.0f, 0.0f, 4.0f, 1.0f), 20.0f, 0.5f, "fog_a", 2.0f, 10.0f);
    // The falloff starts at 0.5 * 20 = 10 from each centre, and the camera is 4 from a and 2 from
    // b, so both levels are 1 and the distance decides the image.
    FogMapInstance* b = Make(cVector(0.0f, 0.0f, 2.0f, 1.0f), 20.0f, 0.5f, "fog_b", 4.0f, 20.0f);
    fog->SetColour(b, cVector(0.0f, 0.5f, 1.0f, 0.5f));
    fog->Render(view, cTime::FromMs(10));
    ASSERT_TRUE(fog->IsFogActive());
    EXPECT_EQ(fog->GetFogImage(), &b->fogmap_image);
    EXPECT_EQ(Scene::fog_texture, b->fogmap_image.fog_tex);
    EXPECT_NE(a->fogmap_image.fog_tex, b->fogmap_image.fog_tex);
    const FogMapInstance& mixed = fog->GetMixedFog();
    // Equal levels give plain means: near (2 + 4) / 2 = 3, far (10 + 20) / 2 = 15, and red and
    // blue (1 + 0) / 2 = 0.5.
    EXPECT_FLOAT_EQ(mixed.z_near, 3.0f);
    EXPECT_FLOAT_EQ(mixed.z_far, 15.0f);
    EXPECT_FLOAT_EQ(mixed.colour.x, 0.5f);
    EXPECT_FLOAT_EQ(mixed.colour.z, 0.5f);
    EXPECT_FLOAT_EQ(mixed.colour.w, 1.0f); // the largest, not the mean

    // Farther from b than from a: a at full level wins on level.
    Look(cVector(0.0f, 0.0f, 8.0f, 1.0f));
    // b is now 6 away and full only within 0.1 * 20 = 2, so its level drops to (20 - 6) / (20 -
    // 2), about 0.78. a is 4 away, still inside its falloff.
    fog->SetFalloffStart(b, 0.1f);
    fog->Render(view, cTime::FromMs(20));
    EXPECT_EQ(fog->GetFogImage(), &a->fogmap_image);
}

TEST_F(FogMaps, ObjectsNearerThanTheFogAreNotInIt)
{
    Make(cVector(0.0f, 0.0f, 0.0f, 1.0f), 50.0f, 0.5f, "fog_near", 10.0f, 20.0f);
    fog->Render(view, cTime::FromMs(10));
    ASSERT_TRUE(fog->IsFogActive());
    Fogmap out;
    // The box reaches from z 4 to 6, short of the fog's near distance of 10.
    EXPECT_FALSE(fog->InFog(view.mCam, Identity(), Box(cVector(0.0f, 0.0f, 5.0f), 1.0f), nullptr, out, true));
    cMatrix at = Identity();
    at.SetTrans(0.0f, 0.0f, 15.0f);
    // The box is given around the object's own origin and the matrix carries it to z 15, where u
    // is (15 - 10) / (20 - 10) = 0.5.
    ASSERT_TRUE(fog->InFog(view.mCam, at, Box(cVector(0.0f, 0.0f, 0.0f), 1.0f), nullptr, out, true));
    EXPECT_EQ(out.fogmap_image, fog->GetFogImage());
    // The projection carries the object's matrix unless asked not to.
    EXPECT_NEAR(out.projection.Apply(cVector(0.0f, 0.0f, 0.0f)).x, 0.5f, 1e-6);
    // Without the object's matrix the projection takes world positions, so the same u now comes
    // from the point at z 15.
    ASSERT_TRUE(fog->InFog(view.mCam, at, Box(cVector(0.0f, 0.0f, 0.0f), 1.0f), nullptr, out, false));
    EXPECT_NEAR(out.projection.Apply(cVector(0.0f, 0.0f, 15.0f)).x, 0.5f, 1e-6);
}

TEST_F(FogMaps, TheProjectionFollowsTheCameraAskedAndTheFogLastMixed)
{
    FogMapInstance* f = Make(cVector(0.0f, 0.0f, 0.0f, 1.0f), 50.0f, 0.5f, "fog_cameras", 10.0f, 20.0f);
    fog->Render(view, cTime::FromMs(10));
    ASSERT_TRUE(fog->IsFogActive());
    // Look changes the view's camera in place, so each camera is copied before the next move.
    const cCamera first = view.mCam;
    Look(cVector(0.0f, 0.0f, 7.0f, 1.0f));
    const cCamera second = view.mCam;
    cMatrix at = Identity();
    at.SetTrans(0.0f, 0.0f, 15.0f);
    const cBound box = Box(cVector(0.0f, 0.0f, 0.0f), 1.0f);
    // u at the object's centre: (15 - camera z - near) / (far - near).
    Fogmap out;
    struct Ask
    {
        const cCamera* cam;
        f32 u;
    };
    // The second camera gives (15 - 7 - 10) / 10 = -0.2. Asking it twice and then going back to
    // the first would expose a projection kept from an earlier call for the wrong camera.
    for (const Ask& ask : {Ask{&first, 0.5f}, Ask{&second, -0.2f}, Ask{&second, -0.2f}, Ask{&first, 0.5f}})
    {
        const bool in = fog->InFog(*ask.cam, at, box, nullptr, out, true);
        EXPECT_EQ(in, ask.u > 0.0f) << ask.cam->mPos.z;
        // Checked for both answers: InFog fills in the projection even when it returns false.
        EXPECT_NEAR(out.projection.Apply(cVector(0.0f, 0.0f, 0.0f)).x, ask.u, 1e-6) << ask.cam->mPos.z;
    }
    // Mixed again with the fog nearer, the first camera's projection is the
    // new fog's.
    fog->SetNear(f, 4.0f);
    // Render mixes the fog again and so takes up the new near distance. The camera has not changed
    // since it was last asked, so a projection kept by camera alone would be out of date here.
    fog->Render(view, cTime::FromMs(20));
    ASSERT_TRUE(fog->IsFogActive());
    const cMatrix mixed = first.mView * fog->GetMixedFog().projection;
    ASSERT_TRUE(fog->InFog(first, at, box, nullptr, out, false));
    for (int r = 0; r < 4; ++r)
    {
        // Compared byte for byte, so the answer has to be the very product of the camera's view
        // and the newly mixed projection, not one that is merely close.
        EXPECT_EQ(std::memcmp(&out.projection[r], &mixed[r], sizeof(cVector)), 0) << r;
    }
}

TEST_F(FogMaps, FogMaterialsGoOnlyToFoggedGroupsAndAfterTheObject)
{
    FogMapInstance* f = Make(cVector(0.0f, 0.0f, 0.0f, 1.0f), 50.0f, 0.5f, "fog_groups");
    fog->Render(view, cTime::FromMs(10));
    const u32 tex = 0;
    const short world = LayerManager::_Register_Material(tex, LayerManager::GROUP_DEFAULT_WORLD, 0, 0x57, 0,
                                                         LayerManager::LT_OPAQUE, nullptr);
    const short glass = LayerManager::_Register_Material(tex, LayerManager::GROUP_DEFAULT_GLASS, 2, 0x58, 0,
                                                         LayerManager::LT_PRIORITY, nullptr);
    // Same group as `glass`, but its offset of 30 puts it behind the group's fog pass, while an
    // offset of 2 stays in front of it.
    const short late = LayerManager::_Register_Material(tex, LayerManager::GROUP_DEFAULT_GLASS, 30, 0x5A, 0,
                                                        LayerManager::LT_TRANSPARENT, nullptr);
    const short fe = LayerManager::_Register_Material(tex, LayerManager::GROUP_DEFAULT_FE, 0, 0x59, 0,
                                                      LayerManager::LT_OPAQUE, nullptr);
    LayerManager::UpdateLayerMapping();
    // The fog passes of a group are in that group, though the fog map was
    // made before the layers were first mapped.
    const int glassGroup = LayerManager::GetGroupIndex(LayerManager::GROUP_DEFAULT_GLASS);
    const EngineMaterial* glassFog =
        EngineMaterialManager::GetMaterial(f->fogmap_image.image[glassGroup][FOG_IMAGE_TRANSPARENT]);
    ASSERT_NE(glassFog, nullptr);
    ASSERT_NE(LayerManager::GetLayerMap(glassFog->layer), nullptr);
    ASSERT_NE(LayerManager::GetLayerMap(glassFog->layer)->group, nullptr);
    EXPECT_EQ(LayerManager::GetLayerMap(glassFog->layer)->group->index, glassGroup);
    Fogmap out;
    // Choosing a fog material needs just the image, so the projection is left unset.
    out.fogmap_image = &f->fogmap_image;
    short fog_mat = 0;
    EXPECT_EQ(out.GetFogImageType(world, fog_mat), FOG_IMAGE_OPAQUE);
    EXPECT_EQ(fog_mat,
              f->fogmap_image.image[LayerManager::GetGroupIndex(LayerManager::GROUP_DEFAULT_WORLD)][0]);
    EXPECT_EQ(out.GetFogImageType(glass, fog_mat), FOG_IMAGE_TRANSPARENT);
    // A fog pass that would draw before the object is none.
    EXPECT_EQ(out.GetFogImageType(late, fog_mat), FOG_IMAGE_INVALID);
    EXPECT_EQ(out.GetFogImageType(fe, fog_mat), FOG_IMAGE_INVALID);
    // A refusal also overwrites the handle, so a caller cannot go on with the material found by an
    // earlier call.
    EXPECT_EQ(fog_mat, EngineMaterialManager::INVALID_MATERIAL_HANDLE);
    // An unfogged group's materials are its debug material.
    const s16* fe_images = f->fogmap_image.image[LayerManager::GetGroupIndex(LayerManager::GROUP_DEFAULT_FE)];
    EXPECT_EQ(fe_images[0], fe_images[FOG_IMAGE_INVALID]);
    short handles[] = {world, glass, late, fe};
    // The test registered these four itself; TearDown releases the fog maps but knows nothing of
    // them.
    for (short& h : handles)
    {
        LayerManager::UnRegister_Material(h);
    }
}

TEST_F(FogMaps, ThePoolHoldsEightAndSettersTolerateNull)
{
    for (u32 i = 0; i < cFogMapRender::kFogMaps; ++i)
    {
        Make(cVector(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0.5f, nullptr);
    }
    EXPECT_EQ(fog->GetFogMapCount(), 8u);
    // quirk: a ninth is not made.
    EXPECT_EQ(fog->CreateFogMap(), nullptr);
    // The pool is full and the last creation gave null, so a caller that passes such a result on
    // must do no harm.
    fog->SetRadius(nullptr, 1.0f);
    fog->SetColour(nullptr, cVector(1.0f, 1.0f, 1.0f, 1.0f));
    fog->SetTextureName(nullptr, "x", 0);
    fog->DestroyFogMap(nullptr);
    fog->DestroyFogMap(made[3]);
    // Taken out of the list as well, or TearDown would destroy the same fog map a second time.
    made.erase(made.begin() + 3);
    EXPECT_EQ(fog->GetFogMapCount(), 7u);
    // The freed place can be used again, and listing the new map lets TearDown return it.
    EXPECT_NE(made.emplace_back(fog->CreateFogMap()), nullptr);
}

TEST_F(FogMaps, ColoursAndNamesAreKeptAsTheFogMapsOwn)
{
    FogMapInstance* f = Make(cVector(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0.5f, nullptr);
    // The bytes run alpha, blue, green, red from the top, with 1.0 stored as 0x7F and 0.5 as 0x3F.
    // Colour stops at 0xFF, so a red of 2.5 gives 0xFF; alpha stops at 0x80, so 2.0 gives 0x80;
    // negative values become 0.
    struct Case
    {
        cVector colour;
        u32 rgba;
    } cases[] = {
        {cVector(1.0f, 1.0f, 1.0f, 1.0f), 0x7F7F7F7Fu},
        {cVector(2.5f, 0.0f, 0.5f, 2.0f), 0x803F00FFu},
        {cVector(-1.0f, 0.0f, 0.0f, 0.0f), 0x00000000u},
    };
    for (const Case& c : cases)
    {
        fog->SetColour(f, c.colour);
        EXPECT_EQ(f->rgba, c.rgba);
    }

    // The name is copied: the placer's buffer may go.
    char name[16];
    std::strcpy(name, "fog_copied");
    fog->SetTextureName(f, name, 0);
    const s32 tex = f->fogmap_image.fog_tex;
    std::strcpy(name, "changed");
    EXPECT_STREQ(f->texture_name, "fog_copied");
    fog->SetTextureName(f, "fog_copied", 0); // the same text: nothing new
    EXPECT_EQ(f->fogmap_image.fog_tex, tex);
    const std::string longName(100, 'n');
    fog->SetTextureName(f, longName.c_str(), 0);
    // A name that is too long is cut to leave room for the terminating zero.
    EXPECT_EQ(std::strlen(f->texture_name), FogMapInstance::kNameBytes - 1);
}

TEST_F(FogMaps, QuirkTheEffectsFogIsSwitchedOffEveryFrame)
{
    Make(cVector(0.0f, 0.0f, 0.0f, 1.0f), 50.0f, 0.5f, "fog_fx", 3.0f, 9.0f);
    fog->Render(view, cTime::FromMs(10));
    fog->Render(view, cTime::FromMs(20));
    EXPECT_TRUE(fog->IsFogActive());
    // One disable for each of the two frames, although the fog itself is active.
    EXPECT_EQ(gLog.disables, 2u);
    EXPECT_EQ(gLog.enables, 0u);

    // With the particle flag set the mixed fog fills two planes.
    cFogMapRender::mParticleFogFlag = 1;
    fog->Render(view, cTime::FromMs(30));
    EXPECT_EQ(gLog.enables, 1u);
    EXPECT_EQ(gLog.builds, 1u);
    EXPECT_EQ(gLog.planes, 2u);
    EXPECT_FLOAT_EQ(gLog.near_z, 3.0f);
    EXPECT_FLOAT_EQ(gLog.far_z, 9.0f);
    // Both planes carry the fog's colour, 0x003F7F. The alpha goes from 0 at the near plane to the
    // fog's own 0x7F at the far one, so the effect fades in with depth.
    EXPECT_EQ(gLog.rgba[0], 0x00003F7Fu);
    EXPECT_EQ(gLog.rgba[1], 0x7F003F7Fu);

    // Views other than full ones change nothing; disabling the module ends
    // the fog.
    sRenderView other = view;
    other.mViewType = RENDERVIEW_NONE;
    fog->Render(other, cTime::FromMs(40));
    EXPECT_EQ(gLog.enables, 1u);
    fog->mIsModuleDisabled = true;
    // The call takes no argument, so the flag has to be set before it.
    fog->ModuleEnableStateChanged();
    // Put back by hand, since the singleton would carry the disabled state into the next test.
    fog->mIsModuleDisabled = false;
    EXPECT_FALSE(fog->IsFogActive());
    EXPECT_EQ(Scene::fog_texture, -1);
}

} // namespace
