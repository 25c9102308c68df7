// Shadows: the box-shadow search, the projection, quad shapes, silhouettes
// and the frame's render regions.
#include "renderframework/ShadowRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/core/Trace.h"
#include "platform/os/OSMemory.h"
#include "renderframework/CameraMan.h"
#include "renderframework/RenderFrameWork.h"
#include "renderframework/RenderHelpers.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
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

cBound Box(const cVector& lo, const cVector& hi)
{
    cBound b;
    b.min = cVector(lo.x, lo.y, lo.z, 1.0f);
    b.max = cVector(hi.x, hi.y, hi.z, 1.0f);
    return b;
}

bool Finite(const cMatrix& m)
{
    for (const cVector* r : {&m.xa, &m.ya, &m.za, &m.wa})
    {
        if (!std::isfinite(r->x) || !std::isfinite(r->y) || !std::isfinite(r->z) || !std::isfinite(r->w))
        {
            return false;
        }
    }
    return true;
}

bool IsIdentity(const cMatrix& m)
{
    const cMatrix i = Identity();
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            if (m[r][c] != i[r][c])
            {
                return false;
            }
        }
    }
    return true;
}

ShadowRender* Shadows()
{
    return ShadowRender::GetSingleton();
}

TEST(Shadows, ALightFromStraightAboveUsesTheFallbackFrameAndTheTopFace)
{
    // The box 2 x 1 x 4 with its top at y = 1; the light overhead (and, the
    // same frame, straight below).
    const cBound box = Box(cVector(-1.0f, 0.0f, -2.0f), cVector(1.0f, 1.0f, 2.0f));
    for (const cVector& light : {cVector(0.0f, 1.0f, 0.0f), cVector(0.0f, -1.0f, 0.0f)})
    {
        cMatrix proj;
        u32 axis = 0;
        ASSERT_TRUE(
            Shadows()->FindBoxShadow(light, box, Identity(), ShadowRender::AXIS_ALL_MASK, proj, axis));
        EXPECT_EQ(axis, ShadowRender::AXIS_Y_MASK);
        ASSERT_TRUE(Finite(proj));
        // The lit face's corners span the texture: u, v 0 or 1, on the
        // shadow plane.
        const f32 face_y = light.y > 0.0f ? 1.0f : 0.0f;
        for (u32 i = 0; i < 4; ++i)
        {
            const cVector c((i & 1) != 0 ? 1.0f : -1.0f, face_y, (i & 2) != 0 ? 2.0f : -2.0f);
            const cVector uv = proj.Apply(c);
            EXPECT_NEAR(std::fabs(uv.x - 0.5f), 0.5f, 1e-5) << i;
            EXPECT_NEAR(std::fabs(uv.y - 0.5f), 0.5f, 1e-5) << i;
            EXPECT_NEAR(uv.z, 0.0f, 1e-5) << i;
        }
        // A point on the light's line through the face's centre lands in the
        // middle.
        const cVector mid = proj.Apply(cVector(0.0f, face_y + 3.0f * light.y, 0.0f));
        EXPECT_NEAR(mid.x, 0.5f, 1e-5);
        EXPECT_NEAR(mid.y, 0.5f, 1e-5);
    }
}

TEST(Shadows, ABoxEdgeOnToTheLightHasNoShadow)
{
    const cBound box = Box(cVector(-1.0f, -1.0f, -1.0f), cVector(1.0f, 1.0f, 1.0f));
    struct Case
    {
        cVector light;
        u32 mask;
    } cases[] = {
        {cVector(0.0f, 0.0f, 0.0f), ShadowRender::AXIS_ALL_MASK}, // no light
        {cVector(1.0f, 0.0f, 0.0f),
         ShadowRender::AXIS_Y_MASK | ShadowRender::AXIS_Z_MASK}, // only x faces lit
    };
    for (const Case& c : cases)
    {
        cMatrix proj;
        proj.BuildZero();
        u32 axis = 99;
        EXPECT_FALSE(Shadows()->FindBoxShadow(c.light, box, Identity(), c.mask, proj, axis));
        EXPECT_EQ(axis, 0u);
        EXPECT_TRUE(IsIdentity(proj));
    }
    // A light from the side: the x faces.
    cMatrix proj;
    u32 axis = 0;
    EXPECT_TRUE(Shadows()->FindBoxShadow(cVector(1.0f, 0.0f, 0.0f), box, Identity(),
                                         ShadowRender::AXIS_ALL_MASK, proj, axis));
    EXPECT_EQ(axis, ShadowRender::AXIS_X_MASK);
}

TEST(Shadows, ProjectionsAlongTheirPlaneOrOfNoSizeAreRefused)
{
    cMatrix frame = Identity();
    frame.SetTrans(1.0f, 2.0f, 3.0f);
    struct Case
    {
        cVector dir;
        cVector size;
        bool made;
    } cases[] = {
        {cVector(0.0f, -1.0f, 0.0f), cVector(2.0f, 1.0f, 2.0f), true},
        {cVector(1.0f, -1.0f, 0.0f), cVector(2.0f, 1.0f, 2.0f), true},
        {cVector(1.0f, 0.0f, 0.0f), cVector(2.0f, 1.0f, 2.0f), false},     // along the plane
        {cVector(1.0f, 0.00001f, 0.0f), cVector(2.0f, 1.0f, 2.0f), false}, // within the tolerance
        {cVector(0.0f, -1.0f, 0.0f), cVector(0.0f, 1.0f, 2.0f), false},    // a flat box
        {cVector(0.0f, -1.0f, 0.0f), cVector(2.0f, 1.0f, 0.0f), false},
    };
    for (const Case& c : cases)
    {
        cMatrix proj;
        EXPECT_EQ(Shadows()->CalcShadowProj(frame, VectorZero, c.size, c.dir, proj), c.made)
            << c.dir.x << c.size.x;
        EXPECT_TRUE(Finite(proj));
        if (!c.made)
        {
            EXPECT_TRUE(IsIdentity(proj));
        }
    }
    // A slanted light slides points onto the plane: (u, depth, v).
    cMatrix proj;
    ASSERT_TRUE(Shadows()->CalcShadowProj(frame, VectorZero, cVector(2.0f, 1.0f, 2.0f),
                                          cVector(1.0f, -1.0f, 0.0f), proj));
    const cVector above = proj.Apply(cVector(1.0f - 1.0f, 2.0f + 1.0f, 3.0f + 1.0f));
    EXPECT_NEAR(above.x, 0.0f, 1e-6);
    EXPECT_NEAR(above.y, 0.5f, 1e-6);
    EXPECT_NEAR(above.z, -1.0f, 1e-6);
}

// The square is x and y in 0-1 of the shadow projection; depth (z) does not
// count, and a box touching or straddling an edge is on it.
TEST(Shadows, AReceiverMissesTheSquareOnlyWhollyPastAnEdge)
{
    cMatrix along;
    along.BuildTranslation(cVector(2.0f, 0.0f, 0.0f, 1.0f));
    const struct
    {
        cBound box;
        cMatrix to_shadow;
        bool misses;
    } kCases[] = {
        {Box(cVector(0.2f, 0.2f, 0), cVector(0.8f, 0.8f, 0)), Identity(), false},
        {Box(cVector(-0.5f, 0.2f, 0), cVector(-0.1f, 0.8f, 0)), Identity(), true},
        {Box(cVector(1.1f, 0.2f, 0), cVector(1.5f, 0.8f, 0)), Identity(), true},
        {Box(cVector(0.2f, -0.3f, 0), cVector(0.8f, -0.01f, 0)), Identity(), true},
        {Box(cVector(0.2f, 1.01f, 0), cVector(0.8f, 2.0f, 0)), Identity(), true},
        {Box(cVector(-0.5f, -0.5f, 0), cVector(0.0f, 0.0f, 0)), Identity(), false},
        {Box(cVector(-0.5f, 0.2f, 0), cVector(0.1f, 0.8f, 0)), Identity(), false},
        {Box(cVector(0.2f, 0.2f, 5), cVector(0.8f, 0.8f, 6)), Identity(), false},
        {Box(cVector(0.2f, 0.2f, 0), cVector(0.8f, 0.8f, 0)), along, true},
        {Box(cVector(-2.5f, 0.2f, 0), cVector(-1.5f, 0.8f, 0)), along, false},
        {Box(cVector(2.0f, 2.0f, 2.0f), cVector(1.5f, 1.5f, 1.5f)), Identity(), false}, // empty
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(ShadowRender::MissesShadowSquare(c.box, c.to_shadow), c.misses)
            << c.box.min.x << "," << c.box.min.y << "," << c.box.min.z << " .. " << c.box.max.x << ","
            << c.box.max.y << "," << c.box.max.z << " moved by " << c.to_shadow.wa.x;
    }
}

TEST(Shadows, QuadShadowsLieSquareOnTheGround)
{
    ShadowRender* s = Shadows();
    s->qblob_yshift = 0.1f;
    // Long in x, thin in z, turned about y and tipped about x so that its
    // flattened edges are not square.
    cMatrix turn;
    turn.BuildRotateY(0.5f);
    cMatrix tip;
    tip.BuildRotateX(0.4f);
    cMatrix loc = tip * turn;
    loc.SetTrans(3.0f, 1.0f, -2.0f);
    const cVector size(4.0f, 1.0f, 0.5f);
    cVector q[4];
    s->QuadShadowCorners(loc, size, cVector(0.5f, 0.5f, 0.0f), true, q);
    const cVector a = (q[1] - q[0]) * 0.5f;
    const cVector b = (q[2] - q[0]) * 0.5f;
    EXPECT_NEAR(a % b, 0.0f, 1e-5);
    EXPECT_NEAR(a.y, 0.0f, 1e-6);
    EXPECT_NEAR(b.y, 0.0f, 1e-6);
    // The long edge keeps the flattened x axis's direction.
    cVector x = loc.xa * 2.0f;
    x.y = 0.0f;
    const cVector& longer = (a % a) > (b % b) ? a : b;
    EXPECT_NEAR(longer.x, x.x, 1e-5);
    EXPECT_NEAR(longer.z, x.z, 1e-5);
    // Centred without the lift.
    const cVector centre = (q[0] + q[3]) * 0.5f;
    EXPECT_NEAR(centre.x, 3.0f, 1e-5);
    EXPECT_NEAR(centre.y, 1.0f, 1e-5);
    EXPECT_NEAR(centre.z, -2.0f, 1e-5);

    // With the offset: moved by it and lifted.
    s->QuadShadowCorners(loc, size, cVector(0.75f, 0.25f, 0.0f), false, q);
    const cVector moved = (q[0] + q[3]) * 0.5f;
    EXPECT_NEAR(moved.x, 3.0f + 0.25f * 4.0f, 1e-5);
    EXPECT_NEAR(moved.y, 1.1f, 1e-5);
    EXPECT_NEAR(moved.z, -2.0f - 0.25f * 0.5f, 1e-5);
}

// The scene's frame with the framework's regions.
class ShadowFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneTest::StartScene();
        Scene::WaitRender(true);
        framework->AppInit(0, nullptr);
        CameraMan::AppInit();
        ASSERT_EQ(Shadows()->Init(), eCALL_SUCCESS);
    }
    void TearDown() override
    {
        if (Scene::in_scene.load())
        {
            Scene::End(false);
        }
        Scene::WaitRender(true);
        // Later tests make their regions outside a frame.
        RenderRegionManager::ResetForFrame();
        for (cRenderViewPort* v : extra)
        {
            framework->ViewPortDestroy(v);
        }
        Shadows()->DeInit();
    }
    // The main loop's pair: the screen region (the program's 512 × 448) and
    // its letterbox.
    void BeginFrame()
    {
        ASSERT_TRUE(Scene::Begin());
        const long screen = RenderRegionManager::Create("screen", 0, 0, 512, 448, 0x16, -1, 7, 48, 800, 450);
        RenderRegionManager::SetActiveRenderRegion(
            framework->Get4x3LetterboxRegion(screen, nullptr, nullptr));
    }

    cRenderFrameWork* framework = cRenderFrameWork::GetMe();
    std::vector<cRenderViewPort*> extra;
    std::vector<std::string> names;
};

TEST_F(ShadowFrames, OneSilhouetteAtATime)
{
    BeginFrame();
    ShadowRender::BeginFrame();
    const long view = RenderRegionManager::active_RenderRegion;
    ASSERT_GE(Shadows()->GetSilhouetteRegion(), 0);
    EXPECT_EQ(RenderRegionManager::GetRegionHandle("shadow"), Shadows()->GetSilhouetteRegion());
    EXPECT_FALSE(Shadows()->Destroy()); // nothing to end
    ASSERT_TRUE(Shadows()->Create(true, false));
    EXPECT_EQ(RenderRegionManager::active_RenderRegion, Shadows()->GetSilhouetteRegion());
    EXPECT_FALSE(Shadows()->Create(true, false));
    EXPECT_TRUE(Shadows()->Next());
    EXPECT_TRUE(Shadows()->Destroy());
    EXPECT_EQ(RenderRegionManager::active_RenderRegion, view);
    EXPECT_EQ(Shadows()->GetShadowCount(), 1u);
    EXPECT_FALSE(Shadows()->Destroy());
    EXPECT_EQ(Shadows()->GetShadowCount(), 1u);
}

// The scene draws the materials of a layer that share a texture in their
// texture's chain, newest first: the silhouette region's clear must come
// before the silhouettes (or it wipes them) and the clear edge after them.
TEST_F(ShadowFrames, TheRegionsClearIsDrawnBeforeTheSilhouettesAndTheEdgeAfterThem)
{
    const ShadowRender* s = Shadows();
    const short wanted[3] = {s->GetSilhouetteClear(), s->GetSilhouetteFill(), s->GetSilhouetteClearEdge()};
    const EngineMaterial* fill = EngineMaterialManager::GetMaterial(wanted[1]);
    ASSERT_NE(fill, nullptr);
    const s16* head =
        EngineMaterialManager::GetTextureSource().FirstMatUsesTexture(fill->texture_list[0].tex_handle);
    std::vector<short> order;
    for (s16 h = head != nullptr ? *head : s16{-1}; h >= 0 && order.size() < 8;
         h = EngineMaterialManager::MaterialList_NextUseOfTex[h])
    {
        if (h == wanted[0] || h == wanted[1] || h == wanted[2])
        {
            order.push_back(h);
        }
    }
    EXPECT_EQ(order, (std::vector<short>{wanted[0], wanted[1], wanted[2]}));
}

TEST_F(ShadowFrames, PrepassTexturesAreNamedByTheirFieldsConsoleAddress)
{
    BeginFrame();
    short resolve = -1;
    short render = -1;
    s32* tex = static_cast<s32*>(Scene::TempAlloc(16));
    ASSERT_NE(tex, nullptr);
    ASSERT_TRUE(Shadows()->SetupShadowPrepass(resolve, render, *tex));
    char name[32];
    std::snprintf(name, sizeof name, "ShadowPrepass0x%x", OSHostToConsole(tex));
    const EngineTexture* t = EngineTextureManager::FromHandle(TextureHandle(*tex));
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, name);
    EXPECT_GE(render, 0);
    EXPECT_GE(resolve, 0);
    ASSERT_TRUE(Shadows()->SetPrepassTextureMemory(*tex));
    EXPECT_NE(t->memory_address, 0u);
    EXPECT_EQ(Shadows()->GetPrepassAllocCount(), 1u);
    // With the frame's silhouette region it is bound to it, one byte a texel
    // in its memory, so the silhouette's resolve fills it.
    EXPECT_EQ(t->region_togeneratefrom, -1);
    ShadowRender::BeginFrame();
    ASSERT_TRUE(Shadows()->SetPrepassTextureMemory(*tex));
    EXPECT_EQ(t->region_togeneratefrom, Shadows()->GetSilhouetteRegion());
    EXPECT_EQ(t->width, 128u);
    EXPECT_EQ(t->height, 128u);
    EXPECT_NE(t->memory_address, 0u);
    EXPECT_EQ(EngineTextureMipMap::TexelBytes(t->PSM, t->width, t->height, 0), u64{t->mem_size});
    Shadows()->ReleaseShadowPrepass(resolve, render, *tex);
    EXPECT_EQ(*tex, -1);
    EXPECT_EQ(render, -1);
    EXPECT_FALSE(Shadows()->SetPrepassTextureMemory(*tex));
    EXPECT_EQ(Shadows()->GetPrepassFailCount(), 1u);
}

// A new start forgets the last start's silhouette region: that region went
// with its frame, and a pre-pass texture bound before the next shadow frame
// would take whichever region has its number now.
TEST_F(ShadowFrames, AStartAfterAShadowFrameHasNoSilhouetteRegion)
{
    BeginFrame();
    ShadowRender::BeginFrame();
    ASSERT_GE(Shadows()->GetSilhouetteRegion(), 0);
    Scene::End(false);
    Scene::WaitRender(true);
    RenderRegionManager::ResetForFrame();
    Shadows()->DeInit();
    ASSERT_EQ(Shadows()->Init(), eCALL_SUCCESS);
    EXPECT_EQ(Shadows()->GetSilhouetteRegion(), -1);
}

TEST_F(ShadowFrames, ViewsTakeTheRegionsLeftAfterTheShadowsAndNothingHalts)
{
    // The main view draws in the letterbox; every other viewport wants a
    // region of its own.
    for (u32 own = 0; own <= 8; ++own)
    {
        for (cRenderViewPort* v : extra)
        {
            framework->ViewPortDestroy(v);
        }
        extra.clear();
        names.clear();
        names.reserve(own);
        for (u32 i = 0; i < own; ++i)
        {
            cRenderViewPort* v = framework->ViewPortCreate();
            ASSERT_NE(v, nullptr);
            names.push_back("own" + std::to_string(i));
            v->mViewID = static_cast<s32>(10 + i);
            v->mViewType = RENDERVIEW_PRESENTATIONFULL;
            v->mFlags |= cRenderViewPort::kOwnRegion;
            v->mpRegionName = names.back().data();
            v->mRegionX = 0;
            v->mRegionY = 0;
            v->mRegionWidth = 64;
            v->mRegionHeight = 48;
            v->mRegionAspect = 1.3333334f;
            extra.push_back(v);
        }
        const u32 skipped = framework->GetViewPortsWithoutRegion();
        BeginFrame();
        framework->Update();
        const u32 made = own < 5 ? own : 5;
        EXPECT_EQ(framework->GetScene().mViewCount, 1 + made) << own << " own regions";
        EXPECT_EQ(framework->GetViewPortsWithoutRegion() - skipped, own - made) << own;
        EXPECT_GE(Shadows()->GetSilhouetteRegion(), 0) << own;
        EXPECT_EQ(RenderRegionsLeft(), 0 + (own < 5 ? 5 - own : 0)) << own;
        Scene::End(false);
        Scene::WaitRender(true);
    }
}

TEST_F(ShadowFrames, AFrameWithNoRegionLeftSkipsItsSilhouettes)
{
    BeginFrame();
    for (s32 i = RenderRegionsLeft(); i > 0; --i)
    {
        const std::string name = "filler" + std::to_string(i);
        ASSERT_GE(RenderRegionManager::Create(name.c_str(), 0, 0, 32, 32, 6, 0, 6, 48, 0, 0), 0);
    }
    const u32 regionless = Shadows()->GetRegionlessFrames();
    const u32 refused = Shadows()->GetRefusedSilhouettes();
    u32 lines = 0;
    Trace::SetChannels(Trace::kWorld);
    Trace::SetSink([](Trace::Channel, const char*, void* c) { ++*static_cast<u32*>(c); }, &lines);
    ShadowRender::BeginFrame();
    EXPECT_EQ(Shadows()->GetSilhouetteRegion(), -1);
    EXPECT_FALSE(Shadows()->Create(true, false));
    ShadowRender::BeginFrame();
    Trace::SetSink(nullptr, nullptr);
    Trace::SetChannels(0);
    EXPECT_EQ(Shadows()->GetRegionlessFrames(), regionless + 2);
    EXPECT_EQ(Shadows()->GetRefusedSilhouettes(), refused + 1);
    // Every such frame is counted; the line is written for the first only.
    EXPECT_EQ(lines, regionless == 0 ? 1u : 0u);
}

// The shadow region is made only where it lies apart from the frame's other
// regions: over them its pixels would show in the frame.
TEST_F(ShadowFrames, AFrameWithoutRoomForTheShadowRegionApartSkipsItsSilhouettes)
{
    struct Layout
    {
        const char* what;
        std::vector<S_RECT> regions; // made before the shadows, in order
        bool made;
    };
    const Layout layouts[] = {
        {"the program's screen", {{0, 0, 512, 448}}, true},
        {"a screen as wide as the area", {{0, 0, 640, 448}}, false},
        // The wide one's allocation fails: it is kept at (0, 0), over the
        // place the allocator still has free.
        {"a region kept where its allocation failed", {{0, 0, 16, 16}, {0, 0, 640, 448}}, false},
    };
    for (const Layout& l : layouts)
    {
        ASSERT_TRUE(Scene::Begin());
        for (size_t i = 0; i < l.regions.size(); ++i)
        {
            const std::string name = "r" + std::to_string(i);
            const S_RECT& r = l.regions[i];
            ASSERT_GE(
                RenderRegionManager::Create(name.c_str(), 0, 0, r.width, r.height, 0x16, -1, 7, 48, 0, 0), 0);
        }
        RenderRegionManager::SetActiveRenderRegion(0);
        const u32 cramped = Shadows()->GetCrampedFrames();
        ShadowRender::BeginFrame();
        const long shadow = Shadows()->GetSilhouetteRegion();
        EXPECT_EQ(shadow >= 0, l.made) << l.what;
        EXPECT_EQ(Shadows()->GetCrampedFrames(), cramped + (l.made ? 0u : 1u)) << l.what;
        EXPECT_EQ(Shadows()->Create(true, false), l.made) << l.what;
        if (shadow >= 0)
        {
            EXPECT_TRUE(Shadows()->Destroy());
            const S_RECT s = RenderRegionManager::GetRect(shadow);
            const S_RECT& screen = l.regions[0];
            EXPECT_TRUE(s.x >= screen.x + screen.width || s.y >= screen.y + screen.height) << l.what;
        }
        else
        {
            EXPECT_EQ(RenderRegionManager::GetRegionHandle("shadow"), -1) << l.what;
        }
        Scene::End(false);
        Scene::WaitRender(true);
    }
}

} // namespace
