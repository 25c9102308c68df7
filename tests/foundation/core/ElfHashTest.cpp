/*
 * Compares a case-folding ELF-style string hash with fixed reference values and checks its general
 * properties. A stop character ends the text early, and a seed lets a long name be hashed in
 * parts. The fixed values matter because hashes stored elsewhere would no longer match if the
 * function changed.
 */
#include <gtest/gtest.h>

#include "foundation/core/ElfHash.h"

namespace
{

struct HashCase
{
    const char* name;
    char stop;
    u32 seed;
    u32 hash;
};

class ElfHash : public ::testing::TestWithParam<HashCase>
{
};

TEST_P(ElfHash, ReferenceValues)
{
    const HashCase& c = GetParam();
    EXPECT_EQ(ELFHASH::BuildHash(c.name, c.stop, c.seed), c.hash) << '"' << c.name << '"';
}

// "abc" gives 0x61, then 0x610 + 0x62 = 0x672, then 0x6720 + 0x63 = 0x6783. With seed 0x12345 the
// same steps reach 0x1234B783; the top nibble 1 is folded in as 0x10 and cleared, leaving
// 0x0234B793. If the stop character comes first, the seed is returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, ElfHash,
    ::testing::Values(HashCase{"", 0, 0, 0x00000000u}, HashCase{"a", 0, 0, 0x00000061u},
                      HashCase{"abc", 0, 0, 0x00006783u}, HashCase{"ABC", 0, 0, 0x00006783u},
                      HashCase{"Player", 0, 0, 0x07728FC2u}, HashCase{"player.name", 0, 0, 0x0C4470C5u},
                      HashCase{"abcdefghij", 0, 0, 0x0ABAA66Au}, HashCase{"ABCDEFGHIJ", 0, 0, 0x0ABAA66Au},
                      HashCase{"ConsoleFont", 0, 0, 0x0641B1F4u},
                      HashCase{"SetCameraOnToken", 0, 0, 0x0DDF155Eu},
                      HashCase{"SpeedDieTriples_NeedToAdvance", 0, 0, 0x09C0B0E5u},
                      // The stop character and all after it are left out.
                      HashCase{"player.name", '.', 0, 0x07728FC2u}, HashCase{"a.b", '.', 0, 0x00000061u},
                      HashCase{".abc", '.', 7, 7u},
                      // A seed continues an earlier part.
                      HashCase{"abc", 0, 0x12345u, 0x0234B793u},
                      // High bytes are signed: 0xE9 enters as 0xFFFFFFE9.
                      HashCase{"\xE9", 0, 0, 0x0FFFFF19u},
                      // Only A-Z fold: '[' (0x5B) and '{' (0x7B) stay apart.
                      HashCase{"[", 0, 0, 0x5Bu}, HashCase{"{", 0, 0, 0x7Bu}));

TEST(ElfHashProperties, SeedChainsPartsAndCaseFolds)
{
    // The hash of the first part is the seed for the second, which equals hashing the joined text.
    const u32 head = ELFHASH::BuildHash("player.", 0, 0);
    EXPECT_EQ(ELFHASH::BuildHash("name", 0, head), ELFHASH::BuildHash("player.name", 0, 0));
    EXPECT_EQ(ELFHASH::BuildHash("Mixed_Case_Name_With_Digits_0123", 0, 0),
              ELFHASH::BuildHash("MIXED_CASE_NAME_WITH_DIGITS_0123", 0, 0));
    // The two bytes differ by 0x20, just as 'A' and 'a' do.
    EXPECT_NE(ELFHASH::BuildHash("\xC1", 0, 0), ELFHASH::BuildHash("\xE1", 0, 0)) << "no folding above 0x7F";
    // Stop may itself be a high byte.
    EXPECT_EQ(ELFHASH::BuildHash("ab\xFF"
                                 "cd",
                                 '\xFF', 0),
              ELFHASH::BuildHash("ab", 0, 0));
    static_assert(ELFHASH::BuildHash("Player", 0, 0) == 0x07728FC2u, "usable at compile time");
}

} // namespace
