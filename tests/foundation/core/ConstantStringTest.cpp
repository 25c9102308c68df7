/*
 * Checks a string class that owns a private copy of its text, and a byte-wise equality helper.
 * Copies never share storage with their source, except that empty strings point to one common
 * empty text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/core/ConstantString.h"
#include "foundation/core/StringHelper.h"

namespace
{

TEST(ConstantString, HoldsAnOwnedCopy)
{
    char source[] = "board";
    ConstantString s(source);
    EXPECT_NE(s.c_str(), source);
    source[0] = 'X';
    EXPECT_STREQ(s.c_str(), "board");

    ConstantString copy(s);
    EXPECT_NE(copy.c_str(), s.c_str());
    EXPECT_STREQ(copy.c_str(), "board");
}

TEST(ConstantString, NullAndEmptyShareTheEmptyText)
{
    ConstantString a;
    ConstantString b("x");
    ConstantString c("");
    // Assigning null drops "x" and leaves the same state as a default-constructed string, down to
    // the pointer.
    b.Assign(nullptr);
    EXPECT_STREQ(a.c_str(), "");
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.c_str(), c.c_str());
    EXPECT_TRUE(b.IsEmpty());
}

TEST(ConstantString, AssignFromInsideItsOwnCopy)
{
    ConstantString s("hello world");
    // The source lies inside the storage being replaced, so the new text has to be copied out
    // before the old storage is released. Offset 6 of "hello world" is "world".
    s.Assign(s.c_str() + 6);
    EXPECT_STREQ(s.c_str(), "world");
    s.Assign(s.c_str());
    EXPECT_STREQ(s.c_str(), "world");
    const ConstantString& alias = s;
    s = alias;
    EXPECT_STREQ(s.c_str(), "world");
}

struct EqualCase
{
    const char* a;
    const char* b;
    bool equal;
};

class StringHelperEqual : public ::testing::TestWithParam<EqualCase>
{
};

TEST_P(StringHelperEqual, ComparesBytesUpToTheTerminator)
{
    const EqualCase c = GetParam();
    EXPECT_EQ(StringHelper::Equal(c.a, c.b), c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
    // Swapping the arguments covers both directions of a prefix, such as "abc" against "abcd",
    // where one side ends first.
    EXPECT_EQ(StringHelper::Equal(c.b, c.a), c.equal);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringHelperEqual,
                         ::testing::Values(EqualCase{"abc", "abcd", false}, EqualCase{"", "", true},
                                           EqualCase{"abc", "abc", true}, EqualCase{"abc", "abd", false},
                                           EqualCase{"abc", "ABC", false}, EqualCase{"a", "", false},
                                           EqualCase{"\xE9t\xE9", "\xE9t\xE9", true}));

} // namespace
