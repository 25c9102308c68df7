/*
 * Checks the packed four-byte colour: where the channels sit in the 32-bit word, and how its
 * arithmetic rounds and clamps. Results are compared channel by channel, or as the whole word
 * where the layout matters. Products are cut to whole steps, so multiplying by full intensity does
 * not give the input back.
 */
#include <gtest/gtest.h>

#include "foundation/math/Colour8.h"

namespace
{

::testing::AssertionResult Rgba(const cColour8& c, int r, int g, int b, int a)
{
    if (c.GetR() == r && c.GetG() == g && c.GetB() == b && c.GetA() == a)
        return ::testing::AssertionSuccess();
    // The casts make the channels print as numbers; a byte would be streamed as a character.
    return ::testing::AssertionFailure() << "(" << int(c.GetR()) << ", " << int(c.GetG()) << ", "
                                         << int(c.GetB()) << ", " << int(c.GetA()) << ")";
}

TEST(Colour8, RedInTheLowestByte)
{
    cColour8 c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.m_RGBA, 0x44332211u);
    c.SetG(0xAB);
    c.SetA(0x01);
    EXPECT_EQ(c.m_RGBA, 0x0133AB11u);
    c.SetR(0);
    c.SetB(0xFF);
    EXPECT_EQ(c.m_RGBA, 0x01FFAB00u);
    // Float channels run from 0 to 255 and lose their fraction, so 1.9 becomes 1.
    c.SetRGBA(cVector(1.9f, 128.0f, 255.0f, 0.0f));
    EXPECT_TRUE(Rgba(c, 1, 128, 255, 0));
}

TEST(Colour8, SaturatingAddAndSubtract)
{
    EXPECT_TRUE(Rgba(cColour8(200, 100, 50, 255) + cColour8(100, 200, 250, 10), 255, 255, 255, 255));
    cColour8 c(10, 20, 30, 40);
    c += cColour8(1, 2, 3, 250);
    EXPECT_TRUE(Rgba(c, 11, 22, 33, 255));
    // Alpha was held at 255 after 40 + 250, so it drops to 200; red, 11 - 20, stops at 0.
    c -= cColour8(20, 2, 0, 55);
    EXPECT_TRUE(Rgba(c, 0, 20, 33, 200));
}

TEST(Colour8, ByteMultiply)
{
    // (a * b) >> 8: full intensity loses one step.
    EXPECT_TRUE(Rgba(cColour8(255, 128, 0, 255) * cColour8(255, 128, 77, 0), 254, 64, 0, 0));
    EXPECT_TRUE(Rgba(cColour8(200, 100, 50, 255) * u8(128), 100, 50, 25, 127));
    cColour8 c(255, 255, 255, 255);
    c *= cColour8(128, 255, 1, 0);
    EXPECT_TRUE(Rgba(c, 127, 254, 0, 0));
    EXPECT_TRUE(Rgba(cColour8(200, 100, 50, 255) * 0.5f, 99, 49, 24, 126)) << "k = 127";
}

TEST(Colour8, FloatFactorsAreHeldToRange)
{
    const cColour8 c(200, 100, 50, 255);
    // A factor above 1 is full intensity, not a wrapped dark one; below 0 is black.
    EXPECT_EQ((c * 1.5f).m_RGBA, (c * 1.0f).m_RGBA);
    EXPECT_TRUE(Rgba(c * -0.1f, 0, 0, 0, 0));
    cColour8 s;
    s.SetRGBA(cVector(300.0f, -5.0f, 256.0f, 1e10f));
    EXPECT_TRUE(Rgba(s, 255, 0, 255, 255));
}

TEST(Colour8, Lerp)
{
    const cColour8 a(200, 0, 100, 255);
    const cColour8 b(0, 200, 100, 55);
    cColour8 c;
    c.Lerp(a, b, 0.0f);
    EXPECT_TRUE(Rgba(c, 199, 0, 99, 254)) << "the byte multiply loses a step at the ends";
    c.Lerp(a, b, 1.0f);
    EXPECT_TRUE(Rgba(c, 0, 199, 99, 54));
    // The weights are 128 for a and 127 for b: red is 200 * 128 >> 8 = 100, and blue is 50 + 49 =
    // 99.
    c.Lerp(a, b, 0.5f);
    EXPECT_TRUE(Rgba(c, 100, 99, 99, 154));
    cColour8 over;
    over.Lerp(a, b, 1.2f);
    c.Lerp(a, b, 1.0f);
    EXPECT_EQ(over.m_RGBA, c.m_RGBA) << "t above 1 stays at b";
}

} // namespace
