// Culling bounds against a region's culling matrices.
#include <gtest/gtest.h>

#include <cstring>

#include "shadercore/Culling.h"
#include "shadercore/RenderRegionManager.h"

namespace
{

using Culling::Matrix4;

cBound Box(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1)
{
    cBound b;
    b.min = cVector(x0, y0, z0, 1.0f);
    b.max = cVector(x1, y1, z1, 1.0f);
    return b;
}

void Identity(Matrix4 m)
{
    std::memset(m, 0, sizeof(Matrix4));
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1.0f;
}

// A region (flags given) whose screen, scissor and tile matrices are given;
// it becomes the active region.
long Region(u32 flags, const Matrix4 screen, const Matrix4 scissor, const Matrix4* tiles)
{
    RenderRegionManager::ResetForFrame();
    const long r = RenderRegionManager::Create("cull", 0, 0, 64, 64, flags, -1, 7, 48, 0, 0);
    RenderRegionManager::SetCulling_Params(r, screen, screen, scissor, tiles);
    RenderRegionManager::SetActiveRenderRegion(r);
    return r;
}

TEST(Culling, BoxesAgainstTheClipVolume)
{
    Matrix4 id;
    Identity(id);
    Region(0x10, id, id, nullptr);
    const struct
    {
        cBound box;
        s32 visible;
        u32 flags;
    } cases[] = {
        {Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), 1, 16}, // wholly inside
        {Box(2, -3, -0.5f, 3, 3, 0.5f), 0, 0},               // all x > |w|, straddling top and bottom
        {Box(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 2), 1, 16},     // crosses only the far plane
        {Box(-0.5f, -0.5f, -2, 0.5f, 0.5f, 0.5f), 1, 0},     // crosses the near plane
        {Box(0.5f, -0.5f, -0.5f, 1.5f, 0.5f, 0.5f), 1, 0},   // crosses a side
        {Box(-3, -3, -3, -2, -2, -2), 0, 0},                 // beyond three planes at once
    };
    for (const auto& c : cases)
    {
        u32 flags = 0xDEAD;
        EXPECT_EQ(Culling::World_CalcVisibility(c.box, flags), c.visible);
        if (c.visible)
        {
            EXPECT_EQ(flags, c.flags);
        }
    }
    // A corner with negative w is tested against |w|.
    Matrix4 flip;
    Identity(flip);
    flip[3][3] = -1.0f;
    u32 andFlags = 63;
    EXPECT_EQ(Culling::oldCalculateCullingFlags(Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), flip, andFlags),
              0u);
    EXPECT_EQ(Culling::bbox[7][3], -1.0f);
    // The corners' order: x0 first, then y1 ... as listed.
    Culling::CalculateBoundingBox(Box(1, 2, 3, 4, 5, 6), id);
    EXPECT_EQ(Culling::bbox[1][2], 6.0f);
    EXPECT_EQ(Culling::bbox[4][1], 5.0f);
    EXPECT_EQ(Culling::bbox[6][0], 4.0f);
    EXPECT_EQ(Culling::bbox[6][1], 2.0f);
}

TEST(Culling, TiledRegionsTellTheTilesABoxMisses)
{
    Matrix4 id;
    Identity(id);
    Matrix4 tiles[4];
    for (Matrix4& t : tiles)
        Identity(t);
    tiles[1][3][0] = -2.0f; // tile 1 lies two units to the right
    tiles[3][3][1] = -2.0f;
    Region(0x410, id, id, tiles);
    u32 flags = 0;
    ASSERT_EQ(Culling::World_CalcVisibility(Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), flags), 1);
    EXPECT_EQ(flags, 16u | 0x80000u) << "outside tile 1 only, tiles 2 and 3 not tested";
    Region(0x810, id, id, tiles);
    ASSERT_EQ(Culling::World_CalcVisibility(Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), flags), 1);
    EXPECT_EQ(flags, 16u | Culling::TileBit(1) | Culling::TileBit(3));
    EXPECT_EQ(Culling::TileBit(3), 0x800000u);
}

TEST(Culling, ObjectMatricesComeFromTheTransformAndTheRegionOrTheSecondMatrix)
{
    Matrix4 id;
    Identity(id);
    Matrix4 wide; // the scissor volume is twice as wide
    Identity(wide);
    wide[0][0] = 0.5f;
    Matrix4 tiles[2];
    Identity(tiles[0]);
    Identity(tiles[1]);
    tiles[1][3][0] = -2.0f;
    Region(0x410, id, wide, tiles);
    const cMatrix moveRight(cVector(1, 0, 0, 0), cVector(0, 1, 0, 0), cVector(0, 0, 1, 0),
                            cVector(1, 0, 0, 1));
    Culling::Object_CalcVisibility_SetMat(moveRight);
    u32 flags = 0;
    f32 size = 5, scale = 5;
    // A unit box moved to x 0.5..1.5: crosses the screen's side, inside the
    // scissor volume; tile 1 (shifted by 2) sees x -1.5..-0.5 and keeps it.
    ASSERT_EQ(Culling::Object_CalcVisibility_FromSetMat(Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), flags,
                                                        size, scale),
              1);
    EXPECT_EQ(flags, 16u);
    EXPECT_EQ(size, 0.0f);
    EXPECT_EQ(scale, 1.0f);
    Culling::gExtraCull = false;
    Culling::Object_CalcVisibility_FromSetMat(Box(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), flags, size, scale);
    EXPECT_EQ(flags, 0u);
    Culling::gExtraCull = true;
    EXPECT_EQ(Culling::TransformScreenCull[3][0], 1.0f);
    EXPECT_EQ(Culling::TransformScissorCull[3][0], 0.5f);
    EXPECT_EQ(Culling::TransformScreenTileCull[1][3][0], -1.0f);

    // The second form: screen and scissor are transform × second, the tiles
    // the transform itself.
    const cMatrix twice(cVector(2, 0, 0, 0), cVector(0, 2, 0, 0), cVector(0, 0, 2, 0), cVector(0, 0, 0, 1));
    Culling::Object_CalcVisibility_SetMat(moveRight, twice);
    EXPECT_EQ(Culling::TransformScreenCull[3][0], 2.0f);
    EXPECT_EQ(Culling::TransformScissorCull[3][0], 2.0f);
    EXPECT_EQ(Culling::TransformScreenTileCull[0][3][0], 1.0f);
    EXPECT_EQ(Culling::TransformScreenTileCull[1][3][0], 1.0f);
    EXPECT_EQ(Culling::Object_CalcVisibility_FromSetMat(Box(-0.4f, -0.4f, -0.4f, 0.4f, 0.4f, 0.4f), flags,
                                                        size, scale),
              0)
        << "x 1.2..2.8 lies beyond the right side";
}

TEST(Culling, CullingParametersOfAnUnusedRegionAreIgnored)
{
    RenderRegionManager::ResetForFrame();
    Matrix4 m;
    Identity(m);
    m[0][0] = 7.0f;
    const f32 before = RenderRegionManager::ScreenCull[3][0][0];
    RenderRegionManager::SetCulling_Params(3, m, m, m, nullptr);
    RenderRegionManager::SetCulling_Params(-1, m, m, m, nullptr);
    RenderRegionManager::SetCulling_Params(99, m, m, m, nullptr);
    EXPECT_EQ(RenderRegionManager::ScreenCull[3][0][0], before);
}

} // namespace
