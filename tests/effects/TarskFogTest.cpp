// The effects fog table: planes accumulated into 256 entries over depth.
#include "effects/TarskFog.h"

#include <gtest/gtest.h>

namespace
{

TEST(TarskFog, TheTableBlendsTowardsTheFogColourWithDepth)
{
    cTarskFog fog;
    fog.mPlaneCount = 2;
    fog.mNearZ = 10.0f;
    fog.mFarZ = 20.0f;
    fog.SetPlaneRGBA(0, 0x00204080u);
    fog.SetPlaneRGBA(1, 0x80204080u);
    fog.SetPlaneRGBA(256, 0xFFFFFFFFu); // ignored
    fog.SetPlaneZ(300, 1.0f);
    fog.BuildTable();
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

    // A table of no depth reads its last entry, never past it.
    fog.mFarZ = fog.mNearZ;
    fog.BuildTable();
    EXPECT_EQ(fog.GetFoggedRGBA(10.0f, white), fog.GetFoggedRGBA(1e30f, white));
    fog.mPlaneCount = 0;
    fog.mFogTableMul = 1.0f;
    fog.BuildTable(); // nothing
    EXPECT_EQ(fog.mFogTableMul, 1.0f);
}

} // namespace
