/*
 * These tests run the built-in post-process plugins inside a started runtime and check their
 * registration, default values, blending, drawing and release of material sets. They write
 * straight into a plugin's own work behaviours (mpBehTemp0 to mpBehTemp2), then call Lerp, FadeOut
 * or Render on them, or load a small effect image and play it. A drawing test opens a frame,
 * creates a region and makes it active before rendering, then reads back the primitives queued for
 * a material in that region. The camera shake draws nothing, so its tests put a recording renderer
 * in the global renderer pointer. Plugins, material managers and the shake's clock are globals, so
 * what a test takes from them has to be given back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "../PostProTestSupport.h"
#include "effects/ParticleRender.h"
#include "effects/PostPro/Plugins/TarskPostProPlugins.h"
#include "platform/gx/GXDisplayList.h"
#include "renderframework/LayerManager.h"
#include "shadercore/PrimitiveBuilder.h"
#include "shadercore/RenderRegionManager.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

using namespace PostProTest;

// Starts the scene and the layer manager before the runtime, because the plugins hold registered
// material sets as soon as they have started. If StartWith fails, gtest skips the test body, and
// m_Started stays false so that TearDown does not shut down a runtime that never came up.
class PostProPlugins : public PostProRuntime
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        LayerManager::Init();
        // The count must match the length of the plugin array, which is passed as a bare pointer.
        // The table in the first test follows the same order.
        StartWith(gTarskPostProPlugins, 9);
    }
};

TEST_F(PostProPlugins, TheNineRegisterInOrderWithTheirSizesAndSets)
{
    struct
    {
        cTarskPostProPlugin* plugin;
        const char* name;
        // The id is the plugin's position in the list, 0 to 8. The size is in bytes and includes
        // the record's leading next field: a lens has that field and six words, 4 + 6 * 4 = 28.
        // Images built in the later tests must use these sizes as their key size.
        u32 id, size;
        bool mixable;
    } rows[] = {
        {&gTarskPostProPluginTextureTint, "TEXTURETINT", 0, 40, true},
        {&gTarskPostProPluginFastTint, "FASTTINT", 1, 8, true},
        {&gTarskPostProPluginMotionBlur, "MOTIONBLUR", 2, 8, true},
        {&gTarskPostProPluginLens, "LENS", 3, 28, false},
        {&gTarskPostProPluginGloom, "GLOOM", 4, 96, true},
        {&gTarskPostProPluginFlexibleTint, "FLEXIBLETINT", 5, 20, false},
        {&gTarskPostProPluginCameraShake, "CAMERASHAKE", 6, 400, true},
        {&gTarskPostProPluginBulge, "BULGE", 7, 44, false},
        {&gTarskPostProPluginBloom, "BLOOM", 8, 96, true},
    };
    for (const auto& row : rows)
    {
        EXPECT_STREQ(row.plugin->GetpName(), row.name);
        EXPECT_EQ(row.plugin->mID, row.id) << row.name;
        EXPECT_EQ(row.plugin->GetBehaviourSize(), row.size) << row.name;
        EXPECT_EQ(row.plugin->IsMixable(), row.mixable) << row.name;
        // The lookup by name has to agree with the plugin itself, since an effect image refers to
        // its plugin by name only.
        EXPECT_EQ(cTarskPostProSystem::mSingleton.GetBehaviourSize(row.name), row.size) << row.name;
    }
    // Each pool holds the registry's own set: "FSFX", layer 143, four users.
    const cTarskPostProPluginMaterialManagerSC* pools[] = {
        &gTarskPostProBloomMaterialManager,        &gTarskPostProBulgeMaterialManager,
        &gTarskPostProFlexibleTintMaterialManager, &gTarskPostProTextureTintMaterialManager,
        &gTarskPostProGloomMaterialManager,        &gTarskPostProLensMaterialManager,
    };
    for (const cTarskPostProPluginMaterialManagerSC* pool : pools)
    {
        // Handles count from 1, and slot 1 is filled during start-up. With no effect loaded, no
        // key has asked for another group or layer, so slot 2 is still empty.
        const cTarskPostProPluginMaterialSC* set = pool->Get(1);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->mRefCount, 4u);
        EXPECT_STREQ(set->mpLayerGroupName, "FSFX");
        EXPECT_EQ(set->mRenderGroup, 143);
        EXPECT_EQ(pool->Get(2), nullptr);
    }
}

TEST_F(PostProPlugins, NeutralValuesAndAuthoringDefaults)
{
    // mpBehZero holds the neutral values and mpBehTemp0 still holds the defaults from start-up.
    // Neutral does not mean zeroed: the texture coordinate mU1 stays 1 while colour and luminance
    // are 0.
    const auto& bloomZero = BehaviourAs<cTarskPostProBehaviourBloom>(*gTarskPostProPluginBloom.mpBehZero);
    EXPECT_EQ(bloomZero.mLuminance, 0.0f);
    EXPECT_EQ(bloomZero.mMips[0].mRGBA, 0u);
    EXPECT_EQ(bloomZero.mMips[3].mU1, 1.0f);
    const auto& bloom = BehaviourAs<cTarskPostProBehaviourBloom>(*gTarskPostProPluginBloom.mpBehTemp0);
    EXPECT_EQ(bloom.mLuminance, 1.0f);
    EXPECT_EQ(bloom.mMips[0].mRGBA, 0x80808080u);
    // Gloom shares bloom's base class but starts at half the luminance, 0.5 against 1.
    EXPECT_EQ(BehaviourAs<cTarskPostProBehaviourGloom>(*gTarskPostProPluginGloom.mpBehTemp0).mLuminance,
              0.5f);
    const auto& bulge = BehaviourAs<cTarskPostProBehaviourBulge>(*gTarskPostProPluginBulge.mpBehTemp0);
    EXPECT_EQ(bulge.mFreq, 1.0f);
    EXPECT_EQ(bulge.mClampMin, -1.0f);
    EXPECT_EQ(BehaviourAs<cTarskPostProBehaviourBulge>(*gTarskPostProPluginBulge.mpBehZero).mClampMin, 0.0f);
    EXPECT_EQ(
        BehaviourAs<cTarskPostProBehaviourMotionBlur>(*gTarskPostProPluginMotionBlur.mpBehTemp0).mBlurriness,
        0.5f);
    const auto& shake =
        BehaviourAs<cTarskPostProBehaviourCameraShake>(*gTarskPostProPluginCameraShake.mpBehTemp0);
    EXPECT_EQ(shake.mDecayRadiusMax, 25.0f);
    EXPECT_EQ(shake.mPosBase.y, 0.1f);
    EXPECT_EQ(shake.mRotBase.z, 0.2f);
    EXPECT_EQ(BehaviourAs<cTarskPostProBehaviourCameraShake>(*gTarskPostProPluginCameraShake.mpBehZero)
                  .mWaveForms[4]
                  .mAmp,
              0.0f);
    const auto& tint =
        BehaviourAs<cTarskPostProBehaviourTextureTint>(*gTarskPostProPluginTextureTint.mpBehZero);
    // The neutral tint keeps a usable blend key and outer radius, so neither field can be used to
    // tell whether a tint is neutral.
    EXPECT_EQ(tint.mBlendMode, 24u);
    EXPECT_EQ(tint.mOuterRadius, 2.0f);
}

TEST_F(PostProPlugins, EachPluginBlendsByItsOwnRules)
{
    // The two inputs and the output are three separate work behaviours, so a blend cannot
    // overwrite a key it still has to read.
    cTarskPostProPluginTextureTint& tt = gTarskPostProPluginTextureTint;
    auto& a = BehaviourAs<cTarskPostProBehaviourTextureTint>(tt.mpBehTemp0);
    auto& b = BehaviourAs<cTarskPostProBehaviourTextureTint>(tt.mpBehTemp1);
    auto& out = BehaviourAs<cTarskPostProBehaviourTextureTint>(tt.mpBehTemp2);
    a.mBlendMode = 1;
    b.mBlendMode = 6;
    a.mDivisions = 1;
    b.mDivisions = 4;
    // A blend key cannot be mixed, so it switches from the first key to the second at exactly 0.5:
    // here it is already 6, and at 0.49 it is still 1. The divisions are mixed as numbers, 1 + (4
    // - 1) * 0.5.
    tt.Lerp(&out, a, b, 0.5f);
    EXPECT_EQ(out.mBlendMode, 6u);
    EXPECT_EQ(out.mDivisions, 2u); // 2.5 truncated
    tt.Lerp(&out, a, b, 0.49f);
    EXPECT_EQ(out.mBlendMode, 1u);
    // Fading moves alpha only: 0x80808080 at 0.25 gives 127 and 31.
    a.mRGBA = 0x80808080u;
    // The result is not exact. The colour bytes, which the fade does not scale, still come back as
    // 127 for 128, and alpha becomes 31 where a quarter of 128 would be 32.
    tt.FadeOut(&out, a, 0.25f);
    EXPECT_EQ(out.mRGBA, 0x1F7F7F7Fu);

    cTarskPostProPluginLens& lens = gTarskPostProPluginLens;
    auto& la = BehaviourAs<cTarskPostProBehaviourLens>(lens.mpBehTemp0);
    auto& lb = BehaviourAs<cTarskPostProBehaviourLens>(lens.mpBehTemp1);
    auto& lo = BehaviourAs<cTarskPostProBehaviourLens>(lens.mpBehTemp2);
    la.mStepsX = la.mStepsY = 16;
    lb.mStepsX = lb.mStepsY = 8;
    // mpMaterials is the handle by which a behaviour later gives its set back. It is saved here
    // because the test overwrites it, and losing it would release the wrong handle at shutdown.
    const u32 owned = lb.mpMaterials;
    // Only the second key gets 7, so finding it in lo.mpRenderMaterials shows which key the set to
    // draw with came from.
    lb.mpMaterials = 7;
    lens.Lerp(&lo, la, lb, 0.5f);
    lb.mpMaterials = owned; // the registry gives back what it took
    EXPECT_EQ(lo.mStepsX, 12u);
    EXPECT_EQ(lo.mStepsY, 12u);
    EXPECT_EQ(lo.mpRenderMaterials, 7u); // the second key's own set

    cTarskPostProPluginCameraShake& cs = gTarskPostProPluginCameraShake;
    auto& sa = BehaviourAs<cTarskPostProBehaviourCameraShake>(cs.mpBehTemp0);
    auto& sb = BehaviourAs<cTarskPostProBehaviourCameraShake>(cs.mpBehTemp1);
    auto& so = BehaviourAs<cTarskPostProBehaviourCameraShake>(cs.mpBehTemp2);
    sa.mWaveForms[2].mType = cParticleWaveForm::eSIN;
    sb.mWaveForms[2].mType = 1;
    sa.mFlags = 0;
    sb.mFlags = cTarskPostProBehaviourCameraShake::FLAG_DECAY;
    sa.mDecayRadiusMax = 10.0f;
    sb.mDecayRadiusMax = 20.0f;
    // At 0.1 the wave type and the flags already come from the second key, unlike the tint's blend
    // key, which waits for 0.5. Only the numbers are mixed: 10 + (20 - 10) * 0.1 = 11.
    cs.Lerp(&so, sa, sb, 0.1f);
    EXPECT_EQ(so.mWaveForms[2].mType, 1u);
    EXPECT_EQ(so.mFlags, u32{cTarskPostProBehaviourCameraShake::FLAG_DECAY});
    EXPECT_FLOAT_EQ(so.mDecayRadiusMax, 11.0f);

    cTarskPostProPluginBulge& bulge = gTarskPostProPluginBulge;
    auto& ba = BehaviourAs<cTarskPostProBehaviourBulge>(bulge.mpBehTemp0);
    auto& bb = BehaviourAs<cTarskPostProBehaviourBulge>(bulge.mpBehTemp1);
    auto& bo = BehaviourAs<cTarskPostProBehaviourBulge>(bulge.mpBehTemp2);
    ba.mFreq = 1.0f;
    bb.mFreq = 3.0f;
    ba.mAmp = 0.0f;
    bb.mAmp = 1.0f;
    // Bulge takes the frequency whole from the second key even at 0.25, while the amplitude is
    // mixed from 0 to 0.25.
    bulge.Lerp(&bo, ba, bb, 0.25f);
    EXPECT_EQ(bo.mFreq, 3.0f);
    EXPECT_FLOAT_EQ(bo.mAmp, 0.25f);
}

// Vertices of the primitives drawn with a material into a region this frame,
// and the texture-binding resets among them.
std::vector<GXVertex> Drawn(long region, short material, u32& resets)
{
    // Cleared before the early return, so a material that was not drawn reports no resets instead
    // of an unset value.
    resets = 0;
    std::vector<GXVertex> out;
    // A region's list for a material holds only while its bit is set.
    if ((Scene::RenderRegionList_MaterialMask[material] & (1u << region)) == 0)
        return out;
    // The links are console addresses, so each has to be turned into a host pointer before it is
    // followed, and address 0 ends the list.
    for (const Scene::PrimitiveParameters* r =
             RenderRegionManager::PrimitiveList_list[region].start[material];
         r != nullptr;
         r = r->next != 0 ? static_cast<const Scene::PrimitiveParameters*>(OSConsoleToHost(r->next))
                          : nullptr)
    {
        // A reset entry is only counted. It is skipped before its prim field is read, because it
        // contributes no vertices.
        if ((r->flags & Scene::kFlagTextureBindingReset) != 0)
        {
            ++resets;
            continue;
        }
        const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(r->prim));
        // Room for a full lens grid (16 x 16 cells).
        std::vector<GXVertex> v(2048);
        // The read sets n to the number of vertices it decoded. A list that cannot be decoded adds
        // nothing, so it shows up in the callers as a wrong vertex count. A full lens grid needs
        // 16 * 16 * 4 = 1024 vertices, well within the buffer.
        u32 n = 0;
        if (GXReadDisplayList(h->Data(), h->DataSize(), h->Format() & 0xFFFF, v.data(), 2048, n))
            out.insert(out.end(), v.begin(), v.begin() + n);
    }
    return out;
}

std::vector<GXVertex> Drawn(long region, short material)
{
    u32 resets;
    return Drawn(region, material, resets);
}

TEST_F(PostProPlugins, NeutralValuesKeepTheSetABehaviourTookAndDrawNothing)
{
    sDescriptor d;
    d.mpPlugin = "LENS";
    d.mKeySize = 28;
    // The third and fourth words are the grid steps. They are 8 here, unlike the neutral 16, so
    // the check below can tell the key's values from the neutral ones.
    d.mKeys.push_back({0, 0, 8, 8, 0, 0});
    cTarskEffectDefinition* def = Load(PostProImage({d}));
    ASSERT_NE(def, nullptr);
    const cTarskPostProDescriptor& descriptor =
        *cTarskPostProEffectManager::mSingleton.FindEffect(def)->mpDescriptors;
    // A blend past the last key gives the plugin's work behaviour neutral
    // values; the set it took stays its own, to be given back.
    cTarskPostProBehaviour* work = gTarskPostProPluginLens.mpBehTemp0;
    // The descriptor has a single key, so a blend of 5 lies far beyond it.
    descriptor.BlendFadeBuild(work, 5.0f, 1.0f);
    EXPECT_EQ(BehaviourAs<cTarskPostProBehaviourLens>(work).mpMaterials, 1u);
    // Owning a set and drawing with one are separate fields. The blend clears the set to draw with
    // and leaves the owned handle alone; clearing both would leave a user of the set that nobody
    // gives back.
    EXPECT_EQ(BehaviourAs<cTarskPostProBehaviourLens>(work).mpRenderMaterials, 0u);
    EXPECT_EQ(BehaviourAs<cTarskPostProBehaviourLens>(work).mStepsX, 16u);
    // Neutral values draw nothing, not even a screen copy with the set kept.
    ASSERT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("lens", 0, 0, 640, 448, 0, -1, 7, 48, 640, 448);
    RenderRegionManager::SetActiveRenderRegion(region);
    gTarskPostProPluginLens.Render(work, nullptr, nullptr, 0.0f);
    EXPECT_TRUE(Drawn(region, gTarskPostProLensMaterialManager.GetSet(1)->mMaterial).empty());
    Scene::End(true);
    cTarskFX::BinUnLoad(def);
    // Shut down by hand so that the release of the last set can be checked. Clearing m_Started
    // keeps TearDown from shutting the runtime down a second time.
    cTarskFX::DeInit();
    m_Started = false;
    EXPECT_EQ(gTarskPostProLensMaterialManager.Get(1), nullptr);
}

TEST_F(PostProPlugins, TheFastTintScalesTheRegionsCopyColour)
{
    ASSERT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("tint", 0, 0, 640, 448, 0, -1, 7, 48, 640, 448);
    RenderRegionManager::SetActiveRenderRegion(region);
    // Starting from white makes the first tint come out as the tint colour itself.
    RenderRegionManager::SetCopyRGBA(region, 0xFFFFFFFFu);
    auto& b = BehaviourAs<cTarskPostProBehaviourFastTint>(gTarskPostProPluginFastTint.mpBehTemp0);
    b.mRGBA = 0x80FF8040u; // red 0x40, green 0x80, blue 0xFF, alpha 0x80
    gTarskPostProPluginFastTint.Render(&b, nullptr, nullptr, 0.0f);
    EXPECT_EQ(RenderRegionManager::GetRegion(region)->RenderCopyTarget_rgba, 0x80FF8040u);
    gTarskPostProPluginFastTint.Render(&b, nullptr, nullptr, 0.0f); // a second tint multiplies
    // Each byte is multiplied as a fraction of 255: red 0x40 * 0x40 / 255 gives 0x10, green and
    // alpha 0x80 * 0x80 / 255 give 0x40, and blue stays 0xFF.
    EXPECT_EQ(RenderRegionManager::GetRegion(region)->RenderCopyTarget_rgba, 0x40FF4010u);
    Scene::End(true);
}

TEST_F(PostProPlugins, TheLensGridPushesSamplesFromTheCentre)
{
    TarskPostProSC::cTarskPostProLenUV uv;
    // Build takes grid points, not pixels or texture coordinates. With two steps, point 1 lies at
    // 1 / 2 = 0.5, the centre, which is not pushed in any direction.
    uv.Init(2, 2, 0.0f, 0.1f);
    struct
    {
        f32 x, y, u, v;
    } rows[] = {{1, 1, 0.5f, 0.5f}, {0, 0, 0.0f, 0.0f}, {1, 0, 0.5f, 0.0f}, {2, 1, 1.0f, 0.5f}};
    for (const auto& row : rows)
    {
        uv.Build(row.x, row.y);
        EXPECT_FLOAT_EQ(uv.mU, row.u) << row.x << "," << row.y;
        EXPECT_FLOAT_EQ(uv.mV, row.v) << row.x << "," << row.y;
    }
    uv.Init(2, 2, 0.2f, 0.0f);
    uv.Build(2, 2);
    // The corner starts at 1 and would be pushed outwards past the edge, so the coordinate is held
    // at exactly 1.
    EXPECT_EQ(uv.mU, 1.0f);
    uv.Build(1.5f, 1.0f); // 0.75 + 0.2 * 0.5 * 0.5
    EXPECT_FLOAT_EQ(uv.mU, 0.8f);
    // Zero steps count as one, which avoids dividing by zero: point 1 then lies at 1 / 1.
    uv.Init(0, 0, 0.0f, 0.0f); // no steps: one cell
    uv.Build(1, 1);
    EXPECT_EQ(uv.mU, 1.0f);
}

TEST_F(PostProPlugins, BloomAndGloomClampTheirLuminanceAndDrawTheirLevels)
{
    for (cTarskPostProPluginBloomBase* plugin :
         {static_cast<cTarskPostProPluginBloomBase*>(&gTarskPostProPluginBloom),
          static_cast<cTarskPostProPluginBloomBase*>(&gTarskPostProPluginGloom)})
    {
        const bool bloom = plugin == &gTarskPostProPluginBloom;
        // NaN has its own row because it fails every ordered comparison and could slip through a
        // plain range check. It must end up as 0.
        for (const auto& [given, kept] : {std::pair{1.7f, 1.0f}, {-0.3f, 0.0f}, {std::nanf(""), 0.0f}})
        {
            ASSERT_TRUE(Scene::Begin());
            const long screen = RenderRegionManager::Create("screen", 0, 0, 640, 448, 0, -1, 7, 48, 640, 448);
            RenderRegionManager::SetActiveRenderRegion(screen);
            auto& b = BehaviourAs<cTarskPostProBehaviourBloom>(plugin->mpBehTemp0);
            b.mLuminance = given;
            plugin->Render(&b, nullptr, nullptr, 0.0f);
            // Render writes the clamped luminance back into the behaviour it was given, so the
            // stored value changes and not just the one used for drawing.
            EXPECT_EQ(b.mLuminance, kept) << plugin->GetpName() << " " << given;
            // Rendering itself creates this region for the shrunken image, and both plugins use
            // the same name. A negative handle means the region was not found.
            const long levels = RenderRegionManager::GetRegionHandle("bgloommipmap0");
            ASSERT_GE(levels, 0);
            // The two managers return different set types, so one branch is cast to the shared
            // base to give the conditional a common type.
            const cTarskPostProScreenLevelMaterials& set =
                bloom ? static_cast<const cTarskPostProScreenLevelMaterials&>(
                            *gTarskPostProBloomMaterialManager.GetSet(b.mpRenderMaterials))
                      : *gTarskPostProGloomMaterialManager.GetSet(b.mpRenderMaterials);
            // Bloom: levels 1 to 3 into the shrunken image, then one pass
            // over the screen; gloom: levels 0 to 3, each subtracted.
            EXPECT_EQ(Drawn(levels, set.mThresholdMaterial).size(), bloom ? 12u : 16u);
            const short onScreen =
                bloom ? gTarskPostProBloomMaterialManager.GetSet(b.mpRenderMaterials)->mMultiTexMat
                      : set.mMipMapMaterials[0];
            ASSERT_GE(onScreen, 0);
            if (bloom)
            {
                // One quad with four coordinate sets.
                ASSERT_NE(Scene::RenderRegionList_MaterialMask[onScreen] & (1u << screen), 0u);
                const Scene::PrimitiveParameters* r =
                    RenderRegionManager::PrimitiveList_list[screen].start[onScreen];
                ASSERT_NE(r, nullptr);
                const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(r->prim));
                EXPECT_EQ(h->VertexCount(), 4u);
                EXPECT_EQ(h->Format() & 0xFFu, 0xFAu);
            }
            else
            {
                // Each level subtracted, then a fresh copy for the next.
                u32 resets = 0;
                EXPECT_EQ(Drawn(screen, onScreen, resets).size(), 16u);
                EXPECT_EQ(resets, 4u);
            }
            RenderRegionManager::SetActiveRenderRegion(screen);
            Scene::End(true);
        }
    }
}

TEST_F(PostProPlugins, ALensBetweenKeysDrawsWithTheWorkBehavioursSet)
{
    sDescriptor d;
    d.mpPlugin = "LENS";
    d.mKeySize = 28;
    d.mKeys = {{0, 0, 2, 2, 0, 0}, {0, 0, 2, 2, 0, 0}};
    d.mpLayerGroup = "FX";
    d.mRenderGroup = 4;
    cTarskEffectDefinition* def = Load(PostProImage({d}));
    ASSERT_NE(def, nullptr);
    // Registering a group and layer that the keys already use returns their slot and adds a user,
    // which is how the test finds the set. It can be given back at once, because the keys keep the
    // set alive.
    const u32 keys = gTarskPostProLensMaterialManager.Register("FX", 4, nullptr);
    const short keySet = gTarskPostProLensMaterialManager.GetSet(keys)->mMaterial;
    const short ownSet = gTarskPostProLensMaterialManager.GetSet(1)->mMaterial; // FSFX, 143
    gTarskPostProLensMaterialManager.UnRegister(keys);
    cTarskEffectInstance* instance = Play(def, 0.0f);
    ASSERT_NE(instance, nullptr);
    // Between the keys: the work behaviour's own set; on a key: the key's.
    for (const auto& [blend, drawnWith] : {std::pair{0.5f, ownSet}, {1.0f, keySet}})
    {
        // The scaler supplies the blend between the two keys, so 0.5 falls between them and 1
        // lands on the second.
        cTarskFX::ScalerUpdate(instance->mBindings.mpScaler, blend, Ticks(1.0f));
        ASSERT_TRUE(Scene::Begin());
        const long region = RenderRegionManager::Create("lens", 0, 0, 640, 448, 0, -1, 7, 48, 640, 448);
        RenderRegionManager::SetActiveRenderRegion(region);
        cTarskFX::Update(Ticks(1.0f), 0);
        cTarskFX::Render(Ticks(1.0f), 0, 0, 0);
        // A 2 x 2 grid: four quads, and nothing with the other set.
        for (const short set : {ownSet, keySet})
            EXPECT_EQ(Drawn(region, set).size(), set == drawnWith ? 16u : 0u) << blend << " " << set;
        Scene::End(true);
    }
}

TEST_F(PostProPlugins, ADamagedRenderGroupIsHeldToTheLayerRange)
{
    // The image stores the render group in 32 bits, but a set holds it to the signed 16-bit range.
    // 0x80000000 is read as a negative number and therefore lands on -32768, not on the upper
    // limit.
    for (const auto& [given, kept] :
         {std::pair{0x7FFFFFFFu, s32{32767}}, {0x80000000u, s32{-32768}}, {4u, s32{4}}})
    {
        sDescriptor d;
        d.mpPlugin = "BLOOM";
        d.mKeySize = 96;
        // The next field takes the first of the record's 24 words, so the image writer stores 23
        // of these and drops the last.
        d.mKeys.push_back(std::vector<u32>(24, 0));
        d.mpLayerGroup = "FX";
        d.mRenderGroup = given;
        cTarskEffectDefinition* def = Load(PostProImage({d}));
        ASSERT_NE(def, nullptr);
        // Slot 1 is the registry's own set; the key took the next.
        const cTarskPostProPluginMaterialSC* set = gTarskPostProBloomMaterialManager.Get(2);
        ASSERT_NE(set, nullptr) << given;
        EXPECT_EQ(set->mRenderGroup, kept) << given;
        // Unloading frees slot 2 again, which lets the next row expect its set in the same slot.
        cTarskFX::BinUnLoad(def);
        EXPECT_EQ(gTarskPostProBloomMaterialManager.Get(2), nullptr) << given;
    }
}

TEST_F(PostProPlugins, ABuiltDescriptorDrawsItsTintWithItsOwnSet)
{
    sDescriptor d;
    d.mpPlugin = "TEXTURETINT";
    d.mKeySize = 40;
    // Colour, blend key 24, procedural, no divisions, radii 0.5 and 2, repeat 1.
    d.mKeys.push_back({0x80808080u, 24, 2, 0, Bits(0.5f), Bits(2.0f), 1, 0x12345678u, 0x12345678u});
    d.mpLayerGroup = "FX";
    d.mRenderGroup = 4;
    cTarskEffectDefinition* def = Load(PostProImage({d}));
    ASSERT_NE(def, nullptr);
    // The key's set fields from the image are replaced by its own set.
    const u32 slot = gTarskPostProTextureTintMaterialManager.Register("FX", 4, nullptr);
    ASSERT_EQ(gTarskPostProTextureTintMaterialManager.GetSet(slot)->mRefCount, 3u); // work, key, this
    // Gives back only the user added by this test. The slot number stays valid below because the
    // loaded effect still holds the set.
    gTarskPostProTextureTintMaterialManager.UnRegister(slot);
    ASSERT_NE(Play(def, 0.0f, 0.0f), nullptr);
    ASSERT_TRUE(Scene::Begin());
    const long region = RenderRegionManager::Create("tint", 0, 0, 640, 448, 0, -1, 7, 48, 640, 448);
    RenderRegionManager::SetActiveRenderRegion(region);
    cTarskFX::Update(Ticks(1.0f), 0);
    cTarskFX::Render(Ticks(1.0f), 0, 0, 0);
    const short material = gTarskPostProTextureTintMaterialManager.GetSet(slot)->mMaterial;
    // The vertices alternate between inner and outer radius. Zero divisions still give four
    // segments, which need five pairs because the last pair closes the ring on the first.
    const std::vector<GXVertex> ring = Drawn(region, material);
    // Four segments: ten vertices, from the bottom centre round the screen.
    ASSERT_EQ(ring.size(), 10u);
    // Radii are fractions of half the screen, taken separately for each axis. Vertically 0.5 * 224
    // = 112 and 2 * 224 = 448; a quarter turn on, the inner point lies 0.5 * 320 = 160 to the
    // right.
    EXPECT_FLOAT_EQ(ring[0].mX, 320.0f);
    EXPECT_FLOAT_EQ(ring[0].mY, 224.0f + 112.0f);
    EXPECT_FLOAT_EQ(ring[1].mY, 224.0f + 448.0f);
    EXPECT_NEAR(ring[2].mX, 320.0f + 160.0f, 1e-3f);
    Scene::End(true);
    cTarskFX::BinUnLoad(def);
    EXPECT_EQ(gTarskPostProTextureTintMaterialManager.GetSet(slot), nullptr);
}

// Takes the camera shake's offsets and gives a camera at the origin.
class ShakeRenderer final : public iParticleRender
{
public:
    void Render(sParticle*, const cMatrix* const*, u32, u32, cParticleEmitter*) override {}
    void TextureRegister(cParticleMaterial*, const char*) override {}
    void TextureUnRegister(cParticleMaterial*) override {}
    void CameraShakeUpdate(cVector& position, cVector& rotation) override
    {
        ++updates;
        mPosition = position;
        mRotation = rotation;
    }
    // The vectors keep their last values when no update arrives, so this count is the only way to
    // see that a render sent nothing.
    u32 updates = 0;
    cVector mPosition, mRotation;
};

// Swaps the global particle renderer for the recording one and prepares a shake whose result
// depends only on its base vectors and the fade, not on the time.
class CameraShakeRender : public PostProPlugins
{
protected:
    void SetUp() override
    {
        PostProPlugins::SetUp();
        mpSaved = cParticleRender::mpRenderer;
        cParticleRender::mpRenderer = &mRenderer;
        cTarskPostProPluginCameraShake& cs = gTarskPostProPluginCameraShake;
        cs.BehaviourInit(cs.mpBehTemp0);
        // Every wave form a constant 1: the offsets are the base vectors.
        for (cParticleWaveForm& w : Shake().mWaveForms)
        {
            w.mType = cParticleWaveForm::eNULL;
            w.mAmp = 1.0f;
        }
        Shake().mPosBase = cVector(1.0f, 2.0f, 3.0f, 0.0f);
        Shake().mRotBase = cVector(0.1f, 0.2f, 0.4f, 0.0f);
        mLocator.mTime = cTarskFX::GetLocatorTime(); // already placed for the pass
    }
    void TearDown() override
    {
        // The global pointer must be restored before the fixture goes away, because mRenderer is a
        // member and the pointer would otherwise outlive it.
        cParticleRender::mpRenderer = mpSaved;
        PostProPlugins::TearDown();
    }
    static cTarskPostProBehaviourCameraShake& Shake()
    {
        return BehaviourAs<cTarskPostProBehaviourCameraShake>(gTarskPostProPluginCameraShake.mpBehTemp0);
    }
    void Render(f32 time, bool withLocator = true)
    {
        cTarskBindings bindings;
        bindings.mpLocator = withLocator ? &mLocator : nullptr;
        gTarskPostProPluginCameraShake.Render(gTarskPostProPluginCameraShake.mpBehTemp0, nullptr, &bindings,
                                              time);
    }

    ShakeRenderer mRenderer;
    iParticleRender* mpSaved = nullptr;
    cParticleLocator mLocator;
};

TEST_F(CameraShakeRender, TheWaveFormsOffsetsReachTheRenderer)
{
    Render(0.5f);
    ASSERT_EQ(mRenderer.updates, 1u);
    EXPECT_FLOAT_EQ(mRenderer.mPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(mRenderer.mPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(mRenderer.mRotation.y, 0.2f);
    EXPECT_FLOAT_EQ(cTarskPostProPluginCameraShake::msPrevTime, 0.5f);

    // The phase carries on from the shared memory at one cycle a second.
    Render(0.75f);
    // Time and phase are static and carried from call to call: the phase was 0.5, and 0.25 seconds
    // at one cycle a second bring it to 0.75. At time 1 it reads 1 and is not wrapped to 0.
    EXPECT_FLOAT_EQ(cTarskPostProPluginCameraShake::msPrevPhase[0], 0.75f);
    Render(1.0f);
    EXPECT_FLOAT_EQ(cTarskPostProPluginCameraShake::msPrevPhase[0], 1.0f);

    // Without a renderer (or a behaviour) nothing moves.
    cParticleRender::mpRenderer = nullptr;
    Render(1.25f);
    cParticleRender::mpRenderer = &mRenderer;
    gTarskPostProPluginCameraShake.Render(nullptr, nullptr, nullptr, 1.5f);
    EXPECT_EQ(mRenderer.updates, 3u);
    // A render that is turned away leaves the stored time alone too: it stays at 1 although calls
    // came at 1.25 and 1.5.
    EXPECT_FLOAT_EQ(cTarskPostProPluginCameraShake::msPrevTime, 1.0f);

    // A base vector that is not finite moves nothing, even faded out to 0.
    Shake().mPosBase.y = std::numeric_limits<f32>::infinity();
    Render(1.5f);
    Shake().mPosBase.y = 2.0f;
    // The position is finite again, so this case rests on the rotation alone. The shake is also
    // faded out completely, 100 units away with both radii 0, because NaN times 0 is still NaN and
    // the fade would not remove it.
    Shake().mRotBase.z = std::nanf("");
    Shake().mFlags = cTarskPostProBehaviourCameraShake::FLAG_DECAY;
    Shake().mDecayRadiusMin = Shake().mDecayRadiusMax = 0.0f;
    mLocator.mMat.wa.Set(0.0f, 100.0f, 0.0f, 1.0f);
    Render(1.75f);
    EXPECT_EQ(mRenderer.updates, 3u);
}

TEST_F(CameraShakeRender, TheDistanceFromTheCameraFadesTheShake)
{
    struct
    {
        // The factor is 1 - (distance - min) / (max - min), held between 0 and 1. For 15 between 5
        // and 25 that is 1 - 10 / 20 = 0.5. With equal radii the division is left out: 1 - (10.5 -
        // 10) = 0.5.
        f32 min, max, distance, factor;
        u32 flags;
        bool locator;
    } rows[] = {
        {5.0f, 25.0f, 15.0f, 0.5f, cTarskPostProBehaviourCameraShake::FLAG_DECAY, true},
        {5.0f, 25.0f, 5.0f, 1.0f, cTarskPostProBehaviourCameraShake::FLAG_DECAY, true},
        {5.0f, 25.0f, 2.0f, 1.0f, cTarskPostProBehaviourCameraShake::FLAG_DECAY, true},
        {5.0f, 25.0f, 25.0f, 0.0f, cTarskPostProBehaviourCameraShake::FLAG_DECAY, true},
        {5.0f, 25.0f, 40.0f, 0.0f, cTarskPostProBehaviourCameraShake::FLAG_DECAY, true},
        // Equal radii: the distance past them, undivided.
        {10.0f, 10.0f, 10.5f, 0.5f, cTarskPostProBehaviourCameraShake::FLAG_DECAY, true},
        // No fading without the flag or without a locator.
        {5.0f, 25.0f, 40.0f, 1.0f, 0, true},
        {5.0f, 25.0f, 40.0f, 1.0f, cTarskPostProBehaviourCameraShake::FLAG_DECAY, false},
        // A damaged radius fades the shake out.
        {std::nanf(""), 25.0f, 15.0f, 0.0f, cTarskPostProBehaviourCameraShake::FLAG_DECAY, true},
    };
    for (const auto& row : rows)
    {
        Shake().mDecayRadiusMin = row.min;
        Shake().mDecayRadiusMax = row.max;
        Shake().mFlags = row.flags;
        mLocator.mMat.BuildIdentity();
        // Since 0.6 and 0.8 form a unit vector, the locator lies exactly row.distance from the
        // camera at the origin: 15 gives (0, 9, 12).
        mLocator.mMat.wa.Set(0.0f, row.distance * 0.6f, row.distance * 0.8f, 1.0f);
        Render(0.5f, row.locator);
        // The same factor scales position and rotation, so at 0.5 the base values 2 and 0.4 arrive
        // as 1 and 0.2.
        EXPECT_NEAR(mRenderer.mPosition.y, 2.0f * row.factor, 1e-5f) << row.distance;
        EXPECT_NEAR(mRenderer.mRotation.z, 0.4f * row.factor, 1e-6f) << row.distance;
    }
}

} // namespace
