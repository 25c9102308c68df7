/*
 * Checks the string manager singleton: texts added at run time win over the loaded string tables,
 * an id found in neither comes back as its own widened text, and the formatting helpers stay
 * within their buffers. The fixture hands the singleton a counting allocator before a test and
 * takes it away afterwards. Because the manager outlives the test, teardown also checks that the
 * blocks of its texts went back to that allocator.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <memory>
#include <string>

#include "foundation/modules/ModuleManager.h"
#include "tests/text/StringTableWriter.h"
#include "tests/text/TextTestSupport.h"
#include "text/StringManager.h"
#include "text/StringTableDataManager.h"

using StringManager::Manager;

namespace
{

std::u16string Text(const char16_t* s)
{
    // Building a std::u16string from null is undefined, so a null result becomes a visible text
    // that a failed comparison can print.
    return s != nullptr ? std::u16string(s) : std::u16string(u"(null)");
}

class StringManagerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(Manager::GetMe()->PreInit(&m_Allocator), eCALL_SUCCESS); }
    void TearDown() override
    {
        // DeInit comes first because it frees the dynamic texts; only then can the live set be
        // expected to be empty.
        EXPECT_EQ(Manager::GetMe()->DeInit(), eCALL_SUCCESS);
        EXPECT_TRUE(m_Allocator.m_Live.empty());
        EXPECT_EQ(m_Allocator.m_BadFrees, 0);
        // The singleton outlives the fixture, so it must let go of m_Allocator before that member
        // is destroyed.
        Manager::GetMe()->PreInit(nullptr);
    }

    TextTest::HostAllocator m_Allocator;
};

TEST_F(StringManagerTest, IsTheModuleStringManager)
{
    EXPECT_STREQ(Manager::GetMe()->GetpModuleName(), "String::Manager");
    EXPECT_EQ(cModuleManager::GetMe()->FindByName("String::Manager"), Manager::GetMe());
}

TEST_F(StringManagerTest, DynamicTextsShadowTheTablesUntilRemoved)
{
    KESTRA::StringTableDataManager service;
    LocaleFixture::ExactBuffer asset(StringTableFixture::Write({{"T_PlayerName", u"Player"}}));
    ASSERT_EQ(KESTRA::StringTableDataManager::AssetLoad(asset.data(), asset.size(), "Strings"),
              KESTRA::kStringTableOk);

    Manager& strings = *Manager::GetMe();
    EXPECT_EQ(Text(strings.GetString("T_PlayerName")), u"Player");
    ASSERT_TRUE(strings.AddOrUpdateDynamicString("T_PlayerName", u"Ann"));
    ASSERT_TRUE(strings.AddOrUpdateDynamicString("T_Price", u"\u00A3200"));
    EXPECT_EQ(Text(strings.GetString("T_PlayerName")), u"Ann");
    // Eleven characters replace three under the same id, and the count below stays 2: an update
    // replaces the entry and does not add one.
    ASSERT_TRUE(strings.AddOrUpdateDynamicString("T_PlayerName", u"Bartholomew"));
    EXPECT_EQ(Text(strings.GetString("T_PlayerName")), u"Bartholomew");
    EXPECT_EQ(strings.GetDynamicStringCount(), 2u);
    EXPECT_EQ(Text(strings.GetDynamicString("T_Price")), u"\u00A3200");

    strings.RemoveDynamicString("T_PlayerName");
    EXPECT_EQ(Text(strings.GetString("T_PlayerName")), u"Player");
    // GetDynamicString does not fall back to the tables as GetString does.
    EXPECT_EQ(strings.GetDynamicString("T_PlayerName"), nullptr);
    strings.RemoveDynamicString("T_PlayerName"); // gone already: nothing
    EXPECT_EQ(strings.GetDynamicStringCount(), 1u);

    EXPECT_FALSE(strings.AddOrUpdateDynamicString(nullptr, u"x"));
    EXPECT_FALSE(strings.AddOrUpdateDynamicString("T_X", nullptr));
    KESTRA::StringTableDataManager::AssetUnLoad(asset.data());
}

TEST_F(StringManagerTest, AnUnknownIdShowsAsItself)
{
    Manager& strings = *Manager::GetMe();
    EXPECT_EQ(Text(strings.GetString("T_Unknown")), u"T_Unknown");
    EXPECT_EQ(Text(strings.GetString("caf\xE9")), u"caf\u00E9"); // bytes widened as unsigned
    // A null id gives an empty text, not a null pointer, which Text would show as "(null)".
    EXPECT_EQ(Text(strings.GetString(nullptr)), u"");

    // An id as long as the buffer is cut and stays terminated.
    const std::string longId(Manager::kWideStringChars + 50, 'i');
    const std::u16string widened = Text(strings.GetString(longId.c_str()));
    EXPECT_EQ(widened, std::u16string(Manager::kWideStringChars - 1, u'i'));
}

TEST_F(StringManagerTest, TextsComeFromTheModulesAllocatorAndGoBack)
{
    Manager& strings = *Manager::GetMe();
    ASSERT_TRUE(strings.AddOrUpdateDynamicString("T_A", u"a"));
    ASSERT_TRUE(strings.AddOrUpdateDynamicString("T_B", u"b"));
    EXPECT_EQ(m_Allocator.m_Live.size(), 2u);
    EXPECT_EQ(m_Allocator.m_Names.back(), "StringManager::DynamicString");

    m_Allocator.m_FailNext = 1;
    // The one failing request hits the replacement of T_A. The old text must survive it, so an
    // update may not give up the old block before it holds the new one.
    EXPECT_FALSE(strings.AddOrUpdateDynamicString("T_A", u"replaced"));
    EXPECT_EQ(Text(strings.GetString("T_A")), u"a");

    // A new allocator: the old texts go back to the old one first.
    TextTest::HostAllocator other;
    ASSERT_EQ(strings.PreInit(&other), eCALL_SUCCESS);
    EXPECT_TRUE(m_Allocator.m_Live.empty());
    EXPECT_EQ(strings.GetDynamicStringCount(), 0u);
    ASSERT_TRUE(strings.AddOrUpdateDynamicString("T_C", u"c"));
    EXPECT_EQ(other.m_Live.size(), 1u);
    // The local allocator dies before TearDown runs, so its text is freed here and the fixture's
    // allocator is put back for the checks there.
    strings.DeInit();
    EXPECT_TRUE(other.m_Live.empty());
    ASSERT_EQ(strings.PreInit(&m_Allocator), eCALL_SUCCESS);
}

int Format16(char16_t* buffer, u32 size, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = Manager::Vsnprintf16(buffer, size, format, args);
    va_end(args);
    return result;
}

int Format8(char* buffer, u32 size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = Manager::Vsnprintf8(buffer, size, format, args);
    va_end(args);
    return result;
}

TEST_F(StringManagerTest, FormatsNarrowAndWideTextsWithinTheBuffer)
{
    char narrow[8];
    EXPECT_EQ(Format8(narrow, sizeof(narrow), "%s-%d", "go", 42), 5);
    EXPECT_STREQ(narrow, "go-42");
    // The result is the full length, 6, although only three digits and the terminator fit in 4
    // bytes.
    EXPECT_EQ(Format8(narrow, 4, "%d", 123456), 6);
    EXPECT_STREQ(narrow, "123");

    char16_t wide[16];
    EXPECT_EQ(Format16(wide, 16, u"%ls %d", u"\u00A3", 200), 5);
    EXPECT_EQ(std::u16string(wide), u"\u00A3 200");
}

} // namespace
