// The effects fog table: planes accumulated into 256 entries over depth.
#include "effects/TarskFog.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Two planes from near to far, built into the table.
cTarskFog TwoPlanes(f32 nearZ, f32 farZ, u32 rgba0, u32 rgba1)
{
    cTarskFog fog;
    fog.mPlaneCount = 2;
    fog.mNearZ = nearZ;
    fog.mFarZ = farZ;
    fog.SetPlaneRGBA(0, rgba0);
    fog.SetPlaneRGBA(1, rgba1);
    fog.BuildTable();
    return fog;
}

TEST(TarskFog, TheTableBlendsTowardsTheFogColourWithDepth)
{
    cTarskFog fog = TwoPlanes(10.0f, 20.0f, 0x00204080u, 0x80204080u);
    fog.SetPlaneRGBA(256, 0xFFFFFFFFu); // ignored
    fog.SetPlaneZ(300, 1.0f);
    EXPECT_FLOAT_EQ(fog.mFogTableMul, 25.6f);
    EXPECT_EQ(fog.mPlaneRGBAs[0], 0x00204080u);
    EXPECT_EQ(fog.mPlaneRGBAs[128], 0x40204080u);
    EXPECT_EQ(fog.mPlaneRGBAs[255], 0x7F204080u);

    const u32 white = 0x80FFFFFFu;
    EXPECT_EQ(fog.GetFoggedRGBA(5.0f, white), white); // nearer than the fog
    EXPECT_EQ(fog.GetFoggedRGBA(10.0f, white), white);
    // Halfway: half way to the fog colour, alpha half way to 0.
    EXPECT_EQ(fog.GetFoggedRGBA(15.0f, white), 0x408F9FBFu);
    // Beyond the table's end: its last entry.
    EXPECT_EQ(fog.GetFoggedRGBA(1e30f, white), fog.GetFoggedRGBA(20.0f, white));

    // A table of no depth is read inside its entries.
    fog.mFarZ = fog.mNearZ;
    fog.BuildTable();
    EXPECT_EQ(fog.GetFoggedRGBA(10.0f, white), fog.GetFoggedRGBA(1e30f, white));
    fog.mPlaneCount = 0;
    fog.mFogTableMul = 1.0f;
    fog.BuildTable(); // nothing
    EXPECT_EQ(fog.mFogTableMul, 1.0f);
}

// The table's reading at a depth, for tables of odd shape.
TEST(TarskFog, DepthsReadTheEntryTheirDistanceGivesAndOddTablesStayInside)
{
    const u32 grey = 0x80808080u;
    // Colour (10, 20, 30) rising from alpha 0 to full over depths 10 to 20.
    const cTarskFog fog = TwoPlanes(10.0f, 20.0f, 0x001E140Au, 0x801E140Au);
    EXPECT_EQ(fog.mPlaneRGBAs[0] >> 24, 0u);
    EXPECT_EQ(fog.mPlaneRGBAs[128] >> 24, 64u);
    EXPECT_EQ(fog.mPlaneRGBAs[255] >> 24, 127u);
    EXPECT_EQ(fog.GetFoggedRGBA(15.0f, grey), 0x404F4A45u); // entry 128: half fog
    EXPECT_EQ(fog.GetFoggedRGBA(9.999f, grey), grey);       // before the fog
    EXPECT_EQ(fog.GetFoggedRGBA(std::numeric_limits<f32>::quiet_NaN(), grey), grey);
    const u32 last = fog.GetFoggedRGBA(19.99f, grey);
    EXPECT_EQ(fog.GetFoggedRGBA(1e30f, grey), last);
    EXPECT_EQ(fog.GetFoggedRGBA(std::numeric_limits<f32>::infinity(), grey), last);

    // Depths against the entry each must read, by the table's near and far.
    struct Case
    {
        f32 nearZ, farZ, z;
        u32 entry;
    } cases[] = {
        {10.0f, 10.0f, 10.0f, 0},   // no depth: the near depth itself reads entry 0
        {10.0f, 10.0f, 10.5f, 255}, // and everything beyond it the last entry
        {20.0f, 10.0f, 25.0f, 0},   // reversed: nothing beyond entry 0
        {10.0f, 20.0f, 10.0f, 0},   {10.0f, 20.0f, 20.0f, 255},
    };
    for (const Case& c : cases)
    {
        cTarskFog t = TwoPlanes(c.nearZ, c.farZ, 0x801E140Au, 0x801E140Au);
        for (u32 k = 0; k < cTarskFog::kPlanes; ++k)
        {
            t.mPlaneRGBAs[k] = k; // alpha 0: fogs nothing
        }
        // Only the expected entry fogs fully, to black of alpha 0.
        t.mPlaneRGBAs[c.entry] = 0x80000000u;
        EXPECT_EQ(t.GetFoggedRGBA(c.z, grey), 0u) << c.nearZ << " " << c.farZ << " " << c.z;
    }

    // One plane: every entry is its colour.
    cTarskFog one;
    one.mPlaneCount = 1;
    one.SetPlaneRGBA(0, 0x40302010u);
    one.BuildTable();
    for (u32 k = 0; k < cTarskFog::kPlanes; ++k)
    {
        ASSERT_EQ(one.mPlaneRGBAs[k], 0x40302010u) << k;
    }
    // More planes counted than there are: the table is built from the 256 there are.
    cTarskFog many;
    many.mPlaneCount = 100000;
    many.mFarZ = 1.0f;
    many.BuildTable();
    EXPECT_EQ(many.GetFoggedRGBA(0.5f, grey), grey);
}

} // namespace
