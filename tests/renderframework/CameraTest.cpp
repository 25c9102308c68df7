#include "renderframework/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "renderframework/CameraMan.h"

namespace
{

// a and b no more than one representable float apart.
::testing::AssertionResult WithinUlp(float a, float b)
{
    if (a == b || std::nextafter(a, b) == b)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a << " and " << b << " are more than 1 ulp apart";
}

void ExpectRow(const cVector& row, float x, float y, float z, float w)
{
    EXPECT_TRUE(WithinUlp(row.x, x));
    EXPECT_TRUE(WithinUlp(row.y, y));
    EXPECT_TRUE(WithinUlp(row.z, z));
    EXPECT_TRUE(WithinUlp(row.w, w));
}

// A camera at the origin looking along +z, up +y, side +x.
cCamera Looking()
{
    cCamera c;
    c.mPos.Set(0.0f, 0.0f, 0.0f, 1.0f);
    c.mDir.Set(0.0f, 0.0f, 2.0f, 0.0f);
    c.mUp.Set(0.0f, 1.0f, 0.0f, 0.0f);
    c.mSide.Set(1.0f, 0.0f, 0.0f, 0.0f);
    c.Update();
    return c;
}

TEST(Camera, DefaultsAndTheDefaultProjection)
{
    const cCamera c;
    EXPECT_EQ(cCamera::default_hfov, std::atan(1.0f));
    EXPECT_EQ(cCamera::default_vfov, std::atan(std::tan(std::atan(1.0f)) / 1.3333334f));
    EXPECT_FLOAT_EQ(c.mHfov, 0.785398163f);
    EXPECT_TRUE(WithinUlp(c.mVfov, 0.6435011f));
    EXPECT_EQ(c.mAspect, 1.3333334f);
    EXPECT_EQ(c.mNear, 0.25f);
    EXPECT_EQ(c.mFar, 16383.0f);
    EXPECT_EQ(c.mLodScale, 1.0f);
    const cMatrix p = c.BuildProjMat(1.0f, 1.0f);
    ExpectRow(p.xa, 1.0f, 0.0f, 0.0f, 0.0f);
    ExpectRow(p.ya, 0.0f, 1.3333334f, 0.0f, 0.0f);
    ExpectRow(p.za, 0.0f, 0.0f, 1.00003052f, 1.0f);
    ExpectRow(p.wa, 0.0f, 0.0f, -0.50000763f, 0.0f);

    // One tile is the projection with the y scale turned over.
    cMatrix tile;
    c.BuildTiledProjMat(1.0f, 1.0f, 1, 1, &tile);
    EXPECT_TRUE(WithinUlp(tile.xa.x, p.xa.x));
    EXPECT_TRUE(WithinUlp(tile.ya.y, -p.ya.y));
    EXPECT_EQ(tile.za.x, 0.0f);
    EXPECT_EQ(tile.za.z, p.za.z);
    EXPECT_EQ(tile.wa.z, p.wa.z);
    cMatrix tiles[4];
    c.BuildTiledProjMat(1.0f, 1.0f, 2, 2, tiles);
    EXPECT_EQ(tiles[0].za.x, 1.0f);
    EXPECT_EQ(tiles[0].za.y, 1.0f);
    EXPECT_EQ(tiles[3].za.x, -1.0f);
    EXPECT_EQ(tiles[3].za.y, -1.0f);
}

TEST(Camera, FieldsOfViewAndRefusedDistances)
{
    cCamera c;
    c.SetHFOV(static_cast<float>(M_PI) / 2.0f);
    EXPECT_FLOAT_EQ(c.mHfov, static_cast<float>(M_PI) / 4.0f);
    EXPECT_FLOAT_EQ(c.mVfov, 0.6435011f);
    c.SetVFOV(2.0f * 0.6435011f);
    EXPECT_NEAR(c.mHfov, M_PI / 4.0, 1e-6);
    EXPECT_FLOAT_EQ(c.GetZoom(static_cast<float>(M_PI) / 2.0f), 1.0f);
    for (const float n : {-1.0f, 16383.0f, NAN, INFINITY})
    {
        c.SetNear(n);
        EXPECT_EQ(c.mNear, 0.25f) << n;
    }
    for (const float f : {0.25f, 0.1f, NAN, INFINITY})
    {
        c.SetFar(f);
        EXPECT_EQ(c.mFar, 16383.0f) << f;
    }
    c.SetNear(1.0f);
    c.SetFar(2.0f);
    EXPECT_EQ(c.mNear, 1.0f);
    EXPECT_EQ(c.mFar, 2.0f);
}

TEST(Camera, ViewMatrixAndPlanes)
{
    const cCamera c = Looking();
    EXPECT_EQ(c.mDir.z, 1.0f);
    // x = dir x up: camera x runs along world -x for a view along +z.
    ExpectRow(c.mView.xa, -1.0f, 0.0f, 0.0f, 0.0f);
    ExpectRow(c.mView.ya, 0.0f, 1.0f, 0.0f, 0.0f);
    ExpectRow(c.mView.za, 0.0f, 0.0f, 1.0f, 0.0f);
    // The front plane faces along the view through the near point.
    EXPECT_EQ(c.mFront.normal.z, 1.0f);
    EXPECT_EQ(c.mFront.offset, -0.25f);
    // Side planes lean inwards by the half angles.
    EXPECT_NEAR(c.mLeft.normal.x, std::cos(c.mHfov), 1e-6);
    EXPECT_NEAR(c.mLeft.normal.z, std::sin(c.mHfov), 1e-6);
    EXPECT_NEAR(c.mRight.normal.x, -std::cos(c.mHfov), 1e-6);
    EXPECT_NEAR(c.mBottom.normal.y, std::cos(c.mVfov), 1e-6);
    EXPECT_NEAR(c.mTop.normal.y, -std::cos(c.mVfov), 1e-6);
    cVector pos, tl, tr, bl, br;
    c.GetViewcone(pos, tl, tr, bl, br);
    EXPECT_GT(tl.z, 0.0f);
    EXPECT_LT(tl.x, 0.0f);
    EXPECT_GT(tl.y, 0.0f);
    EXPECT_GT(br.x, 0.0f);
    EXPECT_LT(br.y, 0.0f);
    EXPECT_NEAR(tr.x, -tl.x, 1e-6);

    // The look-at matrix carries the eye to the origin (x across is -x).
    const cVector from(3.0f, 2.0f, 1.0f, 1.0f);
    const cMatrix m =
        SetViewMatrix(from, cVector(3.0f, 2.0f, 5.0f, 1.0f), cVector(0.0f, 1.0f, 0.0f, 0.0f), from);
    ExpectRow(m.wa, 3.0f, -2.0f, -1.0f, 1.0f);
}

TEST(Camera, SpheresInView)
{
    const cCamera c = Looking();
    // On the left plane itself: in, even with no radius.
    const cVector onLeft(-std::sin(c.mHfov) * 10.0f, 0.0f, std::cos(c.mHfov) * 10.0f, 1.0f);
    EXPECT_TRUE(c.InView2(onLeft, 0.0f));
    // Two units behind the left plane: out for r2 3, in for r2 5.
    const cVector behind(onLeft.x - 2.0f * c.mLeft.normal.x, 0.0f, onLeft.z - 2.0f * c.mLeft.normal.z, 1.0f);
    EXPECT_NEAR(c.mLeft.normal % behind + c.mLeft.offset, -2.0f, 1e-4);
    EXPECT_FALSE(c.InView2(behind, 3.0f));
    EXPECT_TRUE(c.InView2(behind, 5.0f));
    // No far test.
    EXPECT_TRUE(c.InView2(cVector(0.0f, 0.0f, 1.0e6f, 1.0f), 0.0f));
    EXPECT_FALSE(c.InView2(cVector(0.0f, 0.0f, -1.0f, 1.0f), 0.0f));

    // The four side planes taken together answer as the planes one by one,
    // on the planes, just off them and far away.
    const cPlane* planes[5] = {&c.mLeft, &c.mRight, &c.mTop, &c.mBottom, &c.mFront};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f);
    std::uniform_real_distribution<float> radius(0.0f, 9.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const cVector p(pos(random), pos(random), pos(random) * (i % 2 == 0 ? 1.0f : 1.0e3f), 1.0f);
        const float r2 = i % 7 == 0 ? 0.0f : radius(random);
        bool in = true;
        for (const cPlane* plane : planes)
        {
            in = in && !(plane->distance2(p) < -r2);
        }
        ASSERT_EQ(c.InView2(p, r2), in) << i;
    }
}

TEST(Camera, LevelsOfDetail)
{
    cCamera c = Looking();
    // With mLodScale2 1 and lod_max2 1, f = r2 / d2: an object at distance 1.
    c.mLodScale2 = 1.0f;
    const cVector at(0.0f, 0.0f, 1.0f, 1.0f);
    struct Case
    {
        float r2;
        long min;
        unsigned long lods;
        unsigned long expected;
    };
    for (const Case k : {Case{1.0f, 0, 4, 0}, Case{2.0f, 0, 4, 0}, Case{0.5f, 0, 4, 2}, Case{0.0f, 0, 4, 3},
                         Case{1.0f, 1, 4, 1}, Case{0.5f, 0, 0, 0}, Case{0.75f, 0, 4, 1}})
    {
        c.mLodIndexMin = k.min;
        EXPECT_EQ(c.FindLODIndex(at, k.r2, 1.0f, k.lods), k.expected) << k.r2 << " " << k.lods;
    }
    c.mLodIndexMin = 0;
    // At the camera itself the object is as large as can be; 0 / 0 alike.
    EXPECT_EQ(c.FindLODIndex(c.mPos, 1.0f, 1.0f, 4), 0u);
    EXPECT_EQ(c.FindLODIndex(c.mPos, 0.0f, 1.0f, 4), 0u);
    c.mLodOffset = 0.5f;
    EXPECT_EQ(c.FindLODIndex(at, 0.75f, 1.0f, 4), 1u);
    c.mLodOffset = 0.6f;
    EXPECT_EQ(c.FindLODIndex(at, 0.4f, 1.0f, 4), 3u);
}

} // namespace
