// The particle renderer on the shader core: material registration, texture
// coordinates, the vertices of a quad, the refraction set-up, lighting, and
// particles drawn for real into a pinned picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/ParticleDescriptor.h"
#include "effects/ParticleSystem.h"
#include "effects/RenderMethods/ShaderCore/ParticleRenderSC.h"
#include "effects/TarskFX.h"
#include "effects/TarskLight.h"
#include "foundation/core/ByteReader.h"
#include "foundation/core/FloatToInt.h"
#include "renderframework/CameraMan.h"
#include "renderframework/LayerManager.h"
#include "renderframework/Lights.h"
#include "renderframework/Pruvo/RenderFrameWorkTypes.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/RenderScene.h"
#include "renderframework/Visibility/VisibilityModule.h"
#include "shadercore/EngineMaterialManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/Scene.h"
#include "tests/renderframework/FrameGoldenSupport.h"
#include "tests/renderframework/ModelTestSupport.h"
#include "tests/shadercore/SceneTestSupport.h"
#include "tools/writers/ZdfrWriter.h"

namespace
{

using EMM = EngineMaterialManager;

// The tests share the global gParticleRenderSC, so a view or an Init left behind would carry over
// into the next test. Tests that set either one undo it themselves.
class ParticleRenderSC : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        LayerManager::Init();
    }
};

TEST_F(ParticleRenderSC, MaterialsTakeTheirBlendLayerAndWrapping)
{
    struct Case
    {
        const char* what;
        u8 blend;
        u32 flags;
        f32 stretch;
        eBlendMode expected;
        u16 wrap;
    };
    // The first two rows share blend 6 and differ only in the distortion flag, which overrides the
    // material's own blend. In the wrap mask a ribbon stretch other than 1 sets bit 0 and
    // FLAG_WRAP_V sets bit 1.
    const Case cases[] = {
        {"additive", 6, 0, 1.0f, BLENDMODE_SRCALPHA_ADD, 0},
        {"distorting", 6, cParticleMaterial::FLAG_DISTORTION, 1.0f, BLENDMODE_COPYALPHA, 0},
        {"stretched ribbon", 1, 0, 2.0f, BLENDMODE_SRCALPHA, 1},
        {"wrapped v", 1, cParticleMaterial::FLAG_WRAP_V, 1.0f, BLENDMODE_SRCALPHA, 2},
    };
    for (const Case& c : cases)
    {
        cParticleMaterial m;
        m.mBlendMode = c.blend;
        // The flags are added to those the constructor set, so each case differs from a default
        // material only in what its row names.
        m.mFlags |= c.flags;
        m.mRibbonStretch = c.stretch;
        m.mLayer = 7;
        gParticleRenderSC.TextureRegister(&m, "spark");
        const short handle = static_cast<short>(m.mMaterialHandle);
        const EngineMaterial* material = EMM::GetMaterial(handle);
        ASSERT_NE(material, nullptr) << c.what;
        EXPECT_EQ(material->rstate.alpha_mode(), static_cast<u32>(c.expected)) << c.what;
        EXPECT_EQ(EMM::GetIsWrapping(handle, 0), c.wrap) << c.what;
        gParticleRenderSC.TextureUnRegister(&m);
        EXPECT_EQ(EMM::GetMaterial(static_cast<short>(m.mMaterialHandle)), nullptr) << c.what;
    }
    // The effects module stops the renderer before the runtime removes its
    // definitions: a material given back after the renderer's end is released.
    cParticleMaterial late;
    gParticleRenderSC.Init();
    gParticleRenderSC.TextureRegister(&late, "spark");
    // The handle is saved before the material is given back, because the check below has to look
    // at the old slot whatever TextureUnRegister leaves in the material.
    const short handle = static_cast<short>(late.mMaterialHandle);
    ASSERT_NE(EMM::GetMaterial(handle), nullptr);
    gParticleRenderSC.DeInit();
    gParticleRenderSC.TextureUnRegister(&late);
    const EngineMaterial* released = EMM::GetMaterial(handle);
    // Either outcome counts as released: the slot is empty, or it still holds a material that
    // nobody uses.
    EXPECT_TRUE(released == nullptr || released->refcount == 0);
    EXPECT_EQ(late.mTextureHandle, -1);
}

TEST(ParticleRenderSCUVs, FramesRowsAndFlipsPickTheCoordinates)
{
    struct Case
    {
        const char* what;
        f32 frame;
        u8 uOption;
        u32 flags;
        s16 u0, u1, v0, v1; // (U0, U1, V0, V1) as BuildUVs chooses them
    };
    // A whole texture spans 0x1000, so with 4 columns and 2 rows a cell is 0x400 wide and 0x800
    // high. Frame 5 is column 1 of row 1: U from 0x400 to 0x800, V from 0x800 to 0x1000. Option 1
    // swaps U0 and U1; option 2 swaps them only when bit 0 of the particle's flags is set.
    const Case cases[] = {
        {"frame 5 of 4 x 2", 5.0f, 0, 0, 0x400, 0x800, 0x800, 0x1000},
        {"frame 8 wraps to 0", 8.0f, 0, 0, 0, 0x400, 0, 0x800},
        {"flipped", 0.0f, 1, 0, 0x400, 0, 0, 0x800},
        {"random, bit clear", 0.0f, 2, 0, 0, 0x400, 0, 0x800},
        {"random, bit set", 0.0f, 2, 1, 0x400, 0, 0, 0x800},
    };
    for (const Case& c : cases)
    {
        cParticleMaterial m;
        m.mFlags |= cParticleMaterial::FLAG_MULTIFRAME;
        m.mXFrames = 4;
        m.mYFrames = 2;
        m.mUCoordOption = c.uOption;
        // Build comes after the frame counts are set, so that what it prepares for BuildUVs
        // reflects them.
        m.Build();
        s16 uv[4][2];
        cParticleRenderSC::BuildUVs(m, c.frame, c.flags, uv);
        // Vertex 0 (U1, V1), 1 (U0, V1), 2 (U0, V0), 3 (U1, V0).
        EXPECT_EQ(uv[0][0], c.u1) << c.what;
        EXPECT_EQ(uv[1][0], c.u0) << c.what;
        EXPECT_EQ(uv[0][1], c.v1) << c.what;
        EXPECT_EQ(uv[2][1], c.v0) << c.what;
        EXPECT_EQ(uv[3][0], c.u1) << c.what;
    }
    // A damaged sheet of no columns shows the whole texture.
    cParticleMaterial m;
    m.mFlags |= cParticleMaterial::FLAG_MULTIFRAME;
    // Zero columns leave no cell width to divide out, so the far corner must come out at the full
    // 0x1000 in both directions.
    m.mXFrames = 0;
    m.Build();
    s16 uv[4][2];
    cParticleRenderSC::BuildUVs(m, 0.0f, 0, uv);
    EXPECT_EQ(uv[0][0], 0x1000);
    EXPECT_EQ(uv[0][1], 0x1000);
}

// The vertices a quad command of the particles' fixed layout holds.
struct sQuadVertex
{
    f32 x, y, z;
    u32 colour;
    s16 u, v;
};
// Reads back big-endian quad commands: one command byte, a 16-bit vertex count, then 20 bytes a
// vertex, made of three floats, a colour and two 16-bit coordinates. The bytes must follow exactly
// this layout, since the command byte is skipped without a check.
std::vector<sQuadVertex> Quads(const u8* from, const u8* to)
{
    std::vector<sQuadVertex> out;
    Bytes::ByteReader r(std::span<const u8>(from, static_cast<std::size_t>(to - from)));
    // One command with four vertices takes 83 bytes. A shorter rest can't hold a quad and is taken
    // as the end, so padding after the last command does no harm.
    while (r.remaining() >= 3 + 4 * 20)
    {
        (void)r.u8v();
        const u32 n = r.be16();
        for (u32 i = 0; i < n; ++i)
        {
            // The reads inside the braces run from left to right, which the language guarantees
            // for a braced list. As arguments in ordinary parentheses they could run in another
            // order and mix up the fields.
            sQuadVertex v{r.befloat(), r.befloat(), r.befloat(), r.be32(), 0, 0};
            v.u = static_cast<s16>(r.be16());
            v.v = static_cast<s16>(r.be16());
            out.push_back(v);
        }
    }
    return out;
}

TEST_F(ParticleRenderSC, AQuadGoesOutInItsVertexOrderAndCrossFadesItsFrames)
{
    ASSERT_TRUE(Scene::Begin());
    cParticleMaterial m;
    m.mFlags |= cParticleMaterial::FLAG_MULTIFRAME | cParticleMaterial::FLAG_INTERFRAMEBLEND;
    m.mXFrames = 4;
    m.mYFrames = 1;
    m.Build();
    sParticle p = {};
    p.mRGBA = 0x80102030u;
    // A quarter of the way from frame 2 to frame 3 splits the alpha of 0x80 into 0x60 for frame 2
    // and 0x20 for frame 3. Each frame gets a quad of its own, hence eight vertices.
    p.mFrame = 2.25f;
    const cVector corners[4] = {cVector(-1, -1, 0), cVector(-1, 1, 0), cVector(1, -1, 0), cVector(1, 1, 0)};
    PRIMITIVE_BUILDER builder;
    builder.Begin(0x1A, 0, PBT_DYNAMIC);
    // The start is taken after Begin and the vertices are read before End, so the range holds just
    // what QuadDraw wrote.
    const u8* start = builder.bufferaddr;
    gParticleRenderSC.QuadDraw(m, p, corners, builder, 0);
    const std::vector<sQuadVertex> v = Quads(start, builder.bufferaddr);
    (void)builder.End();
    Scene::End(true);
    ASSERT_EQ(v.size(), 8u);
    // c2, c0, c1, c3.
    const f32 xy[4][2] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    for (u32 j = 0; j < 4; ++j)
    {
        EXPECT_EQ(v[j].x, xy[j][0]) << j;
        EXPECT_EQ(v[j].y, xy[j][1]) << j;
    }
    // Alpha 0x60 of frame 2, then 0x20 of frame 3 (doubled on the way out).
    EXPECT_EQ(v[0].colour, PS2_To_GXColor(0x60102030u));
    EXPECT_EQ(v[4].colour, PS2_To_GXColor(0x20102030u));
    // Vertex 1 carries U0. With four columns frame 2 starts at 2 * 0x400 = 0x800 and frame 3 at
    // 0xC00.
    EXPECT_EQ(v[1].u, 0x800) << "frame 2's left edge";
    EXPECT_EQ(v[5].u, 0xC00) << "frame 3's left edge";
    // The low byte of the converted colour is its alpha. 0x40 doubles to 0x80, while 0xC0 would
    // double to 0x180 and is held at 0xFF.
    EXPECT_EQ(PS2_To_GXColor(0x40000000u) & 0xFFu, 0x80u);
    EXPECT_EQ(PS2_To_GXColor(0xC0000000u) & 0xFFu, 0xFFu);
}

TEST_F(ParticleRenderSC, WithoutAViewNothingIsSeenAndTheLightIsBlack)
{
    // Without a view each query has a fixed answer: not visible, an identity camera matrix, and
    // black with full alpha as the light. Callers can therefore ask before a view has been set.
    gParticleRenderSC.SetView(nullptr);
    EXPECT_FALSE(gParticleRenderSC.IsVisible(cVector(0, 0, 0, 1), 1.0f, 0, nullptr, false));
    const cMatrix camera = gParticleRenderSC.GetCameraMatrix();
    EXPECT_EQ(camera.xa.x, 1.0f);
    EXPECT_EQ(camera.wa.z, 0.0f);
    cMatrix at;
    at.BuildIdentity();
    EXPECT_EQ(gParticleRenderSC.GetLightingValue(at).m_RGBA, cColour8(0, 0, 0, 0xFF).m_RGBA);
    cVector pos(1, 2, 3, 4), rot(5, 6, 7, 8);
    gParticleRenderSC.CameraShakeUpdate(pos, rot);
    // The shake is handed on whole, w included, and needs no view.
    EXPECT_EQ(CameraMan::mCameraShakePos.w, 4.0f);
    EXPECT_EQ(CameraMan::mCameraShakeRot.z, 7.0f);
    // CameraMan's shake is static and would otherwise still be shaking the camera in later tests.
    CameraMan::mCameraShakePos.Set(0, 0, 0, 0);
    CameraMan::mCameraShakeRot.Set(0, 0, 0, 0);
}

// An effect's lights go into the effect light settings in the descriptor's
// light set, and each update takes the behaviour's colour (0x80 full), and by
// type its direction or its place, size and shadows.
TEST(ParticleRenderSCLights, EffectLightsTakeTheirSetAndFollowTheirBehaviour)
{
    cLightSettings& fx = cLights::GetSingleton()->fx_lights;
    cTarskLightDescriptor descriptor;
    descriptor.Init();
    descriptor.mSet = cTarskLightDescriptor::FLAG_LS_PROP;
    // A spotlight isn't taken by the renderer, and 0 is the answer for a light that was not
    // registered.
    EXPECT_EQ(gParticleRenderSC.LightRegister(cTarskLightDescriptor::TYPE_SPOTLIGHT, &descriptor), 0u);
    const u32 point = gParticleRenderSC.LightRegister(cTarskLightDescriptor::TYPE_POINT, &descriptor);
    const u32 sun = gParticleRenderSC.LightRegister(cTarskLightDescriptor::TYPE_DIRECTIONAL, &descriptor);
    ASSERT_TRUE(fx.GetLight(point) != nullptr && fx.GetLight(sun) != nullptr);
    EXPECT_EQ(fx.GetLight(point)->lightset, static_cast<u32>(cLight::LIGHTSET_PROP));
    EXPECT_EQ(fx.GetLight(point)->localmask_type, cLight::LOCALMASK_OFF);

    cTarskLightBehaviour behaviour;
    behaviour.Init();
    behaviour.mRGBA = cColour8(0x80, 0x40, 0x00, 0xFF);
    behaviour.mPos = cVector(1.0f, 2.0f, 3.0f, 1.0f);
    behaviour.mDir = cVector(0.0f, 0.0f, -1.0f, 0.0f);
    behaviour.mSize = 5.0f;
    cMatrix placement;
    placement.BuildTranslation(cVector(10.0f, 0.0f, 0.0f, 1.0f));
    // Both lights are updated with the same behaviour, placement and shadow request, so the
    // differences checked below come from their types alone.
    gParticleRenderSC.LightUpdate(point, cTarskLightDescriptor::TYPE_POINT, &behaviour, placement, true);
    gParticleRenderSC.LightUpdate(sun, cTarskLightDescriptor::TYPE_DIRECTIONAL, &behaviour, placement, true);
    const cLight& p = *fx.GetLight(point);
    EXPECT_EQ(p.colour.x, 1.0f);
    EXPECT_EQ(p.colour.y, 0.5f);
    // Colours are divided by 128, so 0x80 gives 1.0, 0x40 gives 0.5, and the alpha of 0xFF ends
    // just under 2 without being clamped.
    EXPECT_EQ(p.colour.w, 255.0f / 128.0f);
    // The behaviour's position is taken through the placement: 1 + 10 = 11 along x, with z
    // unchanged. The w is written as 0 although both inputs carry 1.
    EXPECT_EQ(p.position.x, 11.0f);
    EXPECT_EQ(p.position.z, 3.0f);
    EXPECT_EQ(p.position.w, 0.0f);
    EXPECT_EQ(p.size, 5.0f);
    EXPECT_EQ(p.flags, 1u) << "casts shadows";
    const cLight& d = *fx.GetLight(sun);
    EXPECT_EQ(d.direction.z, -1.0f);
    EXPECT_EQ(d.colour.y, 0.5f);
    // The shadow request was true here too, but a directional light doesn't take it.
    EXPECT_EQ(d.flags, 0u);

    // No behaviour: nothing changes; a light that has gone: nothing breaks.
    gParticleRenderSC.LightUpdate(point, cTarskLightDescriptor::TYPE_POINT, nullptr, placement, false);
    // The call asked for no shadows, so a flag that is still 1 shows that a null behaviour ends
    // the update before anything is written.
    EXPECT_EQ(fx.GetLight(point)->flags, 1u);
    gParticleRenderSC.LightUnRegister(point, cTarskLightDescriptor::TYPE_POINT);
    gParticleRenderSC.LightUnRegister(sun, cTarskLightDescriptor::TYPE_DIRECTIONAL);
    // The handle now names a light that has been given back. The references p and d point into the
    // light settings and must not be read from here on.
    gParticleRenderSC.LightUpdate(point, cTarskLightDescriptor::TYPE_POINT, &behaviour, placement, false);
}

// A locator's cell is that of the point it was just placed at, from its
// first placement on, even before anything reads its matrix.
TEST(ParticleRenderSCCells, ALocatorTakesTheCellItIsPlacedIn)
{
    ZdfrWriter::Level description;
    ASSERT_TRUE(ZdfrWriter::Demo("world1", description)); // cells 0 to 2 along x, 10 wide
    ModelTest::ConsoleBlock block(ZdfrWriter::Write(description));
    Visibility::LevelRefusal refusal;
    Visibility::Level* level = Visibility::Level::Load(block.data(), block.size(), &refusal);
    ASSERT_NE(level, nullptr);
    Visibility::VisibilityModule::SetLevel(level);
    // The renderer is installed before the locator's first Update, which asks it for the cell. At
    // the end both the renderer and the level are withdrawn while the block holding the level's
    // data still exists.
    cParticleRender::AppInit(nullptr, &gParticleRenderSC);
    cParticleLocator locator;
    cMatrix m;
    m.BuildTranslation(cVector(25.0f, 1.0f, 0.0f, 1.0f));
    locator.Update(m, cTime::FromMs(10));
    // Cells are 10 wide along x, so x = 25 lies in cell 2, and x = 15 after the move lies in cell
    // 1.
    EXPECT_EQ(locator.mRenderInfo, 2u) << "first placement";
    m.BuildTranslation(cVector(15.0f, 1.0f, 0.0f, 1.0f));
    locator.Update(m, cTime::FromMs(20));
    EXPECT_EQ(locator.mRenderInfo, 1u) << "moved";
    cParticleRender::AppDeInit();
    Visibility::VisibilityModule::SetLevel(nullptr);
}

TEST(ParticleRenderSCClip, TheFrontPlaneCutsAQuad)
{
    cCamera camera;
    camera.mFront.normal = cVector(0, 0, 1);
    camera.mFront.offset = 0.0f;
    const cVector inside[4] = {cVector(0, 0, 2), cVector(1, 0, 2), cVector(1, 1, 2), cVector(0, 1, 2)};
    // Cutting one corner off a quad leaves five points, so the output needs room for one more than
    // went in.
    cVector out[5];
    EXPECT_EQ(cParticleRenderSC::ClipPoints(inside, out, camera), 4u);
    const cVector half[4] = {cVector(0, 0, 3), cVector(0, 0, -1), cVector(1, 0, -1), cVector(1, 0, 3)};
    EXPECT_EQ(cParticleRenderSC::ClipPoints(half, out, camera), 4u);
    // The first edge runs from z = 3 to z = -1 and is cut halfway, at z = 1. The second cut falls
    // on the edge from corner 2 to corner 3, so two kept corners and two cuts make four points
    // again.
    EXPECT_FLOAT_EQ(out[1].z, 1.0f) << "cut where the plane's distance is 1";
    // Only the last corner lies in front, with z = 2. It and the cuts on its two edges leave fewer
    // than the four points a quad needs.
    const cVector behind[4] = {cVector(0, 0, -1), cVector(1, 0, -1), cVector(1, 1, -1), cVector(0, 1, 2)};
    EXPECT_LT(cParticleRenderSC::ClipPoints(behind, out, camera), 4u);
}

// The renderer's view: from 10 units back along z, over the region.
void LookFromBehind(sRenderView& view, long region)
{
    view.mRegionHandle = region;
    view.mCam.mPos = cVector(0, 0, -10, 1);
    view.mCam.mDir = cVector(0, 0, 1);
    view.mCam.mUp = cVector(0, 1, 0);
    view.mCam.mSide = cVector(1, 0, 0);
    // The camera's position and axes must be complete before Update derives the rest from them,
    // and ViewInit then works on the updated camera. SetView comes last and hands the renderer the
    // address of view, so a caller has to withdraw it before view goes away.
    view.mCam.Update();
    cRenderFrameWork::GetMe()->ViewInit(view, PERSPECTIVE);
    gParticleRenderSC.SetView(&view);
}

// That view in an open frame.
class ViewFrame
{
public:
    ViewFrame()
    {
        EXPECT_TRUE(Scene::Begin());
        const long region =
            RenderRegionManager::Create("fullscreen", 0, 0, 640, 448, 0x36, -1, 7, 48, 640, 448);
        RenderRegionManager::SetActiveRenderRegion(region);
        LayerManager::UpdateLayerMapping();
        LookFromBehind(view, region);
    }
    ~ViewFrame()
    {
        gParticleRenderSC.SetView(nullptr);
        Scene::End(true);
    }
    ViewFrame(const ViewFrame&) = delete;
    ViewFrame& operator=(const ViewFrame&) = delete;

    sRenderView view;
};

// Tilts that fade when seen end-on keep at least the fade share; end-on
// sprites show only end-on.
TEST_F(ParticleRenderSC, EndOnTiltsAndSpritesFadeByHowTheirMotionFacesTheCamera)
{
    struct Case
    {
        const char* what;
        u32 flags;
        f32 motionZ; // the motion's z (1: straight at the camera's line), else along x
        u32 alpha;
        u32 materialFlags = 0;
    };
    // The expected alpha goes through FloatToS32 to be rounded as the renderer rounds it: 0.2 *
    // 128 = 25.6. A distorting batch that faded once a pass would end near 0.04 * 128, about 5.
    const Case cases[] = {
        {"tilt seen end-on", cParticleBehaviour::DO_ENDON_ACTIVE, 1.0f,
         static_cast<u32>(FloatToS32(0.2f * 128.0f))},
        {"distorting tilt seen end-on (faded once, not once a pass)", cParticleBehaviour::DO_ENDON_ACTIVE,
         1.0f, static_cast<u32>(FloatToS32(0.2f * 128.0f)), cParticleMaterial::FLAG_DISTORTION},
        {"tilt seen side-on", cParticleBehaviour::DO_ENDON_ACTIVE, 0.0f, 0x80},
        {"end-on sprite seen end-on",
         cParticleBehaviour::DO_ENDON_ACTIVE | cParticleBehaviour::DO_ENDON_SPRITE, 1.0f, 0x80},
        {"end-on sprite seen side-on",
         cParticleBehaviour::DO_ENDON_ACTIVE | cParticleBehaviour::DO_ENDON_SPRITE, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        ViewFrame frame;
        cParticleMaterial m;
        m.mFlags |= c.materialFlags;
        cParticleBehaviour b;
        b.mFlags = c.flags;
        b.mEndOnAlphaFade = 0.2f;
        cParticleDescriptor d;
        d.mShape = cParticleDescriptor::TILT;
        d.mpBehaviour = &b;
        d.mpMaterial = &m;
        cParticleEmitter e;
        e.Init();
        e.mpDescriptor = &d;
        sParticle p = {};
        p.mPos = cVector(0, 0, 0, 1);
        // The camera looks along z, so motion along z is seen end-on and motion along x side-on.
        p.mPos1 = c.motionZ != 0.0f ? cVector(0, 0, -1, 0) : cVector(1, 0, 0, 0);
        p.mRGBA = 0x80FFFFFFu;
        p.mSizeX = p.mSizeY = 1.0f;
        cMatrix f;
        f.BuildIdentity();
        const cMatrix* frames[1] = {&f};
        gParticleRenderSC.RenderGroupBegin(0, &e);
        gParticleRenderSC.Render(&p, frames, 1, 0, &e);
        // Render writes the faded alpha back into the particle itself, which is why each case
        // starts with a fresh one.
        EXPECT_EQ(p.mRGBA >> 24, c.alpha) << c.what;
    }
}

// A ribbon's first point draws nothing; a head not yet released is drawn part
// of the way to it, by its emission progress.
TEST_F(ParticleRenderSC, ARibbonsUnreleasedHeadIsDrawnPartOfTheWay)
{
    ViewFrame frame;
    cParticleMaterial m;
    gParticleRenderSC.TextureRegister(&m, "ribbon");
    const short material = static_cast<short>(m.mMaterialHandle);
    ASSERT_NE(EMM::GetMaterial(material), nullptr);
    cParticleBehaviour b;
    b.mRibbonParticleCount = 0;
    cParticleDescriptor d;
    d.mShape = cParticleDescriptor::RIBBON_QUAD;
    d.mpBehaviour = &b;
    d.mpMaterial = &m;
    cParticleEmitter e;
    e.Init();
    e.mpDescriptor = &d;
    // The w of mPos1 tells whether a point has been released, 0 meaning not yet, and the w of mPos
    // is then its emission progress. Here the second point is the head, half emitted.
    sParticle p[2] = {};
    for (sParticle& q : p)
    {
        q.mRGBA = 0x80FFFFFFu;
        q.mSizeX = 2.0f;
    }
    p[0].mPos = cVector(0, 0, 0, 1);
    p[0].mPos1 = cVector(0, 0, 0, 4);   // released
    p[1].mPos = cVector(4, 0, 0, 0.5f); // half emitted
    p[1].mPos1 = cVector(0, 0, 0, 0);
    cMatrix f;
    f.BuildIdentity();
    const cMatrix* frames[2] = {&f, &f};
    gParticleRenderSC.RenderGroupBegin(0, &e);
    gParticleRenderSC.Render(p, frames, 2, 0, &e);
    // The segments queued with the material in the active region.
    const long region = RenderRegionManager::active_RenderRegion;
    // Each material has a mask with one bit per region. The list entry read next is meaningful
    // only when this bit is set, so a failure has to stop the test here.
    ASSERT_NE(Scene::RenderRegionList_MaterialMask[material] & (1u << region), 0u) << "a segment";
    const Scene::PrimitiveParameters* record =
        RenderRegionManager::PrimitiveList_list[region].start[material];
    EXPECT_EQ(record->next, 0u) << "one segment for two points";
    // The record holds a console address, which must be turned into a host pointer before the
    // header and the vertices behind it can be read.
    const auto* h = static_cast<const PRIMITIVE_HEADER*>(OSConsoleToHost(record->prim));
    const std::vector<sQuadVertex> v = Quads(h->Data(), h->Data() + h->DataSize());
    ASSERT_EQ(v.size(), 4u);
    // From the first edge (-1..1) half-way to the head's (3..5).
    EXPECT_FLOAT_EQ(v[0].x, -1.0f);
    EXPECT_FLOAT_EQ(v[1].x, 1.0f);
    // Both ends of the edge are interpolated alike: from 1 halfway to 5 is 3, and from -1 halfway
    // to 3 is 1.
    EXPECT_FLOAT_EQ(v[2].x, 3.0f);
    EXPECT_FLOAT_EQ(v[3].x, 1.0f);
    gParticleRenderSC.TextureUnRegister(&m);
}

// The pixel-format changes around the refraction pass are queued once a
// frame, at its first distorting batch.
TEST_F(ParticleRenderSC, DistortingBatchesSetUpTheRefractionOnceAFrame)
{
    gParticleRenderSC.Init();
    {
        ViewFrame frame;
        gParticleRenderSC.RenderUpdate();
        EXPECT_FALSE(gParticleRenderSC.mbDistortionReady);
        // A full texture of 4096 units over a screen 640 wide gives 6.4 units a pixel.
        EXPECT_FLOAT_EQ(gParticleRenderSC.mDistortScaleU, 4096.0f / 640.0f);
        cParticleMaterial m;
        m.mFlags |= cParticleMaterial::FLAG_DISTORTION;
        cParticleBehaviour b;
        cParticleDescriptor d;
        d.mpBehaviour = &b;
        d.mpMaterial = &m;
        cParticleEmitter e;
        e.Init();
        e.mpDescriptor = &d;
        sParticle p = {};
        p.mPos = cVector(0, 0, 0, 1);
        p.mRGBA = 0x80FFFFFFu;
        p.mSizeX = p.mSizeY = 1.0f;
        cMatrix f;
        f.BuildIdentity();
        const cMatrix* frames[1] = {&f};
        // The count of skipped submissions runs on across tests, so only its change matters. A
        // pixel-format change that was refused would raise it.
        const u32 skipped = Scene::GetSkippedSubmissions();
        gParticleRenderSC.RenderGroupBegin(0, &e);
        gParticleRenderSC.Render(&p, frames, 1, 0, &e);
        EXPECT_TRUE(gParticleRenderSC.mbDistortionReady);
        // The second batch finds the set-up done and leaves the flag standing; RenderUpdate is
        // what clears it for the next frame.
        gParticleRenderSC.Render(&p, frames, 1, 0, &e);
        EXPECT_TRUE(gParticleRenderSC.mbDistortionReady);
        EXPECT_EQ(Scene::GetSkippedSubmissions(), skipped) << "the pixel-format changes are accepted";
        gParticleRenderSC.RenderUpdate();
        EXPECT_FALSE(gParticleRenderSC.mbDistortionReady) << "the next frame sets up again";
    }
    gParticleRenderSC.DeInit();
}

// Sprites and a ribbon drawn for real through the scene's list walk and the
// host rasteriser, from a camera 10 units back.
TEST(ParticleRenderSCGoldens, SpritesAndARibbonAreDrawnWhereTheCameraSeesThem)
{
    FrameGolden::InOwnProcess(
        []
        {
            SceneTest::StartScene();
            Scene::WaitRender(true);
            LayerManager::Init();
            gParticleRenderSC.Init();
            auto material = [](u32 flags)
            {
                cParticleMaterial m;
                m.mFlags = flags;
                gParticleRenderSC.TextureRegister(&m, "particle");
                // With texturing off the picture depends on the particles' shapes and colours, not
                // on what the texture holds.
                EMM::SetTexturingEnable(static_cast<short>(m.mMaterialHandle), false);
                return m;
            };
            cParticleMaterial plain = material(0);
            cParticleBehaviour behaviour;
            behaviour.mRibbonParticleCount = 0;
            auto draw = [&](u32 shape, std::vector<sParticle> particles)
            {
                SceneTest::Drawing drawing;
                EXPECT_TRUE(Scene::Begin());
                const long region =
                    RenderRegionManager::Create("fullscreen", 0, 0, 640, 448, 0x36, -1, 7, 48, 640, 448);
                RenderRegionManager::SetClearColour(region, 0x80202020u);
                RenderRegionManager::SetActiveRenderRegion(region);
                LayerManager::UpdateLayerMapping();
                sRenderView view;
                LookFromBehind(view, region);
                cParticleDescriptor d;
                d.mShape = shape;
                d.mpBehaviour = &behaviour;
                d.mpMaterial = &plain;
                cParticleEmitter e;
                e.Init();
                e.mpDescriptor = &d;
                cMatrix frame;
                frame.BuildIdentity();
                // All particles share one identity frame, but Render takes a pointer for each, so
                // the list is as long as the particles.
                std::vector<const cMatrix*> frames(particles.size(), &frame);
                gParticleRenderSC.RenderGroupBegin(0, &e);
                gParticleRenderSC.Render(particles.data(), frames.data(), static_cast<u32>(particles.size()),
                                         0, &e);
                // The id is taken while the scene is still open, because Shown needs it once the
                // scene has ended.
                const u32 id = Scene::GetID();
                Scene::End(false);
                gParticleRenderSC.SetView(nullptr);
                return FrameGolden::Shown(id);
            };
            auto particle = [](f32 x, f32 y, u32 rgba, f32 size)
            {
                sParticle p = {};
                p.mPos = cVector(x, y, 0, 1);
                // A w other than 0 marks the point as released, so the ribbon runs its full length
                // to each point.
                p.mPos1 = cVector(x, y + 1, 0, 4); // released
                p.mRGBA = rgba;
                p.mSizeX = p.mSizeY = p.mSizeZ = size;
                return p;
            };
            const FrameGolden::Picture sprites =
                draw(cParticleDescriptor::SPRITE,
                     {particle(-3, 0, 0x800000FFu, 2), particle(0, 1, 0x8000FF00u, 1.5f),
                      particle(3, -1, 0x40FF0000u, 2.5f)});
            const FrameGolden::Picture ribbon =
                draw(cParticleDescriptor::RIBBON_QUAD,
                     {particle(-4, -2, 0x8000FFFFu, 1), particle(-1, 0, 0x8000FFFFu, 1),
                      particle(2, -1, 0x8000FFFFu, 1), particle(4, 2, 0x8000FFFFu, 1)});
            const FrameGolden::Picture none =
                draw(cParticleDescriptor::BOX, {particle(0, 0, 0x80FFFFFFu, 4)});
            // The box picture is the reference both others must differ from. Without it, hashes
            // pinned from frames that lacked the particles would go on passing unnoticed.
            EXPECT_GT(FrameGolden::MaxDifference(sprites.mBytes, none.mBytes), 0);
            EXPECT_GT(FrameGolden::MaxDifference(ribbon.mBytes, none.mBytes), 0);
            auto pin = [](const char* name, const FrameGolden::Picture& p, u64 pinned)
            {
                // Printing the hash and writing the picture come before the comparison and don't
                // depend on it, so a mismatch can be examined from the same run. Both happen only
                // when their environment variable is set.
                if (std::getenv("TENURA_PRINT_GOLDENS") != nullptr)
                    std::printf("golden %s %#llx\n", name, static_cast<unsigned long long>(p.mHash));
                if (const char* dir = std::getenv("TENURA_MODEL_PICTURES"))
                {
                    EXPECT_TRUE(VIHostWritePng((std::string(dir) + "/" + name + ".png").c_str(),
                                               p.mBytes.data(), Screen::rmode->fbWidth,
                                               Screen::rmode->xfbHeight));
                }
                EXPECT_EQ(p.mHash, pinned) << name;
            };
            pin("particle-sprites", sprites, 0x41b7192870dec64eull);
            pin("particle-ribbon", ribbon, 0xf22748f41d85dda4ull);
            gParticleRenderSC.TextureUnRegister(&plain);
            gParticleRenderSC.DeInit();
        });
}

} // namespace
