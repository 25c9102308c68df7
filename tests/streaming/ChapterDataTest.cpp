/*
 * Checks the lookups of the chapter table and the starting state of the chapter manager. Lookup by
 * level name changes state inside the ChapterData object, so the order of the Frontend calls
 * matters.
 */
#include <gtest/gtest.h>

#include "streaming/ChapterManager.h"

namespace
{

TEST(ChapterData, RowsAreFoundByIdAndByLevelAndTheFrontEndMovesOnToItsSplashScreen)
{
    ChapterData data;
    EXPECT_EQ(ChapterData::GetSingleton(), &data);
    EXPECT_STREQ(data.GetChapterInfo(ChapterId::NONE)->m_pInitialScreenName, "LanguageSelect.fng");
    EXPECT_STREQ(data.GetChapterInfo(ChapterId::TENZ_STANDARD)->m_pLevelName, "TenuraBL");
    EXPECT_EQ(data.GetChapterInfo(ChapterId::TENZ_STANDARD)->m_pInitialScreenName, nullptr);
    EXPECT_EQ(data.GetChapterInfo(ChapterId::FRONT_END), nullptr); // no row has it
    EXPECT_STREQ(ChapterId::gChapterIdEnumNames[ChapterId::TENZ_FRONTEND], "TENZ_FRONTEND");

    // By id the legal screen always; by level the first time only.
    EXPECT_STREQ(data.GetChapterInfo(ChapterId::TENZ_FRONTEND)->m_pInitialScreenName, "JxLegalFMV.fng");
    EXPECT_STREQ(data.GetChapterInfo("Frontend")->m_pInitialScreenName, "JxLegalFMV.fng");
    // The lookup by level just above has used up the legal screen. The lookup by id before it did
    // not count as that first time.
    EXPECT_STREQ(data.GetChapterInfo("Frontend")->m_pInitialScreenName, "tenz_HSV_splash.fng");
    EXPECT_STREQ(data.GetChapterInfo("Frontend")->m_pInitialScreenName, "tenz_HSV_splash.fng");
    EXPECT_EQ(data.GetChapterInfo("frontend"), nullptr); // names are exact
    // The cast picks the overload that takes a level name; a null name has to give no row.
    EXPECT_EQ(data.GetChapterInfo(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(data.GetChapterInfo("TenzLanguageSelect")->m_ChapterId, ChapterId::NONE);
}

TEST(ChapterManager, InitialiseKeepsTheGroupAndEmptiesTheName)
{
    ChapterManager manager;
    manager.Initialise(VOQ::SlotGroupId("SSGChapter"));
    EXPECT_EQ(manager.GetSlotGroupId(), VOQ::SlotGroupId("SSGChapter"));
    EXPECT_STREQ(manager.GetChapterName(), "");
}

} // namespace
