/*
 * Pins the per-frame bookkeeping of render regions: their creation, setters, projection matrices
 * for the whole screen and its antialiasing tiles, the rectangles that place them, and the
 * surfaces that outlive the frame. Create takes a handle from a table emptied each frame, a place
 * from SimpleRectangleManager and a surface, found by name and values, from RenderSurfaceManager.
 * This state is static, so tests that touch it begin with FreshFrame, Init or StartScene and put
 * back globals they change, such as Scene::s_AntiAlias.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "shadercore/EngineMaterialManager.h"
#include "shadercore/EngineTextureManager.h"
#include "shadercore/RenderRegionManager.h"
#include "shadercore/RenderSurfaceManager.h"
#include "shadercore/Scene.h"
#include "tests/shadercore/SceneTestSupport.h"

namespace
{

using RRM = RenderRegionManager;

// A frame's start as the scene's Begin makes it, without the scene.
void FreshFrame()
{
    // Region placement depends on the rectangle lists, so both are reset together; otherwise
    // rectangles of an earlier test would shift or use up the places of this one.
    RRM::ResetForFrame();
    SimpleRectangleManager::Init(640, 528);
}

// Compares addresses only and never reads through entry, so it may be asked about an entry that
// has already been deleted.
bool InList(const sRenderSurfaceEntry* entry)
{
    for (const sRenderSurfaceEntry* e = RenderSurfaceManager::pSurfaceInfoList; e != nullptr; e = e->pNext)
    {
        if (e == entry)
        {
            return true;
        }
    }
    return false;
}

void ExpectMatrix(const f32 got[4][4], const f32 want[4][4], const char* what)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(got[r][c], want[r][c], 1e-5f) << what << " (" << r << ", " << c << ")";
        }
    }
}

TEST(RenderRegionManager, ANameKeepsItsRegionAndAFullTableRefuses)
{
    FreshFrame();
    const long a = RRM::Create("fullscreen", 0, 0, 512, 448, 0x36, -1, 7, 48, 800, 450);
    // A name already in the table answers its handle, and the new position, size and flags are
    // ignored; the region total stays 1.
    EXPECT_EQ(RRM::Create("fullscreen", 64, 0, 384, 448, 0x21, -1, 7, 48, 800, 450), a);
    EXPECT_EQ(RRM::RenderRegions_In_Scene, 1u);
    EXPECT_EQ(RRM::GetRegionHandle("fullscreen"), a);
    EXPECT_EQ(RRM::GetRegionHandle("nothing"), -1);
    EXPECT_EQ(RRM::Create("", 0, 0, 1, 1, 0, -1, 0, 0, 0, 0), -1);
    EXPECT_EQ(RRM::Create(nullptr, 0, 0, 1, 1, 0, -1, 0, 0, 0, 0), -1);
    EXPECT_EQ(RRM::Create("zero", 0, 0, 0, 1, 0, -1, 0, 0, 0, 0), -1);
    EXPECT_EQ(RRM::Create("negative", 0, 0, -5, 1, 0, -1, 0, 0, 0, 0), -1); // counts as zero
    EXPECT_EQ(RRM::Create(std::string(65, 'n').c_str(), 0, 0, 1, 1, 0, -1, 0, 0, 0, 0), -1);
    EXPECT_EQ(RRM::Create("sub", 0, 0, 1, 1, 0x1, 7, 0, 0, 0, 0), -1);     // parent not in use
    EXPECT_EQ(RRM::Create("sub", 0, 0, 1, 1, 0x1000, -3, 0, 0, 0, 0), -1); // nor a handle
    const std::string longest(64, 'l');
    // The refused requests above took no slot, so the next handle is 1.
    EXPECT_EQ(RRM::Create(longest.c_str(), 0, 0, 1, 1, 0, -1, 0, 0, 0, 0), 1);
    EXPECT_STREQ(RRM::GetRegion(1)->m_Name, longest.c_str());
    for (int i = 2; i < RRM::kMaxRegions; ++i)
    {
        EXPECT_EQ(RRM::Create(("region" + std::to_string(i)).c_str(), 0, 0, 1, 1, 0, -1, 0, 0, 0, 0), i);
    }
    EXPECT_EQ(RRM::RenderRegions_InUseMask, 0xFFu);
    EXPECT_EQ(RRM::GetRegion(-1), nullptr);
    EXPECT_EQ(RRM::GetRegion(RRM::kMaxRegions), nullptr);
    // quirk: the ninth region of a frame stops the program.
    EXPECT_DEATH(RRM::Create("ninth", 0, 0, 1, 1, 0, -1, 0, 0, 0, 0), "FATAL out of regions");

    // The next frame starts empty: "Main" may get another handle there.
    FreshFrame();
    // Handle 0 now goes to this region, so the old value in a names a different one: handles must
    // be made or looked up again each frame.
    RRM::Create("first", 0, 0, 8, 8, 0, -1, 7, 48, 0, 0);
    EXPECT_EQ(RRM::GetRegion(a), RRM::GetRegion(0));
    EXPECT_EQ(RRM::GetRegionHandle("fullscreen"), -1);
    EXPECT_EQ(RRM::Create("fullscreen", 0, 0, 8, 8, 0, -1, 7, 48, 0, 0), 1);
}

TEST(RenderRegionManager, ActivatingARegionNotInUseStopsTheProgram)
{
    FreshFrame();
    const long h = RRM::Create("active", 0, 0, 64, 64, 0x6, -1, 7, 48, 0, 0);
    const f32 bias = EngineMaterialManager::GlobalQBias;
    EngineMaterialManager::GlobalQBias = 0.25f;
    // The Q value is worked out at activation, not when read, so the global bias can be put back
    // right after this call.
    RRM::SetActiveRenderRegion(h);
    EngineMaterialManager::GlobalQBias = bias;
    EXPECT_EQ(RRM::active_RenderRegion, h);
    EXPECT_EQ(RRM::active_RenderRegion_mmask, 1u << h);
    EXPECT_FLOAT_EQ(RRM::active_RenderRegion_Qvalue, 0.25f); // the global bias and the region's 0
    // quirk: a handle not made this frame is fatal, -1 of a failed Create too.
    EXPECT_DEATH(RRM::SetActiveRenderRegion(5), "attempt to activate region that is not in use");
    // Each death check runs in a child process, so the stop it provokes leaves this process and
    // its tables untouched.
    EXPECT_DEATH(RRM::SetActiveRenderRegion(-1), "attempt to activate region that is not in use");
    EXPECT_DEATH(RRM::SetActiveRenderRegion(RRM::kMaxRegions), "not in use");
}

// Each row: a region's request and what Create makes of it.
TEST(RenderRegionManager, CreateSetsUpTheRecordByItsFlags)
{
    struct Request
    {
        long x, y, w, h;
        unsigned long flags;
        bool child; // of a 640 × 480 parent with virtual size 320 × 240 at (0, 0)
        unsigned long psm, zpsm;
        long vw, vh;
    };
    // xs is pixel width over virtual width, as 512 / 800 = 0.64. p2w and p2h are the exponents of
    // the next power of two at or above the pixel size, so 320 x 200 gives 9 and 8, that is 512 x
    // 256.
    struct Want
    {
        s32 x, y, vw, vh;
        f32 xs;
        u32 psm, zpsm;
        u8 p2w, p2h;
    };
    // The child rows cover how the colour format is chosen: flag 0x40 turns the 5 asked for into
    // 1, a request for 6 stands, and a request for 5 without the flag falls back to the parent's
    // 7. A depth format of 0 means no depth, while 48 and 49 both become 6.
    const struct
    {
        const char* what;
        Request in;
        Want want;
    } cases[] = {
        {"pixel size", {0, 0, 320, 200, 0x6, false, 7, 48, 0, 0}, {0, 0, 320, 200, 1.0f, 7, 6, 9, 8}},
        {"explicit virtual size",
         {0, 0, 512, 448, 0x36, false, 7, 49, 800, 450},
         {0, 0, 800, 450, 0.64f, 7, 6, 9, 9}},
        {"no depth buffer",
         {0, 0, 64, 64, 0x6, false, 6, 0, 0, 0},
         {0, 0, 64, 64, 1.0f, 6, RenderRegion::kNoDepth, 6, 6}},
        {"child follows the parent's scale",
         {10, 20, 320, 100, 0x1, true, 7, 48, 0, 0},
         {10, 20, 160, 50, 2.0f, 7, 6, 9, 7}},
        {"child with colour format 1",
         {0, 0, 64, 64, 0x41, true, 5, 48, 0, 0},
         {0, 0, 32, 32, 2.0f, 1, 6, 6, 6}},
        {"child takes 6 over a 7 parent",
         {0, 0, 64, 64, 0x1, true, 6, 48, 0, 0},
         {0, 0, 32, 32, 2.0f, 6, 6, 6, 6}},
        {"child takes its parent's format",
         {0, 0, 64, 64, 0x1, true, 5, 48, 0, 0},
         {0, 0, 32, 32, 2.0f, 7, 6, 6, 6}},
        {"overlay child keeps pixel size",
         {0, 0, 64, 64, 0x1000, true, 7, 48, 0, 0},
         {0, 0, 64, 64, 1.0f, 7, 6, 6, 6}},
    };
    for (const auto& c : cases)
    {
        FreshFrame();
        // The parent is made in every row and takes 640 x 480 of the 640 x 528 area. The 48 rows
        // left hold none of the parentless requests, the lowest being 64 high, so those keep their
        // position of (0, 0). Its scale is 640 / 320 = 2, which halves the virtual size of a 0x1
        // child: 320 pixels become 160.
        const long parent = RRM::Create("parent", 0, 0, 640, 480, 0x26, -1, 7, 48, 320, 240);
        const long h = RRM::Create(c.what, c.in.x, c.in.y, c.in.w, c.in.h, c.in.flags,
                                   c.in.child ? parent : -1, c.in.psm, c.in.zpsm, c.in.vw, c.in.vh);
        const RenderRegion* r = RRM::GetRegion(h);
        ASSERT_NE(r, nullptr) << c.what;
        EXPECT_EQ(r->x, c.want.x) << c.what;
        EXPECT_EQ(r->y, c.want.y) << c.what;
        EXPECT_EQ(r->VirtualWidth, c.want.vw) << c.what;
        EXPECT_EQ(r->VirtualHeight, c.want.vh) << c.what;
        EXPECT_FLOAT_EQ(r->Virtual_xs, c.want.xs) << c.what;
        EXPECT_EQ(r->PSM, c.want.psm) << c.what;
        EXPECT_EQ(r->zPSM, c.want.zpsm) << c.what;
        EXPECT_EQ(r->p2w, c.want.p2w) << c.what;
        EXPECT_EQ(r->p2h, c.want.p2h) << c.what;
        EXPECT_EQ(r->m_dFlags, c.in.flags) << c.what;
        EXPECT_EQ(r->parent_region, c.in.child ? RRM::GetRegion(parent) : nullptr) << c.what;
        if (c.in.child)
        {
            // A child shares its parent's surface; a region without a parent has an entry under
            // its own name.
            EXPECT_EQ(r->pSurfaceInfo, RRM::GetRegion(parent)->pSurfaceInfo) << c.what;
        }
        else
        {
            ASSERT_NE(r->pSurfaceInfo, nullptr) << c.what;
            EXPECT_STREQ(r->pSurfaceInfo->m_Name, c.what);
        }
        // The defaults.
        EXPECT_EQ(r->m_Col, 0u);
        EXPECT_FLOAT_EQ(r->m_ZClearValue, 1.0f);
        EXPECT_EQ(r->RenderCopyTarget_rgba, 0x80808080u);
        EXPECT_FALSE(r->fog_enable);
        EXPECT_EQ(r->fog_type, RR_FT_LINEAR);
        EXPECT_FLOAT_EQ(r->fog_far, 100.0f);
        EXPECT_EQ(r->fog_colour, 0xFFFFFFFFu);
        // Type 0 marks the orthographic matrix that Create sets by default;
        // SetPerspectiveProjection makes it 1.
        EXPECT_EQ(RRM::ProjectionMatrixType[h], 0u);
    }
}

TEST(RenderRegionManager, SettersChangeARegionInUseAndIgnoreOtherHandles)
{
    FreshFrame();
    const long h = RRM::Create("setters", 0, 0, 64, 32, 0x6, -1, 7, 48, 0, 0);
    RRM::SetClearColour(h, 0x80112233u);
    RRM::SetCopyRGBA(h, 0x40404040u);
    RRM::SetFogEnable(h, true);
    RRM::SetFogParams(h, RR_FT_EXP2, 1.0f, 50.0f, 0.5f, 60.0f, 0xFF0000FFu);
    EXPECT_TRUE(RRM::SetZoom(h, 3.0f));
    const RenderRegion* r = RRM::GetRegion(h);
    EXPECT_EQ(r->m_Col, 0x80112233u);
    EXPECT_EQ(r->RenderCopyTarget_rgba, 0x40404040u);
    EXPECT_TRUE(r->fog_enable);
    EXPECT_EQ(r->fog_type, RR_FT_EXP2);
    EXPECT_FLOAT_EQ(r->fog_near, 1.0f);
    EXPECT_FLOAT_EQ(r->fog_far, 50.0f);
    EXPECT_FLOAT_EQ(r->fog_near_clip, 0.5f);
    EXPECT_FLOAT_EQ(r->fog_far_clip, 60.0f);
    EXPECT_EQ(r->fog_colour, 0xFF0000FFu);
    const S_RECT rect = RRM::GetRect(h);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.width, 64);
    EXPECT_EQ(rect.height, 32);

    // The handles cover a negative one, a slot in range but unused, the first past the table and
    // one far outside.
    for (long bad : {-1L, 3L, 8L, 1000L})
    {
        RRM::SetClearColour(bad, 1);
        RRM::SetCopyRGBA(bad, 1);
        RRM::SetFogEnable(bad, false);
        RRM::SetFogParams(bad, RR_FT_EXP, 0, 0, 0, 0, 0);
        (void)RRM::SetPerspectiveProjection(bad, 60.0f, 1.0f, 0, 0, 1.0f, 10.0f);
        (void)RRM::SetOrthographicProjection(bad, 1, 1, 1, 0, 0, 0);
        EXPECT_EQ(RRM::GetRect(bad).width, 0);
    }
    EXPECT_EQ(r->m_Col, 0x80112233u);
    EXPECT_EQ(r->RenderCopyTarget_rgba, 0x40404040u);
    EXPECT_TRUE(r->fog_enable);
    EXPECT_EQ(r->fog_type, RR_FT_EXP2);
    EXPECT_EQ(RRM::ProjectionMatrixType[3], 0u);
}

TEST(RenderRegionManager, PerspectiveAnswersTheCameraFormAndStoresTheProcessorsWithTiles)
{
    FreshFrame();
    const long h = RRM::Create("perspective", 0, 0, 640, 480, 0x6, -1, 7, 48, 0, 0);
    // Tiles are laid out from this global when a projection is set, so it is changed before the
    // call and put back at the end.
    const s32 mode = Scene::s_AntiAlias;
    Scene::s_AntiAlias = Scene::ANTIALIAS_MSAA_2X;
    // fov 60 at 4:3, near 1, far 101: t = tan 30° = 0.57735.
    const f32 t = 0.577350269f;
    const cMatrix m = RRM::SetPerspectiveProjection(h, 60.0f, 4.0f / 3.0f, 640.0f, 480.0f, 1.0f, 101.0f);
    // This form is transposed for row vectors, with w = z; the stored form below has w = -z.
    const f32 answered[4][4] = {
        {0.75f / t, 0, 0, 0}, {0, 1.0f / t, 0, 0}, {0, 0, -0.01f, 1}, {0, 0, -1.01f, 0}};
    f32 got[4][4];
    for (int r = 0; r < 4; ++r)
    {
        got[r][0] = m[r].x, got[r][1] = m[r].y, got[r][2] = m[r].z, got[r][3] = m[r].w;
    }
    ExpectMatrix(got, answered, "answered");
    // Depth is (-0.01 z - 1.01) / -z, so the near plane z = -1 gives -1 and the far plane z = -101
    // gives 0. The terms are near / (far - near) = 1 / 100 and far times near / (far - near) = 101
    // / 100.
    const f32 stored[4][4] = {
        {0.75f / t, 0, 0, 0}, {0, 1.0f / t, 0, 0}, {0, 0, -0.01f, -1.01f}, {0, 0, -1, 0}};
    ExpectMatrix(RRM::ProjectionMatrix[h], stored, "stored");
    EXPECT_EQ(RRM::ProjectionMatrixType[h], 1u);
    // Two tiles across: each half as wide, centred on x = -t·a/2 and +t·a/2.
    const f32 left[4][4] = {
        {1.5f / t, 0, -1.0f, 0}, {0, 1.0f / t, 0, 0}, {0, 0, -0.01f, -1.01f}, {0, 0, -1, 0}};
    // With w = -z, the third column shifts the image by one half-width: at the screen's centre, x
    // = 0, the right tile gives z / -z = -1, its left edge, and the left tile gives 1, its right
    // edge.
    const f32 right[4][4] = {
        {1.5f / t, 0, 1.0f, 0}, {0, 1.0f / t, 0, 0}, {0, 0, -0.01f, -1.01f}, {0, 0, -1, 0}};
    ExpectMatrix(RRM::TiledProjectionMatrix[h][0], left, "tile 0");
    ExpectMatrix(RRM::TiledProjectionMatrix[h][1], right, "tile 1");

    // Two by two: the top-left quarter.
    Scene::s_AntiAlias = Scene::ANTIALIAS_MSAA_4X;
    (void)RRM::SetPerspectiveProjection(h, 60.0f, 4.0f / 3.0f, 640.0f, 480.0f, 1.0f, 101.0f);
    const f32 topLeft[4][4] = {
        {1.5f / t, 0, -1.0f, 0}, {0, 2.0f / t, 1.0f, 0}, {0, 0, -0.01f, -1.01f}, {0, 0, -1, 0}};
    ExpectMatrix(RRM::TiledProjectionMatrix[h][0], topLeft, "quarter 0");
    // Tile 3 is the bottom-right quarter, so both offsets have the opposite sign to those of tile
    // 0.
    EXPECT_NEAR(RRM::TiledProjectionMatrix[h][3][0][2], 1.0f, 1e-5f);
    EXPECT_NEAR(RRM::TiledProjectionMatrix[h][3][1][2], -1.0f, 1e-5f);
    Scene::s_AntiAlias = mode;
}

TEST(RenderRegionManager, OrthographicAndScreenMatricesAgainstHandValues)
{
    FreshFrame();
    const long h = RRM::Create("ortho", 0, 0, 640, 480, 0x6, -1, 7, 48, 0, 0);
    // Create's default: over the virtual size, centred.
    const f32 centred[4][4] = {
        {2.0f / 640, 0, 0, 0}, {0, -2.0f / 480, 0, 0}, {0, 0, -0.5f, -0.5f}, {0, 0, 0, 1}};
    // y is negated since virtual y grows downward; x from -320 to 320 maps onto -1 to 1.
    ExpectMatrix(RRM::ProjectionMatrix[h], centred, "default");
    const cMatrix m = RRM::SetOrthographicProjection(h, 2.0f, 1.0f, 0.0f, 320.0f, 0.0f, 0.0f);
    // w = 1280, h = 480, l = 320 - 320 = 0, t = -240.
    const f32 scaled[4][4] = {
        {2.0f / 1280, 0, 0, -1.0f}, {0, -2.0f / 480, 0, 0}, {0, 0, 0, -0.5f}, {0, 0, 0, 1}};
    // x = 0 gives -1 and x = 1280 gives 1; the zero scale in row 2 puts every z at -0.5, the
    // middle of the depth range.
    ExpectMatrix(RRM::ProjectionMatrix[h], scaled, "scaled");
    EXPECT_FLOAT_EQ(m.wa.x, -1.0f); // answered transposed: the translation in the last row
    EXPECT_FLOAT_EQ(m.wa.z, -0.5f);

    // Here the origin is the top-left corner: (0, 0) goes to (-1, 1) and (640, 480) to (1, -1).
    const f32 screen[4][4] = {
        {2.0f / 640, 0, 0, -1.0f}, {0, -2.0f / 480, 0, 1.0f}, {0, 0, 0.5f, -0.5f}, {0, 0, 0, 1}};
    ExpectMatrix(RRM::GetScreen2DMatrix(h), screen, "screen 2D");

    // The tile matrices cover the tiles the perspective ones do: two tiles are
    // the left and right halves at full height, four the quarters. Each maps
    // its tile of the screen onto the whole clip space.
    const s32 savedMode = Scene::s_AntiAlias;
    struct Tile
    {
        s32 mode;
        u32 tile;
        f32 screen0[4], screen1[4]; // rows 0 and 1 of the 2D tile matrix
        f32 ortho0[4];              // row 0 of the scaled orthographic one
    };
    // Tile 1 of two covers x from 320 to 640: 2/320 times 320 less 3 is -1, and times 640 less 3
    // is 1. Tile 3 of four also covers y from 240 to 480: -2/240 times 240 plus 3 is 1, and times
    // 480 plus 3 is -1.
    const Tile tiles[] = {
        {Scene::ANTIALIAS_NONE, 0, {2.0f / 640, 0, 0, -1}, {0, -2.0f / 480, 0, 1}, {2.0f / 1280, 0, 0, -1}},
        {Scene::ANTIALIAS_MSAA_2X,
         0,
         {2.0f / 320, 0, 0, -1},
         {0, -2.0f / 480, 0, 1},
         {4.0f / 1280, 0, 0, -1}},
        {Scene::ANTIALIAS_MSAA_2X,
         1,
         {2.0f / 320, 0, 0, -3},
         {0, -2.0f / 480, 0, 1},
         {4.0f / 1280, 0, 0, -3}},
        {Scene::ANTIALIAS_MSAA_4X,
         3,
         {2.0f / 320, 0, 0, -3},
         {0, -2.0f / 240, 0, 3},
         {4.0f / 1280, 0, 0, -3}},
    };
    for (const Tile& t : tiles)
    {
        // The mode has to be set before the region is made, because the calls below write the tile
        // matrices for the mode in force at that time.
        Scene::s_AntiAlias = t.mode;
        FreshFrame();
        const long r = RRM::Create("ortho", 0, 0, 640, 480, 0x6, -1, 7, 48, 0, 0);
        RRM::SetOrthographicProjection(r, 2.0f, 1.0f, 0.0f, 320.0f, 0.0f, 0.0f);
        const f32 want2D[4][4] = {{t.screen0[0], t.screen0[1], t.screen0[2], t.screen0[3]},
                                  {t.screen1[0], t.screen1[1], t.screen1[2], t.screen1[3]},
                                  {0, 0, 0.5f, -0.5f},
                                  {0, 0, 0, 1}};
        const std::string what = "mode " + std::to_string(t.mode) + " tile " + std::to_string(t.tile);
        ExpectMatrix(RRM::TiledScreen2DMatrix[r][t.tile], want2D, (what + ", 2D").c_str());
        // Row 1 depends on the mode since tile 3 of four is the one case that splits the height.
        // There the untiled range of -1 to 0 becomes 2y + 1, which spans -1 to 1.
        const f32 wantOrtho[4][4] = {{t.ortho0[0], t.ortho0[1], t.ortho0[2], t.ortho0[3]},
                                     {0, -2.0f / 480 * (t.mode == Scene::ANTIALIAS_MSAA_4X ? 2 : 1), 0,
                                      t.mode == Scene::ANTIALIAS_MSAA_4X ? 1.0f : 0.0f},
                                     {0, 0, 0, -0.5f},
                                     {0, 0, 0, 1}};
        ExpectMatrix(RRM::TiledProjectionMatrix[r][t.tile], wantOrtho, (what + ", orthographic").c_str());
    }
    Scene::s_AntiAlias = savedMode;

    // The movie's 4:3 area inside 16:9 narrows every projection across.
    gHackMovieWideScale = 0.75f;
    f32 narrow[4][4];
    RRM::OrthographicProjection(narrow, 640, 480, -1, 0, 0);
    gHackMovieWideScale = 1.0f;
    EXPECT_FLOAT_EQ(narrow[0][0], 1.5f / 640);
    // The offset shrinks with the scale: x = 0 gives -0.75 and x = 640 gives 0.75, so the picture
    // stays centred.
    EXPECT_FLOAT_EQ(narrow[0][3], -0.75f);
    EXPECT_EQ(RRM::GetScreen2DMatrix(5), nullptr);
}

// Fact 22 and the allocator's split and merge rules.
// The frame's edge cases: two requests in one frame, what the second gets.
TEST(RenderRegionManager, TheEdgeCasesOfAFrameAsOneTable)
{
    struct Make
    {
        const char* name;
        long w, h;
        unsigned long flags;
        bool child; // of the first
        long vw, vh;
    };
    // x and y are the place that GetRect answers and vw is the region's virtual width; placed also
    // tells whether the second request took a rectangle of its own.
    struct Want
    {
        bool sameHandle;
        s16 x, y;
        s32 vw;
        u32 placed; // rectangles in use
    };
    // A request that finds no room still gets a region: "late" has a handle and a virtual width of
    // 320, but no rectangle is added, so placed stays 1. A child takes none either, as it lies
    // inside its parent.
    const struct
    {
        const char* what;
        Make first, second;
        Want want;
    } cases[] = {
        {"Main twice: the same handle, unchanged",
         {"Main", 640, 480, 0x6, false, 0, 0},
         {"Main", 64, 64, 0x16, false, 0, 0},
         {true, 0, 0, 640, 1}},
        {"two 256 x 256 side by side",
         {"a", 256, 256, 0x6, false, 0, 0},
         {"b", 256, 256, 0x6, false, 0, 0},
         {false, 256, 0, 256, 2}},
        {"the whole area, then no room: the position is kept",
         {"whole", 640, 528, 0x6, false, 0, 0},
         {"late", 320, 240, 0x6, false, 0, 0},
         {false, 0, 0, 320, 1}},
        {"a child of a region at scale 2.0: 320 pixels are 160 wide",
         {"parent", 640, 480, 0x26, false, 320, 240},
         {"child", 320, 100, 0x1, true, 0, 0},
         {false, 0, 0, 160, 1}},
    };
    for (const auto& c : cases)
    {
        FreshFrame();
        const Make& f = c.first;
        const Make& n = c.second;
        const long first = RRM::Create(f.name, 0, 0, f.w, f.h, f.flags, -1, 7, 48, f.vw, f.vh);
        const long second =
            RRM::Create(n.name, 0, 0, n.w, n.h, n.flags, n.child ? first : -1, 7, 48, n.vw, n.vh);
        ASSERT_GE(second, 0) << c.what;
        EXPECT_EQ(second == first, c.want.sameHandle) << c.what;
        const S_RECT rect = RRM::GetRect(second);
        EXPECT_EQ(rect.x, c.want.x) << c.what;
        EXPECT_EQ(rect.y, c.want.y) << c.what;
        EXPECT_EQ(RRM::GetRegion(second)->VirtualWidth, c.want.vw) << c.what;
        EXPECT_EQ(SimpleRectangleManager::NumUsedRectangles, c.want.placed) << c.what;
    }
}

TEST(SimpleRectangleManager, FirstFitSplitsByTheSmallerWasteAndMergesWholeEdges)
{
    // Equal waste keeps the full-width strip below; the second request then
    // fills its left half and what is left merges with the strip to its right.
    SimpleRectangleManager::Init(100, 100);
    // The area is cut into the request, a 100 x 50 strip at (0, 50) and a 50 x 50 piece at (50,
    // 0). The strip stands first in the list, so first fit tries it first.
    const S_RECT* r1 = SimpleRectangleManager::Alloc(50, 50);
    ASSERT_NE(r1, nullptr);
    ASSERT_EQ(SimpleRectangleManager::NumFreeRectangles, 2u);
    EXPECT_EQ(SimpleRectangleManager::FreeRectangleList[0].y, 50);
    EXPECT_EQ(SimpleRectangleManager::FreeRectangleList[0].width, 100);
    EXPECT_EQ(SimpleRectangleManager::FreeRectangleList[1].x, 50);
    EXPECT_EQ(SimpleRectangleManager::FreeRectangleList[1].height, 50);
    const S_RECT* r2 = SimpleRectangleManager::Alloc(50, 50);
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->x, 0);
    EXPECT_EQ(r2->y, 50);
    ASSERT_EQ(SimpleRectangleManager::NumFreeRectangles, 1u);
    // The rest of the strip, 50 x 50 at (50, 50), shares a whole edge with the piece at (50, 0).
    // Merged they make one column of 50 x 100, without which the next request of that size would
    // not fit.
    const S_RECT column = SimpleRectangleManager::FreeRectangleList[0];
    EXPECT_EQ(column.x, 50);
    EXPECT_EQ(column.y, 0);
    EXPECT_EQ(column.width, 50);
    EXPECT_EQ(column.height, 100);
    const S_RECT* r3 = SimpleRectangleManager::Alloc(50, 100);
    ASSERT_NE(r3, nullptr);
    EXPECT_EQ(r3->x, 50);
    EXPECT_EQ(SimpleRectangleManager::Alloc(1, 1), nullptr);
    SimpleRectangleManager::Init(100, 100);
    EXPECT_EQ(SimpleRectangleManager::Alloc(0, 10), nullptr);
    EXPECT_EQ(SimpleRectangleManager::Alloc(10, -1), nullptr);
    EXPECT_EQ(SimpleRectangleManager::NumUsedRectangles, 0u);

    // Sixteen rectangles at most: the seventeenth is refused, not written.
    SimpleRectangleManager::Init(640, 528);
    // Sixteen times 8 x 8 covers 1024 of 337920 pixels, so it is the list that runs out and not
    // the area.
    u32 placed = 0;
    while (SimpleRectangleManager::Alloc(8, 8) != nullptr)
    {
        ++placed;
    }
    EXPECT_EQ(placed, SimpleRectangleManager::kMaxRectangles);
    EXPECT_LE(SimpleRectangleManager::NumFreeRectangles, SimpleRectangleManager::kMaxRectangles);
}

// Room apart answers as the allocator does: with either list full there is
// none, though a free rectangle would hold the request.
TEST(RenderRegionManager, RoomApartIsRefusedWhereTheAllocatorRefuses)
{
    using SRM = SimpleRectangleManager;
    FreshFrame();
    for (u32 i = 0; i < SRM::kMaxRectangles; ++i)
    {
        ASSERT_NE(SRM::Alloc(8, 8), nullptr);
    }
    ASSERT_LT(SRM::NumFreeRectangles, SRM::kMaxRectangles);
    EXPECT_FALSE(RRM::HasRoomApart(8, 8)) << "the used list is full";

    // Columns of different heights each leave a strip below them that merges
    // with nothing, until the free list is full.
    FreshFrame();
    // Heights grow by one each time, because strips below equal columns would share a whole edge
    // and merge; h < 64 ends the loop should the free list not fill.
    for (s32 h = 2; h < 64 && SRM::NumFreeRectangles < SRM::kMaxRectangles; ++h)
    {
        ASSERT_NE(SRM::Alloc(1, h), nullptr);
    }
    ASSERT_EQ(SRM::NumFreeRectangles, SRM::kMaxRectangles);
    ASSERT_LT(SRM::NumUsedRectangles, SRM::kMaxRectangles);
    EXPECT_FALSE(RRM::HasRoomApart(1, 1)) << "a split with the free list full";
    EXPECT_EQ(SRM::Alloc(1, 1), nullptr);
    EXPECT_TRUE(RRM::HasRoomApart(1, 528)) << "a whole column splits nothing";
    EXPECT_NE(SRM::Alloc(1, 528), nullptr);
}

TEST(RenderSurfaceManager, SurfacesAreReusedByNameAndValuesAndDeletedTwoFramesAfterTheirLastUse)
{
    SceneTest::StartScene();
    ASSERT_TRUE(Scene::Begin());
    const long h = RRM::Create("shadowmap", 0, 0, 128, 128, 0x6, -1, 7, 48, 0, 0);
    sRenderSurfaceEntry* const shadow = RRM::GetRegion(h)->pSurfaceInfo;
    ASSERT_NE(shadow, nullptr);
    EXPECT_NE(shadow->m_pZBufferMem, nullptr); // an off-screen region keeps its depth
    EXPECT_EQ(shadow->m_pColourBufferMem, nullptr);
    // Unlike the plain off-screen region, this one gets a second surface with its own colour
    // buffer and a resolve primitive for each of the two tiles.
    const long tiled = RRM::Create("tiled", 0, 0, 256, 224, 0x416, -1, 7, 48, 0, 0);
    const RenderRegion* t = RRM::GetRegion(tiled);
    sRenderSurfaceEntry* const tiledEntry = t->pSurfaceInfo;
    ASSERT_NE(t->pSurfaceInfoMSAA, nullptr);
    EXPECT_NE(t->pSurfaceInfoMSAA->m_pColourBufferMem, nullptr);
    EXPECT_NE(t->MSAAresolve_primitive[0], nullptr);
    EXPECT_NE(t->MSAAresolve_primitive[1], nullptr); // two tiles across: two halves
    sRenderSurfaceEntry* const shown =
        RRM::GetRegion(RRM::Create("shown", 0, 0, 64, 64, 0x16, -1, 7, 48, 0, 0))->pSurfaceInfo;
    EXPECT_EQ(shown->m_pZBufferMem, nullptr); // shown on screen: depth stays in the frame buffer
    Scene::End(false);

    // Frame n + 1: the same request gets the same entry; another size a new one.
    ASSERT_TRUE(Scene::Begin());
    EXPECT_EQ(RRM::GetRegion(RRM::Create("shadowmap", 0, 0, 128, 128, 0x6, -1, 7, 48, 0, 0))->pSurfaceInfo,
              shadow);
    // The name alone does not identify a surface: 128 wide instead of 256 needs a new entry, while
    // the old one, used in the last frame, is still in the list.
    const sRenderSurfaceEntry* other =
        RRM::GetRegion(RRM::Create("tiled", 0, 0, 128, 224, 0x6, -1, 7, 48, 0, 0))->pSurfaceInfo;
    EXPECT_NE(other, tiledEntry);
    Scene::End(false);
    EXPECT_TRUE(InList(shown)); // last asked for in frame n: still there after n + 1

    // Frame n + 2: gone at its end.
    ASSERT_TRUE(Scene::Begin());
    RRM::Create("shadowmap", 0, 0, 128, 128, 0x6, -1, 7, 48, 0, 0);
    EXPECT_TRUE(InList(shown));
    // "shadowmap" was asked for in each frame, "shown" only in the first, so this End drops one
    // and keeps the other.
    Scene::End(false);
    EXPECT_FALSE(InList(shown));
    EXPECT_TRUE(InList(shadow));
    RenderSurfaceManager::DestroySurfaceList();
    EXPECT_EQ(RenderSurfaceManager::GetEntryCount(), 0u);
}

TEST(EngineTextureManager, NoTextureCannotBeBound)
{
    EXPECT_FALSE(EngineTextureManager::Bind_Texture(EngineTextureManager::INVALID_TEXTURE_HANDLE, 0, 32));
}

TEST(Scene, ARefusedBeginSubmitsNoFrame)
{
    SceneTest::StartScene();
    // The number is taken before the refused attempt: it must stay the same there and rise by one
    // for the Begin and End that follow.
    const u32 frames = Scene::GetID();
    Scene::error_handler_active = true;
    EXPECT_FALSE(Scene::Begin());
    EXPECT_FALSE(Scene::in_scene.load());
    // The flag is global; left set, it would refuse the Begin below and those of later tests.
    Scene::error_handler_active = false;
    EXPECT_EQ(Scene::GetID(), frames);
    ASSERT_TRUE(Scene::Begin());
    Scene::End(false);
    EXPECT_EQ(Scene::GetID(), frames + 1);
}

} // namespace
