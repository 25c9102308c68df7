#include "renderframework/RenderHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace
{

cBound Box(float lo, float hi)
{
    cBound b;
    b.min.Set(lo, lo, lo, 1.0f);
    b.max.Set(hi, hi, hi, 1.0f);
    return b;
}

TEST(RenderHelpers, TransformedBoxesHoldEveryCorner)
{
    const float c = std::cos(0.785398163f);
    const float s = std::sin(0.785398163f);
    const cMatrix rotateZ(cVector(c, s, 0.0f, 0.0f), cVector(-s, c, 0.0f, 0.0f),
                          cVector(0.0f, 0.0f, 1.0f, 0.0f), cVector(0.0f, 0.0f, 0.0f, 1.0f));
    cBound out;
    TransformBounds(Box(-1.0f, 1.0f), rotateZ, out);
    EXPECT_NEAR(out.min.x, -std::sqrt(2.0f), 1e-6);
    EXPECT_NEAR(out.max.x, std::sqrt(2.0f), 1e-6);
    EXPECT_NEAR(out.min.y, -std::sqrt(2.0f), 1e-6);
    EXPECT_NEAR(out.max.y, std::sqrt(2.0f), 1e-6);
    EXPECT_EQ(out.min.z, -1.0f);
    EXPECT_EQ(out.max.z, 1.0f);
    EXPECT_EQ(out.max.w, 1.0f);

    // A shadow cast downwards needs the room above the caster.
    const cMatrix identity(cVector(1.0f, 0.0f, 0.0f, 0.0f), cVector(0.0f, 1.0f, 0.0f, 0.0f),
                           cVector(0.0f, 0.0f, 1.0f, 0.0f), cVector(0.0f, 0.0f, 0.0f, 1.0f));
    cBound caster = Box(0.0f, 2.0f);
    CalcShadowCasterBounds(caster, identity, cVector(0.0f, -1.0f, 0.0f, 0.0f), 10.0f, out);
    EXPECT_EQ(out.min.y, 0.0f);
    EXPECT_EQ(out.max.y, 12.0f);
    EXPECT_EQ(out.max.x, 2.0f);

    // An empty box stays empty: no NaN from its inverted extents.
    const cBound empty = Box(FLT_MAX, -FLT_MAX);
    TransformBounds(empty, rotateZ, out);
    EXPECT_EQ(static_cast<void*>(out), nullptr);
    EXPECT_FALSE(std::isnan(out.min.x) || std::isnan(out.max.y));
    CalcShadowCasterBounds(empty, rotateZ, cVector(0.0f, -1.0f, 0.0f, 0.0f), 10.0f, out);
    EXPECT_EQ(static_cast<void*>(out), nullptr);
}

TEST(RenderHelpers, ColoursPackWith128AsOne)
{
    EXPECT_EQ(make_rgba_clamped(cVector(1.0f, 1.0f, 1.0f, 1.0f)), 0x80808080u);
    EXPECT_EQ(make_rgba_clamped(cVector(2.5f, -1.0f, 0.5f, 1.0f)), 0x804000FFu);
}

} // namespace
