// The animated-material renderer on the shader core and the material shower:
// materials and textures made for slots and passes, and the records one
// primitive becomes (the scene records only).
#include <gtest/gtest.h>

#include <vector>

#include "effects/Vraners/Vraner.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSMemory.h"
#include "renderframework/FogMapRender.h"
#include "renderframework/LayerManager.h"
#include "renderframework/RenderHelpers.h"
#include "renderframework/Vraners/VranerRender_SC.h"
#include "renderframework/Vraners/VranerShower.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "shadercore/SceneLights.h"
#include "tests/effects/Vraners/VranerFixtures.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{
using Records = std::vector<Scene::PrimitiveParameters>;

// Each test registers a slot or a material, opens a frame, submits the one shared primitive and
// reads back the records that the scene filed under a material. Frame() has to run before Params()
// and Of(), which use the matrix and region it sets.
class Vraners : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true);
        VranerTest::Start(&gVranerRender_SC);
        // A primitive in console memory to submit.
        RpmWriter::Model m;
        ASSERT_TRUE(RpmWriter::Demo("cube", m));
        RpmWriter::Layout layout;
        block.Assign(RpmWriter::Write(m, &layout));
        // The primitive is an address inside the block, at the offset the writer reported for the
        // first header. It stays valid as long as the block is not assigned again.
        primitive = block.data() + layout.headers[0];
    }
    void TearDown() override
    {
        VranerTest::Stop();
        for (short h : made)
        {
            (void)LayerManager::UnRegister_Material(h);
        }
        // A failed ASSERT leaves a test before its own Scene::End, so a scene still open is closed
        // here and the next test can begin one.
        if (Scene::in_scene.load())
        {
            Scene::End(false);
        }
    }

    // Registers a material that belongs to no slot and notes it for release in TearDown. A test
    // that unregisters one itself must take it out of the list.
    short Material(u32 flags, const cVranerMaterialSettings* settings = nullptr)
    {
        const short h = EngineHandle(
            gVranerRender_SC.MaterialRegister(static_cast<u32>(EngineMaterialManager::kNoTexture), settings,
                                              "PROPS", 2, 0, flags, 0.0f, 0, nullptr));
        made.push_back(h);
        return h;
    }

    // The slot's texture drawn through an animated material of endless
    // passes of one texture each, shaped by the caller; the passes'
    // materials.
    std::vector<short> Animate(const char* texture, u16 slot, u32 passes, void (*shape)(cVranerPass&, u32))
    {
        // One entry per pass, each saying one texture: two passes give {1, 1}.
        cVraner* v = VranerTest::Material(texture, std::vector<u8>(passes, 1));
        for (u32 p = 0; p < passes; ++p)
        {
            v->mpPasses[p].mFlags = cVranerPass::FLAG_INFINITE;
            // The caller's changes come after the default flag, so they can override it, and
            // before the attach, so the materials are made from the finished passes.
            shape(v->mpPasses[p], p);
        }
        VRANERS::VranerAttach(v);
        // The group takes the texture's name as its base and names the material of the same name
        // as its state, which ties the slot to the animated material. The slot must already be
        // registered with this texture, since its instance is read next without a null check.
        VRANERS::BindGroupAttach(VranerTest::Group(texture, "STATE", {texture}));
        std::vector<short> out;
        const u32* handles =
            VRANERS::GetpMaterial(slot)->mpVranerInstance->mpControls[0].mppMaterialHandles[0];
        for (u32 p = 0; p < passes; ++p)
        {
            out.push_back(EngineHandle(handles[p]));
        }
        return out;
    }

    void Frame()
    {
        ASSERT_TRUE(Scene::Begin());
        region = RenderRegionManager::Create("vraners", 0, 0, 64, 64, 0x36, -1, 7, 48, 64, 64);
        RenderRegionManager::SetActiveRenderRegion(region);
        // No rotation or scale, and a translation of 5 along z. The matrix belongs to the frame,
        // so the pointer has to be fetched anew for each one.
        matrix = AddFrameMatrix(
            cMatrix(cVector(1, 0, 0, 0), cVector(0, 1, 0, 0), cVector(0, 0, 1, 0), cVector(0, 0, 5, 1)));
        ASSERT_NE(matrix, nullptr);
    }

    // Copies the records of one material in the current region, in list order. Within a frame the
    // list grows with each draw, so the tests count up from earlier draws.
    Records Of(short material) const
    {
        Records out;
        // The mask has one bit per region, so region 3 is tested with 0x8. Without the bit the
        // material has drawn nothing here and its list start is not read. A negative handle is
        // turned away first because it would index before the array.
        if (material < 0 || (Scene::RenderRegionList_MaterialMask[material] & (1u << region)) == 0)
        {
            return out;
        }
        const Scene::PrimitiveParameters* p = RenderRegionManager::PrimitiveList_list[region].start[material];
        // Links are console addresses that need converting before use, and a link of 0 ends the
        // list.
        for (; p != nullptr;
             p = p->next != 0 ? static_cast<const Scene::PrimitiveParameters*>(OSConsoleToHost(p->next))
                              : nullptr)
        {
            out.push_back(*p);
        }
        return out;
    }

    VRANERSHOWER::VranerShowerParams Params(u32 modulated = 0) const
    {
        VRANERSHOWER::VranerShowerParams p(modulated, nullptr, nullptr, nullptr);
        p.mMatRef = matrix;
        return p;
    }

    ModelTest::ConsoleBlock block;
    const u8* primitive = nullptr;
    const u64* matrix = nullptr;
    long region = -1;
    std::vector<short> made;
};

TEST_F(Vraners, ASlotlessPrepassMaterialOnlyWritesDepthAndSettingsShapeAPassMaterial)
{
    // Flag 1 without settings asks for the depth prepass material.
    const EngineMaterial* prepass = EngineMaterialManager::GetMaterial(Material(1));
    ASSERT_NE(prepass, nullptr);
    EXPECT_EQ(prepass->rstate.alpha_mode(), u32{BLENDMODE_ZWRITE_ONLY});
    // Alpha test stays on in the prepass, so texels that fail it leave no depth behind.
    EXPECT_NE(prepass->rstate.alphatest_enable(), 0u);
    EXPECT_NE(prepass->rstate.zwrite_enable(), 0u);

    cVranerMaterialSettings s;
    s.mFlags = cVranerMaterialSettings::FLAG_ALPHATESTENABLE | cVranerMaterialSettings::FLAG_WRAPU |
               cVranerMaterialSettings::FLAG_RGBWRITEDISABLE;
    s.mBlendMode = 11; // pass mode k is engine mode k + 1
    s.mAlphaTestValue = 77;
    s.mZBias = 12;
    s.mLayer = 3;
    const short h = Material(0, &s);
    const EngineMaterial* pass = EngineMaterialManager::GetMaterial(h);
    ASSERT_NE(pass, nullptr);
    // Mode 11 from the settings arrives as 11 + 1 = 12.
    EXPECT_EQ(pass->rstate.alpha_mode(), 12u);
    EXPECT_EQ(pass->rstate.zwrite_enable(), 0u); // no FLAG_ZWRITE
    EXPECT_EQ(pass->rstate.alphatest_value(), 77u);
    EXPECT_EQ(pass->zbias, 12);
    // Bit 0 stands for U. FLAG_WRAPU was given without a V counterpart, so the value is exactly 1.
    EXPECT_EQ(EngineMaterialManager::GetIsWrapping(h, 0), 1u);
    EXPECT_NE(pass->layer, prepass->layer); // its own layer, 3 above
    // A missing key gives 0.
    EXPECT_EQ(cVranerRender_SC::BlendMode(26), 0u);
    // Key 25 still follows the k + 1 rule, while 26 is already past the table.
    EXPECT_EQ(cVranerRender_SC::BlendMode(25), 26u);
    EXPECT_EQ(cVranerRender_SC::ZTestMode(6), 0u);
    gVranerRender_SC.MaterialUnRegister(VranerHandle(h));
    // The handle was released by hand just above. It was the last one added, so removing the last
    // entry keeps TearDown from releasing it twice, and the prepass material stays listed.
    made.pop_back();
    const EngineMaterial* gone = EngineMaterialManager::GetMaterial(h);
    // Either outcome counts as released: no material under the handle, or one that nobody refers
    // to.
    EXPECT_TRUE(gone == nullptr || gone->refcount == 0);
}

TEST_F(Vraners, TexturesRegisterByNameBoundOrInTheContextAsAsked)
{
    // Without a name there is nothing to register, and the result is handle 0.
    EXPECT_EQ(gVranerRender_SC.TextureRegister(nullptr, nullptr, false), 0u);
    const u32 plain = gVranerRender_SC.TextureRegister("vtex_plain", nullptr, false);
    const u32 context = gVranerRender_SC.TextureRegister("vtex_context", nullptr, true);
    cVranerMaterialSettings bind;
    bind.mFlags = cVranerMaterialSettings::FLAG_BIND;
    const u32 unbound = gVranerRender_SC.TextureRegister("vtex_bound", &bind, false);
    for (const u32 t : {plain, context, unbound})
    {
        EXPECT_NE(EngineTextureManager::FromHandle(static_cast<long>(t)), nullptr);
    }
    // The third argument asks for a context texture, which shows as bit 0x08000000 in the user
    // data. The plain one must not have it.
    EXPECT_EQ(EngineTextureManager::FromHandle(static_cast<long>(context))->mUserData & 0x08000000u,
              0x08000000u);
    EXPECT_EQ(EngineTextureManager::FromHandle(static_cast<long>(plain))->mUserData & 0x08000000u, 0u);
    for (const u32 t : {plain, context, unbound})
    {
        // Each registration is paired with one release.
        gVranerRender_SC.TextureUnRegister(t);
    }
}

// Three draws of the same primitive show the order of precedence: the modulation colour is used
// without lights, lights replace it, and prelights replace the lights.
TEST_F(Vraners, WithoutAnAnimatedMaterialTheBaseMaterialTakesLightsOrTheModulation)
{
    const u16 slot = VRANERS::TextureRegister("vshow", "PROPS", 0, 0, 0, nullptr, 0.0f, false, nullptr);
    const short base = EngineHandle(VRANERS::GetBaseMaterial(slot));
    cSceneLights lights;
    lights.Begin();
    lights.m_SoftDiffuse = 0.0f;
    lights.m_AmbientColour.Set(1, 1, 1, 1);
    Frame();
    // The lights are stored in the frame, so this has to come after Frame() and the pointer must
    // not be used past Scene::End.
    const u64* lit = reinterpret_cast<const u64*>(Scene::Add_Lights(lights, 1.0f));
    VRANERSHOWER::VranerShowerParams p = Params(0x40506070u);
    // Flags 0x2012 go in and 0x810 comes out: 0x2000 and 0x2 are dropped, 0x10 is kept and 0x800
    // is added for the modulation colour.
    VRANERSHOWER::Render(slot, primitive, p, 0, 1, 0x2002u | 0x10u); // fog wanted and bit 1 go
    p.mLights = lit;
    VRANERSHOWER::Render(slot, primitive, p, 0, 1, 0);
    // mLights is still set here, so the draw has both and the prelights must win.
    p.mPreLights = lit;
    VRANERSHOWER::Render(slot, primitive, p, 0, 1, 0);
    // No slot, or a slot whose base material is the invalid one: nothing.
    VRANERSHOWER::Render(0, primitive, p, 0, 1, 0);
    const Records r = Of(base);
    // Four draws were made, but the one for slot 0 must leave no record.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].flags, 0x800u | 0x10u);
    EXPECT_EQ(r[0].rgba, 0x40506070u);
    // The mask 0x1804 covers prelights (0x1000), modulation (0x800) and lights (0x4), so comparing
    // with a single bit also proves that the other two are clear.
    EXPECT_EQ(r[1].flags & 0x1804u, 0x4u);
    EXPECT_EQ(r[2].flags & 0x1804u, 0x1000u);
    EXPECT_EQ(r[2].litref1, FrameAddress(lit));
    EXPECT_TRUE(Of(EngineMaterialManager::INVALID_MATERIAL_HANDLE).empty());
    Scene::End(false);
    VRANERS::TextureUnRegister(slot);
}

TEST_F(Vraners, FlatDoublesTheModulationSaturatingAndFadeDropsWhatItCannotDraw)
{
    const u16 slot = VRANERS::TextureRegister("vflat", "PROPS", 0, 0, 0, nullptr, 0.0f, false, nullptr);
    const short base = EngineHandle(VRANERS::GetBaseMaterial(slot));
    Frame();
    VRANERSHOWER::VranerShowerParams p = Params(0x80808080u);
    // Each channel of the flat colour is multiplied by the doubled modulation and divided by 256,
    // rounding down.
    p.mFlatColour = 0x80C06040u;
    VRANERSHOWER::RenderFlat(slot, primitive, p, 0, 1, 0);
    p.mModulatedColor = 0x20202020u;
    VRANERSHOWER::RenderFlat(slot, primitive, p, 0, 1, 0);
    Records r = Of(base);
    ASSERT_EQ(r.size(), 2u);
    // The neutral 0x80 doubles to full (saturated, not wrapped to 0).
    EXPECT_EQ(r[0].flags & 0x808u, 0x8u);
    // 0x80 doubled is 0x100 and saturates to 0xFF, so 0xC0 becomes 0xC0 * 0xFF / 256 = 0xBF. The
    // full factor therefore takes one off each channel here.
    EXPECT_EQ(r[0].rgba, 0x7FBF5F3Fu);
    // 0x20 doubled is 0x40, a quarter of 256: 0x80 gives 0x20 and 0xC0 gives 0x30.
    EXPECT_EQ(r[1].rgba, 0x20301810u);
    // The fade path: no lights gives the fade colour; a lightmap blend
    // without fog is not drawn.
    p.mColour = 0x40FFFFFFu;
    VRANERSHOWER::RenderFade(slot, primitive, p, 0, 1, 0);
    r = Of(base);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].rgba, 0x40FFFFFFu);
    EXPECT_EQ(r[2].flags & 0x800u, 0x800u);
    // Changes the slot's own base material in the middle of the frame. The three records already
    // filed stay, so an unchanged count afterwards means that the fade was skipped.
    EngineMaterialManager::SetAlphaMode(base, BLENDMODE_SRCALPHA_LIGHTMAP_KEEP);
    VRANERSHOWER::RenderFade(slot, primitive, p, 0, 1, 0);
    EXPECT_EQ(Of(base).size(), 3u);
    Scene::End(false);
    VRANERS::TextureUnRegister(slot);
}

TEST_F(Vraners, EachAnimatedPassIsOneRecordOfItsMaterial)
{
    const u16 slot = VRANERS::TextureRegister("vpass", "PROPS", 0, 0, 0, nullptr, 0.0f, false, nullptr);
    const std::vector<short> passes = Animate("vpass", slot, 2,
                                              [](cVranerPass& pass, u32 p)
                                              {
                                                  if (p == 0)
                                                  {
                                                      pass.mRGBVrane = cVranerPass::VRANE_CONST;
                                                      pass.mRGBA0.m_RGBA = 0x11223344u;
                                                      pass.mCullType = 1;
                                                  }
                                                  else
                                                  {
                                                      (void)pass.UVsAlloc(1);
                                                      // The UV entry has to be allocated before its type
                                                      // can be set. A scrolling UV is what makes this pass
                                                      // need a UV matrix.
                                                      pass.mpUVs[0].mType = cVranerUV::TYPE_SCROLL;
                                                      pass.mCullType = 3;
                                                  }
                                              });
    const short s_Passes[2] = {passes[0], passes[1]};
    Frame();
    // The caller passes both cull bits, 0x400 and 0x20. Each pass must replace them with those of
    // its own cull type, so one of the two has to disappear from each record.
    VRANERSHOWER::Render(slot, primitive, Params(), 0, 1, 0x420u);
    const Records first = Of(s_Passes[0]);
    const Records second = Of(s_Passes[1]);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].rgba, 0x11223344u);
    // Masking with 0x428 also shows that the caller's 0x400 was cleared.
    EXPECT_EQ(first[0].flags & 0x428u, 0x28u);   // colour (8), cull type 1: 0x20
    // Masking with 0x520 also shows that the caller's 0x20 was cleared.
    EXPECT_EQ(second[0].flags & 0x520u, 0x500u); // UV matrix (0x100), cull type 3: 0x400
    EXPECT_NE(second[0].matref2, 0u);
    // With animated passes to draw, the base material is not drawn as well.
    EXPECT_TRUE(Of(EngineHandle(VRANERS::GetBaseMaterial(slot))).empty());
    Scene::End(false);
    VRANERS::TextureUnRegister(slot);
}

// A fade wanting fog in a fog map is drawn only while the shader core fogs
// in the same pass (multi-texture fog); without it nothing is drawn.
TEST_F(Vraners, AFadeInFogDrawsNothingWithoutMultiTextureFog)
{
    const u16 slot = VRANERS::TextureRegister("vfadefog", "PROPS", 0, 0, 0, nullptr, 0.0f, false, nullptr);
    const short base = EngineHandle(VRANERS::GetBaseMaterial(slot));
    Frame();
    const Fogmap fog{}; // no image: its passes draw unfogged
    VRANERSHOWER::VranerShowerParams p = Params();
    p.mColour = 0x40FFFFFFu;
    p.mFogInfo = &fog;
    // The switch is global to the shader core, so its value is kept and put back at the end of the
    // test.
    const u32 saved = Scene::MultiTextureFog;
    Scene::MultiTextureFog = 0;
    VRANERSHOWER::RenderFade(slot, primitive, p, 0, 1, 0x2000u);
    EXPECT_TRUE(Of(base).empty());
    VRANERSHOWER::RenderFade(slot, primitive, p, 0, 1, 0); // no fog wanted
    EXPECT_EQ(Of(base).size(), 1u);
    Scene::MultiTextureFog = 1;
    VRANERSHOWER::RenderFade(slot, primitive, p, 0, 1, 0x2000u);
    // One record from the fade without fog and one from this draw. The first fade added none.
    EXPECT_EQ(Of(base).size(), 2u);
    Scene::MultiTextureFog = saved;
    Scene::End(false);
    VRANERS::TextureUnRegister(slot);
}

// A fogged primitive of two passes: without multi-texture fog only the
// first pass gets its fog pass (a record of the fog material after it); with
// it every pass carries the fog itself.
TEST_F(Vraners, WithoutMultiTextureFogOnlyTheFirstPassIsFogged)
{
    cFogMapRender* module = cFogMapRender::GetSingleton();
    // The fog module has to be up before an image is registered, and it goes down after the image
    // is unregistered.
    ASSERT_EQ(module->PreInit(&KESTRA::GlobalAllocator::GetSingleton()), eCALL_SUCCESS);
    ASSERT_EQ(module->Init(), eCALL_SUCCESS);
    const u16 slot = VRANERS::TextureRegister("vpassfog", "PROPS", 0, 0, 0, nullptr, 0.0f, false, nullptr);
    const std::vector<short> s_Passes = Animate("vpassfog", slot, 2, [](cVranerPass&, u32) {});
    // Run once the passes' materials exist, so that the object's layers are mapped before the fog
    // image is registered.
    LayerManager::UpdateLayerMapping();
    FogMap_Image image{};
    image.RegisterFogmap("vpassfog_image", 0);
    LayerManager::UpdateLayerMapping(); // the fog passes' layers, after the object's
    const int props = LayerManager::GetGroupIndex(LayerManager::GROUP_DEFAULT_PROPS);
    // The index is used as an array subscript next, so a negative result has to stop the test
    // here.
    ASSERT_GE(props, 0);
    const short fogMaterial = image.image[props][FOG_IMAGE_OPAQUE];
    Fogmap fog{};
    // The fog info points at the image without owning it, so the image must stay registered
    // through both frames.
    fog.fogmap_image = &image;
    fog.rgba = 0xFF8000FFu;
    short probe = 0;
    // Confirms that the first pass takes the opaque kind of fog, which is the material picked
    // above. Otherwise the counts below would look at the wrong list.
    ASSERT_EQ(fog.GetFogImageType(s_Passes[0], probe), FOG_IMAGE_OPAQUE);
    const u32 saved = Scene::MultiTextureFog;
    // Each turn has its own scene, so the lists start empty and the counts do not add up across
    // the two modes.
    for (const u32 multi : {0u, 1u})
    {
        Scene::MultiTextureFog = multi;
        Frame();
        VRANERSHOWER::VranerShowerParams p = Params();
        p.mFogInfo = &fog;
        // Set after Frame(), because each frame makes a new matrix.
        p.mFogmapRef = matrix;
        VRANERSHOWER::Render(slot, primitive, p, 0, 1, 0x2000u);
        const Records first = Of(s_Passes[0]);
        const Records second = Of(s_Passes[1]);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        if (multi == 0)
        {
            // Two passes were drawn but there is one fog record, so the second pass got none.
            EXPECT_EQ(Of(fogMaterial).size(), 1u);
            // The pass itself must not carry the fog bit 0x2000 when a separate fog pass follows
            // it.
            EXPECT_EQ(first[0].flags & 0x2000u, 0u);
        }
        else
        {
            EXPECT_TRUE(Of(fogMaterial).empty());
            EXPECT_EQ(first[0].flags & 0x2000u, 0x2000u);
            EXPECT_EQ(second[0].flags & 0x2000u, 0x2000u);
            // With the fog carried in the pass, the fog colour travels in the record's second
            // colour.
            EXPECT_EQ(second[0].rgba2, fog.rgba);
        }
        Scene::End(false);
    }
    Scene::MultiTextureFog = saved;
    image.UnRegisterFogmap();
    VRANERS::TextureUnRegister(slot);
    (void)module->PostDeInit();
}

} // namespace
