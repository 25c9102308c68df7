/*
 * Checks two linear lookup tables laid over arrays supplied by the caller: one maps a key to a
 * value, the other maps between keys and strings in both directions. The string table computes the
 * hashes when it is constructed, and a lookup needs both the hash and the text to match, ignoring
 * case. Zero is the answer for "not found", so it cannot be told apart from a stored zero.
 */
#include <gtest/gtest.h>

#include "foundation/core/ElfHash.h"
#include "foundation/core/KeyTable.h"

namespace
{

TEST(KeyValueTable, FirstMatchOrZero)
{
    sKeyValue data[] = {{10, 100}, {20, 200}, {10, 300}};
    const cKeyValueTable table(data, 3);
    // Key 10 occurs twice; the earlier entry with 100 wins over the one with 300.
    EXPECT_EQ(table.GetValue(10), 100u);
    EXPECT_EQ(table.GetValue(20), 200u);
    EXPECT_EQ(table.GetValue(30), 0u);
    const cKeyValueTable shorter(data, 1);
    EXPECT_EQ(shorter.GetValue(20), 0u) << "only count entries are searched";
}

TEST(KeyStringTable, BuildsHashesAndLooksUpIgnoringCase)
{
    char alpha[] = "Alpha";
    char beta[] = "beta";
    char alphaAgain[] = "ALPHA";
    sKeyString data[] = {{1, alpha, 0}, {2, beta, 0}, {3, alphaAgain, 0}};
    // The constructor writes the hashes into the caller's array, which therefore cannot be const.
    const cKeyStringTable table(data, 3);

    EXPECT_EQ(data[0].mHash, ELFHASH::BuildHash("alpha", 0, 0));
    EXPECT_EQ(data[1].mHash, ELFHASH::BuildHash("beta", 0, 0));

    EXPECT_EQ(table.GetKey("alpha"), 1u) << "the first of two equal strings";
    EXPECT_EQ(table.GetKey("BeTa"), 2u);
    EXPECT_EQ(table.GetKey("gamma"), 0u);
    EXPECT_EQ(table.GetKey("alph"), 0u);
    EXPECT_EQ(table.GetKey(nullptr), 0u);
    EXPECT_TRUE(table.IsStringInTable("ALPHA"));
    EXPECT_FALSE(table.IsStringInTable("alphas"));
    EXPECT_FALSE(table.IsStringInTable(nullptr));

    EXPECT_STREQ(table.GetpString(3), "ALPHA");
    EXPECT_EQ(table.GetpString(4), nullptr);
}

TEST(KeyStringTable, HashMatchAloneIsNotEnough)
{
    // An entry whose stored hash matches but whose text differs is not a hit.
    char other[] = "other";
    sKeyString data[] = {{5, other, 0}};
    cKeyStringTable table(data, 1);
    // Set after construction, because the constructor would replace it with the hash of "other".
    data[0].mHash = ELFHASH::BuildHash("wanted", 0, 0);
    EXPECT_EQ(table.GetKey("wanted"), 0u);
}

TEST(KeyStringTable, NullStringKeepsItsHash)
{
    char name[] = "name";
    sKeyString data[] = {{1, nullptr, ELFHASH::BuildHash("ghost", 0, 0)}, {2, name, 0}};
    testing::internal::CaptureStderr();
    // Standard error is captured around the constructor, since that is where the message for the
    // null string is printed.
    const cKeyStringTable table(data, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "uh oh\n");
    EXPECT_EQ(data[0].mHash, ELFHASH::BuildHash("ghost", 0, 0));
    EXPECT_EQ(table.GetKey("ghost"), 0u) << "a null entry never matches";
    EXPECT_EQ(table.GetKey("NAME"), 2u);
    // A null result can thus mean an entry without text as well as an unknown key.
    EXPECT_EQ(table.GetpString(1), nullptr);
}

} // namespace
