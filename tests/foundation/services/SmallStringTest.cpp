/*
 * Checks who owns the text of a SmallString: a dynamic one holds its own copy, a static one keeps
 * the caller's pointer. The tests take both kinds through assignment, copying and release,
 * including text that lies inside the string's own buffer, and check that the owner bits stay with
 * the object.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/services/SmallString.h"

namespace
{

TEST(SmallString, DynamicOwnsACopyAndStaticRefers)
{
    const char text[] = "abc";
    SmallString dynamic(text, SmallString::STRING_DYNAMIC);
    EXPECT_TRUE(dynamic.IsDynamic());
    EXPECT_NE(dynamic.c_str(), text);
    EXPECT_STREQ(dynamic.c_str(), "abc");
    EXPECT_EQ(dynamic.size(), 3u);

    SmallString fixed(text, SmallString::STRING_STATIC);
    EXPECT_FALSE(fixed.IsDynamic());
    EXPECT_EQ(fixed.c_str(), text);
    EXPECT_EQ(fixed.size(), 3u);
}

TEST(SmallString, AssigningItsOwnTextChangesNothing)
{
    SmallString s("abc", SmallString::STRING_DYNAMIC);
    const char* before = s.c_str();
    // Releasing the old text first would leave the string pointing at freed memory, so its own
    // pointer is left alone and the static request does not change the kind.
    s.assign(s.c_str(), SmallString::STRING_STATIC);
    EXPECT_EQ(s.c_str(), before);
    EXPECT_TRUE(s.IsDynamic());
    EXPECT_EQ(s.size(), 3u);
}

TEST(SmallString, AssigningATailOfItsOwnCopyKeepsAValidCopy)
{
    for (SmallString::StringType type : {SmallString::STRING_DYNAMIC, SmallString::STRING_STATIC})
    {
        SmallString s("hello world", SmallString::STRING_DYNAMIC);
        // Offset 6 is the "world" inside the buffer being replaced, so it has to be copied before
        // that buffer is freed.
        s.assign(s.c_str() + 6, type);
        EXPECT_STREQ(s.c_str(), "world") << type;
        EXPECT_EQ(s.size(), 5u);
        EXPECT_TRUE(s.IsDynamic()); // the old copy is gone, so the tail had to be copied

        s.assign(s.c_str() + 5, type); // its terminator: the empty tail
        EXPECT_STREQ(s.c_str(), "");
        EXPECT_EQ(s.size(), 0u);
    }
}

TEST(SmallString, OwnerBitsSurviveEveryOperation)
{
    SmallString s;
    s.SetOwnerBits(5);
    s.assign("abc", SmallString::STRING_DYNAMIC);
    EXPECT_EQ(s.GetOwnerBits(), 5u);
    s.assign("static", SmallString::STRING_STATIC);
    EXPECT_EQ(s.GetOwnerBits(), 5u);
    EXPECT_EQ(s.size(), 6u);
    s.assign("abcd", SmallString::STRING_DYNAMIC);
    s.Release();
    EXPECT_EQ(s.GetOwnerBits(), 5u);
    EXPECT_FALSE(s.IsDynamic());
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.size(), 0u);

    SmallString other("xy", SmallString::STRING_DYNAMIC);
    // Assignment takes over the text and its kind but keeps the target's owner bits, here 5.
    s = other;
    EXPECT_EQ(s.GetOwnerBits(), 5u);
    EXPECT_STREQ(s.c_str(), "xy");
}

TEST(SmallString, CopiesFollowTheSourceKind)
{
    const char* text = "token";
    SmallString fixed(text, SmallString::STRING_STATIC);
    SmallString fixedCopy(fixed);
    EXPECT_EQ(fixedCopy.c_str(), text);
    EXPECT_FALSE(fixedCopy.IsDynamic());

    SmallString dynamic(text, SmallString::STRING_DYNAMIC);
    SmallString dynamicCopy(dynamic);
    EXPECT_NE(dynamicCopy.c_str(), dynamic.c_str());
    EXPECT_TRUE(dynamicCopy.IsDynamic());
    // With the source released, the copy can only read correctly from a buffer of its own.
    dynamic.Release();
    EXPECT_STREQ(dynamicCopy.c_str(), "token");

    SmallString assigned;
    assigned = dynamicCopy;
    EXPECT_NE(assigned.c_str(), dynamicCopy.c_str());
    EXPECT_STREQ(assigned.c_str(), "token");
}

TEST(SmallString, FromAContainerStringAndFromNull)
{
    std::string text = "dice";
    SmallString s(text);
    text[0] = 'X';
    EXPECT_STREQ(s.c_str(), "dice");
    EXPECT_TRUE(s.IsDynamic());

    // Null ends up as a static empty string, so c_str() still gives readable text.
    s.assign(nullptr, SmallString::STRING_DYNAMIC);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_FALSE(s.IsDynamic());
}

} // namespace
