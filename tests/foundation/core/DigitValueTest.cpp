/*
 * Checks the conversion of a character code to its digit value, with letters of either case
 * counting on from 10 to 35, and the stricter hexadecimal form that gives -1 from 'g' onwards.
 */
#include <gtest/gtest.h>

#include "foundation/core/DigitValue.h"

namespace
{

struct DigitCase
{
    u32 c;
    int value;
    int hex;
};

TEST(DigitValue, DigitsLettersAndTheCharactersAroundThem)
{
    // The punctuation rows are the direct neighbours of the digit and letter ranges. 0x141 and
    // 0x130 have the low bytes of 'A' and '0', so they catch a code cut down to eight bits.
    const DigitCase cases[] = {
        {'0', 0, 0},
        {'9', 9, 9},
        {'a', 10, 10},
        {'F', 15, 15},
        {'f', 15, 15},
        {'g', 16, -1},
        {'G', 16, -1},
        {'z', 35, -1},
        {'Z', 35, -1},
        {'/', kNotDigit, -1},
        {':', kNotDigit, -1},
        {'@', kNotDigit, -1},
        {'[', kNotDigit, -1},
        {'`', kNotDigit, -1},
        {'{', kNotDigit, -1},
        {' ', kNotDigit, -1},
        {0, kNotDigit, -1},
        {0x7F, kNotDigit, -1},
        {0xC1, kNotDigit, -1},
        {0x141, kNotDigit, -1},
        {0x130, kNotDigit, -1},
        {0xFFFFFFFFu, kNotDigit, -1},
    };
    for (const DigitCase& k : cases)
    {
        EXPECT_EQ(DigitValue(k.c), k.value) << "character " << k.c;
        EXPECT_EQ(HexDigitValue(k.c), k.hex) << "character " << k.c;
    }
}

TEST(DigitValue, ASignedCharAboveAsciiIsNoDigit)
{
    const char high = static_cast<char>(0xE1); // 'a' | 0x80
    // Where char is signed, passing it without the cast would sign-extend 0xE1 to 0xFFFFFFE1.
    EXPECT_EQ(DigitValue(static_cast<unsigned char>(high)), kNotDigit);
    static_assert(DigitValue('7') == 7 && HexDigitValue('c') == 12);
}

} // namespace
